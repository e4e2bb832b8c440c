// The scale hold (see BGN_CScaleHold.h).
#include "NXBGENRL/BGN_CScaleHold.h"
#include "BRENORST/lmtrans.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"

// Copies a figure into a sheet of the target m_pTo. Copy picks the sheet through MatchSheet,
// CopyToCurrentSheet takes the target's current one, and both end in CopyTo, which creates the new
// figure and applies the transform in force. Without a target or a figure the calls return null.
BGN_CScaleHold::BGN_CScaleHold(BGB_CZum* from, BGB_CZum* to, int mode) : m_pFrom(from), m_pTo(to), m_nMode(mode) {}
BGN_CScaleHold::~BGN_CScaleHold() = default;

BGB_CSheet* BGN_CScaleHold::MatchSheet(const BGB_CSheet* source)
{
    if (!m_pTo || !source) return nullptr;
    BGB_Fraction f = source->GetScale();
    // A source sheet without a scale of its own is searched for by this flag, and a sheet created
    // for it gets null instead of the fraction f.
    BOOL useZum = !source->HasOwnScale();
    BGB_CSheet* s = m_pTo->FindSheet(source->GetSheetName(), useZum, &f);
    if (s) return s;
    s = binitSheetCreate(m_pTo, 0, nullptr);
    if (!s) return nullptr;
    s->SetSheetName(source->GetSheetName(), 1, 0);
    s->SetScale(useZum ? nullptr : &f);
    if (source->IsEnableColor(true))
        s->SetColor(source->GetColor(true)[0]);
    return s;
}

B_FigNode* BGN_CScaleHold::CopyTo(BGB_CSheet* sheet, B_FigNode* figure)
{
    if (!sheet || !figure) return nullptr;
    B_ObjCopyRec rec{figure, TRUE};
    B_FigNode* n = bobjCreate(sheet, figure->Kind(), B_MSG_COPY, &rec, 1);
    if (!n) return nullptr;
    double m[6];
    lmtransGet(m);
    // The message is sent only if the matrix differs from identity; {1,0,5,0,1,0}, for example,
    // sends it.
    if (!(m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 0 && m[4] == 1 && m[5] == 0)) bobjSend(n, B_MSG_TRANSFORM, nullptr);
    return n;
}

B_FigNode* BGN_CScaleHold::Copy(const BGN_CopyParm& parm)
{
    ltraceCall("BGN_CScaleHold::Copy", "%p", (void*)parm.figure);
    if (!parm.figure || !m_pTo) return nullptr;
    return CopyTo(MatchSheet(parm.figure->Sheet()), parm.figure);
}

B_FigNode* BGN_CScaleHold::CopyToCurrentSheet(const BGN_CopyParm& parm)
{
    ltraceCall("BGN_CScaleHold::CopyToCurrentSheet", "%p", (void*)parm.figure);
    if (!parm.figure || !m_pTo) return nullptr;
    BGB_CSheet* s = m_pTo->GetCurrentSheet();
    if (!s) s = binitSheetCreate(m_pTo, 1, nullptr);
    return CopyTo(s, parm.figure);
}

// The reader of Velk OLE native data: a Velk drawing in native data,
// converted into the document's drawing while it is read (see
// VelkOleSerialize.h for the frame, NXBCNV/bcnv.h for the Velk records).
#include "VelkOleSerialize.h"
#include <cstring>
#include <vector>
#include "VelkBase.h"
#include "cp932.h"
#include "NXBCNV/bcnv.h"
#include "NXBCNV/BCN_CCnvVelk.h"
#include "NXBCNV/BFG_CVelkSeqNode.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBGENRL/BRC_CRasCtrl.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBOLE/BOL_CCntr.h"

// Reads a drawing out of a memory file, record by record, into the drawing that belongs to a zum
// id. Load takes the header first, then branches on the kind of the next record. A sheet record
// sets the current sheet, and the figure records after it are converted onto that sheet. One
// conversion table serves the figures, the sheet colours and the component blocks. A record that
// cannot be read stops the loop, and the closing steps still run; the version check returns before
// them.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// A Velk sheet record (2) or sheet colour record (6): 56 bytes at least.
struct VelkSheetRec {
    char name[32];
    BGB_Fraction scale;
    DWORD flags;
    DWORD color;
    BOOL Read(B_CFSEQ& seq)
    {
        // The name lies at bytes 8 to 39, the scale at 40 and 44, the flags at 48 and the colour
        // at 52, so the last field ends at byte 56, the size asked for here.
        std::vector<BYTE> rec;
        if (seq.ReadRecVec(rec) != 0 || rec.size() < 56) return FALSE;
        memset(name, 0, sizeof(name));
        const char* p = (const char*)rec.data() + 8;
        memcpy(name, p, Cp932FitLen(p, sizeof(name) - 1));
        memcpy(&scale.numer, rec.data() + 40, 4);
        memcpy(&scale.denom, rec.data() + 44, 4);
        memcpy(&flags, rec.data() + 48, 4);
        memcpy(&color, rec.data() + 52, 4);
        // A sheet that uses the drawing's scale may carry any fraction; with a scale of its own
        // both parts must be positive, so 1/0 or 0/5 makes the record fail.
        return UseZumScale() || (scale.numer > 0 && scale.denom > 0);
    }
    BOOL UseZumScale() const { return (flags & BCNV_SHEET_USEZUMSCALE) != 0; }
    BOOL ColorEnabled() const { return (flags & BCNV_SHEET_COLOR) != 0; }
};

}  // namespace

BOOL BCIF_COleSerialize_Velk::Load(WORD wZid, HLMEMFILE hFile)
{
    VelkNativeTarget t(wZid);
    if (!t.IsComplete() || !hFile) return FALSE;
    BGB_CZum* zum = t.zum;
    BFL_StdVelkHead head;
    memset(&head, 0, sizeof(head));
    if (lmemfileRead(hFile, &head, sizeof(head)) != sizeof(head)) return FALSE;

    BCN_CCnvVelk table;
    table.LoadTable(bcnvGetCurrentTable(BCNV_IMPORT_VELK), 0);
    bcifSkipGenerateLayerforConvVelk(zum);
    B_CFSEQ seq;
    if (!seq.Create(B_FSEQ_MEM, hFile, 0x10000, 0)) return FALSE;
    BCN_CVelkConvOf<BCN_CCnvVelk> conv(&table);
    BFG_CVelkSeqNode node(2, &seq, head.version, &conv, zum);
    DWORD checkData = bcnvGetCurrentCheckData();
    BGB_CSheet* cur = nullptr;
    BOOL ok = TRUE, loading = FALSE, done = FALSE;
    while (ok && !done) {
        DWORD size = 0;
        switch (seq.GetRecKind(&size)) {
        case VELK_NATIVE_REC_ZUM: {
            BYTE rec[VELK_NATIVE_ZUMREC];
            if (!VelkNativeReadZumRecord(seq, size, rec)) {
                ok = FALSE;
                break;
            }
            // The kind is set before the check, so the value found in the data plays no part in
            // it; byEquip is taken from this record when the header has 0.
            head.wKind = BCNV_VELK_KIND_DRAWING;
            if (head.byEquip == 0) head.byEquip = rec[VNZ_EQUIP];
            BFL_CVelkVersion minTreat;
            bcnvGetTreatableVersions(&minTreat, nullptr);
            if (!BFL_CVelkHeader::Check(&head, BCNV_VELK_KIND_DRAWING, 3, &minTreat, nullptr, 3)) {
                if (!BFL_CVelkHeader::SetMessage(::GetLastError())) bmsgSet(0x21110016, 4, "", nullptr);
                if (bmsgGetSts()) bmsgDispMsgBox(0);
                // This return skips the closing steps after the loop, so a started load has to be
                // ended and the undo reset here.
                if (loading) bfigEndOfLoad(zum);
                zum->UndoReset(0);
                return FALSE;
            }
            VelkNativeApplyZumRecord(zum, t.win, t.cntr, rec);
            DWORD base;
            memcpy(&base, rec + VNZ_GRPBASE, 4);
            if (base && !loading) {
                node.m_dwMode = 0x4000000E;
                loading = bfigStartOfLoad(zum, base);
            }
            break;
        }
        case VELK_NATIVE_REC_SHEET: {
            VelkSheetRec sr;
            if (!sr.Read(seq)) {
                ok = FALSE;
                break;
            }
            BGB_CSheet* s = zum->FindSheet(sr.name, sr.UseZumScale(), &sr.scale);
            if (!s) {
                s = binitSheetCreate(zum, 1, nullptr);
                if (!s) {
                    ok = FALSE;
                    break;
                }
                s->SetSheetName(sr.name, 1, 0);
                s->SetScale(sr.UseZumScale() ? nullptr : &sr.scale);
            }
            // Here the colour is a number in the low byte, so 0x103 gives 3; the sheet colour
            // record passes all 32 bits instead.
            if (sr.ColorEnabled())
                s->SetColor(table.VelkToQuon_ColorNo((BYTE)(sr.color & 0xFF), zum));
            else
                s->SetDisableColor();
            node.SetScale(s->GetScale());
            cur = s;
            break;
        }
        case VELK_NATIVE_REC_SHEETCOLOR: {
            VelkSheetRec sr;
            if (!sr.Read(seq)) {
                ok = FALSE;
                break;
            }
            // No sheet is made here. When none matches, cur becomes null and the figures that
            // follow are skipped until a record sets a sheet again.
            cur = zum->FindSheet(sr.name, sr.UseZumScale(), &sr.scale);
            if (cur) {
                if (sr.ColorEnabled())
                    cur->SetColor(table.VelkToQuon_Color(BVelk_ColorData{sr.color}, zum));
                else
                    cur->SetDisableColor();
            }
            break;
        }
        case VELK_NATIVE_REC_PAPER: {
            std::vector<BYTE> rec;
            if (seq.ReadRecVec(rec) != 0 || rec.size() < 12) {
                ok = FALSE;
                break;
            }
            // The test for at most 12 comes before the cast to int, so a large value such as
            // 0xFFFFFFFF cannot turn negative; it becomes 8, as 13 does.
            DWORD ps;
            memcpy(&ps, rec.data() + 8, 4);
            // a size that is no standard paper becomes the free size; the
            // setter marks the paper changed and tells it (1010, 1012)
            zum->SetPaperSize((signed char)(ps <= 12 && bgbIsStdPaper((int)ps) ? ps : 8));
            break;
        }
        case VELK_NATIVE_REC_COMP: {
            DWORD at, end;
            ok = VelkNativeReadCompHeader(seq, size, &at, &end) &&
                 BCO_CVelk::ReadCompBlock(nullptr, head.version, zum, &seq, &table, at, end, 0, checkData) == 0;
            break;
        }
        case VELK_NATIVE_REC_FIGURE:
            ok = cur ? bobjVelkSequential(cur, &node, 1, 0) != nullptr : seq.SkipRec() == 0;
            break;
        case VELK_NATIVE_REC_RASTER:
            ok = bgnlPasteRaster(zum, &seq, nullptr, 0) == 0;
            break;
        default:
            // A kind without a case ends the reading with ok still TRUE, and what was read before
            // it stays.
            done = TRUE;
            break;
        }
    }
    if (loading) bfigEndOfLoad(zum);
    zum->SetActiveLayer(zum->GetCurrentLayer());
    zum->UndoReset(0);
    zum->SecureReset();
    node.End();
    bobjSend(zum, B_MSG_PLACEMENT, (void*)1);
    return ok;
}

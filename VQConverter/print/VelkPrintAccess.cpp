// CVelkPrintAccess: construction from the system object's print settings,
// the settings, drawing id, margin tables and state byte.
#include "VelkPrintAccess.h"
#include <cstring>
#include "VelkBase.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

CVelkPrintAccess::CVelkPrintAccess()
{
    memset(&m_cur, 0, sizeof m_cur);
    memset(&m_saved, 0, sizeof m_saved);
    m_cur.wColorMode = 8;
    if (bgbGetPrintSettingsWord() & (1u << 23)) m_cur.dwFlags |= PF_SIZE_NOT_RATE;
    for (int k = 0; k < 13; ++k)
        bgbGetPaperMargins(k, &m_margins[0][k], &m_margins[1][k], &m_margins[2][k], &m_margins[3][k]);
}

CVelkPrintAccess::~CVelkPrintAccess()
{
    m_pInfo = nullptr; // no job object is made before the printing is built
}

CPrintInfo* CVelkPrintAccess::SelectPrinter(CCommandLineInfo*)
{
    ltraceCall("CVelkPrintAccess::SelectPrinter");
    return nullptr;
}

CPrintInfo* CVelkPrintAccess::BeginPrintJob(UINT nMode, UINT nDialogKind)
{
    ltraceCall("CVelkPrintAccess::BeginPrintJob", "%u,%u", nMode, nDialogKind);
    m_byState = 0;
    return nullptr;
}

void CVelkPrintAccess::EndPrintJob()
{
    m_pInfo = nullptr;
}

void CVelkPrintAccess::SetPaperArea(const double* pArea)
{
    if (m_pInfo && pArea) memcpy(m_cur.rPaperArea, pArea, sizeof m_cur.rPaperArea);
}

int CVelkPrintAccess::PrintDrawing()
{
    ltraceCall("CVelkPrintAccess::PrintDrawing", "%u", (unsigned)m_wZumId);
    return 0;
}

int CVelkPrintAccess::SetConfirmed(BYTE byFlag)
{
    DWORD dwOld = m_cur.dwFlags;
    if (byFlag & 1)
        m_cur.dwFlags |= PF_CONFIRMED;
    else
        m_cur.dwFlags &= ~PF_CONFIRMED;
    return dwOld != m_cur.dwFlags;
}

WORD CVelkPrintAccess::GetColorMode() { return m_cur.wColorMode; }
CPrintInfo* CVelkPrintAccess::GetPrintInfo() { return m_pInfo; }
int CVelkPrintAccess::IsQualityAdjust() { return (m_cur.dwFlags & PF_QUALITY) ? 1 : 0; }

WORD CVelkPrintAccess::SetDrawingId(WORD wId)
{
    m_wZumId = wId;
    return wId;
}

int CVelkPrintAccess::IsUserAbort() { return 0; }
int CVelkPrintAccess::GetMarginMode() { return m_nMarginMode; }

int CVelkPrintAccess::SetMarginMode(int n)
{
    m_nMarginMode = n;
    return n;
}

void CVelkPrintAccess::GetPaperMargins(int nKind, double* p1, double* p2, double* p3, double* p4)
{
    if (nKind < 0 || nKind >= 13) return;
    double* out[4] = {p1, p2, p3, p4};
    for (int t = 0; t < 4; ++t)
        if (out[t]) *out[t] = m_margins[t][nKind];
}

void CVelkPrintAccess::SetPaperMargins(int nKind, double d1, double d2, double d3, double d4)
{
    if (nKind < 0 || nKind >= 13) return;
    m_margins[0][nKind] = d1;
    m_margins[1][nKind] = d2;
    m_margins[2][nKind] = d3;
    m_margins[3][nKind] = d4;
}

void CVelkPrintAccess::SaveSettings() { m_saved = m_cur; }
BYTE CVelkPrintAccess::GetStateByte() { return m_byState; }

BYTE CVelkPrintAccess::SetStateByte(BYTE by)
{
    m_byState = by;
    return by;
}

void CVelkPrintAccess::SetPaperAngle(double d) { m_cur.dPaperAngle = d; }

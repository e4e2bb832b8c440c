// Version data of the equipment systems (BGB_CVersionDataCtrl.h).
#include "NXBCOMMN/BGB_CVersionDataCtrl.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"

BGB_CVersionDataCtrl* BGB_CVersionDataCtrl::Instance()
{
    static BGB_CVersionDataCtrl s_ctrl;
    return &s_ctrl;
}

// Answers a copy and adds nothing to the table, so a later change of the system's version still
// shows in the defaults.
BGB_CVersionDataCtrl::Data BGB_CVersionDataCtrl::Of(WORD kind) const
{
    auto it = m_data.find(kind);
    if (it != m_data.end()) return it->second;
    Data d;
    d.strName = "QuonCnv";
    d.strCopyRight = "Copyright (C) BRENORG";
    d.version = BGB_sCSys.m_version;
    return d;
}

CString BGB_CVersionDataCtrl::GetProductName(WORD kind) const
{
    ltraceCall("BGB_CVersionDataCtrl::GetProductName", "%u", kind);
    return Of(kind).strName;
}

CString BGB_CVersionDataCtrl::GetCopyRight(WORD kind) const
{
    ltraceCall("BGB_CVersionDataCtrl::GetCopyRight", "%u", kind);
    return Of(kind).strCopyRight;
}

// An unknown kind also gives TRUE, with the system's version; FALSE means a null out.
BOOL BGB_CVersionDataCtrl::GetVersions(WORD kind, BCM_CVersion* out) const
{
    ltraceCall("BGB_CVersionDataCtrl::GetVersions", "%u", kind);
    if (!out) return FALSE;
    *out = Of(kind).version;
    return TRUE;
}

void BGB_CVersionDataCtrl::SetVersionData(WORD kind, LPCSTR pszName, LPCSTR pszCopyRight, const BCM_CVersion& version)
{
    Data d;
    d.strName = pszName;
    d.strCopyRight = pszCopyRight;
    d.version = version;
    m_data[kind] = d;
}

void BGB_CVersionDataCtrl::Reset()
{
    m_data.clear();
}

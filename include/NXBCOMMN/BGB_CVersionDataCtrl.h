// The version data the base libraries report for each equipment system:
// product name, copyright text and version record.
//
// Every kind answers the base system's data (product "QuonCnv", the system
// object's version record) until an equipment library gives its own with
// SetVersionData. Each query is recorded in the trace
// ("BGB_CVersionDataCtrl::GetProductName(kind)" and so on).
#pragma once
#include <windows.h>
#include <map>
#include "bapi.h"
#include "afx/afxstr.h"
#include "NXBCOMMN/bcmVersion.h"

class NXBCOMMN_API BGB_CVersionDataCtrl {
public:
    static BGB_CVersionDataCtrl* Instance();

    CString GetProductName(WORD kind) const;
    CString GetCopyRight(WORD kind) const;
    BOOL GetVersions(WORD kind, BCM_CVersion* out) const;

    void SetVersionData(WORD kind, LPCSTR pszName, LPCSTR pszCopyRight, const BCM_CVersion& version);
    // Back to the base system's data for every kind.
    void Reset();

private:
    struct Data {
        CString strName, strCopyRight;
        BCM_CVersion version;
    };
    Data Of(WORD kind) const;
    std::map<WORD, Data> m_data;
};

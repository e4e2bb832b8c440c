// CVelkOleState: construction, registration in the system object and the
// simple item requests. The requests that need OLE items of a drawing
// (clone, load, save, drag, copy, restore) are answered by the OLE items.
#include "VelkOleState.h"
#include <cstring>
#include "VelkBase.h"
#include "QuonUtility.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

CVelkOleState::CVelkOleState()
{
    m_area[0] = m_area[1] = 1e50;
    m_area[2] = m_area[3] = -1e50;
}

CVelkOleState::~CVelkOleState()
{
    if (BGB_sCSys.m_pOleState == this) BGB_sCSys.m_pOleState = nullptr;
    DeleteHeldObject();
}

void CVelkOleState::Register()
{
    BGB_sCSys.m_pOleState = this;
    bgbMsgNotify(50, 0, 0);
}

void CVelkOleState::DeleteHeldObject()
{
    delete m_pHeld;
    m_pHeld = nullptr;
}

int CVelkOleState::OnOleItemRequest(int nCode, void* pRecord)
{
    switch (nCode) {
    case 101: case 102: case 104: case 105: case 106: case 108:
    case 201: case 202: case 203: case 204: case 205:
        return 0;
    case 109:
        if (pRecord) SetFlag(*(const BYTE*)pRecord);
        return 0;
    case 110:
        if (pRecord) *(DWORD*)pRecord = m_byFlag;
        return 0;
    case 111:
        DeleteHeldObject();
        return 0;
    case 115:
        if (pRecord) *(void**)pRecord = m_pHeld;
        return 0;
    default:
        // 103, 107, 112, 113, 114, 116 and 117 need the OLE items of a
        // drawing; until they exist the requests are not handled
        return 1;
    }
}

void CVelkOleState::UpdateServerRegistry(CDocTemplate* pTemplate, BOOL bRegister)
{
    // the class id of the drawing type
    static const char s_szClsid[] = "{6C3B4A8E-2F1D-4C77-9B0A-51D2E3F4A601}";
    CString strProgId = "QuonCnv.DrawFile";
    if (pTemplate) {
        CString s;
        if (pTemplate->GetDocString(s, CDocTemplate::regFileTypeId) && !s.IsEmpty()) strProgId = s;
    }
    CString strClsidKey = CString("CLSID\\") + s_szClsid;
    if (!bRegister) {
        CQuonUtility::DeleteRegKeyTree(HKEY_CLASSES_ROOT, strClsidKey);
        CQuonUtility::DeleteRegKeyTree(HKEY_CLASSES_ROOT, strProgId + "\\CLSID");
        return;
    }
    char szPath[MAX_PATH];
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    auto setValue = [](const CString& strKey, const char* pszValue) {
        HKEY hKey;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, strKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) !=
            ERROR_SUCCESS)
            return;
        RegSetValueExA(hKey, nullptr, 0, REG_SZ, (const BYTE*)pszValue, (DWORD)strlen(pszValue) + 1);
        RegCloseKey(hKey);
    };
    setValue(strClsidKey + "\\LocalServer32", szPath);
    setValue(strClsidKey + "\\ProgID", strProgId);
    setValue(strProgId + "\\CLSID", s_szClsid);
}

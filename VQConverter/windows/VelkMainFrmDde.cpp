// CVelkMainFrame: the DDE server "DDE_QUON" (topics containing "THREED",
// execute requests only).
//
// The frame keeps the client windows whose initiation it acknowledged and
// runs execute requests only from those; every execute request is still
// acknowledged once with status 0. An execute text is read up to its
// terminating zero, and never past the size of its block.
#include "VelkMainFrm.h"
#include <dde.h>
#include <cstring>
#include <vector>
#include "VelkBase.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

LRESULT CVelkMainFrame::OnDDEInitiate(WPARAM wParam, LPARAM lParam)
{
    HWND hClient = (HWND)wParam;
    ATOM aService = LOWORD(lParam), aTopic = HIWORD(lParam);
    if (!aService || !aTopic) return 0; // a broadcast to every service or topic gets no answer
    char szService[256] = "", szTopic[256] = "";
    GlobalGetAtomNameA(aService, szService, sizeof szService);
    GlobalGetAtomNameA(aTopic, szTopic, sizeof szTopic);
    if (lstrcmpiA(szService, "DDE_QUON") != 0 || !strstr(szTopic, "THREED")) return 0;
    ATOM a1 = GlobalAddAtomA(szService);
    ATOM a2 = GlobalAddAtomA(szTopic);
    m_ddeClients.insert(hClient);
    ::SendMessageA(hClient, WM_DDE_ACK, (WPARAM)m_hWnd, MAKELPARAM(a1, a2));
    return 0;
}

LRESULT CVelkMainFrame::OnDDEExecute(WPARAM wParam, LPARAM lParam)
{
    HWND hClient = (HWND)wParam;
    HGLOBAL hData = (HGLOBAL)lParam;
    CString strText;
    SIZE_T cb = hData ? GlobalSize(hData) : 0;
    if (cb) {
        if (const char* p = (const char*)GlobalLock(hData)) {
            size_t n = strnlen(p, cb);
            strText = CString(p, (int)n);
            GlobalUnlock(hData);
        }
    }
    ::PostMessageA(hClient, WM_DDE_ACK, (WPARAM)m_hWnd, PackDDElParam(WM_DDE_ACK, 0, (UINT_PTR)hData));
    if (strText.IsEmpty() || !IsDdeConversation(hClient)) return 0;

    CString strName;
    std::vector<CString> parts;
    if (!BOP_CManager::Instance()->DisAssembleDdeCmd(strText, strName, parts)) return 0;
    if (strName.Find("THREED") < 0) return 0;
    if (parts.empty()) parts.push_back(CString()); // a name alone runs the name and one blank
    CString strLine = strName;
    for (const CString& s : parts) {
        strLine += ' ';
        strLine += s;
    }
    tagBMC_MainCtlInputParm parm = {};
    parm.dwKind = 1;
    parm.pszCmd = strLine;
    bmainControl(&parm);
    return 0;
}

LRESULT CVelkMainFrame::OnDDETerminate(WPARAM wParam, LPARAM)
{
    HWND hClient = (HWND)wParam;
    if (m_ddeClients.erase(hClient)) ::PostMessageA(hClient, WM_DDE_TERMINATE, (WPARAM)m_hWnd, 0);
    return 0;
}

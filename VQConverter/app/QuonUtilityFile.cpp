// CQuonUtility: the access check of a drawing file before it is opened or
// saved, and the check of a template's file head.
#include "QuonUtility.h"
#include "VelkBase.h"
#include "VelkDocShell.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBCMDLB/BIF_CSetZumenKey.h"
#include "CrtZum.h"
#include <cstdio>

// Settles whether a drawing file may be opened or saved, and handles what a template brings into a
// new drawing. CheckFileAccess first reduces the read-only flag, the extension, the lock and the
// file attribute to one state number; only then does the mode decide whether that number is
// returned or becomes a question put by AskMessage. The template methods are independent of it:
// one compares the file head with the running build, the other rewrites history, name, number and
// keys.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

int AskMessage(DWORD dwId, const char* pszLocker, const char* pszPath)
{
    if (pszLocker)
        bmsgSet(dwId, 2, pszLocker, pszPath, nullptr);
    else
        bmsgSet(dwId, 2, pszPath, nullptr);
    // Only No stops the caller; every other result of the box counts as going on.
    return bmsgDispMsgBox(0) == IDNO ? -1 : 0;
}

} // namespace

int CQuonUtility::CheckFileAccess(const char* pszPath, int nMode, BOOL bDocFlag, CDocument* pDoc)
{
    if (!pszPath) pszPath = "";
    CVelkDoc* pVelk = DYNAMIC_DOWNCAST(CVelkDoc, pDoc);
    BGB_CZum* pZum = pVelk ? bgbZidToPtr(pVelk->GetZumId()) : nullptr;
    char szLocker[BFL_LOCK_HOLDER_MAX + 1] = "";
    int nState;
    int nExt = BFL_CZum::CheckExtention(pszPath, 0);
    // A drawing already marked read-only is decided before the extension and the lock are looked
    // at.
    if (bDocFlag && pZum && pZum->IsReadOnly()) {
        nState = 256;
    } else if (nExt != 1 && nExt != 2) {
        // not a drawing or template extension
        nState = -3;
    } else {
        int nLock = BFL_CZum::IsLocked(pszPath, szLocker);
        szLocker[BFL_LOCK_HOLDER_MAX] = 0;
        DWORD dwAttr = GetFileAttributesA(pszPath);
        // A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set and would
        // otherwise pass for read-only.
        bool bReadOnly = dwAttr != INVALID_FILE_ATTRIBUTES && (dwAttr & FILE_ATTRIBUTE_READONLY);
        // The attribute counts just for locks 0 and 2: lock 2 gives 8 on a read-only file and 4
        // otherwise, while lock 4 gives 32 either way.
        switch (nLock) {
        case -2: nState = -2; break;
        case -1: nState = 2; break;
        case 0: nState = bReadOnly ? 8 : 5; break;
        case 1: nState = 16; break;
        case 2: nState = bReadOnly ? 8 : 4; break;
        case 3: nState = 128; break;
        case 4: nState = 32; break;
        case 5: nState = 64; break;
        default: nState = -3; break;
        }
        // This happens before the mode is looked at, so a plain query with mode 0 marks the
        // drawing too.
        if (nState == 8 && pZum) {
            pZum->SetReadOnly(TRUE);
            if (bDocFlag && pDoc) pDoc->SetTitle(nullptr);
        }
    }
    if (nMode == 0) return nState;
    switch (nState) {
    case -2:
        bmsgDispMsgBox(0);
        return -2;
    case 2:
    case 4:
    case 128:
        return 1;
    case 5:
        // State 5 is the one place where modes 1 and 2 differ: mode 2 without bDocFlag goes on
        // silently, mode 1 asks, and a mode such as 3 raises the exception.
        if (nMode == 2 && !bDocFlag) return 1;
        if (nMode != 1 && nMode != 2) lsysThrowStandard(662, s_srcInfo.GetPath());
        return AskMessage(0x40055, szLocker, pszPath);
    case 8:
        return AskMessage(0x40042, nullptr, pszPath);
    case 16:
        return szLocker[0] ? AskMessage(0x40045, szLocker, pszPath) : AskMessage(0x4004D, nullptr, pszPath);
    case 32:
        return AskMessage(0x40054, szLocker, pszPath);
    case 64:
        return AskMessage(0x40058, szLocker, pszPath);
    case 256:
        return AskMessage(0x40041, nullptr, pszPath);
    default:
        // Just -3 gets here, and it is passed on unchanged.
        return nState;
    }
}

void CQuonUtility::CheckTemplateHead(const char* pszPath)
{
    tagBFL_StdHead head;
    if (!pszPath || !bfileGetStdHeader(pszPath, &head)) return;
    // (the real version of an older head, bflIvZumGetRealVersion, is not
    // offered by the base libraries: such a head ends the check)
    if (!bfileCheckHead(&head, 3)) return;
    BCM_CVersion version(1, 0, 0, BGB_sCSys.m_version.GetBuild(), "");
    if (!bfileCheckHead(&head, 3, 3, &version, nullptr, 0)) {
        bmsgSet(0x404DD, 0, "\n", nullptr);
        bmsgDispMsgBox(0);
    }
}

void CQuonUtility::ApplyNewDrawingSettings(BGB_CZum* pZum, CCrtZum* pDialog)
{
    if (!pZum) return;
    // the template's own history is not the new drawing's
    pZum->ClearHist();
    pZum->SetHistWritten(FALSE);
    if (!pDialog) return;
    if (!pDialog->m_strName.IsEmpty()) pZum->SetZumenName(pDialog->m_strName);
    if (!pDialog->m_strNumber.IsEmpty()) pZum->SetNumber(pDialog->m_strNumber);
    BGB_ZumHist h = {};
    h.edition = 1;
    // h starts zeroed, and a longer text is cut to the field with its closing zero.
    if (!pDialog->m_strCreator.IsEmpty()) lstrcpynA(h.name, pDialog->m_strCreator, sizeof h.name);
    if (!pDialog->m_strMemo.IsEmpty()) lstrcpynA(h.comment, pDialog->m_strMemo, sizeof h.comment);
    if (!pDialog->m_strCreator.IsEmpty() || !pDialog->m_strMemo.IsEmpty()) {
        SYSTEMTIME st;
        ::GetLocalTime(&st);
        // Month and day are padded with blanks, the time with zeros: 5 March 2024, 9:07 gives
        // "2024 3 5" and "0907".
        std::snprintf(h.date, sizeof h.date, "%u%2u%2u", (unsigned)st.wYear % 10000u, (unsigned)st.wMonth,
                      (unsigned)st.wDay);
        std::snprintf(h.time, sizeof h.time, "%02u%02u", (unsigned)st.wHour, (unsigned)st.wMinute);
        pZum->SetZumHist(h);
        pZum->SetHistWritten(TRUE);
        pZum->SetHeadChanged(TRUE);
    }
    for (int k = 1; k <= 4; ++k) pZum->SetDrawingKey(pDialog->m_pKeyDlg->GetKey(k), k);
}

// The small operations of the frame manager that the facade and the bars
// build on: prefix splitting, bitmap files, tool boxes of a bar, menu
// records and their concatenation, the drop mark of a button drag and the
// widths of the command-input bar's items.
#include "BFR_CFrameManager.h"
#include "BFR_CFrameAccess.h"
#include "VelkToolBar.h"
#include "VelkBase.h"
#include <algorithm>
#include <cmath>
#include <vector>

// Helpers that split a prefixed text, look up records, copy menus and mark or size toolbar items.
// The drop-mark methods share m_pDropBar, m_rcDrop and m_nDropIndex: DrawDropMarkAt turns a button
// index into a rectangle for DrawDropMark, which wipes the old mark, draws the new one and records
// it until ClearDropMark resets all three. MergeMenus leaves its sources untouched and returns a
// new menu that the caller owns.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// An empty source leaves both outputs as they were unless bClearWhenEmpty is set. Otherwise "#12"
// gives '#' and "12", while "12" gives a prefix of 0 and the whole text.
void BFR_CFrameManager::SplitCommandPrefix(CString* pText, char* pPrefix, BOOL bClearWhenEmpty,
                                           const CString& strSource)
{
    if (!pText || !pPrefix)
        return;
    if (strSource.IsEmpty()) {
        if (bClearWhenEmpty) {
            *pPrefix = 0;
            pText->Empty();
        }
        return;
    }
    const char c = strSource[0];
    if (c == '#' || c == '$' || c == '@') {
        *pPrefix = c;
        *pText = strSource.Mid(1);
    } else {
        *pPrefix = 0;
        *pText = strSource;
    }
}

BOOL BFR_CFrameManager::IsBitmapFile(const CString& strPath)
{
    try {
        B_CFile file;
        if (strPath.IsEmpty() || !file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        const ULONGLONG nLength = file.GetLength();
        // Two bytes are the least that can hold the signature tested below, and the upper bound
        // keeps the length within the UINT that Read takes.
        if (nLength < 2 || nLength > 0x7FFFFFFF)
            return FALSE;
        std::vector<BYTE> bytes(static_cast<size_t>(nLength));
        if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
            return FALSE;
        return bytes[0] == 'B' && bytes[1] == 'M';
    } catch (CException* e) {
        // MFC throws its exceptions by pointer, so the object has to be deleted here; the caller
        // just sees FALSE.
        e->Delete();
        return FALSE;
    }
}

CVelkToolBox* BFR_CFrameManager::FindToolBoxOfBar(const CVelkToolBar* pBar, const B_CAEAR<CVelkToolBox*>& list)
{
    for (UINT i = 0; pBar && i < list.GetSize(); ++i)
        if ((*list.GetAt(i))->HasPageBar(pBar))
            return *list.GetAt(i);
    return nullptr;
}

// The pointer goes into the vector's storage, so it is no longer valid once LoadMainMenu clears
// m_menuRecords.
BFR_MenuManage* BFR_CFrameManager::GetMenuRecord(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_menuRecords.size()))
        return nullptr;
    return &m_menuRecords[static_cast<size_t>(nIndex)];
}

HMENU BFR_CFrameManager::MergeMenus(const std::vector<HMENU>& menus)
{
    HMENU hNew = ::CreateMenu();
    if (!hNew)
        return nullptr;
    char sz[512];
    for (HMENU hMenu : menus) {
        for (int i = 0, n = hMenu ? ::GetMenuItemCount(hMenu) : 0; i < n; ++i) {
            const UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            sz[0] = 0;
            ::GetMenuStringA(hMenu, static_cast<UINT>(i), sz, sizeof sz, MF_BYPOSITION);
            BOOL bOk;
            // The pop-up test has to come before the separator test. For a pop-up GetMenuState
            // puts the item count in the high byte, so one with 8 items gives 0x0810, which
            // contains MF_SEPARATOR (0x0800). The 0xFF mask removes that count.
            if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
                HMENU hCopy = DeepCopyPopup(hSub);
                bOk = hCopy && ::AppendMenuA(hNew, MF_POPUP | MF_STRING | (nState & 0xFF & ~MF_POPUP),
                                             reinterpret_cast<UINT_PTR>(hCopy), sz);
                // Until AppendMenuA succeeds no menu owns the copy; afterwards hNew does and
                // destroys it along with itself.
                if (!bOk && hCopy)
                    ::DestroyMenu(hCopy);
            } else if (nState & MF_SEPARATOR) {
                bOk = ::AppendMenuA(hNew, MF_SEPARATOR, 0, nullptr);
            } else {
                bOk = ::AppendMenuA(hNew, MF_STRING | (nState & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                                    ::GetMenuItemID(hMenu, i), sz);
            }
            if (!bOk) {
                ::DestroyMenu(hNew);
                return nullptr;
            }
        }
    }
    return hNew;
}

// ---------------------------------------------------------------------------
// The drop mark.

void BFR_CFrameManager::DrawDropRect(CWnd* pBar, const RECT& rc)
{
    if (!pBar || !pBar->GetSafeHwnd())
        return;
    // the bar's window device context, the rectangle moved from client to
    // window coordinates
    CRect rcWindow, rcMark(rc);
    pBar->GetWindowRect(&rcWindow);
    CPoint ptClient(0, 0);
    pBar->ClientToScreen(&ptClient);
    // With the window at screen (100,100) and its client origin at (103,125), the mark moves by
    // (3,25).
    rcMark.OffsetRect(ptClient.x - rcWindow.left, ptClient.y - rcWindow.top);
    CWindowDC dc(pBar);
    const CRect rcNone(0, 0, 0, 0);
    dc.DrawDragRect(&rcMark, CSize(2, 2), &rcNone, CSize(0, 0));
}

void BFR_CFrameManager::DrawDropMark(CWnd* pBar, const RECT& rc, BOOL bErase)
{
    if (!pBar)
        return;
    if (bErase && m_pDropBar) {
        CWnd* pOld = m_pDropBar;
        m_pDropBar = nullptr;
        if (pOld->GetSafeHwnd()) {
            pOld->InvalidateRect(&m_rcDrop, TRUE);
            // On the same bar the repaint must happen now; left pending, it would later paint over
            // the mark drawn below.
            if (pOld == pBar)
                pOld->UpdateWindow();
        }
    }
    DrawDropRect(pBar, rc);
    m_pDropBar = pBar;
    m_rcDrop = rc;
    m_nDropIndex = -1;
    if (CVelkToolBar* pToolBar = DYNAMIC_DOWNCAST(CVelkToolBar, pBar)) {
        CRect rcScreen(rc);
        pToolBar->ClientToScreen(&rcScreen);
        const int n = pToolBar->GetDropIndex(rcScreen);
        // On a floating tool box bar the stored index is 2 higher, the counterpart of the
        // subtraction in DrawDropMarkAt: item 3 is recorded as 5.
        if (n != -1)
            m_nDropIndex = (pToolBar->IsKindOf(RUNTIME_CLASS(CVelkToolBoxBar)) && pToolBar->IsFloating()) ? n + 2 : n;
    }
}

void BFR_CFrameManager::DrawDropMarkAt(CWnd* pBar, int nIndex)
{
    CToolBar* pToolBar = DYNAMIC_DOWNCAST(CToolBar, pBar);
    if (!pToolBar)
        return;
    CVelkToolBoxBar* pBoxBar = DYNAMIC_DOWNCAST(CVelkToolBoxBar, pBar);
    if (pBoxBar && pBoxBar->IsFloating())
        nIndex -= 2;   // the two leading fixed items are not buttons there
    CRect rc;
    pToolBar->GetItemRect(nIndex, &rc);
    DrawDropMark(pBar, rc, TRUE);
}

void BFR_CFrameManager::ClearDropMark()
{
    // The state is reset before SendMessage, which returns only when the window has handled the
    // message, so the handler already finds no mark.
    m_pDropBar = nullptr;
    m_rcDrop.SetRectEmpty();
    m_nDropIndex = -1;
    if (CWnd* pMain = AfxGetMainWnd())
        if (pMain->GetSafeHwnd())
            pMain->SendMessage(0x468, 0, 0);
}

// ---------------------------------------------------------------------------
// The widths of the command-input bar's items.

BOOL BFR_CFrameManager::SetCommandItemWidth(DWORD dwCmdId, BFR_ItemDesc* pDesc)
{
    // A request that does not apply leaves pDesc unchanged and still returns TRUE.
    if (!pDesc || dwCmdId < 36097 || dwCmdId > 36100 || !BFR_ItemDesc::IsControlType(pDesc->dwType))
        return TRUE;
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->GetSafeHwnd())
        return TRUE;
    CToolBar bar;
    if (!bar.CreateEx(pMain, TBSTYLE_FLAT, WS_CHILD | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 0xE800))
        return TRUE;
    const UINT nButton = 1;
    bar.SetButtons(&nButton, 1);
    CRect rcInside(0, 0, 0, 0);
    bar.CalcInsideRect(rcInside, TRUE);
    // CalcInsideRect shrinks the empty rectangle by the bar's borders, so its width is not
    // positive and adding it takes the borders off.
    const int W = std::min(1024, ::GetSystemMetrics(SM_CXFULLSCREEN) + rcInside.Width());
    CRect rcItem;
    bar.GetItemRect(0, &rcItem);
    const int h = rcItem.Height();
    int t = 0;
    {
        CClientDC dc(&bar);
        HGDIOBJ hOld = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
        t = dc.GetTextExtent("全角全角全角", 12).cx;
        if (hOld)
            dc.SelectObject(hOld);
    }
    bar.DestroyWindow();
    // Example: W = 1024 and h = 22 give B = 925 and w = 173; with t = 72, w drops to 72. The
    // remaining 781 is split 6.7 to 4.3, giving 475 for 36099 and 305 for 36100.
    const double B = W - 4.5 * h;
    int w = static_cast<int>(std::trunc(B * 1.5 * 0.125));
    if (w > t)
        w = t;
    int nWidth;
    switch (dwCmdId) {
    case 36097:
    case 36098: nWidth = w; break;
    case 36099: nWidth = static_cast<int>(std::trunc((B - 2 * w) * 6.7 / 11)); break;
    default: nWidth = static_cast<int>(std::trunc((B - 2 * w) * 4.3 / 11)); break;
    }
    // A narrow screen can make the result negative, which would turn into a huge DWORD without the
    // lower bound of 0.
    pDesc->dw[1] = static_cast<DWORD>(std::max(nWidth, 0));
    return TRUE;
}

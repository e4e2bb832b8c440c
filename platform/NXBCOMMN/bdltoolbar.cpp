// Tool bars of the base libraries (BDL_CToolBar.h).
#include "NXBCOMMN/BDL_CToolBar.h"
#include <commctrl.h>

// Wraps the Win32 tool bar control as an MFC control bar that a frame window can lay out and
// update. Create makes the window and has to come first, since LoadBitmap and SetButtons fail
// without it. m_ids mirrors the command numbers in button order; lookups, layout and the update
// loop run over it.
IMPLEMENT_DYNAMIC(BDL_CToolBar, CControlBar)

BDL_CToolBar::BDL_CToolBar() : m_nImages(0) {}

BDL_CToolBar::~BDL_CToolBar()
{
    if (m_hWnd) DestroyWindow();
}

BOOL BDL_CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd) return FALSE;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    m_dwStyle = dwStyle & 0xFFFF;
    // The low 16 bits of dwStyle are control bar flags, kept in m_dwStyle; the window would take
    // them for tool bar styles, so only the high half is passed on. The CCS_ flags stop the
    // control from placing and sizing itself, which is left to the frame.
    DWORD style = (dwStyle & 0xFFFF0000) | TBSTYLE_FLAT | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (dwStyle & 0x0010) style |= TBSTYLE_TOOLTIPS;  // CBRS_TOOLTIPS
    if (!CreateEx(0, TOOLBARCLASSNAMEA, nullptr, style, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    ::SendMessageA(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageA(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 15));
    if (pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
    return TRUE;
}

// Adds a strip of images, each 16 pixels wide. The bitmap is loaded here only to learn its width,
// 80 pixels making 5 images; the control then loads it again by its resource number.
BOOL BDL_CToolBar::LoadBitmap(UINT nIDResource)
{
    if (!m_hWnd) return FALSE;
    HINSTANCE hInst = AfxGetResourceHandle();
    HBITMAP h = ::LoadBitmapA(hInst, MAKEINTRESOURCEA(nIDResource));
    if (!h) return FALSE;
    BITMAP bm;
    ::GetObjectA(h, sizeof bm, &bm);
    ::DeleteObject(h);
    int n = bm.bmWidth / 16;
    TBADDBITMAP ab{hInst, nIDResource};
    if (::SendMessageA(m_hWnd, TB_ADDBITMAP, n, (LPARAM)&ab) < 0) return FALSE;
    m_nImages = n;
    return TRUE;
}

// Replaces the buttons. Images are numbered by command and separators use none, so the array 10,
// ID_SEPARATOR, 11 gets images 0 and 1 at button indexes 0 and 2. lpIDArray must hold nIDCount
// entries.
BOOL BDL_CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!m_hWnd) return FALSE;
    while (::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0) > 0) ::SendMessageA(m_hWnd, TB_DELETEBUTTON, 0, 0);
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON b{};
        if (lpIDArray[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
        } else {
            b.iBitmap = image++;
            b.idCommand = (int)lpIDArray[i];
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = TBSTYLE_BUTTON;
        }
        if (!::SendMessageA(m_hWnd, TB_ADDBUTTONSA, 1, (LPARAM)&b)) return FALSE;
    }
    return TRUE;
}

int BDL_CToolBar::GetCount() const { return (int)m_ids.size(); }

UINT BDL_CToolBar::GetItemID(int nIndex) const
{
    // An index out of range gives 0, which is also the value of ID_SEPARATOR.
    return nIndex >= 0 && nIndex < GetCount() ? m_ids[nIndex] : 0;
}

int BDL_CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_ids[i] == nIDFind) return i;
    return -1;
}

void BDL_CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    if (nIndex < 0 || nIndex >= GetCount()) return;
    // Keeps the mirror in step, so that CommandToIndex and the update loop see the new number.
    m_ids[nIndex] = nID;
    TBBUTTONINFOA bi{};
    bi.cbSize = sizeof bi;
    bi.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_COMMAND | TBIF_IMAGE;
    bi.idCommand = (int)nID;
    // For a separator iImage means a width in pixels, which is how room is made for a control on
    // the bar.
    if (nStyle & TBBS_SEPARATOR) {
        bi.fsStyle = TBSTYLE_SEP;
        bi.dwMask |= TBIF_SIZE;
        bi.cx = (WORD)iImage;
        bi.iImage = iImage;
    } else {
        bi.fsStyle = (BYTE)nStyle;
        bi.iImage = iImage;
    }
    ::SendMessageA(m_hWnd, TB_SETBUTTONINFOA, nIndex, (LPARAM)&bi);
}

void BDL_CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    if (m_hWnd) ::SendMessageA(m_hWnd, TB_GETITEMRECT, nIndex, (LPARAM)lpRect);
}

// Tells the frame how much room the bar needs. The height is that of a button plus 4, or 22 if the
// control reports none; the width ends 4 pixels after the last button. A stretched bar asks for
// 32767, and the frame cuts this to the space it has.
CSize BDL_CToolBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    int cy = 22;
    if (m_hWnd) {
        DWORD sz = (DWORD)::SendMessageA(m_hWnd, TB_GETBUTTONSIZE, 0, 0);
        if (HIWORD(sz) > 0) cy = HIWORD(sz) + 4;
    }
    int cx = 0;
    if (!bStretch && m_hWnd && GetCount() > 0) {
        RECT r;
        GetItemRect(GetCount() - 1, &r);
        cx = r.right + 4;
    }
    return CSize(bStretch ? 32767 : cx, cy);
}

namespace {
// Carries the state set by a command's update handler to its button. The messages address the
// button by command number, not by position.
class CToolUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override
    {
        // Without this mark DoUpdate would take the state as undecided and could set it again by
        // whether a command handler exists.
        m_bEnableChanged = TRUE;
        ::SendMessageA(m_pOther->GetSafeHwnd(), TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn ? TRUE : FALSE, 0));
    }
    void SetCheck(int nCheck) override
    {
        ::SendMessageA(m_pOther->GetSafeHwnd(), TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck ? TRUE : FALSE, 0));
    }
};
} // namespace

void BDL_CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_ids[i] == ID_SEPARATOR) continue;
        TBBUTTON b{};
        // The control is asked as well, because SetButtonInfo can turn a button into a separator
        // that keeps a nonzero number.
        if (!::SendMessageA(m_hWnd, TB_GETBUTTON, i, (LPARAM)&b) || (b.fsStyle & TBSTYLE_SEP)) continue;
        CToolUI ui;
        ui.m_pOther = this;
        ui.m_nIndex = (UINT)i;
        ui.m_nIndexMax = (UINT)GetCount();
        ui.m_nID = m_ids[i];
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // Updates the child controls placed on the bar, which the loop over the buttons does not
    // reach.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL BDL_CToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CControlBar::OnCommand(wParam, lParam)) return TRUE;
    CWnd* pOwner = GetParent();
    // A command the bar leaves unhandled, such as one from a control placed on it, goes on to the
    // parent window.
    return pOwner && pOwner->GetSafeHwnd() ? (BOOL)pOwner->SendMessage(WM_COMMAND, wParam, lParam) : FALSE;
}

// Moves a window below the title bar at the right edge of the main window, keeping its size, order
// and activation. With a main window from 100 to 1100, a width of 300 and a frame of 4, x is 1100
// - 300 - 4 = 796. A window too wide starts at the left edge; without a main window a 640 by 480
// area is used.
void BDL_LeftWindow(CWnd* pMainWnd, CWnd* pWnd)
{
    if (!pWnd || !pWnd->GetSafeHwnd()) return;
    RECT main = {0, 0, 640, 480}, self;
    if (pMainWnd && pMainWnd->GetSafeHwnd()) ::GetWindowRect(pMainWnd->GetSafeHwnd(), &main);
    ::GetWindowRect(pWnd->GetSafeHwnd(), &self);
    int w = self.right - self.left;
    int x = main.right - w - ::GetSystemMetrics(SM_CXFRAME);
    if (x < main.left) x = main.left;
    int y = main.top + ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME);
    ::SetWindowPos(pWnd->GetSafeHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// CToolBar over the common controls' toolbar window, and CDialogBar (see
// afx/afxdock.h).
#include "afx/afxwin.h"
#include "afx/afxdock.h"
#include <algorithm>

namespace {

// Width in pixels. SetButtons stores it in iBitmap, where the toolbar control keeps the width of a
// separator, and ButtonWidth falls back to it when that field holds nothing positive.
const int kSeparatorWidth = 6;
// Room in pixels that Borders adds for the gripper of a docked bar: to the width of a horizontal
// bar, to the height of a vertical one.
const int kGripper = 6;

// The structure is cleared before the control is asked, so a caller that ignores the answer, as
// CalcLayout does, reads zeros and not stack contents. A null window or an index outside the bar
// gives FALSE.
BOOL GetButton(HWND hWnd, int nIndex, TBBUTTON& button)
{
    std::memset(&button, 0, sizeof button);
    return hWnd && ::SendMessageA(hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
}

} // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CToolBar::CToolBar()
    : m_hbmImageWell(nullptr), m_bOwnImageWell(FALSE), m_sizeButton(23, 22), m_sizeImage(16, 15),
      m_bDelayedButtonLayout(TRUE)
{
    // Together 4 pixels across and 6 down. Create hands these on as the four edges of a CRect,
    // which carries border widths there and not a rectangle.
    m_cxLeftBorder = m_cxRightBorder = 2;
    m_cyTopBorder = m_cyBottomBorder = 3;
}

CToolBar::~CToolBar()
{
    // The window goes while the object is still a CToolBar. Left to the base destructor, its last
    // messages would no longer reach the handlers of this class.
    if (m_hWnd)
        DestroyWindow();
    // Only a strip that LoadBitmap loaded belongs to the bar; one handed to SetBitmap stays with
    // the caller.
    if (m_bOwnImageWell && m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

// The style arguments are split three ways: the CBRS_ bits stay in m_dwStyle, the rest of the high
// word of dwStyle goes to the window, and the low word of dwCtrlStyle holds the toolbar control's
// own styles.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    m_dwStyle = dwStyle & CBRS_ALL;
    // An all-zero rectangle means "no borders given" and keeps those already set.
    if (!rcBorders.IsRectNull())
        SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    // A dock site set earlier is kept. Otherwise it is the parent itself when that is a frame, or
    // else the nearest frame above it.
    if (!m_pDockSite && pParentWnd)
        m_pDockSite = pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pParentWnd)
                                                                      : pParentWnd->GetParentFrame();
    // The CCS_ bits stop the control from placing and sizing itself along its parent, which would
    // undo the sizes computed below. Tool tips are requested on every bar so that the tip window
    // exists; ActivateToolTips then switches it on or off.
    DWORD wsStyle = (dwStyle & ~CBRS_ALL & 0xFFFF0000) | (dwCtrlStyle & 0xFFFF) | CCS_NOPARENTALIGN | CCS_NOMOVEY |
                    CCS_NODIVIDER | CCS_NORESIZE | TBSTYLE_TOOLTIPS;
    // The toolbar window class must be registered before CreateEx names it. The static initializer
    // runs once in the process, even when two threads create their first bar together.
    static bool s_init = [] {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)s_init;
    // Created with an empty rectangle. The size of TBBUTTON is sent directly afterwards, because
    // the control has to know it before the first button is added.
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, wsStyle, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    ::SendMessageA(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Notifications go to the frame and not to the direct parent, which may be a different window
    // when pParentWnd is no frame.
    if (m_pDockSite)
        ::SendMessageA(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(m_pDockSite->m_hWnd), 0);
    // Sizes and strip may have been set while there was no window, when they were only stored.
    // They are sent now, the image size first, since SetBitmap cuts the strip by it.
    SetSizes(m_sizeButton, m_sizeImage);
    if (m_hbmImageWell)
        SetBitmap(m_hbmImageWell);
    ActivateToolTips();
    return TRUE;
}

void CToolBar::ActivateToolTips()
{
    if (HWND hTip = m_hWnd ? reinterpret_cast<HWND>(::SendMessageA(m_hWnd, TB_GETTOOLTIPS, 0, 0)) : nullptr)
        ::SendMessageA(hTip, TTM_ACTIVATE, (m_dwStyle & CBRS_TOOLTIPS) ? TRUE : FALSE, 0);
}

// Turns the present style into a mode for CalcDynamicLayout. LM_COMMIT makes that call write the
// row breaks into the buttons. The length of 0 plays no part, as each of the modes used here finds
// its width without it.
void CToolBar::DelayedLayout()
{
    m_bDelayedButtonLayout = FALSE;
    if (IsFloating() && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    else if (m_dwStyle & CBRS_ORIENT_HORZ)
        CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    else if (m_dwStyle & CBRS_ORIENT_VERT)
        CalcDynamicLayout(0, LM_VERTDOCK | LM_COMMIT);
}

// Layout waits until the bar is painted, so a run of changes to buttons, sizes or style costs one
// layout. It must come before Default(), in which the control draws the buttons by their wrap
// states.
void CToolBar::OnPaint()
{
    if (m_bDelayedButtonLayout)
        DelayedLayout();
    Default();
}

// Works with or without a window; CreateEx repeats it once the window exists. An image list
// already made is not cut again, so the sizes should be set before the strip.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (!m_hWnd)
        return;
    ::SendMessageA(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    ::SendMessageA(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    m_bDelayedButtonLayout = TRUE;
}

// Only the bottom border gives way; button height and top border stay. With the defaults (button
// 22, borders 3 and 3) a height of 40 leaves 34 inside, so the bottom border grows by 12 to 15. A
// height of 26 leaves 20 and shrinks it to 1. It stops at 0, so a height of 20 still yields a bar
// of 25.
void CToolBar::SetHeight(int cyHeight)
{
    int inside = cyHeight - m_cyTopBorder - m_cyBottomBorder;
    if (inside > m_sizeButton.cy) {
        m_cyBottomBorder += inside - static_cast<int>(m_sizeButton.cy);
    } else if (inside < m_sizeButton.cy) {
        m_cyBottomBorder = std::max(0, m_cyBottomBorder - static_cast<int>(m_sizeButton.cy - inside));
    }
    // Nothing moves or changes size; SWP_FRAMECHANGED makes the window work out its non-client
    // area again.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The resource module is searched first, then the program's own. The greys of the bitmap are
// mapped to the system's 3D colours while loading.
BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HBITMAP hbm = static_cast<HBITMAP>(::LoadImageA(hInst, MAKEINTRESOURCEA(nIDResource), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADMAP3DCOLORS));
    if (!hbm) {
        hInst = AfxGetInstanceHandle();
        hbm = static_cast<HBITMAP>(::LoadImageA(hInst, MAKEINTRESOURCEA(nIDResource), IMAGE_BITMAP, 0, 0,
                                                LR_LOADMAP3DCOLORS));
    }
    if (!hbm)
        return FALSE;
    if (!SetBitmap(hbm)) {
        ::DeleteObject(hbm);
        return FALSE;
    }
    // Set after the call, because SetBitmap clears the flag for every strip it is given.
    m_bOwnImageWell = TRUE;
    return TRUE;
}

// Takes a strip of images placed side by side, or null to take the images away. A previous strip
// is deleted only if the bar owned it and it is not the same handle again. Without a window the
// handle is just stored for CreateEx.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    if (m_bOwnImageWell && m_hbmImageWell && m_hbmImageWell != hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_bOwnImageWell = FALSE;
    m_hbmImageWell = hbmImageWell;
    if (!m_hWnd)
        return TRUE;
    // the images live in an image list of the bar's own, made from the strip
    HIMAGELIST hOld = reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hWnd, TB_GETIMAGELIST, 0, 0));
    HIMAGELIST hList = nullptr;
    if (hbmImageWell) {
        BITMAP bm = {};
        if (!::GetObjectA(hbmImageWell, sizeof bm, &bm))
            return FALSE;
        // At least 1, so the division below cannot be by zero.
        int cx = std::max<LONG>(1, m_sizeImage.cx), cy = std::max<LONG>(1, m_sizeImage.cy);
        // The first count is the number of whole images in the strip: 160 pixels at 16 each give
        // 10. The list can grow by 4 at a time and has no mask.
        hList = ::ImageList_Create(cx, cy, ILC_COLOR24, std::max(1, static_cast<int>(bm.bmWidth / cx)), 4);
        if (!hList)
            return FALSE;
        // The list copies the pixels. A failure counts only when the strip is at least one image
        // wide; a narrower one leaves an empty list in place.
        if (::ImageList_Add(hList, hbmImageWell, nullptr) < 0 && bm.bmWidth >= cx) {
            ::ImageList_Destroy(hList);
            return FALSE;
        }
    }
    ::SendMessageA(m_hWnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hList));
    // The old list may go only now, when the control already uses the new one.
    if (hOld)
        ::ImageList_Destroy(hOld);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

// Replaces all buttons. An id of 0 makes a separator; any other id makes an enabled button. A null
// array makes nIDCount separators, which SetButtonInfo can turn into buttons one by one.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!m_hWnd || nIDCount < 0)
        return FALSE;
    // Deleting index 0 again and again empties the bar, since the rest move down each time.
    while (::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0) > 0)
        ::SendMessageA(m_hWnd, TB_DELETEBUTTON, 0, 0);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(nIDCount));
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        std::memset(&b, 0, sizeof b);
        UINT id = lpIDArray ? lpIDArray[i] : 0;
        if (id == 0) {
            b.fsStyle = TBSTYLE_SEP;
            // For a separator this field is a width in pixels, not an image number.
            b.iBitmap = kSeparatorWidth;
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            b.fsState = TBSTATE_ENABLED;
            b.idCommand = static_cast<int>(id);
            // Only real buttons use up an image: the ids 100, 0, 101 get image 0, a gap and image
            // 1.
            b.iBitmap = iImage++;
        }
        b.iString = -1;
    }
    if (nIDCount > 0 &&
        !::SendMessageA(m_hWnd, TB_ADDBUTTONSA, static_cast<WPARAM>(nIDCount), reinterpret_cast<LPARAM>(buttons.data())))
        return FALSE;
    m_bDelayedButtonLayout = TRUE;
    return TRUE;
}

int CToolBar::GetCount() const
{
    return m_hWnd ? static_cast<int>(::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0)) : 0;
}

// Asks the control for one button after another and returns the first index with the id, or -1.
// Index 0 is a valid answer, so test for a negative value.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    int n = GetCount();
    for (int i = 0; i < n; ++i) {
        TBBUTTON b;
        // a plain separator (id 0) is never found; one that carries a
        // control's id is
        if (GetButton(m_hWnd, i, b) && nIDFind != 0 && static_cast<UINT>(b.idCommand) == nIDFind)
            return i;
    }
    return -1;
}

// Gives 0 for a plain separator and also for an index outside the bar; the two cannot be told
// apart by the answer.
UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b;
    if (!GetButton(m_hWnd, nIndex, b))
        return 0;
    return static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    // The rectangle was emptied first, so without a window, or when the control refuses the index,
    // the caller gets an empty one.
    if (m_hWnd)
        ::SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

// The low word holds the style byte and the high word the state byte. The control records
// "enabled" while callers want "disabled", so that one bit is flipped: a plain enabled button
// reads as 0.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b;
    if (!GetButton(m_hWnd, nIndex, b))
        return 0;
    return MAKELONG(b.fsStyle, b.fsState) ^ TBBS_DISABLED;
}

// Undoes the packing of GetButtonStyle. The state byte also carries the wrap bit of the layout, so
// callers should start from GetButtonStyle and change single bits, as CToolCmdUI does.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON b;
    if (!GetButton(m_hWnd, nIndex, b))
        return;
    UINT nFlipped = nStyle ^ TBBS_DISABLED;
    BYTE fsStyle = static_cast<BYTE>(LOWORD(nFlipped)), fsState = static_cast<BYTE>(HIWORD(nFlipped));
    // With the style unchanged, the state is altered in place and the layout stays valid.
    // TBIF_BYINDEX is needed, or the control would take the number for a command id.
    if (fsStyle == b.fsStyle) {
        if (fsState != b.fsState) {
            TBBUTTONINFOA info = {};
            info.cbSize = sizeof info;
            info.dwMask = TBIF_BYINDEX | TBIF_STATE;
            info.fsState = fsState;
            ::SendMessageA(m_hWnd, TB_SETBUTTONINFOA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
        }
        return;
    }
    // A new style means deleting the button and inserting it again at the same index, after which
    // the rows have to be worked out anew.
    b.fsStyle = fsStyle;
    b.fsState = fsState;
    ::SendMessageA(m_hWnd, TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0);
    ::SendMessageA(m_hWnd, TB_INSERTBUTTONA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b));
    m_bDelayedButtonLayout = TRUE;
}

// Fills all three outputs on either path, with zeros for an index outside the bar. For a separator
// iImage is its width.
void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b;
    if (!GetButton(m_hWnd, nIndex, b)) {
        nID = 0;
        nStyle = 0;
        iImage = 0;
        return;
    }
    nID = static_cast<UINT>(b.idCommand);
    nStyle = MAKELONG(b.fsStyle, b.fsState) ^ TBBS_DISABLED;
    iImage = b.iBitmap;
}

// Starts from the present button so that its other fields survive, then replaces it by delete and
// insert. With a separator style, iImage sets the width, which is how a gap for a control gets its
// id and its room.
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON b;
    if (!GetButton(m_hWnd, nIndex, b))
        return;
    UINT nFlipped = nStyle ^ TBBS_DISABLED;
    b.fsStyle = static_cast<BYTE>(LOWORD(nFlipped));
    b.fsState = static_cast<BYTE>(HIWORD(nFlipped));
    b.idCommand = static_cast<int>(nID);
    b.iBitmap = iImage;
    ::SendMessageA(m_hWnd, TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0);
    ::SendMessageA(m_hWnd, TB_INSERTBUTTONA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&b));
    m_bDelayedButtonLayout = TRUE;
}

// Null is taken as empty text. The cast is needed because the structure serves reading as well as
// writing; in this direction the control only reads the text.
BOOL CToolBar::SetButtonText(int nIndex, LPCSTR lpszText)
{
    if (!m_hWnd || nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = const_cast<LPSTR>(lpszText ? lpszText : "");
    return ::SendMessageA(m_hWnd, TB_SETBUTTONINFOA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info)) != 0;
}

// Gives an empty string for an index outside the bar; text longer than the buffer of 260 is cut.
CString CToolBar::GetButtonText(int nIndex) const
{
    if (!m_hWnd || nIndex < 0 || nIndex >= GetCount())
        return CString();
    char sz[260] = "";
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = sz;
    info.cchText = sizeof sz;
    ::SendMessageA(m_hWnd, TB_GETBUTTONINFOA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
    return CString(sz);
}

// Buttons share one width; a separator brings its own in iBitmap. An index outside the bar counts
// as 0.
int CToolBar::ButtonWidth(int i) const
{
    TBBUTTON b;
    if (!GetButton(m_hWnd, i, b))
        return 0;
    if (b.fsStyle & TBSTYLE_SEP)
        return b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth;
    return m_sizeButton.cx;
}

// Everything around the buttons. With the default borders this is 4 by 6; docked with a gripper it
// is 10 by 6 for a horizontal bar and 4 by 12 for a vertical one.
CSize CToolBar::Borders(BOOL bHorz, BOOL bDocked) const
{
    CSize size(m_cxLeftBorder + m_cxRightBorder, m_cyTopBorder + m_cyBottomBorder);
    if ((m_dwStyle & CBRS_GRIPPER) && bDocked) {
        if (bHorz)
            size.cx += kGripper;
        else
            size.cy += kGripper;
    }
    return size;
}

// Computes only and changes no button; ApplyLayout does that. A negative nWidth puts everything in
// one row, 0 puts one button in each row, and a positive value is the inner width at which rows
// break. Two buttons of 23, a separator of 6 and a third button at width 50 break after the
// separator: rows of 52 and 23, height 44, so 56 by 50 with the default borders and no gripper.
CToolBar::Layout CToolBar::CalcLayout(int nWidth, BOOL bDocked) const
{
    const int n = GetCount();
    Layout layout;
    layout.wraps.assign(static_cast<size_t>(n), false);
    int rowWidth = 0, maxWidth = 0, height = 0;
    bool rowAny = false;
    for (int i = 0; i < n; ++i) {
        TBBUTTON b;
        GetButton(m_hWnd, i, b);
        const bool sep = (b.fsStyle & TBSTYLE_SEP) != 0;
        const int w = ButtonWidth(i);
        if (nWidth == 0) {
            // one button per row (the last ends the bar); a separator is
            // a gap between rows
            layout.wraps[static_cast<size_t>(i)] = i + 1 < n;
            height += sep ? w : m_sizeButton.cy;
            maxWidth = std::max<int>(maxWidth, sep ? 0 : m_sizeButton.cx);
            continue;
        }
        // A break is marked on the item before this one, hence i - 1. rowAny ensures that there is
        // such an item and that a button wider than nWidth still gets a row of its own. A
        // separator does not start a new row, even if it runs past the width.
        if (nWidth > 0 && rowAny && !sep && rowWidth + w > nWidth) {
            layout.wraps[static_cast<size_t>(i - 1)] = true;
            maxWidth = std::max(maxWidth, rowWidth);
            height += m_sizeButton.cy;
            rowWidth = 0;
            rowAny = false;
        }
        if (sep && !rowAny)
            continue;   // a separator at the start of a row takes no room
        rowWidth += w;
        rowAny = true;
    }
    // The loop adds the height of a row when it breaks, so the last row is still to be added. An
    // empty bar keeps the height of one button.
    if (nWidth != 0) {
        if (rowAny || n == 0)
            height += m_sizeButton.cy;
        maxWidth = std::max(maxWidth, rowWidth);
    }
    if (n == 0)
        maxWidth = 0;
    // One button per row means a vertical bar, so the gripper then adds to the height.
    CSize borders = Borders(nWidth != 0, bDocked);
    layout.size = CSize(maxWidth + borders.cx, height + borders.cy);
    return layout;
}

// Turns the row breaks into TBSTATE_WRAP on the last item of each row. Only buttons whose state
// differs get a message, so applying the same layout again alters nothing.
void CToolBar::ApplyLayout(const Layout& layout)
{
    const int n = GetCount();
    for (int i = 0; i < n && i < static_cast<int>(layout.wraps.size()); ++i) {
        TBBUTTON b;
        if (!GetButton(m_hWnd, i, b))
            continue;
        BYTE fsState = layout.wraps[static_cast<size_t>(i)] ? (b.fsState | TBSTATE_WRAP) : (b.fsState & ~TBSTATE_WRAP);
        if (fsState == b.fsState)
            continue;
        TBBUTTONINFOA info = {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_BYINDEX | TBIF_STATE;
        info.fsState = fsState;
        ::SendMessageA(m_hWnd, TB_SETBUTTONINFOA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
    }
    m_bDelayedButtonLayout = FALSE;
}

// Besides answering the size it commits the layout, so the buttons already have their rows when
// the caller sizes the bar.
CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    Layout layout = CalcLayout(bHorz ? -1 : 0, !IsFloating());
    ApplyLayout(layout);
    CSize size = layout.size;
    if (bStretch) {
        // 32767 stands for "as long as there is room" in the direction in which the bar stretches.
        if (bHorz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

// The docked modes come first and ignore nLength. For a floating bar the width comes from, in this
// order: the remembered width, the plain horizontal or vertical shape when nLength is negative,
// nLength as a height (LM_LENGTHY), or nLength as a width.
CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    Layout layout;
    if (dwMode & LM_HORZDOCK) {
        layout = CalcLayout(-1, TRUE);
    } else if (dwMode & LM_VERTDOCK) {
        layout = CalcLayout(0, TRUE);
    } else {
        // the shapes of a floating bar: no gripper
        const CSize borders = Borders(TRUE, FALSE);
        int nWidth;
        if (dwMode & LM_MRUWIDTH)
            nWidth = m_nMRUWidth;
        else if (nLength < 0)
            nWidth = (dwMode & LM_HORZ) ? -1 : 0;
        else if (dwMode & LM_LENGTHY) {
            // the narrowest rows whose height fits the length
            int nHeight = nLength - borders.cy;
            Layout one = CalcLayout(-1, FALSE);
            nWidth = -1;
            // Starts with one row and takes off one button width at a time until the rows grow too
            // high. Six buttons of 23 and a length of 50 leave 44 inside: 138, 115, 92 and 69 fit
            // in two rows at most, 46 needs three, so 69 is kept. If not even one row fits, nWidth
            // stays at -1.
            for (int w = one.size.cx - borders.cx; w >= m_sizeButton.cx; w -= m_sizeButton.cx) {
                Layout l = CalcLayout(w, FALSE);
                if (l.size.cy - borders.cy > nHeight)
                    break;
                nWidth = w;
            }
        } else
            nWidth = std::max<int>(nLength - borders.cx, m_sizeButton.cx);
        // 32767 is how a single row is remembered below; it is turned back into the value
        // CalcLayout knows.
        if (nWidth >= 32767)
            nWidth = -1;
        layout = CalcLayout(nWidth, FALSE);
        // Keeps the width of the widest row without borders, not the width asked for, so laying
        // out again from it gives the same rows.
        if ((dwMode & LM_COMMIT) && (dwMode & LM_HORZ))
            m_nMRUWidth = nWidth < 0 ? 32767 : layout.size.cx - borders.cx;
    }
    // Without LM_COMMIT only the size is worked out, so shapes can be tried without touching the
    // buttons.
    if (dwMode & LM_COMMIT)
        ApplyLayout(layout);
    CSize size = layout.size;
    if (dwMode & LM_STRETCH) {
        if (dwMode & LM_HORZDOCK)
            size.cx = 32767;
        else if (dwMode & LM_VERTDOCK)
            size.cy = 32767;
    }
    return size;
}

// The exclusive or leaves just the bits that changed. Only those that affect the rows or the
// gripper ask for a layout, which then waits for the next paint.
void CToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    if ((dwOldStyle ^ dwNewStyle) & (CBRS_ALIGN_ANY | CBRS_FLOATING | CBRS_GRIPPER))
        m_bDelayedButtonLayout = TRUE;
    if ((dwOldStyle ^ dwNewStyle) & CBRS_TOOLTIPS)
        ActivateToolTips();
}

// Tells whether a press at this client point may drag the bar: yes on borders, gaps and
// separators, no on a button.
BOOL CToolBar::IsDragPoint(CPoint point) const
{
    if (!m_hWnd)
        return FALSE;
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    if (!rc.PtInRect(point))
        return TRUE;   // the borders and the gripper
    POINT pt = point;
    // The control answers with a negative number for a point that is on no button.
    int n = static_cast<int>(::SendMessageA(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)));
    if (n < 0)
        return TRUE;
    TBBUTTON b;
    return GetButton(m_hWnd, n, b) && (b.fsStyle & TBSTYLE_SEP);
}

// A bar without a dock context cannot be dragged, so the press goes to the control like any other.
// On a button Default() lets the control press it and send the command.
void CToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDockContext && IsDragPoint(point))
        CControlBar::OnLButtonDown(nFlags, point);
    else
        Default();
}

void CToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockContext && IsDragPoint(point))
        CControlBar::OnLButtonDblClk(nFlags, point);
    else
        Default();
}

namespace {
// Lets the update handlers of a command act on one button, found by m_nIndex. Every change goes
// through GetButtonStyle and SetButtonStyle, and only when the style really differs, so repeated
// updates do not redraw the bar.
class CToolCmdUI : public CCmdUI
{
public:
    CToolBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override
    {
        // Records that a handler has decided about the button, so it is not disabled for want of
        // one.
        m_bEnableChanged = TRUE;
        UINT nOld = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        UINT nNew = bOn ? (nOld & ~TBBS_DISABLED) : (nOld | TBBS_DISABLED);
        // A button disabled while held down must not stay drawn as pressed.
        if (!bOn)
            nNew &= ~TBBS_PRESSED;
        if (nNew != nOld)
            m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetCheck(int nCheck) override
    {
        UINT nOld = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
        // Both bits are cleared first because they exclude each other: 1 sets checked, 2 sets
        // indeterminate, and other values leave the button plain.
        UINT nNew = nOld & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            nNew |= TBBS_CHECKED;
        else if (nCheck == 2)
            nNew |= TBBS_INDETERMINATE;
        if (nNew != nOld)
            m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nNew);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // Handlers often set menu text; a tool button ignores it.
    void SetText(LPCSTR) override {}
};
} // namespace

// One state object walks over the buttons, with its index and id set anew for each before the
// target's handlers are asked.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
        // separators are skipped, also those that carry a control's id
        if (state.m_nID != 0 && !(GetButtonStyle(static_cast<int>(state.m_nIndex)) & TBBS_SEPARATOR))
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() : m_sizeDefault(0, 0) {}

CDialogBar::~CDialogBar()
{
    if (m_hWnd)
        DestroyWindow();
}

void AfxHookNextWindow(CWnd*);
void AfxUnhookNextWindow(CWnd*);

// The work is done by the CWnd object, whose window procedure was put in front during creation.
// TRUE for WM_INITDIALOG lets the system set the first focus; FALSE leaves the rest to the default
// dialog handling.
INT_PTR CALLBACK CDialogBar::BarDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParentWnd, MAKEINTRESOURCEA(nIDTemplate), nStyle, nID);
}

// Makes the bar from a dialog template in the resources. The template is copied because its style
// has to be altered and resource memory is not for writing.
BOOL CDialogBar::Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    m_dwStyle = nStyle & CBRS_ALL;
    if (!m_pDockSite && pParentWnd)
        m_pDockSite = pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pParentWnd)
                                                                      : pParentWnd->GetParentFrame();
    HINSTANCE hInst = nullptr;
    HRSRC hRes = nullptr;
    // Remembers the module in which the template was found, since loading it needs the same one.
    for (HINSTANCE h : {AfxGetResourceHandle(), AfxGetInstanceHandle()}) {
        hRes = ::FindResourceA(h, lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG));
        if (hRes) {
            hInst = h;
            break;
        }
    }
    if (!hRes)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRes);
    DWORD cb = ::SizeofResource(hInst, hRes);
    const BYTE* pSrc = hGlobal ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    if (!pSrc || cb < sizeof(DLGTEMPLATE))
        return FALSE;
    // a child dialog whatever the template says, visible as nStyle says
    std::vector<BYTE> copy(pSrc, pSrc + cb);
    // An extended template starts with the words 1 and 0xFFFF and has its style at offset 12,
    // after version, signature, help id and extended style. A plain one starts with the style. The
    // check for 16 bytes keeps that field inside the copy.
    const bool bEx = cb >= 16 && copy[0] == 1 && copy[1] == 0 && copy[2] == 0xFF && copy[3] == 0xFF;
    DWORD* pStyle = reinterpret_cast<DWORD*>(copy.data() + (bEx ? 12 : 0));
    DWORD style = *pStyle;
    style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE | WS_DISABLED);
    style |= WS_CHILD | (nStyle & WS_VISIBLE);
    *pStyle = style;
    // The hook takes the next window created on this thread, which is the dialog itself and not
    // its controls. The unhook call matters when creation fails before any window was made:
    // otherwise the next unrelated window would be attached to this bar.
    HWND h = AfxCallSystem([&] {
        AfxHookNextWindow(this);
        HWND hDlg = ::CreateDialogIndirectParamA(hInst, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()),
                                                 pParentWnd->GetSafeHwnd(), &CDialogBar::BarDlgProc, 0);
        AfxUnhookNextWindow(this);
        return hDlg;
    });
    if (!h)
        return FALSE;
    // The call that creates a dialog takes no child id, so it is set afterwards.
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rc;
    GetWindowRect(&rc);
    // The template measures in dialog units; the size in pixels is known only from the finished
    // window. CalcFixedLayout relies on it.
    m_sizeDefault = rc.Size();
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// Keys meant for the bar or a window inside it go through the dialog handling, so that Tab and the
// arrow keys move between the controls. Such keys do not reach the base class, whatever the
// answer.
BOOL CDialogBar::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return CControlBar::PreTranslateMessage(pMsg);
}

// Answers the command id of the button under the point, or -1 for none, and fills pTI only when
// the caller gave one of sufficient size.
INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    if (!m_hWnd)
        return -1;
    HWND hChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    // A control placed on the bar is a child window and covers the button area, so the base class
    // answers for it.
    if (hChild && hChild != m_hWnd)
        return CControlBar::OnToolHitTest(point, pTI);
    POINT pt = point;
    int n = static_cast<int>(::SendMessageA(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)));
    TBBUTTON b;
    if (n < 0 || !GetButton(m_hWnd, n, b) || (b.fsStyle & TBSTYLE_SEP))
        return -1;
    if (pTI && pTI->cbSize >= TTTOOLINFOA_V1_SIZE) {
        pTI->hwnd = m_hWnd;
        GetItemRect(n, &pTI->rect);
        pTI->uId = static_cast<UINT_PTR>(b.idCommand);
        // No text is stored; the tip asks for it when it is about to show.
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return b.idCommand;
}

// Frames: CFrameWnd, CMDIFrameWnd, CMDIChildWnd; the status bar. (Control
// bars and docking: afxdock.cpp.)
#include "afx/afxwin.h"
#include "afx/afxdock.h"
#include <algorithm>

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CStatusBar::CStatusBar() {}
// The window goes while the object is still a CStatusBar; in the base destructor virtual calls
// would no longer reach this class.
CStatusBar::~CStatusBar()
{
    if (m_hWnd)
        DestroyWindow();
}

// Splits dwStyle: the low 16 bits are bar styles kept in m_dwStyle, the high 16 bits are window
// styles. 0x50008200 gives 0x8200 and 0x50000000. The CCS flags stop the control from placing and
// sizing itself, which is left to the frame's layout.
BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & 0xFFFF;
    DWORD style = (dwStyle & 0xFFFF0000) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOMOVEY;
    HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        m_pDockSite = static_cast<CFrameWnd*>(pParentWnd);
    if (!CreateEx(0, STATUSCLASSNAMEA, nullptr, style, 0, 0, 0, 0, pParentWnd->GetSafeHwnd(),
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    return TRUE;
}

// Builds the panes anew. An id other than ID_SEPARATOR also names the string whose width sizes its
// pane. A null array gives nIDCount separators. If a string is missing, the method returns before
// UpdatePanes, with the panes built so far in m_panes.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.nID = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
        p.nStyle = SBPS_NORMAL;
        p.cxText = 0;
        if (p.nID != ID_SEPARATOR) {
            if (!p.strText.LoadString(p.nID))
                return FALSE;
            // A fresh DC carries the system font, so the control's own font must be selected for
            // the measured width to match what is drawn. The old font goes back before the DC is
            // released.
            HDC hdc = ::GetDC(m_hWnd);
            HGDIOBJ old = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
            SIZE sz = {};
            ::GetTextExtentPoint32A(hdc, p.strText, p.strText.GetLength(), &sz);
            ::SelectObject(hdc, old);
            ::ReleaseDC(m_hWnd, hdc);
            p.cxText = sz.cx;
        }
        m_panes.push_back(p);
    }
    // A leading separator takes the spare width. It is pane 0, where CFrameWnd::SetMessageText
    // writes its messages.
    if (!m_panes.empty() && m_panes[0].nID == ID_SEPARATOR)
        m_panes[0].nStyle |= SBPS_STRETCH;
    UpdatePanes();
    return TRUE;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].nID : 0;
}

// Gives the first match, so with several separators ID_SEPARATOR finds the leftmost one.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[i].nID == nIDFind)
            return i;
    return -1;
}

// A bad index throws here, through at(), as in the other pane info and style methods. GetItemID
// and GetPaneText answer it with 0 or an empty string instead.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    const Pane& p = m_panes.at(nIndex);
    nID = p.nID;
    nStyle = p.nStyle;
    cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    Pane& p = m_panes.at(nIndex);
    p.nID = nID;
    p.nStyle = nStyle;
    p.cxText = cxWidth;
    UpdatePanes();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const { return m_panes.at(nIndex).nStyle; }

// The whole row is laid out again, because the stretch bit changes the widths, and the text must
// be sent again with the new drawing flags.
void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle)
{
    m_panes.at(nIndex).nStyle = nStyle;
    UpdatePanes();
}

// The text is stored even for a disabled pane, which shows an empty string. When the pane is
// enabled again, UpdatePanes sends the stored text.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    Pane& p = m_panes[nIndex];
    p.strText = lpszNewText ? lpszNewText : "";
    // The control takes the part number and the drawing flags in one value, so index 2 with
    // SBT_NOBORDERS (0x100) is sent as 0x102. The other pane styles mean nothing to it and are
    // masked out.
    UINT flags = p.nStyle & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
    if (p.nStyle & SBPS_DISABLED)
        ::SendMessageA(m_hWnd, SB_SETTEXTA, nIndex | flags, reinterpret_cast<LPARAM>(""));
    else
        ::SendMessageA(m_hWnd, SB_SETTEXTA, nIndex | flags, reinterpret_cast<LPARAM>((LPCSTR)p.strText));
    if (bUpdate)
        ::UpdateWindow(m_hWnd);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[nIndex].strText : CString();
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }

// Both arguments are ignored. The height comes from the font: 13 pixels of text with a vertical
// border of 2 give 13 + 4 + 4 = 21.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    HDC hdc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hdc, &tm);
    ::SelectObject(hdc, old);
    ::ReleaseDC(m_hWnd, hdc);
    // These values stand if the control does not fill in its own; the second is the vertical
    // border.
    int borders[3] = {0, 2, 2};
    ::SendMessageA(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    return CSize(32767, tm.tmHeight + 2 * borders[1] + 4);
}

// Adds up the fixed panes first, then shares the rest among the stretching ones. At a client width
// of 400, with one stretching pane of text width 0 and fixed panes of 40 and 50, fixed is 46 + 56
// = 102 and extra is 298. The right edges are then 298, 344 and -1.
void CStatusBar::UpdatePanes()
{
    if (!m_hWnd || m_panes.empty())
        return;
    CRect rc;
    GetClientRect(&rc);
    const int gap = 6;
    int fixed = 0, stretch = 0;
    for (const Pane& p : m_panes) {
        if (p.nStyle & SBPS_STRETCH)
            ++stretch;
        else
            fixed += p.cxText + gap;
    }
    // When the bar is too narrow for the fixed panes, the stretching ones fall back to their own
    // text width.
    int extra = std::max(0, static_cast<int>(rc.Width()) - fixed);
    std::vector<int> rights;
    int x = 0;
    for (const Pane& p : m_panes) {
        int w = (p.nStyle & SBPS_STRETCH) ? extra / std::max(1, stretch) + p.cxText : p.cxText + gap;
        x += w;
        rights.push_back(x);
    }
    // SB_SETPARTS takes right edges, not widths, and -1 runs the last part to the end of the bar,
    // absorbing what the division left over.
    rights.back() = -1;
    ::SendMessageA(m_hWnd, SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
    for (int i = 0; i < GetCount(); ++i)
        SetPaneText(i, m_panes[i].strText, FALSE);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // The part edges are absolute positions worked out from the client width, so a new size makes
    // them stale.
    UpdatePanes();
}

namespace {
// Turns the calls of a command update handler into pane styles and text. Each setter compares
// first, because SetPaneStyle lays out the whole bar again and updates run at idle time. m_pBar
// must be set before the first call.
class CStatusCmdUI : public CCmdUI
{
public:
    CStatusBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override
    {
        // Set even when the style stays as it is, so that a handler confirming the present state
        // still counts as having decided.
        m_bEnableChanged = TRUE;
        UINT style = m_pBar->GetPaneStyle(m_nIndex);
        UINT nNew = bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        if (nNew != style)
            m_pBar->SetPaneStyle(m_nIndex, nNew);
    }
    // A checked pane is drawn raised. Any value other than 0 counts as checked, the indeterminate
    // 2 included.
    void SetCheck(int nCheck) override
    {
        UINT style = m_pBar->GetPaneStyle(m_nIndex);
        UINT nNew = nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
        if (nNew != style)
            m_pBar->SetPaneStyle(m_nIndex, nNew);
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn); }
    void SetText(LPCSTR lpszText) override
    {
        if (m_pBar->GetPaneText(m_nIndex) != CString(lpszText))
            m_pBar->SetPaneText(m_nIndex, lpszText);
    }
};
} // namespace

// One state object serves all panes, with its index and id set before each update. The count is
// taken once at the start, so a handler must not shrink m_panes during the walk.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CStatusCmdUI state;
    state.m_pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_hMenuDefault(nullptr), m_pFloatingFrameClass(nullptr), m_hAccelTable(nullptr), m_nIDHelp(0), m_bAutoMenuEnable(TRUE),
      m_nWindow(-1), m_nIdleFlags(0), m_pViewActive(nullptr), m_hMenuAlt(nullptr),
      m_bInRecalcLayout(FALSE)
{
}

CFrameWnd::~CFrameWnd() {}

// Applies only when no class was chosen; CMDIFrameWnd relies on this and fills in its own class
// first. A system colour used as a class brush is given as its index plus one, because zero would
// mean no brush.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxGetArrowCursor(),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

// The menu is looked for in the resource module, then in the instance module. A named menu found
// in neither fails the call before a window exists.
BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (!hMenu)
            hMenu = ::LoadMenuA(AfxGetInstanceHandle(), lpszMenuName);
        if (!hMenu)
            return FALSE;
    }
    m_strTitle = lpszWindowName;
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // rectDefault has the marker in left and top but 0 in right and bottom, so the differences
    // above are no usable size. The marker itself is passed for all four values.
    if (rect.left == CW_USEDEFAULT) {
        x = y = cx = cy = CW_USEDEFAULT;
    }
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  pParentWnd->GetSafeHwnd(), hMenu, pContext)) {
        // A window destroys its menu together with itself; here there is no window to do so.
        if (hMenu)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// Registers a class that carries the frame's icon. An icon found in neither module is passed on as
// null.
static LPCSTR IconWndClass(UINT nIDResource)
{
    HICON hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    if (!hIcon)
        hIcon = ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nIDResource));
    return AfxRegisterWndClass(CS_DBLCLKS, AfxGetArrowCursor(),
                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
}

// One id names the title string, the icon, the menu and the accelerator table. The title is the
// string's first part, and a missing string leaves m_strTitle as it was. The return value of
// LoadAccelTable is ignored, so a frame may do without a table.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFull;
    if (strFull.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, strFull, 0);
    // A copy, because Create assigns its window name to m_strTitle and should not be handed that
    // string's own buffer.
    CString strTitle = m_strTitle;
    if (!Create(IconWndClass(nIDResource), strTitle, dwDefaultStyle, rectDefault, pParentWnd,
                MAKEINTRESOURCEA(nIDResource), 0, pContext))
        return FALSE;
    // Kept so that OnUpdateFrameMenu and OnDestroy can put this menu back after another one was
    // shown.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
    // With a context the views are left for InitialUpdateFrame, which sends the same message;
    // sending it here too would initialise them twice.
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

// A table already loaded is kept, and the second call returns FALSE.
BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName)
{
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), lpszResourceName);
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAcceleratorsA(AfxGetInstanceHandle(), lpszResourceName);
    return m_hAccelTable != nullptr;
}

// Shared with CMDIChildWnd, whose context arrives by another route. A return of -1 makes Windows
// abandon the creation.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Posted, not sent: a derived class often creates its status bar after this returns, and the
    // idle text must find it.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

// Without a view class the client area stays empty, which is not an error. CMDIFrameWnd overrides
// this to put the MDI client there.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* pObj = pContext->m_pNewViewClass->CreateObject();
    CWnd* pView = DYNAMIC_DOWNCAST(CWnd, pObj);
    // The cast gives null both when no object was made and when it is no window; deleting a null
    // pointer does nothing, so one branch covers both.
    if (!pView) {
        delete pObj;
        return nullptr;
    }
    // The empty rectangle is enough, because OnCreateHelper runs the layout once the client
    // exists.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                       nID, pContext)) {
        delete pView;
        return nullptr;
    }
    return pView;
}

BOOL CFrameWnd::NegotiateBorderSpace(UINT, LPRECT) { return TRUE; }

void CFrameWnd::OnDestroy()
{
    DestroyDockBars();
    // Windows destroys the menu attached to a dying window. Putting the default menu back lets
    // that one go and spares a menu lent by someone else.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CWnd::OnDestroy();
}

// The object ends with its window, so frames must be created with new, and code that destroys one
// must not touch its members afterwards.
void CFrameWnd::PostNcDestroy() { delete this; }

// The document is asked first and may refuse. The main window then closes the whole application,
// while another frame closes its document only when it holds the last views. Every path that may
// have deleted the frame returns without using it again.
void CFrameWnd::OnClose()
{
    CDocument* pDocument = GetActiveDocument();
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // With a document, CanCloseFrame has already asked about its changes; without one, the
        // question is put here for all documents.
        if (!pDocument && !pApp->SaveAllModified())
            return;
        pApp->HideApplication();
        pApp->CloseAllDocuments(FALSE);
        // A cleared m_pMainWnd means that closing the documents has taken this frame along, so
        // nothing of the object may be used from here on.
        if (!pApp->m_pMainWnd) {
            ::PostQuitMessage(0);
            return;
        }
    }
    if (pDocument && pDocument->m_bAutoDelete) {
        BOOL bOtherFrame = FALSE;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos) {
            CView* pView = pDocument->GetNextView(pos);
            // One view in another frame is enough to keep the document open; this frame then goes
            // alone, after PreCloseFrame.
            if (pView->GetParentFrame() != this) {
                bOtherFrame = TRUE;
                break;
            }
        }
        if (!bOtherFrame) {
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    Default();
    // A minimised frame has no client area worth laying out, and the bars would be squeezed to
    // nothing.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// The frame passes the keyboard on to its active view, so that typing works again after a switch
// between windows.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// Runs before the popup is shown and lets the command handlers enable, check or rename its items.
// The system menu is left to Windows.
void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pMenu)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    HMENU hBar = nullptr;
    CWnd* pTop = GetTopLevelParent();
    // Looks for the popup in the bar of the top-level window, since an MDI child has no bar of its
    // own. A popup nested deeper is not found there, and m_pParentMenu is not set for it.
    if (pTop && (hBar = ::GetMenu(pTop->m_hWnd)) != nullptr) {
        int n = ::GetMenuItemCount(hBar);
        for (int i = 0; i < n; ++i)
            if (::GetSubMenu(hBar, i) == pMenu->m_hMenu) {
                state.m_pParentMenu = CMenu::FromHandle(hBar);
                break;
            }
    }
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        // A separator has id 0, and no command to update.
        if (state.m_nID == 0)
            continue;
        // An id of -1 marks an item that opens a submenu. It is updated under the id of the
        // submenu's first item, so that command speaks for the whole entry, and the lack of a
        // handler does not grey it.
        if (state.m_nID == static_cast<UINT>(-1)) {
            state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu)
                continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // Ids from 0xF000 up belong to Windows, such as the system commands and the list of
            // MDI children, and are not greyed for want of a handler.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        UINT nCount = pMenu->GetMenuItemCount();
        // A handler may remove items. If one of 10 items goes at index 4, the count is 9 and the
        // index drops to 3; the loop then steps to 4, where the next item has moved in. Items
        // still carrying the id just handled are passed over. A grown count only extends the loop.
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount &&
                   pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = nCount;
    }
}

// The flags 0xFFFF without a menu handle say that the menu was closed, which brings the idle text
// back. For a popup nItemID is a position, not a command id, so it must not be used to look up a
// message.
void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    if (nFlags == 0xFFFF && !hSysMenu)
        SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    else if (nItemID && !(nFlags & (MF_SEPARATOR | MF_POPUP)))
        SendMessage(WM_SETMESSAGESTRING, nItemID);
}

BOOL CFrameWnd::OnQueryEndSession()
{
    CWinApp* pApp = AfxGetApp();
    // Only the main window asks, so the user is not questioned once per frame.
    if (pApp && pApp->m_pMainWnd == this)
        return pApp->SaveAllModified();
    return TRUE;
}

// Windows may end the process as soon as this message is answered, so the documents are closed and
// ExitInstance is run here instead of after the message loop.
void CFrameWnd::OnEndSession(BOOL bEnding)
{
    if (!bEnding)
        return;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        pApp->CloseAllDocuments(TRUE);
        pApp->ExitInstance();
    }
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    SetActiveWindow();
    // The index 0xFFFFFFFF asks for the number of files. The drop handle must stay valid until the
    // last path is read; DragFinish then frees it.
    UINT n = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    CWinApp* pApp = AfxGetApp();
    for (UINT i = 0; i < n; ++i) {
        char path[MAX_PATH];
        ::DragQueryFileA(hDropInfo, i, path, MAX_PATH);
        if (pApp)
            pApp->OpenDocumentFile(path);
    }
    ::DragFinish(hDropInfo);
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }


// The text goes to pane 0 of a status bar, or becomes the window text of any other window with
// that id. A frame without a bar ignores the message.
void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    CWnd* pBar = GetMessageBar();
    if (!pBar)
        return;
    if (CStatusBar* pStatus = DYNAMIC_DOWNCAST(CStatusBar, pBar))
        pStatus->SetPaneText(0, lpszText);
    else
        pBar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString s;
    GetMessageString(nID, s);
    SetMessageText(s);
}

// The part before the first newline is the message: "Save the file\nSave" gives "Save the file". A
// missing string leaves rMessage empty.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    CString s;
    rMessage.Empty();
    if (s.LoadString(nID)) {
        int i = s.Find('\n');
        rMessage = i < 0 ? s : s.Left(i);
    }
}

// A text in lParam wins over an id in wParam, and two zeros clear the line. A message carrying a
// text must be sent, not posted, because the pointer has to stay valid until it is handled.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (lParam)
        SetMessageText(reinterpret_cast<LPCSTR>(lParam));
    else if (wParam)
        SetMessageText(static_cast<UINT>(wParam));
    else
        SetMessageText("");
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // The floating frames of this frame's bars are not its descendants.
    std::vector<CFrameWnd*> floating;
    for (CControlBar* pBar : m_listControlBars) {
        CDockBar* pDock = DYNAMIC_DOWNCAST(CDockBar, pBar);
        if (pDock && pDock->m_bFloating && pDock->m_hWnd)
            if (CFrameWnd* pMini = pDock->GetParentFrame())
                floating.push_back(pMini);
    }
    // Collected first, so that a handler changing m_listControlBars cannot upset the walk above.
    // The frame gets its own call, because SendMessageToDescendants reaches the windows below it,
    // not the frame itself.
    for (CFrameWnd* pMini : floating) {
        AfxCallWndProc(pMini, pMini->m_hWnd, WM_IDLEUPDATECMDUI, wParam, 0);
        pMini->SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
    }
    // The flags hold work put off until idle time, so several requests for the same thing cost one
    // update. The layout comes last, after a menu switch that can change the height of the client
    // area.
    if (m_nIdleFlags & idleMenu) {
        m_nIdleFlags &= ~idleMenu;
        OnUpdateFrameMenu(m_hMenuAlt);
    }
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout) {
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
        UpdateWindow();
    }
    m_nIdleFlags = 0;
    return 0;
}

void CFrameWnd::UpdateControlBars()
{
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
}

HACCEL CFrameWnd::GetDefaultAccelerator() { return m_hAccelTable; }

// Only keyboard messages can match an accelerator. A match is turned into a command for this
// frame, and TRUE keeps the key from being dispatched as well.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        return hAccel && ::TranslateAcceleratorA(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view (and through it the document) first, then the frame
    // itself, then the application.
    CView* pView = GetActiveView();
    // The first handler that accepts the command ends the route, so a view can override what the
    // frame or the application would do.
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

// With bNotify off the views are not told; InitialUpdateFrame uses that and calls OnActivateView
// itself later.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Cleared before the old view is told, so that its handler sees no active view. If that
    // handler picks one itself, its choice stands and pViewNew is dropped.
    m_pViewActive = nullptr;
    if (pViewOld && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (m_pViewActive)
        return;  // set again meanwhile
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

// With -1 the frame chooses: a hidden window is shown, an iconic one restored, and one already on
// view is left alone, neither shown nor raised.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        // Child windows and the show modes that hide, minimise or avoid activation must not pull
        // the frame to the front.
        if (!(GetStyle() & WS_CHILD) && nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE &&
            nCmdShow != SW_SHOWMINNOACTIVE && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE)
            BringWindowToTop();
    }
}

// The first view among the frame's descendants with the pane id, or, when
// none has it (a view inside a client window of the frame's own), the
// first view at all.
static CView* FindPaneView(HWND hWnd, bool anyId)
{
    // A whole level is tried before going deeper, so a view nearer to the frame wins over a nested
    // one that comes earlier in the window order.
    for (HWND h = ::GetTopWindow(hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (anyId || ::GetDlgCtrlID(h) == AFX_IDW_PANE_FIRST)
            if (CView* v = DYNAMIC_DOWNCAST(CView, CWnd::FromHandlePermanent(h)))
                return v;
    }
    for (HWND h = ::GetTopWindow(hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (CView* v = FindPaneView(h, anyId))
            return v;
    return nullptr;
}

// Only when no view anywhere carries the pane id does the second search accept any view.
static CView* FindPaneView(HWND hWnd)
{
    CView* v = FindPaneView(hWnd, false);
    return v ? v : FindPaneView(hWnd, true);
}

// Gives a new frame an active view, initialises all views, shows the frame and then tells the
// view. If a view was already active, pView stays null and no activation is reported.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = nullptr;
    if (!GetActiveView()) {
        pView = FindPaneView(m_hWnd);
        if (pView)
            SetActiveView(pView, FALSE);
    }
    if (bMakeVisible) {
        // Sent before the frame is shown, so that the first painting already finds initialised
        // views.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        int nCmdShow = -1;
        if (pDoc)
            pDoc->UpdateFrameCounts();
        OnUpdateFrameTitle(TRUE);
        ActivateFrame(nCmdShow);
        if (pView)
            pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

// With the title "Editor", the document "Report" and m_nWindow 2, the caption is "Report:2 -
// Editor" with FWS_PREFIXTITLE and "Editor - Report:2" without. A null name leaves the frame title
// alone.
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    CString text;
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName) {
            text += lpszDocName;
            if (m_nWindow > 0)
                text.AppendFormat(":%d", m_nWindow);
            text += " - ";
        }
        text += m_strTitle;
    } else {
        text += m_strTitle;
        if (lpszDocName) {
            text += " - ";
            text += lpszDocName;
            if (m_nWindow > 0)
                text.AppendFormat(":%d", m_nWindow);
        }
    }
    CString cur;
    GetWindowText(cur);
    // Updates come often, and setting the same text again would redraw the caption for nothing.
    if (cur != text)
        SetWindowText(text);
}

// A frame without FWS_ADDTOTITLE keeps the caption it was given. CMDIChildWnd::DestroyWindow takes
// this bit away for a while to silence title updates.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (!hMenuAlt) {
        CDocument* pDoc = GetActiveDocument();
        (void)pDoc;
        hMenuAlt = m_hMenuDefault;
    }
    // SetMenu redraws the bar even for the same menu, hence the comparison.
    if (hMenuAlt && ::GetMenu(m_hWnd) != hMenuAlt)
        ::SetMenu(m_hWnd, hMenuAlt);
}

// The command id doubles as the id of the bar, and the check mark shows whether that bar is
// visible. If no bar has the id, the update goes on to other handlers.
void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar) {
        pCmdUI->SetCheck(pBar->IsVisible());
        return;
    }
    pCmdUI->ContinueRouting();
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr) {}

// The class has no background brush, because the MDI client covers the inside of the frame and
// erasing beneath it would flicker. It must be set before the base method, which would otherwise
// choose its own.
BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, AfxGetArrowCursor(), nullptr);
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

// Finds the popup to which Windows adds the list of children, by its commands and not its name.
// The search runs from the right and looks one level deep. Separators (0) and nested popups (-1)
// fall outside the id range.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (!hMenuBar)
        return nullptr;
    int n = ::GetMenuItemCount(hMenuBar);
    for (int i = n - 1; i >= 0; --i) {
        HMENU hPop = ::GetSubMenu(hMenuBar, i);
        if (!hPop)
            continue;
        int m = ::GetMenuItemCount(hPop);
        for (int j = 0; j < m; ++j) {
            UINT id = ::GetMenuItemID(hPop, j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT)
                return hPop;
        }
    }
    return nullptr;
}

// The menu was passed at creation, so it can already be read from the window here. The context is
// not used: in an MDI application the views live in the child frames.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, CMenu::FromHandle(GetWindowMenuPopup(::GetMenu(m_hWnd))));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT lpcs, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs;
    ccs.hWindowMenu = pWindowMenu->GetSafeHmenu();
    // The children are numbered from this id in the window menu: the first gets it, the second
    // gets it plus one. The ids must not collide with the application's own commands.
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_BORDER | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES;
    // It is the MDI client that scrolls over the children, so scroll bars asked for on the frame
    // move to it.
    if (lpcs->style & (WS_HSCROLL | WS_VSCROLL)) {
        dwStyle |= lpcs->style & (WS_HSCROLL | WS_VSCROLL);
        ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_NOREDRAW | SWP_FRAMECHANGED);
    }
    // The client gets the id that a view would have in a plain frame and so takes its place as the
    // main pane. Its size is left to the layout.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr, dwStyle, 0, 0, 0, 0,
                                        m_hWnd, reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST),
                                        AfxGetInstanceHandle(), &ccs);
    if (!m_hWndMDIClient)
        return FALSE;
    ::BringWindowToTop(m_hWndMDIClient);
    return TRUE;
}

// An MDI frame needs DefFrameProc, which also serves the client and the child list. Messages that
// arrive before CreateClient pass a null client.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::OnSize(UINT nType, int, int)
{
    // Not the default: DefFrameProc would size the MDI client over the bars.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
}

// Works before the client exists, reporting no child and not maximised. The answer is also null
// when the active window has no CMDIChildWnd object attached.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    if (!m_hWndMDIClient) {
        if (pbMaximized)
            *pbMaximized = FALSE;
        return nullptr;
    }
    BOOL bMax = FALSE;
    HWND h = reinterpret_cast<HWND>(AfxSendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                   reinterpret_cast<LPARAM>(&bMax)));
    if (pbMaximized)
        *pbMaximized = bMax;
    return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWnd)
{
    AfxSendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDINext() { AfxSendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
// The same message as MDINext; a nonzero lParam reverses the direction.
void CMDIFrameWnd::MDIPrev() { AfxSendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) { AfxSendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0); }
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) { AfxSendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0); }
void CMDIFrameWnd::MDICascade() { AfxSendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDITile(int nType) { AfxSendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0); }
void CMDIFrameWnd::MDIIconArrange() { AfxSendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

// The menu bar of a frame is drawn anew by SetMenu (a frame change, as
// DrawMenuBar does) and by DrawMenuBar. A switch of the frame menu asks for
// one new drawing of the bar, not for one per layer that takes part in it:
// each costs the top-level window a frame change in the window system.
// s_nMenuBarDrawn counts the drawings this file asked for, so that a caller
// can tell whether a switch it started has already drawn the bar.
static unsigned s_nMenuBarDrawn = 0;

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    // Taken before the switch: an equal handle afterwards means that the frame kept its menu and
    // nothing has redrawn the bar.
    const HMENU hBefore = ::GetMenu(m_hWnd);
    HMENU h = reinterpret_cast<HMENU>(AfxSendMessage(m_hWndMDIClient, WM_MDISETMENU,
                                                     reinterpret_cast<WPARAM>(pFrameMenu->GetSafeHmenu()),
                                                     reinterpret_cast<LPARAM>(pWindowMenu->GetSafeHmenu())));
    // A new frame menu was set and drawn with it; the bar needs one more
    // drawing only when it kept its menu, or when the MDI client added the
    // maximised child's buttons to the new menu after setting it.
    BOOL bMax = FALSE;
    if (::GetMenu(m_hWnd) == hBefore || (MDIGetActive(&bMax) && bMax))
        ::DrawMenuBar(m_hWnd);
    // Counted once per call, whether the new menu or DrawMenuBar did the drawing.
    // CMDIChildWnd::OnMDIActivate compares the count before and after.
    ++s_nMenuBarDrawn;
    return CMenu::FromHandle(h);
}

// One handler for four commands; FALSE for another id lets the command travel on.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    default: return FALSE;
    }
    return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// Opens a further frame on the active child's document, with that child passed along as the model.
// Nothing happens without a child, a document or a template.
void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
    if (!pDoc || !pDoc->GetDocTemplate())
        return;
    CFrameWnd* pFrame = pDoc->GetDocTemplate()->CreateNewFrame(pDoc, pActive);
    if (pFrame)
        pDoc->GetDocTemplate()->InitialUpdateFrame(pFrame, pDoc);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child (its view, document, frame and the application)
    // first, then this frame as any frame.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Offers the command to the active child's window procedure first, then to the frame's own
// handlers; a nonzero answer from the child ends it.
BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild && AfxCallSystem([&] {
            return AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMAND, wParam, lParam);
        }) != 0)
        return TRUE;
    if (CFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    // A zero lParam means a menu or an accelerator, not a control. An id such as 0xFF01 masks to
    // 0xF000 and passes. This comes last, since only commands that nobody took belong to Windows.
    if (!lParam && (LOWORD(wParam) & 0xF000) == 0xF000) {
        // Window-menu entries of the children: the MDI frame procedure.
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Calls CWnd and not CFrameWnd, whose version would translate the frame's accelerators before
    // the child had its turn.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild && pActiveChild->PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
        // The system's MDI keys, such as Ctrl+F4 and Ctrl+F6, come after both accelerator tables,
        // so an application can give them another meaning.
        if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
            ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
    }
    return FALSE;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* p = MDIGetActive();
    return p ? static_cast<CFrameWnd*>(p) : this;
}

// The table that the active child shares from its document template takes precedence over the
// frame's own.
HACCEL CMDIFrameWnd::GetDefaultAccelerator()
{
    CMDIChildWnd* p = MDIGetActive();
    if (p && p->m_hAccelShared)
        return p->m_hAccelShared;
    return m_hAccelTable;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    BOOL bMax = FALSE;
    CMDIChildWnd* pActive = MDIGetActive(&bMax);
    CDocument* pDoc = pActive ? pActive->GetActiveDocument() : nullptr;
    // For a maximised child Windows adds the child's caption to the frame's by itself, so the
    // document name would appear twice.
    if (bAddToTitle && pActive && !bMax && pDoc)
        UpdateFrameTitleForDocument(pDoc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// An active child decides on the menu, since its document type may bring its own. Without one, the
// frame's default menu is the fallback. The window menu is looked up in whichever menu is set, so
// the child list moves along.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    CMDIChildWnd* pActive = MDIGetActive();
    if (pActive) {
        pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
        return;
    }
    if (!hMenuAlt)
        hMenuAlt = m_hMenuDefault;
    if (hMenuAlt)
        MDISetMenu(CMenu::FromHandle(hMenuAlt), CMenu::FromHandle(GetWindowMenuPopup(hMenuAlt)));
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MDIACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(nullptr), m_hAccelShared(nullptr) {}
CMDIChildWnd::~CMDIChildWnd() {}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

// An MDI child is created by the client on WM_MDICREATE, so CreateEx cannot be used. A
// CREATESTRUCT is filled in by hand for PreCreateWindow and its result copied into the MDI
// structure. Without a parent the main window is tried, and it must be an MDI frame with a client.
BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (!pParentWnd) {
        CWnd* pMain = AfxGetMainWnd();
        pParentWnd = DYNAMIC_DOWNCAST(CMDIFrameWnd, pMain);
    }
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient)
        return FALSE;
    m_strTitle = lpszWindowName;
    CREATESTRUCTA cs = {};
    // The child is created hidden and in normal size, and is shown at the end, when its views
    // exist.
    cs.style = dwStyle & ~(WS_MAXIMIZE | WS_VISIBLE);
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    if (rect.left == CW_USEDEFAULT)
        cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = pContext;
    DWORD dwWanted = dwStyle;
    if (!PreCreateWindow(cs))
        return FALSE;
    // Combines the request with what PreCreateWindow made of it. That method can add any of the
    // three bits and can take back WS_MINIMIZE, but a WS_VISIBLE or WS_MAXIMIZE in dwStyle stands,
    // because both were stripped before it saw them.
    dwWanted = (dwWanted & ~(WS_MAXIMIZE | WS_MINIMIZE | WS_VISIBLE)) |
               (cs.style & (WS_MAXIMIZE | WS_MINIMIZE | WS_VISIBLE)) | (dwStyle & (WS_MAXIMIZE | WS_VISIBLE));
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Stripped again, as PreCreateWindow may have put the bits back.
    mcs.style = cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = reinterpret_cast<LPARAM>(cs.lpCreateParams);
    extern void AfxHookNextWindow(CWnd*);
    extern void AfxUnhookNextWindow(CWnd*);
    extern void AfxBeginCreate(CWnd*);
    extern void AfxEndCreate(CWnd*);
    // The window is made inside the client's handling of the message, so this object has to be
    // announced beforehand to receive WM_CREATE. The two pairs of calls must stay nested, with the
    // unhook before the end.
    HWND hWnd = AfxCallSystem([&] {
        AfxBeginCreate(this);
        AfxHookNextWindow(this);
        HWND h = reinterpret_cast<HWND>(::SendMessageA(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0,
                                                       reinterpret_cast<LPARAM>(&mcs)));
        AfxUnhookNextWindow(this);
        AfxEndCreate(this);
        return h;
    });
    if (!hWnd)
        return FALSE;
    if (dwWanted & WS_VISIBLE) {
        ::BringWindowToTop(hWnd);
        // Minimised is tested first, so it wins when both states are wanted.
        if (dwWanted & WS_MINIMIZE)
            ShowWindow(SW_SHOWMINIMIZED);
        else if (dwWanted & WS_MAXIMIZE)
            ShowWindow(SW_SHOWMAXIMIZED);
        else
            ShowWindow(SW_SHOWNORMAL);
        pParentWnd->MDIActivate(this);
        // Makes the client rebuild the child list in the window menu.
        AfxSendMessage(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString strFull;
    if (strFull.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, strFull, 0);
    // The menu and the table stay with the template; only the handles are copied. They are set
    // before Create, because the activation during creation already asks for m_hMenuShared.
    if (pContext && pContext->m_pNewDocTemplate) {
        if (CMultiDocTemplate* pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, pContext->m_pNewDocTemplate)) {
            m_hMenuShared = pTemplate->m_hMenuShared;
            m_hAccelShared = pTemplate->m_hAccelTable;
        }
    }
    CString strTitle = m_strTitle;
    if (!Create(IconWndClass(nIDResource), strTitle, dwDefaultStyle, rectDefault,
                DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd), pContext))
        return FALSE;
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

// For an MDI child the creation parameter points to the MDICREATESTRUCT, and the context sits in
// its lParam. Reading it as CFrameWnd::OnCreate does would take that structure for the context.
int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    MDICREATESTRUCTA* pmcs = static_cast<MDICREATESTRUCTA*>(lpcs->lpCreateParams);
    CCreateContext* pContext = pmcs ? reinterpret_cast<CCreateContext*>(pmcs->lParam) : nullptr;
    return OnCreateHelper(lpcs, pContext);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The parent of a child is the MDI client; the frame is one step further up.
    HWND hClient = ::GetParent(m_hWnd);
    return DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(::GetParent(hClient)));
}

// An MDI child must be destroyed through its client, which then activates another child and
// updates the child list. The three methods below go through the client for the same reason.
void CMDIChildWnd::MDIDestroy() { AfxSendMessage(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIActivate() { AfxSendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIMaximize() { AfxSendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIRestore() { AfxSendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0); }

// The frame loses FWS_ADDTOTITLE while the child goes, so that the activations on the way do not
// rewrite its caption; one update follows at the end. The frame is looked up first, because the
// object may be deleted by MDIDestroy and only local variables are used after it.
BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    HWND hFrame = pFrame ? pFrame->m_hWnd : nullptr;
    LONG style = hFrame ? ::GetWindowLongA(hFrame, GWL_STYLE) : 0;
    if (hFrame)
        ::SetWindowLongA(hFrame, GWL_STYLE, style & ~FWS_ADDTOTITLE);
    MDIDestroy();
    // The frame itself may have been destroyed meanwhile, so its handle is checked before the
    // style is restored.
    if (hFrame && ::IsWindow(hFrame)) {
        ::SetWindowLongA(hFrame, GWL_STYLE, style);
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // The child's table is translated for the MDI frame (children have
        // no menus).
        HACCEL hAccel = m_hAccelShared ? m_hAccelShared : m_hAccelTable;
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // The command goes to the frame, whose OnCommand hands it to the active child first. So
        // the child's handlers still see it before the frame's.
        return hAccel && pFrame && ::TranslateAcceleratorA(pFrame->m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

// With -1 a new child follows the active one: if that is maximised, so is this. Otherwise its own
// style decides, and a plain child passes -1 on to the base method.
void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (nCmdShow == -1) {
        BOOL bMax = FALSE;
        if (pFrame)
            pFrame->MDIGetActive(&bMax);
        DWORD style = GetStyle();
        if (bMax || (style & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (style & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
    }
    CFrameWnd::ActivateFrame(nCmdShow);
    // Showing a child does not make it the active one, so that is asked of the client here. A
    // hidden child is left inactive.
    if (pFrame && (GetStyle() & WS_VISIBLE) && pFrame->MDIGetActive() != this)
        pFrame->MDIActivate(this);
    if (pFrame)
        ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

CFrameWnd* CMDIChildWnd::GetActiveFrame() { return this; }

// Called for the child that loses the activation as well as for the one that gains it;
// pActivateWnd tells which this is. The view is told first, then the menu and the frame's title
// follow.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    Default();
    BOOL bThis = pActivateWnd == this;
    if (CView* pView = GetActiveView())
        pView->OnActivateView(bThis, pView, pView);
    // Noted before the menu switch. If the count is the same afterwards, no switch drew the bar,
    // and it is drawn below.
    const unsigned nDrawn = s_nMenuBarDrawn;
    OnUpdateFrameMenu(bThis, pActivateWnd, nullptr);
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) {
        pFrame->OnUpdateFrameTitle(TRUE);
        // the menu switch above has drawn the bar already
        if (nDrawn == s_nMenuBarDrawn)
            ::DrawMenuBar(pFrame->m_hWnd);
    }
    (void)bActivate;
}

// A child gaining the activation sets its own menu, and with none to offer it leaves the present
// one. A child losing it to another child does nothing, since that one brings its menu; switching
// here too would draw the bar twice.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return;
    if (!hMenuAlt && bActivate)
        hMenuAlt = m_hMenuShared;
    if (hMenuAlt && bActivate) {
        pFrame->MDISetMenu(CMenu::FromHandle(hMenuAlt), CMenu::FromHandle(pFrame->GetWindowMenuPopup(hMenuAlt)));
    } else if (!bActivate && !pActivateWnd && pFrame->m_hMenuDefault) {
        // The last child goes: the frame's own menu again.
        pFrame->MDISetMenu(CMenu::FromHandle(pFrame->m_hMenuDefault),
                           CMenu::FromHandle(pFrame->GetWindowMenuPopup(pFrame->m_hMenuDefault)));
    }
}

// A click inside a child also activates it among its siblings. An answer that forbids activation
// is respected, and a child that is already active is not activated again.
int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int r = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT)
        return r;
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        if (pFrame->MDIGetActive() != this)
            MDIActivate();
    return r;
}

void CMDIChildWnd::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    CFrameWnd::OnWindowPosChanging(lpWndPos);
}

void CMDIChildWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(bAddToTitle);
    UpdateOwnTitle(bAddToTitle);
}

// The child's caption is the document title alone, with the window number when there is one, as in
// "Report:2". Without a document, or with bAddToTitle off, the caption stays as it is.
void CMDIChildWnd::UpdateOwnTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument) {
        CString title = pDocument->GetTitle();
        if (m_nWindow > 0)
            title.AppendFormat(":%d", m_nWindow);
        CString cur;
        GetWindowText(cur);
        if (cur != title)
            SetWindowText(title);
    }
}

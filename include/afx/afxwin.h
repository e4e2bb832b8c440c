// The window half of the application framework: windows and their handle
// map, menus, frames (SDI and MDI), views, documents and document
// templates, the thread and application objects with the registry
// profile, the command line and the recent-file list, dialogs and the
// message box.
//
// Windows are real Win32 windows. Every window that a CWnd creates is
// hooked while it is created (a CBT hook of the creating thread), so the
// object receives WM_NCCREATE and WM_CREATE; its messages go through
// AfxWndProc to CWnd::WindowProc, which walks the message maps of the
// class chain (CWnd::OnWndMsg) and falls back to DefWindowProc (the
// window's former procedure, DefFrameProc for MDI frames, DefMDIChildProc
// for MDI children).
//
// C++ exceptions never cross a Win32 frame: AfxWndProc catches them. A
// CException* goes to the application's ProcessWndProcException (as the
// framework has always done); any other exception is kept and thrown
// again once the Win32 call that led into the window procedure has come
// back (CWnd::SendMessage, the message pump and the modal loops do this;
// AfxRethrowPendingException does it for other callers).
//
// Where the framework leaves the inner working open, this layer does the
// simple thing: a message box or a modal dialog with an answer scripted
// by a test takes that answer (afx/afxtest.h); CDocManager::OnFileNew with
// several templates takes the first one instead of asking.
//
// Two choices differ from the framework of old, for safety: a window whose
// creation fails (PreCreateWindow FALSE, WM_CREATE -1) leaves its object
// to the creator, who learns of the failure from the answer and may
// delete it (no object deletes itself behind its creator's back); and a
// failed save never removes the file it was writing to.
//
// Docking, tool bars, dialog bars and the dock state are in
// afx/afxdock.h, property sheets in afx/afxsheet.h.
//
// Not part of this layer: the framework's
// print command and print preview (the printing itself is: CPrintInfo,
// CPrintDialog, the application's printer, DoPreparePrinting), help (WinHelp / HTML Help), the framework's own DDE
// answers to the shell, user-interface threads other than the
// application's.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <vector>
#include <string>
#include <type_traits>
#include <exception>
#include <cstring>
#include "afx/afxdef.h"
#include "afx/afxstr.h"
#include "afx/afxtypes.h"
#include "afx/afxcmd.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "afx/afxcoll.h"

// Reads a handle member through a pointer that may be null (the
// framework's GetSafeHwnd idiom): the optimiser may not assume that `this`
// is not null here.
template <class T, class H>
inline H AfxSafeMember(const T* p, H T::*member)
{
    asm("" : "+r"(p));
    return p ? p->*member : nullptr;
}

#ifdef GetNextWindow
#undef GetNextWindow
#endif

#ifndef afx_msg
#define afx_msg
#endif

class CWnd;
class CMenu;
class CFrameWnd;
class CMDIFrameWnd;
class CMDIChildWnd;
class CView;
class CDocument;
class CDocTemplate;
class CDocManager;
class CWinApp;
class CWinThread;
class CCommandLineInfo;
class CRecentFileList;
class CDialog;
class CControlBar;
class CStatusBar;
class CDataExchange;
class CPrintDialog;
struct CPrintInfo;
struct CCreateContext;

// ---------------------------------------------------------------------------
// Framework messages, window ids and styles.
#define WM_QUERYAFXWNDPROC  0x0360
#define WM_SIZEPARENT       0x0361
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI  0x0363
#define WM_INITIALUPDATE    0x0364
#define WM_COMMANDHELP      0x0365
#define WM_HELPHITTEST      0x0366
#define WM_EXITHELPMODE     0x0367
#define WM_RECALCPARENT     0x0368
#define WM_SIZECHILD        0x0369
#define WM_KICKIDLE         0x036A
#define WM_QUERYCENTERWND   0x036B
#define WM_DISABLEMODAL     0x036C
#define WM_FLOATSTATUS      0x036D
#define WM_ACTIVATETOPLEVEL 0x036E
#define WM_POPMESSAGESTRING 0x0375

#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST  0xE8FF
#define AFX_IDW_TOOLBAR          0xE800
#define AFX_IDW_STATUS_BAR       0xE801
#define AFX_IDW_DOCKBAR_TOP      0xE81B
#define AFX_IDW_DOCKBAR_LEFT     0xE81C
#define AFX_IDW_DOCKBAR_RIGHT    0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM   0xE81E
#define AFX_IDW_PANE_FIRST       0xE900
#define AFX_IDW_PANE_LAST        0xE9FF
#define AFX_IDW_HSCROLL_FIRST    0xEA00
#define AFX_IDW_VSCROLL_FIRST    0xEA10
#define AFX_IDW_SIZE_BOX         0xEA20
#define AFX_IDW_PANE_SAVE        0xEA21
#define AFX_IDM_FIRST_MDICHILD   0xFF00

#define FWS_ADDTOTITLE  0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS  0x00002000L

#define CBRS_ALIGN_LEFT   0x1000L
#define CBRS_ALIGN_TOP    0x2000L
#define CBRS_ALIGN_RIGHT  0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY    0xF000L
#define CBRS_BORDER_LEFT   0x0100L
#define CBRS_BORDER_TOP    0x0200L
#define CBRS_BORDER_RIGHT  0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY    0x0F00L
#define CBRS_TOP    (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT   (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_RIGHT  (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_FLOATING     0x0001L
#define CBRS_SIZE_FIXED   0x0002L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_TOOLTIPS     0x0010L
#define CBRS_FLYBY        0x0020L
#define CBRS_FLOAT_MULTI  0x0040L
#define CBRS_BORDER_3D    0x0080L
#define CBRS_GRIPPER      0x00400000L
#define CBRS_ORIENT_HORZ  (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT  (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY   (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL          0x0040FFFFL
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

#define SBPS_NORMAL    0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT    SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED  0x04000000
#define SBPS_STRETCH   0x08000000

#ifndef ID_SEPARATOR
#define ID_SEPARATOR 0
#endif

// Standard command ids of the framework.
#define ID_FILE_NEW          0xE100
#define ID_FILE_OPEN         0xE101
#define ID_FILE_CLOSE        0xE102
#define ID_FILE_SAVE         0xE103
#define ID_FILE_SAVE_AS      0xE104
#define ID_FILE_PAGE_SETUP   0xE105
#define ID_FILE_PRINT_SETUP  0xE106
#define ID_FILE_PRINT        0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
#define ID_FILE_UPDATE       0xE10A
#define ID_FILE_SAVE_COPY_AS 0xE10B
#define ID_FILE_SEND_MAIL    0xE10C
#define ID_FILE_MRU_FIRST    0xE110
#define ID_FILE_MRU_FILE1    0xE110
#define ID_FILE_MRU_FILE2    0xE111
#define ID_FILE_MRU_FILE3    0xE112
#define ID_FILE_MRU_FILE4    0xE113
#define ID_FILE_MRU_FILE16   0xE11F
#define ID_FILE_MRU_LAST     0xE11F
#define ID_EDIT_COPY         0xE122
#define ID_EDIT_PASTE        0xE125
#define ID_EDIT_PASTE_LINK   0xE126
#define ID_EDIT_PASTE_SPECIAL 0xE127
#define ID_WINDOW_NEW        0xE130
#define ID_WINDOW_ARRANGE    0xE131
#define ID_WINDOW_CASCADE    0xE132
#define ID_WINDOW_TILE_HORZ  0xE133
#define ID_WINDOW_TILE_VERT  0xE134
#define ID_WINDOW_SPLIT      0xE135
#define ID_APP_ABOUT         0xE140
#define ID_APP_EXIT          0xE141
#define ID_HELP_INDEX        0xE142
#define ID_HELP_FINDER       0xE143
#define ID_HELP_USING        0xE144
#define ID_CONTEXT_HELP      0xE145
#define ID_HELP              0xE146
#define ID_DEFAULT_HELP      0xE147
#define ID_NEXT_PANE         0xE150
#define ID_PREV_PANE         0xE151
#define ID_OLE_INSERT_NEW    0xE200
#define ID_OLE_EDIT_LINKS    0xE201
#define ID_OLE_EDIT_CONVERT  0xE202
#define ID_OLE_EDIT_CHANGE_ICON 0xE203
#define ID_OLE_EDIT_PROPERTIES  0xE204
#define ID_OLE_VERB_FIRST    0xE210
#define ID_OLE_VERB_LAST     0xE21F
#define ID_VIEW_TOOLBAR      0xE800
#define ID_VIEW_STATUS_BAR   0xE801
#define ID_INDICATOR_KANA    0xE709
#define ID_INDICATOR_CAPS    0xE70B
#define ID_INDICATOR_NUM     0xE70C
#define ID_INDICATOR_SCRL    0xE70D
#define AFX_IDS_IDLEMESSAGE  0xE001
#define AFX_IDS_SAVEFILE     0xF000
#define AFX_IDS_SAVEFILECOPY 0xF004
#define AFX_IDS_UNTITLED     0xF006

#define AFX_ABBREV_FILENAME_LEN 30

// ---------------------------------------------------------------------------
// Device contexts: a thin wrapper of an HDC (objects made by FromHandle are
// temporary, freed at the next idle pass).
class AFX_API CDC : public CObject
{
    DECLARE_DYNCREATE(CDC)
public:
    HDC m_hDC;
    HDC m_hAttribDC;
    CDC();
    virtual ~CDC();
    operator HDC() const { return AfxSafeMember(this, &std::remove_pointer_t<decltype(this)>::m_hDC); }
    HDC GetSafeHdc() const { return AfxSafeMember(this, &std::remove_pointer_t<decltype(this)>::m_hDC); }
    static CDC* PASCAL FromHandle(HDC hDC);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    HGDIOBJ SelectObject(const class CGdiObject* pObject);
    void FillRect(LPCRECT lpRect, HBRUSH hBrush);
    void FrameRect(LPCRECT lpRect, HBRUSH hBrush);
    void InvertRect(LPCRECT lpRect);
    // The two edges of a 3-D rectangle: top-left in one colour, bottom-right
    // in the other.
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    BOOL MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    int GetDeviceCaps(int nIndex) const;
    // The framework's drag rectangle: the frame of lpRect (border
    // thickness size) drawn with a brush (the halftone brush when null) in
    // PATINVERT, after the frame of lpRectLast (sizeLast) was taken away
    // with its brush; drawing the same frame twice leaves no trace.
    void DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast,
                      HBRUSH hBrush = nullptr, HBRUSH hBrushLast = nullptr);
    // A brush of alternating pixels, shared by the process.
    static HBRUSH PASCAL GetHalftoneBrush();
    int SetMapMode(int nMapMode);
    int GetMapMode() const;
    void DPtoLP(LPRECT lpRect) const;
    // Printing (the job's calls on a printer DC).
    int StartDoc(LPDOCINFOA lpDocInfo);
    int EndDoc();
    int AbortDoc();
    int StartPage();
    int EndPage();
    int SetAbortProc(BOOL(CALLBACK* lpfn)(HDC, int));
    int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData);
    BOOL IsPrinting() const { return m_bPrinting; }
    BOOL m_bPrinting;
};

// The device context of a WM_PAINT (BeginPaint / EndPaint).
class AFX_API CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;
protected:
    HWND m_hWnd;
};

// The client-area device context of a window (GetDC / ReleaseDC).
class AFX_API CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
protected:
    HWND m_hWnd;
};

// The window device context of a window, frame and caption included
// (GetWindowDC / ReleaseDC); the desktop's for a null window.
class AFX_API CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;
protected:
    HWND m_hWnd;
};

// ---------------------------------------------------------------------------
// GDI objects: an object owns its handle and deletes it when it goes
// (DeleteObject earlier); Attach takes a handle over, Detach gives it back.
class AFX_API CGdiObject : public CObject
{
    DECLARE_DYNCREATE(CGdiObject)
public:
    HGDIOBJ m_hObject;
    CGdiObject();
    ~CGdiObject() override;
    operator HGDIOBJ() const { return AfxSafeMember(this, &CGdiObject::m_hObject); }
    HGDIOBJ GetSafeHandle() const { return AfxSafeMember(this, &CGdiObject::m_hObject); }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const;
    // OBJ_FONT, OBJ_PEN, ... of the handle; 0 without one.
    UINT GetObjectType() const;
private:
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
};

class AFX_API CFont : public CGdiObject
{
    DECLARE_DYNCREATE(CFont)
public:
    CFont() = default;
    operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }
    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont);
    int GetLogFont(LOGFONTA* pLogFont) const;
};

class AFX_API CPen : public CGdiObject
{
    DECLARE_DYNCREATE(CPen)
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
};

class AFX_API CBrush : public CGdiObject
{
    DECLARE_DYNCREATE(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }
    BOOL CreateSolidBrush(COLORREF crColor);
};

class AFX_API CBitmap : public CGdiObject
{
    DECLARE_DYNCREATE(CBitmap)
public:
    CBitmap() = default;
    operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const;
};

// ---------------------------------------------------------------------------
// Menu wrapper. Objects made by FromHandle are temporary: they are freed
// at the next idle pass.
class AFX_API CMenu : public CObject
{
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu;
    CMenu();
    virtual ~CMenu();
    operator HMENU() const { return AfxSafeMember(this, &std::remove_pointer_t<decltype(this)>::m_hMenu); }
    HMENU GetSafeHmenu() const { return AfxSafeMember(this, &std::remove_pointer_t<decltype(this)>::m_hMenu); }
    static CMenu* PASCAL FromHandle(HMENU hMenu);
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(LPCSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    // Shows the menu and follows it. In a process without a person
    // (afx/afxtest.h), or when a test queued one, the scripted answer
    // "CMenu::TrackPopupMenu" (0 cancels, else the chosen item's id) is
    // taken instead of showing the menu, and the menu is recorded as
    // "CMenu::TrackPopupMenu(x,y|id:flags:text;...)" (flags: g greyed, c
    // checked, s separator, p pop-up). With TPM_RETURNCMD the id is the
    // answer; otherwise it goes to pWnd as WM_COMMAND (posted) and the
    // answer is TRUE.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

// ---------------------------------------------------------------------------
// Window creation context handed from a document template to frame and
// view.
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CScrollBar;

// ---------------------------------------------------------------------------
class AFX_API CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd;

    CWnd();
    virtual ~CWnd();

    operator HWND() const { return AfxSafeMember(this, &std::remove_pointer_t<decltype(this)>::m_hWnd); }
    HWND GetSafeHwnd() const { return AfxSafeMember(this, &std::remove_pointer_t<decltype(this)>::m_hWnd); }
    BOOL operator==(const CWnd& w) const { return w.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& w) const { return w.m_hWnd != m_hWnd; }

    // The window object of a handle: the permanent one, or a temporary
    // object freed at the next idle pass. Null for a null handle.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    // Routes the messages of an existing window through this object.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                  DWORD dwStyle, int x, int y, int nWidth, int nHeight,
                  HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName,
                  DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                  LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();

    // Message handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void PostNcDestroy();
    virtual void OnFinalRelease();
    // The message being handled on this thread.
    static const MSG* PASCAL GetCurrentMessage();
    // Default processing of the current message.
    LRESULT Default();

    // Walks this window's message maps for one window message; TRUE when
    // a handler ran (its result in *pResult).
    BOOL DispatchMapEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT message,
                          WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);

    // State and geometry.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL IsChild(const CWnd* pWnd) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetRedraw(BOOL bRedraw = TRUE);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    CWnd* SetActiveWindow();
    CWnd* SetFocus();
    static CWnd* PASCAL GetFocus();
    static CWnd* PASCAL GetActiveWindow();
    static CWnd* PASCAL GetDesktopWindow();
    static CWnd* PASCAL FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName);
    CWnd* SetCapture();
    static CWnd* PASCAL GetCapture();

    // Relatives.
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
    CWnd* GetTopWindow() const;
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetParentOwner() const;

    // Dialog items.
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Menus, icons, timers, scrolling.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();
    CMenu* GetSystemMenu(BOOL bRevert) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                      void (CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // The scroll functions act on the window's own scroll bar, or on the
    // control GetScrollBarCtrl names for it (a window without the
    // WS_HSCROLL / WS_VSCROLL style may use sibling scroll bar controls).
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    int GetScrollLimit(int nBar);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    // Enables (and shows) or disables the bar: a control is enabled or
    // disabled, the window's own bar shown or hidden.
    void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void DragAcceptFiles(BOOL bAccept = TRUE);
    // A tool tip for the window: its text is asked for with TTN_NEEDTEXT,
    // whose command id is the window's id.
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    // The tool at a client point, for a tool tip: the id of the tool and
    // *pTI filled (window, id, rectangle, text), or -1 for none. The
    // default names the visible child window at the point (TTF_IDISHWND,
    // text asked for with TTN_NEEDTEXT).
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const;
    // Hands a notification its parent received to this control's map.
    BOOL SendChildNotifyLastMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Routes the update-UI pass of a frame's child controls.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // Handlers of window messages (entered through the message maps).
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnSysColorChange();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnCancelMode();
    afx_msg BOOL OnQueryNewPalette();
    afx_msg void OnEnterMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    afx_msg void OnDevModeChange(LPSTR lpDeviceName);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);

    // The window procedure of every window of the framework.
    static LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC m_pfnSuper;      // the window's procedure before this object took it
    // The OLE drop target registered for the window (revoked when the
    // window is destroyed).
    class COleDropTarget* m_pDropTarget;

protected:
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
};

// A temporary or permanent scroll bar control.
class AFX_API CScrollBar : public CWnd
{
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    int GetScrollLimit();
    void ShowScrollBar(BOOL bShow = TRUE);
};

// ---------------------------------------------------------------------------
// Controls: thin wrappers of the system's window classes.
class AFX_API CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)
public:
    CButton();
    virtual BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // An owner-drawn button draws itself here (the parent's WM_DRAWITEM
    // reflected to it); the default draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A button drawn from up to four bitmaps (up, down, focused, disabled):
// an owner-drawn button that draws the bitmap of its state.
class AFX_API CBitmapButton : public CButton
{
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton();
    ~CBitmapButton() override;
    // Loads the bitmaps by resource id (0 for none; the up bitmap is
    // required). FALSE when the up bitmap does not load.
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                     UINT nIDBitmapResourceDisabled = 0);
    // Sizes the button to its up bitmap.
    void SizeToContent();
    HBITMAP GetBitmap(int nState) const { return (nState >= 0 && nState < 4) ? m_hBitmaps[nState] : nullptr; }

protected:
    void FreeBitmaps();
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    HBITMAP m_hBitmaps[4];
};

class AFX_API CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);
};

class AFX_API CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int AddString(LPCSTR lpszString);
    int InsertString(int nIndex, LPCSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int GetLBText(int nIndex, LPSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    BOOL SetEditSel(int nStartChar, int nEndChar);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(LPRECT lprect) const;
    int GetItemHeight(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetDroppedWidth() const;
    int SetDroppedWidth(UINT nWidth);
    BOOL LimitText(int nMaxChars);
    // Owner drawing of the items (the parent's WM_DRAWITEM and
    // WM_MEASUREITEM reflected to the combo box); the defaults do nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class AFX_API CListBox : public CWnd
{
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int AddString(LPCSTR lpszItem);
    int InsertString(int nIndex, LPCSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int GetText(int nIndex, LPSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetItemHeight(int nIndex) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    // The item nearest the client point; bOutside tells whether the point
    // lies outside every item.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    // Owner drawing (reflected from the parent); the defaults do nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A tool-tip control. A tool named by a window alone (nIDTool 0) is that
// window (TTF_IDISHWND); LPSTR_TEXTCALLBACKA asks its owner for the text.
class AFX_API CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACKA, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    // The text of a tool; empty when there is none.
    CString GetText(CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void RelayEvent(LPMSG lpMsg);
    void Activate(BOOL bActivate);
    int GetToolCount() const;
};

// The framework's window procedure, for window classes of a program that
// hand their windows to CWnd objects.
AFX_API WNDPROC AFXAPI AfxGetAfxWndProc();

// Hands on an exception that a window procedure kept (see the header);
// AfxKeepPendingException keeps one (the first one wins).
AFX_API void AFXAPI AfxRethrowPendingException();
AFX_API void AFXAPI AfxKeepPendingException(std::exception_ptr e);

// Runs call, a call into the system that may run window procedures of
// ours (a message sent, a window made, moved or destroyed, a menu or a
// dialog's loop), then hands on the exception one of them kept; answers
// what call answered. Every such call of the framework goes through here.
template <class F>
auto AfxCallSystem(F&& call) -> decltype(call())
{
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        AfxRethrowPendingException();
    } else {
        auto result = call();
        AfxRethrowPendingException();
        return result;
    }
}

// ::SendMessageA through AfxCallSystem.
inline LRESULT AfxSendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return AfxCallSystem([&] { return ::SendMessageA(hWnd, message, wParam, lParam); });
}
// Calls pWnd's WindowProc as the framework's window procedure does
// (current message, exceptions).
AFX_API LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers a window class of the framework's kind (its procedure is
// DefWindowProc until a CWnd takes the window). The answer stays valid
// for the process.
AFX_API LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                          HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);
// The system's arrow cursor. Its handle is shared and the same for every
// load, but each load asks the window system (which looks at the display
// devices first), and window classes are registered with it for every
// frame and view; it is loaded once.
AFX_API HCURSOR AFXAPI AfxGetArrowCursor();

// ---------------------------------------------------------------------------
// Control bars and the status bar.
class CDockBar;
class CDockContext;
class CDockState;
class CControlBarInfo;

// A control bar: a child window of a frame (or of one of its dock bars,
// afx/afxdock.h) laid out along an edge. m_dwStyle holds the CBRS_ bits
// (alignment, borders, floating, tool tips), not window styles. A bar made
// for a frame registers with it (m_pDockSite) when its window is created
// and leaves the frame's list when it goes; CFrameWnd::GetDockState walks
// that list. EnableDocking gives the bar a dock context: it may then be
// docked, floated and dragged (afx/afxdock.h).
//
// The borders (m_cxLeftBorder ...) are the bar's non-client edge: the
// window's client area is what lies inside them. With CBRS_GRIPPER a
// docked bar draws a gripper in its leading border.
class AFX_API CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    virtual ~CControlBar();
    DWORD GetBarStyle() const { return m_dwStyle; }
    // Changes the CBRS_ bits; OnBarStyleChange sees the old and new ones.
    void SetBarStyle(DWORD dwStyle);
    // The size the bar needs: bStretch spans the whole length of its
    // edge, bHorz lays it out along a horizontal edge.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The size for a length (LM_ modes of afx/afxdock.h); CalcFixedLayout
    // unless a bar lays itself out dynamically.
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    // The rectangle inside the borders.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Visible, or to be shown by a pending delayed show (and not to be
    // hidden by a pending delayed hide).
    virtual BOOL IsVisible() const;
    virtual BOOL IsDockBar() const { return FALSE; }
    BOOL IsFloating() const;
    // The frame the bar docks in: its dock site.
    CFrameWnd* GetDockingFrame() const;
    // Allows docking along the CBRS_ALIGN_ sides of dwDockStyle (0: no
    // docking; the bar may still float) and makes the dock context.
    void EnableDocking(DWORD dwDockStyle);
    // Shows or hides the bar at the next layout of its frame.
    void DelayShow(BOOL bShow);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    // The bar's record of a dock state and its placement from one.
    virtual void GetBarInfo(CControlBarInfo* pInfo);
    virtual void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);

    DWORD m_dwStyle;
    CFrameWnd* m_pDockSite;
    BOOL m_bAutoDelete;
    CDockBar* m_pDockBar;         // the dock bar that holds the bar, or null
    CDockContext* m_pDockContext; // made by EnableDocking, owned by the bar
    DWORD m_dwDockStyle;          // sides the bar may dock at
    int m_nMRUWidth;              // most recent floating width (32767: none)
    int m_cxLeftBorder, m_cxRightBorder, m_cyTopBorder, m_cyBottomBorder;
    int m_cxDefaultGap;
    enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4 };
    UINT m_nStateFlags;

protected:
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    // The gripper's rectangle in window coordinates (empty without one).
    CRect GetGripperRect() const;
    DECLARE_MESSAGE_MAP()
    friend class CFrameWnd;
    friend class CDockBar;
};

class AFX_API CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    virtual ~CStatusBar();
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
    // ID_SEPARATOR panes have no text of their own; other ids load their
    // string resource.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return (int)m_panes.size(); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Lays the panes out across the present width.
    void UpdatePanes();
protected:
    struct Pane { UINT nID; UINT nStyle; int cxText; CString strText; };
    std::vector<Pane> m_panes;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// Frames.
class AFX_API CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;
    CFrameWnd();
    virtual ~CFrameWnd();

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CWnd* pParentWnd = nullptr, LPCSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame with the menu, accelerator table, icon and title
    // (first field of the string) of the resource id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadAccelTable(LPCSTR lpszResourceName);

    virtual CFrameWnd* GetActiveFrame();
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Lays the control bars out along the client edges; the pane gets the
    // rest.
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, LPRECT lpRectClient = nullptr);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar();
    CControlBar* GetControlBar(UINT nID);
    virtual HACCEL GetDefaultAccelerator();
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    BOOL IsTracking() const { return FALSE; }
    // Runs update-UI for the frame's control bars (idle pass).
    void UpdateControlBars();

    // Docking (afx/afxdock.h). EnableDocking makes the dock bars of the
    // sides in dwDockStyle (top, bottom, left, right, in this order);
    // DockControlBar docks a bar on a dock bar (0: the first side the bar
    // allows) at a rectangle in screen coordinates (null: a new row at the
    // end); FloatControlBar puts it into a floating frame at a screen
    // point (dwStyle: the frame's CBRS_ALIGN_ orientation; anything but
    // left or right lays it out horizontally); ShowControlBar shows or
    // hides it now or (bDelay) at the next layout.
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    // Docks a bar back where it was docked last (its dock context's most
    // recent dock bar and rectangle).
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    // The state of every bar of the frame's list / puts the frame's bars
    // where a state says.
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    // Destroys the dock bars and the floating frames (with the bars they
    // hold).
    void DestroyDockBars();
    // The dock bar that a rectangle (screen) would dock into, of the sides
    // in dwDockStyle; null when none.
    DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = nullptr);
    // The frame that holds a floating bar (a CMiniDockFrameWnd).
    virtual CFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // The frame's control bars in the order they were made.
    const std::vector<CControlBar*>& GetControlBarList() const { return m_listControlBars; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder);

    HMENU m_hMenuDefault;     // the frame's own menu (or the MDI frame's)
    // The class of the frames that float control bars (a
    // CMiniDockFrameWnd; set by EnableDocking).
    CRuntimeClass* m_pFloatingFrameClass;
    HACCEL m_hAccelTable;
    UINT m_nIDHelp;
    CString m_strTitle;
    BOOL m_bAutoMenuEnable;
    int m_nWindow;            // window number of the document title (":2"), -1 none
    UINT m_nIdleFlags;
    enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
    void DelayRecalcLayout(BOOL bNotify = TRUE) { (void)bNotify; m_nIdleFlags |= idleLayout; }
    void DelayUpdateFrameMenu(HMENU hMenuAlt) { m_hMenuAlt = hMenuAlt; m_nIdleFlags |= idleMenu; }

protected:
    CView* m_pViewActive;
    HMENU m_hMenuAlt;
    BOOL m_bInRecalcLayout;
    std::vector<CControlBar*> m_listControlBars;
    friend class CControlBar;
    friend class CWinThread;
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
    friend class CView;
    friend class CDocTemplate;
    friend class CMDIChildWnd;
};

class AFX_API CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    HWND m_hWndMDIClient;

    // The active MDI child (the maximised flag in *pbMaximized).
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    void MDITile(int nType = MDITILE_HORIZONTAL);
    void MDIIconArrange();
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);

    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CFrameWnd* GetActiveFrame() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    HACCEL GetDefaultAccelerator() override;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowNew();
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class AFX_API CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    virtual ~CMDIChildWnd();

    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CMDIFrameWnd* pParentWnd = nullptr,
                        CCreateContext* pContext = nullptr);
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);
    CFrameWnd* GetActiveFrame() override;

    HMENU m_hMenuShared;      // the document template's menu, shown while active
    HACCEL m_hAccelShared;

protected:
    // The frame's own part of OnUpdateFrameTitle: its text becomes its
    // document's title (with ":n" of its window number), when it adds to
    // its title; the main frame's title is left alone.
    void UpdateOwnTitle(BOOL bAddToTitle);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
    friend class CMDIFrameWnd;
};

// ---------------------------------------------------------------------------
// Views.
class AFX_API CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    CView();
    virtual ~CView();
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
    virtual void OnDraw(CDC* pDC) = 0;
    // OLE drag and drop onto the view (a COleDropTarget registered for it
    // calls these; the effects are DROPEFFECT values); the defaults accept
    // nothing.
    virtual DWORD OnDragEnter(class COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DWORD OnDragOver(class COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(class COleDataObject* pDataObject, DWORD dropEffect, CPoint point);
    // Whether the document item is selected in the view (none is here).
    virtual BOOL IsSelected(const CObject* pDocItem) const;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    // Printing. OnPreparePrinting answers FALSE by default (a view that
    // prints calls DoPreparePrinting from it); OnPrepareDC ends a job of
    // unknown length (maximum page 0xFFFF) after its first page; OnPrint
    // draws with OnDraw. The print command and its loop are the program's
    // view's own (this layer has no CView::OnFilePrint).
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Direct jobs (m_bDirect) take the application's printer without a
    // dialog and make the DC when none is given; other jobs run the print
    // dialog (DoPrintDialog). TRUE with a printer DC in pInfo->m_pPD.
    BOOL DoPreparePrinting(CPrintInfo* pInfo);

    CDocument* m_pDocument;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnInitialUpdateMsg(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
    friend class CDocument;
    friend class CFrameWnd;
};

// A view that scrolls its content with its scroll bars (the window's own
// or the controls of GetScrollBarCtrl). Sizes are device pixels: every
// mapping mode is taken as MM_TEXT. The total size is the scrolled extent,
// the page and line sizes the steps of SB_PAGE* and SB_LINE* (defaults a
// tenth and a hundredth of the total). A bar whose range the client
// covers is disabled (a control) or hidden (the window's own bar), and
// its position is 0. Every scroll goes through OnScrollBy, also the one
// that UpdateBars makes when a new size leaves a position out of range.
class AFX_API CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)
protected:
    CScrollView();
public:
    ~CScrollView() override;
    static const SIZE sizeDefault;
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CSize GetTotalSize() const { return m_totalDev; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    CPoint GetScrollPosition() const { return GetDeviceScrollPosition(); }
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    // nScrollCode: the horizontal code in the low byte, the vertical in
    // the high byte (0xFF: no scroll in that direction).
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    // Scrolls by the pixels given, cut to the bars' ranges: FALSE when
    // nothing would move; with bDoScroll the window's content and the bars
    // move.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    void UpdateBars();

protected:
    int m_nMapMode;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    BOOL m_bInsideUpdate;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// Documents.
class AFX_API CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    virtual ~CDocument();

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    virtual POSITION GetFirstViewPosition() const;
    virtual CView* GetNextView(POSITION& rPosition) const;
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);
    virtual void OnChangedViewList();
    virtual void DeleteContents();
    void UpdateFrameCounts();

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
    virtual CFile* GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
    virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Saves to lpszPathName, or asks for a name when it is null (bReplace:
    // the document takes the new name).
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    virtual void Serialize(CArchive& ar) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete;
    BOOL m_bEmbedded;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    BOOL m_bModified;

    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

protected:
    CPtrList m_viewList;
    DECLARE_MESSAGE_MAP()
    friend class CDocTemplate;
};

// ---------------------------------------------------------------------------
// Document templates and their manager.
class AFX_API CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)
protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);
public:
    virtual ~CDocTemplate();
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt,
                          regFileTypeId, regFileTypeName };
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign,
                      yesAttemptNative, yesAlreadyOpen };
    virtual Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch);

    virtual void LoadTemplate();
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    void SetContainerInfo(UINT nIDOleInPlaceContainer);
    void SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer = 0,
                       CRuntimeClass* pOleFrameClass = nullptr, CRuntimeClass* pOleViewClass = nullptr);

    // The menus and accelerator tables of OLE in-place activation and of
    // embedding (in-place container, embedding, in-place server). The
    // template destroys what is left in them when it goes; whoever puts a
    // handle of its own there and destroys it earlier clears the slot.
    HMENU m_hMenuInPlace;
    HACCEL m_hAccelInPlace;
    HMENU m_hMenuEmbedding;
    HACCEL m_hAccelEmbedding;
    HMENU m_hMenuInPlaceServer;
    HACCEL m_hAccelInPlaceServer;
    UINT m_nIDResource;
    UINT m_nIDServerResource;
    UINT m_nIDEmbeddingResource;
    UINT m_nIDContainerResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CRuntimeClass* m_pOleFrameClass;
    CRuntimeClass* m_pOleViewClass;
    // The OLE class factory connected to the template (a
    // COleTemplateServer), or null.
    CCmdTarget* m_pAttachedFactory;
    CString m_strDocStrings;
    BOOL m_bAutoDelete;
};

class AFX_API CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    virtual ~CMultiDocTemplate();
    void LoadTemplate() override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;
    CPtrList m_docList;
    UINT m_nUntitledCount;
};

class AFX_API CDocManager : public CObject
{
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager();
    virtual ~CDocManager();
    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    virtual POSITION GetFirstDocTemplatePosition() const;
    virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual int GetOpenDocumentCount();
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                  BOOL bOpenFileDialog, CDocTemplate* pTemplate);
    virtual void OnFileNew();
    virtual void OnFileOpen();
    CPtrList m_templateList;
};

// ---------------------------------------------------------------------------
// The command line of the program.
class AFX_API CCommandLineInfo : public CObject
{
public:
    CCommandLineInfo();
    virtual ~CCommandLineInfo();
    // One argument; bFlag when it began with '/' or '-' (then without it).
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash;
    BOOL m_bRunEmbedded;
    BOOL m_bRunAutomated;
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister,
           AppUnregister, FileNothing = -1 } m_nShellCommand;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    void ParseLast(BOOL bLast);
};

// Parses argv[1..argc-1] into rCmdInfo as CWinApp::ParseCommandLine does
// with the program's own arguments.
AFX_API void AFXAPI AfxParseCommandLine(CCommandLineInfo& rCmdInfo, int argc, char** argv);

// ---------------------------------------------------------------------------
// The recent-file list, kept in the application's profile.
class AFX_API CRecentFileList
{
public:
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList();
    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames[nIndex]; }
    // Puts the full path of lpszPathName first (an equal entry, compared
    // without case, moves up; the last one drops out).
    virtual void Add(LPCSTR lpszPathName);
    virtual void Remove(int nIndex);
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCSTR lpszCurDir,
                                int nCurDir, BOOL bAtLeastName = TRUE) const;
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    int m_nSize;
    CString* m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strOriginal;
};

// ---------------------------------------------------------------------------
// The thread and the application.
typedef UINT (AFX_CDECL* AFX_THREADPROC)(LPVOID);

// A thread of the framework: a user-interface thread (InitInstance, then
// its own message loop until its main window goes or WM_QUIT arrives) or
// a worker thread running one function. With m_bAutoDelete (the default)
// the object deletes itself when the thread ends.
class AFX_API CWinThread : public CCmdTarget
{
    DECLARE_DYNCREATE(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    virtual ~CWinThread();
    // Starts the thread (CREATE_SUSPENDED: it waits for ResumeThread).
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    DWORD SuspendThread();
    int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);
    operator HANDLE() const { return m_hThread; }
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual CWnd* GetMainWnd();
    // The thread's current message (the one PumpMessage took).
    MSG m_msgCur;
    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;
    HANDLE m_hThread;
    DWORD m_nThreadID;
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
protected:
    POINT m_ptCursorLast;
    UINT m_nMsgLast;
};

class AFX_API CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    // A program whose application object is made here needs no WinMain of
    // its own: the reference below takes the framework's (exported by the
    // AFX library), which runs AfxWinMain. A program that defines WinMain
    // keeps its own.
    explicit CWinApp(LPCSTR lpszAppName = nullptr) : CWinApp(lpszAppName, 0)
    {
        asm volatile("" : : "r"(&WinMain));
    }
    virtual ~CWinApp();
protected:
    CWinApp(LPCSTR lpszAppName, int);
public:

    // Start-up and shut-down.
    BOOL InitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual BOOL InitApplication();
    virtual BOOL SaveAllModified();
    virtual void HideApplication();
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // Registry profile: HKEY_CURRENT_USER\Software\<registry key>\<profile
    // name>\<section> once SetRegistryKey ran, else the profile's .ini file.
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCSTR lpszSection);
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
    // A null entry removes the section, a null value the entry.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);

    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // The shell's open command for the program's files: each template
    // with a file type id registers HKEY_CLASSES_ROOT\<type id> (its name,
    // shell\open\command "program" "%1"; with bCompat also the print and
    // print-to commands and the icon) and its extension.
    // EnableShellOpen only names the program for the shell's DDE
    // conversation; the commands registered here do not use DDE.
    void EnableShellOpen();
    void RegisterShellFileTypes(BOOL bCompat = FALSE);
    void UnregisterShellFileTypes();
    BOOL Register();
    BOOL Unregister();

    // The application's printer: a DEVMODE and a DEVNAMES block in
    // moveable global memory, owned by the application. Until a print
    // dialog chose one, the selection follows the system's default printer:
    // GetPrinterDeviceDefaults takes it afresh when the default printer
    // changed since it was read. GetPrinterDeviceDefaults hands the two
    // handles to pPrintDlg (FALSE when there is no printer); DoPrintDialog
    // runs a print dialog on them and keeps what it chose.
    BOOL GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg);
    virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);
    // ID_FILE_PRINT_SETUP: the print-setup dialog on the application's
    // printer (DoPrintDialog).
    afx_msg void OnFilePrintSetup();
    void UpdatePrinterSelection(BOOL bForceDefaults);
    void SelectPrinter(HANDLE hDevNames, HANDLE hDevMode, BOOL bFreeOld = TRUE);

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual void AddToRecentFileList(LPCSTR lpszPathName);
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                          BOOL bOpenFileDialog, CDocTemplate* pTemplate);
    int GetOpenDocumentCount();

    // Cursors and resources.
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCSTR lpszIconName) const;
    void BeginWaitCursor();
    void EndWaitCursor();
    void DoWaitCursor(int nCode);
    void EnableHtmlHelp() { m_eHelpType = afxHTMLHelp; }
    enum AFX_HELP_TYPE { afxWinHelp = 0, afxHTMLHelp = 1 };
    void SetHelpMode(AFX_HELP_TYPE eHelpType) { m_eHelpType = eHelpType; }
    // Help of the program's help file. No help files are part of this
    // system: the calls are recorded in the trace ("CWinApp::WinHelp(data,
    // cmd)", "CWinApp::HtmlHelp(data,cmd)") and show nothing. WinHelp
    // takes the HTML Help path when the help type is HTML Help.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);
    virtual void HtmlHelp(DWORD_PTR dwData, UINT nCmd = 0x000F);
    // The help finder (the contents of the help file), as the help menu's
    // command runs it.
    void OnHelpFinder();

    HINSTANCE m_hInstance;
    ATOM m_atomApp;           // set by EnableShellOpen
    ATOM m_atomSystemTopic;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCSTR m_pszAppName;
    LPCSTR m_pszRegistryKey;
    LPCSTR m_pszProfileName;
    LPCSTR m_pszExeName;
    LPCSTR m_pszHelpFilePath;
    // The help context of the prompt in force (a message box's), 0 none.
    DWORD m_dwPromptContext = 0;
    CDocManager* m_pDocManager;
    CCommandLineInfo* m_pCmdInfo;
    AFX_HELP_TYPE m_eHelpType;
    int m_nWaitCursorCount;
    HCURSOR m_hcurWaitCursorRestore;
    HGLOBAL m_hDevMode;         // the application's printer (see GetPrinterDeviceDefaults)
    HGLOBAL m_hDevNames;
    BOOL m_bPrinterIsDefault;   // the selection is the system's default printer

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    afx_msg void OnAppExit();

protected:
    CRecentFileList* m_pRecentFileList;
    DECLARE_MESSAGE_MAP()
    friend class CDocument;
};

// Starts a worker thread running pfnThreadProc(pParam), or a
// user-interface thread of the class (a CWinThread with dynamic creation);
// null when it cannot start.
AFX_API CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                          int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                          DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
AFX_API CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                          UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                          LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
AFX_API CWinApp* AFXAPI AfxGetApp();
// Takes and dispatches one message of the thread (FALSE on WM_QUIT).
AFX_API BOOL AFXAPI AfxPumpMessage();
AFX_API CWnd* AFXAPI AfxGetMainWnd();
AFX_API CWinThread* AFXAPI AfxGetThread();
AFX_API LPCSTR AFXAPI AfxGetAppName();
// The program's entry (the layer's WinMain calls it): initialises the
// application object and runs it.
AFX_API int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Initialises the framework's part of the application (instance handle,
// names, command line); AfxWinMain runs it before InitInstance.
AFX_API BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// Ends the program at once.
[[noreturn]] AFX_API void AFXAPI AfxAbort();
// Full path of lpszFileIn into lpszPathOut (MAX_PATH).
AFX_API BOOL AFXAPI AfxFullPath(LPSTR lpszPathOut, LPCSTR lpszFileIn);
// Frees the temporary window and menu objects (the idle pass does).
AFX_API void AFXAPI AfxLockTempMaps();
AFX_API BOOL AFXAPI AfxUnlockTempMaps();

// ---------------------------------------------------------------------------
// Message boxes. A test scripts the answer under "AfxMessageBox" (see
// afx/afxtest.h); the call is recorded as "AfxMessageBox(text)".
AFX_API int AFXAPI AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// HTML Help of the system (hhctrl), recorded in the trace as
// "HtmlHelp(cmd,data)"; only HH_CLOSE_ALL reaches the system (there are no
// help files to show). Answers the window HTML Help answered, else null.
AFX_API HWND AFXAPI AfxHtmlHelp(HWND hWndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData);
AFX_API int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// ---------------------------------------------------------------------------
// Dialogs.
class AFX_API CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual ~CDialog();

    // Runs the dialog modally (see afx/afxtest.h for tests); the answer
    // given to EndDialog, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // Modeless.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    DWORD GetDefID() const;
    void SetDefID(UINT nID);
    UINT GetTemplateId() const { return m_nIDHelp; }

    LPCSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;
    // TRUE while the modal loop of this dialog runs.
    BOOL m_bModalRunning;
    int m_nModalResult;

protected:
    static INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
    friend struct AfxDialogAccess;
};

// ---------------------------------------------------------------------------
// Data exchange between dialog controls and members.
class AFX_API CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl;
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus on the last control and ends the exchange.
    [[noreturn]] void Fail();
};

AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
AFX_API void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
AFX_API void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
AFX_API void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
AFX_API void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
AFX_API void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
AFX_API void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
AFX_API void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
AFX_API void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
AFX_API void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);


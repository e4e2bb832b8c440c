// The server's side of in-place activation: the server document's
// in-place interfaces and activation, the in-place frame and its resize
// bar (see afx/afxoleip.h).
#include "afx/afxole.h"
#include "afx/afxdock.h"
#include "afxoleimpl.h"
#include "BRENORST/ltrace.h"
#include <cstring>
#include <string>

using namespace afxole;

namespace {

// A window of the container as a frame object: this process's frame when
// the window is one, else an object attached to the window for the time
// of the activation (it never destroys the window).
class COleCntrFrameWnd : public CFrameWnd {
public:
    // Does nothing, where a CFrameWnd would delete itself: ReleaseContainerFrame deletes these
    // objects.
    void PostNcDestroy() override {}
};

// Only a permanent object is reused; a temporary one could vanish during the activation. *pMade
// records whether the object was made here and must be passed to ReleaseContainerFrame, which
// leaves the process's own frames alone.
CFrameWnd* ContainerFrame(HWND hWnd, bool* pMade)
{
    *pMade = false;
    if (!hWnd) return nullptr;
    if (CFrameWnd* p = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hWnd))) return p;
    COleCntrFrameWnd* p = new COleCntrFrameWnd;
    p->Attach(hWnd);
    *pMade = true;
    return p;
}

void ReleaseContainerFrame(CFrameWnd*& p, bool made)
{
    if (p && made) {
        // Detached first, so that deleting the object does not destroy the container's window.
        p->Detach();
        delete p;
    }
    p = nullptr;
}

HWND WindowOf(IOleWindow* p)
{
    HWND h = nullptr;
    if (!p || FAILED(p->GetWindow(&h))) return nullptr;
    return h;
}

}  // namespace

// ---------------------------------------------------------------------------
// The document's in-place interfaces: a part of its OLE face (references
// and other interfaces go to the face).

struct COleServerDoc::InPlace : public IOleInPlaceObject, public IOleInPlaceActiveObject {
    explicit InPlace(COleServerDoc* d) : doc(d) {}
    // Null once ForgetInPlace has run; each method has to allow for that while a container still
    // holds the interface.
    COleServerDoc* doc;
    bool madeMain = false, madeDoc = false;   // container frame objects made for the activation

    IUnknown* Outer() const
    {
        return doc && doc->m_pServer ? reinterpret_cast<IUnknown*>(doc->m_pServer) : nullptr;
    }
    HWND FrameWnd() const { return doc && doc->m_pInPlaceFrame ? doc->m_pInPlaceFrame->GetSafeHwnd() : nullptr; }

    // Answers the in-place interfaces itself and sends other ids, IUnknown among them, to the
    // document's face, so that both show one COM identity. IOleWindow is a base of both interfaces
    // here, so one of them has to be chosen. Without a document only the in-place ids are
    // answered.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IOleInPlaceObject) || IsEqualIID(riid, IID_IOleWindow)) {
            *ppv = static_cast<IOleInPlaceObject*>(this);
        } else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject)) {
            *ppv = static_cast<IOleInPlaceActiveObject*>(this);
        } else if (Outer()) {
            return ServerFaceQuery(doc, riid, ppv);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // References go to the face too: the document's object lives while
    // the container holds its in-place interfaces. The interfaces outlive
    // a document that goes while they are held (they answer nothing then).
    STDMETHODIMP_(ULONG) AddRef() override
    {
        // Counted here as well as on the face: after the document has gone, this count alone
        // decides when the object is deleted.
        LONG n = ::InterlockedIncrement(&ref);
        if (doc) ServerFaceAddRef(doc, +1);
        return (ULONG)n;
    }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = ::InterlockedDecrement(&ref);
        // Letting go of the face may end the document, and ForgetInPlace then deletes this object
        // if its count is zero. Nothing after the call may touch a member, so the result comes
        // from the local n.
        if (COleServerDoc* d = doc)
            ServerFaceAddRef(d, -1);   // may end the document, which deletes an unheld face
        else if (n == 0)
            delete this;
        return (ULONG)n;
    }
    LONG ref = 0;

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* phwnd) override
    {
        if (!phwnd) return E_POINTER;
        *phwnd = FrameWnd();
        return *phwnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }

    // IOleInPlaceObject
    STDMETHODIMP InPlaceDeactivate() override
    {
        return Guarded([&]() -> HRESULT {
            // A container may call again while the deactivation is already under way or done;
            // without a frame there is nothing left to do.
            if (doc && doc->m_pInPlaceFrame) doc->OnDeactivate();
            return S_OK;
        });
    }
    STDMETHODIMP UIDeactivate() override
    {
        return Guarded([&]() -> HRESULT {
            if (doc && doc->m_pInPlaceFrame && doc->m_pInPlaceFrame->m_bUIActive) doc->OnDeactivateUI(FALSE);
            return S_OK;
        });
    }
    STDMETHODIMP SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override
    {
        if (!lprcPosRect || !lprcClipRect) return E_INVALIDARG;
        return Guarded([&]() -> HRESULT {
            // The rectangles mean something only while a frame is active, so a call at another
            // time is an error.
            if (!doc || !doc->m_pInPlaceFrame) return E_UNEXPECTED;
            doc->OnSetItemRects(lprcPosRect, lprcClipRect);
            return S_OK;
        });
    }
    STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(LPMSG lpmsg) override
    {
        COleIPFrameWnd* f = doc ? doc->m_pInPlaceFrame : nullptr;
        // S_FALSE tells the caller that the key was not used, so it can go on with its own
        // handling.
        if (!lpmsg || !f || !f->m_hAccelTable) return S_FALSE;
        return ::TranslateAcceleratorA(f->GetSafeHwnd(), f->m_hAccelTable, lpmsg) ? S_OK : S_FALSE;
    }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
};

// Cuts the links between the document, its frame and its in-place interfaces. An interface object
// that a container still holds stays alive without a document and is deleted by its last Release;
// an unheld one is deleted here.
void COleServerDoc::ForgetInPlace()
{
    if (m_pInPlaceFrame) m_pInPlaceFrame->m_pInPlaceDoc = nullptr;
    m_pInPlaceFrame = nullptr;
    if (InPlace* p = m_pInPlace) {
        m_pInPlace = nullptr;
        p->doc = nullptr;
        if (p->ref == 0) delete p;
    }
}

HRESULT COleServerDoc::QueryInPlaceInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Other ids are refused before InPlace::QueryInterface could send them on to the face.
    if (!IsEqualIID(riid, IID_IOleInPlaceObject) && !IsEqualIID(riid, IID_IOleWindow) &&
        !IsEqualIID(riid, IID_IOleInPlaceActiveObject))
        return E_NOINTERFACE;
    // Made on first demand and kept for later activations; ForgetInPlace ends it.
    if (!m_pInPlace) m_pInPlace = new InPlace(this);
    return m_pInPlace->QueryInterface(riid, ppv);
}

// Gives the container's in-place site with a reference that the caller must release, or null when
// there is no client site or it does not support activation in place.
LPOLEINPLACESITE COleServerDoc::GetInPlaceSite() const
{
    LPOLEINPLACESITE p = nullptr;
    if (m_lpClientSite && FAILED(m_lpClientSite->QueryInterface(IID_IOleInPlaceSite, (void**)&p))) p = nullptr;
    return p;
}

// ---------------------------------------------------------------------------
// Activation

BOOL COleServerDoc::ActivateInPlace()
{
    // With a frame already there, only the parts that OnDeactivateUI took away are restored: the
    // active object, the menu and the flag.
    if (m_pInPlaceFrame) {
        // active already: the user interface again when it went
        if (!m_pInPlaceFrame->m_bUIActive) {
            LPOLEINPLACESITE site = GetInPlaceSite();
            if (!site) return FALSE;
            site->OnUIActivate();
            site->Release();
            COleIPFrameWnd* f = m_pInPlaceFrame;
            LPOLEINPLACEACTIVEOBJECT active = nullptr;
            QueryInPlaceInterface(IID_IOleInPlaceActiveObject, (void**)&active);
            if (f->m_lpFrame) f->m_lpFrame->SetActiveObject(active, nullptr);
            if (f->m_lpDocFrame) f->m_lpDocFrame->SetActiveObject(active, nullptr);
            // The container takes its own reference in SetActiveObject, so the one from the query
            // is dropped.
            if (active) active->Release();
            // OnDeactivateUI leaves the shared menu built, so it only has to be installed again.
            if (f->m_hSharedMenu && f->m_lpFrame) f->m_lpFrame->SetMenu(f->m_hSharedMenu, f->m_hOleMenu, f->m_hWnd);
            f->m_bUIActive = TRUE;
        }
        return TRUE;
    }
    LPOLEINPLACESITE site = GetInPlaceSite();
    if (!site) return FALSE;
    // Compared with S_OK because a refusal comes as S_FALSE, which FAILED would let through.
    if (site->CanInPlaceActivate() != S_OK) {
        site->Release();
        return FALSE;
    }
    ltraceCall("COleServerDoc::ActivateInPlace");
    // From here on the container counts the object as in-place active, so the failure path below
    // must answer with OnInPlaceDeactivate.
    site->OnInPlaceActivate();
    HWND hParent = nullptr;
    site->GetWindow(&hParent);
    LPOLEINPLACEFRAME lpFrame = nullptr;
    LPOLEINPLACEUIWINDOW lpDocFrame = nullptr;
    RECT rcPos{}, rcClip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof info;
    HRESULT hr = hParent ? site->GetWindowContext(&lpFrame, &lpDocFrame, &rcPos, &rcClip, &info) : E_FAIL;
    // The container's frame window is required; lpDocFrame may be null, as it is when the
    // container has no separate document window.
    COleIPFrameWnd* f = SUCCEEDED(hr) && lpFrame ? CreateInPlaceFrame(CWnd::FromHandle(hParent)) : nullptr;
    if (!f) {
        ReleaseInterface(lpFrame);
        ReleaseInterface(lpDocFrame);
        site->OnInPlaceDeactivate();
        site->Release();
        return FALSE;
    }
    // Needed before the container frames are looked up, since the flags saying which were made
    // live in it.
    if (!m_pInPlace) m_pInPlace = new InPlace(this);
    // The references from GetWindowContext now belong to the frame; OnDeactivate or the frame's
    // destructor releases them.
    f->m_lpFrame = lpFrame;
    f->m_lpDocFrame = lpDocFrame;
    f->m_frameInfo = info;
    f->m_hWndContainer = hParent;
    f->m_pInPlaceDoc = this;
    f->m_pMainFrame = ContainerFrame(WindowOf(lpFrame), &m_pInPlace->madeMain);
    f->m_pDocFrame = lpDocFrame ? ContainerFrame(WindowOf(lpDocFrame), &m_pInPlace->madeDoc) : nullptr;
    // Set before the container is called again: it may answer with SetObjectRects, which fails
    // without a frame.
    m_pInPlaceFrame = f;
    // The window was created hidden and with no size; it gets its place here and is shown only
    // when the menu and bars are ready.
    f->RepositionFrame(&rcPos, &rcClip);

    // the user interface
    site->OnUIActivate();
    site->Release();
    LPOLEINPLACEACTIVEOBJECT active = nullptr;
    QueryInPlaceInterface(IID_IOleInPlaceActiveObject, (void**)&active);
    CString name = GetTitle();
    std::wstring wname = Wide(name);
    lpFrame->SetActiveObject(active, wname.c_str());
    if (lpDocFrame) lpDocFrame->SetActiveObject(active, wname.c_str());
    if (active) active->Release();
    if (f->BuildSharedMenu()) lpFrame->SetMenu(f->m_hSharedMenu, f->m_hOleMenu, f->GetSafeHwnd());
    f->OnCreateControlBars(f->m_pMainFrame, f->m_pDocFrame);
    f->m_bUIActive = TRUE;
    f->ShowWindow(SW_SHOW);
    if (CView* pView = f->GetActiveView()) pView->SetFocus();
    return TRUE;
}

// Takes back the active object and the menu but keeps the frame window and the built menu, so that
// ActivateInPlace can restore them.
void COleServerDoc::OnDeactivateUI(BOOL bUndoable)
{
    COleIPFrameWnd* f = m_pInPlaceFrame;
    if (!f || !f->m_bUIActive) return;
    // Cleared first: if the container answers with UIDeactivate, that call finds the flag off and
    // does nothing.
    f->m_bUIActive = FALSE;
    if (f->m_lpFrame) {
        f->m_lpFrame->SetActiveObject(nullptr, nullptr);
        f->m_lpFrame->SetMenu(nullptr, nullptr, nullptr);
    }
    if (f->m_lpDocFrame) f->m_lpDocFrame->SetActiveObject(nullptr, nullptr);
    if (LPOLEINPLACESITE site = GetInPlaceSite()) {
        site->OnUIDeactivate(bUndoable);
        site->Release();
    }
}

// Undoes the activation in reverse. The shared menu goes while m_lpFrame can still be called for
// RemoveMenus, the container's interfaces are released before the frame goes, and the site is told
// last.
void COleServerDoc::OnDeactivate()
{
    COleIPFrameWnd* f = m_pInPlaceFrame;
    if (!f) return;
    if (f->m_bUIActive) OnDeactivateUI(FALSE);
    f->DestroySharedMenu();
    ReleaseInterface(f->m_lpFrame);
    ReleaseInterface(f->m_lpDocFrame);
    // The frame object deletes itself with its window, so f must not be used after this.
    DestroyInPlaceFrame(f);
    if (LPOLEINPLACESITE site = GetInPlaceSite()) {
        site->OnInPlaceDeactivate();
        site->Release();
    }
}

// Makes the frame from the template's OLE frame class, or from COleIPFrameWnd when it names none.
// Null means that there is no template or parent, that the class is not an in-place frame, or that
// the window could not be created.
COleIPFrameWnd* COleServerDoc::CreateInPlaceFrame(CWnd* pParentWnd)
{
    CDocTemplate* pTemplate = GetDocTemplate();
    if (!pTemplate || !pParentWnd) return nullptr;
    CRuntimeClass* pClass = pTemplate->m_pOleFrameClass ? pTemplate->m_pOleFrameClass : RUNTIME_CLASS(COleIPFrameWnd);
    COleIPFrameWnd* f = DYNAMIC_DOWNCAST(COleIPFrameWnd, pClass->CreateObject());
    if (!f) return nullptr;
    f->m_pInPlaceDoc = this;
    CCreateContext ctx;
    ctx.m_pCurrentDoc = this;
    ctx.m_pNewDocTemplate = pTemplate;
    // The ordinary view class serves when the template names none for in-place use.
    ctx.m_pNewViewClass = pTemplate->m_pOleViewClass ? pTemplate->m_pOleViewClass : pTemplate->m_pViewClass;
    if (!f->Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParentWnd, nullptr, 0,
                   &ctx)) {
        return nullptr;   // a frame that failed deletes itself
    }
    if (pTemplate->m_hAccelInPlaceServer) f->m_hAccelTable = pTemplate->m_hAccelInPlaceServer;
    // FALSE, as the frame is not to be shown yet; ActivateInPlace does that.
    f->InitialUpdateFrame(this, FALSE);
    return f;
}

void COleServerDoc::DestroyInPlaceFrame(COleIPFrameWnd* pFrameWnd)
{
    if (!pFrameWnd) return;
    // Cleared before the window goes, so that calls arriving during its destruction find no active
    // frame.
    if (m_pInPlaceFrame == pFrameWnd) m_pInPlaceFrame = nullptr;
    if (m_pInPlace) {
        // The wrappers made for the container's windows are deleted; frames of this process are
        // only forgotten.
        ReleaseContainerFrame(pFrameWnd->m_pMainFrame, m_pInPlace->madeMain);
        ReleaseContainerFrame(pFrameWnd->m_pDocFrame, m_pInPlace->madeDoc);
        m_pInPlace->madeMain = m_pInPlace->madeDoc = false;
    }
    pFrameWnd->m_pInPlaceDoc = nullptr;
    pFrameWnd->DestroyWindow();
}

void COleServerDoc::OnSetItemRects(LPCRECT lpPosRect, LPCRECT lpClipRect)
{
    if (m_pInPlaceFrame) m_pInPlaceFrame->RepositionFrame(lpPosRect, lpClipRect);
}

void COleServerDoc::GetItemPosition(LPRECT lpPosRect) const
{
    if (!lpPosRect) return;
    // The rectangle is the item's own position, without the border that RepositionFrame adds for
    // the resize bar.
    if (m_pInPlaceFrame)
        *lpPosRect = m_pInPlaceFrame->m_rectPos;
    else
        ::SetRectEmpty(lpPosRect);
}

// ---------------------------------------------------------------------------
// The in-place frame

IMPLEMENT_DYNCREATE(COleIPFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(COleIPFrameWnd, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

COleIPFrameWnd::COleIPFrameWnd()
    : m_lpFrame(nullptr), m_lpDocFrame(nullptr), m_pMainFrame(nullptr), m_pDocFrame(nullptr), m_hSharedMenu(nullptr),
      m_hOleMenu(nullptr), m_menuWidths{}, m_frameInfo{}, m_bUIActive(FALSE), m_hWndContainer(nullptr),
      m_pInPlaceDoc(nullptr)
{
}

// Catches a frame that goes without OnDeactivate. After a normal deactivation these members are
// already null.
COleIPFrameWnd::~COleIPFrameWnd()
{
    ReleaseInterface(m_lpFrame);
    ReleaseInterface(m_lpDocFrame);
    if (m_hOleMenu) ::OleDestroyMenuDescriptor(m_hOleMenu);
    if (m_hSharedMenu) ::DestroyMenu(m_hSharedMenu);
}

int COleIPFrameWnd::OnCreate(LPCREATESTRUCT lpcs) { return CFrameWnd::OnCreate(lpcs); }

void COleIPFrameWnd::PostNcDestroy()
{
    // Covers a window destroyed from outside, for instance together with its parent: the document
    // must not keep a pointer to an object that the base class deletes next.
    if (m_pInPlaceDoc && m_pInPlaceDoc->m_pInPlaceFrame == this) m_pInPlaceDoc->m_pInPlaceFrame = nullptr;
    CFrameWnd::PostNcDestroy();
}

BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*) { return TRUE; }

// Builds the menu shared with the container. The container's InsertMenus fills groups 0, 2 and 4,
// then MergeMenuGroups puts the server's pop-ups into 1, 3 and 5. Both count the widths up in
// m_menuWidths.
BOOL COleIPFrameWnd::BuildSharedMenu()
{
    if (!m_lpFrame) return FALSE;
    HMENU h = ::CreateMenu();
    if (!h) return FALSE;
    std::memset(&m_menuWidths, 0, sizeof m_menuWidths);
    if (FAILED(m_lpFrame->InsertMenus(h, &m_menuWidths))) {
        ::DestroyMenu(h);
        return FALSE;
    }
    CDocTemplate* pTemplate = m_pInPlaceDoc ? m_pInPlaceDoc->GetDocTemplate() : nullptr;
    if (pTemplate && pTemplate->m_hMenuInPlaceServer)
        MergeMenuGroups(h, pTemplate->m_hMenuInPlaceServer, m_menuWidths.width, 1);
    m_hSharedMenu = h;
    // Made last, because the descriptor is built from the final widths, by which OLE tells whose
    // pop-up a command belongs to.
    m_hOleMenu = ::OleCreateMenuDescriptor(h, &m_menuWidths);
    return TRUE;
}

void COleIPFrameWnd::DestroySharedMenu()
{
    if (!m_hSharedMenu) return;
    CDocTemplate* pTemplate = m_pInPlaceDoc ? m_pInPlaceDoc->GetDocTemplate() : nullptr;
    // DestroyMenu also destroys the pop-ups still in the menu, so the template's are taken out
    // first and the container then removes its own.
    if (pTemplate && pTemplate->m_hMenuInPlaceServer) UnmergeMenuGroups(m_hSharedMenu, pTemplate->m_hMenuInPlaceServer);
    if (m_lpFrame) m_lpFrame->RemoveMenus(m_hSharedMenu);
    if (m_hOleMenu) ::OleDestroyMenuDescriptor(m_hOleMenu);
    m_hOleMenu = nullptr;
    ::DestroyMenu(m_hSharedMenu);
    m_hSharedMenu = nullptr;
}

// Only asks: nothing moves here. The container decides and answers through SetObjectRects, which
// leads to RepositionFrame.
void COleIPFrameWnd::OnRequestPositionChange(LPCRECT lpRect)
{
    if (!lpRect || !m_pInPlaceDoc) return;
    if (LPOLEINPLACESITE site = m_pInPlaceDoc->GetInPlaceSite()) {
        site->OnPosRectChange(lpRect);
        site->Release();
    }
}

void COleIPFrameWnd::RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect)
{
    if (!lpPosRect || !m_hWnd) return;
    m_rectPos = *lpPosRect;
    // Without a clip rectangle the position itself serves as one.
    m_rectClip = lpClipRect ? CRect(*lpClipRect) : m_rectPos;
    // the border of the resize bar around the position, within the clip
    CRect r = m_rectPos;
    // With a border of 4, a position of (10,10)-(110,60) gives a window of (6,6)-(114,64), so the
    // item keeps its size inside the bar.
    if (::GetDlgItem(m_hWnd, AFX_IDW_RESIZE_BAR)) r.InflateRect(GetBorderWidth(), GetBorderWidth());
    CRect shown;
    // With no overlap the region becomes empty and nothing is shown. A region counts from the
    // window's corner, hence the offset below: for a window at 100, a visible part from 100 to 150
    // becomes 0 to 50. The system owns the region once it is set.
    if (!shown.IntersectRect(&r, &m_rectClip)) shown = CRect(r.left, r.top, r.left, r.top);
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // what lies outside the clip rectangle is not shown
    shown.OffsetRect(-r.left, -r.top);
    ::SetWindowRgn(m_hWnd, ::CreateRectRgnIndirect(&shown), TRUE);
    // The bars and the view are fitted into the new size.
    RecalcLayout();
}

// ---------------------------------------------------------------------------
// The resize bar

IMPLEMENT_DYNAMIC(COleResizeBar, CControlBar)

BEGIN_MESSAGE_MAP(COleResizeBar, CControlBar)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SIZEPARENT, &COleResizeBar::OnSizeParent)
END_MESSAGE_MAP()

COleResizeBar::COleResizeBar() : m_nHandle(0) {}
COleResizeBar::~COleResizeBar() = default;

BOOL COleResizeBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    m_dwStyle = 0;
    m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
    SetBorders(0, 0, 0, 0);
    // Created without a size; OnSizeParent gives it the frame's area at the next layout.
    return CWnd::Create(nullptr, nullptr, dwStyle | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pParentWnd, nID);
}

LRESULT COleResizeBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    // the bar takes the whole area and leaves its inside to the others
    AFX_SIZEPARENTPARAMS* p = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden bar takes no room and leaves the rectangle as it was.
    if (!p || !(GetStyle() & WS_VISIBLE)) return 0;
    CRect r(p->rect);
    // beneath the others, which lie inside its border
    if (p->hDWP)
        p->hDWP = ::DeferWindowPos(p->hDWP, m_hWnd, HWND_BOTTOM, r.left, r.top, r.Width(), r.Height(),
                                   SWP_NOACTIVATE);
    else
        ::SetWindowPos(m_hWnd, HWND_BOTTOM, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE);
    // The others share what remains: with a border of 4, (0,0)-(200,100) becomes (4,4)-(196,96).
    const int b = COleIPFrameWnd::GetBorderWidth();
    p->rect.left += b;
    p->rect.top += b;
    p->rect.right -= b;
    p->rect.bottom -= b;
    return 0;
}

// Gives the handle under a client point, numbered 1 to 8 clockwise from the top-left corner, or 0
// for none. OnLButtonUp and OnSetCursor index their tables with this number, so the order must
// stay the same in all three.
int COleResizeBar::HitTestHandle(CPoint point) const
{
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    const int b = COleIPFrameWnd::GetBorderWidth();
    // Left edges of the three columns of handles: a width of 100 and a border of 4 give 0, 48 and
    // 96.
    const int xs[3] = {rc.left, (rc.left + rc.right - b) / 2, rc.right - b};
    const int ys[3] = {rc.top, (rc.top + rc.bottom - b) / 2, rc.bottom - b};
    // clockwise from the top-left corner
    static const int order[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 8; ++i) {
        CRect h(xs[order[i][0]], ys[order[i][1]], xs[order[i][0]] + b, ys[order[i][1]] + b);
        if (h.PtInRect(point)) return i + 1;
    }
    return 0;
}

void COleResizeBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    const int b = COleIPFrameWnd::GetBorderWidth();
    HBRUSH hatch = ::CreateHatchBrush(HS_BDIAGONAL, ::GetSysColor(COLOR_WINDOWFRAME));
    CRect inner = rc;
    inner.DeflateRect(b, b);
    // Four strips that do not overlap: top and bottom take the full width, left and right only the
    // height between them.
    for (const RECT& edge : {RECT{rc.left, rc.top, rc.right, inner.top}, RECT{rc.left, inner.bottom, rc.right, rc.bottom},
                             RECT{rc.left, inner.top, inner.left, inner.bottom},
                             RECT{inner.right, inner.top, rc.right, inner.bottom}})
        ::FillRect(dc, &edge, hatch);
    ::DeleteObject(hatch);
    HBRUSH solid = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOWFRAME));
    const int xs[3] = {rc.left, (rc.left + rc.right - b) / 2, rc.right - b};
    const int ys[3] = {rc.top, (rc.top + rc.bottom - b) / 2, rc.bottom - b};
    for (int x : xs)
        for (int y : ys) {
            // The centre of the grid lies over the item and has no handle.
            if (x == xs[1] && y == ys[1]) continue;
            RECT h = {x, y, x + b, y + b};
            ::FillRect(dc, &h, solid);
        }
    ::DeleteObject(solid);
    ::EndPaint(m_hWnd, &ps);
}

void COleResizeBar::OnLButtonDown(UINT, CPoint point)
{
    COleIPFrameWnd* f = DYNAMIC_DOWNCAST(COleIPFrameWnd, GetParent());
    // Zero outside the handles or without an in-place frame, and then no drag begins. A nonzero
    // m_nHandle is what marks a drag in progress.
    m_nHandle = f ? HitTestHandle(point) : 0;
    if (!m_nHandle) return;
    // Kept in screen coordinates, as is the end point, so the distance does not depend on where
    // the bar lies.
    m_ptStart = point;
    ::ClientToScreen(m_hWnd, &m_ptStart);
    m_rectStart = f->m_rectPos;
    // Brings the button's release here even when the mouse has left the bar.
    SetCapture();
}

// Nothing follows the mouse during a drag; the new rectangle is worked out when the button is
// released.
void COleResizeBar::OnMouseMove(UINT, CPoint) {}

void COleResizeBar::OnLButtonUp(UINT, CPoint point)
{
    if (!m_nHandle) return;
    // Copied and cleared before the capture is released, since that sends WM_CAPTURECHANGED, whose
    // handler may clear m_nHandle too.
    const int handle = m_nHandle;
    m_nHandle = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    COleIPFrameWnd* f = DYNAMIC_DOWNCAST(COleIPFrameWnd, GetParent());
    if (!f) return;
    POINT pt = point;
    ::ClientToScreen(m_hWnd, &pt);
    const int dx = pt.x - m_ptStart.x, dy = pt.y - m_ptStart.y;
    CRect r = m_rectStart;
    // which edges the handle moves (clockwise from the top-left corner)
    static const int edges[8][4] = {{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 0},
                                    {0, 0, 1, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 0}};
    // Handles count from 1, the table from 0. Handle 5, the bottom-right corner, moves right and
    // bottom: dragged by (10,5), (0,0)-(100,50) becomes (0,0)-(110,55).
    const int* e = edges[handle - 1];
    if (e[0]) r.left += dx;
    if (e[1]) r.top += dy;
    if (e[2]) r.right += dx;
    if (e[3]) r.bottom += dy;
    // An edge dragged past its opposite leaves the rectangle reversed; a left of 120 and a right
    // of 100 are exchanged.
    r.NormalizeRect();
    f->OnRequestPositionChange(&r);
}

void COleResizeBar::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Escape drops the drag: the later button release finds no handle and asks for no change.
    if (nChar == VK_ESCAPE && m_nHandle) {
        m_nHandle = 0;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
}

void COleResizeBar::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture to another window ends the drag without a request.
    if (pWnd != this) m_nHandle = 0;
}

BOOL COleResizeBar::OnSetCursor(CWnd*, UINT, UINT)
{
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    // Indexed by the handle number, with the arrow for 0. Opposite handles share a cursor, such as
    // 1 and 5 on the falling diagonal.
    static const LPCSTR cursors[9] = {IDC_ARROW,  IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE,
                                      IDC_SIZENWSE, IDC_SIZENS, IDC_SIZENESW, IDC_SIZEWE};
    ::SetCursor(::LoadCursorA(nullptr, cursors[HitTestHandle(pt)]));
    return TRUE;
}

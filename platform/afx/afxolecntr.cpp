// The container's side of in-place activation: an item's site answering
// IOleInPlaceSite, the container's frames as IOleInPlaceFrame and
// IOleInPlaceUIWindow, the shared menu in the container's frame, and the
// menu groups both sides merge (see afx/afxoleip.h).
#include "afx/afxole.h"
#include "afxoleimpl.h"

using namespace afxole;

// ---------------------------------------------------------------------------
// Menu groups

namespace afxole {

// Adds the popups of hMenu to the shared menu and counts them in widths, which must reach index
// nFirstGroup + 4. The popup handles are not copied, so both menus refer to the same popups until
// UnmergeMenuGroups takes them out again.
void MergeMenuGroups(HMENU hShared, HMENU hMenu, LONG* widths, int nFirstGroup)
{
    if (!hShared || !hMenu || !widths) return;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        HMENU hPopup = ::GetSubMenu(hMenu, i);
        // Plain commands and separators have no popup and are left out, but they still count in n
        // and so in the choice of group below.
        if (!hPopup) continue;
        // The first popup goes to the first group, the last one to the group four further on, and
        // those between to the one two further on. With four popups and nFirstGroup 0 the groups
        // are 0, 2, 2 and 4; with nFirstGroup 1 they are 1, 3, 3 and 5.
        const int group = nFirstGroup + (n == 1 || i == 0 ? 0 : i == n - 1 ? 4 : 2);
        int at = 0;
        // Summing the widths up to and including the group gives the position just behind its last
        // popup, which keeps the order of hMenu. With widths 1, 0, 1, 0, 0, 0 a second popup for
        // group 2 goes in at position 2.
        for (int g = 0; g <= group; ++g) at += (int)widths[g];
        char text[256] = {};
        ::GetMenuStringA(hMenu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        if (::InsertMenuA(hShared, (UINT)at, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)hPopup, text))
            ++widths[group];
    }
}

// Finds the container's or object's own popups by handle, so it needs the same hMenu that was
// merged, while positions and texts may have changed since.
void UnmergeMenuGroups(HMENU hShared, HMENU hMenu)
{
    if (!hShared || !hMenu) return;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        HMENU hPopup = ::GetSubMenu(hMenu, i);
        if (!hPopup) continue;
        // Runs from the end because removing an entry shifts those behind it. RemoveMenu takes the
        // entry out without destroying the popup, which hMenu still uses.
        for (int k = ::GetMenuItemCount(hShared) - 1; k >= 0; --k)
            if (::GetSubMenu(hShared, k) == hPopup) ::RemoveMenu(hShared, (UINT)k, MF_BYPOSITION);
    }
}

}  // namespace afxole

// ---------------------------------------------------------------------------
// The container's frame (or MDI child frame) offered to the object.

struct COleClientItem::FrameFace : public IOleInPlaceFrame {
    // The item pointer is borrowed: the face does not keep the item alive, and ReleaseFaces clears
    // it before the item gives the face up.
    FrameFace(COleClientItem* pItem, CFrameWnd* pFrame, bool bMain) : item(pItem), frame(pFrame), main(bMain) {}
    virtual ~FrameFace() { ReleaseInterface(active); }
    COleClientItem* item;    // null once the item let the face go
    CFrameWnd* frame;
    bool main;               // the top-level frame (IOleInPlaceFrame), else a document window
    // Holds a reference of its own, replaced in SetActiveObject and given up in the destructor.
    IOleInPlaceActiveObject* active = nullptr;
    // Starts at one for the item, which gives that reference back in ReleaseFaces. An object that
    // still holds the face then keeps it alive.
    LONG ref = 1;

    // Null once the item has let go or while the frame has no window. The window and border
    // methods turn that into E_FAIL, so a late call from the object does no harm to a frame that
    // may be gone.
    HWND Wnd() const { return item && frame ? frame->GetSafeHwnd() : nullptr; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        // A document window's face refuses IID_IOleInPlaceFrame, although the class implements it,
        // so that an object can tell it from the top-level frame.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleWindow) ||
            IsEqualIID(riid, IID_IOleInPlaceUIWindow) || (main && IsEqualIID(riid, IID_IOleInPlaceFrame))) {
            *ppv = static_cast<IOleInPlaceFrame*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&ref); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = ::InterlockedDecrement(&ref);
        if (n == 0) delete this;
        return (ULONG)n;
    }

    // IOleWindow
    STDMETHODIMP GetWindow(HWND* phwnd) override
    {
        if (!phwnd) return E_POINTER;
        *phwnd = Wnd();
        return *phwnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }

    // IOleInPlaceUIWindow: the object's tools lie inside the frame's
    // client area; it may take any border space it asks for.
    STDMETHODIMP GetBorder(LPRECT lprectBorder) override
    {
        if (!lprectBorder) return E_POINTER;
        HWND h = Wnd();
        if (!h) return E_FAIL;
        ::GetClientRect(h, lprectBorder);
        return S_OK;
    }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return Wnd() ? S_OK : E_FAIL; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return Wnd() ? S_OK : E_FAIL; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) override
    {
        // The new object gets its reference before the old one loses its own; otherwise setting
        // the same object twice could destroy it in between. Null just clears the field.
        if (pActiveObject) pActiveObject->AddRef();
        ReleaseInterface(active);
        active = pActiveObject;
        // OLE's default handler in front of a local server does not hand
        // out the object's in-place interface: the active object, the
        // same object, does
        if (item && active && !item->m_lpInPlaceObject)
            active->QueryInterface(IID_IOleInPlaceObject, (void**)&item->m_lpInPlaceObject);
        return S_OK;
    }

    // IOleInPlaceFrame
    STDMETHODIMP InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override
    {
        if (!item || !hmenuShared || !lpMenuWidths) return E_INVALIDARG;
        return Guarded([&]() -> HRESULT {
            CMenu menu;
            // The wrapper borrows the handle for the length of the call. Detach gives it back
            // before the wrapper ends, since the CMenu destructor would destroy the shared menu.
            menu.Attach(hmenuShared);
            item->OnInsertMenus(&menu, lpMenuWidths);
            menu.Detach();
            return S_OK;
        });
    }
    STDMETHODIMP SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override
    {
        if (!item) return E_UNEXPECTED;
        return Guarded([&]() -> HRESULT {
            CMenu menu;
            if (hmenuShared) menu.Attach(hmenuShared);
            // A null menu is passed on as such: it tells OnSetMenu to drop the shared menu and
            // restore the frame's own.
            item->OnSetMenu(hmenuShared ? &menu : nullptr, holemenu, hwndActiveObject);
            if (hmenuShared) menu.Detach();
            return S_OK;
        });
    }
    STDMETHODIMP RemoveMenus(HMENU hmenuShared) override
    {
        if (!item || !hmenuShared) return E_INVALIDARG;
        return Guarded([&]() -> HRESULT {
            CMenu menu;
            menu.Attach(hmenuShared);
            item->OnRemoveMenus(&menu);
            menu.Detach();
            return S_OK;
        });
    }
    STDMETHODIMP SetStatusText(LPCOLESTR pszStatusText) override
    {
        if (!item || !frame) return E_FAIL;
        return Guarded([&]() -> HRESULT {
            // Null text clears the message. The narrowed string is a temporary that lives until
            // SetMessageText returns.
            frame->SetMessageText(pszStatusText ? (LPCSTR)Narrow(pszStatusText) : "");
            return S_OK;
        });
    }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the object that the frame did not use the keystroke.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
};

// ---------------------------------------------------------------------------
// The item's in-place parts

namespace {

// Climbs from the view's frame to the outermost one: the main frame for an MDI child, the view's
// own frame in a single-document window. Null without a view or frame.
CFrameWnd* TopFrameOf(CView* pView)
{
    CFrameWnd* p = pView ? pView->GetParentFrame() : nullptr;
    while (p && p->GetParentFrame()) p = p->GetParentFrame();
    return p;
}

// Both OnInsertMenus and OnRemoveMenus get their menu here, so the popups removed are those that
// were merged. Null without a document or template, which makes either step do nothing.
HMENU ContainerMenuOf(COleClientItem* pItem)
{
    COleDocument* pDoc = pItem->GetDocument();
    CDocTemplate* pTemplate = pDoc ? pDoc->GetDocTemplate() : nullptr;
    return pTemplate ? pTemplate->m_hMenuInPlace : nullptr;
}

}  // namespace

void COleClientItem::ReleaseInPlace()
{
    ReleaseInterface(m_lpInPlaceObject);
    ReleaseFaces();
}

// The member is cleared first and the face's link to the item next, before the reference goes. If
// the object keeps the face, its later calls find no item and fail instead of reaching a dead one.
void COleClientItem::ReleaseFaces()
{
    for (FrameFace** pp : {&m_pFrameFace, &m_pDocFace}) {
        if (FrameFace* f = *pp) {
            *pp = nullptr;
            f->item = nullptr;
            f->Release();
        }
    }
}

// Answers the site's calls, told apart by nCode, and moves the item between its loaded, active and
// UI-active states. The object drives these changes: Deactivate and DeactivateUI ask it to act and
// expect its answer to arrive here.
HRESULT COleClientItem::InPlaceSiteCall(int nCode, HWND* phwnd, LPCRECT lpRect)
{
    switch (nCode) {
    case kGetWindow:
        if (!phwnd) return E_POINTER;
        *phwnd = m_pView ? m_pView->GetSafeHwnd() : nullptr;
        return *phwnd ? S_OK : E_FAIL;
    case kCanActivate:
        return CanActivate() ? S_OK : S_FALSE;
    case kActivate:
        if (!m_lpObject) return E_UNEXPECTED;
        // A pointer left from an earlier activation is dropped before the query. If the query
        // gives nothing, SetActiveObject can still fill the field later.
        ReleaseInterface(m_lpInPlaceObject);
        m_lpObject->QueryInterface(IID_IOleInPlaceObject, (void**)&m_lpInPlaceObject);
        OnActivate();
        SetItemState(activeState);
        return S_OK;
    case kActivateUI:
        OnActivateUI();
        SetItemState(activeUIState);
        return S_OK;
    case kDeactivateUI:
    case kDeactivateUIUndoable:
        // The state goes back before the hook runs, so GetInPlaceWindow already returns null
        // there. The hook runs even if the item was not UI-active.
        if (m_nItemState == activeUIState) SetItemState(activeState);
        OnDeactivateUI(nCode == kDeactivateUIUndoable);
        return S_OK;
    case kDeactivate:
        // The hook comes first because an override may still want the in-place object, which
        // ReleaseInPlace then lets go together with the faces.
        OnDeactivate();
        ReleaseInPlace();
        if (m_lpObject) SetItemState(loadedState);
        return S_OK;
    case kDeactivateAndUndo:
        // Ends just the user interface; the item stays active in place until the object or the
        // container calls for more.
        DeactivateUI();
        return S_OK;
    case kPosRectChange:
        if (!lpRect) return E_INVALIDARG;
        return OnChangeItemPosition(CRect(*lpRect)) ? S_OK : E_FAIL;
    default:
        return E_NOTIMPL;
    }
}

// Hands the object the frames, position and clip rectangle it needs to activate. On failure after
// the pointer check both interface pointers are null.
HRESULT COleClientItem::InPlaceSiteContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                           LPRECT lprcPosRect, LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect || !lpFrameInfo) return E_POINTER;
    *ppFrame = nullptr;
    *ppDoc = nullptr;
    CFrameWnd* pMain = nullptr;
    CFrameWnd* pDocFrame = nullptr;
    if (!OnGetWindowContext(&pMain, &pDocFrame, lpFrameInfo) || !pMain) return E_FAIL;
    // Faces from an earlier activation are cut off before new ones take their members.
    ReleaseFaces();
    m_pFrameFace = new FrameFace(this, pMain, true);
    // The new face's first reference belongs to the item; this second one belongs to the caller,
    // who must release it.
    m_pFrameFace->AddRef();
    *ppFrame = m_pFrameFace;
    // With a single-document frame there is no separate document window, and ppDoc stays null to
    // say so.
    if (pDocFrame && pDocFrame != pMain) {
        m_pDocFace = new FrameFace(this, pDocFrame, false);
        m_pDocFace->AddRef();
        *ppDoc = m_pDocFace;
    }
    CRect pos, clip;
    OnGetItemPosition(pos);
    OnGetClipRect(clip);
    *lprcPosRect = pos;
    *lprcClipRect = clip;
    return S_OK;
}

BOOL COleClientItem::CanActivate() { return m_pView && m_nDrawAspect != DVASPECT_ICON; }
void COleClientItem::OnActivate() {}
void COleClientItem::OnActivateUI() {}
void COleClientItem::OnDeactivate() {}

// Asks the top frame for its normal menu again and returns the keyboard focus to the view, which
// the object's window may have held.
void COleClientItem::OnDeactivateUI(BOOL)
{
    if (CFrameWnd* pMain = TopFrameOf(m_pView)) pMain->OnUpdateFrameMenu(nullptr);
    if (m_pView && m_pView->GetSafeHwnd()) m_pView->SetFocus();
}

BOOL COleClientItem::OnChangeItemPosition(const CRect& rectPos)
{
    if (!IsInPlaceActive()) return FALSE;
    return SetItemRects(&rectPos);
}

// Fills in the two frames and the accelerator data. The document frame is null when the view sits
// directly in the main frame.
BOOL COleClientItem::OnGetWindowContext(CFrameWnd** ppMainFrame, CFrameWnd** ppDocFrame,
                                        LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    CFrameWnd* pMain = TopFrameOf(m_pView);
    if (!pMain) return FALSE;
    CFrameWnd* pChild = m_pView->GetParentFrame();
    *ppMainFrame = pMain;
    *ppDocFrame = pChild != pMain ? pChild : nullptr;
    if (lpFrameInfo) {
        lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
        lpFrameInfo->fMDIApp = pMain->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
        lpFrameInfo->hwndFrame = pMain->GetSafeHwnd();
        lpFrameInfo->haccel = pMain->m_hAccelTable;
        // With a null destination CopyAcceleratorTable copies nothing and returns the number of
        // entries.
        lpFrameInfo->cAccelEntries =
            pMain->m_hAccelTable ? (UINT)::CopyAcceleratorTableA(pMain->m_hAccelTable, nullptr, 0) : 0;
    }
    return TRUE;
}

void COleClientItem::OnInsertMenus(CMenu* pMenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths)
{
    if (!pMenuShared || !lpMenuWidths) return;
    // Clears all the groups first, as the merge adds to the counts. A template menu with three
    // popups then leaves widths of 1, 0, 1, 0, 1, 0, and the object adds its own groups.
    for (LONG& w : lpMenuWidths->width) w = 0;
    MergeMenuGroups(pMenuShared->GetSafeHmenu(), ContainerMenuOf(this), lpMenuWidths->width, 0);
}

void COleClientItem::OnSetMenu(CMenu* pMenuShared, HOLEMENU holemenu, HWND hwndActiveObject)
{
    CFrameWnd* pMain = TopFrameOf(m_pView);
    if (!pMain || !pMain->GetSafeHwnd()) return;
    if (pMenuShared) {
        // An MDI frame has to set its menu through the MDI client, which also manages the window
        // list; a plain frame takes it directly.
        if (CMDIFrameWnd* pMDI = DYNAMIC_DOWNCAST(CMDIFrameWnd, pMain))
            pMDI->MDISetMenu(pMenuShared, nullptr);
        else
            ::SetMenu(pMain->GetSafeHwnd(), pMenuShared->GetSafeHmenu());
        ::OleSetMenuDescriptor(holemenu, pMain->GetSafeHwnd(), hwndActiveObject, m_pFrameFace,
                               m_pFrameFace ? m_pFrameFace->active : nullptr);
    } else {
        ::OleSetMenuDescriptor(nullptr, pMain->GetSafeHwnd(), nullptr, nullptr, nullptr);
        // The null descriptor above has ended OLE's menu dispatching, so the frame can now have
        // its own menu back.
        pMain->OnUpdateFrameMenu(nullptr);
    }
    ::DrawMenuBar(pMain->GetSafeHwnd());
}

void COleClientItem::OnRemoveMenus(CMenu* pMenuShared)
{
    if (pMenuShared) UnmergeMenuGroups(pMenuShared->GetSafeHmenu(), ContainerMenuOf(this));
}

void COleClientItem::OnGetClipRect(CRect& rClipRect)
{
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->GetClientRect(&rClipRect);
    else
        rClipRect.SetRectEmpty();
}

// Either rectangle may be null and is then taken from the item's own hooks. FALSE without an
// in-place object or if the object refuses.
BOOL COleClientItem::SetItemRects(LPCRECT lpPosRect, LPCRECT lpClipRect)
{
    if (!m_lpInPlaceObject) return FALSE;
    CRect pos, clip;
    if (lpPosRect)
        pos = *lpPosRect;
    else
        OnGetItemPosition(pos);
    if (lpClipRect)
        clip = *lpClipRect;
    else
        OnGetClipRect(clip);
    return SUCCEEDED(m_lpInPlaceObject->SetObjectRects(&pos, &clip));
}

CWnd* COleClientItem::GetInPlaceWindow()
{
    if (!m_lpInPlaceObject || m_nItemState != activeUIState) return nullptr;
    HWND h = nullptr;
    if (FAILED(m_lpInPlaceObject->GetWindow(&h)) || !h) return nullptr;
    // A local server's window belongs to another process; such a handle gets no CWnd and the
    // result is null.
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    return pid == ::GetCurrentProcessId() ? CWnd::FromHandle(h) : nullptr;
}

void COleClientItem::Deactivate()
{
    if (m_lpInPlaceObject) {
        LPOLEINPLACEOBJECT p = m_lpInPlaceObject;
        // The call below normally comes back as kDeactivate, which releases m_lpInPlaceObject. The
        // extra reference keeps the object alive until its method has returned.
        p->AddRef();
        p->InPlaceDeactivate();
        p->Release();
    }
    if (IsInPlaceActive()) {
        // an object that did not tell its site
        ReleaseInPlace();
        SetItemState(loadedState);
    }
}

// Leaves the state alone: it changes when the object reports back through kDeactivateUI.
void COleClientItem::DeactivateUI()
{
    if (m_lpInPlaceObject && m_nItemState == activeUIState) m_lpInPlaceObject->UIDeactivate();
}

// Client items over Wine's OLE: their storage on global memory, their
// creation, the item as the object's client site and advise sink, verbs,
// drawing, the archive form of an item, and the server item's picture (see
// afxole.h).
#include "afx/afxole.h"
#include "afx/afxadv.h"
#include "afxoleimpl.h"
#include <algorithm>
#include <vector>

using namespace afxole;

// ---------------------------------------------------------------------------
// OLE exceptions

IMPLEMENT_DYNAMIC(COleException, CException)

BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // The help context is cleared before the buffer is checked, so a caller that reads it after a
    // FALSE return still finds 0.
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and writes its address
    // through the fifth-last argument, hence the cast of &text; the block must go back through
    // LocalFree. Inserts are ignored because no arguments are passed for them. A code unknown to
    // the system gives n == 0 and the hexadecimal form below.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, (DWORD)m_sc, 0, (LPSTR)&text, 0, nullptr);
    CString s;
    if (n && text)
        s = text;
    else
        s.Format("OLE error 0x%08lX", (unsigned long)m_sc);
    if (text) ::LocalFree(text);
    // System messages end in a line break, which would show in a message box. The copy that
    // follows cuts the text to nMaxError - 1 characters and terminates it, so a short buffer still
    // gets a valid string and TRUE.
    s.TrimRight();
    lstrcpynA(lpszError, s, (int)nMaxError);
    return TRUE;
}

// Turns a caught exception into a code that can cross a COM boundary. Casting a null pointer
// yields null in both tests, so null ends as E_UNEXPECTED just like an exception of another kind.
SCODE PASCAL COleException::Process(const CException* pAnyException)
{
    if (auto* p = dynamic_cast<const COleException*>(pAnyException)) return p->m_sc;
    if (dynamic_cast<const CMemoryException*>(pAnyException)) return E_OUTOFMEMORY;
    return E_UNEXPECTED;
}

// Thrown by pointer, so the handler that ends the exception must call Delete on it, as DoVerb
// does.
void AFXAPI AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

// ---------------------------------------------------------------------------
// HIMETRIC

namespace {

// Lends a device context for the length of a scope: the caller's own, or the screen's when none is
// given. m_own records which case it was, because only the screen's context is released here; the
// caller's is left alone.
struct ScreenOr {
    explicit ScreenOr(HDC dc) : m_dc(dc ? dc : ::GetDC(nullptr)), m_own(!dc) {}
    ~ScreenOr()
    {
        if (m_own) ::ReleaseDC(nullptr, m_dc);
    }
    HDC m_dc;
    bool m_own;
};

}  // namespace

// Converts in place. A HIMETRIC unit is 0.01 mm, so an inch is 2540 of them: at 96 pixels per inch
// 2540 becomes 96 and 1270 becomes 48. MulDiv keeps a 64-bit product and rounds to the nearest, so
// large extents don't overflow on the way.
void AFXAPI AfxHimetricToDP(HDC hDC, LPSIZE lpSize)
{
    ScreenOr dc(hDC);
    lpSize->cx = ::MulDiv(lpSize->cx, ::GetDeviceCaps(dc.m_dc, LOGPIXELSX), 2540);
    lpSize->cy = ::MulDiv(lpSize->cy, ::GetDeviceCaps(dc.m_dc, LOGPIXELSY), 2540);
}

// The inverse of AfxHimetricToDP: at 96 pixels per inch 96 becomes 2540, and a single pixel
// becomes 26 (26.46 rounded). Because of the rounding a round trip need not give the exact
// HIMETRIC value back.
void AFXAPI AfxDPToHimetric(HDC hDC, LPSIZE lpSize)
{
    ScreenOr dc(hDC);
    int x = ::GetDeviceCaps(dc.m_dc, LOGPIXELSX), y = ::GetDeviceCaps(dc.m_dc, LOGPIXELSY);
    // MulDiv answers -1 for a zero divisor, which would pass for an extent; a device that reports
    // no resolution gives 0 instead.
    lpSize->cx = x ? ::MulDiv(lpSize->cx, 2540, x) : 0;
    lpSize->cy = y ? ::MulDiv(lpSize->cy, 2540, y) : 0;
}

// ---------------------------------------------------------------------------
// The item's site: IOleClientSite and IAdviseSink of one item. The item
// holds one reference; OLE may hold more after the item is gone, so the
// site forgets the item then and answers nothing more.

struct COleClientItem::Site : public IOleClientSite, public IAdviseSink, public IOleInPlaceSite {
    explicit Site(COleClientItem* p) : m_item(p) {}
    virtual ~Site() = default;
    // A plain back pointer without a reference. The item's destructor sets it to null, so each
    // call that needs the item tests it first.
    COleClientItem* m_item;
    // Starts at 1 for the reference the item itself holds and gives up in its destructor.
    LONG m_ref = 1;

    // Each interface is a different base with its own address, so the pointer must be cast to the
    // right base before it is stored as void. IUnknown is always answered through IOleClientSite:
    // COM compares IUnknown pointers to tell whether two interfaces belong to the same object.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
            *ppv = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(riid, IID_IAdviseSink))
            *ppv = static_cast<IAdviseSink*>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceSite) || IsEqualIID(riid, IID_IOleWindow))
            *ppv = static_cast<IOleInPlaceSite*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // One counter serves all three interfaces, so a reference taken through one may be released
    // through another.
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)::InterlockedIncrement(&m_ref); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // The count is kept in a local because m_ref is gone once the site has deleted itself.
        LONG n = ::InterlockedDecrement(&m_ref);
        if (n == 0) delete this;
        return (ULONG)n;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override
    {
        return Guarded([&]() -> HRESULT { return m_item && m_item->OnSaveObject() ? S_OK : E_FAIL; });
    }
    STDMETHODIMP GetMoniker(DWORD dwAssign, DWORD dwWhich, IMoniker** ppmk) override
    {
        if (!ppmk) return E_POINTER;
        *ppmk = nullptr;
        // Only the item's own part: the document is not registered for
        // links, so there is no container moniker to build on.
        if (!m_item || dwWhich != OLEWHICHMK_OBJREL) return E_FAIL;
        (void)dwAssign;
        // For item 3 this makes the item moniker "!Embedding 3", with "!" as the delimiter and the
        // name taken from GetItemName.
        return Guarded([&]() -> HRESULT {
            std::wstring name = Wide(m_item->GetItemName());
            return ::CreateItemMoniker(L"!", name.c_str(), ppmk);
        });
    }
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override
    {
        // The out pointer is cleared even on refusal, as COM callers expect of a failed call that
        // returns an interface.
        if (ppContainer) *ppContainer = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL fShow) override
    {
        // The state follows the object's own window: open while it shows, loaded once it is
        // hidden. A call that arrives before m_lpObject is set, while the object is still being
        // created, changes nothing; FinishCreate sets the state then.
        GuardedVoid([&] {
            if (m_item && m_item->m_lpObject)
                m_item->SetItemState(fShow ? openState : loadedState);
        });
        return S_OK;
    }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleInPlaceSite (afxolecntr.cpp)
    HRESULT Call(InPlaceSiteCode code, HWND* phwnd = nullptr, LPCRECT lpRect = nullptr)
    {
        // Common path of the in-place calls that carry no more than a code, a window and a
        // rectangle. Once the item is gone they fail here and InPlaceSiteCall is not reached.
        if (!m_item) return E_UNEXPECTED;
        return Guarded([&] { return m_item->InPlaceSiteCall(code, phwnd, lpRect); });
    }
    STDMETHODIMP GetWindow(HWND* phwnd) override { return Call(kGetWindow, phwnd); }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP CanInPlaceActivate() override { return Call(kCanActivate); }
    STDMETHODIMP OnInPlaceActivate() override { return Call(kActivate); }
    STDMETHODIMP OnUIActivate() override { return Call(kActivateUI); }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override
    {
        if (!m_item) return E_UNEXPECTED;
        return Guarded([&] { return m_item->InPlaceSiteContext(ppFrame, ppDoc, lprcPosRect, lprcClipRect, lpFrameInfo); });
    }
    STDMETHODIMP Scroll(SIZE) override { return S_FALSE; }
    STDMETHODIMP OnUIDeactivate(BOOL fUndoable) override
    {
        // The undo flag is folded into the code, since Call has no parameter for it.
        return Call(fUndoable ? kDeactivateUIUndoable : kDeactivateUI);
    }
    STDMETHODIMP OnInPlaceDeactivate() override { return Call(kDeactivate); }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return Call(kDeactivateAndUndo); }
    STDMETHODIMP OnPosRectChange(LPCRECT lprcPosRect) override
    {
        return Call(kPosRectChange, nullptr, lprcPosRect);
    }

    // IAdviseSink
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    // Reached through the SetAdvise that Connect and SetDrawAspect make. The aspect goes along as
    // the notification's parameter, so an item can tell whether the picture it shows is the one
    // that changed.
    STDMETHODIMP_(void) OnViewChange(DWORD dwAspect, LONG) override
    {
        GuardedVoid([&] {
            if (m_item) m_item->OnChange(OLE_CHANGED, dwAspect);
        });
    }
    STDMETHODIMP_(void) OnRename(IMoniker*) override
    {
        GuardedVoid([&] {
            if (m_item) m_item->OnChange(OLE_RENAMED, 0);
        });
    }
    STDMETHODIMP_(void) OnSave() override
    {
        GuardedVoid([&] {
            if (m_item) m_item->OnChange(OLE_SAVED, 0);
        });
    }
    STDMETHODIMP_(void) OnClose() override
    {
        GuardedVoid([&] {
            if (!m_item) return;
            m_item->OnChange(OLE_CLOSED, 0);
            // The item is tested a second time because the OnChange handler may have destroyed it
            // in answer to the close; its destructor clears m_item here. The object is tested too,
            // as the handler may have released it, and a released item must stay in the empty
            // state.
            if (m_item && m_item->m_lpObject) m_item->SetItemState(loadedState);
        });
    }
};

// ---------------------------------------------------------------------------
// Construction and the storage

IMPLEMENT_DYNAMIC(COleClientItem, CDocItem)

COleClientItem::COleClientItem(COleDocument* pContainerDoc)
    : m_lpObject(nullptr), m_lpViewObject(nullptr), m_lpStorage(nullptr), m_lpLockBytes(nullptr),
      m_dwItemNumber(0), m_nDrawAspect(DVASPECT_CONTENT), m_nItemType(OT_UNKNOWN), m_nItemState(emptyState),
      m_pSite(new Site(this)), m_pView(nullptr), m_lpInPlaceObject(nullptr), m_pFrameFace(nullptr),
      m_pDocFace(nullptr), m_dwConnection(0), m_hIconic(nullptr)
{
    // Without a document the number stays 0 and the item belongs to no list, so its owner has to
    // delete it.
    if (pContainerDoc) {
        m_dwItemNumber = pContainerDoc->GetNewItemNumber();
        pContainerDoc->AddItem(this);
    }
}

// The order matters: the object goes first because it works on the storage, then the storage, and
// the site last because the object calls it while it closes. Nothing is saved on this path.
COleClientItem::~COleClientItem()
{
    Release(OLECLOSE_NOSAVE);
    ReleaseStorage();
    if (m_hIconic) {
        // The handle names a global block that in turn holds a metafile. Wrapping it in a medium
        // lets ReleaseStgMedium free both; freeing the block alone would leak the metafile.
        STGMEDIUM old{};
        old.tymed = TYMED_MFPICT;
        old.hMetaFilePict = m_hIconic;
        ::ReleaseStgMedium(&old);
    }
    // The site must forget the item before the item drops its reference, because OLE may keep the
    // site alive and call it later.
    m_pSite->m_item = nullptr;
    m_pSite->Release();
}

// Ends the object without saving and takes the item out of its document. With bAutoDelete FALSE
// the C++ object survives, empty and without a document, and the caller must delete it.
void COleClientItem::Delete(BOOL bAutoDelete)
{
    Release(OLECLOSE_NOSAVE);
    ReleaseStorage();
    if (m_pDocument) m_pDocument->RemoveItem(this);
    if (bAutoDelete) delete this;
}

// Takes the object apart in the reverse of Connect and leaves the item empty. Calling it on an
// item without an object does nothing. The storage is kept, so callers that want it gone call
// ReleaseStorage afterwards.
void COleClientItem::Release(OLECLOSE dwCloseOption)
{
    if (!m_lpObject) return;
    if (IsInPlaceActive()) Deactivate();
    ReleaseInPlace();
    LPOLEOBJECT obj = m_lpObject;
    // The advise connections are cut before Close, so the closing object doesn't report its end to
    // the site as a change of the item. Zeroing the connection keeps it from being cut twice.
    if (m_dwConnection) {
        obj->Unadvise(m_dwConnection);
        m_dwConnection = 0;
    }
    if (m_lpViewObject) m_lpViewObject->SetAdvise(m_nDrawAspect, 0, nullptr);
    ReleaseInterface(m_lpViewObject);
    obj->Close(dwCloseOption);
    obj->SetClientSite(nullptr);
    // m_lpObject stays set while the object closes and lets go of its site, since both may call
    // back into the item. The local obj carries the last reference past this point.
    m_lpObject = nullptr;
    obj->Release();
    // Set directly and not through SetItemState, so releasing sends no OLE_CHANGED_STATE; this
    // also runs from the destructor.
    m_nItemState = emptyState;
}

void COleClientItem::ReleaseStorage()
{
    // The storage is built on the lock bytes and goes first. MakeStorage takes a null m_lpStorage
    // to mean that there is none.
    ReleaseInterface(m_lpStorage);
    ReleaseInterface(m_lpLockBytes);
}

BOOL COleClientItem::MakeStorage()
{
    // A storage that exists is kept with its contents, so this may be called before any creation
    // without first checking.
    if (m_lpStorage) return TRUE;
    return SUCCEEDED(CreateMemoryStorage(&m_lpLockBytes, &m_lpStorage));
}

// Creates the storage on first use. The result is null if that fails, and no reference is added
// for the caller.
LPSTORAGE COleClientItem::GetStorage()
{
    MakeStorage();
    return m_lpStorage;
}

LPOLECLIENTSITE COleClientItem::GetClientSite() { return m_pSite; }

void COleClientItem::GetItemName(LPSTR lpszItemName, size_t cchMax) const
{
    if (!lpszItemName || cchMax == 0) return;
    // bounded: a name never runs over the caller's buffer
    snprintf(lpszItemName, cchMax, "Embedding %lu", (unsigned long)m_dwItemNumber);
}

CString COleClientItem::GetItemName() const
{
    // The longest name is "Embedding 4294967295", 20 characters and the terminator, so 64 bytes
    // never cut it.
    char sz[64];
    GetItemName(sz, sizeof sz);
    return CString(sz);
}

// A notification goes out only on a real change, and the new state is stored first, so a handler
// that looks at the item sees the state it is being told about.
void COleClientItem::SetItemState(UINT nState)
{
    if (m_nItemState == nState) return;
    m_nItemState = nState;
    OnChange(OLE_CHANGED_STATE, nState);
}

// ---------------------------------------------------------------------------
// Creation

namespace {

// In order of preference: CreateStaticFromData takes the first one the data offers, so pictures
// that scale come before bitmaps.
const CLIPFORMAT kPictureFormats[] = {CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, CF_BITMAP};

// The medium has to match the format or the data object refuses the request. CF_DIB falls under
// the default, as a DIB travels in a global memory block.
DWORD PictureTymed(CLIPFORMAT cf)
{
    switch (cf) {
    case CF_ENHMETAFILE: return TYMED_ENHMF;
    case CF_METAFILEPICT: return TYMED_MFPICT;
    case CF_BITMAP: return TYMED_GDI;
    default: return TYMED_HGLOBAL;
    }
}

// What a creation asks the cache for: OLERENDER_DRAW becomes the draw
// aspect's metafile picture (see afxole.h); a format is completed with its
// aspect and medium.
OLERENDER RenderFormat(OLERENDER render, CLIPFORMAT cf, LPFORMATETC lpFormatEtc, DVASPECT aspect, FORMATETC* fe)
{
    // A format given by the caller is used whole and cf is ignored. OLERENDER_DRAW still becomes
    // OLERENDER_FORMAT, because the creation functions pass fe on only for that value.
    if (lpFormatEtc) {
        *fe = *lpFormatEtc;
        return render == OLERENDER_DRAW ? OLERENDER_FORMAT : render;
    }
    fe->ptd = nullptr;
    fe->lindex = -1;
    fe->dwAspect = aspect;
    // Asking to draw, or asking for a format without naming one, both end as a metafile picture.
    // OLERENDER_FORMAT with CF_DIB goes on to the lines below and gets CF_DIB in global memory.
    if (render == OLERENDER_DRAW || (render == OLERENDER_FORMAT && cf == 0)) {
        fe->cfFormat = CF_METAFILEPICT;
        fe->tymed = TYMED_MFPICT;
        return OLERENDER_FORMAT;
    }
    // For the remaining values, such as OLERENDER_NONE, fe is filled too but the callers pass null
    // in its place.
    fe->cfFormat = cf;
    fe->tymed = PictureTymed(cf);
    return render;
}

}  // namespace

BOOL PASCAL COleClientItem::CanCreateFromData(const COleDataObject* pDataObject)
{
    // FALSE asks for the interface without a reference, so there is nothing to release here. A
    // null or unattached data object gives a null pointer and the answer FALSE.
    LPDATAOBJECT p = pDataObject ? const_cast<COleDataObject*>(pDataObject)->GetIDataObject(FALSE) : nullptr;
    if (!p) return FALSE;
    HRESULT hr = ::OleQueryCreateFromData(p);
    // OLE_S_STATIC means the data holds only a picture; that counts as creatable because
    // CreateFromData hands such data to CreateStaticFromData. An enhanced metafile is asked for
    // separately, as CreateStaticFromData can use it whatever the query answered.
    if (hr == S_OK || hr == OLE_S_STATIC) return TRUE;
    return const_cast<COleDataObject*>(pDataObject)->IsDataAvailable(CF_ENHMETAFILE);
}

BOOL PASCAL COleClientItem::CanCreateLinkFromData(const COleDataObject* pDataObject)
{
    LPDATAOBJECT p = pDataObject ? const_cast<COleDataObject*>(pDataObject)->GetIDataObject(FALSE) : nullptr;
    return p && ::OleQueryLinkFromData(p) == S_OK;
}

BOOL COleClientItem::CreateNewItem(REFCLSID clsid, OLERENDER render, CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    // An item holds at most one object, so a second creation is refused and the first object stays
    // as it was. The object is tested first, so a refusal makes no storage.
    if (m_lpObject || !MakeStorage()) return FALSE;
    FORMATETC fe;
    OLERENDER r = RenderFormat(render, cfFormat, lpFormatEtc, m_nDrawAspect, &fe);
    // The format goes along only with OLERENDER_FORMAT. The object gets the item's site and
    // storage from the start and lands directly in m_lpObject; FinishCreate judges the result.
    SCODE sc = ::OleCreate(clsid, IID_IOleObject, r, r == OLERENDER_FORMAT ? &fe : nullptr, GetClientSite(),
                           m_lpStorage, (void**)&m_lpObject);
    return FinishCreate(sc);
}

BOOL COleClientItem::CreateFromData(COleDataObject* pDataObject, OLERENDER render, CLIPFORMAT cfFormat,
                                    LPFORMATETC lpFormatEtc)
{
    LPDATAOBJECT p = pDataObject ? pDataObject->GetIDataObject(FALSE) : nullptr;
    if (!p || m_lpObject) return FALSE;
    // data with nothing to embed but a picture makes a static object (see
    // afxole.h)
    if (::OleQueryCreateFromData(p) != S_OK) return CreateStaticFromData(pDataObject, render, cfFormat, lpFormatEtc);
    if (!MakeStorage()) return FALSE;
    FORMATETC fe;
    OLERENDER r = RenderFormat(render, cfFormat, lpFormatEtc, m_nDrawAspect, &fe);
    SCODE sc = ::OleCreateFromData(p, IID_IOleObject, r, r == OLERENDER_FORMAT ? &fe : nullptr, GetClientSite(),
                                   m_lpStorage, (void**)&m_lpObject);
    return FinishCreate(sc);
}

BOOL COleClientItem::CreateLinkFromData(COleDataObject* pDataObject, OLERENDER render, CLIPFORMAT cfFormat,
                                        LPFORMATETC lpFormatEtc)
{
    LPDATAOBJECT p = pDataObject ? pDataObject->GetIDataObject(FALSE) : nullptr;
    // The tests run from left to right, so the storage is made only once there is data to link to
    // and no object yet.
    if (!p || m_lpObject || !MakeStorage()) return FALSE;
    FORMATETC fe;
    OLERENDER r = RenderFormat(render, cfFormat, lpFormatEtc, m_nDrawAspect, &fe);
    SCODE sc = ::OleCreateLinkFromData(p, IID_IOleObject, r, r == OLERENDER_FORMAT ? &fe : nullptr, GetClientSite(),
                                       m_lpStorage, (void**)&m_lpObject);
    return FinishCreate(sc);
}

// Makes an object that is only a picture, with no server behind it. render and cfFormat merely
// choose the picture's format here; the creation itself always uses OLERENDER_FORMAT.
BOOL COleClientItem::CreateStaticFromData(COleDataObject* pDataObject, OLERENDER render, CLIPFORMAT cfFormat,
                                          LPFORMATETC lpFormatEtc)
{
    LPDATAOBJECT p = pDataObject ? pDataObject->GetIDataObject(FALSE) : nullptr;
    if (!p || m_lpObject || !MakeStorage()) return FALSE;
    FORMATETC fe{};
    if (lpFormatEtc) {
        fe = *lpFormatEtc;
    } else {
        CLIPFORMAT cf = cfFormat;
        // Without a definite format the data is searched in the order of kPictureFormats. Data
        // offering CF_BITMAP and CF_DIB gives CF_DIB in global memory, since CF_DIB stands earlier
        // in the list. If none of the four is there, the creation fails.
        if (render == OLERENDER_DRAW || cf == 0) {
            cf = 0;
            for (CLIPFORMAT c : kPictureFormats)
                if (pDataObject->IsDataAvailable(c)) {
                    cf = c;
                    break;
                }
            if (!cf) return FALSE;
        }
        fe.cfFormat = cf;
        fe.dwAspect = m_nDrawAspect;
        fe.lindex = -1;
        fe.tymed = PictureTymed(cf);
    }
    SCODE sc = ::OleCreateStaticFromData(p, IID_IOleObject, OLERENDER_FORMAT, &fe, GetClientSite(), m_lpStorage,
                                         (void**)&m_lpObject);
    return FinishCreate(sc);
}

BOOL COleClientItem::CreateFromFile(LPCSTR lpszFileName, REFCLSID clsid, OLERENDER render, CLIPFORMAT cfFormat,
                                    LPFORMATETC lpFormatEtc)
{
    if (!lpszFileName || m_lpObject) return FALSE;
    std::wstring name = Wide(lpszFileName);
    CLSID found = clsid;
    // The file is looked up only when the caller names no class. The lookup must come before
    // MakeStorage, because the metafile branch creates its object by way of CreateStaticFromData.
    if (IsEqualCLSID(clsid, CLSID_NULL) && FAILED(::GetClassFile(name.c_str(), &found))) {
        // No class claims the file: an enhanced metafile asked for as one
        // becomes a static picture of it.
        CLIPFORMAT cf = lpFormatEtc ? lpFormatEtc->cfFormat : cfFormat;
        if (cf != CF_ENHMETAFILE) return FALSE;
        HENHMETAFILE hemf = ::GetEnhMetaFileA(lpszFileName);
        if (!hemf) return FALSE;
        // The metafile is wrapped in a data source so that the static creation can read it like
        // any clipboard data. CacheData takes over the medium, so hemf is not deleted here.
        COleDataSource* pSource = new COleDataSource;
        STGMEDIUM med{};
        med.tymed = TYMED_ENHMF;
        med.hEnhMetaFile = hemf;
        FORMATETC fe{CF_ENHMETAFILE, nullptr, (DWORD)m_nDrawAspect, -1, TYMED_ENHMF};
        pSource->CacheData(CF_ENHMETAFILE, &med, &fe);
        BOOL ok;
        {
            // The inner block ends the data object, and with it the reference Attach took over,
            // before the source's own reference is dropped below. That last release then frees the
            // source and the metafile with it.
            COleDataObject data;
            data.Attach(pSource->GetDataObject(TRUE), TRUE);
            ok = CreateStaticFromData(&data, OLERENDER_FORMAT, CF_ENHMETAFILE, &fe);
        }
        pSource->InternalRelease();
        return ok;
    }
    if (!MakeStorage()) return FALSE;
    FORMATETC fe;
    OLERENDER r = RenderFormat(render, cfFormat, lpFormatEtc, m_nDrawAspect, &fe);
    SCODE sc = ::OleCreateFromFile(found, name.c_str(), IID_IOleObject, r, r == OLERENDER_FORMAT ? &fe : nullptr,
                                   GetClientSite(), m_lpStorage, (void**)&m_lpObject);
    return FinishCreate(sc);
}

BOOL COleClientItem::CreateLinkFromFile(LPCSTR lpszFileName, OLERENDER render, CLIPFORMAT cfFormat,
                                        LPFORMATETC lpFormatEtc)
{
    if (!lpszFileName || m_lpObject || !MakeStorage()) return FALSE;
    std::wstring name = Wide(lpszFileName);
    FORMATETC fe;
    OLERENDER r = RenderFormat(render, cfFormat, lpFormatEtc, m_nDrawAspect, &fe);
    SCODE sc = ::OleCreateLinkToFile(name.c_str(), IID_IOleObject, r, r == OLERENDER_FORMAT ? &fe : nullptr,
                                     GetClientSite(), m_lpStorage, (void**)&m_lpObject);
    return FinishCreate(sc);
}

// Copies through the storage: the source's state is saved to its storage, the whole storage is
// copied into this item's own, and a new object is loaded from the copy. The two items share
// nothing afterwards. Cloning an item onto itself fails, because its m_lpObject is already set.
BOOL COleClientItem::CreateCloneFrom(const COleClientItem* pSrcItem)
{
    COleClientItem* src = const_cast<COleClientItem*>(pSrcItem);
    if (!src || !src->m_lpObject || !src->m_lpStorage || m_lpObject || !MakeStorage()) return FALSE;
    // what the source holds now, running or not
    if (src->IsModified()) src->SaveObject();
    if (FAILED(src->m_lpStorage->CopyTo(0, nullptr, nullptr, m_lpStorage))) return FALSE;
    // Must be set before FinishCreate, since Connect registers the view advise for m_nDrawAspect.
    m_nDrawAspect = src->m_nDrawAspect;
    SCODE sc = ::OleLoad(m_lpStorage, IID_IOleObject, GetClientSite(), (void**)&m_lpObject);
    return FinishCreate(sc);
}

// The common end of every creation and of loading. Any success code is accepted as long as an
// object came with it, and an object that came with a failure is released, so on FALSE the item
// has no object and is empty. The storage remains; Serialize drops it itself.
BOOL COleClientItem::FinishCreate(SCODE sc)
{
    if (FAILED(sc) || !m_lpObject) {
        if (m_lpObject) {
            m_lpObject->Release();
            m_lpObject = nullptr;
        }
        m_nItemState = emptyState;
        return FALSE;
    }
    if (!Connect()) {
        Release(OLECLOSE_NOSAVE);
        return FALSE;
    }
    // This sends the first OLE_CHANGED_STATE of the new object, at a point where it is fully
    // connected.
    SetItemState(loadedState);
    return TRUE;
}

// Ties the object to the item: the site for calls, names for the server's window title, and two
// advise connections, one for the object's events and one for its view. Release undoes these
// steps, so a connection added here needs its counterpart there.
BOOL COleClientItem::Connect()
{
    LPOLEOBJECT obj = m_lpObject;
    obj->SetClientSite(GetClientSite());
    std::wstring app = Wide(AfxGetAppName() ? AfxGetAppName() : "");
    // The title is read once; an item without a document passes an empty name.
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    std::wstring doc = Wide(title);
    obj->SetHostNames(app.c_str(), doc.c_str());
    // An object may lack this interface. m_lpViewObject is then null, and drawing and the cached
    // extent fall back on the enhanced metafile in the cache.
    obj->QueryInterface(IID_IViewObject2, (void**)&m_lpViewObject);
    obj->Advise(static_cast<IAdviseSink*>(m_pSite), &m_dwConnection);
    if (m_lpViewObject) m_lpViewObject->SetAdvise(m_nDrawAspect, 0, static_cast<IAdviseSink*>(m_pSite));
    ::OleSetContainedObject(obj, TRUE);

    // the type: a link, a static picture or an embedding
    m_nItemType = OT_EMBEDDED;
    // Having IOleLink is what makes an object a link. The interface is only probed for, so it is
    // released at once.
    IOleLink* link = nullptr;
    if (SUCCEEDED(obj->QueryInterface(IID_IOleLink, (void**)&link)) && link) {
        m_nItemType = OT_LINK;
        link->Release();
    } else {
        // Static pictures are told by the class they report. An object that cannot name its class
        // stays an embedding.
        CLSID clsid;
        if (SUCCEEDED(obj->GetUserClassID(&clsid)) &&
            (IsEqualCLSID(clsid, CLSID_StaticMetafile) || IsEqualCLSID(clsid, CLSID_StaticDib) ||
             IsEqualCLSID(clsid, CLSID_Picture_EnhMetafile) || IsEqualCLSID(clsid, CLSID_Picture_Metafile) ||
             IsEqualCLSID(clsid, CLSID_Picture_Dib)))
            m_nItemType = OT_STATIC;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Attributes

void COleClientItem::GetClassID(CLSID* pClassID) const
{
    // The result is CLSID_NULL before the object is asked, so an empty item gives a defined value.
    if (!pClassID) return;
    *pClassID = CLSID_NULL;
    if (m_lpObject) m_lpObject->GetUserClassID(pClassID);
}

CString COleClientItem::GetUserType(USERCLASSTYPE nUserClassType) const
{
    if (!m_lpObject) return CString();
    LPOLESTR w = nullptr;
    if (FAILED(m_lpObject->GetUserType(nUserClassType, &w)) || !w) return CString();
    // The text is copied before the block is freed; it was allocated by the object with the task
    // allocator, and the caller of GetUserType has to free it.
    CString s = Narrow(w);
    ::CoTaskMemFree(w);
    return s;
}

// The size is in HIMETRIC. An aspect of -1 stands for the item's current one.
BOOL COleClientItem::GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect)
{
    if (!m_lpObject || !lpSize) return FALSE;
    if (nDrawAspect == (DVASPECT)-1) nDrawAspect = m_nDrawAspect;
    SIZEL s{0, 0};
    // An object may succeed and still report an empty size, so a width or height that isn't
    // positive counts as no answer and the cache is asked. If that has none either, the result is
    // FALSE and lpSize is untouched.
    if (FAILED(m_lpObject->GetExtent(nDrawAspect, &s)) || s.cx <= 0 || s.cy <= 0) return GetCachedExtent(lpSize, nDrawAspect);
    lpSize->cx = s.cx;
    lpSize->cy = s.cy;
    return TRUE;
}

namespace {

// The enhanced metafile the object's cache holds for an aspect (the caller
// deletes it); null when none.
HENHMETAFILE CachedEnhMetafile(LPOLEOBJECT obj, DVASPECT aspect)
{
    IDataObject* data = nullptr;
    if (FAILED(obj->QueryInterface(IID_IDataObject, (void**)&data)) || !data) return nullptr;
    // The request must name the same aspect the caller draws or measures, as a cache can hold a
    // separate picture for each.
    FORMATETC fe{CF_ENHMETAFILE, nullptr, (DWORD)aspect, -1, TYMED_ENHMF};
    STGMEDIUM med{};
    HENHMETAFILE h = nullptr;
    if (SUCCEEDED(data->GetData(&fe, &med))) {
        // The medium is released right after, which would take its metafile along, so the caller
        // gets a copy in memory.
        if (med.tymed == TYMED_ENHMF) h = ::CopyEnhMetaFileA(med.hEnhMetaFile, nullptr);
        ::ReleaseStgMedium(&med);
    }
    data->Release();
    return h;
}

// Whether an enhanced metafile is sound enough to play: its records lie
// inside it, start with the header and end with EMR_EOF, and the records
// that name an object of the handle table name one inside it (Wine's
// player trusts them). A picture that fails is not drawn.
bool PlayableEnhMetafile(HENHMETAFILE h)
{
    // A first call without a buffer gives the size, a second fetches the bytes. Working on this
    // copy lets every record be checked before one is played.
    UINT n = ::GetEnhMetaFileBits(h, 0, nullptr);
    if (n < sizeof(ENHMETAHEADER)) return false;
    std::vector<BYTE> b(n);
    if (::GetEnhMetaFileBits(h, n, b.data()) != n) return false;
    const ENHMETAHEADER* hd = reinterpret_cast<const ENHMETAHEADER*>(b.data());
    if (hd->iType != EMR_HEADER || hd->nSize < sizeof(ENHMETAHEADER) - 12 || hd->nSize > n) return false;
    DWORD handles = hd->nHandles;
    DWORD last = 0;
    // Walks from record to record. Each begins with a 4-byte type and a 4-byte size that counts
    // the whole record, so fewer than 8 bytes left cannot hold one.
    for (size_t at = 0; at < n;) {
        if (n - at < 8) return false;
        DWORD type, size;
        memcpy(&type, &b[at], 4);
        memcpy(&size, &b[at + 4], 4);
        // The minimum of 8 makes sure the walk moves on. The comparison uses the bytes left and
        // cannot overflow: with n = 200 and at = 180 a size of 24 is refused, because only 20
        // bytes remain.
        if (size < 8 || size % 4 || size > n - at) return false;
        switch (type) {
        case EMR_SELECTOBJECT: case EMR_DELETEOBJECT: case EMR_SELECTPALETTE: case EMR_CREATEPEN:
        case EMR_CREATEBRUSHINDIRECT: case EMR_EXTCREATEFONTINDIRECTW: case EMR_CREATEPALETTE:
        case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT: case EMR_EXTCREATEPEN: {
            // These records carry the object's index right after type and size, at offset 8, so
            // they need at least 12 bytes.
            if (size < 12) return false;
            DWORD index;
            memcpy(&index, &b[at + 8], 4);
            // The top bit marks a stock object, which has no slot in the table; only selecting and
            // deleting may name one. A creating record with that bit set falls through to the
            // range test and fails there.
            bool stock = (index & 0x80000000u) && (type == EMR_SELECTOBJECT || type == EMR_DELETEOBJECT ||
                                                    type == EMR_SELECTPALETTE);
            // Slot 0 belongs to the metafile itself. With 4 handles the indexes 1 to 3 pass, while
            // 0 and 4 are refused.
            if (!stock && (index == 0 || index >= handles)) return false;
            break;
        }
        default:
            break;
        }
        last = type;
        at += size;
    }
    // An empty walk cannot reach this, as the header test needs bytes. A file whose records fit
    // but stop without the end record is refused.
    return last == EMR_EOF;
}

}  // namespace

BOOL COleClientItem::GetCachedExtent(LPSIZE lpSize, DVASPECT nDrawAspect)
{
    if (!m_lpObject || !lpSize) return FALSE;
    if (nDrawAspect == (DVASPECT)-1) nDrawAspect = m_nDrawAspect;
    SIZEL s{0, 0};
    // The view object answers from its cache without starting a server, so it comes first; as in
    // GetExtent, an empty size counts as no answer.
    if (m_lpViewObject && SUCCEEDED(m_lpViewObject->GetExtent(nDrawAspect, -1, nullptr, &s)) && s.cx > 0 && s.cy > 0) {
        lpSize->cx = s.cx;
        lpSize->cy = s.cy;
        return TRUE;
    }
    // an enhanced metafile in the cache: its frame (HIMETRIC)
    if (HENHMETAFILE h = CachedEnhMetafile(m_lpObject, nDrawAspect)) {
        ENHMETAHEADER hd{};
        ::GetEnhMetaFileHeader(h, sizeof hd, &hd);
        ::DeleteEnhMetaFile(h);
        // The frame is already in 0.01 mm, so it needs no conversion: left 100 and right 2640 give
        // a width of 2540, one inch.
        LONG cx = hd.rclFrame.right - hd.rclFrame.left, cy = hd.rclFrame.bottom - hd.rclFrame.top;
        if (cx > 0 && cy > 0) {
            lpSize->cx = cx;
            lpSize->cy = cy;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL COleClientItem::SetExtent(const CSize& size, DVASPECT nDrawAspect)
{
    if (!m_lpObject) return FALSE;
    SIZEL s{size.cx, size.cy};
    return SUCCEEDED(m_lpObject->SetExtent(nDrawAspect, &s));
}

// The view advise is moved to the new aspect, since a view object keeps a single advise connection
// and would otherwise go on reporting the old aspect. The handler runs after both are in place.
void COleClientItem::SetDrawAspect(DVASPECT nDrawAspect)
{
    if (m_nDrawAspect == nDrawAspect) return;
    m_nDrawAspect = nDrawAspect;
    if (m_lpViewObject) m_lpViewObject->SetAdvise(nDrawAspect, 0, static_cast<IAdviseSink*>(m_pSite));
    OnChange(OLE_CHANGED_ASPECT, nDrawAspect);
}

// The returned handle belongs to the item, not to the caller. It is valid until the next
// successful call or the item's end, whichever comes first.
HGLOBAL COleClientItem::GetIconicMetafile()
{
    if (!m_lpObject) return nullptr;
    IDataObject* data = nullptr;
    if (FAILED(m_lpObject->QueryInterface(IID_IDataObject, (void**)&data)) || !data) return nullptr;
    FORMATETC fe{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
    STGMEDIUM med{};
    HGLOBAL h = nullptr;
    if (SUCCEEDED(data->GetData(&fe, &med))) {
        STGMEDIUM own;
        // A copy is taken because releasing the medium frees the original picture.
        if (med.tymed == TYMED_MFPICT && CopyMedium(med, CF_METAFILEPICT, &own)) h = own.hMetaFilePict;
        ::ReleaseStgMedium(&med);
    }
    data->Release();
    if (!h) return nullptr;
    // The previous picture is freed only now that a new one exists, so a failed call leaves the
    // earlier handle valid.
    if (m_hIconic) {
        STGMEDIUM old{};
        old.tymed = TYMED_MFPICT;
        old.hMetaFilePict = m_hIconic;
        ::ReleaseStgMedium(&old);
    }
    m_hIconic = h;
    return h;
}

BOOL COleClientItem::SetIconicMetafile(HGLOBAL hMetaPict)
{
    if (!m_lpObject || !hMetaPict) return FALSE;
    IOleCache* cache = nullptr;
    if (FAILED(m_lpObject->QueryInterface(IID_IOleCache, (void**)&cache)) || !cache) return FALSE;
    FORMATETC fe{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
    DWORD conn = 0;
    // ADVF_NODATA sets up a cache entry for the icon without asking the object to render one; the
    // picture is supplied by hand below. An entry that already exists serves as well.
    HRESULT hr = cache->Cache(&fe, ADVF_NODATA, &conn);
    BOOL ok = FALSE;
    if (SUCCEEDED(hr) || hr == CACHE_S_SAMECACHE) {
        STGMEDIUM med{};
        med.tymed = TYMED_MFPICT;
        med.hMetaFilePict = hMetaPict;
        // the cache takes a copy: the caller's block stays the caller's
        ok = SUCCEEDED(cache->SetData(&fe, &med, FALSE));
    }
    cache->Release();
    return ok;
}

BOOL COleClientItem::IsModified() const
{
    if (!m_lpObject) return FALSE;
    IPersistStorage* ps = nullptr;
    // An object that cannot be asked counts as modified, and so does any answer other than
    // S_FALSE, an error included. Callers save when this is TRUE, so doubt leads to a save and not
    // to lost changes.
    if (FAILED(m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&ps)) || !ps) return TRUE;
    HRESULT hr = ps->IsDirty();
    ps->Release();
    return hr != S_FALSE;
}

BOOL COleClientItem::IsRunning() const { return m_lpObject && ::OleIsRunning(m_lpObject); }

OLEUPDATE COleClientItem::GetLinkUpdateOptions()
{
    // The value returned for an item that is empty, isn't a link or gives no answer.
    OLEUPDATE opt = OLEUPDATE_ALWAYS;
    IOleLink* link = nullptr;
    if (m_lpObject && SUCCEEDED(m_lpObject->QueryInterface(IID_IOleLink, (void**)&link)) && link) {
        DWORD d = 0;
        if (SUCCEEDED(link->GetUpdateOptions(&d))) opt = (OLEUPDATE)d;
        link->Release();
    }
    return opt;
}

void COleClientItem::SetLinkUpdateOptions(OLEUPDATE dwUpdateOpt)
{
    IOleLink* link = nullptr;
    if (m_lpObject && SUCCEEDED(m_lpObject->QueryInterface(IID_IOleLink, (void**)&link)) && link) {
        link->SetUpdateOptions(dwUpdateOpt);
        link->Release();
    }
}

BOOL COleClientItem::UpdateLink()
{
    if (!m_lpObject) return FALSE;
    return SUCCEEDED(m_lpObject->Update());
}

// Only S_OK means current; S_FALSE and errors both count as out of date.
BOOL COleClientItem::IsLinkUpToDate() const { return m_lpObject && m_lpObject->IsUpToDate() == S_OK; }

// ---------------------------------------------------------------------------
// Drawing

BOOL COleClientItem::Draw(CDC* pDC, LPCRECT lpBounds, DVASPECT nDrawAspect)
{
    if (!m_lpObject || !pDC || !lpBounds) return FALSE;
    if (nDrawAspect == (DVASPECT)-1) nDrawAspect = m_nDrawAspect;
    RECTL rc{lpBounds->left, lpBounds->top, lpBounds->right, lpBounds->bottom};
    // The object's own view is tried first with the bounds in the context's logical units. The
    // cached metafile is used only if there is no view object or it fails, and is played only
    // after PlayableEnhMetafile has passed it.
    if (m_lpViewObject &&
        SUCCEEDED(m_lpViewObject->Draw(nDrawAspect, -1, nullptr, nullptr, nullptr, pDC->GetSafeHdc(), &rc, nullptr,
                                       nullptr, 0)))
        return TRUE;
    if (HENHMETAFILE h = CachedEnhMetafile(m_lpObject, nDrawAspect)) {
        BOOL ok = PlayableEnhMetafile(h) && ::PlayEnhMetaFile(pDC->GetSafeHdc(), h, lpBounds);
        ::DeleteEnhMetaFile(h);
        return ok;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Verbs

void PASCAL COleClientItem::ReportError(SCODE sc)
{
    COleException e(sc);
    // The exception lives on the stack and must not be deleted as one made with new would be.
    e.m_bAutoDelete = FALSE;
    e.ReportError();
}

// Runs a verb and reports failure by throwing; DoVerb is the form that answers with FALSE.
void COleClientItem::Activate(LONG nVerb, CView* pView, LPMSG lpMsg)
{
    if (!m_lpObject) AfxThrowOleException(E_UNEXPECTED);
    // A null view leaves the one from an earlier activation in place, while the parent window
    // below is then null for this call.
    if (pView) m_pView = pView;
    HWND hParent = pView ? pView->GetSafeHwnd() : nullptr;
    CRect rc(0, 0, 0, 0);
    // The item is asked for its position first, because the object needs the rectangle during the
    // call. The base class gives an empty one.
    OnGetItemPosition(rc);
    SCODE sc = m_lpObject->DoVerb(nVerb, lpMsg, GetClientSite(), -1, hParent, &rc);
    if (FAILED(sc)) AfxThrowOleException(sc);
}

// Shows the error and ends the exception. Only COleException is caught, so an exception of another
// kind passes on to the caller.
BOOL COleClientItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg)
{
    try {
        Activate(nVerb, pView, lpMsg);
    } catch (COleException* e) {
        ReportError(e->m_sc);
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// Closes the server but keeps the object and its connections, unlike Release, so the item can
// still be drawn and activated again. In-place activation is ended first, while the object can
// still answer.
void COleClientItem::Close(OLECLOSE dwCloseOption)
{
    if (!m_lpObject) return;
    if (IsInPlaceActive()) Deactivate();
    m_lpObject->Close(dwCloseOption);
    SetItemState(loadedState);
}

void COleClientItem::OnGetItemPosition(CRect& rPosition) { rPosition.SetRectEmpty(); }

void COleClientItem::OnChange(OLE_NOTIFICATION, DWORD) {}

// Writes the object into the storage it was created on or loaded from, which is why OleSave is
// told the storage is the same one.
BOOL COleClientItem::SaveObject()
{
    if (!m_lpObject || !m_lpStorage) return FALSE;
    IPersistStorage* ps = nullptr;
    if (FAILED(m_lpObject->QueryInterface(IID_IPersistStorage, (void**)&ps)) || !ps) return FALSE;
    HRESULT hr = ::OleSave(ps, m_lpStorage, TRUE);
    // Called whether or not the save worked: after a save the object may not write to its storage
    // until it is told the save is over. Null says that it keeps the storage it has.
    ps->SaveCompleted(nullptr);
    ps->Release();
    if (SUCCEEDED(hr)) hr = m_lpStorage->Commit(STGC_DEFAULT);
    return SUCCEEDED(hr);
}

// Called by the site when the object asks to be saved. The document is marked modified because its
// file no longer matches the item. Saves made by Serialize, cloning and the clipboard call
// SaveObject directly and leave that flag alone.
BOOL COleClientItem::OnSaveObject()
{
    BOOL ok = SaveObject();
    if (ok && m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
    return ok;
}

// ---------------------------------------------------------------------------
// Clipboard data and the archive form

void COleClientItem::GetClipboardData(COleDataSource* pDataSource, BOOL, LPPOINT lpOffset, LPSIZE lpSize)
{
    if (!pDataSource || !m_lpObject) return;
    // The data is copied from the storage, so changes still held by the object have to be written
    // there first.
    if (IsModified()) SaveObject();
    // "Embedded Object": a copy of the item's storage
    LPSTORAGE copy = nullptr;
    // A separate storage, so later edits of the item don't reach what was put on the clipboard.
    // The item doesn't need the copy's lock bytes and passes null for them.
    if (FAILED(CreateMemoryStorage(nullptr, &copy))) AfxThrowMemoryException();
    if (FAILED(m_lpStorage->CopyTo(0, nullptr, nullptr, copy))) {
        copy->Release();
        AfxThrowOleException(E_FAIL);
    }
    STGMEDIUM med{};
    med.tymed = TYMED_ISTORAGE;
    med.pstg = copy;
    FORMATETC fe{EmbeddedObjectFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    // The data source takes over the medium and with it the copy's reference, so the copy isn't
    // released here.
    pDataSource->CacheData(EmbeddedObjectFormat(), &med, &fe);

    // "Object Descriptor"
    CLSID clsid;
    GetClassID(&clsid);
    SIZE size{0, 0};
    // A size given by the caller wins over the object's own. If neither exists the descriptor
    // carries 0 by 0.
    if (lpSize)
        size = *lpSize;
    else
        GetExtent(&size);
    POINTL pt{lpOffset ? lpOffset->x : 0, lpOffset ? lpOffset->y : 0};
    DWORD status = 0;
    m_lpObject->GetMiscStatus(m_nDrawAspect, &status);
    if (HGLOBAL h = MakeObjectDescriptor(clsid, m_nDrawAspect, SIZEL{size.cx, size.cy}, pt, status,
                                         GetUserType(USERCLASSTYPE_FULL)))
        pDataSource->CacheGlobalData(ObjectDescriptorFormat(), h);

    // the cache's picture
    IDataObject* data = nullptr;
    if (SUCCEEDED(m_lpObject->QueryInterface(IID_IDataObject, (void**)&data)) && data) {
        FORMATETC pf{CF_METAFILEPICT, nullptr, (DWORD)m_nDrawAspect, -1, TYMED_MFPICT};
        STGMEDIUM pm{};
        if (SUCCEEDED(data->GetData(&pf, &pm))) {
            STGMEDIUM own;
            // The source gets its own copy, since the fetched medium is released next. An object
            // without a metafile picture simply leaves this format out.
            if (CopyMedium(pm, CF_METAFILEPICT, &own)) pDataSource->CacheData(CF_METAFILEPICT, &own, &pf);
            ::ReleaseStgMedium(&pm);
        }
        data->Release();
    }
}

namespace {

// Leads every stored item, and Serialize refuses data that starts with anything else.
const DWORD kItemMagic = 0x4D544951;  // "QITM"
// Bounds of what a stored item may hold: elements nest at most kMaxDepth
// deep, a name has at most 31 characters (the storage's own limit), a
// stream at most kMaxStream bytes.
const int kMaxDepth = 16;
// ReadName tests a stored length against this before it reads a single character.
const DWORD kMaxName = 31;
// 64 MiB. The writer and the reader both test against it.
const DWORD kMaxStream = 0x04000000;
// These values are written to the archive, so changing one makes items stored earlier unreadable.
enum : DWORD { kElemEnd = 0, kElemStream = 1, kElemStorage = 2 };

// A 32-bit count, then one 16-bit unit per character and no terminator: "CONTENTS" takes 4 + 16 =
// 20 bytes.
void WriteName(CArchive& ar, const WCHAR* name)
{
    DWORD n = (DWORD)std::min<size_t>(wcslen(name), kMaxName);
    ar << n;
    for (DWORD i = 0; i < n; ++i) ar << (WORD)name[i];
}

// The elements of a storage: its class, then each stream with its bytes
// and each storage with its own elements, then the end mark.
void WriteStorage(CArchive& ar, IStorage* stg, int depth)
{
    // STATFLAG_NONAME leaves the name out, so there is no string to free.
    STATSTG st{};
    stg->Stat(&st, STATFLAG_NONAME);
    ar.Write(&st.clsid, sizeof st.clsid);
    IEnumSTATSTG* en = nullptr;
    if (depth < kMaxDepth && SUCCEEDED(stg->EnumElements(0, nullptr, 0, &en)) && en) {
        STATSTG e{};
        while (en->Next(1, &e, nullptr) == S_OK) {
            if (e.type == STGTY_STREAM && e.cbSize.QuadPart <= kMaxStream) {
                IStream* s = nullptr;
                if (SUCCEEDED(stg->OpenStream(e.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
                    DWORD n = e.cbSize.LowPart;
                    // The bytes are read before the mark is written, so a stream that cannot be
                    // opened leaves no trace in the archive, and a short read throws before a
                    // length is promised that the data doesn't fill.
                    std::vector<BYTE> bytes(n);
                    ULONG got = 0;
                    if (n) s->Read(bytes.data(), n, &got);
                    s->Release();
                    if (got != n) AfxThrowArchiveException(CArchiveException::genericException);
                    ar << kElemStream;
                    WriteName(ar, e.pwcsName);
                    ar << n;
                    if (n) ar.Write(bytes.data(), n);
                }
            } else if (e.type == STGTY_STORAGE) {
                IStorage* sub = nullptr;
                if (SUCCEEDED(stg->OpenStorage(e.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub))) {
                    ar << kElemStorage;
                    WriteName(ar, e.pwcsName);
                    // The nested call can throw from the archive. This level then still owns the
                    // substorage, the element's name and the enumerator, and must free all three
                    // before passing the exception on.
                    try {
                        WriteStorage(ar, sub, depth + 1);
                    } catch (...) {
                        sub->Release();
                        ::CoTaskMemFree(e.pwcsName);
                        en->Release();
                        throw;
                    }
                    sub->Release();
                }
            }
            ::CoTaskMemFree(e.pwcsName);
            e.pwcsName = nullptr;
        }
        en->Release();
    }
    // Written for an empty storage as well; ReadStorage loops until it meets this mark.
    ar << kElemEnd;
}

// The one way out for stored data that breaks the rules. It throws, so the code after a call to it
// is not reached.
void Bad() { AfxThrowArchiveException(CArchiveException::badIndex); }

std::wstring ReadName(CArchive& ar)
{
    DWORD n = 0;
    ar >> n;
    if (n == 0 || n > kMaxName) Bad();
    std::wstring w;
    for (DWORD i = 0; i < n; ++i) {
        WORD c = 0;
        ar >> c;
        // the characters a storage refuses in a name, and none
        if (c == 0 || c == L'/' || c == L'\\' || c == L':' || c == L'!') Bad();
        w.push_back((wchar_t)c);
    }
    return w;
}

// Reads elements into a storage (see WriteStorage).
void ReadStorage(CArchive& ar, IStorage* stg, int depth)
{
    CLSID clsid;
    // A raw read signals the end of the data only by a short count, so the count is tested here
    // and for the stream pieces below.
    if (ar.Read(&clsid, sizeof clsid) != sizeof clsid) AfxThrowArchiveException(CArchiveException::endOfFile);
    stg->SetClass(clsid);
    for (;;) {
        DWORD kind = 0;
        ar >> kind;
        if (kind == kElemEnd) return;
        if (kind == kElemStream) {
            std::wstring name = ReadName(ar);
            DWORD n = 0;
            ar >> n;
            if (n > kMaxStream) Bad();
            IStream* s = nullptr;
            // STGM_CREATE replaces an element of the same name, so if a name occurs twice the
            // later one stays.
            if (FAILED(stg->CreateStream(name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s))) Bad();
            try {
                // read in pieces: the length is trusted only as far as the
                // bytes go
                BYTE buf[0x4000];
                // A length of 40000 is read as 16384, 16384 and 7232 bytes. A false length thus
                // fails at the end of the data, before memory for all of it is claimed.
                for (DWORD done = 0; done < n;) {
                    UINT want = (UINT)std::min<DWORD>(n - done, sizeof buf);
                    if (ar.Read(buf, want) != want) AfxThrowArchiveException(CArchiveException::endOfFile);
                    ULONG put = 0;
                    // The storage lies in memory, so a failed or short write is reported as a lack
                    // of memory.
                    if (FAILED(s->Write(buf, want, &put)) || put != want) AfxThrowMemoryException();
                    done += want;
                }
            } catch (...) {
                s->Release();
                throw;
            }
            s->Release();
        } else if (kind == kElemStorage) {
            // The outermost storage has depth 0, so the deepest one accepted has depth 15. This
            // also bounds the recursion, which the stored data would otherwise control.
            if (depth + 1 >= kMaxDepth) Bad();
            std::wstring name = ReadName(ar);
            IStorage* sub = nullptr;
            if (FAILED(stg->CreateStorage(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub)))
                Bad();
            try {
                // Reads up to and including the substorage's own end mark, so the loop goes on
                // with the next element of this level.
                ReadStorage(ar, sub, depth + 1);
            } catch (...) {
                sub->Release();
                throw;
            }
            // Each substorage is committed before it is released; the outermost one is left to the
            // caller, as Serialize shows.
            sub->Commit(STGC_DEFAULT);
            sub->Release();
        } else {
            // Elements carry no overall length, so an unknown kind cannot be skipped.
            Bad();
        }
    }
}

}  // namespace

void AFXAPI AfxOleWriteStorage(CArchive& ar, LPSTORAGE lpStorage) { WriteStorage(ar, lpStorage, 0); }
void AFXAPI AfxOleReadStorage(CArchive& ar, LPSTORAGE lpStorage) { ReadStorage(ar, lpStorage, 0); }

// An item is stored as four 32-bit values, the mark, number, type and aspect, followed by the
// elements of its storage. Reading must keep the same order.
void COleClientItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // An empty item has nothing to store. It throws before the first byte, so no half item
        // gets into the archive.
        if (!m_lpObject || !m_lpStorage) AfxThrowArchiveException(CArchiveException::genericException);
        if (IsModified()) SaveObject();
        m_lpStorage->Commit(STGC_DEFAULT);
        ar << kItemMagic << m_dwItemNumber << (DWORD)m_nItemType << (DWORD)m_nDrawAspect;
        WriteStorage(ar, m_lpStorage, 0);
        return;
    }
    // loading: the item is empty, and stays empty on any failure
    Release(OLECLOSE_NOSAVE);
    ReleaseStorage();
    DWORD magic = 0, number = 0, type = 0, aspect = 0;
    // All four values are read before any is judged. The type is only checked for range and not
    // kept: Connect works it out again from the loaded object.
    ar >> magic >> number >> type >> aspect;
    if (magic != kItemMagic || type < OT_LINK || type > OT_STATIC ||
        (aspect != DVASPECT_CONTENT && aspect != DVASPECT_THUMBNAIL && aspect != DVASPECT_ICON &&
         aspect != DVASPECT_DOCPRINT))
        Bad();
    if (!MakeStorage()) AfxThrowMemoryException();
    try {
        ReadStorage(ar, m_lpStorage, 0);
        m_lpStorage->Commit(STGC_DEFAULT);
    } catch (...) {
        // A partly filled storage is dropped, so a later creation does not build on what was left
        // in it.
        ReleaseStorage();
        throw;
    }
    // The number and aspect are taken over only after the storage was read completely. The aspect
    // must be set before FinishCreate, because Connect uses it for the view advise.
    m_dwItemNumber = number;
    m_nDrawAspect = (DVASPECT)aspect;
    SCODE sc = ::OleLoad(m_lpStorage, IID_IOleObject, GetClientSite(), (void**)&m_lpObject);
    if (!FinishCreate(sc)) {
        // FinishCreate has already released the object; the storage has to go as well for the item
        // to be empty.
        ReleaseStorage();
        Bad();
    }
}

// ---------------------------------------------------------------------------
// Documents: item numbers

DWORD COleDocument::GetNewItemNumber()
{
    // One above the highest number in use: items 1, 2 and 5 give 6, and a document without items
    // gives 1. Gaps are not filled, but a number at the top is given out again once its item is
    // gone.
    DWORD n = 0;
    POSITION pos = GetStartPosition();
    while (pos)
        if (COleClientItem* p = GetNextClientItem(pos)) n = std::max(n, p->m_dwItemNumber);
    return n + 1;
}

// ---------------------------------------------------------------------------
// Server items: data and picture

void COleServerItem::CopyToClipboard(BOOL bIncludeLink)
{
    // SetClipboard takes over the source, so unlike in DoDragDrop it is not released here.
    COleDataSource* pSource = OnGetClipboardData(bIncludeLink, nullptr, nullptr);
    if (pSource) pSource->SetClipboard();
}

DROPEFFECT COleServerItem::DoDragDrop(LPCRECT lpItemRect, CPoint ptOffset, BOOL bIncludeLink, DWORD dwEffects,
                                      LPCRECT lpRectStartDrag)
{
    // The rectangle is in pixels and the descriptor wants HIMETRIC, so at 96 pixels per inch a
    // width of 96 becomes 2540. Without a rectangle a null size is passed on, and GetClipboardData
    // asks OnGetExtent.
    CSize size(0, 0);
    if (lpItemRect) {
        size = CSize(lpItemRect->right - lpItemRect->left, lpItemRect->bottom - lpItemRect->top);
        AfxDPToHimetric(nullptr, &size);
    }
    POINT offset = ptOffset;
    COleDataSource* pSource = OnGetClipboardData(bIncludeLink, &offset, lpItemRect ? &size : nullptr);
    if (!pSource) return DROPEFFECT_NONE;
    DROPEFFECT effect = DROPEFFECT_NONE;
    // The source belongs to this function, and its reference is dropped on both ways out, since
    // the drag may end in an exception.
    try {
        effect = pSource->DoDragDrop(dwEffects, lpRectStartDrag);
    } catch (...) {
        pSource->InternalRelease();
        throw;
    }
    pSource->InternalRelease();
    return effect;
}

// The caller receives a source it owns. If filling it throws, it is deleted here, as nobody else
// knows of it yet.
COleDataSource* COleServerItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize)
{
    COleDataSource* pSource = new COleDataSource;
    try {
        GetClipboardData(pSource, bIncludeLink, lpOffset, lpSize);
    } catch (...) {
        delete pSource;
        throw;
    }
    return pSource;
}

// FALSE means the item has no size. GetMetafileData then returns null and the clipboard data goes
// out without a picture.
BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&) { return FALSE; }

BOOL COleServerItem::OnDraw(CDC*, CSize&) { return FALSE; }

// Records OnDraw into a metafile in memory and wraps it in a METAFILEPICT block. The caller owns
// the block and the metafile inside it. Null means there is no picture, which GetClipboardData
// accepts.
HGLOBAL COleServerItem::GetMetafileData()
{
    CSize size(0, 0);
    if (!OnGetExtent(DVASPECT_CONTENT, size) || size.cx <= 0 || size.cy <= 0) return nullptr;
    HDC hdc = ::CreateMetaFileA(nullptr);
    if (!hdc) return nullptr;
    // the picture's own coordinates are HIMETRIC, y upwards from the top
    ::SetMapMode(hdc, MM_ANISOTROPIC);
    ::SetWindowOrgEx(hdc, 0, 0, nullptr);
    ::SetWindowExtEx(hdc, size.cx, size.cy, nullptr);
    CDC dc;
    dc.Attach(hdc);
    BOOL drawn = FALSE;
    try {
        drawn = OnDraw(&dc, size);
    } catch (...) {
        // The CDC must let go of the handle before it is closed, otherwise its destructor would
        // delete a context that no longer exists. Closing also turns the recording into a
        // metafile, which then has to be deleted separately.
        dc.Detach();
        ::DeleteMetaFile(::CloseMetaFile(hdc));
        throw;
    }
    dc.Detach();
    HMETAFILE hmf = ::CloseMetaFile(hdc);
    // A drawing that was refused may still have produced a metafile, so it is deleted before
    // giving up.
    if (!drawn || !hmf) {
        if (hmf) ::DeleteMetaFile(hmf);
        return nullptr;
    }
    // The clipboard formats expect a movable block. Until it exists the metafile has no other
    // owner, hence the deletion if the allocation fails.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(METAFILEPICT));
    if (!h) {
        ::DeleteMetaFile(hmf);
        return nullptr;
    }
    METAFILEPICT* mp = static_cast<METAFILEPICT*>(::GlobalLock(h));
    // In this mapping mode the extents are the picture's suggested size in HIMETRIC, the unit
    // OnGetExtent supplies.
    mp->mm = MM_ANISOTROPIC;
    mp->xExt = size.cx;
    mp->yExt = size.cy;
    mp->hMF = hmf;
    ::GlobalUnlock(h);
    return h;
}

void COleServerItem::GetClipboardData(COleDataSource* pDataSource, BOOL, LPPOINT lpOffset, LPSIZE lpSize)
{
    if (!pDataSource) return;
    // The object descriptor: the class of the document's object (none
    // while the template has no server), the user type is the template's
    // file type.
    CSize size(0, 0);
    // A size passed in, such as the one DoDragDrop works out, wins over the item's own. If
    // OnGetExtent has none either, the descriptor carries 0 by 0.
    if (lpSize)
        size = CSize(lpSize->cx, lpSize->cy);
    else
        OnGetExtent(DVASPECT_CONTENT, size);
    // Stays empty if the item has no document or the document has no template.
    CString userType;
    if (COleServerDoc* pDoc = GetDocument())
        if (CDocTemplate* t = pDoc->GetDocTemplate()) t->GetDocString(userType, CDocTemplate::regFileTypeName);
    POINTL pt{lpOffset ? lpOffset->x : 0, lpOffset ? lpOffset->y : 0};
    COleServerDoc* pServerDoc = GetDocument();
    HGLOBAL h = MakeObjectDescriptor(pServerDoc ? pServerDoc->GetObjectClassID() : CLSID_NULL, DVASPECT_CONTENT, SIZEL{size.cx, size.cy}, pt, 0, userType);
    // The descriptor is required and its absence is an error, whereas a missing picture below is
    // only left out.
    if (!h) AfxThrowMemoryException();
    pDataSource->CacheGlobalData(ObjectDescriptorFormat(), h);
    // the picture
    if (HGLOBAL hPict = GetMetafileData()) {
        // The data source takes over the medium, so the block and its metafile are not freed here.
        STGMEDIUM med{};
        med.tymed = TYMED_MFPICT;
        med.hMetaFilePict = hPict;
        FORMATETC fe{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        pDataSource->CacheData(CF_METAFILEPICT, &med, &fe);
    }
}

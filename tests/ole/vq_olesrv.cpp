// The OLE server of the item tests: a small local server of the project's
// own that serves one embeddable object, a picture of a coloured box with
// a counter, so that the program's items load, draw, run verbs, report
// changes and save their storage against a real server through Wine's OLE.
//
//   vq_olesrv /RegServer {CLSID}    registers the class (HKEY_CLASSES_ROOT,
//                                   the test prefix's) with this program as
//                                   its local server, the default handler,
//                                   its verbs and "Insertable"
//   vq_olesrv /UnregServer {CLSID}  removes the class's key again
//   vq_olesrv {CLSID} -Embedding    (COM starts it so) serves the class
//                                   until its last object and lock go
//
// The object's state is its colour, a counter and its extent (HIMETRIC),
// kept in its storage as the stream "VQPicture" (a 20-byte record: magic
// "VQPC", colour, counter, cx, cy). Verbs:
//   0 "編集" (primary), -1 show, -2 open: shows a window with the picture
//       and tells the client site (ShowObject, OnShowWindow);
//   -3 hide: hides it (OnShowWindow FALSE);
//   1 "変更": the counter goes up by one and the colour changes; the data
//       advise sinks hear of it, the client site saves the object and the
//       OLE advise sinks hear of the save;
//   2 "閉じる": the object closes itself (saving first when it changed);
//   OLEIVERB_INPLACEACTIVATE, OLEIVERB_UIACTIVATE: shows the picture in
//       place in the container's window when its site lets it
//       (IOleInPlaceSite: a child window of the container's window at the
//       position rectangle, the object the active object of the
//       container's frame), else fails; the container ends it with
//       IOleInPlaceObject::InPlaceDeactivate (UIDeactivate: only the
//       active object goes).
// The picture is offered as CF_METAFILEPICT and CF_ENHMETAFILE, the
// extent of the picture the object's extent.
#include <windows.h>
#include <ole2.h>
#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// Filled by main from the command line before anything else runs. The registry lookups, the
// reported class id and the factory registration all use it, so the program serves whichever class
// id it was registered under.
CLSID g_clsid;
// Live Picture objects: the constructor adds one and the destructor takes one away.
LONG g_objects = 0;
LONG g_locks = 0;
DWORD g_mainThread = 0;

// Called after a count has gone down, by the Picture destructor and by LockServer(FALSE). The quit
// message goes to the thread that runs the loop in Serve, whichever thread made the call. A server
// that was never used has no count to lower and so never gets here; the timer in Serve covers that
// case.
void CheckExit()
{
    if (g_objects == 0 && g_locks == 0) PostThreadMessageA(g_mainThread, WM_QUIT, 0, 0);
}

// Four bytes with no terminating null, so it has to be compared with memcmp and never as a string.
const char kMagic[4] = {'V', 'Q', 'P', 'C'};
const wchar_t kStream[] = L"VQPicture";

// What Save writes and Load reads back. The colour is a COLORREF (0x00BBGGRR), so the default
// 0x0000C0 is a dark red. The extent is in hundredths of a millimetre: 4000 x 2000 is 40 mm by 20
// mm.
struct State {
    DWORD color = 0x0000C0;
    DWORD counter = 0;
    LONG cx = 4000;
    LONG cy = 2000;
};

// Steps round a ring of four colours: 0x0000C0 gives 0x00C000, and the last, 0x00C0C0 at index 3,
// wraps to index (3 + 1) % 4 = 0. A colour that is not in the table, which a loaded record may
// hold, restarts the ring at the first one.
COLORREF NextColor(COLORREF c)
{
    static const COLORREF s[] = {0x0000C0, 0x00C000, 0xC00000, 0x00C0C0};
    for (size_t i = 0; i < 4; ++i)
        if (s[i] == c) return s[(i + 1) % 4];
    return s[0];
}

// Draws the picture into a rectangle of a DC.
void DrawPicture(HDC dc, const RECT& rc, const State& st)
{
    HBRUSH br = CreateSolidBrush(st.color);
    FillRect(dc, &rc, br);
    DeleteObject(br);
    char text[32];
    // The longest text is "#4294967295", 11 characters and the null, so 32 bytes are enough.
    snprintf(text, sizeof text, "#%lu", (unsigned long)st.counter);
    SetBkMode(dc, TRANSPARENT);
    // DrawTextA takes a rectangle it may write to, hence the copy of the const one. DT_VCENTER has
    // an effect only together with DT_SINGLELINE.
    RECT r = rc;
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Returns a handle the caller owns, or null on failure; GetData passes that ownership on in the
// STGMEDIUM.
HENHMETAFILE MakeEnhMetafile(const State& st)
{
    // CreateEnhMetaFile wants its frame in hundredths of a millimetre, the unit the extent is
    // already kept in, so no conversion is needed.
    RECT frame = {0, 0, st.cx, st.cy};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    if (!dc) return nullptr;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, st.cx, st.cy, nullptr);
    RECT rc = {0, 0, st.cx, st.cy};
    DrawPicture(dc, rc, st);
    return CloseEnhMetaFile(dc);
}

// Two resources come back as one: the global block and the metafile whose handle is inside it.
// Whoever frees the result must free both, which ReleaseStgMedium does for TYMED_MFPICT.
HGLOBAL MakeMetafilePict(const State& st)
{
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return nullptr;
    // Only the window origin and extent are recorded. The mapping mode and viewport are left to
    // whoever plays the metafile, which is what lets a container scale the picture to its own
    // rectangle.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, st.cx, st.cy, nullptr);
    RECT rc = {0, 0, st.cx, st.cy};
    DrawPicture(dc, rc, st);
    HMETAFILE mf = CloseMetaFile(dc);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    // Either step can fail alone, so the one that succeeded is undone here before null is
    // returned.
    if (!h || !mf) {
        if (mf) DeleteMetaFile(mf);
        if (h) GlobalFree(h);
        return nullptr;
    }
    METAFILEPICT* p = static_cast<METAFILEPICT*>(GlobalLock(h));
    // With MM_ANISOTROPIC, positive extents are the suggested size in hundredths of a millimetre,
    // so the object's extent goes in unchanged.
    p->mm = MM_ANISOTROPIC;
    p->xExt = st.cx;
    p->yExt = st.cy;
    p->hMF = mf;
    GlobalUnlock(h);
    return h;
}

class Picture;
LRESULT CALLBACK PictureWndProc(HWND, UINT, WPARAM, LPARAM);

// One embedded object. Verbs and SetExtent alter m_st and set m_bDirty; drawing, GetData and Save
// all read m_st afresh, so there is no cached picture to invalidate. It holds counted references
// to the client site, the storage, the advise holders and, while in place, the container's site
// and frame. Each of those pointers may be null and is tested before use.
class Picture : public IOleObject, public IDataObject, public IPersistStorage, public IOleInPlaceObject,
                public IOleInPlaceActiveObject {
public:
    Picture()
    {
        // Counted from construction, so that the server stays up while the object exists. Either
        // holder below may fail to be created; the methods that use them test for null.
        InterlockedIncrement(&g_objects);
        CreateOleAdviseHolder(&m_oleAdvise);
        CreateDataAdviseHolder(&m_dataAdvise);
    }
    virtual ~Picture()
    {
        // Both windows keep an uncounted pointer to this object in their user data, so they must
        // go before the object does, or a later WM_PAINT would reach freed memory.
        if (m_hInPlace) DestroyWindow(m_hInPlace);
        if (m_ipFrame) m_ipFrame->Release();
        if (m_ipSite) m_ipSite->Release();
        if (m_hWnd) DestroyWindow(m_hWnd);
        if (m_site) m_site->Release();
        if (m_stg) m_stg->Release();
        if (m_oleAdvise) m_oleAdvise->Release();
        if (m_dataAdvise) m_dataAdvise->Release();
        // Last, after everything is released: CheckExit may end the message loop once this count
        // reaches zero.
        InterlockedDecrement(&g_objects);
        CheckExit();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        // With five interface bases, IUnknown has to be answered through the same one each time,
        // because COM compares IUnknown pointers to tell whether two interfaces belong to one
        // object. IPersist and IOleWindow are answered through interfaces derived from them.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject))
            *ppv = static_cast<IOleObject*>(this);
        else if (IsEqualIID(riid, IID_IDataObject))
            *ppv = static_cast<IDataObject*>(this);
        else if (IsEqualIID(riid, IID_IPersistStorage) || IsEqualIID(riid, IID_IPersist))
            *ppv = static_cast<IPersistStorage*>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceObject) || IsEqualIID(riid, IID_IOleWindow))
            *ppv = static_cast<IOleInPlaceObject*>(this);
        else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject))
            *ppv = static_cast<IOleInPlaceActiveObject*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&m_ref); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because m_ref no longer exists once the object has deleted
        // itself.
        LONG n = InterlockedDecrement(&m_ref);
        if (n == 0) delete this;
        return (ULONG)n;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override
    {
        // The new site is referenced before the old one is released, so setting the same site
        // again cannot drop its last reference in between. Null just detaches the site.
        if (site) site->AddRef();
        if (m_site) m_site->Release();
        m_site = site;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = m_site;
        if (m_site) m_site->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // The order matters: leave the container's window, save while the site is still reachable,
    // hide, tell the sinks, and only then cut the connections. Any option but OLECLOSE_NOSAVE
    // saves a changed object without asking the user.
    HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override
    {
        // Calls after the first return here, so the sinks hear of the closing once.
        if (m_bClosed) return S_OK;
        // The callbacks and the disconnect below can drop the last outside reference. This one
        // keeps the object alive until the matching Release, after which no member may be touched.
        AddRef();
        InPlaceDeactivate();
        if (m_bDirty && dwSaveOption != OLECLOSE_NOSAVE && m_site) m_site->SaveObject();
        if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
        // Sent only if a show was reported before, so that the site's show and hide notices stay
        // paired.
        if (m_bShown && m_site) m_site->OnShowWindow(FALSE);
        m_bShown = false;
        m_bClosed = true;
        if (m_oleAdvise) m_oleAdvise->SendOnClose();
        // ADVF_DATAONSTOP addresses the sinks that asked to be sent the data when the object
        // stops; this is their last chance to get it.
        if (m_dataAdvise) m_dataAdvise->SendOnDataChange(static_cast<IDataObject*>(this), 0, ADVF_DATAONSTOP);
        // Breaks the remote connections that are left, so a client still holding a proxy does not
        // keep this object, and with it the process, alive.
        CoDisconnectObject(static_cast<IOleObject*>(this), 0);
        Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** pp) override
    {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** pp) override
    {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override
    {
        // The site passed in the call is not used; the verbs work with the one given to
        // SetClientSite. A new menu verb needs both a case here and a Verb key in Register.
        switch (iVerb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_OPEN:
            Show(true);
            return S_OK;
        case OLEIVERB_HIDE:
            Show(false);
            return S_OK;
        case 1:
            Change();
            return S_OK;
        case 2:
            return Close(OLECLOSE_SAVEIFDIRTY);
        case OLEIVERB_INPLACEACTIVATE:
        case OLEIVERB_UIACTIVATE:
            return ActivateInPlace();
        default:
            // This is a success code, so a caller that tests only with FAILED does not notice that
            // the verb was unknown.
            return OLEOBJ_S_INVALIDVERB;
        }
    }
    // The verbs come from the Verb keys that Register wrote, not from the cases in DoVerb, so the
    // two lists have to be kept in step.
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** pp) override { return OleRegEnumVerbs(g_clsid, pp); }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* p) override
    {
        if (!p) return E_POINTER;
        *p = g_clsid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwForm, LPOLESTR* pp) override
    {
        // Answered from the registry as well: the class key's own value for the full name, the
        // AuxUserType keys for the other forms.
        return OleRegGetUserType(g_clsid, dwForm, pp);
    }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* p) override
    {
        if (aspect != DVASPECT_CONTENT || !p) return E_FAIL;
        // Stores the size and marks the object changed, but sends no notice. The next GetData or
        // GetExtent shows the new size.
        m_st.cx = p->cx;
        m_st.cy = p->cy;
        m_bDirty = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* p) override
    {
        if (aspect != DVASPECT_CONTENT || !p) return E_FAIL;
        p->cx = m_st.cx;
        p->cy = m_st.cy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* pdw) override
    {
        return m_oleAdvise ? m_oleAdvise->Advise(sink, pdw) : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dw) override
    {
        return m_oleAdvise ? m_oleAdvise->Unadvise(dw) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** pp) override
    {
        return m_oleAdvise ? m_oleAdvise->EnumAdvise(pp) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* p) override
    {
        return OleRegGetMiscStatus(g_clsid, aspect, p);
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override
    {
        if (!f || !m) return E_INVALIDARG;
        // QueryGetData is the one place that decides what is offered. After it has agreed, a
        // format other than CF_METAFILEPICT can only be CF_ENHMETAFILE, which is why the second
        // half needs no test.
        HRESULT hr = QueryGetData(f);
        if (hr != S_OK) return hr;
        // Zeroing also leaves pUnkForRelease null, which tells the receiver that it owns the
        // handle and frees it through ReleaseStgMedium.
        memset(m, 0, sizeof(*m));
        if (f->cfFormat == CF_METAFILEPICT) {
            m->tymed = TYMED_MFPICT;
            m->hMetaFilePict = MakeMetafilePict(m_st);
            return m->hMetaFilePict ? S_OK : E_OUTOFMEMORY;
        }
        m->tymed = TYMED_ENHMF;
        m->hEnhMetaFile = MakeEnhMetafile(m_st);
        return m->hEnhMetaFile ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DATA_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override
    {
        if (!f) return E_INVALIDARG;
        if (f->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        // tymed is a set of bits, so a caller may name several media at once; one matching bit is
        // enough.
        if (f->cfFormat == CF_METAFILEPICT && (f->tymed & TYMED_MFPICT)) return S_OK;
        if (f->cfFormat == CF_ENHMETAFILE && (f->tymed & TYMED_ENHMF)) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** pp) override
    {
        if (dir != DATADIR_GET) return E_NOTIMPL;
        // The list is read from the DataFormats keys written by Register, so a format added to
        // QueryGetData must be added there too.
        return OleRegEnumFormatEtc(g_clsid, dir, pp);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* f, DWORD advf, IAdviseSink* sink, DWORD* pdw) override
    {
        // The holder is given this object so that it can fetch the data itself for sinks that want
        // it.
        return m_dataAdvise ? m_dataAdvise->Advise(static_cast<IDataObject*>(this), f, advf, sink, pdw)
                            : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dw) override
    {
        return m_dataAdvise ? m_dataAdvise->Unadvise(dw) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** pp) override
    {
        return m_dataAdvise ? m_dataAdvise->EnumAdvise(pp) : E_FAIL;
    }

    // IPersistStorage
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* p) override
    {
        if (!p) return E_POINTER;
        *p = g_clsid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE InitNew(IStorage* stg) override
    {
        Keep(stg);
        // A new object counts as changed although nothing was edited: its storage has no stream
        // yet. Otherwise closing with "save if dirty" would skip the save, and a later Load would
        // find nothing to open.
        m_bDirty = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(IStorage* stg) override
    {
        if (!stg) return E_POINTER;
        IStream* s = nullptr;
        HRESULT hr = stg->OpenStream(kStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
        if (FAILED(hr)) return hr;
        BYTE rec[20] = {};
        ULONG got = 0;
        hr = s->Read(rec, sizeof rec, &got);
        s->Release();
        // A short read can still report success, so the byte count is checked as well. Nothing has
        // been copied yet, so a rejected record leaves the state, the kept storage and the dirty
        // flag as they were.
        if (FAILED(hr) || got != sizeof rec || memcmp(rec, kMagic, 4) != 0) return STG_E_READFAULT;
        // Fixed offsets in the machine's byte order; Save must use the same ones. A counter of 3
        // is stored as 03 00 00 00 at bytes 8 to 11 on a little-endian machine.
        memcpy(&m_st.color, rec + 4, 4);
        memcpy(&m_st.counter, rec + 8, 4);
        memcpy(&m_st.cx, rec + 12, 4);
        memcpy(&m_st.cy, rec + 16, 4);
        Keep(stg);
        m_bDirty = false;
        return S_OK;
    }
    // Writes to the storage it is given, replacing an older stream of that name. It neither
    // commits the storage nor clears m_bDirty: the first is left to the caller, the second to
    // SaveCompleted.
    HRESULT STDMETHODCALLTYPE Save(IStorage* stg, BOOL) override
    {
        if (!stg) return E_POINTER;
        IStream* s = nullptr;
        HRESULT hr = stg->CreateStream(kStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
        if (FAILED(hr)) return hr;
        BYTE rec[20];
        memcpy(rec, kMagic, 4);
        memcpy(rec + 4, &m_st.color, 4);
        memcpy(rec + 8, &m_st.counter, 4);
        memcpy(rec + 12, &m_st.cx, 4);
        memcpy(rec + 16, &m_st.cy, 4);
        ULONG done = 0;
        hr = s->Write(rec, sizeof rec, &done);
        s->Release();
        return FAILED(hr) || done != sizeof rec ? STG_E_WRITEFAULT : S_OK;
    }
    // The end of a save. A null storage means the present one stays in use, another one replaces
    // it. The object becomes unchanged and the OLE sinks hear of the save here rather than in
    // Save, when the caller says the save is complete.
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* stg) override
    {
        if (stg) Keep(stg);
        m_bDirty = false;
        if (m_oleAdvise) m_oleAdvise->SendOnSave();
        return S_OK;
    }
    // Lets go of the storage so that the container can move or replace it. SaveCompleted with a
    // storage takes up a new one.
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override
    {
        if (m_stg) m_stg->Release();
        m_stg = nullptr;
        return S_OK;
    }

    void Paint(HDC dc, const RECT& rc) { DrawPicture(dc, rc, m_st); }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override
    {
        if (!phwnd) return E_POINTER;
        *phwnd = m_hInPlace;
        // Reports the window inside the container, not the popup that Show makes, so it fails
        // while the object is not in place.
        return m_hInPlace ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return S_OK; }
    // Undoes ActivateInPlace. The user interface goes first, because UIDeactivate still needs
    // m_ipSite to report to the container. When the object is not in place nothing happens, so
    // Close can call this unconditionally.
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override
    {
        if (!m_ipSite) return S_OK;
        UIDeactivate();
        if (m_hInPlace) DestroyWindow(m_hInPlace);
        m_hInPlace = nullptr;
        // The member is cleared before the callback, so a container that calls back into this
        // method returns at the first test. The local pointer carries the reference until it is
        // released.
        IOleInPlaceSite* site = m_ipSite;
        m_ipSite = nullptr;
        site->OnInPlaceDeactivate();
        site->Release();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UIDeactivate() override
    {
        // A held frame is the mark of an active user interface. The frame is told to forget the
        // object before it is released, and the in-place window stays.
        if (!m_ipFrame) return S_OK;
        m_ipFrame->SetActiveObject(nullptr, nullptr);
        m_ipFrame->Release();
        m_ipFrame = nullptr;
        if (m_ipSite) m_ipSite->OnUIDeactivate(FALSE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT pos, LPCRECT) override
    {
        if (!pos || !m_hInPlace) return E_INVALIDARG;
        // MoveWindow wants a width and height where the rectangle has edges: {10, 20, 110, 70}
        // becomes position 10, 20 and size 100 x 50.
        MoveWindow(m_hInPlace, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }
    // S_FALSE says the key was not used here, leaving it to the container.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

private:
    // Replaces the held storage, referencing the new one first in case it is the same as the old.
    // Null simply drops the old one.
    void Keep(IStorage* stg)
    {
        if (stg) stg->AddRef();
        if (m_stg) m_stg->Release();
        m_stg = stg;
    }
    // The popup is made on the first show and from then on only hidden and shown again. ShowObject
    // is sent for each show, OnShowWindow only when the state changes: two shows in a row give two
    // ShowObject calls and one OnShowWindow(TRUE).
    void Show(bool show)
    {
        if (show && !m_hWnd) {
            m_hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, "VQOleSrvPicture", "VQ picture", WS_POPUP | WS_BORDER, 40, 40,
                                     160, 100, nullptr, nullptr, GetModuleHandleA(nullptr), this);
        }
        // SW_SHOWNOACTIVATE shows the window without taking the focus from the container.
        if (m_hWnd) ShowWindow(m_hWnd, show ? SW_SHOWNOACTIVATE : SW_HIDE);
        if (show && m_site) m_site->ShowObject();
        if (show != m_bShown && m_site) m_site->OnShowWindow(show ? TRUE : FALSE);
        m_bShown = show;
    }
    // Negotiates with the container step by step: ask whether it allows this, announce it, get the
    // parent window, frame and rectangle, make the child window, then claim the user interface.
    // m_ipSite being set means the object is in place.
    HRESULT ActivateInPlace()
    {
        if (m_ipSite) return S_OK;
        IOleInPlaceSite* site = nullptr;
        if (!m_site || FAILED(m_site->QueryInterface(IID_IOleInPlaceSite, (void**)&site)) || !site)
            return OLEOBJ_S_CANNOT_DOVERB_NOW;
        // A refusal is S_FALSE, which SUCCEEDED would take for consent, so the result is compared
        // with S_OK itself.
        if (site->CanInPlaceActivate() != S_OK) {
            site->Release();
            return OLEOBJ_S_CANNOT_DOVERB_NOW;
        }
        site->OnInPlaceActivate();
        HWND parent = nullptr;
        site->GetWindow(&parent);
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* doc = nullptr;
        RECT pos = {}, clip = {};
        // The structure's first member is its own size and has to be set before GetWindowContext
        // fills in the rest.
        OLEINPLACEFRAMEINFO info = {sizeof info};
        if (!parent || FAILED(site->GetWindowContext(&frame, &doc, &pos, &clip, &info)) || !frame) {
            if (doc) doc->Release();
            // OnInPlaceActivate has already been sent, so a failure from here on has to take it
            // back with its counterpart.
            site->OnInPlaceDeactivate();
            site->Release();
            return E_FAIL;
        }
        if (doc) doc->Release();
        m_hInPlace = CreateWindowExA(0, "VQOleSrvPicture", "", WS_CHILD | WS_VISIBLE, pos.left, pos.top,
                                     pos.right - pos.left, pos.bottom - pos.top, parent, nullptr,
                                     GetModuleHandleA(nullptr), this);
        // The reference from QueryInterface passes to the member without another AddRef, and
        // InPlaceDeactivate releases it. The frame below is handed over the same way and released
        // by UIDeactivate.
        m_ipSite = site;
        site->OnUIActivate();
        frame->SetActiveObject(static_cast<IOleInPlaceActiveObject*>(this), L"VQ");
        m_ipFrame = frame;
        return m_hInPlace ? S_OK : E_FAIL;
    }

    // The state is changed before anyone is told, since a sink may fetch the data during the
    // notice and must see the new picture. From a fresh object, the first call gives counter 1 and
    // colour 0x00C000.
    void Change()
    {
        ++m_st.counter;
        m_st.color = NextColor(m_st.color);
        m_bDirty = true;
        if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
        if (m_dataAdvise) m_dataAdvise->SendOnDataChange(static_cast<IDataObject*>(this), 0, 0);
        // Asks the container to save. The OLE sinks hear of it only when the container calls
        // SaveCompleted in the course of that.
        if (m_site) m_site->SaveObject();
    }

    // Starts at one for the creator; CreateInstance gives that reference up again.
    LONG m_ref = 1;
    State m_st;
    // Set by InitNew, SetExtent and Change; cleared by Load and SaveCompleted.
    bool m_bDirty = false;
    // The last state reported to the site through OnShowWindow.
    bool m_bShown = false;
    bool m_bClosed = false;
    HWND m_hWnd = nullptr;
    HWND m_hInPlace = nullptr;              // the picture in place in the container
    IOleInPlaceSite* m_ipSite = nullptr;    // while in place
    IOleInPlaceFrame* m_ipFrame = nullptr;  // while its user interface is active
    IOleClientSite* m_site = nullptr;
    IStorage* m_stg = nullptr;
    IOleAdviseHolder* m_oleAdvise = nullptr;
    IDataAdviseHolder* m_dataAdvise = nullptr;
};

// Serves both the popup and the in-place window. Each gets its Picture through the last argument
// of CreateWindowExA, stored at WM_NCCREATE. That message must still reach DefWindowProcA, whose
// result lets the creation go on.
LRESULT CALLBACK PictureWndProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_NCCREATE) {
        SetWindowLongPtrA(h, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)l)->lpCreateParams);
    } else if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a picture, because they mark the window as
        // painted; otherwise WM_PAINT would keep coming.
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        if (Picture* p = (Picture*)GetWindowLongPtrA(h, GWLP_USERDATA)) p->Paint(dc, rc);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, msg, w, l);
}

// Makes the pictures. It lives as a static in Serve, so its reference counts are constants and do
// not keep the server running; only pictures and locks do.
class Factory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The new object starts with one reference and QueryInterface adds the caller's. Dropping
        // the first leaves exactly the caller's, or, if the interface is not supported, deletes
        // the object at once.
        Picture* p = new Picture;
        HRESULT hr = p->QueryInterface(riid, ppv);
        p->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        if (lock)
            InterlockedIncrement(&g_locks);
        else {
            InterlockedDecrement(&g_locks);
            CheckExit();
        }
        return S_OK;
    }
};

// Writes one string value, creating missing keys on the way. A null name means the key's default
// value, and the extra byte in the length is the terminating null that REG_SZ data includes.
bool SetKey(HKEY root, const std::string& key, const char* name, const std::string& value)
{
    HKEY h;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = RegSetValueExA(h, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
    RegCloseKey(h);
    return r == ERROR_SUCCESS;
}

int Register(const std::string& clsid)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string k = "CLSID\\" + clsid;
    // Stops at the first failure and leaves the keys already written. The command line holds the
    // quoted program path and the class id, which is how main learns the id when COM starts the
    // server. The DataFormats entries have to match the formats QueryGetData accepts.
    bool ok = SetKey(HKEY_CLASSES_ROOT, k, nullptr, "VQ テスト ピクチャ") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\LocalServer32", nullptr, std::string("\"") + path + "\" " + clsid) &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\InprocHandler32", nullptr, "ole32.dll") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\Insertable", nullptr, "") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\MiscStatus", nullptr, "16") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\AuxUserType\\2", nullptr, "ピクチャ") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\AuxUserType\\3", nullptr, "VQ テスト サーバー") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\Verb\\0", nullptr, "編集(&E),0,2") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\Verb\\1", nullptr, "変更(&C),0,2") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\Verb\\2", nullptr, "閉じる(&L),0,2") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\DataFormats\\GetSet\\0", nullptr, "3,1,32,1") &&
              SetKey(HKEY_CLASSES_ROOT, k + "\\DataFormats\\GetSet\\1", nullptr, "14,1,64,1");
    return ok ? 0 : 1;
}

int Unregister(const std::string& clsid)
{
    LONG r = RegDeleteTreeA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid).c_str());
    // A key that is already gone counts as success, so unregistering twice does no harm.
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? 0 : 1;
}

int Serve()
{
    // Set before the factory is registered, because CheckExit needs it as soon as an object or
    // lock can go away. The window class is registered ahead of the factory for the same reason: a
    // picture may need it.
    g_mainThread = GetCurrentThreadId();
    if (FAILED(OleInitialize(nullptr))) return 2;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PictureWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VQOleSrvPicture";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    static Factory factory;
    DWORD cookie = 0;
    // REGCLS_MULTIPLEUSE lets this one process answer any number of creation requests.
    if (FAILED(CoRegisterClassObject(g_clsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie))) {
        OleUninitialize();
        return 3;
    }
    // a server that nobody connects to does not stay
    SetTimer(nullptr, 0, 60000, nullptr);
    MSG msg;
    // Calls from other processes are also delivered through this loop, as OleInitialize makes the
    // thread a single-threaded apartment. Both WM_QUIT (0) and an error (-1) end it.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // The timer belongs to the thread, so its message has no window. Each minute it ends an
        // idle server; with an object or lock alive the loop just goes on.
        if (msg.message == WM_TIMER && !msg.hwnd) {
            if (g_objects == 0 && g_locks == 0) break;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The factory is withdrawn while COM is still initialized; OleUninitialize has to come last.
    CoRevokeClassObject(cookie);
    OleUninitialize();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string clsid;
    bool reg = false, unreg = false;
    // The arguments may come in any order. Those not recognised, such as COM's -Embedding, are
    // passed over, so a class id without a registration switch leads to Serve.
    for (int i = 1; i < argc; ++i) {
        if (!_stricmp(argv[i], "/RegServer") || !_stricmp(argv[i], "-RegServer"))
            reg = true;
        else if (!_stricmp(argv[i], "/UnregServer") || !_stricmp(argv[i], "-UnregServer"))
            unreg = true;
        else if (argv[i][0] == '{')
            clsid = argv[i];
    }
    wchar_t w[64] = {};
    // The id is checked for every mode, before the registry is touched. A braced id has 38
    // characters; text too long for the 64 places makes the conversion return 0 and is refused.
    if (clsid.empty() || !MultiByteToWideChar(CP_ACP, 0, clsid.c_str(), -1, w, 64) || FAILED(CLSIDFromString(w, &g_clsid))) {
        fprintf(stderr, "vq_olesrv: a class id in braces is needed\n");
        return 1;
    }
    if (reg) return Register(clsid);
    if (unreg) return Unregister(clsid);
    return Serve();
}

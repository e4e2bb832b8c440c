// OLE servers: the server document as an OLE object for other programs,
// its embedded item's verbs and embedding save, the class factories and
// the template server with its registry entries (see afxole.h).
#include "afx/afxole.h"
#include "afxoleimpl.h"
#include "BRENORST/ltrace.h"
#include <string>
#include <vector>

using namespace afxole;

namespace {

// Both writers and the loader use this one stream name, so changing it makes embeddings already
// saved unreadable.
const wchar_t kContents[] = L"Contents";

// Writes what the serializer stores through an archive into the stream
// "Contents" of the storage (made anew); throws a COleException when the
// storage refuses.
template <class F>
void WriteContents(LPSTORAGE lpStorage, CDocument* pDoc, F&& serialize)
{
    if (!lpStorage) AfxThrowOleException(E_INVALIDARG);
    // Serializing goes to memory first, so an exception thrown by the serializer leaves the
    // storage as it was: the old stream is replaced only once all the bytes exist.
    CMemFile mf;
    {
        CArchive ar(&mf, CArchive::store);
        ar.m_pDocument = pDoc;
        serialize(ar);
        // Closing flushes the archive's buffer into the memory file; without it the length taken
        // below could miss the last bytes.
        ar.Close();
    }
    IStream* s = nullptr;
    HRESULT hr = lpStorage->CreateStream(kContents, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s);
    if (FAILED(hr)) AfxThrowOleException(hr);
    ULONGLONG n = mf.GetLength();
    std::vector<BYTE> bytes((size_t)n);
    mf.SeekToBegin();
    if (n) mf.Read(bytes.data(), (UINT)n);
    ULONG done = 0;
    // With nothing serialized, the stream is still created but stays empty, and the Write is
    // skipped because the vector has no data to point at.
    hr = n ? s->Write(bytes.data(), (ULONG)n, &done) : S_OK;
    s->Release();
    // A short write counts as a failure even when Write reports success. The stream is released
    // before the throw, so the exception leaks no reference.
    if (FAILED(hr) || done != (ULONG)n) AfxThrowOleException(FAILED(hr) ? hr : STG_E_WRITEFAULT);
}

// The bytes of a storage's stream, read in pieces up to a bound (a stream
// longer than that is refused); false when there is no such stream.
bool ReadStream(LPSTORAGE lpStorage, const wchar_t* name, std::vector<BYTE>* out)
{
    // The bound is 256 << 20 = 268435456 bytes. It is tested before each piece is appended, so the
    // vector never grows beyond it.
    static const size_t kMax = 256u << 20;
    out->clear();
    IStream* s = nullptr;
    if (!lpStorage || FAILED(lpStorage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s)))
        return false;
    BYTE buf[65536];
    bool ok = true;
    // A stream of 70000 bytes may arrive as 65536, then 4464, then 0, which ends the loop. On a
    // failed read or an oversized stream the result is false, but the bytes gathered so far stay
    // in the vector, so callers must go by the result.
    for (;;) {
        ULONG got = 0;
        HRESULT hr = s->Read(buf, sizeof buf, &got);
        if (FAILED(hr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (out->size() + got > kMax) {
            ok = false;
            break;
        }
        out->insert(out->end(), buf, buf + got);
    }
    s->Release();
    return ok;
}

// Gives the class ID in its braced registry form, or an empty string when the conversion fails;
// UpdateRegistry relies on the empty result to stop before it builds any key name.
std::string ClsidText(REFCLSID clsid)
{
    LPOLESTR w = nullptr;
    if (FAILED(::StringFromCLSID(clsid, &w))) return std::string();
    CString a = Narrow(w);
    ::CoTaskMemFree(w);
    return std::string((LPCSTR)a);
}

// The status of an exception caught as a pointer (it is deleted).
HRESULT StatusOf(CException* e)
{
    HRESULT hr = COleException::Process(e);
    e->Delete();
    return hr;
}

// Runs an operation of ours that a container called: a framework
// exception becomes its status, anything else is kept for the framework.
template <class F>
HRESULT Caught(F&& f)
{
    // C++ exceptions must not cross a COM call, so both kinds end here. E_UNEXPECTED can therefore
    // mean that an exception was set aside, which Save below takes into account.
    try {
        f();
        return S_OK;
    } catch (CException* e) {
        return StatusOf(e);
    } catch (...) {
        AfxKeepPendingException(std::current_exception());
        return E_UNEXPECTED;
    }
}

// Head of a singly linked list threaded through m_pNextFactory. It doesn't own the factories: Join
// puts them in and each destructor takes its own out.
COleObjectFactory* g_pFirstFactory = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Server items: verbs, extent, embedding

BOOL COleServerItem::OnSetExtent(DVASPECT nDrawAspect, const CSize& size)
{
    // Only the content aspect has a size that can be set; a request for an icon or thumbnail is
    // refused, and SetExtent turns that into E_FAIL.
    if (nDrawAspect != DVASPECT_CONTENT) return FALSE;
    m_sizeExtent = size;
    return TRUE;
}

// Negative verbs are OLE's predefined ones, the others belong to the class. Verb 3, for instance,
// reaches the default case and shows the object, while an unhandled negative one such as -6 throws
// OLEOBJ_S_INVALIDVERB. Exceptions from here are turned into a status by Caught in DoVerb.
void COleServerItem::OnDoVerb(LONG iVerb)
{
    switch (iVerb) {
    case OLEIVERB_HIDE:
        OnHide();
        break;
    case OLEIVERB_OPEN:
        OnOpen();
        break;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
        OnShow();
        break;
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
        // These two verbs ask for in-place activation explicitly, so a refusal is reported rather
        // than answered with a separate window as OnShow does.
        if (!GetDocument() || !GetDocument()->ActivateInPlace()) AfxThrowOleException(OLEOBJ_S_CANNOT_DOVERB_NOW);
        break;
    default:
        if (iVerb < 0) AfxThrowOleException(OLEOBJ_S_INVALIDVERB);
        OnShow();
        break;
    }
}

void COleServerItem::OnShow()
{
    // in place where the container lets the object, else in the server's windows
    if (COleServerDoc* pDoc = GetDocument())
        if (!pDoc->ActivateInPlace()) pDoc->OnShowDocument(TRUE);
}

// Goes straight to the server's own window, without the in-place attempt that OnShow makes first.
void COleServerItem::OnOpen()
{
    if (COleServerDoc* pDoc = GetDocument()) pDoc->OnShowDocument(TRUE);
}

void COleServerItem::OnHide()
{
    if (COleServerDoc* pDoc = GetDocument()) pDoc->OnShowDocument(FALSE);
}

// Stores the item's own Serialize output, whereas the document's OnSaveEmbedding stores that of
// the whole document; both write the same stream, so the later one replaces the earlier.
void COleServerItem::OnSaveEmbedding(LPSTORAGE lpStorage)
{
    WriteContents(lpStorage, GetDocument(), [&](CArchive& ar) { Serialize(ar); });
}

// ---------------------------------------------------------------------------
// The server document's OLE face

struct COleServerDoc::Server : public IOleObject, public IDataObject, public IPersistStorage {
    // The first reference belongs to the caller of GetOleObject. The document holds none, only a
    // plain pointer, which is why the last outside Release can end the object and close the
    // document.
    LONG ref = 1;
    // Not owned, and null once the document has gone while containers still hold references. Any
    // method that uses it must test it first.
    COleServerDoc* doc;
    IOleAdviseHolder* oleAdvise = nullptr;
    IDataAdviseHolder* dataAdvise = nullptr;
    // The container's storage, held by reference between InitNew, Load or SaveCompleted and
    // HandsOffStorage. Save writes to the storage passed to it, not to this one.
    IStorage* stg = nullptr;

    explicit Server(COleServerDoc* d) : doc(d)
    {
        ::CreateOleAdviseHolder(&oleAdvise);
        ::CreateDataAdviseHolder(&dataAdvise);
        // The application stays locked for as long as this object lives, not just the document;
        // the destructor gives the lock back, so the two must stay paired.
        AfxOleLockApp();
    }
    virtual ~Server()
    {
        ReleaseInterface(stg);
        ReleaseInterface(oleAdvise);
        ReleaseInterface(dataAdvise);
        AfxOleUnlockApp();
    }

    // The document goes: the containers hear of the close and lose their
    // connections; the face stays until its last reference.
    void Detach()
    {
        if (!doc) return;
        // The calls below can make containers drop their references, so this extra one keeps the
        // object alive until the end of the function.
        AddRef();
        // Cleared before the sinks are told, so that calls coming back in find no document, and so
        // that a final Release does not try to close the document a second time.
        doc = nullptr;
        if (oleAdvise) oleAdvise->SendOnClose();
        if (dataAdvise) dataAdvise->SendOnDataChange(static_cast<IDataObject*>(this), 0, ADVF_DATAONSTOP);
        ::CoDisconnectObject(static_cast<IOleObject*>(this), 0);
        Release();
    }

    COleServerItem* Item() { return doc ? doc->GetEmbeddedItem() : nullptr; }
    CLSID Clsid() const { return doc ? doc->GetObjectClassID() : CLSID_NULL; }

    // Runs f with the embedded item's data as a data object (made for the
    // call).
    template <class F>
    HRESULT WithData(F&& f)
    {
        // A missing item or a closed document ends here with OLE_E_NOTRUNNING, so the data methods
        // need no test of their own.
        COleServerItem* item = Item();
        if (!item) return OLE_E_NOTRUNNING;
        COleDataSource* src = nullptr;
        try {
            src = item->OnGetClipboardData(FALSE, nullptr, nullptr);
        } catch (CException* e) {
            return StatusOf(e);
        }
        if (!src) return E_OUTOFMEMORY;
        HRESULT hr = f(src->GetDataObject(FALSE));
        // The source was made for this one call and is released whatever status f returned; f must
        // not keep the data object pointer.
        src->InternalRelease();
        return hr;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        // IUnknown must give the same pointer on every request, since COM compares those pointers
        // to tell whether two interfaces belong to one object. The casts matter because each base
        // has its own vtable.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject))
            *ppv = static_cast<IOleObject*>(this);
        else if (IsEqualIID(riid, IID_IDataObject))
            *ppv = static_cast<IDataObject*>(this);
        else if (IsEqualIID(riid, IID_IPersistStorage) || IsEqualIID(riid, IID_IPersist))
            *ppv = static_cast<IPersistStorage*>(this);
        else if (doc && doc->QueryInPlaceInterface(riid, ppv) == S_OK)
            return S_OK;
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // Counts the reference for the three interfaces served here. The in-place branch returned
        // earlier, so QueryInPlaceInterface has to count its own, which ServerFaceAddRef makes
        // possible.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&ref); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG n = InterlockedDecrement(&ref);
        if (n != 0) return (ULONG)n;
        // the last container let the object go: a document made for an
        // embedding closes with it
        if (COleServerDoc* d = doc) {
            // Both links are cut before closing. Otherwise OnCloseDocument would find this face
            // and call Detach, whose AddRef and Release would take the count from 0 to 1 and back
            // to 0, deleting the object in the middle of this function.
            doc = nullptr;
            d->m_pServer = nullptr;
            if (d->m_bEmbedded) GuardedVoid([&] { d->OnCloseDocument(); });
        }
        delete this;
        return 0;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override
    {
        if (!doc) return OLE_E_NOTRUNNING;
        // The new site is referenced before the old one is released, so setting the same site
        // again cannot destroy it in between. A null site just drops the old one.
        if (site) site->AddRef();
        ReleaseInterface(doc->m_lpClientSite);
        doc->m_lpClientSite = site;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = doc ? doc->m_lpClientSite : nullptr;
        if (*pp) (*pp)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR obj) override
    {
        return Guarded([&]() -> HRESULT {
            if (doc) doc->OnSetHostNames(Narrow(app), Narrow(obj));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override
    {
        // OnClose can lead through OnCloseDocument to Detach, which disconnects the containers;
        // this reference keeps the object valid until the status is returned.
        AddRef();
        HRESULT hr = S_OK;
        if (COleServerDoc* d = doc) hr = Caught([&] { d->OnClose((OLECLOSE)dwSaveOption); });
        Release();
        return hr;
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
    HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT) override
    {
        if (!doc) return OLE_E_NOTRUNNING;
        // A site passed with the verb is adopted only when none was set before, so it never
        // replaces the one from SetClientSite.
        if (site && !doc->m_lpClientSite) SetClientSite(site);
        COleServerItem* item = Item();
        if (!item) return E_UNEXPECTED;
        // A verb runs document and user interface code that may close the object, so it is held
        // for the length of the call.
        AddRef();
        HRESULT hr = Caught([&] { item->OnDoVerb(iVerb); });
        Release();
        return hr;
    }
    // The verbs come from the registry, from the Verb keys that UpdateRegistry writes, and not
    // from what OnDoVerb handles; a change to one needs the other checked.
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** pp) override { return ::OleRegEnumVerbs(Clsid(), pp); }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* p) override
    {
        if (!p) return E_POINTER;
        *p = Clsid();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwForm, LPOLESTR* pp) override
    {
        return ::OleRegGetUserType(Clsid(), dwForm, pp);
    }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* p) override
    {
        if (!p) return E_POINTER;
        return Guarded([&]() -> HRESULT {
            COleServerItem* item = Item();
            return item && item->OnSetExtent((DVASPECT)aspect, CSize(p->cx, p->cy)) ? S_OK : E_FAIL;
        });
    }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* p) override
    {
        if (!p) return E_POINTER;
        return Guarded([&]() -> HRESULT {
            COleServerItem* item = Item();
            CSize size(0, 0);
            // The caller's size is written only on success; without an item, or for an aspect the
            // item declines, it stays untouched.
            if (!item || !item->OnGetExtent((DVASPECT)aspect, size)) return E_FAIL;
            p->cx = size.cx;
            p->cy = size.cy;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* pdw) override
    {
        // The holder is null only when its creation failed in the constructor, hence the
        // out-of-memory status.
        return oleAdvise ? oleAdvise->Advise(sink, pdw) : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dw) override { return oleAdvise ? oleAdvise->Unadvise(dw) : E_FAIL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** pp) override
    {
        return oleAdvise ? oleAdvise->EnumAdvise(pp) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* p) override
    {
        return ::OleRegGetMiscStatus(Clsid(), aspect, p);
    }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IDataObject: the embedded item's data
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override
    {
        if (!f || !m) return E_INVALIDARG;
        return Guarded([&] { return WithData([&](LPDATAOBJECT d) { return d->GetData(f, m); }); });
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* f, STGMEDIUM* m) override
    {
        if (!f || !m) return E_INVALIDARG;
        return Guarded([&] { return WithData([&](LPDATAOBJECT d) { return d->GetDataHere(f, m); }); });
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override
    {
        if (!f) return E_INVALIDARG;
        return Guarded([&] { return WithData([&](LPDATAOBJECT d) { return d->QueryGetData(f); }); });
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override
    {
        return SameFormatEtc(in, out);
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        return Guarded([&] { return WithData([&](LPDATAOBJECT d) { return d->EnumFormatEtc(dir, pp); }); });
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* f, DWORD advf, IAdviseSink* sink, DWORD* pdw) override
    {
        return dataAdvise ? dataAdvise->Advise(static_cast<IDataObject*>(this), f, advf, sink, pdw)
                          : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dw) override { return dataAdvise ? dataAdvise->Unadvise(dw) : E_FAIL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** pp) override
    {
        return dataAdvise ? dataAdvise->EnumAdvise(pp) : E_FAIL;
    }

    // IPersistStorage: the document in the container's storage
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* p) override
    {
        if (!p) return E_POINTER;
        *p = Clsid();
        return S_OK;
    }
    // S_OK means modified and S_FALSE unmodified; both are success codes, so callers must compare
    // the value. A closed document counts as unmodified.
    HRESULT STDMETHODCALLTYPE IsDirty() override { return doc && doc->IsModified() ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE InitNew(IStorage* s) override
    {
        if (!s) return E_POINTER;
        Keep(s);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(IStorage* s) override
    {
        if (!s) return E_POINTER;
        if (!doc) return OLE_E_NOTRUNNING;
        HRESULT hr = Guarded([&]() -> HRESULT { return doc->OnOpenEmbedding(s) ? S_OK : STG_E_READFAULT; });
        // The storage is kept only after the document has read it; a failed load leaves the
        // earlier one, if any, in place.
        if (SUCCEEDED(hr)) Keep(s);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Save(IStorage* s, BOOL) override
    {
        if (!s) return E_POINTER;
        if (!doc) return OLE_E_NOTRUNNING;
        HRESULT hr = Caught([&] { doc->OnSaveEmbedding(s); });
        // A non-framework exception reaches this point as E_UNEXPECTED and is reported to the
        // container as a write failure; more exact statuses pass through unchanged.
        return hr == E_UNEXPECTED ? STG_E_WRITEFAULT : hr;
    }
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* s) override
    {
        // A null storage means that the container goes on with the one already held. Only here is
        // the modified flag cleared, not in Save, because the container has now confirmed that the
        // save is finished.
        if (s) Keep(s);
        if (doc) doc->SetModifiedFlag(FALSE);
        if (oleAdvise) oleAdvise->SendOnSave();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override
    {
        ReleaseInterface(stg);
        return S_OK;
    }

    void Keep(IStorage* s)
    {
        // Referenced before the old one is released, since a container may pass the very storage
        // that is already held.
        s->AddRef();
        ReleaseInterface(stg);
        stg = s;
    }
};

IMPLEMENT_DYNAMIC(COleServerDoc, COleLinkingDoc)

COleServerDoc::COleServerDoc()
    : m_pInPlaceFrame(nullptr), m_lpClientSite(nullptr), m_pServer(nullptr), m_pInPlace(nullptr)
{
}

HRESULT afxole::ServerFaceQuery(COleServerDoc* pDoc, REFIID riid, void** ppv)
{
    if (!pDoc || !pDoc->m_pServer) return E_NOINTERFACE;
    return static_cast<IOleObject*>(pDoc->m_pServer)->QueryInterface(riid, ppv);
}

// Only the sign of nDelta counts: a positive value adds one reference, zero or less removes one.
// Without a face it returns 1 and counts nothing. A release here can be the last one and close an
// embedded document.
ULONG afxole::ServerFaceAddRef(COleServerDoc* pDoc, int nDelta)
{
    if (!pDoc || !pDoc->m_pServer) return 1;
    IOleObject* p = static_cast<IOleObject*>(pDoc->m_pServer);
    return nDelta > 0 ? p->AddRef() : p->Release();
}

COleServerDoc::~COleServerDoc()
{
    // Covers a document destroyed without OnCloseDocument; after a normal close the face pointer
    // is already null and the detaching is skipped.
    ForgetInPlace();
    if (Server* s = m_pServer) {
        m_pServer = nullptr;
        s->Detach();
    }
    ReleaseInterface(m_lpClientSite);
}

LPOLEOBJECT COleServerDoc::GetOleObject()
{
    if (!m_pServer) {
        // The new object already has a count of 1, which is the caller's, so AddRef is needed only
        // when the face exists. Either way the caller must release what it gets.
        m_pServer = new Server(this);
        return static_cast<IOleObject*>(m_pServer);
    }
    m_pServer->AddRef();
    return static_cast<IOleObject*>(m_pServer);
}

// The ID is found through the template's attached factory, which ConnectTemplate sets. A document
// without a template or with no such factory gets CLSID_NULL, and the registry queries made with
// it then find no class.
CLSID COleServerDoc::GetObjectClassID() const
{
    CDocTemplate* t = GetDocTemplate();
    COleObjectFactory* f = t ? DYNAMIC_DOWNCAST(COleObjectFactory, t->m_pAttachedFactory) : nullptr;
    return f ? f->GetClassID() : CLSID_NULL;
}

COleServerItem* COleServerDoc::GetEmbeddedItem()
{
    POSITION pos = GetStartPosition();
    // The first server item in the document stands for the whole embedding; OnGetEmbeddedItem is
    // asked only when there is none, and by default has nothing to offer.
    if (COleServerItem* p = GetNextServerItem(pos)) return p;
    return OnGetEmbeddedItem();
}

COleServerItem* COleServerDoc::OnGetEmbeddedItem() { return nullptr; }

// The arguments are ignored: any change is announced as a change of the whole object, through the
// data advise holder.
void COleServerDoc::UpdateAllItems(COleServerItem*, LPARAM, CObject*, DVASPECT) { NotifyChanged(); }

void COleServerDoc::NotifyChanged()
{
    if (m_pServer && m_pServer->dataAdvise)
        m_pServer->dataAdvise->SendOnDataChange(static_cast<IDataObject*>(m_pServer), 0, 0);
}

void COleServerDoc::NotifySaved()
{
    if (m_pServer && m_pServer->oleAdvise) m_pServer->oleAdvise->SendOnSave();
}

void COleServerDoc::SaveEmbedding()
{
    // The document doesn't write itself here. The container is asked to save, and it comes back
    // through Save, which calls OnSaveEmbedding, and SaveCompleted, which clears the modified
    // flag.
    if (m_lpClientSite) m_lpClientSite->SaveObject();
}

void COleServerDoc::UpdateModifiedFlag() {}

void COleServerDoc::OnSaveEmbedding(LPSTORAGE lpStorage)
{
    WriteContents(lpStorage, this, [&](CArchive& ar) { Serialize(ar); });
}

BOOL COleServerDoc::OnOpenEmbedding(LPSTORAGE lpStorage)
{
    std::vector<BYTE> bytes;
    if (!ReadStream(lpStorage, kContents, &bytes)) return FALSE;
    // The memory file reads straight from the vector without owning it, so the vector is declared
    // first and outlives it.
    CMemFile mf(bytes.empty() ? nullptr : bytes.data(), (UINT)bytes.size());
    try {
        CArchive ar(&mf, CArchive::load);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Reading may have marked the document as changed, so the flag is cleared after Serialize, not
    // before.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void COleServerDoc::OnShowDocument(BOOL bShow)
{
    POSITION pos = GetFirstViewPosition();
    CView* pView = pos ? GetNextView(pos) : nullptr;
    CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
    if (bShow) {
        CWnd* pMain = AfxGetMainWnd();
        // A server started for an embedding may still have its main window hidden, and the
        // document's frame could not be seen inside it. Hiding the document later leaves the main
        // window alone.
        if (pMain && pMain->GetSafeHwnd() && !::IsWindowVisible(pMain->GetSafeHwnd())) pMain->ShowWindow(SW_SHOW);
        if (pFrame && pFrame->GetSafeHwnd()) pFrame->ActivateFrame(SW_SHOW);
        if (m_lpClientSite) {
            m_lpClientSite->ShowObject();
            m_lpClientSite->OnShowWindow(TRUE);
        }
        return;
    }
    if (pFrame && pFrame->GetSafeHwnd()) pFrame->ShowWindow(SW_HIDE);
    if (m_lpClientSite) m_lpClientSite->OnShowWindow(FALSE);
}

void COleServerDoc::OnClose(OLECLOSE dwCloseOption)
{
    // Every option but OLECLOSE_NOSAVE saves a modified document, and OLECLOSE_PROMPTSAVE does so
    // without asking the user.
    if (dwCloseOption != OLECLOSE_NOSAVE && IsModified()) SaveEmbedding();
    OnCloseDocument();
}

void COleServerDoc::OnSetHostNames(LPCSTR, LPCSTR lpszHostObj) { m_strHostObj = lpszHostObj ? lpszHostObj : ""; }

BOOL COleServerDoc::CanCloseFrame(CFrameWnd* pFrame) { return COleLinkingDoc::CanCloseFrame(pFrame); }

BOOL COleServerDoc::SaveModified()
{
    // An embedded document has no file to ask about, so the user is not prompted: its data goes to
    // the container. While it is active in place that save is skipped, and closing is allowed
    // either way.
    if (m_lpClientSite) {
        if (!m_pInPlaceFrame) {
            UpdateModifiedFlag();
            SaveEmbedding();
        }
        return TRUE;
    }
    return COleLinkingDoc::SaveModified();
}

void COleServerDoc::OnCloseDocument()
{
    // In-place activity ends first, while the face and the client site it works with still exist.
    if (m_pInPlaceFrame) OnDeactivate();
    if (Server* s = m_pServer) {
        m_pServer = nullptr;
        s->Detach();
    }
    ReleaseInterface(m_lpClientSite);
    // Comes last because the base class may delete the document; no member may be touched after
    // it.
    COleLinkingDoc::OnCloseDocument();
}

// ---------------------------------------------------------------------------
// Class factories

struct COleObjectFactory::Impl : public IClassFactory {
    COleObjectFactory* owner;
    LONG ref = 1;
    explicit Impl(COleObjectFactory* o) : owner(o) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryFace(static_cast<IClassFactory*>(this), riid, IID_IClassFactory, ppv);
    }
    // the factory lives as long as its owner, whatever OLE holds
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&ref); }
    // Reaching zero deletes nothing; the owner's destructor frees this object.
    ULONG STDMETHODCALLTYPE Release() override { return (ULONG)InterlockedDecrement(&ref); }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        ltraceCall("COleObjectFactory::CreateInstance", "%s", ClsidText(owner->m_clsid).c_str());
        CCmdTarget* p = nullptr;
        try {
            p = owner->OnCreateObject();
        } catch (CException* e) {
            return StatusOf(e);
        } catch (...) {
            AfxKeepPendingException(std::current_exception());
            return E_UNEXPECTED;
        }
        if (!p) return E_OUTOFMEMORY;
        COleServerDoc* pDoc = DYNAMIC_DOWNCAST(COleServerDoc, p);
        if (!pDoc) {
            delete p;
            return E_NOINTERFACE;
        }
        // GetOleObject gives us one reference and QueryInterface adds the client's, so ours is
        // released afterwards. If the interface is refused, ours was the last, and that Release
        // closes a document marked as embedded instead of leaving it behind.
        LPOLEOBJECT obj = pDoc->GetOleObject();
        HRESULT hr = obj->QueryInterface(riid, ppv);
        obj->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override
    {
        // Uses the same application lock as the document faces, so the server can be held without
        // any object existing. Each lock needs its matching unlock.
        if (fLock)
            AfxOleLockApp();
        else
            AfxOleUnlockApp();
        return S_OK;
    }
};

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance),
      m_strProgID(lpszProgID ? lpszProgID : ""), m_dwRegister(0), m_pNextFactory(nullptr), m_pImpl(new Impl(this))
{
    // A factory built without a class stays off the list, and RegisterAll passes it by. The
    // template server starts that way and joins in ConnectTemplate.
    if (pRuntimeClass) Join();
}

COleObjectFactory::~COleObjectFactory()
{
    // Revoked before anything is freed, so that OLE no longer hands out the class object deleted
    // below.
    Revoke();
    // Walking the links rather than the nodes lets the head and a middle entry be removed the same
    // way; a factory that never joined is simply not found.
    for (COleObjectFactory** pp = &g_pFirstFactory; *pp; pp = &(*pp)->m_pNextFactory)
        if (*pp == this) {
            *pp = m_pNextFactory;
            break;
        }
    delete m_pImpl;
}

void COleObjectFactory::Join()
{
    // Joining twice would link the factory to itself or cut off others, so a listed one is left
    // where it is. ConnectTemplate may therefore be called repeatedly.
    for (COleObjectFactory* f = g_pFirstFactory; f; f = f->m_pNextFactory)
        if (f == this) return;
    m_pNextFactory = g_pFirstFactory;
    g_pFirstFactory = this;
}

LPCLASSFACTORY COleObjectFactory::GetClassFactory()
{
    m_pImpl->AddRef();
    return m_pImpl;
}

BOOL COleObjectFactory::Register()
{
    // A nonzero cookie marks a live registration, so a repeated call does not register the class
    // again.
    if (m_dwRegister) return TRUE;
    // Single use lets this process serve one object and has OLE start another process for the
    // next; multiple use serves all of them from here.
    DWORD flags = m_bMultiInstance ? REGCLS_SINGLEUSE : REGCLS_MULTIPLEUSE;
    HRESULT hr = ::CoRegisterClassObject(m_clsid, static_cast<IClassFactory*>(m_pImpl), CLSCTX_LOCAL_SERVER, flags,
                                         &m_dwRegister);
    ltraceCall("CoRegisterClassObject", "%s,%lu,%08lx", ClsidText(m_clsid).c_str(), (unsigned long)flags,
               (unsigned long)hr);
    if (FAILED(hr)) {
        m_dwRegister = 0;
        return FALSE;
    }
    return TRUE;
}

void COleObjectFactory::Revoke()
{
    if (!m_dwRegister) return;
    ::CoRevokeClassObject(m_dwRegister);
    m_dwRegister = 0;
}

BOOL PASCAL COleObjectFactory::RegisterAll()
{
    BOOL ok = TRUE;
    // One failure does not stop the loop: the remaining classes are still registered, and the
    // result only tells that at least one failed.
    for (COleObjectFactory* f = g_pFirstFactory; f; f = f->m_pNextFactory)
        if (!f->Register()) ok = FALSE;
    return ok;
}

void PASCAL COleObjectFactory::RevokeAll()
{
    for (COleObjectFactory* f = g_pFirstFactory; f; f = f->m_pNextFactory) f->Revoke();
}

CCmdTarget* COleObjectFactory::OnCreateObject()
{
    // The cast is unchecked, so the runtime class must derive from CCmdTarget.
    return m_pRuntimeClass ? static_cast<CCmdTarget*>(m_pRuntimeClass->CreateObject()) : nullptr;
}

// ---------------------------------------------------------------------------
// The template server

IMPLEMENT_DYNAMIC(COleTemplateServer, COleObjectFactory)

COleTemplateServer::COleTemplateServer() : COleObjectFactory(CLSID_NULL, nullptr, FALSE, nullptr), m_pDocTemplate(nullptr)
{
}

void COleTemplateServer::ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance)
{
    // A live registration was made under the old class ID, so it is withdrawn before the ID
    // changes. It is not renewed here: Register must be called afterwards.
    Revoke();
    m_clsid = clsid;
    m_pDocTemplate = pDocTemplate;
    m_bMultiInstance = bMultiInstance;
    if (pDocTemplate) {
        m_pRuntimeClass = pDocTemplate->m_pDocClass;
        pDocTemplate->m_pAttachedFactory = this;
        CString progId;
        if (pDocTemplate->GetDocString(progId, CDocTemplate::regFileTypeId)) m_strProgID = progId;
    }
    Join();
}

CCmdTarget* COleTemplateServer::OnCreateObject()
{
    if (!m_pDocTemplate) return nullptr;
    // a new document of the template, not shown until a verb shows it
    CDocument* pDoc = m_pDocTemplate->OpenDocumentFile(nullptr, FALSE);
    COleServerDoc* pServerDoc = DYNAMIC_DOWNCAST(COleServerDoc, pDoc);
    if (!pServerDoc) {
        // A template whose document is not a server document can't be embedded; the document just
        // opened is closed again, and CreateInstance sees null.
        if (pDoc) pDoc->OnCloseDocument();
        return nullptr;
    }
    // This mark makes the last Release of the face close the document; without it the hidden
    // document would outlive its container.
    pServerDoc->m_bEmbedded = TRUE;
    // its views are initialised and the first one is the frame's active
    // view, as in a document that opens, while the frame stays hidden
    POSITION pos = pServerDoc->GetFirstViewPosition();
    CView* pView = pos ? pServerDoc->GetNextView(pos) : nullptr;
    if (CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr) {
        pFrame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        // Clearing the active view first makes the next call a real change, so the view is
        // activated even if it was already the frame's active one.
        pFrame->SetActiveView(nullptr, FALSE);
        pFrame->SetActiveView(pView, TRUE);
    }
    return pServerDoc;
}

BOOL COleTemplateServer::UpdateRegistry(OLE_APPTYPE nAppType, BOOL bRegister)
{
    if (!m_pDocTemplate) return FALSE;
    std::string clsid = ClsidText(m_clsid);
    if (clsid.empty()) return FALSE;
    CString progId, fullName, shortName;
    m_pDocTemplate->GetDocString(progId, CDocTemplate::regFileTypeId);
    m_pDocTemplate->GetDocString(fullName, CDocTemplate::regFileTypeName);
    m_pDocTemplate->GetDocString(shortName, CDocTemplate::fileNewName);
    // Each missing name falls back on the one before it: if the only string is the ProgID
    // "Sample.Doc", that also becomes the full and the short name.
    if (progId.IsEmpty()) progId = m_strProgID;
    if (fullName.IsEmpty()) fullName = progId;
    if (shortName.IsEmpty()) shortName = fullName;
    std::string classKey = "CLSID\\" + clsid;
    std::string progKey = (LPCSTR)progId;
    ltraceCall("COleTemplateServer::UpdateRegistry", "%d,%s,%d", (int)nAppType, clsid.c_str(), bRegister ? 1 : 0);
    // Unregistering removes the whole class key but only two subkeys of the ProgID, so the ProgID
    // key itself and its other entries remain. Keys that are already absent do not change the
    // result.
    if (!bRegister) {
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, classKey.c_str());
        if (!progKey.empty()) {
            ::RegDeleteTreeA(HKEY_CLASSES_ROOT, (progKey + "\\CLSID").c_str());
            ::RegDeleteTreeA(HKEY_CLASSES_ROOT, (progKey + "\\Insertable").c_str());
        }
        return TRUE;
    }
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    auto set = [](const std::string& key, const std::string& value) {
        HKEY h;
        if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
            ERROR_SUCCESS)
            return false;
        // Sets the key's default value; the added 1 includes the terminating null that a REG_SZ
        // value should be stored with.
        LONG r = ::RegSetValueExA(h, nullptr, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
        ::RegCloseKey(h);
        return r == ERROR_SUCCESS;
    };
    CString appName = AfxGetAppName() ? AfxGetAppName() : "";
    bool insertable = nAppType == OAT_INPLACE_SERVER || nAppType == OAT_SERVER;
    // The chain stops at the first key that fails, and keys written before that stay.
    // OleRegGetUserType, OleRegEnumVerbs and OleRegGetMiscStatus, called by the document's face,
    // answer from these entries.
    bool ok = set(classKey, (LPCSTR)fullName) && set(classKey + "\\LocalServer32", path) &&
              set(classKey + "\\InprocHandler32", "ole32.dll") && set(classKey + "\\AuxUserType\\2", (LPCSTR)shortName) &&
              set(classKey + "\\AuxUserType\\3", (LPCSTR)appName) &&
              set(classKey + "\\DefaultIcon", std::string(path) + ",0") &&
              set(classKey + "\\Verb\\0", "編集(&E),0,2") && set(classKey + "\\Verb\\1", "開く(&O),0,2") &&
              set(classKey + "\\MiscStatus", "0") && set(classKey + "\\DataFormats\\GetSet\\0", "3,1,32,1");
    if (ok && !progKey.empty()) {
        ok = set(classKey + "\\ProgID", progKey) && set(progKey + "\\CLSID", clsid) && set(progKey, (LPCSTR)fullName);
    }
    // Containers list a class in their Insert Object dialog by this key, so only the two server
    // types that can be embedded get it.
    if (ok && insertable) {
        ok = set(classKey + "\\Insertable", "");
        if (ok && !progKey.empty()) ok = set(progKey + "\\Insertable", "");
    }
    return ok ? TRUE : FALSE;
}

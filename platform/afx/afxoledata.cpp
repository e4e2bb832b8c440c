// Uniform data transfer over OLE: data sources, data objects, drop sources
// and drop targets, and the server item's copy to the clipboard (see
// afxole.h).
#include "afx/afxole.h"
#include "afx/afxadv.h"
#include "afxoleimpl.h"
#include <exception>
#include <vector>

using namespace afxole;

namespace {

// The media need just one bit in common: an entry in TYMED_HGLOBAL (1) serves a request for
// HGLOBAL or ISTREAM (1 | 4 = 5), as 1 & 5 is not zero. A wanted aspect of 0 matches any aspect,
// while lindex must be equal.
bool SameFormat(const FORMATETC& have, const FORMATETC& want)
{
    return have.cfFormat == want.cfFormat && (have.tymed & want.tymed) != 0 &&
           (want.dwAspect == 0 || have.dwAspect == want.dwAspect) && have.lindex == want.lindex;
}

// The tymed argument counts just when lp is null; otherwise the medium in lp stays. Callers that
// depend on one medium therefore set tymed again afterwards.
FORMATETC MakeFormat(CLIPFORMAT cf, LPFORMATETC lp, DWORD tymed)
{
    FORMATETC f = {cf, nullptr, DVASPECT_CONTENT, -1, tymed};
    if (lp) {
        f = *lp;
        f.cfFormat = cf;
        f.ptd = nullptr;  // no target devices are kept
    }
    return f;
}

// A list of formats as OLE enumerates them.
class FormatEnum : public IEnumFORMATETC
{
public:
    // Takes its own list, so changes to the source during an enumeration do not reach it. Clone
    // uses pos to start a copy midway.
    explicit FormatEnum(std::vector<FORMATETC> formats, ULONG pos = 0) : m_ref(1), m_formats(std::move(formats)), m_pos(pos) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryFace(static_cast<IEnumFORMATETC*>(this), riid, IID_IEnumFORMATETC, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&m_ref); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG n = InterlockedDecrement(&m_ref);
        if (n == 0) delete this;
        return (ULONG)n;
    }
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override
    {
        // Without pceltFetched a caller could not tell how many of several formats arrived, so
        // null is accepted for at most one.
        if (!rgelt || (celt > 1 && !pceltFetched)) return E_INVALIDARG;
        ULONG n = 0;
        while (n < celt && m_pos < m_formats.size()) rgelt[n++] = m_formats[m_pos++];
        if (pceltFetched) *pceltFetched = n;
        // A short read still delivers what is left: with three formats, position 2 and celt 2, one
        // is copied, the count is 1 and the result S_FALSE.
        return n == celt ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override
    {
        ULONG left = (ULONG)m_formats.size() - m_pos;
        // Comparing with what is left, rather than adding first, keeps a huge celt from wrapping
        // the position round.
        if (celt > left) {
            m_pos = (ULONG)m_formats.size();
            return S_FALSE;
        }
        m_pos += celt;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    // The clone goes on from the current position, independent of this one, and its first
    // reference belongs to the caller.
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) override
    {
        if (!ppenum) return E_POINTER;
        *ppenum = new FormatEnum(m_formats, m_pos);
        return S_OK;
    }

private:
    LONG m_ref;
    std::vector<FORMATETC> m_formats;
    ULONG m_pos;
};

// The source last put on the clipboard from here. It holds no reference and may be out of date
// once another program takes the clipboard, so GetClipboardOwner checks it with OLE.
COleDataSource* g_clipOwner = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Data sources

struct COleDataSource::Entry {
    FORMATETC fmt;
    STGMEDIUM stg;     // TYMED_NULL while delayed
    // Also decides about ownership: a delayed entry has no medium to release, a cached one owns
    // its medium.
    BOOL bDelayed;
};

// Keeps no count of its own. AddRef and Release go to the owner, so an OLE client holding this
// interface keeps the whole source alive.
struct COleDataSource::Impl : public IDataObject {
    COleDataSource* owner;
    std::vector<Entry> entries;
    explicit Impl(COleDataSource* o) : owner(o) {}

    // Returns the first match in the order of entries. The pointer holds until Put or Empty
    // changes the list.
    Entry* Find(const FORMATETC& want)
    {
        for (Entry& e : entries)
            if (SameFormat(e.fmt, want)) return &e;
        return nullptr;
    }
    // Takes over the medium in stg; null makes a delayed entry. An equal entry is replaced and the
    // new one goes to the end. Here tymed must be equal, not just overlap, so one clipboard format
    // can stand in the list once per medium.
    void Put(const FORMATETC& fmt, const STGMEDIUM* stg)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->fmt.cfFormat == fmt.cfFormat && it->fmt.tymed == fmt.tymed && it->fmt.dwAspect == fmt.dwAspect &&
                it->fmt.lindex == fmt.lindex) {
                if (!it->bDelayed) ::ReleaseStgMedium(&it->stg);
                entries.erase(it);
                // The erase has made the iterator invalid, and Put lets no second equal entry
                // arise, so the search ends here.
                break;
            }
        Entry e{fmt, {}, stg == nullptr};
        e.stg.tymed = TYMED_NULL;
        if (stg) e.stg = *stg;
        entries.push_back(e);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryFace(static_cast<IDataObject*>(this), riid, IID_IDataObject, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return owner->InternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return owner->InternalRelease(); }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* in, STGMEDIUM* out) override
    {
        if (!in || !out) return E_INVALIDARG;
        return Guarded([&]() -> HRESULT {
            memset(out, 0, sizeof(*out));
            Entry* e = Find(*in);
            if (!e) return DV_E_FORMATETC;
            if (e->bDelayed) {
                // A copy, because rendering runs code of a derived class that might change the
                // entries and leave e dangling.
                FORMATETC f = e->fmt;
                // Asks for the media both sides can use. The result is not zero, since Find has
                // required a common bit.
                f.tymed &= in->tymed;
                if (!owner->OnRenderData(&f, out)) {
                    // A failed renderer may have filled in part of the medium; the caller must not
                    // take that for data.
                    memset(out, 0, sizeof(*out));
                    return DV_E_FORMATETC;
                }
                return S_OK;
            }
            // The reader gets a copy that it owns, or its own reference.
            return CopyMedium(e->stg, e->fmt.cfFormat, out) ? S_OK : E_OUTOFMEMORY;
        });
    }
    // Gets a medium through GetData, then copies its contents into the one the caller supplied and
    // releases its own. Just global memory and storages are handled.
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* in, STGMEDIUM* inout) override
    {
        if (!in || !inout) return E_INVALIDARG;
        if (inout->tymed != TYMED_HGLOBAL && inout->tymed != TYMED_ISTORAGE) return DV_E_TYMED;
        FORMATETC f = *in;
        // Asks for the caller's kind of medium, whatever the format said, so that the copy below
        // has the same kind on both sides.
        f.tymed = inout->tymed;
        STGMEDIUM mine;
        HRESULT hr = GetData(&f, &mine);
        if (FAILED(hr)) return hr;
        if (inout->tymed == TYMED_HGLOBAL) {
            SIZE_T n = ::GlobalSize(mine.hGlobal);
            // A larger block is fine, and the bytes behind the data stay as they were. A smaller
            // one is refused before anything is written.
            if (::GlobalSize(inout->hGlobal) < n)
                hr = STG_E_MEDIUMFULL;
            else {
                void* d = ::GlobalLock(inout->hGlobal);
                void* s = ::GlobalLock(mine.hGlobal);
                if (d && s) memcpy(d, s, n);
                if (s) ::GlobalUnlock(mine.hGlobal);
                if (d) ::GlobalUnlock(inout->hGlobal);
                hr = d && s ? S_OK : E_OUTOFMEMORY;
            }
        } else {
            hr = mine.pstg->CopyTo(0, nullptr, nullptr, inout->pstg);
        }
        ::ReleaseStgMedium(&mine);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* in) override
    {
        if (!in) return E_INVALIDARG;
        if (Find(*in)) return S_OK;
        // Tells a known clipboard format with another medium, aspect or index from one the source
        // does not have at all.
        for (const Entry& e : entries)
            if (e.fmt.cfFormat == in->cfFormat) return DV_E_TYMED;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override
    {
        return SameFormatEtc(in, out);
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** ppenum) override
    {
        if (!ppenum) return E_POINTER;
        *ppenum = nullptr;
        if (dir != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> v;
        // Delayed formats are listed like cached ones; a reader sees no difference until it asks
        // for the data.
        for (const Entry& e : entries) v.push_back(e.fmt);
        *ppenum = new FormatEnum(std::move(v));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

COleDataSource::COleDataSource() : m_pImpl(new Impl(this)) {}

// Empty works through m_pImpl and so has to run before the delete.
COleDataSource::~COleDataSource()
{
    if (g_clipOwner == this) g_clipOwner = nullptr;
    Empty();
    delete m_pImpl;
}

// The source takes over hGlobal and frees it when the entry is replaced or emptied; the caller
// must not free it.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc)
{
    STGMEDIUM stg = {};
    stg.tymed = TYMED_HGLOBAL;
    stg.hGlobal = hGlobal;
    FORMATETC f = MakeFormat(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    // Set again because a format passed in lpFormatEtc brings its own tymed, which must not
    // contradict the medium stored.
    f.tymed = TYMED_HGLOBAL;
    m_pImpl->Put(f, &stg);
}

// The source takes over the medium. If the copy of a medium with pUnkForRelease fails, the
// exception comes before the caller's medium is released, which then still belongs to the caller.
void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc)
{
    if (!lpStgMedium) return;
    FORMATETC f = MakeFormat(cfFormat, lpFormatEtc, lpStgMedium->tymed);
    f.tymed = lpStgMedium->tymed;
    STGMEDIUM stg = *lpStgMedium;
    if (stg.pUnkForRelease) {
        // a medium its giver keeps is copied, so that this source owns what it frees
        STGMEDIUM copy = {};
        if (!CopyMedium(*lpStgMedium, cfFormat, &copy)) AfxThrowMemoryException();
        ::ReleaseStgMedium(lpStgMedium);
        stg = copy;
    }
    m_pImpl->Put(f, &stg);
}

// Just the promise is stored; OnRenderData is called when a reader asks. The medium in lpFormatEtc
// is kept, or global memory is used without one.
void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    m_pImpl->Put(MakeFormat(cfFormat, lpFormatEtc, TYMED_HGLOBAL), nullptr);
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC f = MakeFormat(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    // File data is rendered into a CSharedFile, whose contents are handed out as global memory, so
    // no other medium can be promised.
    f.tymed = TYMED_HGLOBAL;
    m_pImpl->Put(f, nullptr);
}

void COleDataSource::Empty()
{
    for (Entry& e : m_pImpl->entries)
        if (!e.bDelayed) ::ReleaseStgMedium(&e.stg);
    m_pImpl->entries.clear();
}

int COleDataSource::GetFormatCount() const { return (int)m_pImpl->entries.size(); }

// Without bAddRef the pointer is borrowed and holds just as long as the source does.
LPDATAOBJECT COleDataSource::GetDataObject(BOOL bAddRef)
{
    if (bAddRef) m_pImpl->AddRef();
    return m_pImpl;
}

// The source must come from new, and the caller must not use it afterwards, whether this returns
// or throws: the creator's reference goes in both cases.
void COleDataSource::SetClipboard()
{
    HRESULT hr = ::OleSetClipboard(m_pImpl);
    if (SUCCEEDED(hr)) g_clipOwner = this;
    // the clipboard holds its own reference now; the creator's goes
    InternalRelease();
    // After InternalRelease the source may be gone, so this line uses the local result and no
    // member.
    if (FAILED(hr)) AfxThrowMemoryException();
}

// Has OLE render the data onto the clipboard so that it outlasts this source. Another program's
// clipboard contents are left alone.
void PASCAL COleDataSource::FlushClipboard()
{
    if (GetClipboardOwner()) ::OleFlushClipboard();
}

COleDataSource* PASCAL COleDataSource::GetClipboardOwner()
{
    if (g_clipOwner && ::OleIsCurrentClipboard(g_clipOwner->m_pImpl) == S_OK) return g_clipOwner;
    return nullptr;
}

// Tries OnRenderGlobalData first and then OnRenderFileData, so a derived class need override just
// one of them. Requests that do not allow global memory are refused.
BOOL COleDataSource::OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium)
{
    if (!lpFormatEtc || !lpStgMedium || !(lpFormatEtc->tymed & TYMED_HGLOBAL)) return FALSE;
    HGLOBAL h = nullptr;
    if (!OnRenderGlobalData(lpFormatEtc, &h) || !h) {
        // A renderer may report failure and yet leave a handle, which would otherwise leak before
        // the second attempt.
        if (h) ::GlobalFree(h);
        h = nullptr;
        CSharedFile file;
        if (!OnRenderFileData(lpFormatEtc, &file)) return FALSE;
        // Detach takes the memory out of the file, whose destructor would otherwise free it.
        h = file.Detach();
        if (!h) return FALSE;
    }
    lpStgMedium->tymed = TYMED_HGLOBAL;
    lpStgMedium->hGlobal = h;
    // Null means that the receiver owns the block and frees it through ReleaseStgMedium.
    lpStgMedium->pUnkForRelease = nullptr;
    return TRUE;
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) { return FALSE; }
BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*) { return FALSE; }

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT, COleDropSource* pDropSource)
{
    // The drag runs inside the call below, so a source on the stack lives long enough.
    COleDropSource local;
    COleDropSource* src = pDropSource ? pDropSource : &local;
    DWORD effect = DROPEFFECT_NONE;
    HRESULT hr = AfxCallSystem([&] { return ::DoDragDrop(m_pImpl, src->GetDropSource(), dwEffects, &effect); });
    // The effect counts just after a completed drop; a cancelled or failed drag gives
    // DROPEFFECT_NONE.
    return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

// ---------------------------------------------------------------------------
// Drop sources

struct COleDropSource::Impl : public IDropSource {
    COleDropSource* owner;
    explicit Impl(COleDropSource* o) : owner(o) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryFace(static_cast<IDropSource*>(this), riid, IID_IDropSource, ppv);
    }
    // The drop source lives on the stack or in its owner for the whole drag.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    // The fixed counts mean that a Release cannot delete this object; the owner's destructor does.
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL esc, DWORD keys) override
    {
        return Guarded([&] { return (HRESULT)owner->QueryContinueDrag(esc, keys); });
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override
    {
        return Guarded([&] { return (HRESULT)owner->GiveFeedback(effect); });
    }
};

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
COleDropSource::COleDropSource() : m_pImpl(new Impl(this)) {}
COleDropSource::~COleDropSource() { delete m_pImpl; }
LPDROPSOURCE COleDropSource::GetDropSource() { return m_pImpl; }

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    // Escape is tested first, so pressing it cancels even if the button is released at the same
    // moment.
    if (bEscapePressed) return DRAGDROP_S_CANCEL;
    if (!(dwKeyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// ---------------------------------------------------------------------------
// Data objects

COleDataObject::COleDataObject() : m_lpDataObject(nullptr), m_bAutoRelease(TRUE), m_lpEnum(nullptr) {}
COleDataObject::~COleDataObject() { Release(); }

// Adds no reference. With bAutoRelease the caller's reference passes to this object; without it
// the caller must keep the data object alive.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// Passes the pointer to the caller without releasing it. The enumerator stays this object's
// business and is closed here.
LPDATAOBJECT COleDataObject::Detach()
{
    LPDATAOBJECT p = m_lpDataObject;
    if (m_lpEnum) {
        m_lpEnum->Release();
        m_lpEnum = nullptr;
    }
    m_lpDataObject = nullptr;
    return p;
}

void COleDataObject::Release()
{
    if (m_lpEnum) {
        m_lpEnum->Release();
        m_lpEnum = nullptr;
    }
    // A pointer attached without auto-release is just forgotten.
    if (m_lpDataObject && m_bAutoRelease) m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

BOOL COleDataObject::AttachClipboard()
{
    Release();
    LPDATAOBJECT p = nullptr;
    if (FAILED(::OleGetClipboard(&p)) || !p) return FALSE;
    // OleGetClipboard has added a reference for its caller, which auto-release gives back later.
    Attach(p, TRUE);
    return TRUE;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL bAddRef)
{
    if (m_lpDataObject && bAddRef) m_lpDataObject->AddRef();
    return m_lpDataObject;
}

// Has to come before GetNextFormat, and starts again from the first format when repeated. If no
// enumerator is obtained, GetNextFormat returns FALSE at once.
void COleDataObject::BeginEnumFormats()
{
    if (m_lpEnum) {
        m_lpEnum->Release();
        m_lpEnum = nullptr;
    }
    if (m_lpDataObject) m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnum);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc)
{
    if (!m_lpEnum || !lpFormatEtc) return FALSE;
    ULONG got = 0;
    if (m_lpEnum->Next(1, lpFormatEtc, &got) != S_OK || got != 1) return FALSE;
    // target devices are not kept by the callers
    if (lpFormatEtc->ptd) {
        ::CoTaskMemFree(lpFormatEtc->ptd);
        lpFormatEtc->ptd = nullptr;
    }
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (!m_lpDataObject) return FALSE;
    // Without lpFormatEtc any of these media will do; with it, its own tymed is asked for.
    FORMATETC f = MakeFormat(cfFormat, lpFormatEtc, TYMED_HGLOBAL | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI |
                                                        TYMED_MFPICT | TYMED_ENHMF | TYMED_FILE);
    return m_lpDataObject->QueryGetData(&f) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc)
{
    if (!m_lpDataObject || !lpStgMedium) return FALSE;
    FORMATETC f = MakeFormat(cfFormat, lpFormatEtc, TYMED_HGLOBAL | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI |
                                                        TYMED_MFPICT | TYMED_ENHMF | TYMED_FILE);
    // Leaves an empty medium if the source fails without writing to it. After success the caller
    // has to release the medium.
    memset(lpStgMedium, 0, sizeof(*lpStgMedium));
    return SUCCEEDED(m_lpDataObject->GetData(&f, lpStgMedium));
}

// The block returned belongs to the caller, who frees it. Null if the data is not there, came in
// another medium or could not be copied.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC f = MakeFormat(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    f.tymed = TYMED_HGLOBAL;
    STGMEDIUM stg;
    if (!GetData(cfFormat, &stg, &f)) return nullptr;
    if (stg.tymed != TYMED_HGLOBAL) {
        ::ReleaseStgMedium(&stg);
        return nullptr;
    }
    // With no pUnkForRelease the block has already passed to the receiver and can go to the caller
    // as it is.
    if (!stg.pUnkForRelease) return stg.hGlobal;
    // the source keeps this block: the caller gets a copy of its own
    HGLOBAL copy = (HGLOBAL)::OleDuplicateData(stg.hGlobal, cfFormat, GMEM_MOVEABLE);
    ::ReleaseStgMedium(&stg);
    return copy;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    HGLOBAL h = GetGlobalData(cfFormat, lpFormatEtc);
    if (!h) return nullptr;
    CSharedFile* file = new CSharedFile;
    try {
        // The file takes charge of the block here; if that throws, the block is still this
        // function's to free. The caller deletes the file returned.
        file->SetHandle(h, FALSE);
    } catch (...) {
        delete file;
        ::GlobalFree(h);
        throw;
    }
    return file;
}

// ---------------------------------------------------------------------------
// Drop targets

struct COleDropTarget::Impl : public IDropTarget {
    COleDropTarget* owner;
    // Kept from DragEnter until DragLeave or Drop, because OLE does not pass the data object to
    // DragOver.
    COleDataObject data;
    explicit Impl(COleDropTarget* o) : owner(o) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        return QueryFace(static_cast<IDropTarget*>(this), riid, IID_IDropTarget, ppv);
    }
    // The target lives in its owner for as long as it is registered.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // OLE reports screen coordinates, while the owner's handlers expect them relative to the
    // window.
    CPoint Client(POINTL pt) const
    {
        POINT p = {pt.x, pt.y};
        if (owner->m_hWnd) ::ScreenToClient(owner->m_hWnd, &p);
        return CPoint(p.x, p.y);
    }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pData, DWORD keys, POINTL pt, DWORD* pEffect) override
    {
        if (!pEffect) return E_INVALIDARG;
        *pEffect = DROPEFFECT_NONE;
        // OLE lends pData for the call, but Attach with auto-release gives a reference back later,
        // so one is added here. It comes before Attach, which may release the same object.
        if (pData) pData->AddRef();
        data.Attach(pData, TRUE);
        return Guarded([&] {
            *pEffect = owner->OnDragEnter(owner->m_pWnd, &data, keys, Client(pt));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* pEffect) override
    {
        if (!pEffect) return E_INVALIDARG;
        *pEffect = DROPEFFECT_NONE;
        // Without data the answer stays DROPEFFECT_NONE and the owner is not asked.
        if (!data.IsAttached()) return S_OK;
        return Guarded([&] {
            *pEffect = owner->OnDragOver(owner->m_pWnd, &data, keys, Client(pt));
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        HRESULT hr = Guarded([&] {
            owner->OnDragLeave(owner->m_pWnd);
            return S_OK;
        });
        // Comes after the owner's handler, so the data is held until that has finished.
        data.Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pData, DWORD keys, POINTL pt, DWORD* pEffect) override
    {
        if (!pEffect) return E_INVALIDARG;
        *pEffect = DROPEFFECT_NONE;
        if (pData) pData->AddRef();
        data.Attach(pData, TRUE);
        HRESULT hr = Guarded([&] {
            CPoint p = Client(pt);
            // Asks again for the effect at the drop point, since keys or position may have
            // changed. If OnDragOver gives DROPEFFECT_COPY but OnDrop returns FALSE, the drag
            // source is told DROPEFFECT_NONE and does not take the drop for done.
            DROPEFFECT e = owner->OnDragOver(owner->m_pWnd, &data, keys, p);
            if (e != DROPEFFECT_NONE && !owner->OnDrop(owner->m_pWnd, &data, e, p)) e = DROPEFFECT_NONE;
            *pEffect = e;
            return S_OK;
        });
        data.Release();
        return hr;
    }
};

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

COleDropTarget::COleDropTarget() : m_pImpl(new Impl(this)), m_pWnd(nullptr), m_hWnd(nullptr) {}

COleDropTarget::~COleDropTarget()
{
    // OLE's reference does not keep m_pImpl alive, so the window must be revoked before the
    // delete.
    Revoke();
    delete m_pImpl;
}

BOOL COleDropTarget::Register(CWnd* pWnd)
{
    // One target serves one window at a time; a second Register fails until Revoke has cleared
    // m_hWnd.
    if (!pWnd || !pWnd->GetSafeHwnd() || m_hWnd) return FALSE;
    if (FAILED(::RegisterDragDrop(pWnd->GetSafeHwnd(), m_pImpl))) return FALSE;
    // The links are set after OLE has accepted the target, so a failed call leaves it free for
    // another try.
    m_pWnd = pWnd;
    m_hWnd = pWnd->GetSafeHwnd();
    pWnd->m_pDropTarget = this;
    return TRUE;
}

// May be called again or without a registration; it then just lets go of any data still held.
void COleDropTarget::Revoke()
{
    m_pImpl->data.Release();
    if (!m_hWnd) return;
    ::RevokeDragDrop(m_hWnd);
    // The window may have been given another target since, and that link must stay.
    if (m_pWnd && m_pWnd->m_pDropTarget == this) m_pWnd->m_pDropTarget = nullptr;
    m_hWnd = nullptr;
    m_pWnd = nullptr;
}

// Passes the drag on to the window if it is a CView. For other windows nothing is accepted unless
// a derived target overrides these handlers.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* pView = DYNAMIC_DOWNCAST(CView, pWnd);
    return pView ? pView->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    CView* pView = DYNAMIC_DOWNCAST(CView, pWnd);
    return pView ? pView->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd)
{
    if (CView* pView = DYNAMIC_DOWNCAST(CView, pWnd)) pView->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    CView* pView = DYNAMIC_DOWNCAST(CView, pWnd);
    // FALSE for a window that is no view makes Drop report DROPEFFECT_NONE.
    return pView ? pView->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

// ---------------------------------------------------------------------------
// Views as drop targets: nothing is accepted unless a view says so.

DWORD CView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DWORD CView::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void CView::OnDragLeave() {}
BOOL CView::OnDrop(COleDataObject*, DWORD, CPoint) { return FALSE; }

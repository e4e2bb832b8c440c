// What the framework's OLE sources share: the COM identity of an object
// with one interface, the guard that keeps exceptions out of OLE, and
// mediums and texts as OLE passes them.
#pragma once
#include "afx/afxole.h"
#include <exception>
#include <string>

namespace afxole {

// IUnknown and the one interface iid of self.
template <class I>
HRESULT QueryFace(I* self, REFIID riid, REFIID iid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid)) {
        *ppv = self;
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// Runs an operation of ours that OLE called: an exception never crosses
// into OLE, it is kept for the framework (AfxKeepPendingException).
template <class F>
HRESULT Guarded(F&& f)
{
    try {
        return f();
    } catch (...) {
        AfxKeepPendingException(std::current_exception());
        return E_UNEXPECTED;
    }
}
// The same for operations that answer nothing.
template <class F>
void GuardedVoid(F&& f)
{
    try {
        f();
    } catch (...) {
        AfxKeepPendingException(std::current_exception());
    }
}

// A medium that the receiver owns: the handles duplicated, the interfaces
// with a reference of its own; no release object. FALSE (and an empty
// medium) when it could not be copied.
bool CopyMedium(const STGMEDIUM& in, CLIPFORMAT cf, STGMEDIUM* out);

// IDataObject::GetCanonicalFormatEtc of a source whose formats do not
// depend on a device: the format as asked, without a target device.
inline HRESULT SameFormatEtc(const FORMATETC* in, FORMATETC* out)
{
    if (!in || !out) return E_INVALIDARG;
    *out = *in;
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

// Texts between the program's code page and OLE's UTF-16.
std::wstring Wide(const char* s);
CString Narrow(const wchar_t* s);

// A new storage on global memory that frees its block on release: the
// lock bytes to *ppLockBytes (may be null: the storage alone holds them).
HRESULT CreateMemoryStorage(LPLOCKBYTES* ppLockBytes, LPSTORAGE* ppStorage);

// Releases and clears an interface pointer.
template <class I>
void ReleaseInterface(I*& p)
{
    if (p) {
        I* q = p;
        p = nullptr;
        q->Release();
    }
}

// The registered clipboard formats of OLE.
CLIPFORMAT EmbeddedObjectFormat();
CLIPFORMAT EmbedSourceFormat();
CLIPFORMAT LinkSourceFormat();
CLIPFORMAT ObjectDescriptorFormat();
CLIPFORMAT LinkSourceDescriptorFormat();

// A new "Object Descriptor" block (the caller owns it) of a class, aspect,
// extent (HIMETRIC), grab point, status and user type.
HGLOBAL MakeObjectDescriptor(REFCLSID clsid, DWORD dwAspect, SIZEL size, POINTL point, DWORD dwStatus,
                             const CString& userType);

// The in-place calls of an item's site (COleClientItem::InPlaceSiteCall).
enum InPlaceSiteCode {
    kGetWindow, kCanActivate, kActivate, kActivateUI, kDeactivateUI, kDeactivateUIUndoable, kDeactivate,
    kDeactivateAndUndo, kPosRectChange
};

// Menus of in-place activation: the pop-ups of a menu put into three
// groups of a shared menu (its first, middle and last pop-ups into groups
// nFirstGroup, +2 and +4; one pop-up alone into the first), the group
// widths counted up; and taken out again (the pop-ups stay the menu's).
void MergeMenuGroups(HMENU hShared, HMENU hMenu, LONG* widths, int nFirstGroup);
void UnmergeMenuGroups(HMENU hShared, HMENU hMenu);

// The server document's OLE face for its in-place interfaces: its
// QueryInterface, and a reference added (+1) or let go (-1).
HRESULT ServerFaceQuery(COleServerDoc* pDoc, REFIID riid, void** ppv);
ULONG ServerFaceAddRef(COleServerDoc* pDoc, int nDelta);

}  // namespace afxole

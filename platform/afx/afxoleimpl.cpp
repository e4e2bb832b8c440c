// What the framework's OLE sources share (see afxoleimpl.h).
#include "afxoleimpl.h"
#include <cstring>

namespace afxole {

// Copies the medium's description first and then replaces what it must own. Clearing
// pUnkForRelease makes the receiver's ReleaseStgMedium free the copy itself, not call the source's
// release object.
bool CopyMedium(const STGMEDIUM& in, CLIPFORMAT cf, STGMEDIUM* out)
{
    *out = in;
    out->pUnkForRelease = nullptr;
    switch (in.tymed) {
    // Only a reference is added: both mediums share one stream, including its seek position.
    case TYMED_ISTREAM: in.pstm->AddRef(); return true;
    case TYMED_ISTORAGE: in.pstg->AddRef(); return true;
    case TYMED_MFPICT: {
        // Wine's OleDuplicateData copies no metafile picture: the block and
        // its metafile are copied here
        HGLOBAL h = nullptr;
        if (const METAFILEPICT* mp = in.hMetaFilePict ? static_cast<METAFILEPICT*>(::GlobalLock(in.hMetaFilePict)) : nullptr) {
            METAFILEPICT copy = *mp;
            ::GlobalUnlock(in.hMetaFilePict);
            // The copied block would otherwise name the source's metafile, and both owners would
            // delete it.
            copy.hMF = ::CopyMetaFileA(copy.hMF, nullptr);
            if (copy.hMF && (h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof copy)) != nullptr) {
                *static_cast<METAFILEPICT*>(::GlobalLock(h)) = copy;
                ::GlobalUnlock(h);
            } else if (copy.hMF) {
                ::DeleteMetaFile(copy.hMF);
            }
        }
        if (h) {
            out->hMetaFilePict = h;
            return true;
        }
        break;
    }
    case TYMED_HGLOBAL: case TYMED_GDI: case TYMED_ENHMF: {
        // The handles share a union in STGMEDIUM, so hGlobal also stands for a bitmap or enhanced
        // metafile; cf tells OleDuplicateData which kind it is.
        HANDLE h = ::OleDuplicateData(in.hGlobal, cf, GMEM_MOVEABLE);
        if (h) {
            out->hGlobal = (HGLOBAL)h;
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Reached for other kinds of medium and for failed copies. Zero is TYMED_NULL, so releasing
    // the result does nothing.
    memset(out, 0, sizeof(*out));
    return false;
}

std::wstring Wide(const char* s)
{
    if (!s || !*s) return std::wstring();
    // With length -1 the count includes the terminator: "abc" gives 4, and the resize below cuts
    // the string back to 3.
    int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring w((size_t)n, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
    w.resize((size_t)n - 1);
    return w;
}

CString Narrow(const wchar_t* s)
{
    if (!s || !*s) return CString();
    int n = ::WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return CString();
    // Sized with the terminator; the CString built from c_str() ends there.
    std::string a((size_t)n, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, s, -1, &a[0], n, nullptr, nullptr);
    return CString(a.c_str());
}

HRESULT CreateMemoryStorage(LPLOCKBYTES* ppLockBytes, LPSTORAGE* ppStorage)
{
    *ppStorage = nullptr;
    if (ppLockBytes) *ppLockBytes = nullptr;
    LPLOCKBYTES lb = nullptr;
    // TRUE makes the last release of the lock bytes free the memory block.
    HRESULT hr = ::CreateILockBytesOnHGlobal(nullptr, TRUE, &lb);
    if (FAILED(hr)) return hr;
    hr = ::StgCreateDocfileOnILockBytes(lb, STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_READWRITE, 0, ppStorage);
    if (FAILED(hr)) {
        lb->Release();
        return hr;
    }
    // The storage holds its own reference, so ours goes to the caller or is dropped.
    if (ppLockBytes)
        *ppLockBytes = lb;
    else
        lb->Release();
    return S_OK;
}

CLIPFORMAT EmbeddedObjectFormat()
{
    // Registered once and remembered; the system gives the same number for the same name in every
    // process.
    static CLIPFORMAT s = (CLIPFORMAT)::RegisterClipboardFormatA("Embedded Object");
    return s;
}
CLIPFORMAT EmbedSourceFormat()
{
    static CLIPFORMAT s = (CLIPFORMAT)::RegisterClipboardFormatA("Embed Source");
    return s;
}
CLIPFORMAT LinkSourceFormat()
{
    static CLIPFORMAT s = (CLIPFORMAT)::RegisterClipboardFormatA("Link Source");
    return s;
}
CLIPFORMAT ObjectDescriptorFormat()
{
    static CLIPFORMAT s = (CLIPFORMAT)::RegisterClipboardFormatA("Object Descriptor");
    return s;
}
CLIPFORMAT LinkSourceDescriptorFormat()
{
    static CLIPFORMAT s = (CLIPFORMAT)::RegisterClipboardFormatA("Link Source Descriptor");
    return s;
}

HGLOBAL MakeObjectDescriptor(REFCLSID clsid, DWORD dwAspect, SIZEL size, POINTL point, DWORD dwStatus,
                             const CString& userType)
{
    std::wstring name = Wide(userType);
    // The name follows the structure with its terminator: three characters add 4 * sizeof(WCHAR),
    // or 8 bytes.
    SIZE_T bytes = sizeof(OBJECTDESCRIPTOR) + (name.size() + 1) * sizeof(WCHAR);
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!h) return nullptr;
    OBJECTDESCRIPTOR* od = static_cast<OBJECTDESCRIPTOR*>(::GlobalLock(h));
    od->cbSize = (ULONG)bytes;
    od->clsid = clsid;
    od->dwDrawAspect = dwAspect;
    od->sizel = size;
    od->pointl = point;
    od->dwStatus = dwStatus;
    // An offset from the start of the block, here directly behind the structure; the zero below
    // means that no source text is given.
    od->dwFullUserTypeName = sizeof(OBJECTDESCRIPTOR);
    od->dwSrcOfCopy = 0;
    memcpy(od + 1, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    ::GlobalUnlock(h);
    return h;
}

}  // namespace afxole

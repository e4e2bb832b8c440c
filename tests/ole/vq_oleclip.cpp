// The other program of the clipboard and drag tests: a small process of
// the project's own that reads what the clipboard holds, puts data on it,
// or drags data onto a window, through Wine's OLE.
//
//   vq_oleclip read OUT        every format the clipboard offers: their
//                              names to OUT.formats (one a line), the bytes
//                              of "QOpenQuon", "Object Descriptor",
//                              CF_UNICODETEXT and CF_TEXT to OUT.quon,
//                              OUT.objdesc, OUT.utext and OUT.text
//   vq_oleclip put FORMAT FILE puts the file's bytes on the clipboard as
//                              FORMAT ("QOpenQuon" through OLE, flushed so
//                              that they stay; "text" and "utext" as
//                              CF_TEXT and CF_UNICODETEXT of the system
//                              clipboard); "empty" clears it
//   vq_oleclip drag X Y FORMAT FILE [OBJDESC]
//                              drags the bytes as FORMAT ("QOpenQuon",
//                              "text", "utext", or "files": the file's
//                              lines as dropped file names, with the text
//                              "files") from the
//                              screen point (X, Y), with an object
//                              descriptor of OBJDESC's bytes when given,
//                              and drops them there
// Exit code 0 when it did what it was asked.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

static bool ReadFileBytes(const char* path, Bytes* out)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = GetFileSize(h, nullptr), got = 0;
    out->resize(n);
    BOOL ok = !n || ReadFile(h, out->data(), n, &got, nullptr);
    CloseHandle(h);
    return ok && got == n;
}

static bool WriteFileBytes(const std::string& path, const void* p, size_t n)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    BOOL ok = !n || WriteFile(h, p, (DWORD)n, &done, nullptr);
    CloseHandle(h);
    return ok && done == n;
}

static HGLOBAL Global(const Bytes& b)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size() ? b.size() : 1);
    if (h && !b.empty()) {
        memcpy(GlobalLock(h), b.data(), b.size());
        GlobalUnlock(h);
    }
    return h;
}

// A data object of fixed formats, each in global memory.
class Data : public IDataObject, public IEnumFORMATETC {
public:
    void Add(CLIPFORMAT cf, const Bytes& b) { m_items.push_back({cf, b}); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override
    {
        for (const Item& i : m_items)
            if (i.cf == f->cfFormat && (f->tymed & TYMED_HGLOBAL)) {
                m->tymed = TYMED_HGLOBAL;
                m->hGlobal = Global(i.bytes);
                m->pUnkForRelease = nullptr;
                return m->hGlobal ? S_OK : E_OUTOFMEMORY;
            }
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override
    {
        for (const Item& i : m_items)
            if (i.cf == f->cfFormat && (f->tymed & TYMED_HGLOBAL)) return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* o) override
    {
        o->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** e) override
    {
        if (dir != DATADIR_GET) return E_NOTIMPL;
        m_pos = 0;
        *e = this;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
    // the enumerator (one at a time is enough here)
    HRESULT STDMETHODCALLTYPE Next(ULONG n, FORMATETC* f, ULONG* got) override
    {
        ULONG k = 0;
        while (k < n && m_pos < m_items.size()) {
            f[k] = FORMATETC{m_items[m_pos].cf, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            ++k;
            ++m_pos;
        }
        if (got) *got = k;
        return k == n ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG n) override
    {
        m_pos += n;
        return m_pos <= m_items.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

private:
    struct Item {
        CLIPFORMAT cf;
        Bytes bytes;
    };
    std::vector<Item> m_items;
    size_t m_pos = 0;
};

// Drops after a few rounds of the drag loop (the mouse is never moved).
class Source : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL esc, DWORD) override
    {
        if (esc) return DRAGDROP_S_CANCEL;
        return ++m_rounds > 4 ? DRAGDROP_S_DROP : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

private:
    int m_rounds = 0;
};

static CLIPFORMAT FormatOf(const char* name)
{
    if (!strcmp(name, "text")) return CF_TEXT;
    if (!strcmp(name, "utext")) return CF_UNICODETEXT;
    if (!strcmp(name, "files")) return CF_HDROP;
    return (CLIPFORMAT)RegisterClipboardFormatA(name);
}

// CF_HDROP of the file's lines (wide names).
static Bytes DropFiles(const Bytes& lines)
{
    std::string all(lines.begin(), lines.end());
    std::wstring names;
    size_t at = 0;
    while (at < all.size()) {
        size_t e = all.find('\n', at);
        std::string line = all.substr(at, e == std::string::npos ? std::string::npos : e - at);
        at = e == std::string::npos ? all.size() : e + 1;
        if (line.empty()) continue;
        names += std::wstring(line.begin(), line.end());
        names.push_back(L'\0');
    }
    names.push_back(L'\0');
    Bytes b(sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    DROPFILES df = {};
    df.pFiles = sizeof(DROPFILES);
    df.fWide = TRUE;
    memcpy(b.data(), &df, sizeof(df));
    memcpy(b.data() + sizeof(df), names.data(), names.size() * sizeof(wchar_t));
    return b;
}

static int Read(const std::string& out)
{
    IDataObject* d = nullptr;
    if (FAILED(OleGetClipboard(&d)) || !d) return 2;
    std::string names;
    IEnumFORMATETC* e = nullptr;
    if (SUCCEEDED(d->EnumFormatEtc(DATADIR_GET, &e)) && e) {
        FORMATETC f;
        ULONG got = 0;
        while (e->Next(1, &f, &got) == S_OK && got == 1) {
            char name[256] = "";
            if (!GetClipboardFormatNameA(f.cfFormat, name, sizeof(name))) sprintf(name, "%u", f.cfFormat);
            names += name;
            names += "\n";
            if (f.ptd) CoTaskMemFree(f.ptd);
        }
        e->Release();
    }
    WriteFileBytes(out + ".formats", names.data(), names.size());
    struct {
        CLIPFORMAT cf;
        const char* ext;
    } wanted[] = {{FormatOf("QOpenQuon"), ".quon"}, {FormatOf("Object Descriptor"), ".objdesc"},
                  {CF_UNICODETEXT, ".utext"}, {CF_TEXT, ".text"}};
    for (const auto& w : wanted) {
        FORMATETC f = {w.cf, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m;
        if (FAILED(d->GetData(&f, &m))) continue;
        if (m.tymed == TYMED_HGLOBAL) {
            const void* p = GlobalLock(m.hGlobal);
            WriteFileBytes(out + w.ext, p, GlobalSize(m.hGlobal));
            GlobalUnlock(m.hGlobal);
        }
        ReleaseStgMedium(&m);
    }
    d->Release();
    return 0;
}

static int Put(const char* format, const char* file)
{
    Bytes b;
    if (!strcmp(format, "empty")) {
        if (!OpenClipboard(nullptr)) return 2;
        EmptyClipboard();
        CloseClipboard();
        return 0;
    }
    if (!ReadFileBytes(file, &b)) return 2;
    if (!strcmp(format, "text") || !strcmp(format, "utext")) {
        if (!OpenClipboard(nullptr)) return 2;
        EmptyClipboard();
        HANDLE h = SetClipboardData(FormatOf(format), Global(b));
        CloseClipboard();
        return h ? 0 : 3;
    }
    Data data;
    data.Add(FormatOf(format), b);
    if (FAILED(OleSetClipboard(&data))) return 3;
    return SUCCEEDED(OleFlushClipboard()) ? 0 : 4;
}

// The drop lands where the cursor is when the drag starts. A warp of the display's pointer can be
// answered late by a motion report of an older position, so the cursor is put there again until
// it has stayed on the point for a while.
static void PlaceCursor(int x, int y)
{
    int stable = 0;
    for (int i = 0; i < 200 && stable < 5; ++i) {
        POINT p;
        if (!GetCursorPos(&p) || p.x != x || p.y != y) {
            stable = 0;
            SetCursorPos(x, y);
        } else {
            ++stable;
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(10);
    }
}

static int Drag(int x, int y, const char* format, const char* file, const char* objdesc)
{
    Bytes b, od;
    if (!ReadFileBytes(file, &b)) return 2;
    Data data;
    if (!strcmp(format, "files")) {
        // files come with a text, as a file manager's drag does
        data.Add(CF_HDROP, DropFiles(b));
        data.Add(CF_TEXT, Bytes{'f', 'i', 'l', 'e', 's', 0});
    } else {
        data.Add(FormatOf(format), b);
    }
    if (objdesc && ReadFileBytes(objdesc, &od)) data.Add(FormatOf("Object Descriptor"), od);
    PlaceCursor(x, y);
    Source src;
    DWORD effect = 0;
    HRESULT hr = DoDragDrop(&data, &src, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    return hr == DRAGDROP_S_DROP ? 0 : 5;
}

int main(int argc, char** argv)
{
    if (FAILED(OleInitialize(nullptr))) return 1;
    int rc = 1;
    if (argc == 3 && !strcmp(argv[1], "read"))
        rc = Read(argv[2]);
    else if (argc >= 3 && !strcmp(argv[1], "put"))
        rc = Put(argv[2], argc > 3 ? argv[3] : "");
    else if (argc >= 6 && !strcmp(argv[1], "drag"))
        rc = Drag(atoi(argv[2]), atoi(argv[3]), argv[4], argv[5], argc > 6 ? argv[6] : nullptr);
    OleUninitialize();
    return rc;
}

// A container of the project's own for the server tests: it embeds an
// object of a class through Wine's COM (out of process, OLE's default
// handler in front of the server), asks it for what a container reads and
// saves it, writing what it saw into a report.
//
//   vq_olecntr {CLSID} IN OUT REPORT
//     IN "-": a new object (OleCreate, the cache keeping CF_METAFILEPICT)
//     in a new docfile OUT; otherwise the docfile IN is copied to OUT and
//     its object loaded (OleLoad). The object is run, shown and hidden,
//     its extent set to 12000 x 8000 and read again, and saved into OUT
//     (OleSave); then closed without saving.
//
// The report has one line per fact, "name value ...":
//   create HR / run HR
//   extent CX CY                  the object's content extent
//   picture MM XEXT YEXT BYTES    its CF_METAFILEPICT (BYTES: the metafile's size)
//   native BYTES LENGTH MAGIC     its "QOpenQuon" block (LENGTH: the leading DWORD)
//   descriptor CX CY              the extent in its "Object Descriptor"
//   usertype TEXT                 GetUserType(USERCLASSTYPE_FULL)
//   show HR SHOWOBJECT SHOWWINDOW / hide HR SHOWWINDOW   the client site's calls
//   badverb HR                    a negative verb the object does not know
//   setextent HR CX CY            the extent read after SetExtent
//   save HR / saved N             OleSave and the OnSave notifications heard
//   close HR / closed N           Close and the OnClose notifications heard
//   done
// Exit codes: 0 the report is complete, 1 bad arguments, 2 a step failed
// (the report says which).
#include <windows.h>
#include <ole2.h>
#include <stdio.h>
#include <string>

namespace {

FILE* g_report = nullptr;
LONG g_showObject = 0, g_showWindowTrue = 0, g_showWindowFalse = 0, g_saved = 0, g_closed = 0;

void Line(const char* fmt, ...)
{
    va_list a;
    va_start(a, fmt);
    vfprintf(g_report, fmt, a);
    va_end(a);
    fputc('\n', g_report);
    fflush(g_report);
}

// The site of the one object, and its advise sink.
class Site : public IOleClientSite, public IAdviseSink {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite))
            *ppv = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(riid, IID_IAdviseSink))
            *ppv = static_cast<IAdviseSink*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** pp) override
    {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** pp) override
    {
        if (pp) *pp = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override
    {
        ++g_showObject;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL fShow) override
    {
        ++(fShow ? g_showWindowTrue : g_showWindowFalse);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    void STDMETHODCALLTYPE OnViewChange(DWORD, LONG) override {}
    void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
    void STDMETHODCALLTYPE OnSave() override { ++g_saved; }
    void STDMETHODCALLTYPE OnClose() override { ++g_closed; }
};

Site g_site;

std::wstring Wide(const char* s)
{
    wchar_t w[MAX_PATH * 2] = {};
    MultiByteToWideChar(CP_ACP, 0, s, -1, w, MAX_PATH * 2);
    return w;
}

void ReportData(IOleObject* obj)
{
    IDataObject* data = nullptr;
    if (FAILED(obj->QueryInterface(IID_IDataObject, (void**)&data))) {
        Line("picture none");
        return;
    }
    FORMATETC fe = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM med = {};
    if (SUCCEEDED(data->GetData(&fe, &med)) && med.tymed == TYMED_MFPICT) {
        const METAFILEPICT* mp = static_cast<METAFILEPICT*>(GlobalLock(med.hMetaFilePict));
        UINT bytes = mp ? GetMetaFileBitsEx(mp->hMF, 0, nullptr) : 0;
        if (mp) Line("picture %ld %ld %ld %u", mp->mm, mp->xExt, mp->yExt, bytes);
        GlobalUnlock(med.hMetaFilePict);
        ReleaseStgMedium(&med);
    } else {
        Line("picture none");
    }
    FORMATETC fn = {(CLIPFORMAT)RegisterClipboardFormatA("QOpenQuon"), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (SUCCEEDED(data->GetData(&fn, &med)) && med.tymed == TYMED_HGLOBAL) {
        SIZE_T n = GlobalSize(med.hGlobal);
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(med.hGlobal));
        DWORD len = 0;
        char magic[5] = {};
        if (p && n >= 8) {
            memcpy(&len, p, 4);
            memcpy(magic, p + 4, 4);
        }
        Line("native %lu %lu %s", (unsigned long)n, (unsigned long)len, magic[0] ? magic : "-");
        GlobalUnlock(med.hGlobal);
        ReleaseStgMedium(&med);
    } else {
        Line("native none");
    }
    FORMATETC fd = {(CLIPFORMAT)RegisterClipboardFormatA("Object Descriptor"), nullptr, DVASPECT_CONTENT, -1,
                    TYMED_HGLOBAL};
    if (SUCCEEDED(data->GetData(&fd, &med)) && med.tymed == TYMED_HGLOBAL) {
        const OBJECTDESCRIPTOR* od = static_cast<OBJECTDESCRIPTOR*>(GlobalLock(med.hGlobal));
        if (od && GlobalSize(med.hGlobal) >= sizeof *od) Line("descriptor %ld %ld", od->sizel.cx, od->sizel.cy);
        GlobalUnlock(med.hGlobal);
        ReleaseStgMedium(&med);
    } else {
        Line("descriptor none");
    }
    data->Release();
}

int Run(const CLSID& clsid, const char* in, const char* out)
{
    IStorage* stg = nullptr;
    std::wstring wout = Wide(out);
    HRESULT hr = StgCreateDocfile(wout.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg);
    if (FAILED(hr)) {
        Line("storage %08lx", (unsigned long)hr);
        return 2;
    }
    IOleObject* obj = nullptr;
    if (strcmp(in, "-") == 0) {
        FORMATETC fe = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        hr = OleCreate(clsid, IID_IOleObject, OLERENDER_FORMAT, &fe, &g_site, stg, (void**)&obj);
    } else {
        IStorage* src = nullptr;
        std::wstring win = Wide(in);
        hr = StgOpenStorage(win.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &src);
        if (SUCCEEDED(hr)) {
            hr = src->CopyTo(0, nullptr, nullptr, stg);
            src->Release();
        }
        if (SUCCEEDED(hr)) hr = OleLoad(stg, IID_IOleObject, &g_site, (void**)&obj);
    }
    Line("create %08lx", (unsigned long)hr);
    if (FAILED(hr) || !obj) {
        stg->Release();
        return 2;
    }
    DWORD conn = 0;
    obj->Advise(static_cast<IAdviseSink*>(&g_site), &conn);
    obj->SetHostNames(L"vq_olecntr", L"drawing");
    hr = OleRun(obj);
    Line("run %08lx", (unsigned long)hr);
    SIZEL ext = {};
    hr = obj->GetExtent(DVASPECT_CONTENT, &ext);
    Line("extent %ld %ld", SUCCEEDED(hr) ? ext.cx : -1L, SUCCEEDED(hr) ? ext.cy : -1L);
    ReportData(obj);
    LPOLESTR type = nullptr;
    if (SUCCEEDED(obj->GetUserType(USERCLASSTYPE_FULL, &type)) && type) {
        char a[256] = {};
        WideCharToMultiByte(CP_ACP, 0, type, -1, a, sizeof a - 1, nullptr, nullptr);
        Line("usertype %s", a);
        CoTaskMemFree(type);
    }
    hr = obj->DoVerb(OLEIVERB_SHOW, nullptr, &g_site, 0, nullptr, nullptr);
    Line("show %08lx %ld %ld", (unsigned long)hr, g_showObject, g_showWindowTrue);
    hr = obj->DoVerb(OLEIVERB_HIDE, nullptr, &g_site, 0, nullptr, nullptr);
    Line("hide %08lx %ld", (unsigned long)hr, g_showWindowFalse);
    hr = obj->DoVerb(-99, nullptr, &g_site, 0, nullptr, nullptr);
    Line("badverb %08lx", (unsigned long)hr);
    SIZEL want = {12000, 8000};
    hr = obj->SetExtent(DVASPECT_CONTENT, &want);
    SIZEL got = {};
    obj->GetExtent(DVASPECT_CONTENT, &got);
    Line("setextent %08lx %ld %ld", (unsigned long)hr, got.cx, got.cy);
    IPersistStorage* ps = nullptr;
    hr = obj->QueryInterface(IID_IPersistStorage, (void**)&ps);
    if (SUCCEEDED(hr)) {
        hr = OleSave(ps, stg, TRUE);
        if (SUCCEEDED(hr)) ps->SaveCompleted(nullptr);
        ps->Release();
    }
    if (SUCCEEDED(hr)) hr = stg->Commit(STGC_DEFAULT);
    Line("save %08lx", (unsigned long)hr);
    Line("saved %ld", g_saved);
    hr = obj->Close(OLECLOSE_NOSAVE);
    Line("close %08lx", (unsigned long)hr);
    if (conn) obj->Unadvise(conn);
    obj->Release();
    Line("closed %ld", g_closed);
    stg->Release();
    Line("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) return 1;
    g_report = fopen(argv[4], "w");
    if (!g_report) return 1;
    CLSID clsid;
    std::wstring w = Wide(argv[1]);
    if (FAILED(CLSIDFromString(w.c_str(), &clsid))) return 1;
    if (FAILED(OleInitialize(nullptr))) return 2;
    int rc = Run(clsid, argv[2], argv[3]);
    OleUninitialize();
    fclose(g_report);
    return rc;
}

// The drawing as an OLE server for other programs: the test host
// (vq_drawsrv) registers the drawing class in the test prefix for the
// suite, and the project's own container (vq_olecntr) embeds drawings
// through Wine's COM, out of process, reading back their picture, data and
// storage. The storage's "Contents" read by the document takes damaged
// bytes safely.
#include "ole_env.h"
#include "ole_srv_env.h"
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace oletest;

namespace {

CVelkApp g_app;

const char kClsid[] = "{6C3B4A8E-2F1D-4C77-9B0A-51D2E3F4A601}";

int RunServed(std::string cmd, DWORD ms = 90000);
int RunHost(const std::string& args) { return RunServed("vq_drawsrv.exe " + args); }

std::string ClassesText(const std::string& key)
{
    HKEY h;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<none>";
    char buf[MAX_PATH] = "";
    DWORD type = 0, cb = sizeof buf - 1;
    LONG r = ::RegQueryValueExA(h, nullptr, nullptr, &type, (BYTE*)buf, &cb);
    ::RegCloseKey(h);
    return r == ERROR_SUCCESS && type == REG_SZ ? std::string(buf) : std::string("<none>");
}

// The container's report: each line's first word and the rest.
typedef std::map<std::string, std::vector<std::string>> Report;
Report ReadReport(const std::string& path)
{
    Report rep;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream s(line);
        std::string key, w;
        s >> key;
        std::vector<std::string> v;
        while (s >> w) v.push_back(w);
        rep[key] = v;
    }
    return rep;
}
// Value i of a line: the first value of a step's line is its HRESULT (hex).
long Num(const Report& r, const std::string& key, size_t i)
{
    static const std::set<std::string> steps = {"create", "run",       "show", "hide",
                                                "badverb", "setextent", "save", "close"};
    auto it = r.find(key);
    if (it == r.end() || i >= it->second.size()) return -999999;
    return (long)std::strtoul(it->second[i].c_str(), nullptr, i == 0 && steps.count(key) ? 16 : 10);
}

// A process of the tests run to its end while this thread's messages are
// served; its exit code (-1 when it did not end in time).
int RunServed(std::string cmd, DWORD ms)
{
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -2;
    ::CloseHandle(pi.hThread);
    DWORD code = (DWORD)-1;
    if (PumpUntil([&] { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, ms))
        ::GetExitCodeProcess(pi.hProcess, &code);
    else
        ::TerminateProcess(pi.hProcess, 99);
    ::CloseHandle(pi.hProcess);
    return (int)code;
}

// A new storage on global memory.
IStorage* MemoryStorage()
{
    ILockBytes* lb = nullptr;
    IStorage* stg = nullptr;
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &lb))) return nullptr;
    ::StgCreateDocfileOnILockBytes(lb, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg);
    lb->Release();
    return stg;
}

std::wstring Wide(const std::string& s)
{
    wchar_t w[MAX_PATH * 2] = {};
    ::MultiByteToWideChar(CP_ACP, 0, s.c_str(), -1, w, MAX_PATH * 2);
    return w;
}

// The class, format, user type and "Contents" of a docfile.
struct Saved {
    CLSID clsid = CLSID_NULL;
    std::string format, userType;
    Bytes contents;
};
bool ReadSaved(const std::string& path, Saved* out)
{
    IStorage* stg = nullptr;
    if (FAILED(::StgOpenStorage(Wide(path).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &stg)))
        return false;
    ::ReadClassStg(stg, &out->clsid);
    CLIPFORMAT cf = 0;
    LPOLESTR type = nullptr;
    if (SUCCEEDED(::ReadFmtUserTypeStg(stg, &cf, &type))) {
        char name[128] = "";
        ::GetClipboardFormatNameA(cf, name, sizeof name);
        out->format = name;
        char a[256] = "";
        if (type) ::WideCharToMultiByte(CP_ACP, 0, type, -1, a, sizeof a - 1, nullptr, nullptr);
        out->userType = a;
        ::CoTaskMemFree(type);
    }
    IStream* s = nullptr;
    if (SUCCEEDED(stg->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
        BYTE buf[4096];
        ULONG got = 0;
        while (SUCCEEDED(s->Read(buf, sizeof buf, &got)) && got) out->contents.insert(out->contents.end(), buf, buf + got);
        s->Release();
    }
    stg->Release();
    return true;
}

// A docfile of the drawing class whose "Contents" holds the bytes.
bool WriteEmbedding(const std::string& path, const Bytes& contents, IStorage** ppKeep = nullptr)
{
    IStorage* stg = nullptr;
    if (FAILED(::StgCreateDocfile(Wide(path).c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &stg)))
        return false;
    CLSID clsid;
    ::CLSIDFromString(Wide(kClsid).c_str(), &clsid);
    ::WriteClassStg(stg, clsid);
    IStream* s = nullptr;
    bool ok = SUCCEEDED(stg->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s));
    if (ok) {
        ULONG done = 0;
        ok = contents.empty() || SUCCEEDED(s->Write(contents.data(), (ULONG)contents.size(), &done));
        s->Release();
    }
    ok = ok && SUCCEEDED(stg->Commit(STGC_DEFAULT));
    if (ppKeep)
        *ppKeep = stg;
    else
        stg->Release();
    return ok;
}

// Figures of each sheet of a drawing, by sheet name.
std::map<std::string, int> FigureCounts(BGB_CZum* z)
{
    std::map<std::string, int> m;
    for (int i = 0; i < z->GetSheetCount(); ++i) {
        BGB_CSheet* s = z->GetSheetAt(i);
        m[s->GetSheetName()] = (int)s->GetFigureCount();
    }
    return m;
}

class OleServer : public Program {
protected:
    static void SetUpTestSuite()
    {
        SetUpProgramOnce(g_app);
        s_registered = RunHost("/Register") == 0;
    }
    static void TearDownTestSuite()
    {
        RunHost("/Unregister");
        TearDownProgram();
    }
    void SetUp() override
    {
        Program::SetUp();
        ASSERT_TRUE(s_registered);
    }
    // Runs the container on IN ("-" for a new object); its report.
    static Report Embed(const std::string& in, const std::string& out)
    {
        std::string report = out + ".txt";
        int code = RunServed(std::string("vq_olecntr.exe ") + kClsid + " \"" + in + "\" \"" + out + "\" \"" + report + "\"");
        EXPECT_EQ(code, 0) << "the container's report: " << convtest::ReadBytes(report);
        return ReadReport(report);
    }
    static bool s_registered;
};
bool OleServer::s_registered = false;

TEST_F(OleServer, TheRegisterStartWritesTheServerEntriesAndTheUnregisterStartRemovesThem)
{
    std::string cls = std::string("CLSID\\") + kClsid;
    EXPECT_NE(ClassesText(cls + "\\LocalServer32").find("vq_drawsrv.exe"), std::string::npos);
    EXPECT_EQ(ClassesText(cls), "Quon Document");
    EXPECT_EQ(ClassesText(cls + "\\ProgID"), "QuonCnv.DrawFile");
    EXPECT_EQ(ClassesText(cls + "\\InprocHandler32"), "ole32.dll");
    EXPECT_EQ(ClassesText(cls + "\\Insertable"), "");
    EXPECT_EQ(ClassesText("QuonCnv.DrawFile\\CLSID"), kClsid);
    EXPECT_EQ(ClassesText("QuonCnv.DrawFile\\Insertable"), "");
    ASSERT_EQ(RunHost("/Unregister"), 0);
    EXPECT_EQ(ClassesText(cls), "<none>");
    EXPECT_EQ(ClassesText("QuonCnv.DrawFile\\CLSID"), "<none>");
    s_registered = RunHost("/Register") == 0;
    EXPECT_TRUE(s_registered);
}

TEST_F(OleServer, ANewDrawingEmbedsWithItsPictureDataVerbsAndStorage)
{
    std::string out = s_dir + "new.stg";
    Report r = Embed("-", out);
    ASSERT_EQ(Num(r, "create", 0), 0) << "the drawing object was made through the class factory";
    EXPECT_EQ(Num(r, "run", 0), 0);
    long cx = Num(r, "extent", 0), cy = Num(r, "extent", 1);
    EXPECT_GT(cx, 0);
    EXPECT_GT(cy, 0);
    // the picture is the drawing's at the extent of its paper
    EXPECT_EQ(Num(r, "picture", 0), MM_ANISOTROPIC);
    EXPECT_EQ(Num(r, "picture", 1), cx);
    EXPECT_EQ(Num(r, "picture", 2), cy);
    EXPECT_EQ(Num(r, "descriptor", 0), cx);
    EXPECT_EQ(Num(r, "descriptor", 1), cy);
    EXPECT_GT(Num(r, "native", 0), 4 + 64);
    EXPECT_EQ(r["usertype"], std::vector<std::string>({"Quon", "Document"}));
    // show and hide go to the client site; a verb the drawing does not know is refused
    EXPECT_EQ(Num(r, "show", 0), 0);
    EXPECT_GE(Num(r, "show", 1), 1);
    EXPECT_GE(Num(r, "show", 2), 1);
    EXPECT_EQ(Num(r, "hide", 0), 0);
    EXPECT_GE(Num(r, "hide", 1), 1);
    EXPECT_EQ(Num(r, "badverb", 0), OLEOBJ_S_INVALIDVERB);
    // the extent a container sets becomes the drawing's size as an object
    EXPECT_EQ(Num(r, "setextent", 0), 0);
    EXPECT_EQ(Num(r, "setextent", 1), 12000);
    EXPECT_EQ(Num(r, "setextent", 2), 8000);
    EXPECT_EQ(Num(r, "save", 0), 0);
    EXPECT_GE(Num(r, "saved", 0), 1);
    EXPECT_EQ(Num(r, "close", 0), 0);
    EXPECT_GE(Num(r, "closed", 0), 1);
    ASSERT_TRUE(r.count("done"));

    Saved s;
    ASSERT_TRUE(ReadSaved(out, &s));
    CLSID want;
    ::CLSIDFromString(Wide(kClsid).c_str(), &want);
    EXPECT_TRUE(IsEqualCLSID(s.clsid, want));
    EXPECT_EQ(s.format, "QOpenQuon");
    EXPECT_EQ(s.userType, "Quon Document");
    ASSERT_GT(s.contents.size(), 4u + 64);
    CVelkView* v = NewDrawing();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(Load(v->GetDocument(), s.contents)) << "the storage holds the drawing's native data";
}

TEST_F(OleServer, AStoredDrawingLoadsShowsItsPaperAndFiguresAndSavesThemBack)
{
    CVelkView* src = NewDrawing();
    ASSERT_NE(src, nullptr);
    FillSource(Zum(src));
    const Bytes stored = Store(src->GetDocument());
    const std::map<std::string, int> counts = FigureCounts(Zum(src));
    const SIZE paper = boleGetCCntr(Zum(src)->GetId())->GetSize();
    std::string in = s_dir + "stored.stg", out = s_dir + "stored-out.stg";
    ASSERT_TRUE(WriteEmbedding(in, stored));
    Report r = Embed(in, out);
    ASSERT_EQ(Num(r, "create", 0), 0);
    EXPECT_EQ(Num(r, "extent", 0), paper.cx);
    EXPECT_EQ(Num(r, "extent", 1), paper.cy);
    EXPECT_EQ(Num(r, "picture", 1), paper.cx);
    EXPECT_EQ(Num(r, "picture", 2), paper.cy);
    // a picture with the figures is larger than that of an empty drawing
    Report empty = Embed("-", s_dir + "empty.stg");
    EXPECT_GT(Num(r, "picture", 3), Num(empty, "picture", 3) + 200);
    EXPECT_EQ(Num(r, "save", 0), 0);

    Saved s;
    ASSERT_TRUE(ReadSaved(out, &s));
    CVelkView* back = NewDrawing();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(Load(back->GetDocument(), s.contents));
    EXPECT_EQ(FigureCounts(Zum(back)), counts);
}

// The "Contents" of a container's storage, damaged, read by a document:
// nothing crashes, and bytes that the reader takes leave a drawing that
// stores again.
TEST_F(OleServer, DamagedContentsOfAStorageNeverCrashTheEmbeddingLoad)
{
    CVelkView* src = NewDrawing();
    CVelkView* v = NewDrawing();
    ASSERT_TRUE(src && v);
    FillSource(Zum(src));
    const Bytes seed = Store(src->GetDocument());
    vqfuzz::Mutator m;
    m.from = 4 + 64;
    vqfuzz::Rng r(31);
    IStorage* stg = MemoryStorage();
    ASSERT_NE(stg, nullptr);
    const int n = 2000;
    int taken = 0;
    for (int i = 0; i < n && !HasFailure(); ++i) {
        Bytes in = m.Mutate(seed, r);
        if (i % 7 == 0) in.resize(r() % (in.size() + 1));
        IStream* s = nullptr;
        ASSERT_TRUE(SUCCEEDED(stg->CreateStream(L"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                0, &s)));
        ULONG done = 0;
        if (!in.empty()) s->Write(in.data(), (ULONG)in.size(), &done);
        s->Release();
        Zum(v)->DeleteAllSheets();
        bgnlGetRasCtrl(Zum(v)->GetId())->Clear();
        lscriptPush("bmsgDispMsgBox", IDOK);
        if (v->GetDocument()->OnOpenEmbedding(stg)) {
            ++taken;
            if (i % 10 == 0) EXPECT_FALSE(Store(v->GetDocument()).empty()) << "input " << i;
        }
        lscriptClear();
        bmsgClear();
    }
    stg->Release();
    EXPECT_GT(taken, n / 10);
    // a storage without the stream is refused
    IStorage* none = MemoryStorage();
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(v->GetDocument()->OnOpenEmbedding(none));
    none->Release();
}

}  // namespace

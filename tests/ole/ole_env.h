// The program's objects in the test's own process for the OLE data tests
// (as the view tests set them up), new and opened drawings with their
// views, native data through archives, and the second process of the
// clipboard and drag tests.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "../convert/convert_env.h"
#include "../drawing/drawing_fixture.h"
#include "vq_fuzz.h"
#include "VelkView.h"
#include "VelkOleSerialize.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBGENRL/BRC_CRasCtrl.h"

namespace oletest {

typedef std::vector<BYTE> Bytes;

// The document's native data written through a storing archive (empty
// when it wrote nothing).
inline Bytes Store(CVelkDoc* pDoc, BOOL* pOk = nullptr)
{
    CMemFile mf;
    BOOL ok;
    {
        CArchive ar(&mf, CArchive::store);
        ar.m_pDocument = pDoc;
        ok = pDoc->SerializeNativeData(ar, &pDoc->m_dwNativeVersion) ? TRUE : FALSE;
        ar.Close();
    }
    if (pOk) *pOk = ok;
    Bytes b((size_t)mf.GetLength());
    mf.SeekToBegin();
    if (!b.empty()) mf.Read(b.data(), (UINT)b.size());
    return b;
}

// Native data read into the document through a loading archive.
inline BOOL Load(CVelkDoc* pDoc, const Bytes& b)
{
    Bytes copy = b;
    CMemFile mf(copy.empty() ? nullptr : copy.data(), (UINT)copy.size());
    CArchive ar(&mf, CArchive::load);
    ar.m_pDocument = pDoc;
    return pDoc->SerializeNativeData(ar, &pDoc->m_dwNativeVersion);
}

// Bytes offered in one format by a data source of this process, read
// through a data object as a drop or paste would.
class Offered {
public:
    Offered(CLIPFORMAT cf, const Bytes& b) : m_src(new COleDataSource)
    {
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, b.size() ? b.size() : 1);
        if (!b.empty()) memcpy(::GlobalLock(h), b.data(), b.size());
        ::GlobalUnlock(h);
        m_src->CacheGlobalData(cf, h);
        m_data.Attach(m_src->GetDataObject(TRUE), TRUE);
    }
    ~Offered()
    {
        m_data.Release();
        m_src->InternalRelease();
    }
    Offered(const Offered&) = delete;
    Offered& operator=(const Offered&) = delete;
    COleDataObject* Data() { return &m_data; }

private:
    COleDataSource* m_src;
    COleDataObject m_data;
};

// A payload framed as native data: its DWORD length first.
inline Bytes Framed(const Bytes& payload)
{
    Bytes b(4);
    DWORD n = (DWORD)payload.size();
    memcpy(b.data(), &n, 4);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

inline DWORD DW(const Bytes& b, size_t at) { return vqfuzz::Get(b, at); }

// The records of a payload from `from` (offset, size, kind).
struct Rec {
    size_t at;
    DWORD size, kind;
};
inline std::vector<Rec> Records(const Bytes& b, size_t from)
{
    std::vector<Rec> v;
    for (size_t at : vqfuzz::Records(b, from)) {
        size_t n = vqfuzz::RecordSize(b, at);
        if (!n) break;
        v.push_back(Rec{at, (DWORD)n, DW(b, at + 4)});
    }
    return v;
}

// A Velk drawing as Velk native data: the file's head and records without
// the records the native data never carries (layer names, equipment).
inline Bytes VelkPayload(const velkgen::Drawing& d)
{
    Bytes file = velkgen::Encode(d), out(file.begin(), file.begin() + 64);
    for (const Rec& r : Records(file, 64))
        if (r.kind != 7 && r.kind != 8) out.insert(out.end(), file.begin() + r.at, file.begin() + r.at + r.size);
    return out;
}

// A drawing at 1/50 on A2 with a range 4e8 wide, two sheets (the second
// with its own scale and colour), a figure of every kind and a raster
// image.
inline void FillSource(BGB_CZum* z)
{
    z->SetZumenScale(1, 50);
    z->SetPaperSize(2);
    z->SetPaperArea(tagRAREA{0, 0, 594 * 50, 420 * 50});
    z->SetRangeKind(2);
    BGB_CSheet* s1 = binitSheetCreate(z, 1, "plan");
    drawtest::AddEveryKind(s1);
    BGB_CSheet* s2 = binitSheetCreate(z, 0, "\x8f\xda\x8d\xd7 detail");
    BGB_Fraction f{1, 10};
    s2->SetScale(&f);
    s2->SetColor(BBATR_COLOR_RGB | 0x00FF00);
    drawtest::Add(s2, B_FIGKIND_CIRCLE, {1, 2, 3});
    drawtest::Add(s2, B_FIGKIND_LINE, {-5, -5, 5, 5}, "", bgbLayerKey(7, 1), 9);
    BRC_RasImage img{tagRAREA{10, 20, 30, 35}, 2, 1, {0x112233, 0x445566}};
    bgnlGetRasCtrl(z->GetId())->AddImage(img);
}

// Runs the other program of the tests (vq_oleclip, beside the test) with
// the arguments and waits for it while this process's messages are
// served, as OLE needs; its exit code, -1 when it did not end in time.
inline int RunOther(const std::string& args, DWORD timeoutMs = 60000)
{
    std::string cmd = "vq_oleclip.exe " + args;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -2;
    ::CloseHandle(pi.hThread);
    DWORD start = ::GetTickCount();
    for (;;) {
        DWORD spent = ::GetTickCount() - start;
        if (spent >= timeoutMs) break;
        DWORD r = ::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, timeoutMs - spent, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) {
            DWORD code = 0;
            ::GetExitCodeProcess(pi.hProcess, &code);
            ::CloseHandle(pi.hProcess);
            AfxRethrowPendingException();
            return (int)code;
        }
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    ::TerminateProcess(pi.hProcess, 99);
    ::CloseHandle(pi.hProcess);
    return -1;
}

inline bool WriteBytes(const std::string& path, const Bytes& b)
{
    return convtest::WriteBytes(path, std::string(b.begin(), b.end()));
}
inline Bytes ReadBytes(const std::string& path)
{
    std::string s = convtest::ReadBytes(path);
    return Bytes(s.begin(), s.end());
}

// The program with its main frame; every test starts with no drawing open.
class Program : public ::testing::Test {
protected:
    static void SetUpProgramOnce(CVelkApp& app)
    {
        s_pApp = &app;
        s_dir = convtest::MakeFolder();
        s_pMain = convtest::SetUpProgram(app, s_dir);
        ASSERT_NE(s_pMain, nullptr);
        ::MoveWindow(s_pMain->GetSafeHwnd(), 0, 0, 1000, 800, TRUE);
        s_pMain->RecalcLayout();
        s_pMain->ShowWindow(SW_SHOW);
        s_pMain->UpdateWindow();
    }
    static void TearDownProgram()
    {
        convtest::CloseAllDocuments(*s_pApp);
        s_pApp->m_pMainWnd = nullptr;
        if (s_pMain) s_pMain->DestroyWindow();
        s_pMain = nullptr;
    }
    void SetUp() override { convtest::ResetForTest(); }
    void TearDown() override { convtest::CloseAllDocuments(*s_pApp); }

    static CVelkView* ViewOf(CDocument* p)
    {
        CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, p);
        if (!pDoc) return nullptr;
        POSITION pos = pDoc->GetFirstViewPosition();
        CVelkView* v = pos ? DYNAMIC_DOWNCAST(CVelkView, pDoc->GetNextView(pos)) : nullptr;
        if (v) {
            if (CMDIChildWnd* f = DYNAMIC_DOWNCAST(CMDIChildWnd, v->GetParentFrame())) f->MDIActivate();
            ::UpdateWindow(v->GetSafeHwnd());
        }
        return v;
    }
    // A new drawing with its view (its drawing has no sheets yet).
    static CVelkView* NewDrawing()
    {
        POSITION pos = s_pApp->GetFirstDocTemplatePosition();
        CDocTemplate* t = pos ? s_pApp->GetNextDocTemplate(pos) : nullptr;
        return t ? ViewOf(t->OpenDocumentFile(nullptr)) : nullptr;
    }
    // A Velk drawing written and opened through the program.
    static CVelkView* OpenVelk(const std::string& name, const velkgen::Drawing& d)
    {
        std::string path = s_dir + name;
        if (!velkgen::Write(path.c_str(), d)) return nullptr;
        lscriptPush("bmsgDispMsgBox", IDNO);
        return ViewOf(s_pApp->OpenDocumentFile(path.c_str()));
    }
    static BGB_CZum* Zum(CVelkView* v) { return v && v->GetDocument() ? v->GetDocument()->GetZum() : nullptr; }

    static CVelkApp* s_pApp;
    static std::string s_dir;
    static CVelkMainFrame* s_pMain;
};
inline CVelkApp* Program::s_pApp = nullptr;
inline std::string Program::s_dir;
inline CVelkMainFrame* Program::s_pMain = nullptr;

}  // namespace oletest

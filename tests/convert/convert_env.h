// The program's objects in this process for the conversion tests and the
// benchmark: the application, its main frame with the file-control object
// and the drawing template (OLE initialised, as start-up does), and a
// folder of the process's own.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkMainFrm.h"
#include "VelkDocShell.h"
#include "resource.h"
#include "../../tools/velkgen/velkgen.h"

namespace convtest {

// Everything below the folder goes (links are removed, never entered).
inline void EmptyFolder(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = dir + name;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            EmptyFolder(path + "\\");
            RemoveDirectoryA(path.c_str());
        } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveDirectoryA(path.c_str());
        } else {
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// The folder is named by the process id, which an earlier run may have had:
// whatever that run left there goes at the process's first call; later
// suites of the same process share what the first one made.
inline std::string MakeFolder()
{
    static bool s_made = false;
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "vqconvert_" + std::to_string(GetCurrentProcessId()) + "\\";
    if (!CreateDirectoryA(dir.c_str(), nullptr) && !s_made) EmptyFolder(dir);
    s_made = true;
    return dir;
}

// Main frame and template, made once per process.
inline CVelkMainFrame* SetUpProgram(CVelkApp& app, const std::string& dir)
{
    // as start-up does: the views register as drop targets
    AfxOleInit();
    bgbSysSetUpFolders((dir + "data\\").c_str());
    BGB_sCSys.m_wEquipKind = 1;
    CVelkMainFrame* pFrame = new CVelkMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return nullptr;
    app.m_pMainWnd = pFrame;
    BGB_sCSys.m_hMainWnd = pFrame->GetSafeHwnd();
    app.AddDocTemplate(new CVelkMultiDocTemplate(IDR_VELKTYPE, RUNTIME_CLASS(CVelkDoc), RUNTIME_CLASS(CVelkChildFrame),
                                                 RUNTIME_CLASS(CVelkView)));
    return pFrame;
}

// The end of a suite over the program's objects: no main window, the main
// frame destroyed.
inline void TearDownProgram(CWinApp& app, CVelkMainFrame*& frame)
{
    app.m_pMainWnd = nullptr;
    if (frame) frame->DestroyWindow();
    frame = nullptr;
}

// The state every test starts from: the trace on and empty, no scripted
// answers and nobody to answer, no job, the base system, no unattended open.
inline void ResetForTest()
{
    ltraceEnable(TRUE);
    ltraceClear();
    lscriptClear();
    lscriptSetUnattended(TRUE);
    BOP_CManager::Instance()->Reset();
    BGB_sCSys.m_wEquipKind = 1;
    BGB_sCSys.m_dwOpenMode = 0;
}

// Closes every document without a question (nothing stays open between
// tests) and ends any job.
inline void CloseAllDocuments(CWinApp& app)
{
    std::vector<CDocument*> docs;
    POSITION pos = app.GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = app.GetNextDocTemplate(pos);
        POSITION d = t->GetFirstDocPosition();
        while (d) docs.push_back(t->GetNextDoc(d));
    }
    for (CDocument* p : docs) {
        p->SetModifiedFlag(FALSE);
        if (CVelkDoc* v = DYNAMIC_DOWNCAST(CVelkDoc, p))
            if (v->GetZum()) v->GetZum()->SetChanged(FALSE);
        p->OnCloseDocument();
    }
    BOP_CManager::Instance()->Reset();
}

// The trace entries before the first question nobody answered ("" when
// every question had its answer).
inline std::string UnansweredQuestion()
{
    int nAsked = ltraceFind("UNANSWERED");
    if (nAsked < 0) return std::string();
    std::string t;
    auto e = ltraceEntries();
    for (int i = nAsked > 25 ? nAsked - 25 : 0; i <= nAsked && i < (int)e.size(); ++i) t += e[i] + "\n";
    return t;
}

// The end of every test: every document closed without a question; the
// answer is UnansweredQuestion() of the test.
inline std::string EndTest(CWinApp& app)
{
    CloseAllDocuments(app);
    return UnansweredQuestion();
}

inline int OpenDocumentCount(CWinApp& app)
{
    int n = 0;
    POSITION pos = app.GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* t = app.GetNextDocTemplate(pos);
        POSITION d = t->GetFirstDocPosition();
        while (d) {
            t->GetNextDoc(d);
            ++n;
        }
    }
    return n;
}

inline bool WriteVelk(const std::string& path, DWORD figures, BYTE equip, uint32_t seed = 1)
{
    return velkgen::Write(path.c_str(), velkgen::Sample(figures, seed, equip));
}

inline bool WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD dw = 0;
    BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), (DWORD)bytes.size(), &dw, nullptr);
    CloseHandle(h);
    return ok && dw == bytes.size();
}

inline std::string ReadBytes(const std::string& path)
{
    std::string s;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return s;
    DWORD size = GetFileSize(h, nullptr), dw = 0;
    s.resize(size);
    if (size) ReadFile(h, &s[0], size, &dw, nullptr);
    CloseHandle(h);
    return s;
}

inline long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
    return ((long long)a.nFileSizeHigh << 32) | a.nFileSizeLow;
}

} // namespace convtest

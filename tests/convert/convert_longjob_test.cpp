// A long run of the one-file step in one process: what each conversion
// makes (the document, its child frame with its tab window and view, the
// drawing and its windows, the files it reads and writes) is gone again
// after it, so the GDI, USER and handle counts after the last drawing are
// those after the tenth. (The memory of a long job is the benchmark's:
// bench_job.)
//
// One object more, once, is not one a step leaves: the window system and
// the framework make some things on their first need (a tool tip the
// first time the pointer passes over a bar; the tests share one display,
// and others move its pointer). A step that leaves something behind does
// so drawing after drawing: its count grows in both halves of the run.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "convert_env.h"
#include "../support/proc_counters.h"

using namespace convtest;

namespace {
CVelkApp g_app;

// Counts after the tenth drawing, the middle one and the last: none left
// behind, or one made once in one half.
void ExpectNothingLeft(const char* what, DWORD tenth, DWORD middle, DWORD last, const std::string& detail)
{
    const long first = (long)middle - (long)tenth, second = (long)last - (long)middle;
    const bool once = (first == 1 && second == 0) || (first == 0 && second == 1);
    EXPECT_TRUE((first == 0 && second == 0) || once)
        << what << ": " << tenth << " after the tenth drawing, " << middle << " after the middle one, " << last
        << " after the last" << detail;
    if (once) printf("%s: one made once (%s)\n", what, detail.c_str());
}
}  // namespace

TEST(ConvertLongJob, EveryOneFileStepLeavesNoObjectOrHandleBehind)
{
    lscriptSetUnattended(TRUE);
    // the trace keeps every line it records: off for the long run
    ltraceEnable(FALSE);
    const std::string dir = MakeFolder();
    CVelkMainFrame* pFrame = SetUpProgram(g_app, dir);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_NE(pFrame->m_pFileCtrl, nullptr);
    const int kDrawings = 200, kMiddle = 105;
    vqtest::ProcCounters tenth, middle;
    std::string users[3];
    for (int i = 1; i <= kDrawings; ++i) {
        const std::string src = dir + "long" + std::to_string(i) + ".nxc";
        const std::string dst = dir + "long" + std::to_string(i) + ".qns";
        ASSERT_TRUE(WriteVelk(src, 20, 1, (uint32_t)i));
        ASSERT_EQ(pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(dst.c_str())), 0) << i;
        ASSERT_GT(FileSize(dst), BFL_ZUMHEAD_SIZE);
        DeleteFileA(src.c_str());
        DeleteFileA(dst.c_str());
        if (i == 10 || i == kMiddle) {
            (i == 10 ? tenth : middle) = vqtest::ReadProcCounters();
            vqtest::LookedUpUserObjects(&users[i == 10 ? 0 : 1]);
        }
    }
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
    const vqtest::ProcCounters last = vqtest::ReadProcCounters();
    vqtest::LookedUpUserObjects(&users[2]);
    ASSERT_GT(tenth.gdi, 0u);
    ASSERT_GT(tenth.user, 0u);
    ASSERT_GT(tenth.handles, 0u);
    ExpectNothingLeft("GDI objects", tenth.gdi, middle.gdi, last.gdi, "");
    ExpectNothingLeft("USER objects", tenth.user, middle.user, last.user,
                      "\n after the tenth:" + users[0] + "\n after the middle one:" + users[1] + "\n after the last:" +
                          users[2]);
    ExpectNothingLeft("handles", tenth.handles, middle.handles, last.handles, "");
    g_app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
}

// A long run of the one-file step in one process: what each conversion
// makes (the document, its child frame with its tab window and view, the
// drawing and its windows, the files it reads and writes) is gone again
// after it, so the GDI, USER and handle counts after the last drawing are
// those after the tenth. (The memory of a long job is the benchmark's:
// bench_job.)
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "convert_env.h"
#include "../support/proc_counters.h"

using namespace convtest;

namespace {
CVelkApp g_app;
}

TEST(ConvertLongJob, EveryOneFileStepLeavesNoObjectOrHandleBehind)
{
    lscriptSetUnattended(TRUE);
    // the trace keeps every line it records: off for the long run
    ltraceEnable(FALSE);
    const std::string dir = MakeFolder();
    CVelkMainFrame* pFrame = SetUpProgram(g_app, dir);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_NE(pFrame->m_pFileCtrl, nullptr);
    const int kDrawings = 200;
    vqtest::ProcCounters tenth;
    for (int i = 1; i <= kDrawings; ++i) {
        const std::string src = dir + "long" + std::to_string(i) + ".nxc";
        const std::string dst = dir + "long" + std::to_string(i) + ".qns";
        ASSERT_TRUE(WriteVelk(src, 20, 1, (uint32_t)i));
        ASSERT_EQ(pFrame->m_pFileCtrl->OpenAndSaveAs(CString(src.c_str()), CString(dst.c_str())), 0) << i;
        ASSERT_GT(FileSize(dst), BFL_ZUMHEAD_SIZE);
        DeleteFileA(src.c_str());
        DeleteFileA(dst.c_str());
        if (i == 10) tenth = vqtest::ReadProcCounters();
    }
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
    const vqtest::ProcCounters last = vqtest::ReadProcCounters();
    ASSERT_GT(tenth.gdi, 0u);
    ASSERT_GT(tenth.user, 0u);
    ASSERT_GT(tenth.handles, 0u);
    EXPECT_EQ(last.gdi, tenth.gdi) << "GDI objects";
    EXPECT_EQ(last.user, tenth.user) << "USER objects";
    EXPECT_EQ(last.handles, tenth.handles) << "handles";
    g_app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
}

// Velk drawings of the equipment kinds 5 and 6 through the program: the
// open switches to the drawing's equipment, whose library reads the
// drawing's equipment block, and the converter is handed the library's
// settings text of the drawing; a job converts them.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include "convert_env.h"
#include "QuonUtility.h"
#include "NXBCNV/bcnv.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBCOMMN/BOP_CJob.h"

using namespace convtest;

namespace {

CVelkApp g_app;

// A record of the equipment block: head (length, tag) and payload.
std::vector<BYTE> Record(DWORD tag, const std::vector<BYTE>& payload)
{
    std::vector<BYTE> r(8 + payload.size());
    const DWORD size = (DWORD)r.size();
    std::memcpy(r.data(), &size, 4);
    std::memcpy(r.data() + 4, &tag, 4);
    if (!payload.empty())
        std::memcpy(r.data() + 8, payload.data(), payload.size());
    return r;
}

// A Velk drawing of the kind whose equipment block holds a version record
// (2.10.15 build 27) and the pipe usages, the first named `usage`.
bool WriteEquipmentDrawing(const std::string& path, BYTE kind, const char* usage)
{
    velkgen::Drawing d = velkgen::Sample(30, 5, kind);
    const DWORD base = kind == 6 ? 0xF0000 : 0xE0000;
    std::vector<BYTE> version(252, 0);
    const DWORD v[4] = {2, 10, 15, 27};
    std::memcpy(version.data(), v, sizeof(v));
    std::vector<BYTE> pipes(120 * 136, 0);
    std::strcpy((char*)pipes.data(), usage);
    d.equipRecords = {Record(base | 0x12, version), Record(base | 0x01, pipes)};
    return velkgen::Write(path.c_str(), d);
}

class ConvertEquip : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = MakeFolder();
        s_pFrame = SetUpProgram(g_app, s_dir);
        ASSERT_NE(s_pFrame, nullptr);
        // the equipment switch takes the settings lock: one of this process
        char name[64];
        wsprintfA(name, "VqEquipTestLock_%lu", GetCurrentProcessId());
        CQuonUtility::SetSemaphoreNames(name, nullptr);
        ASSERT_EQ(CQuonUtility::CreateSettingsLock(), 0);
        CQuonUtility::ReleaseSettingsLock();
    }
    static void TearDownTestSuite()
    {
        CQuonUtility::ChangeEquipment(1);
        TearDownProgram(g_app, s_pFrame);
    }
    void SetUp() override { ResetForTest(); }
    void TearDown() override { EXPECT_EQ(EndTest(g_app), "") << "a question was asked without an answer"; }
    static std::string P(const std::string& name) { return s_dir + name; }
    static std::string s_dir;
    static CVelkMainFrame* s_pFrame;
};
std::string ConvertEquip::s_dir;
CVelkMainFrame* ConvertEquip::s_pFrame = nullptr;

} // namespace

TEST_F(ConvertEquip, AnOpenedEquipmentDrawingHandsItsSettingsTextToTheConverter)
{
    const struct {
        BYTE kind;
        const char* type;
        const char* prefix;
        const char* other;
        const char* usage;
    } kinds[] = {
        {6, "Type=衛生グローバルデータ\n", "Zum_San_", "Zum_Air_", "給水管"},
        {5, "Type=空調グローバルデータ\n", "Zum_Air_", "Zum_San_", "冷水管"},
    };
    for (const auto& k : kinds) {
        const std::string src = P("equip" + std::to_string(k.kind) + ".nxc");
        ASSERT_TRUE(WriteEquipmentDrawing(src, k.kind, k.usage));
        lscriptPush("bmsgDispMsgBox", IDNO);  // the question whether to save it as a Quon drawing
        CVelkDoc* doc = DYNAMIC_DOWNCAST(CVelkDoc, g_app.OpenDocumentFile(src.c_str()));
        ASSERT_NE(doc, nullptr) << (int)k.kind;
        EXPECT_EQ(BGB_sCSys.m_wEquipKind, k.kind);
        BGB_CZum* zum = doc->GetZum();
        ASSERT_EQ(zum->GetCnvTextCount(), 1) << (int)k.kind;
        const BGB_CZum::CnvText* t = zum->GetCnvText(0);
        EXPECT_EQ(t->n1, 8);
        EXPECT_EQ(t->n2, k.kind);
        EXPECT_EQ(t->text.find(k.type), 0u) << (int)k.kind;
        // the block's pipe usage, under the build's keys only
        EXPECT_NE(t->text.find(std::string(k.prefix) + "CPyoto_szYotoName(0)=" + k.usage + "\n"), std::string::npos);
        EXPECT_EQ(t->text.find(k.other), std::string::npos);
        const std::string traced =
            "bcnvCnvText(8," + std::to_string(k.kind) + "," + std::to_string(t->text.size()) + ",";
        EXPECT_GE(ltraceFind(traced.c_str()), 0) << traced;
        CloseAllDocuments(g_app);
    }
}

TEST_F(ConvertEquip, AJobConvertsDrawingsOfBothEquipmentKinds)
{
    const std::string out = P("jobout\\"), san = P("job_san.nxc"), air = P("job_air.nxc");
    ASSERT_TRUE(WriteEquipmentDrawing(san, 6, "排水管"));
    ASSERT_TRUE(WriteEquipmentDrawing(air, 5, "冷媒管"));
    CreateDirectoryA(out.c_str(), nullptr);
    BOP_CJob job;
    job.m_dwState = 0x800;
    job.m_wEquipKind = 0;
    job.m_strOutDir = out;
    for (const std::string* f : {&san, &air}) {
        BOP_JobFile file;
        file.source = *f;
        job.m_files.push_back(file);
    }
    EXPECT_EQ(BOP_CDravosinManager::RunJob(job, s_pFrame->m_pFileCtrl), 2);
    ASSERT_EQ(job.m_files.size(), 2u);
    EXPECT_EQ(job.m_files[0].code, 0);
    EXPECT_EQ(job.m_files[1].code, 0);
    EXPECT_GE(ltraceFind("bcnvOpenVelkCallBack(6,1,1)"), 0);
    EXPECT_GE(ltraceFind("bcnvOpenVelkCallBack(5,1,1)"), 0);
    // the Quon drawings are drawings of their kinds
    EXPECT_EQ(BFL_CZum::GetZumEquipNum((out + "job_san.qns").c_str()), 6);
    EXPECT_EQ(BFL_CZum::GetZumEquipNum((out + "job_air.qns").c_str()), 5);
}

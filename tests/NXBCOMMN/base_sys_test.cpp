// System object: folders, modal bracket, start-up log, managers.
#include <stdio.h>
#include <string>
#include <vector>
#include "base_fixture.h"
#include "afx/afxstr.h"
#include "BRENORST/lsys.h"
#include "NXBCOMMN/BIN_CInitLog.h"
#include "NXBCOMMN/BCT_CManager.h"

using SystemObject = BaseServices;

namespace {
// A file that cannot be opened gives an empty string, so a missing log shows up as a failed search
// in the caller. Binary mode keeps the line ends as written.
std::string ReadAll(const char* path)
{
    std::string s;
    FILE* f = fopen(path, "rb");
    if (!f) return s;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}
}  // namespace

TEST_F(SystemObject, FoldersAreMadeUnderTheDataRoot)
{
    char tmp[MAX_PATH], root[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // GetTempPathA ends its result with a backslash, so no separator is added. The process id
    // keeps parallel runs apart, and root lies two levels down, neither of which this test creates
    // itself.
    sprintf(root, "%sbase_sys_%lu\\root", tmp, GetCurrentProcessId());
    ASSERT_TRUE(bgbSysSetUpFolders(root));
    const char* dirs[] = {BGB_sCSys.GetDir_CommonData(), BGB_sCSys.GetDir_EquipData(), BGB_sCSys.GetDir_User(),
                          BGB_sCSys.GetDir_Work(), BGB_sCSys.GetDir_Temp(), BGB_sCSys.GetDir_ProgramFile()};
    for (const char* d : dirs) {
        // Stops the test on an empty path, since strlen(d) - 1 would wrap round and index far
        // outside the string.
        ASSERT_GT(strlen(d), 0u);
        EXPECT_EQ(d[strlen(d) - 1], '\\') << d;
        DWORD a = GetFileAttributesA(d);
        // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would also pass
        // for a missing path.
        EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) << d;
    }
    EXPECT_EQ(std::string(BGB_sCSys.GetDir_CommonData()), std::string(root) + "\\Common\\");

    ASSERT_TRUE(bgblsysGetRegInfoAndSetPathData(5));
    CString prog, common;
    BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&prog);
    BGB_sCSys.GetDir_CommonData_CurrentEquip(&common);
    EXPECT_EQ(std::string((LPCSTR)common), std::string(BGB_sCSys.GetDir_CommonData()) + "Aircon\\");
    EXPECT_EQ(std::string((LPCSTR)prog), std::string(BGB_sCSys.GetDir_ProgramFile()) + "Aircon\\");
    // 17 and 0 are refused. The valid kind 1 that follows differs from the earlier 5, so the
    // stored value proves that the last call took effect.
    EXPECT_FALSE(bgblsysGetRegInfoAndSetPathData(17));
    EXPECT_FALSE(bgblsysGetRegInfoAndSetPathData(0));
    ASSERT_TRUE(bgblsysGetRegInfoAndSetPathData(1));
    EXPECT_EQ(BGB_sCSys.m_wEquipKind, 1);

    // The start-up log writes into the user folder.
    BIN_CInitLog log("VelkInitInstance", 1);
    log.InfoLog("VelkInitInstance", "START");
    log.OutputOK("CWinApp::InitInstance");
    // The log object is still alive here, so its entries must reach the disk with each call and
    // not wait for the destructor.
    std::string text = ReadAll(BIN_CInitLog::GetLogPath());
    EXPECT_NE(text.find("[VelkInitInstance] VelkInitInstance : START"), std::string::npos) << text;
    EXPECT_NE(text.find("[VelkInitInstance] OK  CWinApp::InitInstance"), std::string::npos) << text;
    EXPECT_GE(ltraceFind("BIN_CInitLog::OutputOK(VelkInitInstance,CWinApp::InitInstance)"), 0);
}

namespace {
// The callback is a plain function without a context argument, so the ids it receives are gathered
// at file level and cleared when the test starts.
std::vector<DWORD> g_modal;
void OnModal(DWORD id, WORD, WORD) { g_modal.push_back(id); }
}  // namespace

TEST_F(SystemObject, ModalBracketCountsAndNotifies)
{
    g_modal.clear();
    bgbNotifyReg(&OnModal, 78);
    bgbNotifyReg(&OnModal, 79);
    int before = BGB_sCSys.m_nModalCount;
    bgbBeginModal();
    EXPECT_EQ(BGB_sCSys.m_nModalCount, before + 1);
    bgbEndModal();
    EXPECT_EQ(BGB_sCSys.m_nModalCount, before);
    EXPECT_EQ(g_modal, (std::vector<DWORD>{78, 79}));
    // With the count forced to 0, an end has no matching begin: it must throw and leave 0, not -1.
    BGB_sCSys.m_nModalCount = 0;
    EXPECT_THROW(bgbEndModal(), LSYS_CStdException);
    EXPECT_EQ(BGB_sCSys.m_nModalCount, 0);
}

TEST_F(SystemObject, OperationManagerKeepsTheJobResult)
{
    BOP_CManager* m = BOP_CManager::Instance();
    EXPECT_FALSE(m->IsJobMode());
    m->SetDravosinPrm("");
    EXPECT_FALSE(m->IsJobMode());
    m->SetDravosinPrm("C:\\job\\list.txt");
    EXPECT_TRUE(m->IsJobMode());
    // An abort code is stored with the file current at the time of the report, so the file must be
    // set first: 5 goes with a.dwg, 8 with b.vlk.
    m->SetCurrentFile("a.dwg");
    m->ReportAbortEnd(5);
    m->SetCurrentFile("b.vlk");
    m->ReportAbortEnd(8);
    ASSERT_EQ(m->GetAbortEntries().size(), 2u);
    EXPECT_EQ(m->GetAbortEntries()[0].file, "a.dwg");
    EXPECT_EQ(m->GetAbortEntries()[1].code, 8);
    EXPECT_GE(ltraceFind("BOP_CManager::ReportAbortEnd(5)"), 0);
    CString text;
    std::vector<int> types;
    EXPECT_FALSE(m->SetSupplyCoeff(1));
    EXPECT_FALSE(m->GetLineFontProperty(1, text));
    EXPECT_FALSE(m->SetLineFontNotDecompose(types));
    EXPECT_FALSE(m->WriteConverterData(nullptr, "x", nullptr, nullptr));
}

TEST_F(SystemObject, DdeCommandsSplitIntoNameAndParts)
{
    struct Case { const char* text; bool ok; const char* name; std::vector<std::string> parts; };
    // Enclosing brackets and outer blanks are dropped, and quotes hold a part with spaces
    // together. In Shift-JIS both characters of the third case end in the byte 0x5C, the
    // backslash, which a bytewise scan could misread.
    const Case cases[] = {
        {"[THREEDOPEN a b c]", true, "THREEDOPEN", {"a", "b", "c"}},
        {"THREED \"C:\\My Files\\x.qns\" 2", true, "THREED", {"C:\\My Files\\x.qns", "2"}},
        {"  ソ表  ", true, "ソ表", {}},
        {"", false, "", {}},
        {"cmd \"open", false, "", {}},
    };
    for (const Case& c : cases) {
        CString name;
        std::vector<CString> parts;
        EXPECT_EQ(BOP_CManager::Instance()->DisAssembleDdeCmd(CString(c.text), name, parts), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_STREQ((LPCSTR)name, c.name);
        // The loop below indexes the expected parts by the actual count, so unequal sizes must end
        // the test first.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.text;
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_STREQ((LPCSTR)parts[i], c.parts[i].c_str());
    }
}

TEST_F(SystemObject, TemplateManagerTakesTheSavePath)
{
    BCT_CManager* t = BCT_CManager::Instance();
    EXPECT_EQ(t->OnOpenDocument(0, (LPARAM) "C:\\t\\a.qnt"), 1);
    EXPECT_STREQ((LPCSTR)t->GetSaveFilePath(), "C:\\t\\a.qnt");
    // A null path answers 0 and also clears the path stored by the call before.
    EXPECT_EQ(t->OnOpenDocument(0, 0), 0);
    EXPECT_TRUE(t->GetSaveFilePath().IsEmpty());
}

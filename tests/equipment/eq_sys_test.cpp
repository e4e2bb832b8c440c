// The settings object: system start and end, drawing start and end,
// lookups and the equipment layers.
#include "eq_fixture.h"
#include <algorithm>
#include "AGB/agb_rec.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXZCOMMN/ZGB_CZum.h"

TEST_F(EqTest, SystemStartInstallsRecordProceduresAndCreatesFromTheKey)
{
    MakeEquipmentKey();
    // Both are cleared first, so the values checked below can only come from this system start.
    BGB_sCSys.m_product = BGB_ProductInfo{};
    ZGB_sCSys.m_nInit = 0;
    ASSERT_EQ(1, agblSysInit(EQUIP_KIND, 0));

    // The casts give the function addresses the exact type the getters return, and compile only if
    // the signatures agree.
    EXPECT_EQ(static_cast<BGB_ZUMREADPROC>(&agblReadZum), BGB_sCSys.GetZumReadProc(EQUIP_KIND));
    EXPECT_EQ(static_cast<BGB_ZUMWRITEPROC>(&agblWriteZum), BGB_sCSys.GetZumWriteProc(EQUIP_KIND));
    EXPECT_EQ(static_cast<BGB_ZUMSABUNPROC>(&agblSabunZum), BGB_sCSys.GetZumSabunProc(EQUIP_KIND));
    EXPECT_EQ(1, BGB_sCSys.m_product.nFlag);
    EXPECT_STREQ("VelkCnv", BGB_sCSys.m_product.szName);
    EXPECT_EQ(5883, BGB_sCSys.m_product.wNum[2]);
    EXPECT_EQ(1, AGB_sCSys.m_nCreated);
    EXPECT_EQ(1, ZGB_sCSys.m_nInit);
    EXPECT_TRUE(AGB_sCSys.m_version == BGB_sCSys.m_version);
    EXPECT_EQ(0, AGB_sCSys.m_nHyojunMode);
    EXPECT_TRUE(AGB_sCSys.m_strUserHyojunPath.IsEmpty());
    std::string hyojun = (LPCSTR)AGB_sCSys.m_strHyojunPath;
    EXPECT_EQ(std::string((LPCSTR)AGB_sCSys.m_strProgramDir) + "HYOJUNCH.NXS", hyojun);
    // take-off option off: the tables keep their constructor values
    for (const AGB_HiroiEntryTable& t : AGB_sCSys.m_hiroi) {
        EXPECT_TRUE(t.GetFileName().IsEmpty());
        EXPECT_STREQ("DefaultSection", (LPCSTR)t.GetSectionName());
    }
    // the key is opened and closed without a value read or written
    EXPECT_EQ(1, (int)ltraceEntries("bcmnregOpenEquipmentKey").size());
    EXPECT_TRUE(ltraceEntries("bcmnregSetSZ").empty());
    EXPECT_EQ(1, agblSysExit(EQUIP_KIND, 0));
}

// The start gets as far as the product data and the created mark before the missing key stops it.
// The program directory and the drawing system's start mark must keep the values set here.
TEST_F(EqTest, SystemStartWithoutTheKeyAnswersZeroAndLoadsNothing)
{
    // no equipment key below this root
    AGB_sCSys.m_strProgramDir = "unchanged";
    ZGB_sCSys.m_nInit = 0;
    AGB_sCSys.m_nCreated = 0;
    EXPECT_EQ(0, agblSysInit(EQUIP_KIND, 0));
    EXPECT_EQ(1, AGB_sCSys.m_nCreated);
    EXPECT_STREQ("VelkCnv", BGB_sCSys.m_product.szName);
    EXPECT_STREQ("unchanged", (LPCSTR)AGB_sCSys.m_strProgramDir);
    EXPECT_EQ(0, ZGB_sCSys.m_nInit);
}

TEST_F(EqTest, WindowProceduresAnswerOneAndMakeNoRecord)
{
    // a drawing without an equipment record gets none from its windows
    WORD bare = 0;
    // NewDrawing makes the basic drawing alone; the equipment record comes with agblZumInit.
    BGB_CZum* z = NewDrawing(&bare);
    EXPECT_EQ(1, agblWinInit(bare, 1));
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(bare));
    EXPECT_EQ(1, agblWinExit(bare, 1));
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(bare));
    // a drawing with its record keeps that very record through them
    WORD zid = 0;
    BGB_CZum* y = NewDrawing(&zid);
    ASSERT_EQ(1, agblZumInit(zid, 0));
    AGB_CZum* rec = AGB_sCSys.ZidToPtr(zid);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ(1, agblWinInit(zid, 1));
    // Comparing the pointers shows that the record was not dropped and made again, which a check
    // for non-null would miss.
    EXPECT_EQ(rec, AGB_sCSys.ZidToPtr(zid));
    EXPECT_EQ(1, agblWinExit(zid, 1));
    EXPECT_EQ(rec, AGB_sCSys.ZidToPtr(zid));
    ASSERT_EQ(1, agblZumExit(zid, 0));
    DeleteDrawing(y, zid);
    DeleteDrawing(z, bare);
}

TEST_F(EqTest, ZidToPtrRefusesZeroOutOfRangeAndUnsetIds)
{
    WORD zid = 0;
    BGB_CZum* z = NewDrawing(&zid);
    ASSERT_EQ(1, agblZumInit(zid, 0));
    ASSERT_NE(nullptr, AGB_sCSys.ZidToPtr(zid));
    // The lookup by id and the lookup by drawing must lead to the same record.
    EXPECT_EQ(AGB_sCSys.ZidToPtr(zid), AGB_sCSys.ZidToPtr(z));
    // The cast picks the overload for drawings. A null drawing throws, whereas a bad id below gets
    // a null pointer and an error code.
    EXPECT_THROW(AGB_sCSys.ZidToPtr((BGB_CZum*)nullptr), LSYS_CStdException);
    // After this call zid is an id within range whose record is gone, the second of the three ids
    // tried below.
    ASSERT_EQ(1, agblZumExit(zid, 0));

    for (WORD id : {(WORD)0, zid, (WORD)60000}) {
        // Clearing the code first makes sure that each lookup sets it itself and does not pass on
        // the one from the id before.
        SetLastError(0);
        EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(id)) << id;
        EXPECT_EQ((DWORD)BGB_ERR_NOT_FOUND, GetLastError()) << id;
    }
    // entry 0 is never a record, even when set
    AGB_CZum* fake = new AGB_CZum(0);
    // The entry is written directly, because ZumCreate refuses id 0, as checked below.
    AGB_sCSys.m_drawings[0] = fake;
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr((WORD)0));
    // The entry is emptied before the delete, so the table never points at freed memory.
    AGB_sCSys.m_drawings[0] = nullptr;
    delete fake;
    EXPECT_EQ(0, AGB_sCSys.ZumCreate(0));
    DeleteDrawing(z, zid);
}

namespace {
// The two vectors run in parallel: the same index in both belongs to one notification.
std::vector<DWORD> s_delivered;
std::vector<WORD> s_deliveredZid;
void Collect(DWORD id, WORD zid, WORD)
{
    s_delivered.push_back(id);
    s_deliveredZid.push_back(zid);
}
}

TEST_F(EqTest, DrawingStartNamesTheStandardLayersAndNotifiesInOrder)
{
    WORD zid = 0;
    BGB_CZum* z = NewDrawing(&zid);
    // The vectors outlive a single test, so they are emptied before the callbacks are registered.
    s_delivered.clear();
    s_deliveredZid.clear();
    bgbNotifyReg(Collect, 0x405);
    bgbNotifyReg(Collect, 0x40A);
    bgbNotifyReg(Collect, 0x42E);
    ASSERT_EQ(1, agblZumInit(zid, 0));
    AGB_CZum* rec = AGB_sCSys.ZidToPtr(zid);
    ASSERT_NE(nullptr, rec);
    EXPECT_EQ(zid, rec->m_wZid);
    // The drawing's settings refer to the shared system objects by address; they hold no copies of
    // them.
    EXPECT_EQ(&AGB_sCSys.m_sysGbl, rec->m_shoki.GetSysGbl());
    EXPECT_EQ(&AGB_sCSys.m_suply, rec->m_shoki.GetSuply());
    EXPECT_NE(nullptr, ZGB_sCSys.ZidToPtr(zid));

    struct L {
        int no;
        const char* name;
    } names[] = {{1, "通常"},          {150, "機器簡略図形"},   {151, "機器詳細図形"},
                 {152, "機器基準線"},  {153, "機器寸法線"},     {154, "機器注記"},
                 {155, "機器配置点"},  {156, "機器固定点"},     {157, "機器メンテスペース"},
                 {158, "機器その他"},  {159, "機器シンボル図形"}, {145, "シンボル図形"},
                 {160, "エリアチェク用図形"}, {10, "スリーブ"}};
    for (const L& l : names)
        EXPECT_STREQ(l.name, z->GetLayerName(EQ_LAYER_KEY(l.no, 0))) << l.no;
    // Layer 2 is not in the list above, so it stays without a name, although its state is set like
    // the others.
    EXPECT_STREQ("", z->GetLayerName(EQ_LAYER_KEY(2, 0)));
    // Samples from both ends and the middle of the layer range, all of which must be shown and
    // editable.
    for (int n : {0, 1, 99, 255})
        EXPECT_EQ(BGB_LAYER_SHOW | BGB_LAYER_EDIT, z->GetLayerSts(EQ_LAYER_KEY(n, 0))) << n;
    EXPECT_EQ(EQ_LAYER_CURRENT, rec->GetCurrentLayer());
    EXPECT_EQ(EQ_LAYER_CURRENT, z->GetCurrentLayer());
    // Layer 1, sublayer 0 is current: (0x400 | 1) * 8 = 1025 * 8 = 8200. The sanitary build adds
    // 0x100 * 8 = 0x800, which gives 10248.
    EXPECT_EQ(8200 + (EQUIP_KIND == 6 ? 0x800 : 0), EQ_LAYER_CURRENT);
    // every layer number of the build is (0x400 | n) * 8 + s, in the
    // sanitary build (0x500 | n) * 8 + s: 145 and 160 as well as 150 to 159
    const int high = EQUIP_KIND == 6 ? 0x500 : 0x400;
    // For layer 150 this gives 1174 * 8 = 9392, or 1430 * 8 = 11440 in the sanitary build.
    for (const L& l : names)
        EXPECT_STREQ(l.name, z->GetLayerName((WORD)((high | l.no) * 8))) << l.no;
    // The highest key: 1279 * 8 + 7 = 10239, or 1535 * 8 + 7 = 12287 in the sanitary build.
    EXPECT_EQ((high | 255) * 8 + 7, EQ_LAYER_KEY(255, 7));

    // what went out after the notification hold, in order
    EXPECT_EQ((std::vector<DWORD>{0x405, 0x40A, 0x42E}), s_delivered);
    for (WORD w : s_deliveredZid)
        EXPECT_EQ(zid, w);
    // Collect would otherwise go on receiving these notifications in later tests.
    bgbNotifyUnReg(Collect, 0x405);
    bgbNotifyUnReg(Collect, 0x40A);
    bgbNotifyUnReg(Collect, 0x42E);
    // a fresh drawing is still unmodified after its start
    EXPECT_FALSE(z->IsModified());

    // The drawing's end removes the equipment record and the one of the common drawing system,
    // both of which its start had made.
    ASSERT_EQ(1, agblZumExit(zid, 0));
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(zid));
    EXPECT_EQ(nullptr, ZGB_sCSys.ZidToPtr(zid));
    DeleteDrawing(z, zid);
}

TEST_F(EqTest, UsageNamesOverwriteStandardNamesOnlyWithTheLayerNameSwitch)
{
    WORD zid = 0;
    BGB_CZum* z = NewDrawing(&zid);
    ZGB_CShoki shoki;
    // duct 1 on layer 150; pipes 1 and 2 share layer 151; pipe 60 on 152/3
    shoki.GetDyoto(0)->SetYotoName("ダクト1");
    shoki.GetDyoto(0)->SetHyoji(1);
    shoki.GetDyoto(0)->SetLayerEx(150, 0);
    shoki.GetPyoto(0)->SetYotoName("配管1");
    shoki.GetPyoto(0)->SetHyoji(1);
    shoki.GetPyoto(0)->SetLayerEx(151, 0);
    shoki.GetPyoto(1)->SetYotoName("配管2");
    shoki.GetPyoto(1)->SetHyoji(1);
    shoki.GetPyoto(1)->SetLayerEx(151, 0);
    // Indexes count from 0, so 59 is pipe 60, the last of the first half. It also shows that a
    // sublayer other than 0 is named.
    shoki.GetPyoto(59)->SetYotoName("配管60");
    shoki.GetPyoto(59)->SetHyoji(1);
    shoki.GetPyoto(59)->SetLayerEx(152, 3);
    // hidden usages and the second half name nothing
    shoki.GetPyoto(2)->SetYotoName("隠れ");
    // No SetHyoji call for this pipe, so layer 153 must keep its standard name.
    shoki.GetPyoto(2)->SetLayerEx(153, 0);
    shoki.GetPyoto(60)->SetYotoName("後半");
    // This usage is switched on, so its place in the second half, at index 60, is the one thing
    // that keeps it from naming layer 154.
    shoki.GetPyoto(60)->SetHyoji(1);
    shoki.GetPyoto(60)->SetLayerEx(154, 0);

    // The standard names have to be there first, since the usage names are laid over them.
    ASSERT_EQ(1, agblLayerStatusSet(z));
    shoki.SetLayName(0);
    ASSERT_EQ(1, agblLayerStatusSetShoki(z, shoki));
    EXPECT_STREQ("機器簡略図形", z->GetLayerName(EQ_LAYER_KEY(150, 0)));

    shoki.SetLayName(1);
    ASSERT_EQ(1, agblLayerStatusSetShoki(z, shoki));
    EXPECT_STREQ("ダクト1", z->GetLayerName(EQ_LAYER_KEY(150, 0)));
    // Where two usages share a layer the first one names it: 配管2 does not replace 配管1.
    EXPECT_STREQ("配管1", z->GetLayerName(EQ_LAYER_KEY(151, 0)));
    EXPECT_STREQ("配管60", z->GetLayerName(EQ_LAYER_KEY(152, 3)));
    EXPECT_STREQ("機器寸法線", z->GetLayerName(EQ_LAYER_KEY(153, 0)));
    EXPECT_STREQ("機器注記", z->GetLayerName(EQ_LAYER_KEY(154, 0)));

    EXPECT_THROW(agblLayerStatusSet(nullptr), LSYS_CStdException);
    DeleteDrawing(z, zid);
}

namespace {
std::vector<int> s_modes;
void OnSekkei(DWORD id, WORD, WORD) { s_modes.push_back((int)id); }
// Storing the negative id tells this callback from the first, so one vector shows that both ran
// and in which order.
void OnSekkei2(DWORD id, WORD, WORD) { s_modes.push_back(-(int)id); }
}

TEST_F(EqTest, SekkeiModeIsStoredAndAnnounced)
{
    s_modes.clear();
    EXPECT_EQ(1, agbNotifyReg(OnSekkei, EQ_NOTIFY_SEKKEI));
    EXPECT_EQ(1, agbNotifyReg(OnSekkei2, EQ_NOTIFY_SEKKEI));
    // The registration accepts the one id it knows and answers 0 to its neighbour.
    EXPECT_EQ(0, agbNotifyReg(OnSekkei, EQ_NOTIFY_SEKKEI + 1));
    AGB_sCSys.SetSekkeiMode(1);
    EXPECT_EQ(1, AGB_sCSys.GetSekkeiMode());
    EXPECT_EQ((std::vector<int>{(int)EQ_NOTIFY_SEKKEI, -(int)EQ_NOTIFY_SEKKEI}), s_modes);
    AGB_sCSys.SetSekkeiMode(0);
}

namespace {
// Copies the array into a vector so that gtest can compare and print it whole.
std::vector<double> Values(const B_CAEAR<double>& a)
{
    std::vector<double> v;
    for (UINT i = 0; i < a.GetSize(); ++i)
        v.push_back(*a.GetAt(i));
    return v;
}
}

TEST_F(EqTest, ResetSuplySizeAndSystemEndOnTheSizeLists)
{
    for (AGB_SizeList& l : AGB_sCSys.m_sizeList) {
        ASSERT_TRUE(l.sizes1.Create(4, 4));
        ASSERT_TRUE(l.sizes2.Create(4, 4));
        // Earlier contents must not mix with the test's sizes.
        l.sizes1.RemoveAll();
        l.sizes2.RemoveAll();
        for (double d : {10.0, 20.0})
            l.sizes1.Add(&d);
        double d95 = 9.5;
        l.sizes2.Add(&d95);
        // 7 lies outside both short lists, so an index that was really set can be told from one
        // left alone.
        l.index1 = l.index2 = 7;
    }
    AGB_SizeList& l = AGB_sCSys.m_sizeList[0];
    // A marker value: the sanitary build must put 7.0 in its place.
    AGB_sCSys.m_suply.size77_84[0] = 1.0;
    EXPECT_EQ(0, AGB_sCSys.ResetSuplySize());
#ifdef EQUIP_SANITARY
    // the sizes of the default text only: the sorted lists stay
    EXPECT_EQ(7.0, AGB_sCSys.m_suply.size77_84[0]);
    EXPECT_EQ((std::vector<double>{10.0, 20.0}), Values(l.sizes1));
    EXPECT_EQ((std::vector<double>{9.5}), Values(l.sizes2));
    EXPECT_EQ(7, l.index1);
    EXPECT_EQ(7, l.index2);
    // system end: both arrays of lists 1, 2 and 4, the first of list 3
    const bool emptied[4][2] = {{true, true}, {true, true}, {true, false}, {true, true}};
#else
    // 15.9 goes in where the order wants it, between 10 and 20, and index1 becomes its position,
    // 1. In the second list it follows 9.5, again at position 1.
    EXPECT_EQ((std::vector<double>{10.0, 15.9, 20.0}), Values(l.sizes1));
    EXPECT_EQ(1, l.index1);
    EXPECT_EQ((std::vector<double>{9.5, 15.9}), Values(l.sizes2));
    EXPECT_EQ(1, l.index2);
    // a size already present is found, not added again
    EXPECT_EQ(0, AGB_sCSys.ResetSuplySize());
    EXPECT_EQ(3u, l.sizes1.GetSize());
    // system end: both arrays of the first three lists
    const bool emptied[4][2] = {{true, true}, {true, true}, {true, true}, {false, false}};
#endif
    const int created = AGB_sCSys.m_nCreated;
    AGB_sCSys.m_nCreated = 1;
    // The sizes before the system end are kept, because a list that is not emptied must still have
    // exactly as many entries afterwards.
    std::vector<UINT> before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = {AGB_sCSys.m_sizeList[i].sizes1.GetSize(), AGB_sCSys.m_sizeList[i].sizes2.GetSize()};
    EXPECT_EQ(1, AGB_sCSys.Destroy());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(emptied[i][0] ? 0u : before[i][0], AGB_sCSys.m_sizeList[i].sizes1.GetSize()) << i;
        EXPECT_EQ(emptied[i][1] ? 0u : before[i][1], AGB_sCSys.m_sizeList[i].sizes2.GetSize()) << i;
        // The arrays that Destroy leaves filled are emptied by hand, so the next test does not
        // find these sizes.
        AGB_sCSys.m_sizeList[i].sizes1.RemoveAll();
        AGB_sCSys.m_sizeList[i].sizes2.RemoveAll();
    }
    AGB_sCSys.m_nCreated = created;
    AGB_sCSys.LoadSuplyData("", 0);
}

TEST_F(EqTest, CreationLoadsTheBuildsTextsAndTakeOffTablesOfItsKind)
{
    MakeEquipmentKey();
    const BYTE saved5 = BGB_sCSys.GetHiroiOption(5), saved6 = BGB_sCSys.GetHiroiOption(6);
    // the take-off option of the other kind only
    BGB_sCSys.SetHiroiOption(5, EQUIP_KIND == 6 ? 1 : 0);
    // With the two options set the opposite way round, a start that looked at the wrong kind would
    // fill the take-off tables and fail the check below.
    BGB_sCSys.SetHiroiOption(6, EQUIP_KIND == 6 ? 0 : 1);
    // Zeroed first, so that 18 and 15.9 in one build, and the zeros in the other, are the work of
    // the start.
    AGB_sCSys.m_suply.reibai1 = 0;
    AGB_sCSys.m_suply.reibai2_3[0] = AGB_sCSys.m_suply.reibai2_3[1] = 0.0;
    ASSERT_EQ(1, agblSysInit(EQUIP_KIND, 0));
    for (const AGB_HiroiEntryTable& t : AGB_sCSys.m_hiroi)
        EXPECT_TRUE(t.GetFileName().IsEmpty());
    CString supply;
    AGB_sCSys.SaveSuplyData(&supply);
    const std::string text = (LPCSTR)supply;
#ifdef EQUIP_SANITARY
    // the sanitary default, no refrigerant data
    EXPECT_EQ(0u, text.find("0 0 0 0 0 1 1 1 1 1 1 1 400 300 "));
    // The text ends in a blank too, so with single blanks between the values this counts 108 of
    // them.
    EXPECT_EQ(108, std::count(text.begin(), text.end(), ' '));
    // The tail is eight values of three characters, 24 in all, so finding it at size minus 24
    // means that the text ends with it.
    EXPECT_EQ(text.size() - 24, text.rfind("13 13 13 13 25 25 25 25 "));
    EXPECT_EQ(0, AGB_sCSys.m_suply.reibai1);
    EXPECT_EQ(0.0, AGB_sCSys.m_suply.reibai2_3[0]);
#else
    EXPECT_EQ(0u, text.find("2 0 0 0 0 0 1 1 1 1 1 1 500 500 "));
    EXPECT_EQ(100, std::count(text.begin(), text.end(), ' '));
    EXPECT_EQ(18, AGB_sCSys.m_suply.reibai1);
    EXPECT_EQ(15.9, AGB_sCSys.m_suply.reibai2_3[0]);
#endif
    // the key of the build's kind is opened
    EXPECT_EQ(1u, ltraceEntries(EQUIP_KIND == 6 ? "bcmnregOpenEquipmentKey(6)" : "bcmnregOpenEquipmentKey(5)").size());
    // The shorter search text matches an open of either kind, so together with the check above it
    // rules out a second open for the other kind.
    EXPECT_EQ(1u, ltraceEntries("bcmnregOpenEquipmentKey").size());
    EXPECT_EQ(1, agblSysExit(EQUIP_KIND, 0));
    // The options are shared by the whole process and go back to what they were before the test.
    BGB_sCSys.SetHiroiOption(5, saved5);
    BGB_sCSys.SetHiroiOption(6, saved6);
}

TEST_F(EqTest, LayerNameLockKeepsNamesButSetsStatesAndCurrentLayer)
{
    WORD zid = 0;
    BGB_CZum* z = NewDrawing(&zid);
    // The state is cleared beforehand; showing and editing can then come only from the drawing's
    // start.
    z->SetLayerSts(EQ_LAYER_KEY(7, 0), 0);
    // The lock is global, so it is on just for the start of this one drawing.
    BGB_sCSys.m_bLayerNameLock = 1;
    ASSERT_EQ(1, agblZumInit(zid, 0));
    BGB_sCSys.m_bLayerNameLock = 0;
    // Without the lock this layer would be called 通常.
    EXPECT_STREQ("", z->GetLayerName(EQ_LAYER_CURRENT));
    EXPECT_EQ(BGB_LAYER_SHOW | BGB_LAYER_EDIT, z->GetLayerSts(EQ_LAYER_KEY(7, 0)));
    EXPECT_EQ(EQ_LAYER_CURRENT, z->GetCurrentLayer());
    agblZumExit(zid, 0);
    DeleteDrawing(z, zid);
}

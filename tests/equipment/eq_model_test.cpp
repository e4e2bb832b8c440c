// What the drawing start does with the drawing model's own marks: derived
// drawings, the second change mark, own layer names, application layer
// names, the settings pointer, cross-sections, and the figure-type names of
// the selection object.
#include "eq_fixture.h"
#include "AGB/agbBaseIf.h"
#include "NXBCOMMN/bgbNotify.h"

namespace {

std::vector<DWORD> s_ids;
void Collect(DWORD id, WORD, WORD) { s_ids.push_back(id); }

void DerivedDrawingTakesItsSource(EqTest& t)
{
    WORD srcId = 0, id = 0, orphanId = 0;
    BGB_CZum* src = t.NewDrawing(&srcId);
    BGB_CZum* z = t.NewDrawing(&id);
    BGB_CZum* orphan = t.NewDrawing(&orphanId);
    ASSERT_EQ(1, agblZumInit(srcId, 0));
    AGB_CZum* srcRec = AGB_sCSys.ZidToPtr(srcId);
    srcRec->m_nConverted = 1;
    srcRec->m_shoki.GetPyoto(0)->SetYotoName("元");

    z->SetSourceMark(1);
    z->SetSourceZid(srcId);
    s_ids.clear();
    bgbNotifyReg(Collect, 0x405);
    bgbNotifyReg(Collect, 0x40A);
    bgbNotifyReg(Collect, 0x42E);
    ASSERT_EQ(1, agblZumInit(id, 0));
    AGB_CZum* rec = AGB_sCSys.ZidToPtr(id);
    EXPECT_EQ(1, rec->m_nConverted);
    EXPECT_STREQ("元", rec->m_shoki.GetPyoto(0)->GetYotoName());
    EXPECT_EQ(EQ_LAYER_CURRENT, rec->GetCurrentLayer());
    // no layer set-up: no names and no layer notifications
    EXPECT_STREQ("", z->GetLayerName(EQ_LAYER_CURRENT));
    EXPECT_EQ(std::vector<DWORD>{0x405}, s_ids);

    // a source without an equipment record: set up as a drawing of its own
    orphan->SetSourceMark(1);
    orphan->SetSourceZid(60000);
    ASSERT_EQ(1, agblZumInit(orphanId, 0));
    EXPECT_STREQ("通常", orphan->GetLayerName(EQ_LAYER_CURRENT));

    bgbNotifyUnReg(Collect, 0x405);
    bgbNotifyUnReg(Collect, 0x40A);
    bgbNotifyUnReg(Collect, 0x42E);
    for (WORD w : {srcId, id, orphanId})
        agblZumExit(w, 0);
    t.DeleteDrawing(src, srcId);
    t.DeleteDrawing(z, id);
    t.DeleteDrawing(orphan, orphanId);
}

void OwnLayerNamesAreLeftAlone(EqTest& t)
{
    WORD id = 0;
    BGB_CZum* z = t.NewDrawing(&id);
    z->SetOwnLayerNames(1);
    ASSERT_EQ(1, agblLayerStatusSet(z));
    EXPECT_STREQ("", z->GetLayerName(EQ_LAYER_CURRENT));
    EXPECT_EQ(EQ_LAYER_CURRENT, z->GetCurrentLayer());
    t.DeleteDrawing(z, id);
}

void SettingsPointerLivesFromStartToEnd(EqTest& t)
{
    WORD id = 0;
    BGB_CZum* z = t.NewDrawing(&id);
    ASSERT_EQ(1, agblZumInit(id, 0));
    EXPECT_EQ((void*)&AGB_sCSys.ZidToPtr(id)->m_shoki, (void*)z->GetEquipSettings(EQUIP_KIND));
    ASSERT_EQ(1, agblZumExit(id, 0));
    EXPECT_EQ(nullptr, (void*)z->GetEquipSettings(EQUIP_KIND));
    t.DeleteDrawing(z, id);
}

void CrossSectionTakesItsSourceOnNotification(EqTest& t)
{
    WORD srcId = 0, id = 0;
    BGB_CZum* src = t.NewDrawing(&srcId);
    BGB_CZum* z = t.NewDrawing(&id);
    ASSERT_EQ(1, agblZumInit(srcId, 0));
    ASSERT_EQ(1, agblZumInit(id, 0));
    AGB_sCSys.ZidToPtr(srcId)->m_shoki.GetDyoto(3)->SetYotoName("断面元");
    z->SetPlanKind(2);
    z->SetDanmenSourceZid(srcId);
    agblSysConnectZumStart(0x444, id, 0);
    EXPECT_STREQ("断面元", AGB_sCSys.ZidToPtr(id)->m_shoki.GetDyoto(3)->GetYotoName());
    // a drawing without an equipment record: nothing happens
    agblZumExit(id, 0);
    agblSysConnectZumStart(0x445, id, 0);
    EXPECT_EQ(nullptr, AGB_sCSys.ZidToPtr(id));
    agblZumExit(srcId, 0);
    t.DeleteDrawing(src, srcId);
    t.DeleteDrawing(z, id);
}

void LayerKeepingNeedsANamedDrawing(EqTest& t)
{
    WORD id = 0, id2 = 0;
    BGB_CZum* z = t.NewDrawing(&id);
    BGB_CZum* z2 = t.NewDrawing(&id2);
    BGB_sCSys.m_bLayerKeep = 1;
    // a drawing that already has the equipment's layer name keeps its layers
    z->SetAplLayerName(EQUIP_KIND, "既存", 0);
    ASSERT_EQ(1, agblZumInit(id, 0));
    EXPECT_STREQ("", z->GetLayerName(EQ_LAYER_CURRENT));
    EXPECT_STREQ(EQ_APL_LAYER_NAME, z->GetAplLayerName(EQUIP_KIND));
    // one without it is set up even while layers are kept
    ASSERT_EQ(1, agblZumInit(id2, 0));
    EXPECT_STREQ("通常", z2->GetLayerName(EQ_LAYER_CURRENT));
    BGB_sCSys.m_bLayerKeep = 0;
    agblZumExit(id, 0);
    agblZumExit(id2, 0);
    t.DeleteDrawing(z, id);
    t.DeleteDrawing(z2, id2);
}

} // namespace

// One table of the drawing model's own marks, each case on fresh drawings.
TEST_F(EqTest, DrawingStartUsesTheDrawingsOwnMarks)
{
    const struct {
        const char* name;
        void (*run)(EqTest&);
    } cases[] = {
        {"layer keeping keeps the layers of named drawings", &LayerKeepingNeedsANamedDrawing},
        {"a derived drawing takes its source's settings", &DerivedDrawingTakesItsSource},
        {"own layer names are left alone", &OwnLayerNamesAreLeftAlone},
        {"the drawing points at its settings while open", &SettingsPointerLivesFromStartToEnd},
        {"a cross-section copies its source's settings", &CrossSectionTakesItsSourceOnNotification},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.run(*this);
    }
}

TEST_F(EqTest, SystemStartNamesTheFigureTypes)
{
    MakeEquipmentKey();
    ASSERT_EQ(1, agblSysInit(EQUIP_KIND, 0));
    EXPECT_STREQ("部材", BGB_sCSel.GetFigName(0x500));
    EXPECT_STREQ("部材", BGB_sCSel.GetFigName(0x600));
    EXPECT_STREQ("接続口", BGB_sCSel.GetFigName(0x540));
    EXPECT_STREQ("機番", BGB_sCSel.GetFigName(0x550));
    EXPECT_STREQ("機番", BGB_sCSel.GetFigName(0x650));
}

// The layer list of the main program's frame manager: its rows, the
// commands they give, toggling layer states and opening and closing
// application groups with the mouse, what closing the list writes back,
// the rows a control holds across refills, and what the rows draw.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "frames_ownerdraw.h"
#include "BFR_CBaseFrameManager.h"
#include "BRENORST/ltrace.h"
#include "VelkToolBar.h"
#include "VelkToolCtrl.h"
#include "NXBCOMMN/BGB_CIfLayer.h"
#include "NXBCOMMN/BGB_CZum.h"
#include <random>
#include <string>
#include <vector>

namespace {

const WORD kGeneral = bgbLayerKey(1, 0), kDims = bgbLayerKey(2, 0), kPlant = bgbLayerKey(4, 0),
           kPipes = bgbLayerKey(5, 0);

class LayerList : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CFramesHost::Get().Start()); }
    static void TearDownTestSuite() { CFramesHost::Get().Stop(); }
    void SetUp() override
    {
        BGB_sCSys.m_cmdState = BGB_CSys_CmdState();
        m_pZum = bgbZumNew();
        BGB_sCSys.m_wCurZid = bgbRegistZum(m_pZum);
        m_pZum->SetLayerName(kGeneral, "一般");
        m_pZum->SetLayerName(kDims, "寸法");
        m_pZum->SetLayerName(kPlant, "設備");
        m_pZum->SetLayerName(kPipes, "配管");
        m_pZum->SetLayerComment(kPipes, "主");
        m_pZum->SetLayerApl(kPlant, 1);
        m_pZum->SetLayerApl(kPipes, 1);
        m_pZum->SetLayerColor(kPlant, 2);
        m_pZum->SetCurrentLayer(kGeneral);
        m_pZum->SetActiveLayer(kDims);
        SetTableAttr(0x2);   // group 1 open
        BGB_sCSys.m_userSet.GetLayerPattern().m_hist = {BGB_CLayerPattern("朝")};
        m_pMgr = new BFR_CBaseFrameManager;
        ltraceEnable(TRUE);
        ltraceClear();
    }
    void TearDown() override
    {
        for (CWnd* p : m_ctrls) {
            p->DestroyWindow();
            delete p;
        }
        delete m_pMgr;
        bgbUnregistZum(m_pZum->GetId());
        bgbZumDelete(m_pZum);
        BGB_sCSys.m_userSet.GetLayerPattern().m_hist.clear();
        ltraceEnable(FALSE);
    }
    void SetTableAttr(DWORD dw)
    {
        BGB_CLayerTable t;
        m_pZum->GetLayerTable(&t);
        t.SetTableAttr(dw);
        m_pZum->SetLayerTable(t, TRUE, FALSE);
    }
    // A list control filled as the item controls fill theirs: the rows it
    // holds are handed in, and replaced when the manager answers TRUE.
    CManagerList* NewList()
    {
        CManagerList* p = MakeManagerList(m_pMgr, 34635, 4400 + (UINT)m_ctrls.size());
        m_ctrls.push_back(p);
        return p;
    }
    BOOL Refill(CListBox* p)
    {
        B_CAEAR<DWORD> a(10, 10);
        for (int i = 0; i < p->GetCount(); ++i) {
            DWORD d = (DWORD)p->GetItemData(i);
            a.Add(&d);
        }
        if (!m_pMgr->SetItemList(34635, &a)) return FALSE;
        p->ResetContent();
        for (UINT i = 0; i < a.GetSize(); ++i) p->SendMessage(LB_ADDSTRING, 0, (LPARAM)*a.GetAt(i));
        return TRUE;
    }
    const BFR_LayerListItem* Row(CListBox* p, int i) const { return m_pMgr->LayerRowOf(p->GetItemData(i)); }
    // A press and a release at a point of a row (x from its left).
    BOOL Click(CListBox* p, int nRow, int x)
    {
        CRect rc;
        p->GetItemRect(nRow, &rc);
        const WORD y = (WORD)(rc.top + 2);
        const BOOL b = m_pMgr->OnListButtonDown(34635, p, (WORD)x, y);
        m_pMgr->OnListButtonUp(34635, p, (WORD)x, y);
        return b;
    }
    CString CommandOf(CListBox* p, int nRow, BOOL* pAnswer)
    {
        p->SetCurSel(nRow);
        CString text = "@layer 103";
        BFR_CmdLine cmd{34635, &text, 3, p->GetSafeHwnd()};
        *pAnswer = m_pMgr->DoCmd(&cmd);
        return text;
    }
    BGB_CZum* m_pZum = nullptr;
    BFR_CBaseFrameManager* m_pMgr = nullptr;
    std::vector<CWnd*> m_ctrls;
};

TEST_F(LayerList, RowsOfTwoGroupsAndTheirCommands)
{
    CManagerList* pList = NewList();
    ASSERT_TRUE(Refill(pList));
    struct Expect {
        int kind;
        WORD key;
        BYTE sep, enabled;
        const char* command;
    } rows[] = {
        {2, kGeneral, 0, 1, "@Lahide 101 \"1-一般\""}, {2, kDims, 1, 1, "@Lahide 101 \"1-寸法\""},
        {2, kPlant, 0, 1, "@Lahide 101 \"2-設備\""},   {2, kPipes, 1, 1, "@Lahide 101 \"2-配管\""},
        {6, 0, 0, 0, ""},  {6, 0, 1, 1, ""},  {4, 0, 0, 1, "@Lahide 102 1"},
        {3, 0, 1, 1, "@Lahide 102 0"},  {5, 0, 1, 1, "@Lahide 103"},  {1, 0, 0, 1, "@Layer 101"},
    };
    ASSERT_EQ(pList->GetCount(), (int)std::size(rows));
    for (int i = 0; i < (int)std::size(rows); ++i) {
        const BFR_LayerListItem* r = Row(pList, i);
        ASSERT_NE(r, nullptr) << i;
        EXPECT_EQ(r->nKind, rows[i].kind) << i;
        if (rows[i].kind == 2) {
            EXPECT_EQ(r->dwLayerId, rows[i].key) << i;
        }
        EXPECT_EQ(r->bySeparator, rows[i].sep) << i;
        EXPECT_EQ(r->byEnabled, rows[i].enabled) << i;
        BOOL bAnswer = FALSE;
        EXPECT_EQ(CommandOf(pList, i, &bAnswer), rows[i].command) << i;
        EXPECT_EQ(bAnswer, *rows[i].command != 0) << i;
    }
    int nSel = -1;
    ASSERT_TRUE(m_pMgr->SelList(34635, &nSel));
    EXPECT_EQ(nSel, 1);
    // nothing changed: the control keeps its rows
    EXPECT_FALSE(Refill(pList));
}

TEST_F(LayerList, LayerNamesReachTheCommandLineQuoted)
{
    m_pZum->SetLayerName(kGeneral, "A \"B\"");
    m_pZum->SetLayerName(kDims, "C\x02@layer");
    CManagerList* pList = NewList();
    ASSERT_TRUE(Refill(pList));
    BOOL bAnswer = FALSE;
    EXPECT_EQ(CommandOf(pList, 0, &bAnswer), "@Lahide 101 \"1-A \"\"B\"\"\"");
    EXPECT_TRUE(bAnswer);
    // a name the quoting cannot carry runs nothing
    EXPECT_EQ(CommandOf(pList, 1, &bAnswer), "");
    EXPECT_FALSE(bAnswer);
    // no row, or a row of another list: nothing
    pList->SetCurSel(-1);
    CString text = "@layer 103";
    BFR_CmdLine cmd{34635, &text, 3, pList->GetSafeHwnd()};
    EXPECT_FALSE(m_pMgr->DoCmd(&cmd));
    cmd.dwSourceKind = 1;
    EXPECT_TRUE(m_pMgr->DoCmd(&cmd));
    EXPECT_EQ(text, "@layer 103");
}

TEST_F(LayerList, ADrawingOfOneGroupHasNoGroupRows)
{
    m_pZum->SetLayerApl(kPlant, 0);
    m_pZum->SetLayerApl(kPipes, 0);
    CManagerList* pList = NewList();
    ASSERT_TRUE(Refill(pList));
    ASSERT_EQ(pList->GetCount(), 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Row(pList, i)->nKind, 2);
        EXPECT_EQ(Row(pList, i)->bySeparator, i == 3) << i;
    }
    EXPECT_EQ(Row(pList, 4)->nKind, 4);
}

TEST_F(LayerList, StatesToggleInTheListAndReachTheDrawingWhenItCloses)
{
    CManagerList* pList = NewList();
    ASSERT_TRUE(Refill(pList));
    // every layer starts shown and editable (3): 3 -> 1 -> 0 -> 3
    const DWORD steps[] = {1, 0, 3, 1};
    for (DWORD s : steps) {
        EXPECT_FALSE(Click(pList, 2, 4));   // the state image of "設備"
        EXPECT_EQ(Row(pList, 2)->dwLayerState, s);
    }
    EXPECT_FALSE(Click(pList, 3, 4));       // "配管" to 1
    EXPECT_FALSE(Click(pList, 3, 24));      // its swatch: taken, nothing toggles
    EXPECT_EQ(Row(pList, 3)->dwLayerState, 1u);
    EXPECT_TRUE(Click(pList, 0, 100));      // its name: the list selects the row
    EXPECT_EQ(m_pZum->GetLayerSts(kPlant) & 3, 3) << "the drawing waits for the list to close";
    EXPECT_TRUE(ltraceEntries("BGB_CIfLayer::SetState").empty());
    m_pMgr->CloseItem(34635);
    char szPlant[64], szPipes[64];
    wsprintfA(szPlant, "BGB_CIfLayer::SetState(0x%X,1)", kPlant);
    wsprintfA(szPipes, "BGB_CIfLayer::SetState(0x%X,1)", kPipes);
    EXPECT_EQ(ltraceEntries("BGB_CIfLayer::SetState"), (std::vector<std::string>{szPlant, szPipes}));
    EXPECT_EQ(m_pZum->GetLayerSts(kPlant) & 3, 1);
    EXPECT_EQ(ltraceEntries("BPG_CPlaceGroup::DispArea").size(), 1u);
    EXPECT_EQ(ltraceEntries("bwndRedrawCmd").size(), 1u);
    // closing again changes nothing
    ltraceClear();
    m_pMgr->CloseItem(34635);
    EXPECT_TRUE(ltraceEntries("BGB_CIfLayer::SetState").empty());
    EXPECT_TRUE(ltraceEntries("bwndRedrawCmd").empty());
    EXPECT_TRUE(ltraceEntries("BGB_CZumLayer::SetLayerTable").empty());
}

TEST_F(LayerList, GroupsCollapseAndExpandAndTheOpenGroupsAreStoredWhenTheListCloses)
{
    CManagerList* pList = NewList();
    ASSERT_TRUE(Refill(pList));
    const BFR_LayerListItem* pGroup = Row(pList, 5);
    ASSERT_EQ(pGroup->wApplication, 1);
    // the current layer's group is refused
    EXPECT_FALSE(Click(pList, 4, 30));
    EXPECT_EQ(pList->GetCount(), 10);
    EXPECT_TRUE(Row(pList, 4)->byExpanded);
    // collapsing group 1 takes its two rows out and keeps the group row selected
    EXPECT_FALSE(Click(pList, 5, 30));
    ASSERT_EQ(pList->GetCount(), 8);
    EXPECT_EQ(pList->GetCurSel(), 3);
    EXPECT_EQ(Row(pList, 3), pGroup);
    EXPECT_EQ(Row(pList, 2)->nKind, 6);
    int nSel = -1;
    ASSERT_TRUE(m_pMgr->SelList(34635, &nSel));
    EXPECT_EQ(nSel, 1);
    // expanding puts them back where they were
    EXPECT_FALSE(Click(pList, 3, 30));
    ASSERT_EQ(pList->GetCount(), 10);
    EXPECT_EQ(Row(pList, 2)->dwLayerId, kPlant);
    EXPECT_EQ(Row(pList, 3)->dwLayerId, kPipes);
    EXPECT_EQ(pList->GetCurSel(), 5);
    EXPECT_FALSE(Click(pList, 5, 30));
    m_pMgr->CloseItem(34635);
    EXPECT_EQ(ltraceEntries("BGB_CZumLayer::SetLayerTable"),
              std::vector<std::string>{"BGB_CZumLayer::SetLayerTable(0x1,1,0)"});
    EXPECT_EQ(m_pZum->GetLayerTableAttr(), 0x1u);
    // the next fill shows group 1 closed: its layers are there, hidden
    ASSERT_TRUE(Refill(pList));
    EXPECT_EQ(pList->GetCount(), 8);
    EXPECT_EQ(m_pMgr->LayerRows().size(), 10u);
}

TEST_F(LayerList, ControlsNeverReachRowsThatARefillFreed)
{
    CManagerList* pA = NewList();
    CManagerList* pB = NewList();
    ASSERT_TRUE(Refill(pA));
    m_pZum->SetLayerSts(kDims, 1);
    ASSERT_TRUE(Refill(pB));
    // A's rows stay alive and readable while A has not refilled
    EXPECT_EQ(m_pMgr->LiveLayerRowSets(), 2);
    for (int i = 0; i < pA->GetCount(); ++i) EXPECT_NE(Row(pA, i), nullptr) << i;
    EXPECT_EQ(Row(pA, 1)->dwLayerState, 3u);
    EXPECT_EQ(Row(pB, 1)->dwLayerState, 1u);
    BOOL bAnswer = FALSE;
    EXPECT_EQ(CommandOf(pA, 1, &bAnswer), "@Lahide 101 \"1-寸法\"");
    m_pZum->SetLayerSts(kDims, 0);
    ASSERT_TRUE(Refill(pA));
    ASSERT_TRUE(Refill(pB));
    EXPECT_EQ(m_pMgr->LiveLayerRowSets(), 1);
    for (CManagerList* p : {pA, pB})
        for (int i = 0; i < p->GetCount(); ++i) EXPECT_NE(Row(p, i), nullptr) << i;

    // words that point into no live row do nothing wherever they come in
    std::mt19937 rng(31);
    CRowCanvas canvas(100, 16, RGB(1, 2, 3));
    CManagerList* pJunk = NewList();
    const DWORD_PTR base = (DWORD_PTR)Row(pA, 0);
    for (int i = 0; i < 3000; ++i) {
        const DWORD_PTR d = (i & 1) ? (DWORD_PTR)rng() : base + 1 + rng() % 4096;
        if (m_pMgr->LayerRowOf(d) && (d - base) % sizeof(BFR_LayerListItem) == 0) continue;
        EXPECT_EQ(m_pMgr->LayerRowOf(d), nullptr);
        pJunk->ResetContent();
        pJunk->SendMessage(LB_ADDSTRING, 0, (LPARAM)d);
        BOOL b = TRUE;
        EXPECT_EQ(CommandOf(pJunk, 0, &b), "@layer 103");
        EXPECT_FALSE(b);
        DRAWITEMSTRUCT dis = canvas.Request(34635, 0, d, 0, RECT{0, 0, 100, 16});
        m_pMgr->DrawItem(pJunk, 43, 34635, &dis);
        EXPECT_TRUE(Click(pJunk, 0, 4));
    }
    EXPECT_EQ(canvas.CountNot(RECT{0, 0, 100, 16}, RGB(1, 2, 3)), 0);
}

TEST_F(LayerList, RowsDrawStateImageSwatchNameCheckBoxAndSeparator)
{
    CManagerList* pList = NewList();
    ASSERT_TRUE(Refill(pList));
    const int h = pList->GetItemHeight(2);
    const COLORREF crBack = BBATRIF_CAttr::GetDefaultBackColor();
    CRowCanvas canvas(200, h, RGB(1, 2, 3));
    DRAWITEMSTRUCT d = canvas.Request(34635, 2, pList->GetItemData(2), 0, RECT{0, 0, 200, h});
    m_pMgr->DrawItem(pList, 43, 34635, &d);
    const int w = BBATRIF_CLayerCommonUI::GetImageSize();
    EXPECT_GT(canvas.Count(RECT{1, 0, 1 + w, h}, RGB(0, 160, 0)), 30);            // shown and editable
    EXPECT_GT(canvas.Count(RECT{1 + w, 0, 1 + w + h, h}, RGB(0, 255, 0)), 30);    // the layer's green
    EXPECT_GT(canvas.CountNot(RECT{1 + w + h, 0, 200, h}, crBack), 0);             // its name
    EXPECT_EQ(canvas.Count(RECT{0, 0, 200, h}, RGB(1, 2, 3)), 0);
    // a group row: its check box at the left
    canvas.Fill(RGB(1, 2, 3));
    const int hg = pList->GetItemHeight(4);
    d = canvas.Request(34635, 4, pList->GetItemData(4), 0, RECT{0, 0, 200, hg});
    m_pMgr->DrawItem(pList, 43, 34635, &d);
    EXPECT_GT(canvas.CountNot(RECT{3, 3, hg - 2, hg - 2}, crBack), 8);
    // a row with the separator is taller by its gap and has the etched line
    EXPECT_EQ(pList->GetItemHeight(3), h + 3);
    canvas.Fill(RGB(1, 2, 3));
    d = canvas.Request(34635, 3, pList->GetItemData(3), 0, RECT{0, 0, 200, h});
    m_pMgr->DrawItem(pList, 43, 34635, &d);
    EXPECT_GT(canvas.CountNot(RECT{3, h - 2, 197, h}, crBack), 100);
    // while a drawing is read, nothing is drawn
    canvas.Fill(RGB(1, 2, 3));
    {
        BGB_CZumReadFlagCtrl reading(1);
        m_pMgr->DrawItem(pList, 43, 34635, &d);
    }
    EXPECT_EQ(canvas.CountNot(RECT{0, 0, 200, h}, RGB(1, 2, 3)), 0);
    // the list is as wide as its widest row
    SIZE sz{};
    ASSERT_TRUE(m_pMgr->GetItemSize(34635, pList, &sz));
    EXPECT_GE(sz.cx, 200);
    EXPECT_LE(sz.cx, ::GetSystemMetrics(SM_CXSCREEN) / 2);
    int nSum = 0;
    for (int i = 0; i < pList->GetCount(); ++i) nSum += pList->GetItemHeight(i);
    EXPECT_EQ(sz.cy, std::min(nSum, ::GetSystemMetrics(SM_CYSCREEN) / 2));
}

// The main program's set attached to the frame: the attribute bar's layer
// and colour combo boxes fill from the active manager through the facade.
TEST_F(LayerList, TheAttributeBarsComboBoxesFillFromTheManager)
{
    CFramesHost& host = CFramesHost::Get();
    lscriptSetUnattended(TRUE);
    host.RemoveUserFiles();
    ASSERT_TRUE(host.Facade().Initialize());
    ASSERT_TRUE(host.Facade().ChangeFrameSet(1));
    BFR_CBaseFrameManager* pActive = DYNAMIC_DOWNCAST(BFR_CBaseFrameManager, host.Active());
    ASSERT_NE(pActive, nullptr);
    CVelkToolBar* pBar = pActive->FindToolBar(18);
    ASSERT_NE(pBar, nullptr);
    pActive->ShowToolBar(pBar, TRUE, FALSE);
    CFramesHost::Pump();
    CVelkComboBox* pLayers = DYNAMIC_DOWNCAST(CVelkComboBox, CWnd::FromHandlePermanent(::GetDlgItem(pBar->m_hWnd, 34635)));
    CVelkComboBox* pColours = DYNAMIC_DOWNCAST(CVelkComboBox, CWnd::FromHandlePermanent(::GetDlgItem(pBar->m_hWnd, 34594)));
    ASSERT_NE(pLayers, nullptr);
    ASSERT_NE(pColours, nullptr);
    pLayers->SendMessage(0x46A, 0, 34635);
    ASSERT_EQ(pLayers->GetCount(), 10);
    for (int i = 0; i < pLayers->GetCount(); ++i) EXPECT_NE(pActive->LayerRowOf(pLayers->GetItemData(i)), nullptr) << i;
    EXPECT_EQ(pActive->LayerRowOf(pLayers->GetItemData(0))->dwLayerId, kGeneral);
    pLayers->SendMessage(0x469, 0, 34635);
    EXPECT_EQ(pLayers->GetCurSel(), 1) << "the active layer";
    pColours->SendMessage(0x46A, 0, 34594);
    EXPECT_EQ(pColours->GetCount(), (int)pActive->ColorRows().size());
    // the combo boxes draw through the manager: the layer's swatch in the
    // layer combo's field, the pen colour's swatch over the colour combo's
    m_pZum->SetLayerColor(kDims, 2);
    BGB_sCSys.m_userSet.SetCurPen(4, 0, 0);
    pColours->SendMessage(0x469, 0, 34594);
    EXPECT_EQ(pColours->GetCurSel(), 5);
    // enabled as the manager says (a disabled control's drawing is not passed on)
    for (CWnd* p : {(CWnd*)pLayers, (CWnd*)pColours}) {
        p->SendMessage(0x465, 0, ::GetDlgCtrlID(p->m_hWnd));
        EXPECT_TRUE(p->IsWindowEnabled());
    }
    for (auto [pCombo, crSwatch] : {std::pair<CWnd*, COLORREF>{pLayers, RGB(0, 255, 0)}, {pColours, RGB(0, 0, 255)}}) {
        CRect rc;
        pCombo->GetClientRect(&rc);
        CRowCanvas canvas(rc.Width(), rc.Height(), RGB(1, 2, 3));
        pCombo->SendMessage(WM_PRINTCLIENT, (WPARAM)canvas.Dc(), PRF_CLIENT);
        pCombo->SendMessage(WM_PAINT, (WPARAM)canvas.Dc(), 0);
        EXPECT_GT(canvas.Count(RECT{0, 0, rc.Width(), rc.Height()}, crSwatch), 20) << (pCombo == pLayers ? "layers" : "colours");
    }
    BGB_sCSys.m_userSet.SetCurPen(BBATR_COLOR_BYLAYER, BBATR_LINETYPE_BYLAYER, BBATR_LINEWIDTH_BYLAYER);
    CFramesHost::Pump();
    host.Facade().ChangeFrameSet(0);
    host.Facade().Terminate();
    CFramesHost::Pump();
}

} // namespace

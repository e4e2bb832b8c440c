// The paper combo controllers on a combo box of their own: the papers
// listed for each drawing paper kind (the second queue's standard papers,
// the free size, the user paper, "その他..."), a printer without standard
// papers, selection by kind, the remembered selection, and a list whose
// window is gone.
#include "print_fixture.h"

using namespace printtest;

namespace {

// Each test loads one known queue into the program's print control, lets a controller fill a real
// combo box from that control, and reads the box back as plain strings. A paper passes from the
// drawing through GetFreePaper, or from SetUserPaper, into Fill, and then becomes an entry whose
// item data is its paper kind. Select and GetSel work in those kinds, not in list positions. The
// print control is shared state, so set-up loads its papers before any Fill and tear-down puts the
// default printer's papers back.
CVelkApp g_app;

class PrintCombo : public PrintProgram {
protected:
    void SetUp() override
    {
        PrintProgram::SetUp();
        CVelkPrintCtrl* c = Ctrl();
        c->EmptyPrinterPapers();
        c->ReadPrinterPapers("VQPAPER", "CUPS:VQPAPER", nullptr);
        c->MatchStandardPapers(TRUE, nullptr);
        // Without CBS_SORT the entries keep the order in which they were added, so the tests can
        // compare whole lists.
        ASSERT_TRUE(m_box.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 120, 24), s_pFrame, 4711));
    }
    void TearDown() override
    {
        // The last test destroys the box itself, hence the check of the handle.
        if (m_box.m_hWnd) m_box.DestroyWindow();
        Ctrl()->SetUserPaper(nullptr);
        Ctrl()->EmptyPrinterPapers();
        Ctrl()->ReadDefaultPrinterPapers();
        Ctrl()->MatchStandardPapers(TRUE, nullptr);
        PrintProgram::TearDown();
    }
    // The entries with their item data ("A3=3").
    std::vector<std::string> Entries()
    {
        std::vector<std::string> v;
        for (int i = 0; i < m_box.GetCount(); ++i) {
            CString t;
            m_box.GetLBText(i, t);
            v.push_back(std::string((LPCSTR)t) + "=" + std::to_string((int)m_box.SendMessage(CB_GETITEMDATA, i)));
        }
        return v;
    }
    std::string Selected()
    {
        int i = m_box.GetCurSel();
        if (i < 0) return "";
        CString t;
        m_box.GetLBText(i, t);
        return std::string((LPCSTR)t);
    }
    // The controllers work on this box through its address, so several in one test refill the same
    // list.
    BDL_CComboBox m_box;
};

// A drawing of a paper kind at 1:1 (not registered).
struct Drawing {
    // Owned from constructor to destructor; a copy would share the pointer, so the tests keep each
    // Drawing as a local.
    BGB_CZum* z;
    Drawing(signed char kind, double w, double h) : z(bgbZumNew())
    {
        z->SetPaperSize(kind);
        z->SetPaperArea(tagRAREA{0, 0, w, h});
    }
    ~Drawing() { bgbZumDelete(z); }
};

} // namespace

TEST_F(PrintCombo, ThePapersListedForEachDrawingPaperKind)
{
    const std::vector<std::string> standard = {"A3=3", "A4=4", "B4=6", "B5=7"};
    for (signed char kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12}) {
        Drawing d(kind, 420, 297);
        // Filled in for kind 8 alone here, so its address goes to Fill only when GetFreePaper
        // returned TRUE.
        tagPaperInfo free;
        BOOL bFree = CVelkPrintCtrl::GetFreePaper(d.z, &free);
        EXPECT_EQ(bFree, kind == 8);
        CVelkPDComboCtrl combo(&m_box);
        combo.Fill(bFree ? &free : nullptr);
        std::vector<std::string> want = standard;
        if (kind == 8) want.push_back("任意=8");
        want.push_back("その他...=127");
        EXPECT_EQ(Entries(), want) << (int)kind;
        EXPECT_EQ(m_box.GetCurSel(), 0);
        EXPECT_TRUE(m_box.IsWindowEnabled());
    }
    // the free size goes into the paper table
    tagPaperInfo p;
    // Kinds 11 and 12 were filled after kind 8 without a free size, yet its entry is still in the
    // table. Sizes are in tenths of a millimetre with the short side as width: 420 x 297 gives
    // 2970 x 4200.
    Ctrl()->GetPrinterPaper(8, &p);
    EXPECT_STREQ(p.szName, "任意");
    EXPECT_EQ(p.nWidth, 2970);
    EXPECT_EQ(p.nHeight, 4200);

    // a user paper comes before "その他..."; the search list begins with its own entry
    tagPaperInfo user = {};
    lstrcpyA(user.szName, "ユーザ定義 A2");
    // The code 256 doesn't reach the list: a user paper's item data is kind 9, whatever its code.
    user.wPaperCode = 256, user.nWidth = 4200, user.nHeight = 5940;
    Ctrl()->SetUserPaper(&user);
    // The second argument picks the text of the leading entry, per drawing for 1 and per layout
    // for 0; its kind is 10 either way.
    CVelkPDComboSearchCtrl perDrawing(&m_box, 1);
    perDrawing.Fill(nullptr);
    std::vector<std::string> want = {"各図面の用紙サイズ=10"};
    want.insert(want.end(), standard.begin(), standard.end());
    want.push_back("ユーザ定義 A2=9");
    want.push_back("その他...=127");
    EXPECT_EQ(Entries(), want);
    CVelkPDComboSearchCtrl perLayout(&m_box, 0);
    perLayout.Fill(nullptr);
    EXPECT_EQ(Entries().front(), "各レイアウトの用紙サイズ=10");
    EXPECT_EQ(perLayout.IsSearch(), 1);
    EXPECT_EQ(CVelkPDComboCtrl(&m_box).IsSearch(), 0);
}

TEST_F(PrintCombo, APrinterWithoutStandardPapers)
{
    // Undoes the matching done in SetUp, leaving the table without standard papers.
    Ctrl()->InitPaperTable();
    Drawing d(8, 500, 300);
    tagPaperInfo free;
    ASSERT_TRUE(CVelkPrintCtrl::GetFreePaper(d.z, &free));
    CVelkPDComboCtrl combo(&m_box);
    combo.Fill(&free);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"その他...=127"})) << "no free size without a standard paper";
    EXPECT_FALSE(m_box.IsWindowEnabled());
    tagPaperInfo user = {};
    lstrcpyA(user.szName, "特注");
    user.wPaperCode = 300, user.nWidth = 1000, user.nHeight = 1000;
    Ctrl()->SetUserPaper(&user);
    combo.Fill(&free);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"特注=9", "その他...=127"}));
    // Two entries are listed now, but the box is enabled by standard papers, not by the number of
    // entries.
    EXPECT_FALSE(m_box.IsWindowEnabled());
}

TEST_F(PrintCombo, SelectionByKindAndTheRememberedSelection)
{
    CVelkPDComboCtrl combo(&m_box);
    combo.Fill(nullptr);
    struct {
        signed char kind;
        const char* selected;
    } cases[] = {{6, "B4"}, {7, "B5"}, {10, "A3"}, {8, "A3"}, {0, "A3"}, {(signed char)127, "A3"}, {-1, "A3"}, {4, "A4"}};
    for (const auto& c : cases) {
        // Starts each case from A3, so the B5 chosen for kind 7 can't carry over into the case of
        // kind 10.
        combo.Select(3);
        combo.Select(c.kind);
        EXPECT_EQ(Selected(), c.selected) << (int)c.kind;
    }
    combo.Select(6);
    EXPECT_EQ(combo.GetSel(), 6);
    combo.StoreSel();
    EXPECT_EQ(combo.GetSavedKind(), 6);
    combo.Select(4);
    combo.RestoreSel();
    EXPECT_EQ(Selected(), "B4");
    // Restoring uses up the remembered kind: 255 means none, so the next RestoreSel falls back to
    // entry 0.
    EXPECT_EQ(combo.GetSavedKind(), 255);
    combo.Select(4);
    combo.RestoreSel();
    EXPECT_EQ(Selected(), "A3") << "nothing remembered: entry 0";
    combo.StoreSel();
    combo.ForgetSel();
    EXPECT_EQ(combo.GetSavedKind(), 255);
    m_box.SetCurSel(-1);
    // The cast lets a signed -1 compare equal to 255.
    EXPECT_EQ((BYTE)combo.GetSel(), 255) << "no selection";

    // the search list also selects its first entry by kind 10
    CVelkPDComboSearchCtrl search(&m_box, 1);
    search.Fill(nullptr);
    // Moves off the first entry, so that selecting kind 10 has to bring it back.
    search.Select(6);
    search.Select(10);
    EXPECT_EQ(Selected(), "各図面の用紙サイズ");
    EXPECT_EQ(search.GetSel(), 10);

    // a list whose window went: nothing filled, no paper
    BDL_CComboBox::TuneHeight(m_box.m_hWnd);
    CRect rc;
    m_box.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&rc);
    const int item = (int)m_box.SendMessage(CB_GETITEMHEIGHT, 0);
    // Six is the search list here: its own entry, four standard papers and "その他...", with no user
    // paper set.
    EXPECT_GE(rc.Height(), item * 6) << "the drop-down shows the six entries";
    m_box.DestroyWindow();
    EXPECT_EQ((BYTE)combo.GetSel(), 255);
    combo.Fill(nullptr);
    combo.Select(3);
    EXPECT_EQ(combo.GetComboWnd(), nullptr);
}

// The main program's frame manager in the frames test host: the context
// pop-ups by selection and clipboard, the enable, check and button states,
// the command texts DoCmd completes from the control that started the
// command, and the texts and lists of the toolbar items.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "BFR_CBaseFrameManager.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBDRIVE/BWD_CCtrl.h"
#include <string>
#include <vector>

namespace {

// Sets the global system object, selection, clipboard and recent-command list, then calls the
// frame manager and compares its answers with tables. A new manager is made for each test after
// that state is reset. Tests of completed command texts build real list, combo or edit windows on
// the host's main frame and pass the handle through Run into DoCmd, which edits the text in place.
// Item tests call SetList, SelList and SetString directly, often several times, because later
// answers depend on what earlier calls left in the list or in static members.
std::vector<std::string> Names(const CStringArray& a)
{
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.emplace_back((LPCSTR)a[i]);
    return v;
}

// Null leaves the clipboard empty. The function returns void because ASSERT_TRUE needs that, and a
// failed assertion leaves this helper but not the test that called it.
void PutClipboardText(const char* psz)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    if (psz) {
        // The extra byte holds the terminator. SetClipboardData wants movable memory and on
        // success hands the block to the system, so it is not freed here.
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, strlen(psz) + 1);
        strcpy(static_cast<char*>(::GlobalLock(h)), psz);
        ::GlobalUnlock(h);
        ::SetClipboardData(CF_TEXT, h);
    }
    ::CloseClipboard();
}

class BaseManager : public ::testing::Test {
protected:
    // The host is started once for the whole suite, since the controls made by the tests need its
    // main frame as their parent.
    static void SetUpTestSuite() { ASSERT_TRUE(CFramesHost::Get().Start()); }
    static void TearDownTestSuite() { CFramesHost::Get().Stop(); }
    void SetUp() override
    {
        ResetState();
        m_pMgr = new BFR_CBaseFrameManager;
    }
    // Static and separate from SetUp so that a table loop can call it between rows. It does not
    // touch m_dCoordAngle, m_byAngleUnit or m_word, so a test that changes those must put them
    // back itself.
    static void ResetState()
    {
        BGB_sCSys.m_cmdState = BGB_CSys_CmdState();
        BGB_sCSys.m_coordSet = BGB_CSys_CoordSet();
        BGB_sCSys.m_execStatus = BGB_CSys_ExecStatus();
        BGB_sCSys.m_byScreenMode = 0;
        BGB_sCSel.m_cond = BGB_SelCond();
        BGB_sCSel.ClearSelection();
        BFR_CBaseFrameManager::s_recentCommands.RemoveAll();
        PutClipboardText(nullptr);
    }
    void TearDown() override
    {
        delete m_pMgr;
        // Each window is destroyed before its CWnd is deleted, while the object is still attached
        // to the handle.
        for (CWnd* p : m_ctrls) {
            p->DestroyWindow();
            delete p;
        }
        // The magnifier test points this at a local object that is gone once the test body
        // returns. Without the reset the next test would start with a dead address.
        BGB_sCSys.m_pWndCtrl = nullptr;
        BGB_sCSel.ClearSelection();
    }
    // A list box (LBS) or drop-down list combo box of the given rows, a
    // child of the main frame and a permanent window of the framework.
    HWND MakeList(BOOL bCombo, const std::vector<const char*>& rows, int nSel)
    {
        CWnd* p = new CWnd;
        // Stored before creation, so TearDown frees the object even if CreateEx fails. The growing
        // size also gives each control its own id: 4001 for the first, 4002 for the second.
        m_ctrls.push_back(p);
        // No sort style is set, so rows keep the order in which they are added. A list box without
        // further styles is single-selection, which LB_SETCURSEL requires.
        const DWORD dwStyle = WS_CHILD | (bCombo ? CBS_DROPDOWNLIST : 0);
        EXPECT_TRUE(p->CreateEx(0, bCombo ? "COMBOBOX" : "LISTBOX", "", dwStyle, CRect(0, 0, 100, 200),
                                CFramesHost::Get().Frame(), 4000 + (UINT)m_ctrls.size()));
        for (const char* r : rows) p->SendMessage(bCombo ? CB_ADDSTRING : LB_ADDSTRING, 0, (LPARAM)r);
        // Sent after the rows are added, since the index must exist by then. An nSel of -1 clears
        // the selection, which the tests use for "nothing chosen".
        p->SendMessage(bCombo ? CB_SETCURSEL : LB_SETCURSEL, (WPARAM)nSel, 0);
        return p->GetSafeHwnd();
    }
    HWND MakeEdit(const char* pszText)
    {
        CWnd* p = new CWnd;
        m_ctrls.push_back(p);
        EXPECT_TRUE(p->CreateEx(0, "EDIT", pszText, WS_CHILD, CRect(0, 0, 100, 20), CFramesHost::Get().Frame(),
                                4000 + (UINT)m_ctrls.size()));
        return p->GetSafeHwnd();
    }
    // DoCmd on a record; the answer and the text after it.
    BOOL Run(DWORD dwId, CString* pText, DWORD dwKind = 1, HWND hSource = nullptr, DWORD* pIdAfter = nullptr)
    {
        // DoCmd works on this record: it changes the text through pText and may change dwCmdId,
        // which is why the id is read back afterwards. The tests pass kind 3 with a list box, 4
        // with a combo box, 5 with the parameter edit and 6 for a button step.
        BFR_CmdLine cmd{dwId, pText, dwKind, hSource};
        const BOOL b = m_pMgr->DoCmd(&cmd);
        if (pIdAfter) *pIdAfter = cmd.dwCmdId;
        return b;
    }
    BFR_CBaseFrameManager* m_pMgr = nullptr;
    std::vector<CWnd*> m_ctrls;
};

TEST_F(BaseManager, ContextPopupsFollowTheSelectionAndTheClipboard)
{
    struct Case {
        std::vector<WORD> types;
        const char* pszClip;
        std::vector<std::string> names;
        std::vector<BYTE> positions;
    };
    // Names and positions run in parallel, in rising position. Types 8 and 112 give positions 1
    // and 3 after the common 0. Types 416 and 417 both give 9. Position 6 appears when no figure
    // type is set, and clipboard text adds 8.
    const Case cases[] = {
        {{}, nullptr, {"常時", "図形未選択"}, {0, 6}},
        {{416}, nullptr, {"常時", "引出線選択中"}, {0, 9}},
        {{8, 112}, nullptr, {"常時", "通常図形選択中", "文字選択中"}, {0, 1, 3}},
        {{273, 288, 336, 384, 417}, nullptr,
         {"常時", "寸法線選択中", "部品選択中", "集合図形選択中", "通り芯選択中", "引出線選択中"}, {0, 2, 4, 5, 7, 9}},
        {{}, "text", {"常時", "図形未選択", "貼り付けﾃﾞｰﾀ有効"}, {0, 6, 8}},
    };
    for (const Case& c : cases) {
        BGB_sCSel.ClearSelection();
        BGB_sCSel.SetFigTypes(0, c.types.data(), (int)c.types.size());
        PutClipboardText(c.pszClip);
        CStringArray names;
        CByteArray positions;
        // Both start at 7 so that the expected 0 shows that each PopupMenu overload writes its
        // second argument.
        int nWithBase = 7, nWithBase2 = 7;
        m_pMgr->PopupMenu(&names, &nWithBase);
        m_pMgr->PopupMenu(&positions, &nWithBase2);
        EXPECT_EQ(Names(names), c.names);
        std::vector<BYTE> pos(positions.GetData(), positions.GetData() + positions.GetSize());
        EXPECT_EQ(pos, c.positions);
        EXPECT_EQ(nWithBase, 0);
        EXPECT_EQ(nWithBase2, 0);
    }
}

TEST_F(BaseManager, OnlyTheFivePasteFormatsMakePasteDataAvailable)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // Registering a name yields a valid format id, so the clipboard is not empty here and the
    // FALSE below must come from the format itself. The four bytes are left unset in both halves
    // of the test, as the answer rests on which format is present.
    const UINT cfOther = ::RegisterClipboardFormatA("SomeoneElsesFormat");
    ::SetClipboardData(cfOther, ::GlobalAlloc(GMEM_MOVEABLE, 4));
    ::CloseClipboard();
    EXPECT_FALSE(m_pMgr->IsPasteDataAvailable());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(::RegisterClipboardFormatA("QOpenQuon"), ::GlobalAlloc(GMEM_MOVEABLE, 4));
    ::CloseClipboard();
    EXPECT_TRUE(m_pMgr->IsPasteDataAvailable());
    PutClipboardText(nullptr);
}

TEST_F(BaseManager, EnableAndCheckStatesFollowTheSystemObject)
{
    // A reference into the global object, so each assignment is seen by the next call. Values pile
    // up through the test: the hold mode of 3 set for EnableItem is what CheckItem(34574) reads
    // later.
    BGB_CSys_CmdState& s = BGB_sCSys.m_cmdState;
    EXPECT_FALSE(m_pMgr->EnableItem(33537)) << "nothing to undo";
    s.nUndoCount = 2;
    s.nRedoCount = 1;
    EXPECT_TRUE(m_pMgr->EnableItem(33537));
    EXPECT_TRUE(m_pMgr->EnableItem(33538));
    EXPECT_TRUE(m_pMgr->EnableItem(34635));
    // The undo and redo counts are still above zero here, so the FALSE answers show that a running
    // interrupt outranks them.
    s.bCmdInterrupt = 1;
    for (DWORD id : {33537u, 33538u, 33539u, 34566u, 34629u, 34635u, 34822u, 34829u})
        EXPECT_FALSE(m_pMgr->EnableItem(id)) << id;
    EXPECT_FALSE(m_pMgr->EnableItem(33540));
    // 33540 works the other way round from the items above: during the interrupt it needs a
    // non-zero count of interrupted commands.
    s.nInterruptedCmds = 1;
    EXPECT_TRUE(m_pMgr->EnableItem(33540));
    // Modes 1 and 2 are opposites for this pair: mode 2 enables 33828 and disables 33795, mode 1
    // the reverse.
    BGB_sCSys.m_byScreenMode = 2;
    EXPECT_FALSE(m_pMgr->EnableItem(33795));
    EXPECT_TRUE(m_pMgr->EnableItem(33828));
    BGB_sCSys.m_byScreenMode = 1;
    EXPECT_TRUE(m_pMgr->EnableItem(33795));
    EXPECT_FALSE(m_pMgr->EnableItem(33828));
    BGB_sCSel.m_cond.nSwitch = 1;
    EXPECT_FALSE(m_pMgr->EnableItem(34373));
    s.byHoldMode = 5;
    EXPECT_FALSE(m_pMgr->EnableItem(34591));
    s.byHoldMode = 3;
    EXPECT_TRUE(m_pMgr->EnableItem(34591));
    EXPECT_FALSE(m_pMgr->EnableItem(34618)) << "snap off";
    EXPECT_TRUE(m_pMgr->EnableItem(40000)) << "ids not listed are enabled";

    EXPECT_FALSE(m_pMgr->CheckItem(33812)) << "no window control";
    EXPECT_FALSE(m_pMgr->CheckItem(33809));
    EXPECT_TRUE(m_pMgr->CheckItem(33829)) << "paint shown";
    EXPECT_TRUE(m_pMgr->CheckItem(34574)) << "hold mode 3";
    s.bySnap = 1;
    EXPECT_TRUE(m_pMgr->CheckItem(34599));
    EXPECT_FALSE(m_pMgr->CheckItem(34617));
    s.nDrawMode = 1;
    EXPECT_TRUE(m_pMgr->CheckItem(36365));
    EXPECT_FALSE(m_pMgr->CheckItem(40000));

    s.bRasterUse = 0;
    EXPECT_FALSE(m_pMgr->Visible("ﾗｽﾀ"));
    EXPECT_TRUE(m_pMgr->Visible("標準"));
    s.bRasterUse = 1;
    EXPECT_TRUE(m_pMgr->Visible("ﾗｽﾀ"));
}

TEST_F(BaseManager, ChangeButtonShowsTheMemberOfTheToggledPair)
{
    struct Case {
        DWORD id;
        // A plain function pointer is enough, because the lambdas capture nothing and change
        // global objects.
        void (*set)();
        DWORD shown, image;
    };
    // The shown id depends on the state, and not just on which member of the pair is passed in:
    // 34349 with area mode 1 gives 34350, while 34350 with area mode 2 gives 34349. Both carry
    // image 34311. An id outside the pairs comes back unchanged with image 0.
    const Case cases[] = {
        {33832, [] { BGB_sCSys.m_cmdState.nLineWidthDisp = 1; }, 33833, 33834},
        {33834, [] {}, 33832, 33834},
        {34349, [] { BGB_sCSel.m_cond.nAreaMode = 1; }, 34350, 34311},
        {34350, [] { BGB_sCSel.m_cond.nAreaMode = 2; }, 34349, 34311},
        {34349, [] { BGB_sCSel.m_cond.nAreaMode = 3; }, 34349, 34311},
        {34351, [] { BGB_sCSel.m_cond.nUnitMode = 1; }, 34352, 34312},
        {34374, [] { BGB_sCSys.m_cmdState.nEditHandle = 1; }, 34375, 34376},
        {34572, [] { BGB_sCSys.m_coordSet.nMarumeMode = 1; }, 34591, 34598},
        {34591, [] { BGB_sCSys.m_coordSet.nMarumeMode = 2; }, 34591, 34598},
        {34593, [] {}, 34573, 34599},
        {34609, [] {}, 34610, 34582},
        {34612, [] {}, 34612, 34581},
        {34643, [] { BGB_sCSys.m_cmdState.bViewportRef = 1; }, 34645, 34638},
        {40000, [] {}, 40000, 0},
    };
    for (const Case& c : cases) {
        // Without this, the line width set by the first row would still be 1 when the second row
        // asks for 33834 and expects the button of state 0.
        ResetState();
        c.set();
        // Neither start value is an expected result, so an output that ChangeButton left alone
        // would show up, even in the last row, where the image must be 0.
        DWORD dwShown = 0, dwImage = 99;
        EXPECT_TRUE(m_pMgr->ChangeButton(c.id, &dwShown, &dwImage));
        EXPECT_EQ(dwShown, c.shown) << c.id;
        EXPECT_EQ(dwImage, c.image) << c.id;
        EXPECT_TRUE(m_pMgr->ChangeButton(c.id, &dwShown, nullptr)) << "no image asked for";
    }
}

TEST_F(BaseManager, FixedCommandTextsAreRewritten)
{
    struct Case {
        DWORD id;
        const char* pszIn;
        const char* pszOut;
        BOOL bRun;
    };
    // "\2" is the single character with code 2, placed between the added command and the original
    // one. Rows that expect FALSE also expect the text untouched: 33812 has no window control
    // here, and 34606, 36097 and 36100 have no source control.
    const Case cases[] = {
        {33300, "dwfpub", "dwf 101 \2dwfpub", TRUE},
        {33829, "#paint 101", "#paint 101 1", TRUE},
        {34104, "#text 101", "__@@cancel #text 101", TRUE},
        {34143, "#wick 1", "wick 107 \2#wick 1", TRUE},
        {34144, "#wick 2", "wick 107 \2#wick 2", TRUE},
        {35594, "x", "\b", TRUE},
        {35592, "x", "\r", TRUE},
        {34087, "#keep 1", "#keep 1", TRUE},
        {34561, "#attr 1", "#attr 1", TRUE},
        {34615, "#attr 1", "#attr 1", TRUE},
        {33541, "#copy", "#copy", TRUE},
        {34329, "#del", "#del", TRUE},
        {33812, "#zoom 101", "#zoom 101", FALSE},
        {34597, "$settip 102", "$settip 102", TRUE},
        {34606, "#hold", "#hold", FALSE},
        {36097, "x", "x", FALSE},
        {36100, "x", "x", FALSE},
    };
    for (const Case& c : cases) {
        CString s = c.pszIn;
        EXPECT_EQ(Run(c.id, &s, c.id == 34561 || c.id == 34615 ? 4 : 1), c.bRun) << c.id;
        EXPECT_STREQ((LPCSTR)s, c.pszOut) << c.id;
    }
    // The appended digit is the state to switch to: the default state gave 1 in the table above,
    // and with nPaintDisp at 1 the same command ends in 0.
    BGB_sCSys.m_cmdState.nPaintDisp = 1;
    CString s = "#paint 101";
    Run(33829, &s);
    EXPECT_STREQ((LPCSTR)s, "#paint 101 0");
}

TEST_F(BaseManager, TheMagnifierCommandEndsInTwoWhileItIsShown)
{
    BWD_CCtrl ctrl;
    BGB_sCSys.m_pWndCtrl = &ctrl;
    CString s = "#zoom 101";
    EXPECT_TRUE(Run(33812, &s));
    EXPECT_STREQ((LPCSTR)s, "#zoom 101");
    EXPECT_FALSE(m_pMgr->CheckItem(33812));
    ctrl.SetZoomUpShowMode(1);
    // The text is set again because DoCmd edits it in place. This way the 102 comes from the show
    // mode and not from the first call.
    s = "#zoom 101";
    EXPECT_TRUE(Run(33812, &s));
    EXPECT_STREQ((LPCSTR)s, "#zoom 102");
    EXPECT_TRUE(m_pMgr->CheckItem(33812));
}

TEST_F(BaseManager, TipListRowsGiveTheirTipPairs)
{
    const std::vector<const char*> rows(14, "r");
    struct Case {
        int row;
        const char* pszOut;
    };
    // Most rows append a pair to the given text, so row 7 adds "3 2". Rows 0 and 13 replace the
    // whole text instead, and no selection (-1) gives the same command as row 13.
    const Case cases[] = {{0, "@getatrex 103"}, {1, "$settip 102 0 0"}, {7, "$settip 102 3 2"},
                          {10, "$settip 102 2 5"}, {12, "$settip 102 0 6"}, {13, "#settip 101"},
                          {-1, "#settip 101"}};
    for (const Case& c : cases) {
        CString s = "$settip 102";
        EXPECT_TRUE(Run(34597, &s, 3, MakeList(FALSE, rows, c.row)));
        EXPECT_STREQ((LPCSTR)s, c.pszOut) << c.row;
    }
    CString s = "$settip 102";
    EXPECT_FALSE(Run(34597, &s, 4, MakeList(TRUE, rows, 1))) << "only a list box";
    EXPECT_FALSE(Run(34597, &s, 3, nullptr)) << "no source control";
}

TEST_F(BaseManager, HoldListAppendsTheRowsValue)
{
    CStringArray list;
    EXPECT_TRUE(m_pMgr->SetList(34606, &list));
    ASSERT_EQ(list.GetSize(), 9);
    EXPECT_STREQ((LPCSTR)list[3], "15°");
    EXPECT_STREQ((LPCSTR)list[5], " 0.00ﾟ");
    // FALSE means that the list already fits and need not be refilled; it does not report an
    // error. Row 5 holds the current angle, and a change there brings the rebuild below.
    EXPECT_FALSE(m_pMgr->SetList(34606, &list)) << "the same angle keeps the list";
    BGB_sCSys.m_cmdState.dHoldAngle = 12.5;
    EXPECT_TRUE(m_pMgr->SetList(34606, &list));
    EXPECT_STREQ((LPCSTR)list[5], "12.50ﾟ");
    // a list shorter than six entries is rebuilt, never read past its end
    for (int n = 1; n <= 5; ++n) {
        CStringArray shortList;
        for (int i = 0; i < n; ++i) shortList.Add("x");
        EXPECT_TRUE(m_pMgr->SetList(34606, &shortList)) << n;
        EXPECT_EQ(shortList.GetSize(), 9);
    }

    std::vector<const char*> rows;
    // The pointers refer to the strings inside list, so list must not be changed while rows is
    // still in use.
    for (INT_PTR i = 0; i < list.GetSize(); ++i) rows.push_back(list[i]);
    BGB_sCSys.m_cmdState.byHoldMode = 6;
    struct Case {
        BOOL bCombo;
        int row;
        BOOL bRun;
        const char* pszOut;
    };
    // The appended value comes from a table and is not computed from the row: row 3 gives 9, row 4
    // gives 11 and row 8 gives 7.
    const Case cases[] = {{FALSE, 3, TRUE, "#hold 9"}, {TRUE, 4, TRUE, "#hold 11"}, {TRUE, 8, TRUE, "#hold 7"},
                          {FALSE, -1, FALSE, "#hold"}, {TRUE, -1, FALSE, "#hold"}};
    for (const Case& c : cases) {
        CString s = "#hold";
        HWND h = MakeList(c.bCombo, rows, c.row);
        EXPECT_EQ(Run(34606, &s, c.bCombo ? 4 : 3, h), c.bRun);
        EXPECT_STREQ((LPCSTR)s, c.pszOut);
        // The row 8 case is the telling one: the user's choice of 8 is replaced by 4, the row that
        // belongs to hold mode 6.
        if (c.bCombo && c.bRun) EXPECT_EQ(::SendMessageA(h, CB_GETCURSEL, 0, 0), 4) << "the hold mode's row is put back";
    }
    // a list with more rows than the hold table: a row past its end does nothing
    std::vector<const char*> longRows(12, "x");
    CString s = "#hold";
    // Row 10 exists in this twelve-row control but lies beyond the nine hold entries, so the index
    // must be checked against the table and not against the control.
    EXPECT_FALSE(Run(34606, &s, 3, MakeList(FALSE, longRows, 10)));
    EXPECT_STREQ((LPCSTR)s, "#hold");
    CString s2 = "#hold";
    EXPECT_FALSE(Run(34606, &s2, 2, MakeList(FALSE, rows, 1))) << "a pop-up choice";
}

TEST_F(BaseManager, SnapIntervalsRememberTheLastOtherValue)
{
    BGB_CSys_CoordSet& cs = BGB_sCSys.m_coordSet;
    // Both values are set alike because mode 0 yields an interval when the two agree. As 7 is not
    // one of the five fixed steps, it is inserted before the closing 任意, at row 5.
    cs.dMarume[0] = cs.dMarume[1] = 7.0;
    CStringArray list;
    int nSel = 99;
    EXPECT_TRUE(m_pMgr->SetList(34618, &list));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"1", "5", "10", "50", "100", "7", "任意"}));
    EXPECT_TRUE(m_pMgr->SelList(34618, &nSel));
    EXPECT_EQ(nSel, 5);
    CString strText;
    EXPECT_TRUE(m_pMgr->SetString(34618, &strText));
    EXPECT_STREQ((LPCSTR)strText, "   7.00");
    EXPECT_FALSE(m_pMgr->SetList(34618, &list)) << "7 is in the list";

    cs.dMarume[0] = cs.dMarume[1] = 10.0;
    // 10 is already at row 2, so nothing is rebuilt and the 7 added earlier stays in the list as
    // the remembered value. 34619 is given the list that 34618 filled.
    EXPECT_FALSE(m_pMgr->SetList(34619, &list));
    EXPECT_TRUE(m_pMgr->SelList(34619, &nSel));
    EXPECT_EQ(nSel, 2);
    EXPECT_STREQ((LPCSTR)BFR_CBaseFrameManager::s_strSnapRemembered, "7");

    cs.dMarume[0] = 3.0;   // mode 0 with two unequal values: no interval
    EXPECT_TRUE(m_pMgr->SelList(34618, &nSel));
    EXPECT_EQ(nSel, -1);
    EXPECT_TRUE(m_pMgr->SetString(34618, &strText));
    EXPECT_TRUE(strText.IsEmpty());
    EXPECT_TRUE(m_pMgr->SetList(34618, &list));
    EXPECT_EQ(list.GetSize(), 6) << "the remembered interval is forgotten";

    // the list and combo rows, the button steps
    const std::vector<const char*> rows = {"1", "5", "10", "50", "100", "任意"};
    CString s = "#snap";
    EXPECT_TRUE(Run(34618, &s, 3, MakeList(FALSE, rows, 3)));
    EXPECT_STREQ((LPCSTR)s, "#snap 50");
    s = "#snap";
    // Row 5 is 任意, which has no number to append: the command still runs, with its text unchanged.
    EXPECT_TRUE(Run(34618, &s, 3, MakeList(FALSE, rows, 5)));
    EXPECT_STREQ((LPCSTR)s, "#snap");
    s = "#snap";
    EXPECT_FALSE(Run(34618, &s, 4, MakeList(TRUE, rows, -1)));
    EXPECT_TRUE(Run(34618, &s, 4, MakeList(TRUE, rows, 1)));
    EXPECT_STREQ((LPCSTR)s, "#snap 5");
    struct Step {
        double interval;
        const char* pszOut;
    };
    // Each step goes to the next larger fixed interval: 0 to 1, 1 to 5, 50 to 100. From 100 or
    // above there is none, so it wraps to 1.
    for (const Step& st : {Step{0.0, "#snap 1"}, Step{1.0, "#snap 5"}, Step{50.0, "#snap 100"},
                           Step{100.0, "#snap 1"}, Step{250.0, "#snap 1"}}) {
        cs.dMarume[0] = cs.dMarume[1] = st.interval;
        s = "#snap";
        EXPECT_TRUE(Run(34619, &s, 6, MakeEdit("")));
        EXPECT_STREQ((LPCSTR)s, st.pszOut) << st.interval;
    }
}

TEST_F(BaseManager, TheParameterEditSendsItsTextOnceAndKeepsAHistory)
{
    CString s = "x";
    DWORD dwAfter = 0;
    // An empty edit sends a bare Enter. It also leaves no trace in the history, which holds two
    // entries below although three texts were sent.
    EXPECT_TRUE(Run(36100, &s, 5, MakeEdit(""), &dwAfter));
    EXPECT_STREQ((LPCSTR)s, "\r");
    HWND hEdit = MakeEdit("100,200");
    EXPECT_TRUE(Run(36100, &s, 5, hEdit, &dwAfter));
    EXPECT_STREQ((LPCSTR)s, "100,200");
    EXPECT_EQ(dwAfter, 36100u) << "no character 2 goes in front";
    // The edit is emptied once its text is taken, so a second Enter would not send the same text
    // again.
    EXPECT_EQ(::GetWindowTextLengthA(hEdit), 0);
    ::SetWindowTextA(hEdit, "寸法");
    Run(36100, &s, 5, hEdit);
    CStringArray history;
    EXPECT_TRUE(m_pMgr->SetList(36100, &history));
    EXPECT_EQ(Names(history), (std::vector<std::string>{"100,200", "寸法"}));
    EXPECT_FALSE(Run(36100, &s, 5, nullptr));

    s = "x";
    EXPECT_TRUE(Run(35592, &s, 1));
    EXPECT_STREQ((LPCSTR)s, "\r") << "Enter without a command edit";
    EXPECT_EQ(BGB_sCSys.m_execStatus.bEnterFromMenu, 1);
}

TEST_F(BaseManager, RecentCommandsKeepFiveAndOneInterruptEntry)
{
    CStringArray list;
    EXPECT_FALSE(m_pMgr->SetList(36097, &list)) << "no current command";
    int nSel = 5;
    EXPECT_TRUE(m_pMgr->SelList(36097, &nSel));
    EXPECT_EQ(nSel, -1);
    // The newest name goes in front and the sixth falls off the end: "move" drops "line", and
    // "LINE" then drops "arc".
    for (const char* p : {"line", "arc", "circle", "text", "dim", "move", "LINE"}) {
        strcpy(BGB_sCSys.m_execStatus.szCurCmd, p);
        EXPECT_TRUE(m_pMgr->SetList(36097, &list));
    }
    EXPECT_EQ(Names(list), (std::vector<std::string>{"LINE", "move", "dim", "text", "circle"}))
        << "names are matched without regard to case";
    BGB_sCSys.m_cmdState.bCmdInterrupt = 1;
    // During an interrupt there is one extra entry on top of the five. "pan" replaces "zoom" there
    // instead of pushing "circle" out.
    for (const char* p : {"zoom", "pan"}) {
        strcpy(BGB_sCSys.m_execStatus.szCurCmd, p);
        EXPECT_TRUE(m_pMgr->SetList(36097, &list));
    }
    EXPECT_EQ(Names(list), (std::vector<std::string>{"pan", "LINE", "move", "dim", "text", "circle"}));
    // The stored entry carries an "@" that marks it as the interrupt's; the list shown to the user
    // leaves it out.
    EXPECT_STREQ((LPCSTR)BFR_CBaseFrameManager::s_recentCommands[0], "@pan");
    EXPECT_TRUE(m_pMgr->SelList(36097, &nSel));
    EXPECT_EQ(nSel, 0);
    BGB_sCSys.m_cmdState.bCmdInterrupt = 0;
    strcpy(BGB_sCSys.m_execStatus.szCurCmd, "dim");
    // With the interrupt over, the marked entry is dropped, and "dim" moves from its place among
    // the five to the front without being listed twice.
    EXPECT_TRUE(m_pMgr->SetList(36097, &list));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"dim", "LINE", "move", "text", "circle"}));

    std::vector<const char*> rows;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) rows.push_back(list[i]);
    CString s;
    HWND hCombo = MakeList(TRUE, rows, 2);
    EXPECT_TRUE(Run(36097, &s, 4, hCombo));
    EXPECT_STREQ((LPCSTR)s, "move");
    EXPECT_EQ(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0), 0) << "the current command's row is put back";
    // Makes a sixth row at index 5 while five commands are held, as when the combo box has not
    // been refilled yet.
    rows.push_back("stale");
    s = "x";
    EXPECT_FALSE(Run(36097, &s, 4, MakeList(TRUE, rows, 5))) << "a row past the list";
    EXPECT_FALSE(Run(36097, &s, 4, MakeList(TRUE, rows, -1)));
    EXPECT_STREQ((LPCSTR)s, "x");
}

TEST_F(BaseManager, TipRowOfTheCurrentTipSetting)
{
    struct Case {
        BYTE S, E;
        WORD F;
        int row;
    };
    // Row 13 takes the settings that match no other row. Start 2 with end 0 gives row 5, but end 1
    // gives 13. In the last case a non-zero flag is enough: start 1 and end 0 would otherwise give
    // row 2.
    const Case cases[] = {{0xF2, 16, 0, 10}, {1, 0, 0, 2}, {0, 0, 0, 1}, {16, 0, 0, 3}, {17, 0, 0, 4},
                          {2, 0, 0, 5},     {2, 1, 0, 13}, {32, 0, 0, 6}, {36, 0x10, 0, 13}, {66, 0, 0, 8},
                          {68, 0, 0, 9},    {3, 0, 0, 13}, {0, 2, 0, 11}, {0, 32, 0, 12}, {0, 5, 0, 13},
                          {1, 0, 1, 13}};
    for (const Case& c : cases) {
        BGB_sCSys.m_cmdState.byTipStart = c.S;
        BGB_sCSys.m_cmdState.byTipEnd = c.E;
        BGB_sCSys.m_cmdState.wTipFlag = c.F;
        int nSel = -5;
        EXPECT_TRUE(m_pMgr->SelList(34597, &nSel));
        EXPECT_EQ(nSel, c.row) << (int)c.S << " " << (int)c.E;
    }
}

TEST_F(BaseManager, TextPatternsAndUnknownItems)
{
    CStringArray list;
    EXPECT_TRUE(m_pMgr->SetList(34601, &list));
    ASSERT_EQ(list.GetSize(), 8);
    std::vector<const char*> rows;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) rows.push_back(list[i]);
    CString s = "#pattern";
    // Pattern numbers count from 1, so row 2 becomes 3.
    EXPECT_TRUE(Run(34601, &s, 3, MakeList(FALSE, rows, 2)));
    EXPECT_STREQ((LPCSTR)s, "#pattern 3");
    s = "#pattern";
    EXPECT_FALSE(Run(34601, &s, 3, MakeList(FALSE, rows, -1)));
    EXPECT_FALSE(Run(34601, &s, 4, MakeList(TRUE, rows, 1)));
    EXPECT_TRUE(Run(34601, &s, 1));
    EXPECT_STREQ((LPCSTR)s, "#pattern");

    CString t = "junk";
    // For an unknown id SetString still empties its output, whereas SelList and SetList below
    // leave theirs as they were.
    EXPECT_FALSE(m_pMgr->SetString(40000, &t));
    EXPECT_TRUE(t.IsEmpty());
    int nSel = 77;
    EXPECT_FALSE(m_pMgr->SelList(40000, &nSel));
    EXPECT_EQ(nSel, 77);
    list.RemoveAll();
    list.Add("kept");
    EXPECT_FALSE(m_pMgr->SetList(40000, &list));
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_TRUE(m_pMgr->SetList(36098, &list)) << "no sub-commands: an empty list";
    EXPECT_EQ(list.GetSize(), 0);
    CString sub = "x";
    EXPECT_FALSE(Run(36098, &sub, 4, MakeList(TRUE, rows, 0)));
}

TEST_F(BaseManager, ItemTextsOfAngleTextSettingsCoordinatesAndParameter)
{
    CString s;
    BGB_sCSys.m_dCoordAngle = 30.0;
    BGB_sCSys.m_byAngleUnit = 0;
    EXPECT_TRUE(m_pMgr->SetString(34581, &s));
    EXPECT_STREQ((LPCSTR)s, " 30.0°");
    BGB_sCSys.m_byAngleUnit = 1;
    // 12.5125 plus 90 is 102.5125, and 0.5125 of a degree is 30.75 minutes. Unit 0 above shows the
    // angle without that turn.
    BGB_sCSys.m_dCoordAngle = 12.5125;   // 102°30′45″ after the quarter turn
    EXPECT_TRUE(m_pMgr->SetString(34581, &s));
    EXPECT_STREQ((LPCSTR)s, "102°30'") << "seconds dropped, one minute mark";
    BGB_sCSys.m_cmdState.bRefAngleSetting = 1;
    EXPECT_TRUE(m_pMgr->SetString(34581, &s));
    EXPECT_STREQ((LPCSTR)s, "設定中");
    // Put back by hand, since ResetState does not cover these two and later tests share the
    // object.
    BGB_sCSys.m_dCoordAngle = 0.0;
    BGB_sCSys.m_byAngleUnit = 0;

    BGB_StringStyle style{};
    BGB_sCSys.m_word.GetStringAttr(0, &style);
    EXPECT_TRUE(m_pMgr->SetString(34600, &s));
    EXPECT_STREQ((LPCSTR)s, "   2.50 X 2.00   ");
    BGB_sCSys.m_word.SetDispMode(TRUE);
    EXPECT_TRUE(m_pMgr->SetString(34600, &s));
    EXPECT_STREQ((LPCSTR)s, BGB_sCSys.m_word.GetPatternName(0));
    // Copied into a string of its own before the name is overwritten, so that the original can be
    // restored below.
    const CString strOld = BGB_sCSys.m_word.GetPatternName(0);
    // A pattern with this name shows the sizes after it, even in the mode that otherwise shows the
    // name alone.
    BGB_sCSys.m_word.SetPatternName(0, "任意");
    EXPECT_TRUE(m_pMgr->SetString(34600, &s));
    EXPECT_STREQ((LPCSTR)s, "任意 2.50 X 2.00   ");
    BGB_sCSys.m_word.SetPatternName(0, strOld);
    BGB_sCSys.m_word.SetDispMode(FALSE);

    EXPECT_FALSE(m_pMgr->SetString(34607, &s)) << "no drawing";
    EXPECT_TRUE(s.IsEmpty());

    struct Parm {
        int type;
        const char* pszOut;
    };
    BGB_CSys_ExecStatus& e = BGB_sCSys.m_execStatus;
    e.nParmInt = 42;
    e.dParm[0] = 1.5;
    e.dParm[1] = -2.0;
    e.strParm = "名前";
    // nParmType picks the field to print: 1 the integer, 2 the first double, 4 both doubles with a
    // comma, 8 the string. 3 is not read as 1 and 2 together; it gives an empty text, still with
    // TRUE.
    for (const Parm& p : {Parm{1, "42"}, Parm{2, "1.500000"}, Parm{4, "1.500000,-2.000000"}, Parm{8, "名前"},
                          Parm{3, ""}}) {
        e.nParmType = p.type;
        EXPECT_TRUE(m_pMgr->SetString(36100, &s));
        EXPECT_STREQ((LPCSTR)s, p.pszOut) << p.type;
    }
}

} // namespace

// The owner-drawn attribute lists of the main program's frame manager:
// their rows, the selected row, tool tips, the commands their rows give,
// their sizes, and what their rows and the samples draw.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "frames_ownerdraw.h"
#include "BFR_CBaseFrameManager.h"
#include "BFR_FrameUtil.h"
#include "BDWF_CCenter.h"
#include "VelkToolBDlg.h"
#include "afx/afxtest.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bfig.h"
#include <string>
#include <vector>

namespace {

// Copies the rows into a vector, so that tests can compare them as a whole and keep them after the
// array is gone.
std::vector<DWORD> Data(const B_CAEAR<DWORD>& a)
{
    std::vector<DWORD> v;
    for (UINT i = 0; i < a.GetSize(); ++i) v.push_back(*a.GetAt(i));
    return v;
}

class AttrLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CFramesHost::Get().Start()); }
    static void TearDownTestSuite() { CFramesHost::Get().Stop(); }
    void SetUp() override
    {
        // The command state, the user's pen and the selection are global and outlive a test. They
        // are set anew here, since several tests switch the auxiliary line on or change the pen
        // and do not undo it.
        BGB_sCSys.m_cmdState = BGB_CSys_CmdState();
        // The arguments are colour, line type and width. All three values are found in the
        // standard tables, so no list gets an additional row unless a test changes the pen.
        BGB_sCSys.m_userSet.SetCurPen(3, 2, 4);
        // Two patterns make the pattern list four rows long: -1, 0, 1 and 2. A row's pattern
        // number is thus its index minus 1.
        BGB_sCSys.m_userSet.GetAttrPatterns() = {BGB_CAttrPattern("壁", bgbLayerKey(1, 0)),
                                                  BGB_CAttrPattern("窓", bgbLayerKey(9, 0))};
        BGB_sCSel.ClearSelection();
        m_pMgr = new BFR_CBaseFrameManager;
        // The trace is emptied together with the scripted dialog answers, so what a test finds in
        // the log was caused by that test.
        ltraceEnable(TRUE);
        ltraceClear();
        lscriptClear();
    }
    void TearDown() override
    {
        // The list boxes were made with a pointer to the manager, so they go first and the manager
        // after them.
        for (CWnd* p : m_ctrls) {
            p->DestroyWindow();
            delete p;
        }
        delete m_pMgr;
        // Only tests that called MakeCurrentDrawing have a drawing. Its id is read for the
        // unregistering while the object still exists, and the deletion comes last.
        if (m_pZum) {
            bgbUnregistZum(m_pZum->GetId());
            bgbZumDelete(m_pZum);
        }
        BGB_sCSel.ClearSelection();
        ltraceEnable(FALSE);
    }
    // The array starts with one foreign entry, 77. It must not appear in the result, which shows
    // that SetItemList empties the array before it fills it, and does so even for an id it
    // refuses.
    std::vector<DWORD> Fill(DWORD dwId, BOOL* pAnswer = nullptr)
    {
        B_CAEAR<DWORD> a(10, 10);
        const DWORD junk = 77;
        a.Add(&junk);
        const BOOL b = m_pMgr->SetItemList(dwId, &a);
        if (pAnswer) *pAnswer = b;
        return Data(a);
    }
    // A list box of the rows, one selected, as the command's source.
    HWND ListOf(const std::vector<DWORD>& rows, int nSel, DWORD dwItem)
    {
        CManagerList* p = MakeManagerList(m_pMgr, dwItem, 4100 + (UINT)m_ctrls.size());
        m_ctrls.push_back(p);
        // The row value travels in the place of the string pointer; an owner-drawn list without
        // strings keeps it as the item's data.
        for (DWORD d : rows) p->SendMessage(LB_ADDSTRING, 0, (LPARAM)d);
        // An index of -1 leaves the list without a selected row, which some cases use on purpose.
        p->SendMessage(LB_SETCURSEL, (WPARAM)nSel);
        return p->GetSafeHwnd();
    }
    // The text goes in and out: the manager may append to it, replace it or leave it alone, and
    // the returned value tells whether the command shall go on.
    BOOL Run(DWORD dwId, CString* pText, DWORD dwKind, HWND hSource)
    {
        BFR_CmdLine cmd{dwId, pText, dwKind, hSource};
        return m_pMgr->DoCmd(&cmd);
    }
    // Use it at most once in a test, because the fixture remembers a single drawing and TearDown
    // frees only that one.
    BGB_CZum* MakeCurrentDrawing()
    {
        m_pZum = bgbZumNew();
        BGB_sCSys.m_wCurZid = bgbRegistZum(m_pZum);
        return m_pZum;
    }
    BFR_CBaseFrameManager* m_pMgr = nullptr;
    BGB_CZum* m_pZum = nullptr;
    std::vector<CWnd*> m_ctrls;
};

TEST_F(AttrLists, RowsAreTheTableWithTheCurrentPenOnlyWhenItIsNotThere)
{
    // colour 3 is in the table: get attribute, by layer, 1 to 16, detail
    std::vector<DWORD> rows = Fill(34594);
    // 1 for get attribute, 1 for by layer, 16 colours and 1 for detail make 19.
    ASSERT_EQ(rows.size(), 19u);
    for (DWORD i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], i);
    EXPECT_TRUE(m_pMgr->ColorRows()[0].IsGetAttr());
    EXPECT_TRUE(m_pMgr->ColorRows()[18].IsDetail());
    int nSel = -1;
    ASSERT_TRUE(m_pMgr->SelList(34594, &nSel));
    EXPECT_EQ(nSel, 4);   // get attribute, by layer, 1, 2, then 3

    // an RGB pen colour gets its own row before the detail row
    BGB_sCSys.m_userSet.SetCurPen(BBATR_COLOR_RGB | RGB(1, 2, 3), 2, 4);
    rows = Fill(34594);
    ASSERT_EQ(rows.size(), 20u);
    ASSERT_TRUE(m_pMgr->SelList(34594, &nSel));
    // Row 18 now holds the pen's own colour, and the detail row has moved from 18 to 19.
    EXPECT_EQ(nSel, 18);

    // line types: get attribute, auxiliary figure, by layer, 0 to 7, detail;
    // the auxiliary-line switch selects the auxiliary row and leaves the
    // pen out, and the tool tip of the item keeps its text
    BGB_sCSys.m_userSet.SetCurPen(3, 12, 4);
    // The fixed rows are 3 + 8 + 1 = 12. Line type 12 lies outside 0 to 7 and adds the thirteenth.
    EXPECT_EQ(Fill(34595).size(), 13u);
    BGB_sCSys.m_cmdState.bAuxLine = 1;
    EXPECT_EQ(Fill(34595).size(), 12u);
    ASSERT_TRUE(m_pMgr->SelList(34595, &nSel));
    EXPECT_EQ(nSel, 1);
    CString strTip = "線種";
    EXPECT_TRUE(m_pMgr->EditToolTipMessage(34595, strTip));
    EXPECT_EQ(strTip, "線種");
    strTip = "色";
    EXPECT_TRUE(m_pMgr->EditToolTipMessage(34594, strTip));
    // The colour name is appended to the item's own text, so the tip starts with the words it
    // already had.
    EXPECT_EQ(strTip, "色 : 色3");

    // widths; tips 0 to 13; line patterns -1, 0, 1 to n; other ids refuse
    EXPECT_EQ(Fill(34596).size(), 13u);
    EXPECT_EQ(Fill(34597).size(), 14u);
    // The first value is -1 stored in a DWORD, so it has to be compared as unsigned.
    EXPECT_EQ(Fill(34621), (std::vector<DWORD>{(DWORD)-1, 0, 1, 2}));
    BOOL bAnswer = TRUE;
    EXPECT_TRUE(Fill(34600, &bAnswer).empty());
    EXPECT_FALSE(bAnswer);
    for (DWORD id : {34594u, 34595u, 34621u}) EXPECT_TRUE(m_pMgr->IsOwnerDrawItem(id)) << id;
    for (DWORD id : {34596u, 34597u, 34635u}) EXPECT_FALSE(m_pMgr->IsOwnerDrawItem(id)) << id;
}

TEST_F(AttrLists, ToolTipsOfRows)
{
    // Colour and line type rows must be built first, as their tips are looked up in the rows the
    // manager keeps. The pattern list is not filled here, and its tips still come, numbered from
    // the user's patterns.
    Fill(34594);
    Fill(34595);
    // The refused rows are of three kinds: rows that exist but have nothing to say, such as get
    // attribute; indexes outside the list, -1 and 99; and the width list, which gives no tips at
    // all.
    struct Case {
        DWORD id;
        int row;
        BOOL ok;
        const char* text;
    } cases[] = {
        {34594, 0, FALSE, ""},         {34594, 1, TRUE, "ByLayer"}, {34594, 2, TRUE, "色1"},
        {34594, 99, FALSE, ""},        {34594, -1, FALSE, ""},      {34595, 3, TRUE, "実線"},
        {34621, 1, FALSE, ""},         {34621, 2, TRUE, "[番号1]壁"}, {34621, 3, TRUE, "[番号2]窓"},
        {34621, 4, FALSE, ""},         {34596, 2, FALSE, ""},
    };
    for (const Case& c : cases) {
        CString s;
        EXPECT_EQ(m_pMgr->GetItemTipText(c.id, c.row, &s), c.ok) << c.id << " " << c.row;
        EXPECT_EQ(s, c.text) << c.id << " " << c.row;
    }
}

TEST_F(AttrLists, RowsGiveTheirCommands)
{
    // All four lists are filled before any command runs, because the manager turns a selected row
    // into a command by means of the rows it built itself.
    const std::vector<DWORD> colours = Fill(34594), types = Fill(34595), widths = Fill(34596),
                             patterns = Fill(34621);
    // The number appended for line types and widths is one higher than the attribute's own: solid
    // is type 0 and gives 1, width 2 gives 3. That leaves 0 for the auxiliary figure. Colours are
    // appended as they are, with 256 for by layer. A get-attribute row does not append but
    // replaces the whole text.
    struct Case {
        DWORD id;
        int row;
        DWORD kind;
        BOOL ok;
        const char* text;
    } cases[] = {
        {34594, 0, 3, TRUE, "@getatrex 105"},
        {34594, 1, 3, TRUE, "$color 101 256"},     // by layer
        {34594, 2, 4, TRUE, "$color 101 1"},
        {34594, 2, 1, TRUE, "$color 101"},         // from a menu: kept
        {34594, 2, 2, FALSE, "$color 101"},
        {34594, -1, 3, FALSE, "$color 101"},       // no row
        {34595, 0, 3, TRUE, "@getatrex 102"},
        {34595, 1, 3, TRUE, "$color 101 0"},       // auxiliary figure
        {34595, 3, 3, TRUE, "$color 101 1"},       // solid: number 0 + 1
        {34596, 0, 3, TRUE, "@getatrex 101"},
        {34596, 4, 3, TRUE, "$color 101 3"},       // width 2
        {34621, 0, 3, TRUE, "@getatrex 104"},
        {34621, 1, 3, TRUE, "$color 101 0"},
        {34621, 3, 3, TRUE, "$color 101 2"},
        {34621, 3, 4, FALSE, "$color 101"},
    };
    for (const Case& c : cases) {
        const std::vector<DWORD>& rows = c.id == 34594 ? colours : c.id == 34595 ? types : c.id == 34596 ? widths : patterns;
        // The text is set again for every case, since a successful run changes it.
        CString text = "$color 101";
        EXPECT_EQ(Run(c.id, &text, c.kind, ListOf(rows, c.row, c.id)), c.ok) << c.id << " " << c.row;
        EXPECT_EQ(text, c.text) << c.id << " " << c.row;
    }
    // a list of more rows than the manager has: the extra row does nothing
    std::vector<DWORD> longer = colours;
    // The list box then has 20 rows and the manager 19, so index 19 is valid for the control but
    // not for the manager.
    longer.push_back(19);
    CString text = "$color 101";
    EXPECT_FALSE(Run(34594, &text, 3, ListOf(longer, 19, 34594)));
    EXPECT_EQ(text, "$color 101");
}

TEST_F(AttrLists, TheDetailRowRunsTheDialogOfTheSelectionOrOfTheUser)
{
    const std::vector<DWORD> colours = Fill(34594), widths = Fill(34596);
    // The selection is stored under a drawing's id, so a drawing has to be current before figures
    // can be selected in it.
    MakeCurrentDrawing();
    // With a selected figure the dialog for figures opens, without one the dialog for the user's
    // settings. The answers follow the numbering of the rows: colour 5 gives 5, width 7 gives 8.
    struct Case {
        BOOL bSelected;
        DWORD id;
        long answer;
        const char* dialog;
        BOOL ok;
        const char* text;
    } cases[] = {
        {FALSE, 34594, IDOK, "BBATRIF_CUserColorSetDlg::DoModal", TRUE, "$c 5"},
        {TRUE, 34594, IDOK, "BBATRIF_CColorDialog::DoModal", TRUE, "$c 5"},
        {TRUE, 34596, IDOK, "BBATRIF_CSet_WidthEx::DoModal", TRUE, "$c 8"},
        {FALSE, 34596, IDCANCEL, "BBATRIF_CUserLineWidthSetDlg::DoModal", FALSE, "$c"},
    };
    B_FigNode* pFig = bfigNewNode(B_FIGKIND_LINE);
    // The figure's colour, 9, differs from the scripted 5, so the command text shows which of the
    // two was taken.
    pFig->attr.color = 9;
    for (const Case& c : cases) {
        BGB_sCSel.ClearSelection();
        if (c.bSelected) BGB_sCSel.SetSelFigures(m_pZum->GetId(), {pFig});
        ltraceClear();
        // Both the answer and the attribute must be waiting before Run, because the dialog opens
        // and closes inside that call.
        lscriptPush(c.dialog, c.answer);
        if (c.id == 34594) bbatrifScriptAttr(B_CIfColor(5));
        else bbatrifScriptAttr(B_CIfLineWidth(7));
        const std::vector<DWORD>& rows = c.id == 34594 ? colours : widths;
        CString text = "$c";
        // Detail is the last row of either list, which is why its index is the size minus 1.
        EXPECT_EQ(Run(c.id, &text, 3, ListOf(rows, (int)rows.size() - 1, c.id)), c.ok) << c.dialog;
        EXPECT_EQ(text, c.text) << c.dialog;
        EXPECT_GE(ltraceFind(c.dialog), 0) << c.dialog;
        // The trace entry is expected exactly when the dialog was cancelled, so each case checks
        // both its presence and its absence.
        EXPECT_EQ(ltraceFind("bguiChg") >= 0, !c.ok) << c.dialog;
    }
    // The cancelled case never fetched its scripted width. It is taken out here so that it does
    // not wait for a later dialog.
    B_CIfLineWidth left;
    bbatrifTakeScripted(&left);
    // The selection was given a pointer to the figure, so it is emptied before the node is freed.
    BGB_sCSel.ClearSelection();
    bfigFreeNode(pFig);
}

TEST_F(AttrLists, ItemSizes)
{
    CManagerList* pList = MakeManagerList(m_pMgr, 34621, 4200);
    m_ctrls.push_back(pList);
    for (DWORD d : Fill(34621)) pList->SendMessage(LB_ADDSTRING, 0, (LPARAM)d);
    // The heights are added up row by row, so the expected sum holds even if rows differ in
    // height.
    int nRows = 0;
    for (int i = 0; i < pList->GetCount(); ++i) nRows += pList->GetItemHeight(i);
    CRect rc;
    pList->GetWindowRect(&rc);
    SIZE sz{};
    ASSERT_TRUE(m_pMgr->GetItemSize(34621, pList, &sz));
    // The pattern list is a quarter wider than its control. The cast cuts the fraction: a width of
    // 101 would give 126, not 126.25.
    EXPECT_EQ(sz.cx, (int)(rc.Width() * 1.25));
    EXPECT_EQ(sz.cy, nRows);
    // The same control is asked about under the colour id, so the difference in width comes from
    // the id alone.
    ASSERT_TRUE(m_pMgr->GetItemSize(34594, pList, &sz));
    EXPECT_EQ(sz.cx, rc.Width());
    EXPECT_FALSE(m_pMgr->GetItemSize(34597, pList, &sz));
}

// --- What the rows draw -----------------------------------------------------------

TEST_F(AttrLists, LineTypeRowsDrawTheirSampleInThePenColour)
{
    BGB_sCSys.m_userSet.SetCurPen(1, 0, 0);   // red
    Fill(34595);
    const COLORREF crBack = BBATRIF_CAttr::GetDefaultBackColor();
    // The canvas starts in a colour that no row uses. Any pixel that still has it was not touched
    // by the drawing.
    CRowCanvas canvas(200, 20, RGB(9, 9, 9));
    const RECT rc{0, 0, 200, 20};
    // the solid row (3): its sample is a line across the right three
    // quarters at the middle of the row, in red
    DRAWITEMSTRUCT d = canvas.Request(34595, 3, 3, 0, rc);
    m_pMgr->DrawItem(nullptr, 43, 34595, &d);
    EXPECT_EQ(canvas.At(5, 1), crBack);
    // A band of 100 by 2 pixels around the middle. More than 80 red ones are met by a line one
    // pixel thick, wherever it falls within the band; the empty strip above rules out a filled
    // area.
    const RECT rcLine{80, 9, 180, 11};
    EXPECT_GT(canvas.Count(rcLine, RGB(255, 0, 0)), 80);
    EXPECT_EQ(canvas.Count(RECT{80, 0, 180, 5}, RGB(255, 0, 0)), 0);
    // selected: the sample takes the selected text colour
    canvas.Fill(RGB(9, 9, 9));
    d = canvas.Request(34595, 3, 3, ODS_SELECTED, rc);
    m_pMgr->DrawItem(nullptr, 43, 34595, &d);
    EXPECT_GT(canvas.Count(rcLine, BBATRIF_CAttr::GetSelItemDrawColor()), 80);
    // nothing for no row, or an action without drawing
    canvas.Fill(RGB(9, 9, 9));
    d = canvas.Request(34595, -1, 0, 0, rc);
    m_pMgr->DrawItem(nullptr, 43, 34595, &d);
    d = canvas.Request(34595, 3, 3, 0, rc, ODA_FOCUS);
    m_pMgr->DrawItem(nullptr, 43, 34595, &d);
    // Neither request may change a single pixel, not even to paint the background.
    EXPECT_EQ(canvas.CountNot(rc, RGB(9, 9, 9)), 0);
}

TEST_F(AttrLists, ColourRowsShowASwatchAndOnlyTheSwatchInTheEditField)
{
    Fill(34594);
    CRowCanvas canvas(150, 20, RGB(9, 9, 9));
    const RECT rc{0, 0, 150, 20};
    // Row 3 is colour 2 because get attribute and by layer come before colour 1.
    DRAWITEMSTRUCT d = canvas.Request(34594, 3, 3, 0, rc);   // colour 2, green
    m_pMgr->DrawItem(nullptr, 43, 34594, &d);
    EXPECT_GT(canvas.Count(RECT{0, 0, 20, 20}, RGB(0, 255, 0)), 100);
    EXPECT_EQ(canvas.Count(RECT{20, 0, 150, 20}, RGB(0, 255, 0)), 0);
    EXPECT_GT(canvas.CountNot(RECT{20, 0, 150, 20}, BBATRIF_CAttr::GetDefaultBackColor()), 0);   // its name
    d = canvas.Request(34594, 3, 3, ODS_COMBOBOXEDIT, rc);
    m_pMgr->DrawItem(nullptr, 43, 34594, &d);
    // In the edit field of a combo box the swatch takes the place of the name as well. The checked
    // area is 127 by 14, that is 1778 pixels, and at most 9 of them may differ.
    EXPECT_GT(canvas.Count(RECT{20, 3, 147, 17}, RGB(0, 255, 0)), 127 * 14 - 10);
}

TEST_F(AttrLists, TipRowsKeepTheirColoursAndShowTheSelectionInTheRadioBox)
{
    BGB_sCSys.m_userSet.SetCurPen(4, 0, 0);   // blue
    CManagerList* pList = MakeManagerList(m_pMgr, 34597, 4300);
    m_ctrls.push_back(pList);
    for (DWORD d : Fill(34597)) pList->SendMessage(LB_ADDSTRING, 0, (LPARAM)d);
    // The row height is asked from the control, since the radio box takes a square of that size at
    // the left and all areas below are measured from it.
    const int h = pList->GetItemHeight(0);
    CRowCanvas canvas(200, h, RGB(9, 9, 9));
    const RECT rc{0, 0, 200, h};
    DRAWITEMSTRUCT d = canvas.Request(34597, 4, 4, ODS_SELECTED, rc);   // both ends (17, 0)
    m_pMgr->DrawItem(pList, 43, 34597, &d);
    const COLORREF crBack = BBATRIF_CAttr::GetDefaultBackColor();
    // The row is requested as selected and still has the normal background beside the radio box;
    // the selection must not recolour the row.
    EXPECT_EQ(canvas.At(h + 2, 1), crBack);
    const int nBlue = canvas.Count(RECT{h, 0, 200, h}, RGB(0, 0, 255));
    EXPECT_GT(nBlue, 100);
    // the arrows stand at both ends: blue above and below the middle line
    EXPECT_GT(canvas.Count(RECT{h, 0, h + h, h / 2 - 1}, RGB(0, 0, 255)), 0);
    // The upper half is checked at each end separately, so an arrow missing on one side cannot be
    // made up for by the other.
    EXPECT_GT(canvas.Count(RECT{200 - h, 0, 200, h / 2 - 1}, RGB(0, 0, 255)), 0);
    // a row without tips draws only the line
    canvas.Fill(RGB(9, 9, 9));
    d = canvas.Request(34597, 1, 1, 0, rc);
    m_pMgr->DrawItem(pList, 43, 34597, &d);
    EXPECT_EQ(canvas.Count(RECT{h, 0, 200, h}, RGB(0, 0, 255)), 0);
}

TEST_F(AttrLists, LinePatternRowsMarkPatternsOfMissingLayers)
{
    CRowCanvas canvas(200, 16, RGB(9, 9, 9));
    const RECT rc{0, 0, 200, 16};
    const COLORREF crMissing = RGB(224, 0, 0);
    // no current drawing: only the blank
    DRAWITEMSTRUCT d = canvas.Request(34621, 2, 1, 0, rc);
    m_pMgr->DrawItem(nullptr, 43, 34621, &d);
    EXPECT_EQ(canvas.CountNot(rc, BBATRIF_CAttr::GetDefaultBackColor()), 0);
    // pattern 1 names layer (1, 0), which the drawing has; pattern 2 names
    // (9, 0), which it lacks
    MakeCurrentDrawing()->SetLayerName(bgbLayerKey(1, 0), "壁");
    // The request is the same as before; only the drawing has been added, so a changed picture is
    // due to it.
    m_pMgr->DrawItem(nullptr, 43, 34621, &d);
    // The mark for a missing layer would fill the square at the left, as wide as the row is high.
    // The pattern's layer exists, so no such pixel may appear.
    EXPECT_EQ(canvas.Count(RECT{0, 0, 16, 16}, crMissing), 0);
    EXPECT_GT(canvas.CountNot(RECT{16, 0, 200, 16}, BBATRIF_CAttr::GetDefaultBackColor()), 0);
    d = canvas.Request(34621, 3, 2, 0, rc);
    m_pMgr->DrawItem(nullptr, 43, 34621, &d);
    // More than 50 of the 256 pixels ask for a real mark while leaving room for its shape.
    EXPECT_GT(canvas.Count(RECT{0, 0, 16, 16}, crMissing), 50);
    // a number past the patterns draws nothing
    canvas.Fill(RGB(9, 9, 9));
    // With two patterns, 3 is the first number that names none. Even the background stays as it
    // was.
    d = canvas.Request(34621, 4, 3, 0, rc);
    m_pMgr->DrawItem(nullptr, 43, 34621, &d);
    EXPECT_EQ(canvas.CountNot(rc, RGB(9, 9, 9)), 0);
}

TEST_F(AttrLists, TheAttributeButtonShowsTheAuxiliaryColourWhileTheSwitchIsOn)
{
    BGB_sCSys.m_userSet.SetCurPen(4, 0, 0);
    CRowCanvas canvas(200, 24, RGB(255, 255, 255));
    ::SetTextColor(canvas.Dc(), RGB(0, 0, 0));
    const RECT rc{0, 0, 200, 24};
    DRAWITEMSTRUCT d = canvas.Request(34615, 0, 0, 0, rc);
    // The request is used twice: between the two drawings only the auxiliary switch changes, and
    // with it blue has to give way to orange completely.
    m_pMgr->DrawItem(nullptr, 43, 34615, &d);
    EXPECT_GT(canvas.Count(rc, RGB(0, 0, 255)), 50);
    // The label is drawn in the text colour set on the device context, which makes it countable
    // apart from the blue sample.
    EXPECT_GT(canvas.Count(RECT{0, 0, 60, 24}, RGB(0, 0, 0)), 0);   // "1 (極細)"
    BGB_sCSys.m_cmdState.bAuxLine = 1;
    canvas.Fill(RGB(255, 255, 255));
    m_pMgr->DrawItem(nullptr, 43, 34615, &d);
    EXPECT_EQ(canvas.Count(rc, RGB(0, 0, 255)), 0);
    EXPECT_GT(canvas.Count(rc, RGB(255, 128, 0)), 50);
}

TEST_F(AttrLists, SamplesNearTheBackgroundAreInvertedAndUnknownFontsShowTheirOwnSample)
{
    CRowCanvas canvas(120, 20, RGB(255, 0, 0));
    const RECT rc{0, 0, 120, 20};
    CDC* pDC = CDC::FromHandle(canvas.Dc());
    // Colour 1 is red and so is the canvas. Drawn as it is the line would vanish, so it comes out
    // in the inverted colour.
    bfrDrawLineSample(pDC, rc, B_CIfLineType::Solid(), B_CIfLineWidth(0), B_CIfColor(1), 0, BGB_Fraction{1, 50}, 0, 0, 0);
    EXPECT_GT(canvas.Count(RECT{10, 9, 110, 11}, RGB(0, 255, 255)), 90);   // red on red: cyan
    // without tips the line runs between the ends the drawer gives
    EXPECT_EQ(ltraceEntries("bdspPlaySegment"), std::vector<std::string>{"bdspPlaySegment(100,100,1100,100,0xFFFF00,0,0)"});
    // The first drawing has logged a segment; without this the check for none would fail.
    ltraceClear();
    bfrDrawLineSample(pDC, rc, B_CIfLineType(12), B_CIfLineWidth(0), B_CIfColor(4), 0, BGB_Fraction{1, 50}, 0, 0, 0);
    // Type 12 is not one of the standard line types, so the sample is left to the font and no
    // segment is drawn. 0xFF0000 is blue, colour 4.
    EXPECT_TRUE(ltraceEntries("bdspPlaySegment").empty());
    EXPECT_EQ(ltraceEntries("BDP_CLFont::SampleDisplay"),
              std::vector<std::string>{"BDP_CLFont::SampleDisplay(12,0xFF0000)"});
}

TEST_F(AttrLists, TheSampleTipDrawerSizes)
{
    // One drawer has pen width 0 and the other 4, so the table can tell sizes that add the pen
    // from those that ignore it. Rounding differs as well: 9.9 gives 2 in the first row, cut down,
    // while 4.1 gives 2 as a quarter rounded up.
    BFR_CDrawTip t0(0), t4(4);
    struct Case {
        BFR_CDrawTip* p;
        double (BIF_CDrawTip::*op)(double);
        double v, expected;
    } cases[] = {
        {&t0, &BIF_CDrawTip::IntQuarterSize, 9.9, 2.0},   {&t0, &BIF_CDrawTip::IntSizeBy2_8, 5.6, 5.0 / 2.8},
        {&t4, &BIF_CDrawTip::PenHalfSize, 5.0, 6.0},      {&t4, &BIF_CDrawTip::Tan30Size, 4.0, 1.0},
        {&t4, &BIF_CDrawTip::QuarterPenSize, 1.0, 2.0},   {&t0, &BIF_CDrawTip::DoubleQuarterSize, 5.0, 4.0},
        {&t0, &BIF_CDrawTip::CeilQuarterSize, 4.1, 2.0},  {&t4, &BIF_CDrawTip::PenQuarterSize, 1.0, 5.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ((c.p->*c.op)(c.v), c.expected) << c.v;
    const RECT rc{10, 0, 110, 20};
    // The tips stand 10 pixels inside the area: 10 + 10 = 20 on the left and 110 - 10 = 100 on the
    // right, at half the height, 10.
    EXPECT_EQ(t0.TipStartPoint(rc).x, 20);
    EXPECT_EQ(t0.TipEndPoint(rc).x, 100);
    EXPECT_EQ(t0.TipEndPoint(rc).y, 10);
    // with pen width 0 the double arrow's end is the base drawer's
    BIF_CDrawTip base(0.25, 0.2, 0.36, 0.3, 0);
    for (BOOL a : {FALSE, TRUE}) {
        EXPECT_EQ(t0.AuxEdgeArrowDouble(POINT{50, 5}, 8.0, a, FALSE, FALSE).x,
                  t0.BIF_CDrawTip::AuxEdgeArrowDouble(POINT{50, 5}, 8.0, a, FALSE, FALSE).x);
        // The qualified call reaches the base calculation on the same object, so only the shift is
        // compared: with pen width 4 the end moves 2 pixels to the left when the first flag is set
        // and 2 to the right when it is not.
        EXPECT_EQ(t4.AuxEdgeArrowDouble(POINT{50, 5}, 8.0, a, FALSE, FALSE).x,
                  t4.BIF_CDrawTip::AuxEdgeArrowDouble(POINT{50, 5}, 8.0, a, FALSE, FALSE).x + (a ? -2 : 2));
    }
}

// --- The two commands the dispatcher now runs ---------------------------------------

struct ToggleCenter : BDWF_CCenter {
    BOOL visible = FALSE;
    std::vector<std::string> calls;
    // Keeps the new state besides logging the call, because the next command asks IsToolBarVisible
    // to decide between showing and hiding.
    BOOL ShowToolBar(BOOL bShow, BOOL bDelay) override
    {
        calls.push_back("show(" + std::to_string(bShow) + "," + std::to_string(bDelay) + ")");
        visible = bShow;
        return TRUE;
    }
    BOOL IsToolBarVisible() override { return visible; }
};

TEST_F(AttrLists, TheToolbarDialogAndTheMarkupBarCommands)
{
    BOOL bRan = FALSE;
    // The hook closes the dialog as soon as it appears, so the test does not wait for a user. It
    // has to be set before the command runs.
    AfxTestOnDialog(CVelkToolBDlg::IDD, [&](CDialog& d) {
        bRan = TRUE;
        d.EndDialog(IDCANCEL);
    });
    CString text = "x";
    // FALSE is also what a command that did nothing returns, so the flag set in the hook is what
    // proves that the dialog ran.
    EXPECT_FALSE(Run(33793, &text, 1, nullptr));
    EXPECT_TRUE(bRan);

    EXPECT_FALSE(Run(33831, &text, 1, nullptr));   // no centre: nothing
    ToggleCenter center;
    BGB_sCSys.m_pDwfCenter = &center;
    // The two identical calls must differ in effect: the bar is hidden at first, so the first one
    // shows it and the second hides it again.
    EXPECT_FALSE(Run(33831, &text, 1, nullptr));
    EXPECT_FALSE(Run(33831, &text, 1, nullptr));
    // The centre is a local object. The global pointer is taken back before it goes out of scope,
    // and before an assertion could end the test early.
    BGB_sCSys.m_pDwfCenter = nullptr;
    EXPECT_EQ(center.calls, (std::vector<std::string>{"show(1,0)", "show(0,0)"}));
}

} // namespace

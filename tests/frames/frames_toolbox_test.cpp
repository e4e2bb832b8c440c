// Tool boxes in the frames test host: the pages of the frame set's tool
// box, the page selector of a docked page bar, page switching in place on
// each dock side, the drops a page bar refuses, and copies for the
// in-place frame.
#include <gtest/gtest.h>
#include "frames_toolbar_fixture.h"
#include "VelkToolBox.h"
#include <string>
#include <vector>

namespace {

// Checks the first tool box of the frame set through the page bar that is current at each moment.
// Selecting a page changes which bar that is, so the tests ask the box for it anew instead of
// keeping it in the fixture; the box pointer itself is only borrowed from the manager.
class ToolBoxes : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        // A fatal failure here ends SetUp before the list is indexed, and the test body is then
        // not run with a null box.
        ASSERT_GE(mgr.m_toolBoxes.GetSize(), 1u) << "the program's set has a tool box";
        box = *mgr.m_toolBoxes.GetAt(0);
        // With three pages, the two switches made by the dock side test reach two different pages,
        // neither of them the starting one.
        ASSERT_GE(box->GetPageBarCount(), 3);
    }
    std::vector<std::string> Titles()
    {
        CStringArray titles;
        box->GetPageTitles(titles);
        std::vector<std::string> v;
        for (INT_PTR i = 0; i < titles.GetSize(); ++i)
            v.push_back(static_cast<LPCSTR>(titles[i]));
        return v;
    }
    CDockBar* DockBar(UINT id) { return DYNAMIC_DOWNCAST(CDockBar, host.Frame()->GetControlBar(id)); }
    CVelkToolBox* box = nullptr;
};

} // namespace

TEST_F(ToolBoxes, TheDockedPageBarListsThePages)
{
    CVelkToolBoxBar* pCur = box->GetCurrentPageBar();
    ASSERT_NE(pCur, nullptr);
    ASSERT_NE(pCur->m_hWnd, nullptr);
    EXPECT_TRUE(pCur->IsVisible());
    EXPECT_TRUE(pCur->HasSelector()) << "docked, the page bar starts with the selector";
    for (int i = 0; i < box->GetPageBarCount(); ++i) {
        CVelkToolBoxBar* p = box->GetPageBar(i);
        // The box id sits above the low byte, which is the page's own: box 3 with low byte 2 gives
        // 0x302.
        EXPECT_EQ(p->m_dwBarId, (box->m_dwId << 8) | (p->m_dwBarId & 0xFF));
        if (p != pCur && p->m_hWnd) {
            EXPECT_FALSE(p->IsVisible()) << "only the current page shows";
        }
    }
    // the selector's list: the page titles in tab order, the current one marked
    CStringArray list;
    // As a question the message carries the command id in wParam and the address of the array to
    // fill in lParam; it is sent, not posted, so the local array outlives the call.
    ASSERT_TRUE(pCur->SendMessage(0x46A, 0x80FF, reinterpret_cast<LPARAM>(&list)));
    std::vector<std::string> got;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        got.push_back(static_cast<LPCSTR>(list[i]));
    EXPECT_EQ(got, Titles());
    int nSel = -1;
    ASSERT_TRUE(pCur->SendMessage(0x469, 0x80FF, reinterpret_cast<LPARAM>(&nSel)));
    EXPECT_EQ(nSel, box->FindPageBar(pCur));
    // an item message posted to the bar for the selector's command is no question
    EXPECT_FALSE(pCur->SendMessage(0x469, 0, 0x80FF));
    // Here lParam holds the command id, so a bar that took it for the address of an array would
    // write through 0x80FF.
    EXPECT_FALSE(pCur->SendMessage(0x46A, 0, 0x80FF));
    // the selector combo box takes them from its bar
    CComboBox* pCombo = static_cast<CComboBox*>(pCur->GetDlgItem(0x80FF));
    ASSERT_NE(pCombo, nullptr);
    // The list has to be filled before the selection is set, because an empty combo box cannot
    // select an entry.
    pCombo->SendMessage(0x46A, 0, 0x80FF);
    pCombo->SendMessage(0x469, 0, 0x80FF);
    EXPECT_EQ(pCombo->GetCount(), box->GetPageBarCount());
    EXPECT_EQ(pCombo->GetCurSel(), nSel);
}

TEST_F(ToolBoxes, SwitchingPagesKeepsTheDockSideAndLayout)
{
    CFrameWnd* pFrame = host.Frame();
    struct Side {
        UINT nDockBar;
        BOOL bVertical;
    };
    // The second round starts from the page selected in the first, still docked at the left, so
    // the layout has to turn from vertical to horizontal.
    for (Side side : {Side{AFX_IDW_DOCKBAR_LEFT, TRUE}, Side{AFX_IDW_DOCKBAR_BOTTOM, FALSE}}) {
        CVelkToolBoxBar* pOld = box->GetCurrentPageBar();
        ASSERT_NE(pOld, nullptr);
        pFrame->DockControlBar(pOld, side.nDockBar);
        pFrame->RecalcLayout();
        CFramesHost::Pump();
        // The index wraps round: of three pages, page 2 is followed by (2 + 1) % 3 = 0.
        const int nNext = (box->FindPageBar(pOld) + 1) % box->GetPageBarCount();
        box->SelectPage(nNext);
        CFramesHost::Pump();
        CVelkToolBoxBar* pNew = box->GetCurrentPageBar();
        ASSERT_EQ(pNew, box->GetPageBar(nNext));
        ASSERT_NE(pNew->m_hWnd, nullptr);
        EXPECT_TRUE(pNew->IsVisible());
        EXPECT_FALSE(pOld->IsVisible());
        EXPECT_EQ(pNew->m_pDockBar, DockBar(side.nDockBar)) << side.nDockBar;
        EXPECT_EQ(pNew->IsVerticalBuilt(), side.bVertical) << side.nDockBar;
        EXPECT_TRUE(pNew->HasSelector());
        EXPECT_FALSE(pOld->HasSelector()) << "the old page gives the selector away";
        EXPECT_EQ(pOld->m_pDockBar, nullptr) << "and is taken off the dock bars";
    }
}

TEST_F(ToolBoxes, APageBarRefusesDropsBeforeItsSelector)
{
    CVelkToolBoxBar* pCur = box->GetCurrentPageBar();
    ASSERT_NE(pCur, nullptr);
    ASSERT_TRUE(pCur->HasSelector());
    // The selector takes the first two positions, so a third button is needed for index 2 to lie
    // on the bar.
    ASSERT_GE(pCur->GetCount(), 3);
    CRect rc;
    pCur->GetItemRect(0, &rc);
    // GetItemRect answers in client coordinates, while the drop position is worked out from a
    // screen rectangle.
    pCur->ClientToScreen(&rc);
    EXPECT_EQ(pCur->GetDropIndex(rc), 2) << "on the selector";
    // The rectangle now ends 4 pixels above the button; on a plain toolbar a place above the row
    // gives 0.
    rc.OffsetRect(0, -rc.Height() - 4);
    EXPECT_GE(pCur->GetDropIndex(rc), 2) << "in front of the whole bar";
}

TEST_F(ToolBoxes, ACopyKeepsEveryPageInTabOrder)
{
    CVelkToolBox copy(*box);
    ASSERT_EQ(copy.GetPageBarCount(), box->GetPageBarCount());
    EXPECT_EQ(copy.m_dwId, box->m_dwId);
    EXPECT_EQ(copy.m_strName, box->m_strName);
    for (int i = 0; i < copy.GetPageBarCount(); ++i) {
        CVelkToolBoxBar* a = copy.GetPageBar(i);
        CVelkToolBoxBar* b = box->GetPageBar(i);
        // The copy has page objects of its own that carry the same ids, so only the pointers tell
        // the two sets apart.
        EXPECT_NE(a, b);
        EXPECT_EQ(a->m_dwBarId, b->m_dwBarId);
        EXPECT_EQ(a->m_strName, b->m_strName);
        EXPECT_EQ(a->GetItemCount(), b->GetItemCount());
        EXPECT_EQ(a->m_hWnd, nullptr) << "a copy has no window yet";
    }
}

TEST_F(ToolBoxes, TheDropMarkOfAFloatingPageCountsItsFixedItems)
{
    CVelkToolBoxBar* pCur = box->GetCurrentPageBar();
    ASSERT_NE(pCur, nullptr);
    host.Frame()->FloatControlBar(pCur, CPoint(300, 300));
    CFramesHost::Pump();
    ASSERT_TRUE(pCur->IsFloating());
    ASSERT_GE(pCur->GetCount(), 1);
    // index 2 of a floating page is its first button
    mgr.DrawDropMarkAt(pCur, 2);
    CRect rc0;
    pCur->GetItemRect(0, &rc0);
    EXPECT_EQ(host.Facade().GetDropMarkBar(), pCur);
    EXPECT_EQ(mgr.m_rcDrop, rc0);
    EXPECT_GE(host.Facade().GetDropMarkIndex(), 2) << "the mark's index counts the fixed items";
    // Clearing resets bar and index together; the index becomes -1 because 0 is a valid drop
    // position.
    host.Facade().ClearDropMark();
    EXPECT_EQ(host.Facade().GetDropMarkBar(), nullptr);
    EXPECT_EQ(host.Facade().GetDropMarkIndex(), -1);
}

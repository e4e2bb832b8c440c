// Toolbars of a frame set in the frames test host: the horizontal,
// vertical and dynamic layouts built from item records, the item messages
// the managers send, the item controls and their keys, the pop-up list,
// the drop positions of a button drag, the drag tracker, and the
// manager's lookups. The active set is an equipment kind whose manager
// answers by a script, with commands of its own range.
#include <gtest/gtest.h>
#include "frames_host.h"
#include "frames_toolbar_fixture.h"
#include "BTTNDOCK.h"
#include "VelkToolCtrl.h"
#include "NXBLIBRY/CMenuXP.h"
#include <algorithm>

namespace {

const DWORD kImage = 0xA001, kImageHorzOnly = 0xA002, kEdit = 0xA003, kCombo = 0xA004, kPopup = 0xA005,
            kButton = 0xA006;

class ToolBars : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        mgr.AddImage(kImage, 2, 2);
        mgr.AddImage(kImageHorzOnly, 2, 0);
        mgr.AddControl(kEdit, 3, ES_AUTOHSCROLL, 80, 0);
        mgr.AddControl(kCombo, 5, CBS_DROPDOWNLIST | WS_VSCROLL, 100, 5);
        mgr.AddPopup(kPopup, LBS_NOTIFY | WS_VSCROLL, 120, 4);
        mgr.AddControl(kButton, 6, BS_PUSHBUTTON, 60, 0);
    }
};

std::vector<UINT> ButtonIds(const CVelkToolBar* p)
{
    std::vector<UINT> ids;
    for (int i = 0; i < p->GetCount(); ++i)
        ids.push_back(p->GetItemID(i));
    return ids;
}

} // namespace

TEST_F(ToolBars, LayoutsAreBuiltFromTheItemRecords)
{
    CVelkToolBar* p = MakeBar(200, "作業", {0, kImage, 0, 0, kEdit, kImageHorzOnly, kCombo, 0});
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->LayoutHorizontal());
    EXPECT_FALSE(p->IsVerticalBuilt());
    // the surplus separators go; the controls sit on separators of their width
    EXPECT_EQ(ButtonIds(p), (std::vector<UINT>{kImage, 0, kEdit, kImageHorzOnly, kCombo}));
    EXPECT_TRUE(p->GetButtonStyle(2) & TBBS_SEPARATOR);
    CRect rcSep, rcEdit;
    p->GetItemRect(2, &rcSep);
    EXPECT_EQ(rcSep.Width(), 80);
    CWnd* pEdit = p->GetDlgItem(kEdit);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_TRUE(pEdit->IsWindowVisible());
    pEdit->GetWindowRect(&rcEdit);
    p->ScreenToClient(&rcEdit);
    EXPECT_EQ(rcEdit.left, rcSep.left) << "moved to the left of its separator";
    EXPECT_EQ(rcEdit.top - rcSep.top, (rcSep.Height() - rcEdit.Height()) / 2) << "and centred in height";

    // vertically the controls and the items absent in that layout go
    ASSERT_TRUE(p->LayoutVertical());
    EXPECT_TRUE(p->IsVerticalBuilt());
    EXPECT_EQ(ButtonIds(p), (std::vector<UINT>{kImage}));
    EXPECT_FALSE(pEdit->IsWindowVisible());
    EXPECT_EQ(p->GetItemCount(), 8) << "the records themselves stay";

    // a bar with nothing to show in a layout shows one separator
    CVelkToolBar* q = MakeBar(201, "空", {kEdit, 0});
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(q->LayoutVertical());
    ASSERT_EQ(q->GetCount(), 1);
    EXPECT_TRUE(q->GetButtonStyle(0) & TBBS_SEPARATOR);
}

TEST_F(ToolBars, AnItemWithoutACommandIsShownDisabled)
{
    const DWORD kUnknown = 0xA0FE;   // not in the set's command table
    CVelkToolBar* p = MakeBar(202, "未知", {kImage, kUnknown, kImageHorzOnly});
    ASSERT_NE(p, nullptr);
    for (const BOOL bHorz : {TRUE, FALSE}) {
        SCOPED_TRACE(bHorz);
        ASSERT_TRUE(bHorz ? p->LayoutHorizontal() : p->LayoutVertical());
        EXPECT_EQ(ButtonIds(p), bHorz ? (std::vector<UINT>{kImage, kUnknown, kImageHorzOnly})
                                      : (std::vector<UINT>{kImage, kUnknown}));
        const UINT style = p->GetButtonStyle(1);
        EXPECT_TRUE(style & TBBS_DISABLED);
        EXPECT_FALSE(style & TBBS_SEPARATOR);
    }
    // an empty image of its own: the next button keeps its image
    ASSERT_TRUE(p->LayoutHorizontal());
    UINT id = 0, style = 0;
    int image = -1;
    p->GetButtonInfo(2, id, style, image);
    EXPECT_EQ(image, 2);
    // the enable message leaves it disabled
    p->SendMessage(0x465, 0, kUnknown);
    p->SendMessage(0x465, 0, kImage);
    EXPECT_FALSE(p->IsButtonEnabled(kUnknown));
    EXPECT_TRUE(p->IsButtonEnabled(kImage));
}

TEST_F(ToolBars, SurplusSeparatorsByMode)
{
    auto items = [](std::vector<std::pair<DWORD, DWORD>> types) {
        B_CAEAR<BFR_ToolItem> list(10, 10);
        DWORD id = 1;
        for (auto [h, v] : types) {
            BFR_ToolItem it = {};
            it.dwCmdId = id++;
            it.horz.dwType = h;
            it.vert.dwType = v;
            list.Add(&it);
        }
        return list;
    };
    auto ids = [](B_CAEAR<BFR_ToolItem>& list) {
        std::vector<DWORD> v;
        for (UINT i = 0; i < list.GetSize(); ++i)
            v.push_back(list.GetAt(i)->dwCmdId);
        return v;
    };
    struct Case {
        std::vector<std::pair<DWORD, DWORD>> types;
        int nMode;
        std::vector<DWORD> kept;
    };
    const Case cases[] = {
        {{{1, 1}, {2, 2}, {1, 1}, {1, 1}, {2, 0}, {1, 1}}, 0, {2, 4, 5}},
        {{{1, 1}, {2, 2}, {1, 1}, {1, 1}, {2, 0}, {1, 1}}, -1, {2}},
        {{{0, 2}, {1, 1}, {2, 2}}, 1, {3}},
        {{{0, 2}, {1, 1}, {2, 2}}, -1, {1, 2, 3}},
        {{{1, 1}, {0, 0}}, 0, {0}},
    };
    for (const Case& c : cases) {
        B_CAEAR<BFR_ToolItem> list = items(c.types);
        CVelkToolBar::RemoveSurplusSeparators(list, c.nMode);
        EXPECT_EQ(ids(list), c.kept) << "mode " << c.nMode;
    }
}

TEST_F(ToolBars, DynamicLayoutAndTheCommandInputBar)
{
    CVelkToolBar* p = MakeBar(202, "作業", {kImage, kImage + 0, 0, kEdit});
    ASSERT_NE(p, nullptr);
    // a size asked for without commit keeps the layout that is built
    ASSERT_TRUE(p->LayoutHorizontal());
    const CSize vert = p->CalcDynamicLayout(-1, LM_VERTDOCK);
    EXPECT_FALSE(p->IsVerticalBuilt());
    EXPECT_GT(vert.cy, vert.cx);
    // a committed vertical dock builds the vertical layout
    p->CalcDynamicLayout(-1, LM_VERTDOCK | LM_COMMIT);
    EXPECT_TRUE(p->IsVerticalBuilt());
    p->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    EXPECT_FALSE(p->IsVerticalBuilt());

    CVelkToolBar* pInput = MakeBar(203, "ｺﾏﾝﾄﾞ入力", {kEdit});
    ASSERT_NE(pInput, nullptr);
    EXPECT_EQ(pInput->m_dwDockStyle & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM));
    EXPECT_EQ(p->m_dwDockStyle & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_ANY));
}

TEST_F(ToolBars, ItemMessagesDriveTheButtons)
{
    CVelkToolBar* p = MakeBar(204, "作業", {kImage, kImageHorzOnly, kEdit});
    ASSERT_NE(p, nullptr);
    mgr.enable[kImage] = FALSE;
    mgr.check[kImageHorzOnly] = TRUE;
    p->SendMessage(0x465, 0, kImage);
    p->SendMessage(0x466, 0, kImageHorzOnly);
    EXPECT_FALSE(p->IsButtonEnabled(kImage));
    EXPECT_TRUE(p->GetButtonStyle(1) & TBBS_CHECKED);
    mgr.enable[kImage] = TRUE;
    mgr.check[kImageHorzOnly] = FALSE;
    p->SendMessage(0x465, 0, kImage);
    p->SendMessage(0x466, 0, kImageHorzOnly);
    EXPECT_TRUE(p->IsButtonEnabled(kImage));
    EXPECT_FALSE(p->GetButtonStyle(1) & TBBS_CHECKED);
    EXPECT_TRUE(p->IsButtonEnabled(0)) << "id 0 and ids without a button count as enabled";
    EXPECT_TRUE(p->IsButtonEnabled(0xA0FF));

    // the item control answers its own enable message
    CWnd* pEdit = p->GetDlgItem(kEdit);
    ASSERT_NE(pEdit, nullptr);
    mgr.enable[kEdit] = FALSE;
    pEdit->SendMessage(0x465, 0, kEdit);
    EXPECT_FALSE(pEdit->IsWindowEnabled());
    mgr.enable[kEdit] = TRUE;
    pEdit->SendMessage(0x465, 0, kEdit);
    EXPECT_TRUE(pEdit->IsWindowEnabled());

    // a command shown in place of another: the buttons are rebuilt once
    mgr.change[kImage] = kImageHorzOnly;
    EXPECT_TRUE(p->SendMessage(0x467, 0, kImage));
    EXPECT_EQ(p->GetItemPtr(0)->dwCmdId, kImageHorzOnly);
    EXPECT_EQ(p->GetItemID(0), kImageHorzOnly);
    const int nAsked = mgr.changeAsked;
    p->GetItemPtr(0)->dwCmdId = kImage;   // as if the bar had been rebuilt
    EXPECT_TRUE(p->SendMessage(0x467, 0, kImage));
    EXPECT_EQ(mgr.changeAsked, nAsked + 1);
    EXPECT_EQ(p->GetItemPtr(0)->dwCmdId, kImage) << "the same request outside customise mode does nothing again";

    // the showable flag follows the manager's visibility test
    mgr.visible = FALSE;
    p->SendMessage(0x46E, 0, 0);
    EXPECT_EQ(p->m_byShowable, 0);
    EXPECT_FALSE(p->IsWindowVisible());
    mgr.visible = TRUE;
    p->SendMessage(0x46E, 0, 0);
    EXPECT_EQ(p->m_byShowable, 1);
}

TEST_F(ToolBars, TheCommandEditsKeys)
{
    CVelkToolBar* p = MakeBar(205, "作業", {kEdit});
    ASSERT_NE(p, nullptr);
    CVelkEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 80, 20), p, 36100));
    CWnd* pEdit = &edit;
    p->m_pOwner = &owner;
    auto type = [&](const char* text, UINT ch) {
        pEdit->SetWindowText(text);
        owner.ids.clear();
        pEdit->SendMessage(WM_CHAR, ch, 1);
        CString now;
        pEdit->GetWindowText(now);
        return std::string(now);
    };
    // Esc: a filled edit is emptied; an empty one runs 35593 and 34309
    EXPECT_EQ(type("LINE", VK_ESCAPE), "");
    EXPECT_TRUE(owner.ids.empty());
    type("", VK_ESCAPE);
    EXPECT_EQ(owner.ids, (std::vector<UINT>{35593, 34309}));
    // Backspace over a selection runs 35594, then deletes the selection
    pEdit->SetWindowText("ABC");
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    owner.ids.clear();
    pEdit->SendMessage(WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(owner.ids, (std::vector<UINT>{35594}));
    CString now;
    pEdit->GetWindowText(now);
    EXPECT_STREQ(now, "");
    // Backspace behind text only deletes
    pEdit->SetWindowText("AB");
    pEdit->SendMessage(EM_SETSEL, 2, 2);
    owner.ids.clear();
    pEdit->SendMessage(WM_CHAR, VK_BACK, 1);
    EXPECT_TRUE(owner.ids.empty());
    pEdit->GetWindowText(now);
    EXPECT_STREQ(now, "A");
    // Enter runs the edit's own id with the edit as source, and is not typed
    EXPECT_EQ(type("X", VK_RETURN), "X");
    EXPECT_EQ(owner.ids, (std::vector<UINT>{36100}));
    EXPECT_EQ(host.Facade().GetCommandSourceKind(), 5u);
    EXPECT_EQ(host.Facade().GetCommandSourceWnd(), pEdit->m_hWnd);

    // a read-only command edit stays unfocusable after an enable update
    CVelkEdit ro;
    ASSERT_TRUE(ro.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(0, 0, 80, 20), p, kEdit + 0x100));
    ro.SendMessage(0x465, 0, 0);
    EXPECT_TRUE(ro.GetStyle() & WS_DISABLED);
}

TEST_F(ToolBars, ListsAndSelectionsComeFromTheManager)
{
    CVelkToolBar* p = MakeBar(206, "作業", {kCombo});
    ASSERT_NE(p, nullptr);
    CComboBox* pCombo = static_cast<CComboBox*>(p->GetDlgItem(kCombo));
    ASSERT_NE(pCombo, nullptr);
    mgr.lists[kCombo] = {"赤", "緑", "青"};
    mgr.sel[kCombo] = 2;
    pCombo->SendMessage(0x46A, 0, kCombo);
    pCombo->SendMessage(0x469, 0, kCombo);
    ASSERT_EQ(pCombo->GetCount(), 3);
    EXPECT_EQ(pCombo->GetCurSel(), 2);
    // a refusing manager leaves list and selection as they are
    mgr.lists.erase(kCombo);
    mgr.sel.erase(kCombo);
    pCombo->SendMessage(0x46A, 0, kCombo);
    pCombo->SendMessage(0x469, 0, kCombo);
    EXPECT_EQ(pCombo->GetCount(), 3);
    EXPECT_EQ(pCombo->GetCurSel(), 2);

    // the page selector on a plain toolbar keeps its list and selection
    CVelkComboBox sel;
    ASSERT_TRUE(sel.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 100, 120), p, 0x80FF));
    sel.AddString("一");
    sel.SetCurSel(0);
    sel.SendMessage(0x46A, 0, 0x80FF);
    sel.SendMessage(0x469, 0, 0x80FF);
    EXPECT_EQ(sel.GetCount(), 1);
    EXPECT_EQ(sel.GetCurSel(), 0);

    // in customise mode a press on the combo box does not drop its list:
    // the bar drags the item instead (cancelled here by the right button)
    p->m_byCustomize = 1;
    ::PostMessageA(p->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    pCombo->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(pCombo->GetDroppedState());
    p->m_byCustomize = 0;
}

TEST_F(ToolBars, ThePopupListOpensRunsAndCloses)
{
    CVelkToolBar* p = MakeBar(207, "作業", {kImage, kPopup});
    ASSERT_NE(p, nullptr);
    p->m_pOwner = &owner;
    mgr.lists[kPopup] = {"一", "二", "三"};
    mgr.sel[kPopup] = 1;
    CWnd* pList = p->OpenPopup(kPopup);
    ASSERT_NE(pList, nullptr);
    CVelkPopup* pPopup = p->GetPopup();
    ASSERT_NE(pPopup->m_hWnd, nullptr);
    EXPECT_EQ(pPopup->m_pOwnerBar, p);
    EXPECT_TRUE(pPopup->GetStyle() & WS_POPUP);
    EXPECT_EQ(pList->SendMessage(LB_GETCOUNT), 3);
    EXPECT_EQ(pList->SendMessage(LB_GETCURSEL), 1) << "filled, then the current entry selected";
    EXPECT_EQ(p->OpenPopup(kImage), nullptr) << "not a pop-up button";

    // Esc closes without running; Enter runs the current entry and closes
    owner.ids.clear();
    pList->SendMessage(WM_CHAR, VK_ESCAPE, 1);
    EXPECT_EQ(pPopup->m_hWnd, nullptr);
    EXPECT_TRUE(owner.ids.empty());
    pList = p->OpenPopup(kPopup);
    ASSERT_NE(pList, nullptr);
    pList->SendMessage(WM_CHAR, VK_RETURN, 1);
    EXPECT_EQ(owner.ids, (std::vector<UINT>{kPopup}));
    EXPECT_EQ(host.Facade().GetCommandSourceKind(), 3u);
    EXPECT_EQ(pPopup->m_hWnd, nullptr);
    EXPECT_EQ(p->GetItemPtr(p->FindItem(kPopup))->horz.dw[6], 0u) << "the record forgets its list";
}

TEST_F(ToolBars, ThePopupPlacesItselfInsideTheScreen)
{
    CVelkToolBar* p = MakeBar(208, "作業", {kImage, kPopup});
    ASSERT_NE(p, nullptr);
    const int cxWork = ::GetSystemMetrics(SM_CXFULLSCREEN), cyWork = ::GetSystemMetrics(SM_CYFULLSCREEN);
    const CRect item = p->GetButtonScreenRect(1);
    // below its button, left edges aligned
    CRect rc(0, 0, 100, 50);
    p->PlacePopupRect(1, rc);
    EXPECT_EQ(rc.top, item.bottom);
    EXPECT_EQ(rc.left, item.left);
    EXPECT_EQ(rc.Size(), CSize(100, 50));
    // too tall to fit under the button: above it
    const int cyTall = cyWork - item.bottom + 10;
    if (cyTall < item.top) {
        rc.SetRect(0, 0, 100, cyTall);
        p->PlacePopupRect(1, rc);
        EXPECT_EQ(rc.bottom, item.top);
    }
    // taller than the screen: bottom at the work height, beside the button
    rc.SetRect(0, 0, 100, cyWork + 100);
    p->PlacePopupRect(1, rc);
    EXPECT_EQ(rc.bottom, cyWork);
    EXPECT_EQ(rc.left, item.right);
    // near the right edge of the screen, too wide for the right side: its
    // right edge at the button's
    host.Frame()->FloatControlBar(p, CPoint(cxWork - 120, 200));
    CFramesHost::Pump();
    const CRect right = p->GetButtonScreenRect(1);
    ASSERT_GT(right.left + 200, cxWork);
    rc.SetRect(0, 0, 200, 50);
    p->PlacePopupRect(1, rc);
    EXPECT_EQ(rc.right, right.right);
    EXPECT_EQ(rc.top, right.bottom);
}

TEST_F(ToolBars, DropPositionsAndSeparatorDrags)
{
    CVelkToolBar* p = MakeBar(209, "作業", {kImage, kImage + 0, kImageHorzOnly, 0, kImage});
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->LayoutHorizontal());
    ASSERT_EQ(p->GetCount(), 5);
    const CRect b0 = p->GetButtonScreenRect(0), b1 = p->GetButtonScreenRect(1), b2 = p->GetButtonScreenRect(2);
    const int w = b0.Width();
    auto at = [&](int dx, int dy, const CRect& from) {
        CRect r = from;
        r.OffsetRect(dx, dy);
        return r;
    };
    // above the row: 0; below it: the count; on a button's left or right half
    EXPECT_EQ(p->GetDropIndex(at(0, -b0.Height() - 5, b0)), 0);
    EXPECT_EQ(p->GetDropIndex(at(0, b0.Height() + 5, b0)), p->GetCount());
    EXPECT_EQ(p->GetDropIndex(at(-w / 4, 0, b1)), 1);
    EXPECT_EQ(p->GetDropIndex(at(w / 4, 0, b1)), 2);
    EXPECT_EQ(p->GetDropIndex(at(-w, 0, b0)), 0) << "left of the first button";

    // the button most covered by a rectangle, and item index from a point
    EXPECT_EQ(p->FindButtonByRect(at(w / 3, 0, b1)), 1);
    EXPECT_EQ(p->FindButtonByRect(CRect(-50, -50, -40, -40)), -1);
    EXPECT_EQ(p->ItemIndexFromPoint(b2.CenterPoint()), 2);
    EXPECT_EQ(p->ItemIndexFromPoint(CPoint(b2.right, b2.bottom)), 2) << "one pixel wider and taller";

    // separators by dragging a button along the bar
    struct Case {
        int nButton, dx;
        int nInsert, nRemove;
    };
    const Case cases[] = {
        {1, -3, -1, -1},    // less than 5 pixels: nothing
        {1, -10, 1, -1},    // towards the start: a separator before it
        {1, 10, 2, -1},     // towards the end: after it
        {1, w + 5, -1, -1}, // more than a button: nothing
        {2, -10, 2, 3},     // the separator after it, by a move towards the start
        {4, 10, -1, 3},     // the separator before it, by a move towards the end
    };
    for (const Case& c : cases) {
        const CRect start = p->GetButtonScreenRect(c.nButton);
        EXPECT_EQ(p->GetSeparatorInsertIndex(at(c.dx, 0, start), start), c.nInsert) << c.nButton << " " << c.dx;
        const int nRemove = p->GetSeparatorRemoveIndex(at(c.dx, 0, start), start);
        if (c.nRemove >= 0) {
            EXPECT_TRUE(nRemove >= 0 && (p->GetButtonStyle(nRemove) & TBBS_SEPARATOR)) << c.dx;
        } else {
            EXPECT_EQ(nRemove, -1) << c.nButton << " " << c.dx;
        }
    }
}

TEST_F(ToolBars, TheDragTrackerEndsAndLeavesNothingBehind)
{
    CVelkToolBar* p = MakeBar(210, "作業", {kImage});
    ASSERT_NE(p, nullptr);
    const CRect start(100, 100, 124, 122);

    // another window holds the capture: FALSE at once, the rectangle unchanged
    {
        CButtonDockTracker tracker(p);
        ::SetCapture(host.Frame()->m_hWnd);
        RECT rc = start;
        EXPECT_FALSE(tracker.Track(rc, CPoint(110, 110)));
        EXPECT_EQ(CRect(rc), start);
        ::ReleaseCapture();
    }
    // a move, then the right button: cancelled, with the rectangle reached so far
    {
        CButtonDockTracker tracker(p);
        POINT ptClient = {0, 0};
        ::ScreenToClient(p->m_hWnd, &ptClient);
        // a move of (30, 20) from the start point
        POINT pt = {110 + 30, 110 + 20};
        ::ScreenToClient(p->m_hWnd, &pt);
        ::PostMessageA(p->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        ::PostMessageA(p->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
        RECT rc = start;
        EXPECT_FALSE(tracker.Track(rc, CPoint(110, 110)));
        EXPECT_EQ(CRect(rc), CRect(130, 120, 154, 142));
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(tracker.m_pDC, nullptr) << "the desktop's device context is given back";
    }
    // a release ends it with TRUE
    {
        CButtonDockTracker tracker(p);
        POINT pt = {110 - 10, 110};
        ::ScreenToClient(p->m_hWnd, &pt);
        ::PostMessageA(p->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        ::PostMessageA(p->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        RECT rc = start;
        EXPECT_TRUE(tracker.Track(rc, CPoint(110, 110)));
        EXPECT_EQ(CRect(rc), CRect(90, 100, 114, 122));
        EXPECT_EQ(::GetCapture(), nullptr);
    }
    // the desktop may be updated again
    EXPECT_TRUE(::LockWindowUpdate(::GetDesktopWindow()));
    ::LockWindowUpdate(nullptr);
}

TEST_F(ToolBars, ManagerLookups)
{
    BFR_CFrameManager& m = mgr;
    // command names: the control character and prefixes go, the case counts
    mgr.AddNamed(0xA010, "#ZLINE");
    EXPECT_EQ(m.FindCommandId("\x02@ZLINE"), 0xA010);
    EXPECT_EQ(m.FindCommandId("$ZLINE"), 0xA010);
    EXPECT_EQ(m.FindCommandId("zline"), -1);
    EXPECT_EQ(m.GetCommandGroup(0xA010), 0xA000);
    EXPECT_EQ(m.GetCommandGroup(0xA0FE), -1);
    EXPECT_TRUE(m.IsInPlaceEnable(0xA010));
    EXPECT_FALSE(m.IsInPlaceEnable(0xA0FE)) << "an id the manager does not hold";
    mgr.AddControl(0xA011, 3, 0, 40, 0, {{0, 0x47C}});
    EXPECT_FALSE(m.IsInPlaceEnable(0xA011));

    // user toolbar ids of the equipment kind: 240 to 255
    EXPECT_TRUE(m.IsUserToolBarId(240));
    EXPECT_TRUE(m.IsUserToolBarId(255));
    EXPECT_FALSE(m.IsUserToolBarId(64));
    EXPECT_EQ(m.NewUserToolBarId(), 240u);
    for (DWORD id : {240u, 241u, 243u})
        m.AddToolBar(new CVelkToolBar(id, "ユーザー"));
    EXPECT_EQ(m.NewUserToolBarId(), 242u) << "the first gap";
    for (DWORD id = 242; id <= 255; ++id)
        if (!m.FindToolBar(id))
            m.AddToolBar(new CVelkToolBar(id, "ユーザー"));
    EXPECT_EQ(m.NewUserToolBarId(), 0u) << "the range is full";
    EXPECT_EQ(m.FindToolBarByName("ユーザー") >= 0, true);
    for (DWORD id = 240; id <= 255; ++id)
        EXPECT_TRUE(m.RemoveToolBar(id));
    EXPECT_EQ(m.FindToolBar(240), nullptr);

    // bitmap ranges of the kinds
    EXPECT_TRUE(BFR_CFrameManager::IsOwnBitmapId(4095, 1));
    EXPECT_FALSE(BFR_CFrameManager::IsOwnBitmapId(4096, 1));
    EXPECT_TRUE(BFR_CFrameManager::IsOwnBitmapId(4096, 16));
    EXPECT_TRUE(BFR_CFrameManager::IsOwnBitmapId(28671, 5));
    EXPECT_FALSE(BFR_CFrameManager::IsOwnBitmapId(28672, 5));
}

TEST_F(ToolBars, TheCommandInputItemsShareTheScreensWidth)
{
    BFR_CFrameManager& m = mgr;
    BFR_ItemDesc d[4] = {};
    for (BFR_ItemDesc& x : d) {
        x.dwType = 5;
        x.dw[1] = 1;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(m.SetCommandItemWidth(36097 + i, &d[i]));
    const int W = std::min(1024, ::GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_EQ(d[0].dw[1], d[1].dw[1]);
    EXPECT_GT(d[0].dw[1], 0u);
    EXPECT_LT(static_cast<int>(d[0].dw[1]), W);
    // the other two share what is left, 6.7 to 4.3
    EXPECT_NEAR(static_cast<double>(d[2].dw[1]) / d[3].dw[1], 6.7 / 4.3, 0.02);
    EXPECT_LE(static_cast<int>(2 * d[0].dw[1] + d[2].dw[1] + d[3].dw[1]), W);
    // other ids and other types are left alone
    BFR_ItemDesc other = {};
    other.dwType = 2;
    other.dw[1] = 7;
    EXPECT_TRUE(m.SetCommandItemWidth(36097, &other));
    EXPECT_EQ(other.dw[1], 7u);
    BFR_ItemDesc edit = {};
    edit.dwType = 3;
    edit.dw[1] = 7;
    EXPECT_TRUE(m.SetCommandItemWidth(36101, &edit));
    EXPECT_EQ(edit.dw[1], 7u);
}

TEST_F(ToolBars, ButtonsLendTheirImagesToTheMenus)
{
    CMenuXP::SetXPMenu(TRUE);
    CMenuXP::RemoveAll();
    mgr.changeImage[kImageHorzOnly] = 0xA0E0;
    CVelkToolBar* p = MakeBar(211, "作業", {kImage, kEdit, kImageHorzOnly});
    ASSERT_NE(p, nullptr);
    HIMAGELIST hList = nullptr;
    int nImage = -1;
    ASSERT_TRUE(CMenuXP::GetMenuItemImage(kImage, &hList, &nImage)) << "shown, the bar lends its images";
    EXPECT_EQ(nImage, 0);
    EXPECT_EQ(hList, reinterpret_cast<HIMAGELIST>(p->SendMessage(TB_GETIMAGELIST)));
    ASSERT_TRUE(CMenuXP::GetMenuItemImage(0xA0E0, &hList, &nImage)) << "under the image id the manager names";
    EXPECT_EQ(nImage, 1);
    EXPECT_FALSE(CMenuXP::GetMenuItemImage(kImageHorzOnly, nullptr, nullptr));
    EXPECT_FALSE(CMenuXP::GetMenuItemImage(kEdit, nullptr, nullptr)) << "a control has no image";

    // the images of one command for the menu drawing
    std::vector<std::pair<HIMAGELIST, int>> images;
    EXPECT_TRUE(CVelkToolBar::CollectButtonImages(p, kImage, images));
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].second, 0);
    EXPECT_FALSE(CVelkToolBar::CollectButtonImages(p, 0, images));
    EXPECT_TRUE(images.empty());
    EXPECT_FALSE(CVelkToolBar::CollectButtonImages(p, kEdit, images));

    // hidden, the bar takes them back; shown again, it lends them anew
    host.Frame()->ShowControlBar(p, FALSE, FALSE);
    EXPECT_FALSE(CMenuXP::GetMenuItemImage(kImage, nullptr, nullptr));
    host.Frame()->ShowControlBar(p, TRUE, FALSE);
    EXPECT_TRUE(CMenuXP::GetMenuItemImage(kImage, nullptr, nullptr));
    // without the owner-drawn menus nothing is lent
    CMenuXP::RemoveAll();
    CMenuXP::SetXPMenu(FALSE);
    p->UpdateMenuImages(TRUE);
    EXPECT_EQ(CMenuXP::GetImageCount(), 0);
    CMenuXP::SetXPMenu(TRUE);
}

TEST_F(ToolBars, AButtonIsMovedByDragAndDrop)
{
    CVelkToolBar* a = MakeBar(212, "甲", {kImage, kImageHorzOnly}, TRUE);
    CVelkToolBar* b = MakeBar(213, "乙", {kImage + 0x20}, TRUE);
    mgr.AddImage(kImage + 0x20, 2, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    host.Facade().BeginCustomize();
    EXPECT_EQ(a->m_byCustomize, 1);
    // dragged from its place onto the middle of the other bar's button
    auto drag = [&](CVelkToolBar* pFrom, int nButton, CPoint ptTo) {
        const CRect rc = pFrom->GetButtonScreenRect(nButton);
        const CPoint ptStart = rc.CenterPoint();
        POINT pt = ptTo;
        ::ScreenToClient(pFrom->m_hWnd, &pt);
        ::PostMessageA(pFrom->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        ::PostMessageA(pFrom->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        BFR_ToolItem item = *pFrom->GetItemPtr(pFrom->FindItem(pFrom->GetItemID(nButton)));
        host.Facade().BeginButtonDrag(pFrom, rc, ptStart, item);
        CFramesHost::Pump();
    };
    const CRect target = b->GetButtonScreenRect(0);
    const CPoint ptTarget(target.left + 2, target.CenterPoint().y);
    HWND hUnder = ::WindowFromPoint(ptTarget);
    if (hUnder != b->m_hWnd && !::IsChild(b->m_hWnd, hUnder))
        GTEST_SKIP() << "another window lies over the target bar";
    drag(a, 0, ptTarget);
    EXPECT_LT(a->FindItem(kImage), 0) << "the button left its bar";
    ASSERT_GE(b->FindItem(kImage), 0) << "and came to the other";
    EXPECT_EQ(b->FindItem(kImage), 0) << "in front of the button it landed on";
    EXPECT_EQ(host.Facade().GetDropMarkBar(), b) << "it is the customise selection";

    // dropped on its own place: nothing changes
    const int nCount = b->GetItemCount();
    drag(b, 0, b->GetButtonScreenRect(0).CenterPoint());
    EXPECT_EQ(b->GetItemCount(), nCount);
    EXPECT_EQ(b->FindItem(kImage), 0);

    // an application-common bar refuses other equipment's commands: the
    // button is gone from its bar and does not come back
    a->m_byAppCommon = 1;
    drag(b, 0, a->GetButtonScreenRect(0).CenterPoint());
    EXPECT_LT(b->FindItem(kImage), 0);
    EXPECT_LT(a->FindItem(kImage), 0);
    host.Facade().EndCustomize();
    EXPECT_EQ(a->m_byCustomize, 0);
}

TEST_F(ToolBars, ADeletedControlLeavesTheNotificationTable)
{
    const DWORD kNotified = 0xA020;
    mgr.AddControl(kNotified, 3, ES_AUTOHSCROLL, 60, 0, {{77, 0x465}});
    CVelkToolBar* p = MakeBar(214, "作業", {kImage, kNotified});
    ASSERT_NE(p, nullptr);
    CWnd* pEdit = p->GetDlgItem(kNotified);
    ASSERT_NE(pEdit, nullptr);
    const HWND hEdit = pEdit->m_hWnd;
    auto registered = [&](HWND h) {
        for (UINT i = 0; i < mgr.m_notifies.GetSize(); ++i) {
            const BFR_NotifyEntry* e = mgr.m_notifies.GetAt(i);
            for (UINT k = 0; e->pTargets && k < e->pTargets->GetSize(); ++k)
                if (e->pTargets->GetAt(k)->hWnd == h)
                    return true;
        }
        return false;
    };
    EXPECT_TRUE(registered(hEdit)) << "the control hears its command's notification";
    EXPECT_EQ(p->DeleteItem(p->FindItem(kNotified)), 1);
    EXPECT_FALSE(::IsWindow(hEdit));
    EXPECT_FALSE(registered(hEdit)) << "no notification goes to the window once it is gone";
    mgr.PostNotify(77);
    CFramesHost::Pump();
}

TEST_F(ToolBars, AButtonCaptionIsFittedByWholeCharacters)
{
    HDC hdc = ::GetDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    auto width = [&](const CString& s) {
        SIZE sz = {0, 0};
        ::GetTextExtentPoint32A(hdc, s, s.GetLength(), &sz);
        return static_cast<int>(sz.cx);
    };
    // cut from the end, a double-byte character never halved; the trail
    // byte of 表 ("\x95\x5C") reads as a lead byte when read backwards
    const CString strText = "表表表表表表表表";
    for (int cx : {0, 5, 20, 37, 60}) {
        const CString s = CVelkButton::FitCaption(hdc, strText, cx);
        EXPECT_LE(width(s), cx) << cx;
        EXPECT_EQ(s.GetLength() % 2, 0) << cx;
        EXPECT_EQ(strText.Left(s.GetLength()), s) << cx;
    }
    // padded with blanks up to the width, and only so far
    const CString pad = CVelkButton::FitCaption(hdc, "A", 80);
    EXPECT_EQ(pad.Left(1), "A");
    EXPECT_LE(width(pad), 80);
    EXPECT_GT(width(pad + " "), 80);
    EXPECT_LE(CVelkButton::FitCaption(hdc, "A", 1000000).GetLength(), 1 + 512) << "the padding stops";
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(nullptr, hdc);
}

TEST_F(ToolBars, ACopiedDescriptorOwnsWhatItHolds)
{
    BFR_ItemDesc src = {};
    src.dwType = 2;
    src.dw[0] = 2;
    src.dw[1] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(::CreateBitmap(4, 4, 1, 1, nullptr)));
    src.dw[2] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(_strdup("C:\\user\\b.bmp")));
    BFR_ItemDesc copy = {};
    BFR_ItemDesc::Copy(&copy, &src);
    EXPECT_EQ(copy.Bitmap(), nullptr) << "the copy loads its own image when it needs one";
    ASSERT_NE(copy.FileName(), nullptr);
    EXPECT_NE(copy.FileName(), src.FileName());
    const HBITMAP hbm = src.Bitmap();
    src.Free();
    EXPECT_EQ(::GetObjectType(hbm), 0u) << "the source's bitmap is gone";
    EXPECT_EQ(src.dw[1], 0u) << "and its field cleared";
    EXPECT_EQ(src.dw[2], 0u);
    EXPECT_STREQ(copy.FileName(), "C:\\user\\b.bmp") << "the copy's name stays";
    copy.Free();
    EXPECT_EQ(copy.FileName(), nullptr);
}

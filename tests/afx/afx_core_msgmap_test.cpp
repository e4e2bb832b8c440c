// The message-map entries of windows, dispatched from real window messages:
// every parameter arrives unpacked as its handler declares it.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include <string>
#include <vector>

namespace {

// The number is given out at run time and is no constant, so the map uses ON_REGISTERED_MESSAGE
// with this variable instead of ON_MESSAGE.
UINT g_probeMsg = RegisterWindowMessageA("VQ.AfxCoreMsgMapTest");

// Records what its handlers receive. Plain values become text in calls, pointers go into the
// last... fields, and some handlers return a value computed from their arguments so that
// SendMessageA itself shows the outcome.
class CProbeWnd : public CWnd
{
public:
    std::vector<std::string> calls;
    // The pointers kept here are not owned. The test reads them right after the message that set
    // them, while the handles behind them are still alive.
    CWnd* lastWnd = nullptr;
    CDC* lastDC = nullptr;
    CMenu* lastMenu = nullptr;
    UINT lastCtl = 0;
    void Note(const std::string& s) { calls.push_back(s); }

    afx_msg void OnSize(UINT t, int cx, int cy) { Note("size " + std::to_string(t) + " " + std::to_string(cx) + " " + std::to_string(cy)); }
    afx_msg void OnMove(int x, int y) { Note("move " + std::to_string(x) + " " + std::to_string(y)); }
    afx_msg void OnLButtonDown(UINT f, CPoint p) { Note("lbutton " + std::to_string(f) + " " + std::to_string(p.x) + " " + std::to_string(p.y)); }
    afx_msg BOOL OnMouseWheel(UINT f, short d, CPoint p) { Note("wheel " + std::to_string(f) + " " + std::to_string(d) + " " + std::to_string(p.x)); return TRUE; }
    afx_msg BOOL OnSetCursor(CWnd* w, UINT hit, UINT msg) { lastWnd = w; Note("cursor " + std::to_string(hit) + " " + std::to_string(msg)); return TRUE; }
    // 77 is neither TRUE nor FALSE, so the sender can see that the handler's own result comes back
    // unchanged.
    afx_msg BOOL OnEraseBkgnd(CDC* dc) { lastDC = dc; return 77; }
    afx_msg void OnKeyDown(UINT c, UINT rep, UINT fl) { Note("key " + std::to_string(c) + " " + std::to_string(rep) + " " + std::to_string(fl)); }
    afx_msg void OnTimer(UINT_PTR id) { Note("timer " + std::to_string(id)); }
    afx_msg void OnContextMenu(CWnd* w, CPoint p) { lastWnd = w; Note("context " + std::to_string(p.x) + " " + std::to_string(p.y)); }
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* w, UINT ctl) { lastDC = dc; lastWnd = w; lastCtl = ctl; return reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)); }
    afx_msg void OnInitMenuPopup(CMenu* m, UINT i, BOOL sys) { lastMenu = m; Note("popup " + std::to_string(i) + " " + std::to_string(sys)); }
    // Packs both values again, so the sender gets back the word pair it sent if they were unpacked
    // in the right order.
    afx_msg LRESULT OnMenuChar(UINT c, UINT fl, CMenu* m) { lastMenu = m; return MAKELRESULT(c, fl); }
    // Matches only if the x coordinate was sign-extended: as an unsigned word, -5 would arrive as
    // 65531.
    afx_msg LRESULT OnNcHitTest(CPoint p) { return p.x == -5 ? HTCAPTION : HTCLIENT; }
    afx_msg BOOL OnCopyData(CWnd* w, COPYDATASTRUCT* cds) { lastWnd = w; return static_cast<BOOL>(cds->dwData); }
    // A null sb means the window's own scroll bar, not a control, sent the message. The note then
    // lacks " bar".
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* sb) { Note("vscroll " + std::to_string(code) + " " + std::to_string(pos) + (sb ? " bar" : "")); }
    afx_msg void OnShowWindow(BOOL b, UINT st) { Note("show " + std::to_string(b) + " " + std::to_string(st)); }
    // The weight of 10 makes swapped parameters visible: 4 and 3 give 43, the other way round 34.
    afx_msg LRESULT OnProbe(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w * 10 + l); }
    afx_msg LRESULT OnUserMsg(WPARAM w, LPARAM) { return static_cast<LRESULT>(w + 1); }
    afx_msg void OnCmdA() { Note("command A"); }
    afx_msg void OnCmdRange(UINT id) { Note("range " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

// Each entry ties a message to a handler and to the way its wParam and lParam are unpacked. The
// command range includes both ends, so 5199 still belongs to it and 5200 does not.
BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_CONTEXTMENU()
    ON_WM_CTLCOLOR()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUCHAR()
    ON_WM_NCHITTEST()
    ON_WM_COPYDATA()
    ON_WM_SHOWWINDOW()
    ON_WM_VSCROLL()
    ON_REGISTERED_MESSAGE(g_probeMsg, &CProbeWnd::OnProbe)
    ON_MESSAGE(WM_USER + 9, &CProbeWnd::OnUserMsg)
    ON_COMMAND(5001, &CProbeWnd::OnCmdA)
    ON_COMMAND_RANGE(5100, 5199, &CProbeWnd::OnCmdRange)
END_MESSAGE_MAP()

} // namespace

TEST(AfxCoreMsgMap, WindowMessagesReachTheirHandlersUnpacked)
{
    CProbeWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    HWND h = w.m_hWnd;
    // Creating a window already sends it messages, such as WM_SIZE and WM_MOVE, so their notes are
    // thrown away before the list is compared.
    w.calls.clear();

    SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240));
    SendMessageA(h, WM_MOVE, 0, MAKELPARAM(-10, 20));
    // The flags are 1 + 4 = 5. The negative x checks that mouse coordinates are signed, as they
    // are left of the client area.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-2, 7));
    // The high word holds the wheel distance and is signed: -120 travels as 0xFF88 and must not
    // arrive as 65416.
    SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -120), MAKELPARAM(15, 16));
    EXPECT_EQ(TRUE, SendMessageA(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // FromHandle finds the existing object for the handle, so handler and test see the same
    // pointer.
    EXPECT_EQ(CWnd::FromHandle(h), w.lastWnd);
    // The low word is the repeat count 3, the high word 0x41 the flags 65, and VK_F5 is 116, which
    // gives "key 116 3 65".
    SendMessageA(h, WM_KEYDOWN, VK_F5, 0x00410003);
    SendMessageA(h, WM_TIMER, 42, 0);
    SendMessageA(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(-1, -1));
    SendMessageA(h, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    SendMessageA(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40000), 0);  // positions above 32767 stay positive
    // SendMessageA returns only after the handler has run, so the notes stand in sending order and
    // the whole list can be compared at once.
    EXPECT_EQ((std::vector<std::string>{ "size 0 320 240", "move -10 20", "lbutton 5 -2 7", "wheel 8 -120 15",
                                         "cursor 1 512", "key 116 3 65", "timer 42", "context -1 -1",
                                         "show 1 3", "vscroll 5 40000" }),
              w.calls);

    HDC dc = GetDC(h);
    EXPECT_EQ(77, SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0));
    ASSERT_NE(nullptr, w.lastDC);
    // The handler gets a CDC around the very handle that was sent, not around a copy.
    EXPECT_EQ(dc, w.lastDC->m_hDC);
    EXPECT_EQ(reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH)),
              SendMessageA(h, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
    // One map entry serves several WM_CTLCOLOR... messages. The kind of control is worked out from
    // the message number, so EDIT and STATIC arrive as different values.
    EXPECT_EQ(static_cast<UINT>(CTLCOLOR_EDIT), w.lastCtl);
    SendMessageA(h, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h));
    EXPECT_EQ(static_cast<UINT>(CTLCOLOR_STATIC), w.lastCtl);
    ReleaseDC(h, dc);

    HMENU m = CreatePopupMenu();
    w.calls.clear();
    SendMessageA(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m), MAKELPARAM(2, FALSE));
    ASSERT_NE(nullptr, w.lastMenu);
    EXPECT_EQ(m, w.lastMenu->m_hMenu);
    EXPECT_EQ(MAKELRESULT('x', MF_POPUP), SendMessageA(h, WM_MENUCHAR, MAKEWPARAM('x', MF_POPUP), reinterpret_cast<LPARAM>(m)));
    // This menu was never attached to the window, so nothing else destroys it.
    DestroyMenu(m);

    EXPECT_EQ(HTCAPTION, SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(-5, 3)));
    COPYDATASTRUCT cds = { 9, 0, nullptr };
    EXPECT_EQ(9, SendMessageA(h, WM_COPYDATA, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cds)));
    // 4 * 10 + 3 = 43 through the registered message. The next line does the same for a fixed
    // number: 7 + 1 = 8.
    EXPECT_EQ(43, SendMessageA(h, g_probeMsg, 4, 3));
    EXPECT_EQ(8, SendMessageA(h, WM_USER + 9, 7, 0));

    w.calls.clear();
    // High word and lParam are 0, the form of a menu command. The handler for a single id gets no
    // argument, the one for the range is told which id came.
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(5001, 0), 0);
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(5150, 0), 0);
    SendMessageA(h, WM_COMMAND, MAKEWPARAM(5200, 0), 0);  // no handler
    EXPECT_EQ((std::vector<std::string>{ "command A", "range 5150" }), w.calls);
    w.DestroyWindow();
}

// The state that update handlers set reaches menu items and controls.
TEST(AfxCoreMsgMap, CmdUiSetsMenuItemsAndControls)
{
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, 6001, "&Open");
    AppendMenuA(m, MF_STRING, 6002, "&Save");
    CCmdUI ui;
    ui.m_pMenu = CMenu::FromHandle(m);
    ui.m_nIndexMax = 2;
    // The item is picked by its position, not by its id, so 1 means the second one, "&Save".
    // m_nIndexMax is the number of items.
    ui.m_nIndex = 1;
    ui.m_nID = 6002;
    ui.Enable(FALSE);
    EXPECT_TRUE(ui.m_bEnableChanged);
    ui.SetCheck(1);
    // Set last on purpose for the checks below: changing the text must not lose the grey state,
    // the check mark or the id 6002.
    ui.SetText("保存(&S)");
    UINT state = GetMenuState(m, 1, MF_BYPOSITION);
    EXPECT_TRUE(state & MF_GRAYED);
    EXPECT_TRUE(state & MF_CHECKED);
    char text[64] = {};
    GetMenuStringA(m, 1, text, sizeof(text), MF_BYPOSITION);
    EXPECT_STREQ("保存(&S)", text);
    EXPECT_EQ(6002u, GetMenuItemID(m, 1));
    ui.Enable(TRUE);
    // SetRadio(FALSE) takes the mark off again, just as SetCheck(0) would.
    ui.SetRadio(FALSE);
    state = GetMenuState(m, 1, MF_BYPOSITION);
    EXPECT_FALSE(state & (MF_GRAYED | MF_CHECKED));
    EXPECT_EQ(0u, GetMenuState(m, 0, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED));  // the other item untouched
    DestroyMenu(m);

    CProbeWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    // For a child window the menu parameter carries the control id, here 7001.
    HWND hBtn = CreateWindowExA(0, "BUTTON", "x", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, parent.m_hWnd,
                                reinterpret_cast<HMENU>(7001), nullptr, nullptr);
    ASSERT_NE(nullptr, hBtn);
    CCmdUI btn;
    // With m_pOther set and no menu, the same calls act on the control: SetCheck, Enable and
    // SetText change the button itself.
    btn.m_pOther = CWnd::FromHandle(hBtn);
    btn.m_nID = 7001;
    btn.SetCheck(1);
    EXPECT_EQ(BST_CHECKED, SendMessageA(hBtn, BM_GETCHECK, 0, 0));
    btn.Enable(FALSE);
    EXPECT_FALSE(IsWindowEnabled(hBtn));
    btn.SetText("ソ");
    char buf[16] = {};
    GetWindowTextA(hBtn, buf, sizeof(buf));
    EXPECT_STREQ("ソ", buf);
    // Destroying the parent also destroys the button, so that needs no call of its own.
    parent.DestroyWindow();
}

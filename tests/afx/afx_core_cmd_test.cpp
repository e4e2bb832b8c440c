// Run-time classes, message maps, command routing and CCmdUI.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include <string>
#include <vector>

namespace {

// Exercises command routing without any window: small command targets carry message maps whose
// handlers append a word to this shared log, and the tests compare the log with the expected
// calls. Commands, notifications and item updates enter through OnCmdMsg or DoUpdate, window
// messages through a looked-up map entry and AfxDispatchMsg, and a control's own notifications
// through AfxReflectChildNotify. The fixture empties the log before each test, and tests that
// check several calls empty it again in between. Reference counts and the wait cursor are checked
// on plain targets.
std::vector<std::string> g_calls;

class CBaseTarget : public CCmdTarget
{
    DECLARE_DYNCREATE(CBaseTarget)
public:
    void OnOpen() { g_calls.push_back("base:open"); }
    void OnSave() { g_calls.push_back("base:save"); }
    // The answer of an EX handler decides the routing: TRUE ends the command here, FALSE lets it
    // travel on.
    BOOL OnEx(UINT nID) { g_calls.push_back("base:ex" + std::to_string(nID)); return TRUE; }
    // Sets two properties at once, so the test can see that both reach the item.
    void OnUpdateSave(CCmdUI* p) { p->Enable(FALSE); p->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CBaseTarget, CCmdTarget)
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_COMMAND(100, &CBaseTarget::OnOpen)
    ON_COMMAND(101, &CBaseTarget::OnSave)
    ON_COMMAND_EX(102, &CBaseTarget::OnEx)
    ON_UPDATE_COMMAND_UI(101, &CBaseTarget::OnUpdateSave)
END_MESSAGE_MAP()

UINT g_regMsg = RegisterWindowMessageA("VQ.AfxCoreCmdTest");

// Reuses the handler names of its base without virtual functions; which one runs is settled by the
// message maps, the derived map being searched first. Command 101 has no entry here and so falls
// through to the base.
class CDerivedTarget : public CBaseTarget
{
    // Gives the class run-time type information but no creation by name, unlike its base.
    DECLARE_DYNAMIC(CDerivedTarget)
public:
    void OnOpen() { g_calls.push_back("derived:open"); }
    // Answers FALSE on purpose, to show that the base class's entry for 102 is still not tried.
    BOOL OnEx(UINT nID) { g_calls.push_back("derived:ex" + std::to_string(nID)); return FALSE; }
    void OnRange(UINT nID) { g_calls.push_back("range" + std::to_string(nID)); }
    void OnUpdateRange(CCmdUI* p) { p->SetText(("item" + std::to_string(p->m_nID)).c_str()); }
    void OnUpdatePass(CCmdUI* p) { p->ContinueRouting(); }
    // The result goes back through r, separately from whether the notification was handled.
    void OnNotifyClick(NMHDR* h, LRESULT* r) { g_calls.push_back("notify" + std::to_string(h->idFrom)); *r = 7; }
    void OnBtn() { g_calls.push_back("button"); }
    // window-message handlers, dispatched by signature kind
    void OnSize(UINT type, int cx, int cy) { g_calls.push_back("size" + std::to_string(type) + ":" + std::to_string(cx) + "x" + std::to_string(cy)); }
    void OnMouse(UINT flags, CPoint p) { g_calls.push_back("mouse" + std::to_string(flags) + ":" + std::to_string(p.x) + "," + std::to_string(p.y)); }
    LRESULT OnReg(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
    LRESULT OnUser(WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); }
    DECLARE_MESSAGE_MAP()
};

// Builds a raw map entry for a window message. The static_cast checks the handler against the
// written type before the cast to AFX_PMSG erases it. The dispatcher then has only sig to go by,
// so sig and type must describe the same arguments; a mismatch would call the handler with the
// wrong ones.
#define TEST_WM_ENTRY(msg, sig, type, fn) \
    { msg, 0, 0, 0, sig, (AFX_PMSG)(static_cast<type>(&ThisClass::fn)) },

// The last entry below is for a registered message. Its number is known only at run time, so the
// entry carries 0xC000 and, in the signature slot, the address of g_regMsg, from which the lookup
// reads the number.
IMPLEMENT_DYNAMIC(CDerivedTarget, CBaseTarget)
BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_COMMAND(100, &CDerivedTarget::OnOpen)
    ON_COMMAND_EX(102, &CDerivedTarget::OnEx)
    ON_COMMAND_RANGE(200, 209, &CDerivedTarget::OnRange)
    ON_UPDATE_COMMAND_UI_RANGE(200, 209, &CDerivedTarget::OnUpdateRange)
    ON_UPDATE_COMMAND_UI(300, &CDerivedTarget::OnUpdatePass)
    ON_NOTIFY(NM_CLICK, 400, &CDerivedTarget::OnNotifyClick)
    ON_BN_CLICKED(401, &CDerivedTarget::OnBtn)
    TEST_WM_ENTRY(WM_SIZE, AfxSig_v_u_i_i, void (CCmdTarget::*)(UINT, int, int), OnSize)
    TEST_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_v_u_p, void (CCmdTarget::*)(UINT, CPoint), OnMouse)
    TEST_WM_ENTRY(WM_USER + 5, AfxSig_l_w_l, LRESULT (CCmdTarget::*)(WPARAM, LPARAM), OnUser)
    { 0xC000, 0, 0, 0, (UINT_PTR)(&g_regMsg), (AFX_PMSG)(static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(&ThisClass::OnReg)) },
END_MESSAGE_MAP()

// A user-interface item that records what the handlers set.
class CRecordUI : public CCmdUI
{
public:
    // -1 means that no one has set the value, which keeps "left alone" apart from FALSE.
    int enabled = -1, checked = -1;
    std::string text;
    // The flag tells DoUpdate that a handler has decided. Without it command 101, which has a
    // command handler, would be enabled again after OnUpdateSave disabled it.
    void Enable(BOOL b) override { enabled = b; m_bEnableChanged = TRUE; }
    void SetCheck(int n) override { checked = n; }
    void SetText(LPCSTR s) override { text = s; }
};

class AfxCoreCmd : public ::testing::Test
{
protected:
    void SetUp() override { g_calls.clear(); }
};

} // namespace

TEST_F(AfxCoreCmd, RunTimeClassesKnowTheirBasesAndCreateByName)
{
    CDerivedTarget d;
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CDerivedTarget)));
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CBaseTarget)));
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(d.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_STREQ("CDerivedTarget", d.GetRuntimeClass()->m_lpszClassName);
    EXPECT_FALSE(d.IsSerializable());
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CDerivedTarget)->CreateObject());  // no dynamic creation

    CObject* p = RUNTIME_CLASS(CBaseTarget)->CreateObject();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(RUNTIME_CLASS(CBaseTarget), p->GetRuntimeClass());
    delete p;
    EXPECT_EQ(RUNTIME_CLASS(CBaseTarget), CRuntimeClass::FromName("CBaseTarget"));
    // The class is dynamic but not creatable, and the lookup by name does not find it.
    EXPECT_EQ(nullptr, CRuntimeClass::FromName("CDerivedTarget"));
    p = CRuntimeClass::CreateObject("CBaseTarget");
    ASSERT_NE(nullptr, p);
    EXPECT_NE(nullptr, DYNAMIC_DOWNCAST(CCmdTarget, p));
    // An object of an unrelated class gives null instead of a bad pointer.
    EXPECT_EQ(nullptr, DYNAMIC_DOWNCAST(CFileException, p));
    delete p;
}

TEST_F(AfxCoreCmd, CommandsGoToTheMostDerivedHandler)
{
    CDerivedTarget d;
    struct Case { UINT id; int code; BOOL handled; const char* call; };
    // The range 200 to 209 includes both ends, so 209 is handled and 210 is not. For 401 the
    // notification code must match as well as the id: a click is taken, a change is not.
    const Case cases[] = {
        { 100, CN_COMMAND, TRUE, "derived:open" },
        { 101, CN_COMMAND, TRUE, "base:save" },
        { 205, CN_COMMAND, TRUE, "range205" },
        { 209, CN_COMMAND, TRUE, "range209" },
        { 210, CN_COMMAND, FALSE, nullptr },
        { 401, BN_CLICKED, TRUE, "button" },
        { 401, EN_CHANGE, FALSE, nullptr },
        { 999, CN_COMMAND, FALSE, nullptr },
    };
    for (const Case& c : cases) {
        g_calls.clear();
        EXPECT_EQ(c.handled, d.OnCmdMsg(c.id, c.code, nullptr, nullptr)) << c.id;
        if (c.call) EXPECT_EQ(std::vector<std::string>{ c.call }, g_calls) << c.id;
        else EXPECT_TRUE(g_calls.empty()) << c.id;
    }
    // the first entry decides: ON_COMMAND_EX answering FALSE sends the
    // command on to the next command target, not to the base class's entry
    g_calls.clear();
    EXPECT_FALSE(d.OnCmdMsg(102, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{ "derived:ex102" }), g_calls);
    CBaseTarget base;
    g_calls.clear();
    EXPECT_TRUE(base.OnCmdMsg(102, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{ "base:ex102" }), g_calls);

    // a handler lookup calls nothing
    g_calls.clear();
    // A non-null info turns the call into a question: it is filled with the target that would
    // handle the command.
    AFX_CMDHANDLERINFO info = { nullptr, nullptr };
    EXPECT_TRUE(d.OnCmdMsg(101, CN_COMMAND, nullptr, &info));
    // The handler is found in the base class's map, but the target is still the object itself.
    EXPECT_EQ(&d, info.pTarget);
    EXPECT_TRUE(g_calls.empty());

    NMHDR hdr = { nullptr, 400, static_cast<UINT>(NM_CLICK) };
    LRESULT r = 0;
    AFX_NOTIFY n = { &r, &hdr };
    // The code packs two values: the notification in the low word and WM_NOTIFY in the high word.
    // NM_CLICK is -2, so the low word is 0xFFFE.
    EXPECT_TRUE(d.OnCmdMsg(400, MAKELONG(NM_CLICK, WM_NOTIFY), &n, nullptr));
    EXPECT_EQ(7, r);
    // Same id, other notification: the entry for 400 matches clicks only.
    EXPECT_FALSE(d.OnCmdMsg(400, MAKELONG(NM_DBLCLK, WM_NOTIFY), &n, nullptr));
}

TEST_F(AfxCoreCmd, UpdateUiAsksTheHandlersAndDisablesWithoutOne)
{
    CDerivedTarget d;
    CRecordUI ui;
    ui.m_nID = 101;
    // The second argument asks for the item to be disabled when nothing handles its command.
    EXPECT_TRUE(ui.DoUpdate(&d, TRUE));
    EXPECT_EQ(FALSE, ui.enabled);
    EXPECT_EQ(1, ui.checked);

    CRecordUI range;
    range.m_nID = 203;
    EXPECT_TRUE(range.DoUpdate(&d, TRUE));
    // One range handler serves ids 200 to 209 and tells them apart by m_nID.
    EXPECT_EQ("item203", range.text);
    EXPECT_EQ(TRUE, range.enabled);  // no update handler set it; a command handler exists

    CRecordUI none;
    none.m_nID = 777;
    EXPECT_FALSE(none.DoUpdate(&d, TRUE));
    EXPECT_EQ(FALSE, none.enabled);  // no handler at all: disabled
    CRecordUI keep;
    keep.m_nID = 777;
    keep.DoUpdate(&d, FALSE);
    EXPECT_EQ(-1, keep.enabled);  // left alone

    CRecordUI pass;
    pass.m_nID = 300;
    EXPECT_FALSE(pass.DoUpdate(&d, FALSE));  // ContinueRouting: not handled here
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(AfxCoreCmd, WindowMessagesAreUnpackedBySignature)
{
    CDerivedTarget d;
    const AFX_MSGMAP* map = AfxGetMessageMap(&d);
    LRESULT r = -1;
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(map, WM_SIZE);
    ASSERT_NE(nullptr, e);
    // WM_SIZE carries the kind in wParam and the size in the two halves of lParam: SIZE_MAXIMIZED
    // is 2, so the log reads size2:640x480.
    EXPECT_TRUE(AfxDispatchMsg(&d, e, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), &r));
    e = AfxFindMessageEntry(map, WM_LBUTTONDOWN);
    ASSERT_NE(nullptr, e);
    // Mouse coordinates are signed 16-bit halves. -3 is packed as 0xFFFD and must be sign-extended
    // on the way out, or the handler would see 65533.
    EXPECT_TRUE(AfxDispatchMsg(&d, e, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 20), &r));
    EXPECT_EQ((std::vector<std::string>{ "size2:640x480", "mouse1:-3,20" }), g_calls);

    e = AfxFindMessageEntry(map, WM_USER + 5);
    ASSERT_NE(nullptr, e);
    // OnUser doubles wParam, so 21 comes back as 42 and shows that the handler's return value
    // reaches r.
    EXPECT_TRUE(AfxDispatchMsg(&d, e, WM_USER + 5, 21, 0, &r));
    EXPECT_EQ(42, r);
    e = AfxFindMessageEntry(map, g_regMsg);
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(AfxDispatchMsg(&d, e, g_regMsg, 3, 4, &r));
    EXPECT_EQ(7, r);
    // The registered message matches by its exact number, not by lying in the same range.
    EXPECT_EQ(nullptr, AfxFindMessageEntry(map, g_regMsg + 1));
    EXPECT_EQ(nullptr, AfxFindMessageEntry(map, WM_PAINT));
    // Stepping on to the base map leaves the derived class's entries behind, so WM_SIZE is not
    // found there.
    EXPECT_EQ(nullptr, AfxFindMessageEntry(AfxGetMessageMap(static_cast<CBaseTarget*>(&d)) ->pfnGetBaseMap(), WM_SIZE));
}

namespace {

// A control that handles some of its own notifications.
class CReflectTarget : public CCmdTarget
{
public:
    // Chooses the answer of OnChange: FALSE here means the control keeps the notification, TRUE
    // means it lets the parent have it.
    BOOL passChange = FALSE;
    void OnClicked() { g_calls.push_back("clicked"); }
    BOOL OnChange() { g_calls.push_back("change"); return !passChange; }
    void OnClick(NMHDR* h, LRESULT* r) { g_calls.push_back("click" + std::to_string(h->idFrom)); *r = 5; }
    BOOL OnDblClk(NMHDR*, LRESULT*) { g_calls.push_back("dblclk"); return FALSE; }
    // Entered in the map under WM_REFLECT_BASE + WM_DRAWITEM, so a reflected request is told apart
    // from a plain WM_DRAWITEM sent to the control itself.
    LRESULT OnDraw(WPARAM w, LPARAM) { g_calls.push_back("draw" + std::to_string(w)); return TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectTarget, CCmdTarget)
    ON_CONTROL_REFLECT(BN_CLICKED, &CReflectTarget::OnClicked)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, &CReflectTarget::OnChange)
    ON_NOTIFY_REFLECT(NM_CLICK, &CReflectTarget::OnClick)
    ON_NOTIFY_REFLECT_EX(NM_DBLCLK, &CReflectTarget::OnDblClk)
    TEST_WM_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, AfxSig_l_w_l, LRESULT (CCmdTarget::*)(WPARAM, LPARAM), OnDraw)
END_MESSAGE_MAP()

} // namespace

TEST_F(AfxCoreCmd, ControlsTakeTheirReflectedNotifications)
{
    CReflectTarget c;
    LRESULT r = 0;
    // The wParam of WM_COMMAND holds the control id in its low word and the notification code in
    // its high word. TRUE means that the control has dealt with it and the parent need not.
    EXPECT_TRUE(AfxReflectChildNotify(&c, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), 0, &r));
    EXPECT_EQ(1, r);
    EXPECT_TRUE(AfxReflectChildNotify(&c, WM_COMMAND, MAKEWPARAM(10, EN_CHANGE), 0, &r));
    c.passChange = TRUE;  // answered FALSE: the parent handles it after all
    EXPECT_FALSE(AfxReflectChildNotify(&c, WM_COMMAND, MAKEWPARAM(10, EN_CHANGE), 0, &r));
    // There is no entry for a double click, so the control leaves it to the parent and logs
    // nothing.
    EXPECT_FALSE(AfxReflectChildNotify(&c, WM_COMMAND, MAKEWPARAM(10, BN_DOUBLECLICKED), 0, &r));
    NMHDR h = { nullptr, 12, static_cast<UINT>(NM_CLICK) };
    // Reset, so that the 5 below can only come from OnClick.
    r = 0;
    EXPECT_TRUE(AfxReflectChildNotify(&c, WM_NOTIFY, 12, reinterpret_cast<LPARAM>(&h), &r));
    EXPECT_EQ(5, r);
    h.code = static_cast<UINT>(NM_DBLCLK);
    // The handler does run, as "dblclk" in the log shows, but its FALSE hands the notification on.
    EXPECT_FALSE(AfxReflectChildNotify(&c, WM_NOTIFY, 12, reinterpret_cast<LPARAM>(&h), &r));
    EXPECT_TRUE(AfxReflectChildNotify(&c, WM_DRAWITEM, 3, 0, &r));
    EXPECT_FALSE(AfxReflectChildNotify(&c, WM_MEASUREITEM, 3, 0, &r));
    // "change" stands twice because OnChange also ran the time it passed the notification on; the
    // unhandled double click and WM_MEASUREITEM leave no trace.
    EXPECT_EQ((std::vector<std::string>{ "clicked", "change", "change", "click12", "dblclk", "draw3" }), g_calls);
    // the control's ordinary commands are not mistaken for reflected ones
    EXPECT_FALSE(c.OnCmdMsg(0, BN_CLICKED, nullptr, nullptr));
}

TEST_F(AfxCoreCmd, ReferenceCountEndsInFinalRelease)
{
    // Kept outside the object, which is gone by the time the count is read, and static because a
    // local class cannot use automatic variables of its function.
    static int s_released = 0;
    struct CCounted : CCmdTarget
    {
        // The base version deletes the object, so nothing of it may be touched after that call.
        void OnFinalRelease() override { ++s_released; CCmdTarget::OnFinalRelease(); }
    };
    CCounted* p = new CCounted;
    // A new target starts with one reference, so the first AddRef answers 2.
    EXPECT_EQ(2u, p->InternalAddRef());
    EXPECT_EQ(1u, p->InternalRelease());
    EXPECT_EQ(0, s_released);
    // The last release runs OnFinalRelease; p dangles from here on and must not be deleted again.
    EXPECT_EQ(0u, p->InternalRelease());
    EXPECT_EQ(1, s_released);
}

TEST_F(AfxCoreCmd, WaitCursorStaysUntilTheOutermostEnds)
{
    CCmdTarget t;
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // Begin and end calls are counted. Two begins need two ends, so the first end below keeps the
    // hourglass.
    t.BeginWaitCursor();
    t.BeginWaitCursor();
    EXPECT_EQ(wait, GetCursor());
    t.EndWaitCursor();
    // Stands for other code that changes the cursor during the wait.
    SetCursor(arrow);
    t.RestoreWaitCursor();  // still busy: the hourglass comes back
    EXPECT_EQ(wait, GetCursor());
    t.EndWaitCursor();
    EXPECT_EQ(arrow, GetCursor());
    t.EndWaitCursor();  // one end too many changes nothing
    t.RestoreWaitCursor();
    EXPECT_EQ(arrow, GetCursor());
}

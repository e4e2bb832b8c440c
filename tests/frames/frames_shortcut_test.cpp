// The keyboard shortcut dialog in the frames test host: the keys the new-
// key edit takes and refuses, assigning and deleting shortcuts, the owners
// of the accelerator tables, the reset, the list of shortcuts, and the
// shortcuts read back from a rewritten ".FRM" file.
#include <gtest/gtest.h>
#include "frames_custom_fixture.h"
#include "Shortcut.h"
#include "BFR_AccelStore.h"
#include <functional>

namespace {

// Ids of the dialog's controls, which the tests read and press while the dialog runs modally. A
// test hands its steps to Run, which has them called inside DoModal; keys go straight to the
// new-key edit, and the outcome is read from the controls, the frame's table and the manager's
// table. After a change the last two must be the same handle.
const UINT kNewKey = 1000, kCurrent = 1001, kCommands = 1149, kCategories = 1148, kAssign = 1014, kDelete = 1021,
           kKeyList = 1106, kReset = 1104, kHelp = 57670, kUseCaption = 2019, kUse = 2020;

// The message is part of the key, because Alt combinations and F10 arrive as WM_SYSKEYDOWN and the
// rest as WM_KEYDOWN.
struct Key {
    UINT msg;
    UINT vk;
};

class Shortcuts : public CustomFixture {
protected:
    // The base fixture comes first, then two commands of the tests' own. Their ids are above
    // 0xA000, which keeps them out of the search for a built-in Ctrl+letter shortcut below.
    void SetUp() override
    {
        CustomFixture::SetUp();
        AddCommand(0xA001, "試験一", "cmdx 1");
        AddCommand(0xA003, "試験三", "other 5");
    }
    // The action has to be registered before DoModal, which does not return until the dialog
    // closes. OK is pressed afterwards only if the window still exists.
    void Run(std::function<void(CShortcut&)> action)
    {
        AfxTestOnDialog(CShortcut::IDD, [action](CDialog& d) {
            action(static_cast<CShortcut&>(d));
            if (d.m_hWnd)
                AfxTestPressButton(d, IDOK);
        });
        CShortcut dlg(host.Frame());
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    // Sends the messages directly to the edit, so modifiers count only if their own key messages
    // are in the list.
    static void Press(CShortcut& d, std::initializer_list<Key> keys)
    {
        for (const Key& k : keys)
            d.m_editNew.SendMessage(k.msg, k.vk, 0);
    }
    // Selects the category first, since that is what the list of ids is read for. The position of
    // an id in that list is taken as its row, and the final assertion confirms that the dialog
    // agrees.
    static void PickCommand(CShortcut& d, int nId)
    {
        SelectRow(d, kCategories, FindRow(d, kCategories, "試験"));
        const std::vector<int> ids = IdsOf(d, "試験");
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == nId)
                SelectRow(d, kCommands, static_cast<int>(i));
        ASSERT_EQ(d.GetSelectedCommand(), nId);
    }
    HACCEL Table() const { return host.Frame()->m_hAccelTable; }
    std::vector<ACCEL> Records() const { return CShortcut::PresentRecords(); }
    // Bit 0x80 marks the last entry of a Win32 accelerator table and says nothing about the keys,
    // so it is masked out. Flags, key and command must all match.
    static bool Has(const std::vector<ACCEL>& v, BYTE f, WORD key, WORD cmd)
    {
        for (const ACCEL& a : v)
            if ((a.fVirt & ~0x80) == f && a.key == key && a.cmd == cmd)
                return true;
        return false;
    }
    // A Ctrl+letter shortcut of a titled command in the present table.
    bool FindTitledCtrlLetter(ACCEL* pFound) const
    {
        // Takes the first record with exactly Ctrl, no Shift or Alt. The title must not be empty
        // because a test compares it with the use shown in the dialog. Without a match, *pFound is
        // left alone.
        for (const ACCEL& a : Records()) {
            CString t;
            if ((a.fVirt & ~0x80) == (FVIRTKEY | FCONTROL) && a.key >= 'A' && a.key <= 'Z' && a.cmd < 0xA000 &&
                host.Facade().GetCommandText(a.cmd, &t, FALSE) && !t.IsEmpty()) {
                *pFound = a;
                return true;
            }
        }
        return false;
    }
    static const char* Letter(WORD key)
    {
        // One buffer for all calls: the next call overwrites the result, so use or copy it at
        // once.
        static char sz[2];
        sz[0] = static_cast<char>(key);
        sz[1] = 0;
        return sz;
    }
};

} // namespace

TEST_F(Shortcuts, TheNewKeyEditTakesAndRefusesKeys)
{
    ACCEL held = {};
    ASSERT_TRUE(FindTitledCtrlLetter(&held));
    CString strHeldTitle;
    host.Facade().GetCommandText(held.cmd, &strHeldTitle, FALSE);
    const UINT KD = WM_KEYDOWN, KU = WM_KEYUP, SD = WM_SYSKEYDOWN, SU = WM_SYSKEYUP;
    struct Case {
        std::vector<Key> keys;
        // Null stands for Ctrl plus the letter found in the table, which is not known until the
        // test runs.
        const char* text;
        BOOL bAssign;
        // Null means that the shown use is not compared.
        const char* use;
    };
    // Bare F1 and Shift+F1 are refused while Ctrl+F1 is taken. A system key message for Q counts
    // as Alt+Q only after Alt itself went down, but F10 needs no Alt, as Windows sends it that way
    // by itself. The last case points into strHeldTitle, which must stay unchanged.
    const Case cases[] = {
        {{{KD, VK_F1}, {KU, VK_F1}}, "", FALSE, ""},
        {{{KD, VK_SHIFT}, {KD, VK_F1}, {KU, VK_F1}, {KU, VK_SHIFT}}, "", FALSE, ""},
        {{{KD, VK_CONTROL}, {KD, VK_F1}, {KU, VK_F1}, {KU, VK_CONTROL}}, "Ctrl+F1", TRUE, "[未割り当て]"},
        {{{SD, VK_MENU}, {SD, 'Q'}, {SU, 'Q'}, {KU, VK_MENU}}, "Alt+Q", TRUE, nullptr},
        {{{SD, 'Q'}, {SU, 'Q'}}, "", FALSE, ""},
        {{{KD, VK_SHIFT}, {SD, 'Q'}, {SU, 'Q'}, {KU, VK_SHIFT}}, "", FALSE, ""},
        {{{KD, 'Q'}, {KU, 'Q'}}, "Q", TRUE, nullptr},
        {{{KD, VK_SHIFT}, {KD, 'Q'}, {KU, 'Q'}, {KU, VK_SHIFT}}, "Shift+Q", TRUE, nullptr},
        {{{KD, '5'}, {KU, '5'}}, "", FALSE, ""},
        {{{SD, VK_F10}, {SU, VK_F10}}, "F10", TRUE, nullptr},
        {{{KD, VK_CONTROL}, {KD, VK_SHIFT}, {KD, VK_F5}, {KU, VK_F5}}, "Ctrl+Shift+F5", TRUE, nullptr},
        {{{KD, VK_CONTROL}, {KD, held.key}, {KU, held.key}, {KU, VK_CONTROL}}, nullptr, TRUE, strHeldTitle},
    };
    Run([&](CShortcut& d) {
        EXPECT_FALSE(Enabled(d, kAssign));
        EXPECT_FALSE(Enabled(d, kDelete));
        int n = 0;
        // All cases run in one dialog, so they also test that nothing carries over: the F5 case
        // never releases Ctrl and Shift, yet the one after it expects plain Ctrl plus a letter.
        for (const Case& c : cases) {
            SCOPED_TRACE(n++);
            // Cleared so that a text left by the previous case cannot pass for this one's.
            d.SetDlgItemText(kUse, "");
            for (const Key& k : c.keys)
                d.m_editNew.SendMessage(k.msg, k.vk, 0);
            const CString strExpected = c.text ? CString(c.text) : CString("Ctrl+") + Letter(held.key);
            EXPECT_STREQ(Text(d, kNewKey), strExpected);
            EXPECT_EQ(Enabled(d, kAssign), c.bAssign);
            if (c.use)
                EXPECT_STREQ(Text(d, kUse), c.use);
            if (c.bAssign)
                EXPECT_STREQ(Text(d, kUseCaption), "現在の用途");
        }
    });
}

TEST_F(Shortcuts, AssigningTakesTheKeysFromTheirFormerCommand)
{
    ACCEL held = {};
    ASSERT_TRUE(FindTitledCtrlLetter(&held));
    const HACCEL hBefore = Table();
    ASSERT_EQ(mgr.m_hAccel[BFR_CFrameManager::ACCEL_MAIN], hBefore);
    // the main frame's default table belongs to the frame: never destroyed here
    host.Frame()->m_hDefaultAccel = hBefore;
    Run([&](CShortcut& d) {
        PickCommand(d, 0xA001);
        EXPECT_STREQ(Text(d, kCurrent), "") << "no shortcut yet";
        Press(d, {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, held.key}, {WM_KEYUP, held.key}, {WM_KEYUP, VK_CONTROL}});
        AfxTestPressButton(d, kAssign);
        const std::vector<ACCEL> now = Records();
        EXPECT_TRUE(Has(now, FVIRTKEY | FCONTROL, held.key, 0xA001));
        EXPECT_TRUE(Has(now, 0, 0, held.cmd)) << "the former command keeps an empty record";
        EXPECT_STREQ(Text(d, kCurrent), CString("Ctrl+") + Letter(held.key));
        EXPECT_STREQ(Text(d, kNewKey), "");
        EXPECT_STREQ(Text(d, kUse), "");
        EXPECT_FALSE(Enabled(d, kAssign)) << "nothing captured any more";
        EXPECT_NE(Table(), hBefore);
        EXPECT_EQ(mgr.m_hAccel[BFR_CFrameManager::ACCEL_MAIN], Table()) << "the manager's table follows";
        // For a destroyed table the count would be 0, so a positive one shows that the handle is
        // still good.
        EXPECT_GT(::CopyAcceleratorTableA(hBefore, nullptr, 0), 0) << "the default table lives";
        char sz[256] = "";
        // Checked only if the menu has the command. Menu texts put the shortcut after a tab, so no
        // tab means no keys.
        if (::GetMenuStringA(::GetMenu(host.Frame()->m_hWnd), held.cmd, sz, sizeof sz, MF_BYCOMMAND) > 0)
            EXPECT_EQ(std::strchr(sz, '\t'), nullptr) << "the former command's menu text lost its keys";

        // a second assign to another command: the first table made here goes
        const HACCEL hFirst = Table();
        PickCommand(d, 0xA003);
        Press(d, {{WM_KEYDOWN, VK_F11}, {WM_KEYUP, VK_F11}});
        AfxTestPressButton(d, kAssign);
        EXPECT_TRUE(Has(Records(), FVIRTKEY, VK_F11, 0xA003));
        EXPECT_NE(Table(), hFirst);
        EXPECT_EQ(mgr.m_hAccel[BFR_CFrameManager::ACCEL_MAIN], Table());

        // deleting empties the first record of the command only
        std::vector<ACCEL> two = Records();
        // Gives 0xA003 a second shortcut behind F11. The new table goes to the frame and to the
        // manager, to keep the two alike as the dialog does.
        two.push_back({FVIRTKEY, VK_F12, 0xA003});
        HACCEL hTwo = ::CreateAcceleratorTableA(two.data(), static_cast<int>(two.size()));
        host.Frame()->m_hAccelTable = hTwo;
        mgr.SetMainAccelTable(hTwo);
        // Going to the other command and back changes the selection, so the current shortcut is
        // read from the table just installed.
        PickCommand(d, 0xA001);
        PickCommand(d, 0xA003);
        EXPECT_STREQ(Text(d, kCurrent), "F11") << "the first of its shortcuts";
        d.GetDlgItem(kCurrent)->SetFocus();
        EXPECT_TRUE(Enabled(d, kDelete));
        AfxTestPressButton(d, kDelete);
        const std::vector<ACCEL> after = Records();
        EXPECT_FALSE(Has(after, FVIRTKEY, VK_F11, 0xA003));
        EXPECT_TRUE(Has(after, FVIRTKEY, VK_F12, 0xA003));
        EXPECT_EQ(after.size(), two.size()) << "the record stays, empty";
        EXPECT_STREQ(Text(d, kCurrent), "");
        EXPECT_FALSE(Enabled(d, kDelete));
    });
    // The frame must let go of the handle before the table is destroyed on the next line.
    host.Frame()->m_hDefaultAccel = nullptr;
    ::DestroyAcceleratorTable(hBefore);   // the frame set's table, let go by the manager
}

TEST_F(Shortcuts, ShortcutsSurviveTheFrameFileAndTheReset)
{
    Run([&](CShortcut& d) {
        PickCommand(d, 0xA001);
        Press(d, {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, VK_F9}, {WM_KEYUP, VK_F9}, {WM_KEYUP, VK_CONTROL}});
        AfxTestPressButton(d, kAssign);
    });
    RewriteFrameFile();
    // The shortcut was assigned in a dialog that is already closed, so it can be found here only
    // if it outlived the rewriting of the file.
    ASSERT_TRUE(Has(Records(), FVIRTKEY | FCONTROL, VK_F9, 0xA001)) << "read back from the user's file";
    EXPECT_EQ(mgr.m_hAccel[BFR_CFrameManager::ACCEL_MAIN], Table());

    Run([&](CShortcut& d) {
        // the list: every record with keys but F1 and Shift+F1
        int nRows = 0;
        // Emptied records have neither flags nor key and are not counted. F1 counts only with Ctrl
        // or Alt, so Ctrl+F1 would add a row and Shift+F1 would not.
        for (const ACCEL& a : Records())
            if ((a.fVirt || a.key) && !(a.key == VK_F1 && !(a.fVirt & (FCONTROL | FALT))))
                ++nRows;
        // Registered inside the outer dialog's action, before the button that opens the list. The
        // nested dialog runs and closes within that button press.
        AfxTestOnDialog(CShortcutList::IDD, [&](CDialog& l) {
            CShortcutList& list = static_cast<CShortcutList&>(l);
            EXPECT_EQ(list.m_list.GetItemCount(), nRows);
            bool bFound = false;
            for (int i = 0; i < list.m_list.GetItemCount(); ++i)
                bFound = bFound || (list.m_list.GetItemText(i, 0) == "Ctrl+F9" && list.m_list.GetItemText(i, 1) == "試験一");
            EXPECT_TRUE(bFound);
            AfxTestPressButton(l, 57670);
            EXPECT_EQ(BGB_sCSys.m_help.GetLastTopic(), 15u);
            AfxTestPressButton(l, IDOK);
        });
        AfxTestPressButton(d, kKeyList);
        EXPECT_FALSE(Enabled(d, kDelete));
        AfxTestPressButton(d, kHelp);
        EXPECT_EQ(BGB_sCSys.m_help.GetLastTopic(), 5u);

        // the reset: No keeps the table, Yes gives the frame set's
        const HACCEL hMine = Table();
        // The answer is queued before the press, because the message box asks for it while the
        // button is being handled.
        lscriptPush("bmsgDispMsgBox", IDNO);
        AfxTestPressButton(d, kReset);
        EXPECT_EQ(bmsgGetMsgNo(), 263390u);
        EXPECT_EQ(Table(), hMine);
        lscriptPush("bmsgDispMsgBox", IDYES);
        AfxTestPressButton(d, kReset);
        EXPECT_NE(Table(), hMine);
        EXPECT_FALSE(Has(Records(), FVIRTKEY | FCONTROL, VK_F9, 0xA001));
        EXPECT_EQ(mgr.m_hAccel[BFR_CFrameManager::ACCEL_MAIN], Table());
        PickCommand(d, 0xA001);
        EXPECT_STREQ(Text(d, kCurrent), "");
        CWinApp* pApp = AfxGetApp();
        POSITION pos = pApp->GetFirstDocTemplatePosition();
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        // The reset must reach the document template as well: its in-place server table is the
        // manager's own handle, and its in-place table has entries.
        EXPECT_EQ(pTemplate->m_hAccelInPlaceServer, mgr.m_hAccel[BFR_CFrameManager::ACCEL_SERVER]);
        EXPECT_GT(::CopyAcceleratorTableA(pTemplate->m_hAccelInPlace, nullptr, 0), 0);
    });
}

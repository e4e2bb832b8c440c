// The customisation dialogs' fixture: the toolbar fixture's equipment set
// (kind 5) with a command group of the manager's own range and helpers
// that act on dialog controls as a person does (a selection with its
// notification, a click, a look at a button's state).
#pragma once
#include "frames_toolbar_fixture.h"
#include "NXBCOMMN/bmsg.h"
#include "afx/afxtest.h"
#include "BFR_CmdCategories.h"
#include <vector>

class CustomFixture : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        AfxTestClear();
        bmsgClear();
        AddGroup(0xA000, "試験");
    }
    void TearDown() override
    {
        EXPECT_EQ(AfxTestPendingCount(), 0) << "every dialog was answered";
        AfxTestClear();
        ToolBarFixture::TearDown();
    }
    void AddGroup(DWORD dwId, const char* pszName)
    {
        BFR_GroupInfo g = {dwId, new CString(pszName)};
        mgr.m_groups.InsSort(&g);
    }
    // A command of the test group with its title and interpreter text.
    BFR_CmdInfo* AddCommand(DWORD dwId, const char* pszTitle, const char* pszText, DWORD dwHorzType = 2)
    {
        return Titled(mgr.Add(dwId, ScriptedManager::Image(dwHorzType), ScriptedManager::Image(dwHorzType), {}, pszText),
                      pszTitle);
    }
    static BFR_CmdInfo* Titled(BFR_CmdInfo* p, const char* pszTitle)
    {
        if (p) {
            p->strTitle = pszTitle;
            p->strPrompt = CString(pszTitle) + "の説明";
        }
        return p;
    }
    static void SelectRow(CDialog& d, UINT nId, int nRow)
    {
        CWnd* p = d.GetDlgItem(static_cast<int>(nId));
        char cls[16] = "";
        ::GetClassNameA(p->m_hWnd, cls, sizeof cls);
        const bool bCombo = lstrcmpiA(cls, "ComboBox") == 0;
        p->SendMessage(bCombo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(nRow));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(nId, bCombo ? CBN_SELCHANGE : LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(p->m_hWnd));
    }
    static int FindRow(CDialog& d, UINT nId, const char* pszText)
    {
        CWnd* p = d.GetDlgItem(static_cast<int>(nId));
        char cls[16] = "";
        ::GetClassNameA(p->m_hWnd, cls, sizeof cls);
        const bool bCombo = lstrcmpiA(cls, "ComboBox") == 0;
        return static_cast<int>(
            p->SendMessage(bCombo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(pszText)));
    }
    static std::vector<CString> Rows(CDialog& d, UINT nId)
    {
        CWnd* p = d.GetDlgItem(static_cast<int>(nId));
        char cls[16] = "";
        ::GetClassNameA(p->m_hWnd, cls, sizeof cls);
        const bool bCombo = lstrcmpiA(cls, "ComboBox") == 0;
        std::vector<CString> rows;
        const int n = static_cast<int>(p->SendMessage(bCombo ? CB_GETCOUNT : LB_GETCOUNT));
        for (int i = 0; i < n; ++i) {
            char sz[512] = "";
            p->SendMessage(bCombo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(sz));
            rows.push_back(sz);
        }
        return rows;
    }
    static BOOL Enabled(CDialog& d, UINT nId) { return d.GetDlgItem(static_cast<int>(nId))->IsWindowEnabled(); }
    static CString Text(CDialog& d, UINT nId)
    {
        CString s;
        d.GetDlgItemText(static_cast<int>(nId), s);
        return s;
    }
    // The commands of the category listed under the name.
    template <class Dialog>
    static std::vector<int> IdsOf(const Dialog& d, const char* pszName)
    {
        std::vector<int> ids;
        if (const BFR_CmdCategory* p = d.m_categories.Find(pszName))
            for (int i = 0; i < p->GetCount(); ++i)
                ids.push_back(p->GetId(i));
        return ids;
    }
    // Writes the user's frame file and reads the set back from it.
    void RewriteFrameFile()
    {
        ASSERT_TRUE(host.Facade().ChangeFrameSet(0));
        ASSERT_NE(::GetFileAttributesA(host.FrameFile()), INVALID_FILE_ATTRIBUTES);
        ASSERT_TRUE(host.Facade().ChangeFrameSet(5));
        ASSERT_EQ(host.Active(), &mgr);
    }
};

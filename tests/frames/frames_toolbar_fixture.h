// The toolbar tests' fixture: an equipment kind (5) switched in, whose
// manager loads the program's frame set and answers the item questions by
// script (enabled, checked, text, list, selection, replacement command,
// visibility); commands of its own range (0xA000 on) are added by the
// tests with the descriptors they need. Bars made by MakeBar are docked on
// the main frame's top and go at the end of each test.
#pragma once
#include <gtest/gtest.h>
#include "frames_host.h"
#include "BFR_CBaseFrameManager.h"
#include "VelkToolBar.h"
#include <map>
#include <string>
#include <vector>

class ScriptedManager : public BFR_CBaseFrameManager {
public:
    std::map<DWORD, BOOL> enable, check;
    std::map<DWORD, DWORD> change, changeImage;
    std::map<DWORD, CString> text;
    std::map<DWORD, std::vector<CString>> lists;
    std::map<DWORD, int> sel;
    BOOL visible = TRUE;
    int changeAsked = 0;

    BOOL EnableItem(DWORD dwId) override
    {
        auto it = enable.find(dwId);
        return it == enable.end() ? TRUE : it->second;
    }
    BOOL CheckItem(DWORD dwId) override
    {
        auto it = check.find(dwId);
        return it == check.end() ? FALSE : it->second;
    }
    BOOL ChangeButton(DWORD dwId, DWORD* pOutCmd, DWORD* pOutImage) override
    {
        ++changeAsked;
        auto it = change.find(dwId);
        if (pOutCmd)
            *pOutCmd = it == change.end() ? dwId : it->second;
        if (pOutImage) {
            auto im = changeImage.find(dwId);
            *pOutImage = im == changeImage.end() ? 0 : im->second;
        }
        return TRUE;
    }
    BOOL SetString(DWORD dwId, CString* pText) override
    {
        auto it = text.find(dwId);
        if (it == text.end())
            return FALSE;
        *pText = it->second;
        return TRUE;
    }
    BOOL SetList(DWORD dwId, CStringArray* pList) override
    {
        auto it = lists.find(dwId);
        if (it == lists.end())
            return FALSE;
        pList->RemoveAll();
        for (const CString& s : it->second)
            pList->Add(s);
        return TRUE;
    }
    BOOL SelList(DWORD dwId, int* pSel) override
    {
        auto it = sel.find(dwId);
        if (it == sel.end())
            return FALSE;
        *pSel = it->second;
        return TRUE;
    }
    BOOL Visible(CString) override { return visible; }
    BOOL mergeBase = FALSE;
    BOOL IsMergeBaseMenu() override { return mergeBase; }

    // A command with its two descriptors and pairs.
    // The table is kept in the order of the interpreter texts: a text of
    // its own (pszText) is given here, never changed after.
    BFR_CmdInfo* Add(DWORD dwId, const BFR_ItemDesc& horz, const BFR_ItemDesc& vert,
                     const std::vector<BFR_NotifyPair>& pairs = {}, const char* pszText = nullptr)
    {
        BFR_CmdInfo* p = new BFR_CmdInfo;
        p->dwId = dwId;
        p->strTitle.Format("ｺﾏﾝﾄﾞ%X", dwId);
        p->strPrompt = p->strTitle;
        p->SetCommandText(pszText ? CString(pszText) : CString("CMD") + p->strTitle);
        p->horz = horz;
        p->vert = vert;
        if (!pairs.empty())
            p->SetPairs(pairs);
        if (!InsertCommand(p)) {
            delete p;
            return nullptr;
        }
        return p;
    }
    static BFR_ItemDesc Image(DWORD dwType)
    {
        BFR_ItemDesc d = {};
        d.dwType = dwType;
        if (BFR_ItemDesc::IsImageType(dwType)) {
            d.dw[0] = 1;
            d.dw[2] = 62;   // a bitmap of the program's module
        }
        return d;
    }
    void AddImage(DWORD dwId, DWORD dwHorz, DWORD dwVert) { Add(dwId, Image(dwHorz), Image(dwVert)); }
    BFR_CmdInfo* AddControl(DWORD dwId, DWORD dwType, DWORD dwStyle, DWORD dwWidth, DWORD dwLines,
                            const std::vector<BFR_NotifyPair>& pairs = {}, const char* pszText = nullptr)
    {
        BFR_ItemDesc d = {};
        d.dwType = dwType;
        d.dw[0] = dwStyle;
        d.dw[1] = dwWidth;
        d.dw[2] = dwLines;
        return Add(dwId, d, Image(0), pairs, pszText);
    }
    void AddPopup(DWORD dwId, DWORD dwListStyle, DWORD dwWidth, DWORD dwLines)
    {
        BFR_ItemDesc d = Image(9);
        d.dw[3] = dwListStyle;
        d.dw[4] = dwWidth;
        d.dw[5] = dwLines;
        Add(dwId, d, d);
    }
    void AddNamed(DWORD dwId, const char* pszText)
    {
        if (BFR_CmdInfo* p = Add(dwId, Image(2), Image(2)))
            p->SetCommandText(pszText);
    }
};

// Runs the commands it is given, and keeps their ids.
class CmdOwner : public CWnd {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) override
    {
        if (nCode == 0)
            ids.push_back(nID);
        return TRUE;
    }
    std::vector<UINT> ids;
};

class ToolBarFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(CFramesHost::Get().Start()); }
    static void TearDownTestSuite() { CFramesHost::Get().Stop(); }
    void SetUp() override
    {
        ltraceEnable(TRUE);
        ltraceClear();
        lscriptClear();
        lscriptSetUnattended(TRUE);
        host.RemoveUserFiles();
        BGB_sCSys.m_szFrameFile[0] = 0;
        BGB_sCSys.m_pFrameManager3 = nullptr;
        BGB_sCSys.m_pFrameManager = &mgr;
        ASSERT_TRUE(host.Facade().Initialize());
        ASSERT_TRUE(host.Facade().ChangeFrameSet(5));
        ASSERT_EQ(host.Active(), &mgr);
    }
    void TearDown() override
    {
        for (CVelkToolBar* p : bars)
            delete p;
        bars.clear();
        host.Facade().ChangeFrameSet(0);
        host.Facade().Terminate();
        BGB_sCSys.m_pFrameManager = BGB_sCSys.m_pFrameManager3 = nullptr;
        CFramesHost::Pump();
    }
    // A bar of the given commands (0 a separator), made in the main frame
    // by the manager, docked on the top and shown.
    // bOwned: the manager's own bar, in its list (it goes with the set).
    CVelkToolBar* MakeBar(DWORD dwId, const char* pszName, const std::vector<DWORD>& ids, BOOL bOwned = FALSE)
    {
        CVelkToolBar* p = new CVelkToolBar(dwId, pszName);
        if (bOwned)
            mgr.AddToolBar(p);
        else
            bars.push_back(p);
        for (DWORD id : ids)
            p->InsertItem(id, -1);
        CFrameWnd* pFrame = host.Frame();
        if (!mgr.CreateBarWindow(p, pFrame) || !p->m_hWnd)
            return nullptr;
        pFrame->DockControlBar(p, AFX_IDW_DOCKBAR_TOP);
        pFrame->ShowControlBar(p, TRUE, FALSE);
        pFrame->RecalcLayout();
        CFramesHost::Pump();
        return p;
    }
    CFramesHost& host = CFramesHost::Get();
    ScriptedManager mgr;
    CmdOwner owner;
    std::vector<CVelkToolBar*> bars;
};

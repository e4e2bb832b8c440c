// The child frame's half of the sheet tabs: filling the tab bar from the
// drawing's sheets and groups, the bar's private messages, the sheet
// commands as command lines, and the moves and copies at the end of a tab
// drag.
#include "VelkChildFrm.h"
#include <cstdlib>
#include "VelkBase.h"
#include "VelkTabBeam.h"
#include "BFR_CFrameAccess.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBMCTRL/bmain.h"

namespace {
// Keeps the tab bar a copy of the drawing: RebuildTabs empties it and fills it again from the
// sheet control, and group switches, moves and copies end there. Sheet commands and clicks on
// sheet tabs become text lines for the command interpreter, while groups are switched, and sheets
// and groups moved, by direct calls on the drawing. m_bRebuilding mutes the select and rebuild
// messages during a group switch, and m_nRebuildDepth limits nested rebuilds. An empty id or a
// null group pointer stands for the normal group throughout.
const char kNormalGroup[] = "ﾓﾃﾞﾙ";

// "\2word number" and its variants.
CString Line(const char* pszWord, int nFirst)
{
    CString s;
    s.Format("%c%s %d", 2, pszWord, nFirst);
    return s;
}
// For example Line("@cursheet", 101, 3) gives byte 2 followed by "@cursheet 101 3".
CString Line(const char* pszWord, int nFirst, int nSecond)
{
    CString s;
    s.Format("%c%s %d %d", 2, pszWord, nFirst, nSecond);
    return s;
}
CString Line(const char* pszWord, int nFirst, const char* pszText)
{
    CString s;
    // A null text is allowed and leaves the line ending in a blank.
    s.Format("%c%s %d %s", 2, pszWord, nFirst, pszText ? pszText : "");
    return s;
}
} // namespace

// Looked up by id on each call; no pointer to the drawing is kept in the frame.
BGB_CZum* CVelkChildFrame::GetZum() const { return m_wZid ? bgbZidToPtr(m_wZid) : nullptr; }

CVelkTabBeam* CVelkChildFrame::GetTabBeam() const
{
    // Works because the constructor names CVelkTabBeam as the tab bar's class; a missing bar gives
    // null.
    return DYNAMIC_DOWNCAST(CVelkTabBeam, m_wndTab.GetTabBar());
}

BGB_CSheet* CVelkChildFrame::FindTabSheet(const BFR_TabInfo& tab, int* pNumber) const
{
    BGB_CZum* pZum = GetZum();
    if (!pZum || tab.bGroup) return nullptr;
    // Without pNumber only the id counts, with no fallback to the name.
    if (!pNumber) {
        for (int i = 0; i < pZum->GetSheetCount(); ++i)
            if (pZum->GetSheetAt(i)->GetUid() == tab.uid) return pZum->GetSheetAt(i);
        return nullptr;
    }
    // The first sheet in drawing order that matches either way ends the walk. On failure *pNumber
    // is left untouched, so callers test the returned pointer.
    for (int i = 0; i < pZum->GetSheetCount(); ++i) {
        BGB_CSheet* s = pZum->GetSheetAt(i);
        if ((!tab.uid.IsEmpty() && s->GetUid() == tab.uid) || lstrcmpiA(s->GetSheetName(), tab.strName) == 0) {
            *pNumber = i + 1;
            return s;
        }
    }
    return nullptr;
}

int CVelkChildFrame::RunCommandLine(const CString& strLine)
{
    tagBMC_MainCtlInputParm parm = {};
    parm.dwKind = 1;
    // The structure points into strLine's buffer, so the string must live until bmainControl
    // returns.
    parm.pszCmd = strLine;
    return bmainControl(&parm);
}

CString CVelkChildFrame::SheetTabName(const BGB_CSheet* s)
{
    CString name = s->GetSheetName();
    if (s->GetSheetKind() == 2) return "[実編]" + name;
    if (s->GetSheetKind() == 3 && s->IsSetExtRatioY()) return "[直編]" + name;
    return name;
}

CString CVelkChildFrame::SheetTabTip(const BGB_CSheet* s)
{
    const BGB_Fraction f = s->GetScale();
    CString tip;
    // The sign of the numerator is dropped: -1 over 50 shows as [1/50].
    tip.Format("%s [%d/%d]", s->GetSheetName(), (int)labs(f.numer), (int)f.denom);
    return tip;
}

// ---------------------------------------------------------------------------
// Sheet commands

int CVelkChildFrame::OnSheetCommand(UINT nID, LPARAM lParam)
{
    BGB_CZum* pZum = GetZum();
    // the commands on one tab's sheet: the word and the first number
    const char* pszWord = "@cursheet";
    int nFirst = 0;
    // The command decides what lParam is: text for PROPERTY, a group pointer for SGROUP_TARGET, a
    // number for SHHIDE_ONE, and a BFR_TabInfo pointer for the cases that leave the switch by
    // break.
    switch (nID) {
    case ID_VQ_SHEET_SHOW: nFirst = 103; break;
    case ID_VQ_SHEET_HIDE: nFirst = 104; break;
    case ID_VQ_SHEET_EDIT: nFirst = 105; break;
    case ID_VQ_SHEET_DELETE: nFirst = 107; break;
    case ID_VQ_SHEET_SELECT: nFirst = 109; break;
    case ID_VQ_SHEET_REALEDIT: nFirst = 111; break;
    case ID_VQ_SHEET_DIRECTEDIT: nFirst = 112; break;
    case ID_VQ_SHEET_PROPERTY: return RunCommandLine(Line("@prpsheet", 101, (const char*)lParam));
    case ID_VQ_SHEET_NEW: return RunCommandLine(Line("@sheet", 101));
    case ID_VQ_SHEET_LIST: return RunCommandLine(Line("@sheet", 102));
    case ID_VQ_SHEET_NONE: return 0;
    case ID_VQ_SGROUP_LIST: return RunCommandLine(Line("@sgroup", 102));
    case ID_VQ_SGROUP_TARGET:
        // The command line has no place for the group, so it is put into the user settings before
        // the line runs.
        BGB_sCSys.m_userSet.TargetSheetGrp(reinterpret_cast<BGB_CSheetGrp*>(lParam));
        return RunCommandLine(Line("@sgroup", 101));
    case ID_VQ_SHHIDE_LIST: return RunCommandLine(Line("@shhide", 101));
    case ID_VQ_SHHIDE_ONE: return RunCommandLine(Line("@shhide", 102, (int)lParam));
    case ID_VQ_SHEET_MOVECOPY: {
        // If bselGetSelFigInit answers nonzero for the drawing, the command runs without a tab;
        // otherwise it needs one like the cases above.
        if (pZum && bselGetSelFigInit(pZum->GetId())) return RunCommandLine(Line("sheet", 103));
        pszWord = "mcsheet";
        nFirst = 101;
        break;
    }
    default: return 0;
    }
    const BFR_TabInfo* pTab = reinterpret_cast<const BFR_TabInfo*>(lParam);
    int n = 0;
    // Turns the tab into its 1-based sheet number: SHEET_EDIT on the third sheet sends "@cursheet
    // 105 3" after the lead byte. Group tabs find no sheet and end here.
    if (!pTab || !FindTabSheet(*pTab, &n)) return 0;
    return RunCommandLine(Line(pszWord, nFirst, n));
}

BOOL CVelkChildFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // The last two ids lie outside the continuous range and are tested singly.
    if ((nID >= ID_VQ_SHEET_SHOW && nID <= ID_VQ_SHHIDE_ONE) || nID == ID_VQ_SHEET_REALEDIT ||
        nID == ID_VQ_SHEET_DIRECTEDIT) {
        // menus and accelerators send no record: the current tab's
        BFR_TabInfo t;
        if (CVelkTabBeam* pBar = GetTabBeam()) t = pBar->GetTab(-1);
        // A control sends its window handle in lParam, which OnSheetCommand would otherwise read
        // as a record or pointer.
        if (lParam && ::IsWindow(reinterpret_cast<HWND>(lParam))) lParam = 0;   // from a control
        // These three commands don't expect a record, so its address would be misread as text,
        // group or number; they get 0 instead.
        const bool bRecord = nID != ID_VQ_SHEET_PROPERTY && nID != ID_VQ_SGROUP_TARGET && nID != ID_VQ_SHHIDE_ONE;
        OnSheetCommand(nID, lParam ? lParam : (bRecord ? (LPARAM)&t : 0));
        return TRUE;
    }
    return CMDIChildWnd::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// Rebuilding and selecting

void CVelkChildFrame::RebuildTabs(WORD wZid)
{
    CVelkTabBeam* pBar = GetTabBeam();
    // A rebuild may be entered once more from within itself, and a third level is refused. There
    // is no return between the increment and the decrement at the end, which keeps the count
    // right.
    if (!pBar || m_nRebuildDepth > 1) return;
    ++m_nRebuildDepth;
    const WORD zid = wZid ? wZid : (m_wZid ? m_wZid : BGB_sCSys.m_wCurZid);
    BGB_CZum* pZum = zid ? bgbZidToPtr(zid) : nullptr;
    pBar->ClearTabs();
    m_nTabCount = 0;
    int nMode = BGB_sCSys.m_userSet.GetSheetGrpTab();
    // Mode 1 shows groups only, mode 2 only the active group's sheets, and any other value counts
    // as 0, which shows the active group's sheets among the other groups' tabs. The result is
    // stored in a static member, so it isn't kept per frame.
    if (nMode != 1 && nMode != 2) nMode = 0;
    CVelkTabBeam::s_nTabMode = nMode;
    int nActive = -1;
    auto addGroup = [&](const char* pszName, const B_UID* pUid, bool bActive) {
        // Must come before SetTab's argument increments the count, or the index would be one too
        // high.
        if (bActive) nActive = m_nTabCount;
        pBar->SetTab(m_nTabCount++, pszName, pszName, TRUE, pUid, bActive);
    };
    // Dereferences pZum, so call it only inside the branch that has tested the drawing.
    auto addSheets = [&](BGB_CSheetControl* pCtl, BGB_CSheetGrp* pGrp) {
        for (BGB_CSheet* s : pCtl->GetGrpSheets(pGrp)) {
            const bool bCur = s == pZum->GetCurrentSheet();
            if (bCur) nActive = m_nTabCount;
            pBar->SetTab(m_nTabCount++, SheetTabName(s), SheetTabTip(s), FALSE, &s->GetUid(), bCur);
        }
    };
    if (pZum) {
        BGB_CSheetControl* pCtl = pZum->GetSheetControl();
        if (nMode == 1) {
            // The null id gives the normal group's tab the empty id by which SelectActiveTab and
            // OnTabActivateMsg recognise it.
            addGroup(kNormalGroup, nullptr, pCtl->IsNormalGrpActive());
            for (int g = 0; g < pCtl->GetGrpCount(); ++g) {
                BGB_CSheetGrp* pGrp = pCtl->GetGrpAt(g);
                addGroup(pGrp->GetGrpName(), &pGrp->GetUid(), pCtl->GetActiveGrp() == pGrp);
            }
            pBar->SetCaption("");
        } else {
            const bool bOnlySheets = nMode == 2;
            if (pCtl->IsNormalGrpActive()) {
                addSheets(pCtl, nullptr);
                pBar->SetCaption(kNormalGroup);
            } else if (!bOnlySheets) {
                addGroup(kNormalGroup, nullptr, false);
            }
            // The active group's sheets take the place of its own tab. With groups A and B, A
            // active and holding s1 and s2, mode 0 gives: normal group, s1, s2, B.
            for (int g = 0; g < pCtl->GetGrpCount(); ++g) {
                BGB_CSheetGrp* pGrp = pCtl->GetGrpAt(g);
                if (pCtl->GetActiveGrp() == pGrp) {
                    addSheets(pCtl, pGrp);
                    pBar->SetCaption(pGrp->GetGrpName());
                } else if (!bOnlySheets) {
                    addGroup(pGrp->GetGrpName(), &pGrp->GetUid(), false);
                }
            }
            if (pCtl->GetGrpCount() == 0) pBar->SetCaption(kNormalGroup);
        }
    }
    pBar->RecalcButtons(TRUE);
    if (m_wndTab.GetSafeHwnd()) m_wndTab.RecalcTabWidth();
    // Stays -1 if there is no drawing or the current sheet isn't among the tabs; then nothing is
    // selected.
    if (nActive >= 0) pBar->SelectTab(nActive, FALSE);
    --m_nRebuildDepth;
}

void CVelkChildFrame::SelectActiveTab()
{
    CVelkTabBeam* pBar = GetTabBeam();
    BGB_CZum* pZum = GetZum();
    if (!pBar || !pZum) return;
    BGB_CSheetControl* pCtl = pZum->GetSheetControl();
    BGB_CSheetGrp* pActive = pCtl->GetActiveGrp();
    // the active group's tab (groups by their ids: two may share a name)
    for (int i = 0; i < pBar->GetTabCount(); ++i) {
        const BFR_TabInfo t = pBar->GetTab(i);
        if (t.bGroup && ((pActive && t.uid == pActive->GetUid()) || (!pActive && t.uid.IsEmpty()))) {
            pBar->SelectTab(i, FALSE);
            break;
        }
    }
    // Runs after the group pass so that a sheet's tab has the last word. When the bar shows groups
    // only, no sheet tab matches and the group stays selected.
    const std::vector<BGB_CSheet*> sheets = pCtl->GetGrpSheets(pActive);
    for (int k = 0; k < (int)sheets.size() && k < pBar->GetTabCount(); ++k) {
        if (sheets[k] != pZum->GetCurrentSheet()) continue;
        for (int i = 0; i < pBar->GetTabCount(); ++i) {
            const BFR_TabInfo t = pBar->GetTab(i);
            if (!t.bGroup && t.uid == sheets[k]->GetUid()) {
                pBar->SelectTab(i, FALSE);
                break;
            }
        }
        break;
    }
}

void CVelkChildFrame::OnSysColorChange()
{
    CMDIChildWnd::OnSysColorChange();
    RebuildTabs(0);
}

// ---------------------------------------------------------------------------
// Private messages

LRESULT CVelkChildFrame::OnSelectActiveTabMsg(WPARAM, LPARAM)
{
    // During a group switch the bar still holds the old group's tabs; the rebuild that ends
    // ActivateGroup selects the right one.
    if (m_bRebuilding || !GetZum()) return 0;
    SelectActiveTab();
    return 0;
}

LRESULT CVelkChildFrame::OnRebuildTabsMsg(WPARAM wParam, LPARAM lParam)
{
    if (m_bRebuilding) return 0;
    // An lParam of 1 asks only for a repaint; otherwise wParam is the drawing's id, with 0 for the
    // frame's own.
    if (lParam == 1) {
        if (CVelkTabBeam* pBar = GetTabBeam())
            if (pBar->GetSafeHwnd()) pBar->Invalidate();
        return 0;
    }
    RebuildTabs((WORD)wParam);
    return 0;
}

LRESULT CVelkChildFrame::OnTabActivateMsg(WPARAM wParam, LPARAM lParam)
{
    BGB_CZum* pZum = GetZum();
    CVelkTabBeam* pBar = GetTabBeam();
    if (!pZum || !pBar) return 1;
    const BFR_TabInfo t = pBar->GetTab((int)wParam);
    const char* pszName = reinterpret_cast<const char*>(lParam);
    // A non-null lParam is a group's name and takes precedence over the tab in wParam. The answer
    // is 0 for done and 1 for refused.
    if (!pszName && !t.bGroup) {
        int n = 0;
        BGB_CSheet* s = FindTabSheet(t, &n);
        if (!s) return 1;
        if (s == pZum->GetCurrentSheet()) return 0;
        RunCommandLine(Line("@cursheet", 101, n));
        return 0;
    }
    BGB_CSheetControl* pCtl = pZum->GetSheetControl();
    BGB_CSheetGrp* pGrp = nullptr;
    if (pszName) {
        // by name: the last group that carries it; the normal group's name otherwise
        bool bFound = false;
        for (int g = 0; g < pCtl->GetGrpCount(); ++g)
            if (strcmp(pCtl->GetGrpAt(g)->GetGrpName(), pszName) == 0) {
                pGrp = pCtl->GetGrpAt(g);
                bFound = true;
            }
        // pGrp is still null when the normal group's name passes this test, which is what
        // ActivateGroup expects for it. A listed group with that same name is preferred.
        if (!bFound && strcmp(pszName, kNormalGroup) != 0) return 1;
    } else {
        pGrp = pCtl->FindGrp(t.uid);
        // Null is a valid result only for the empty id; with any other id the tab's group no
        // longer exists in the drawing.
        if (!pGrp && !t.uid.IsEmpty()) return 1;
    }
    return ActivateGroup(pGrp);
}

int CVelkChildFrame::ActivateGroupAt(int nIndex)
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return 1;
    if (nIndex < 0) return ActivateGroup(nullptr);
    BGB_CSheetGrp* pGrp = pZum->GetSheetControl()->GetGrpAt(nIndex);
    // A null group must not be passed on, since ActivateGroup would take it for the normal group.
    return pGrp ? ActivateGroup(pGrp) : 1;
}

int CVelkChildFrame::ActivateGroup(BGB_CSheetGrp* pGrp)
{
    BGB_CZum* pZum = GetZum();
    if (!pZum) return 1;
    BGB_CSheetControl* pCtl = pZum->GetSheetControl();
    // Nothing changes in the drawing, so neither a command nor a notification is sent.
    if (pCtl->GetActiveGrp() == pGrp) {
        RebuildTabs(0);
        return 0;
    }
    // Set before the drawing changes, so messages caused by the command below don't touch the tabs
    // halfway.
    m_bRebuilding = TRUE;
    pCtl->SetActiveGrp(pGrp);
    const std::vector<BGB_CSheet*> sheets = pCtl->GetGrpSheets(pGrp);
    // Order of choice: the group's own current sheet if enabled, else its first enabled sheet,
    // else its first sheet even if disabled. An empty group runs no command.
    BGB_CSheet* pPick = pCtl->GetGrpCurSheet(pGrp);
    if (pPick && !pPick->IsCurrentEnabled()) pPick = nullptr;
    for (size_t k = 0; !pPick && k < sheets.size(); ++k)
        if (sheets[k]->IsCurrentEnabled()) pPick = sheets[k];
    if (!pPick && !sheets.empty()) pPick = sheets.front();
    // The number counts through the whole drawing, not the group: a sheet at index 4 is sent as 5.
    if (pPick) RunCommandLine(Line("@cursheet", 101, pZum->IndexOfSheet(pPick) + 1));
    m_bRebuilding = FALSE;
    RebuildTabs(0);
    // Sent last, when group, current sheet and tabs agree again.
    bgbMsgNotify(1014, pZum->GetId(), 0);
    return 0;
}

LRESULT CVelkChildFrame::OnTabPropertyMsg(WPARAM wParam, LPARAM)
{
    if (BFR_CFrameAccess::Get().IsCustomizing()) return 1;
    CVelkTabBeam* pBar = GetTabBeam();
    // The range is checked here because GetTab takes -1 for the current tab, so a negative index
    // would name a tab nobody asked for.
    if (!pBar || (int)wParam < 0 || (int)wParam >= pBar->GetTabCount()) return 1;
    int n = 0;
    if (!FindTabSheet(pBar->GetTab((int)wParam), &n)) return 1;
    RunCommandLine(Line("@prpsheet", 101, n));
    return 0;
}

LRESULT CVelkChildFrame::OnTabMaySelectMsg(WPARAM wParam, LPARAM)
{
    if (BFR_CFrameAccess::Get().IsCustomizing()) return 1;
    CVelkTabBeam* pBar = GetTabBeam();
    if (!pBar || (int)wParam < 0 || (int)wParam >= pBar->GetTabCount()) return 1;
    const BFR_TabInfo t = pBar->GetTab((int)wParam);
    // 0 means the tab may be selected. Groups need no further test; a sheet must exist, be enabled
    // and not be held by the sheet lock.
    if (t.bGroup) return 0;
    BGB_CSheet* s = FindTabSheet(t, nullptr);
    return (s && s->IsCurrentEnabled() && BGB_sCSys.m_dwSheetLock == 0) ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Moving and copying tabs

void CVelkChildFrame::MoveTab(const B_UID& target, const B_UID& dragged, int nFlags)
{
    BGB_CZum* pZum = GetZum();
    if (target == dragged || !pZum) return;
    if (nFlags & 1) {
        BGB_CSheetControl* pCtl = pZum->GetSheetControl();
        // The normal group has no id and keeps its place.
        if (dragged.IsEmpty()) return;
        BGB_CSheetGrp* pGrp = pCtl->FindGrp(dragged);
        BGB_CSheetGrp* pTarget = pCtl->FindGrp(target);
        if (!pGrp || pGrp == pTarget) return;
        const int n = pCtl->GetGrpCount();
        if (nFlags & 32)
            pCtl->MoveGrp(pCtl->GetGrpAt(0), pGrp, TRUE);
        else if (nFlags & 64)
            pCtl->MoveGrp(pCtl->GetGrpAt(n - 1), pGrp, FALSE);
        else if (nFlags & 16)
            pCtl->MoveGrp(pTarget, pGrp, TRUE);
        else
            pCtl->MoveGrp(pTarget, pGrp, FALSE);
        RebuildTabs(0);
        return;
    }
    // MoveSheet puts a sheet behind another, null meaning the front, so "before the target"
    // becomes "behind its predecessor". With A B C D, dragging D before B finds pBefore=A and
    // gives A D B C. pLastOther leaves out the dragged sheet, which could otherwise be asked to go
    // behind itself.
    BGB_CSheet *pTarget = nullptr, *pBefore = nullptr, *pDragged = nullptr, *pLastOther = nullptr;
    for (int i = 0; i < pZum->GetSheetCount(); ++i) {
        BGB_CSheet* s = pZum->GetSheetAt(i);
        if (!target.IsEmpty() && s->GetUid() == target) {
            pTarget = s;
            pBefore = i > 0 ? pZum->GetSheetAt(i - 1) : nullptr;
        }
        if (s->GetUid() == dragged)
            pDragged = s;
        else
            pLastOther = s;
    }
    if (!pDragged) return;
    BOOL bMoved = FALSE;
    if (nFlags & 32)
        bMoved = pZum->MoveSheet((BGB_CSheet*)nullptr, pDragged);
    else if (nFlags & 64)
        bMoved = pLastOther && pZum->MoveSheet(pLastOther, pDragged);
    else if (nFlags & 16)
        bMoved = pBefore && pBefore != pDragged ? pZum->MoveSheet(pBefore, pDragged) : FALSE;
    else
        bMoved = pTarget && pZum->MoveSheet(pTarget, pDragged);
    // The drawing is marked only after a real move, but the tabs are rebuilt either way.
    if (bMoved) pZum->MarkChanged();
    RebuildTabs(0);
}

void CVelkChildFrame::CopyTab(const B_UID& target, const B_UID& dragged, int nFlags)
{
    BGB_CZum* pZum = GetZum();
    // Groups are not copied; a call with flag 1 ends here.
    if ((nFlags & 1) || !pZum) return;
    BGB_CSheet* pSheet = nullptr;
    for (int i = 0; i < pZum->GetSheetCount() && !pSheet; ++i)
        if (pZum->GetSheetAt(i)->GetUid() == dragged) pSheet = pZum->GetSheetAt(i);
    if (!pSheet) return;
    char szNew[32];
    int nNumber = 0;
    if (!pSheet->MakeSheetNames(szNew, sizeof szNew, &nNumber)) return;
    CString strOld, strNew;
    // Both names travel as words of one command line, so each must be quotable before anything is
    // copied.
    if (!bmainQuoteName(pSheet->GetSheetName(), &strOld) || !bmainQuoteName(szNew, &strNew)) {
        // a name from a drawing made elsewhere that a command line cannot carry
        AfxMessageBox("シート名に使えない文字が含まれているため、シートを複写できません。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString strLine;
    strLine.Format("%c%s %d %s %s", 2, "@cursheet", 110, (const char*)strOld, (const char*)strNew);
    RunCommandLine(strLine);
    // The command's answer isn't used. The copy is looked up by its new name, without regard to
    // case, and MoveTab then places it and rebuilds the tabs. If no sheet has the name, only the
    // rebuild below runs.
    for (int i = 0; i < pZum->GetSheetCount(); ++i)
        if (lstrcmpiA(pZum->GetSheetAt(i)->GetSheetName(), szNew) == 0) {
            MoveTab(target, pZum->GetSheetAt(i)->GetUid(), nFlags);
            return;
        }
    RebuildTabs(0);
}

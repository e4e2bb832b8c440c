// BFR_CFrameAccess: routing, forwarding and the neutral answers of the
// frame-access facade.
#include "BFR_CFrameAccess.h"
#include <vector>
#include "VelkBase.h"
#include "VelkToolBar.h"
#include "BRENORST/lscvt.h"
#include "NXBCOMMN/bangle.h"

// Routes requests about commands, tool bars and tool boxes to one of three frame managers, chosen
// by id range and by the kind given to SetManagers. The forwarding methods look up the owner and
// pass the call on, or give a fixed answer when there is no owner. Command texts, counts, groups
// and menus come from the active manager instead, whatever the id's range. DoCmd uses both ways:
// the active manager supplies the command line and the owner carries it out. CreateContextMenu
// merges pop-ups of the active and base managers into a new menu.
static LDE_CSourceInfo s_srcInfo(__FILE__);

BFR_CFrameAccess::BFR_CFrameAccess() = default;
BFR_CFrameAccess::~BFR_CFrameAccess() = default;

BFR_CFrameAccess& BFR_CFrameAccess::Get()
{
    // Being local to the function, the object is constructed on the first call, so static
    // initialisers elsewhere can use it whatever their order.
    static BFR_CFrameAccess s_frameAccess;
    return s_frameAccess;
}

// Built before the application starts.
static BFR_CFrameAccess& s_frameAccessAtStart = BFR_CFrameAccess::Get();

void BFR_CFrameAccess::SetManagers(BYTE byKind, BFR_CFrameManager* pActive, BFR_CFrameManager* pBase,
                                   BFR_CFrameManager* pThird)
{
    // The pointers are stored as given, and null is accepted for each role. The managers are not
    // deleted here, so they must stay alive while they are installed.
    m_byKind = byKind;
    m_pActive = pActive;
    m_pBase = pBase;
    m_pThird = pThird;
    m_bSave = FALSE;
    // Source kind 1 without a window is the resting state, which DoCmd also restores once it has
    // taken the source over.
    m_dwSourceKind = 1;
    m_hSourceWnd = nullptr;
    for (BFR_CFrameManager* p : {pActive, pBase, pThird})
        if (p) p->SetFacade(this);
}

// ---------------------------------------------------------------------------
// Routing: the active manager takes an id of its range; otherwise the third
// manager its own range, and the base manager everything else (even when
// there is none).

BFR_CFrameManager* BFR_CFrameAccess::GetCommandOwner(DWORD dwId) const
{
    // With kind 1, id 0x8105 goes to the active manager and 0x9005 to the third, or to the base
    // manager if there is no third. Kind 0 gives the active manager the whole span 0x8100-0xDFFF.
    DWORD lo, hi;
    switch (m_byKind) {
    case 1: lo = 0x8100; hi = 0x8FFF; break;
    case 16: lo = 0x9000; hi = 0x9FFF; break;
    case 0: lo = 0x8100; hi = 0xDFFF; break;
    default: lo = 0xA000; hi = 0xDFFF; break;
    }
    // The active manager is tested first, so with kind 16 it takes 0x9000-0x9FFF even when a third
    // manager exists.
    if (m_pActive && dwId >= lo && dwId <= hi) return m_pActive;
    if (dwId >= 0x9000 && dwId <= 0x9FFF && m_pThird) return m_pThird;
    return m_pBase;
}

BFR_CFrameManager* BFR_CFrameAccess::GetToolBarOwner(DWORD dwId) const
{
    DWORD lo, hi;
    switch (m_byKind) {
    case 1: lo = 1; hi = 63; break;
    case 16: lo = 80; hi = 143; break;
    // Kind 0 has no case of its own here, unlike in GetCommandOwner, and so shares the range
    // 160-239. Bars between the ranges, such as 64-79 or 144-159, fall to the base manager.
    default: lo = 160; hi = 239; break;
    }
    if (m_pActive && dwId >= lo && dwId <= hi) return m_pActive;
    if (dwId >= 80 && dwId <= 143 && m_pThird) return m_pThird;
    return m_pBase;
}

BFR_CFrameManager* BFR_CFrameAccess::GetToolBoxOwner(DWORD dwId) const
{
    // The box ranges are wider than the bar ranges: with kind 1, box 70 belongs to the active
    // manager while bar 70 goes to the base manager.
    DWORD lo, hi;
    switch (m_byKind) {
    case 1: lo = 1; hi = 79; break;
    case 16: lo = 80; hi = 159; break;
    default: lo = 160; hi = 231; break;
    }
    if (m_pActive && dwId >= lo && dwId <= hi) return m_pActive;
    if (dwId >= 80 && dwId <= 159 && m_pThird) return m_pThird;
    return m_pBase;
}

// ---------------------------------------------------------------------------
// Forwarded requests

BOOL BFR_CFrameAccess::EnableItem(DWORD dwId)
{
    // The owner is null only when the range leads to a base manager that is not set; the command
    // then counts as enabled.
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->EnableItem(dwId) : TRUE;
}

BOOL BFR_CFrameAccess::CheckItem(DWORD dwId)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->CheckItem(dwId) : TRUE;
}

BOOL BFR_CFrameAccess::ChangeButton(DWORD dwId, DWORD* pOutCmd, DWORD* pOutImage)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->ChangeButton(dwId, pOutCmd, pOutImage) : TRUE;
}

BOOL BFR_CFrameAccess::SetString(DWORD dwId, CString* pText)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->SetString(dwId, pText) : TRUE;
}

BOOL BFR_CFrameAccess::SetItemList(DWORD dwId, void* pItems)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->SetItemList(dwId, pItems) : TRUE;
}

BOOL BFR_CFrameAccess::SetList(DWORD dwId, CStringArray* pList)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->SetList(dwId, pList) : TRUE;
}

BOOL BFR_CFrameAccess::SelList(DWORD dwId, int* pSel)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->SelList(dwId, pSel) : TRUE;
}

BOOL BFR_CFrameAccess::IsOwnerDrawItem(DWORD dwId)
{
    // Without an owner the answer is FALSE, so nobody is asked to draw an item that no manager
    // would handle.
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->IsOwnerDrawItem(dwId) : FALSE;
}

BOOL BFR_CFrameAccess::GetItemTipText(DWORD dwId, int nEntry, CString* pText)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->GetItemTipText(dwId, nEntry, pText) : FALSE;
}

BOOL BFR_CFrameAccess::OnListButtonDown(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->OnListButtonDown(dwId, pCtrl, w1, w2) : TRUE;
}

int BFR_CFrameAccess::OnListButtonUp(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2)
{
    // The manager's method returns nothing, so the result is 0 whether or not an owner was found.
    if (BFR_CFrameManager* p = GetCommandOwner(dwId)) p->OnListButtonUp(dwId, pCtrl, w1, w2);
    return 0;
}

int BFR_CFrameAccess::CloseItem(DWORD dwId)
{
    if (BFR_CFrameManager* p = GetCommandOwner(dwId)) p->CloseItem(dwId);
    return 0;
}

BOOL BFR_CFrameAccess::GetItemSize(DWORD dwId, CWnd* pCtrl, void* pSize)
{
    BFR_CFrameManager* p = GetCommandOwner(dwId);
    return p ? p->GetItemSize(dwId, pCtrl, pSize) : FALSE;
}

void BFR_CFrameAccess::DrawItem(CWnd* pCtrl, int nRequest, DWORD dwId, void* pData)
{
    // a draw request of a disabled control is never passed on
    if (nRequest == 43 && pCtrl && pCtrl->GetSafeHwnd() && !::IsWindowEnabled(pCtrl->GetSafeHwnd())) return;
    // Requests other than 43 get here even for a disabled control, as does a draw request whose
    // control is null or has no window.
    if (BFR_CFrameManager* p = GetCommandOwner(dwId)) p->DrawItem(pCtrl, nRequest, dwId, pData);
}

BOOL BFR_CFrameAccess::EnableToolBar(DWORD dwBarId, const CString& strName)
{
    // The bar id serves only to find the owner; the manager itself decides by name.
    BFR_CFrameManager* p = GetToolBarOwner(dwBarId);
    return p ? p->EnableToolBar(strName) : TRUE;
}

BOOL BFR_CFrameAccess::IsToolBarVisible(DWORD dwBarId, const CString& strName)
{
    BFR_CFrameManager* p = GetToolBarOwner(dwBarId);
    return p ? p->Visible(strName) : TRUE;
}

BOOL BFR_CFrameAccess::IsNameOnlyToolBar(DWORD dwBarId, const CString& strName)
{
    BFR_CFrameManager* p = GetToolBarOwner(dwBarId);
    return p ? p->IsNameOnlyToolBar(strName) : FALSE;
}

BOOL BFR_CFrameAccess::IsToolBoxVisible(DWORD dwBoxId, const CString& strName)
{
    BFR_CFrameManager* p = GetToolBoxOwner(dwBoxId);
    return p ? p->VisibleToolBox(strName) : TRUE;
}

BOOL BFR_CFrameAccess::EnableToolBox(DWORD dwBoxId, const CString& strName)
{
    BFR_CFrameManager* p = GetToolBoxOwner(dwBoxId);
    return p ? p->EnableToolBox(strName) : TRUE;
}

// ---------------------------------------------------------------------------
// Requests of the active manager

BOOL BFR_CFrameAccess::DoCmd(DWORD dwId, CString* pText)
{
    if (!m_pActive || !pText) return FALSE;
    // For source kind 2 the id is translated first: one missing from the active manager's table
    // becomes 0, and an entry of type 7 is replaced by its alternate command. Everything below,
    // including the routing, uses the translated id.
    if (m_dwSourceKind == 2) {
        const BFR_CmdInfo* pEntry = m_pActive->FindCommand(dwId);
        if (!pEntry)
            dwId = 0;
        else if (pEntry->horz.dwType == 7)
            dwId = pEntry->horz.AltCommand();
    }
    if (!m_pActive->GetCommandLine(dwId, pText)) return FALSE;
    BFR_CmdLine cmd;
    cmd.dwCmdId = dwId;
    cmd.pText = pText;
    cmd.dwSourceKind = m_dwSourceKind;
    cmd.hSourceWnd = m_hSourceWnd;
    // The source is copied into cmd and reset before the owner runs, so it applies to one command
    // only and a DoCmd started from within the owner sees the resting state.
    m_dwSourceKind = 1;
    m_hSourceWnd = nullptr;
    BFR_CFrameManager* pOwner = GetCommandOwner(dwId);
    BOOL bResult = pOwner ? pOwner->DoCmd(&cmd) : FALSE;
    // The id is read back from cmd because the owner receives the structure by pointer and may
    // change it. Except for 36100, the character with code 2 is put in front of the text even when
    // the owner returned FALSE.
    if (cmd.dwCmdId != 36100) *pText = CString((char)2) + *pText;
    return bResult;
}

BOOL BFR_CFrameAccess::GetCommandLine(DWORD dwId, CString* pText)
{
    return m_pActive ? m_pActive->GetCommandLine(dwId, pText) : FALSE;
}

CVelkToolBar* BFR_CFrameAccess::GetFirstToolBar(BOOL bEnabledOnly, BOOL bInPlace) const
{
    if (!m_pActive) return nullptr;
    const B_CAEAR<CVelkToolBar*>& list = bInPlace ? m_pActive->m_inPlaceToolBars : m_pActive->m_toolBars;
    for (UINT i = 0; i < list.GetSize(); ++i) {
        CVelkToolBar* pBar = *list.GetAt(i);
        if (!pBar) continue;
        // Without bEnabledOnly the first non-null entry is returned even if it has no window; with
        // it, a bar needs a window that is enabled.
        if (!bEnabledOnly || (pBar->GetSafeHwnd() && ::IsWindowEnabled(pBar->GetSafeHwnd()))) return pBar;
    }
    return nullptr;
}

BOOL BFR_CFrameAccess::GetCommandText(DWORD dwId, CString* pText, BOOL bToolTip)
{
    if (!pText) return FALSE;
    // 36099 shows the title reported by the menu system; when that is empty, the ordinary table
    // lookup below applies.
    if (dwId == 36099) {
        CString strTitle = bgbGetMenuCommandTitle();
        if (!strTitle.IsEmpty()) {
            *pText = strTitle;
            return TRUE;
        }
    }
    if (!m_pActive) return FALSE;
    // 34836 and 34840 take the main menu's wording of the command
    if (!m_pActive->GetCommandTitle(dwId, pText)) return FALSE;
    // Plain titles end here; the additions below and the manager's last edit are for tool tips
    // only.
    if (!bToolTip) return TRUE;
    if (dwId == 34581) {
        // the current reference angle
        const double dAngle = BGB_sCSys.GetCoordAngle(0, 1);
        CString strAngle;
        if (BGB_sCSys.m_byAngleUnit == 0) {
            char sz[16] = "";
            lscvtFdigit(dAngle, 0, 10, 32, sz, sizeof sz);
            strAngle = sz;
            // Leading blanks would otherwise leave a gap after the " : " added below.
            strAngle.TrimLeft();
            strAngle += "°";
        } else {
            // In the other units the angle is shifted by 90 degrees before conversion, so a
            // reference angle of 0 is converted as 90.
            bcmnTakeAsaUnitAngleMinSec(bclbChangeAngle(dAngle + 90.0, 1), &strAngle);
        }
        *pText += " - ";
        *pText += "基準角";
        *pText += " : ";
        *pText += strAngle;
    } else if (dwId == 34635) {
        // the current layer of the current drawing, when it is defined (a
        // layer with a name; the layers of this system carry no comment)
        BGB_CZum* pZum = bgblzumGetCurrent();
        // A missing drawing gives an empty name, and a null or empty name leaves the command title
        // in place. A real name replaces the title instead of being appended.
        const char* pszName = pZum ? pZum->GetLayerName(pZum->GetCurrentLayer()) : "";
        if (pszName && *pszName) *pText = pszName;
    }
    // The active manager has the last word on the tip, even for a command whose owner is another
    // manager.
    return m_pActive->EditToolTipMessage(dwId, *pText);
}

BOOL BFR_CFrameAccess::GetMessageString(DWORD dwId, CString* pText)
{
    if (!m_pActive || !pText) return FALSE;
    if (!m_pActive->GetCommandPrompt(dwId, pText)) return FALSE;
    // Zero and negative results both count as no message, though pText may already hold the
    // prompt.
    return m_pActive->EditMessageString(dwId, pText) > 0;
}

int BFR_CFrameAccess::GetCommandGroup(DWORD dwId)
{
    if (!m_pActive || !m_pActive->FindCommand(dwId)) return -1;
    // Clearing the low byte gives the group: 34581 (0x8715) belongs to 34560 (0x8700). An id
    // missing from the table gives -1 instead.
    return (int)(dwId & ~0xFFu);
}

BOOL BFR_CFrameAccess::IsKnownCommand(DWORD dwId)
{
    // Ids outside the command span are not looked up and count as known, even without an active
    // manager.
    if (dwId < 0x8100 || dwId > 0xDFFF) return TRUE;
    return m_pActive ? m_pActive->FindCommand(dwId) != nullptr : FALSE;
}

int BFR_CFrameAccess::GetCommandCount() const
{
    // -1 stands for no active manager, which keeps it distinct from an empty table.
    return m_pActive ? m_pActive->GetCommandCount() : -1;
}

int BFR_CFrameAccess::GetCommandIdAt(int n) const
{
    const BFR_CmdInfo* p = m_pActive ? m_pActive->GetCommandAt(n) : nullptr;
    return p ? (int)p->dwId : -1;
}

int BFR_CFrameAccess::GetGroupCount() const
{
    return m_pActive ? m_pActive->GetGroupCount() : -1;
}

int BFR_CFrameAccess::GetGroupId(int n) const
{
    const BFR_GroupInfo* p = m_pActive ? m_pActive->GetGroupAt(n) : nullptr;
    return p ? (int)p->dwId : -1;
}

BOOL BFR_CFrameAccess::GetGroupName(int n, CString* pName) const
{
    const BFR_GroupInfo* p = m_pActive ? m_pActive->GetGroupAt(n) : nullptr;
    // A group without a name still succeeds and yields an empty string; FALSE means there is no
    // such group or no place for the name.
    if (!p || !pName) return FALSE;
    *pName = p->pName ? *p->pName : CString();
    return TRUE;
}

BOOL BFR_CFrameAccess::FilterMenu(HMENU hMenu)
{
    // With no manager or no menu there is nothing to filter, and the answer is TRUE.
    if (!m_pActive || !hMenu) return TRUE;
    // removes, recursively, the commands of 0x8100-0xDFFF that the table
    // lacks, pop-ups left empty, and the separators left over
    return m_pActive->FilterMenu(hMenu);
}

namespace {

// A top-level pop-up of a context-menu container, by name or position.
HMENU ContainerPopup(HMENU hContainer, const CString* pName, int nPos)
{
    if (!hContainer) return nullptr;
    // A null name selects by position. GetSubMenu gives null for an entry that is no pop-up, so
    // callers must test the result.
    if (!pName) return nPos >= 0 && nPos < ::GetMenuItemCount(hContainer) ? ::GetSubMenu(hContainer, nPos) : nullptr;
    char text[256];
    // The first entry with exactly this text decides, with the case of letters significant; texts
    // are read up to 255 characters.
    for (int i = 0, n = ::GetMenuItemCount(hContainer); i < n; ++i)
        if (::GetMenuStringA(hContainer, i, text, sizeof text, MF_BYPOSITION) > 0 && *pName == text)
            return ::GetSubMenu(hContainer, i);
    return nullptr;
}

// A deep copy of a pop-up.
HMENU CopyPopup(HMENU hSrc)
{
    // Copies are needed because destroying a menu also destroys its submenus: attaching the
    // originals would let the finished context menu take the managers' containers apart.
    HMENU h = ::CreatePopupMenu();
    char text[256];
    for (int i = 0, n = ::GetMenuItemCount(hSrc); i < n; ++i) {
        // For a pop-up the high byte of the state is its number of entries, not flags, hence the
        // mask 0xFF below. A pop-up of 8 entries yields 0x08xx, which contains the MF_SEPARATOR
        // bit, so the submenu test has to come before the separator test.
        UINT state = ::GetMenuState(hSrc, i, MF_BYPOSITION);
        ::GetMenuStringA(hSrc, i, text, sizeof text, MF_BYPOSITION);
        if (HMENU hSub = ::GetSubMenu(hSrc, i))
            ::AppendMenuA(h, MF_POPUP | (state & 0xFF), (UINT_PTR)CopyPopup(hSub), text);
        else if (state & MF_SEPARATOR)
            ::AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
        else
            ::AppendMenuA(h, MF_STRING | (state & 0xFF), ::GetMenuItemID(hSrc, i), text);
    }
    return h;
}

BOOL HoldsPopupText(HMENU hMenu, const char* pszText)
{
    char text[256];
    // Only entries that open a submenu are compared, so a plain command with the same text does
    // not block a pop-up.
    for (int i = 0, n = ::GetMenuItemCount(hMenu); i < n; ++i)
        if (::GetSubMenu(hMenu, i) && ::GetMenuStringA(hMenu, i, text, sizeof text, MF_BYPOSITION) >= 0 &&
            lstrcmpA(text, pszText) == 0)
            return TRUE;
    return FALSE;
}

BOOL HoldsId(HMENU hMenu, UINT nId)
{
    // Pop-ups are left out because GetMenuItemID returns -1 for them instead of a command id.
    for (int i = 0, n = ::GetMenuItemCount(hMenu); i < n; ++i)
        if (!::GetSubMenu(hMenu, i) && ::GetMenuItemID(hMenu, i) == nId) return TRUE;
    return FALSE;
}

} // namespace

HMENU BFR_CFrameAccess::CreateContextMenu()
{
    if (!m_pActive) return nullptr;
    CStringArray names;
    int nWithBase = 0;
    m_pActive->PopupMenu(&names, &nWithBase);
    std::vector<HMENU> popups;
    // Names take precedence: positions are asked for only when the active manager gave no names
    // and did not request the base pop-ups.
    if (names.GetSize() > 0 || nWithBase) {
        if (nWithBase && m_pBase) {
            CStringArray baseNames;
            int nIgnored = 0;
            m_pBase->PopupMenu(&baseNames, &nIgnored);
            for (int i = 0; i < baseNames.GetSize(); ++i) {
                // The active manager's container is searched first, so it can replace a base
                // pop-up by one of the same name. A name found in neither container is skipped.
                HMENU h = ContainerPopup(m_pActive->m_hContextMenus, &baseNames[i], -1);
                if (!h) h = ContainerPopup(m_pBase->m_hContextMenus, &baseNames[i], -1);
                if (h) popups.push_back(h);
            }
        }
        for (int i = 0; i < names.GetSize(); ++i)
            if (HMENU h = ContainerPopup(m_pActive->m_hContextMenus, &names[i], -1)) popups.push_back(h);
    } else {
        CByteArray positions;
        // This call sets nWithBase afresh, so the base pop-ups can still be requested in the
        // position form.
        m_pActive->PopupMenu(&positions, &nWithBase);
        if (nWithBase && m_pBase) {
            CByteArray basePos;
            int nIgnored = 0;
            m_pBase->PopupMenu(&basePos, &nIgnored);
            // A position has meaning only within its own container, so there is no search of the
            // active manager's container as there is for names.
            for (int i = 0; i < basePos.GetSize(); ++i)
                if (HMENU h = ContainerPopup(m_pBase->m_hContextMenus, nullptr, basePos[i])) popups.push_back(h);
        }
        for (int i = 0; i < positions.GetSize(); ++i)
            if (HMENU h = ContainerPopup(m_pActive->m_hContextMenus, nullptr, positions[i])) popups.push_back(h);
    }
    // The sources are flattened into one menu in list order, base pop-ups first. The caller owns
    // the result and has to destroy it.
    HMENU hMenu = ::CreatePopupMenu();
    char text[256];
    for (HMENU src : popups) {
        for (int i = 0, n = ::GetMenuItemCount(src); i < n; ++i) {
            UINT state = ::GetMenuState(src, i, MF_BYPOSITION);
            ::GetMenuStringA(src, i, text, sizeof text, MF_BYPOSITION);
            if (HMENU hSub = ::GetSubMenu(src, i)) {
                if (!HoldsPopupText(hMenu, text))
                    ::AppendMenuA(hMenu, MF_POPUP | (state & 0xFF), (UINT_PTR)CopyPopup(hSub), text);
            } else if (state & MF_SEPARATOR) {
                ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
            } else {
                UINT nId = ::GetMenuItemID(src, i);
                // The first occurrence wins: if two sources hold command 33537, it appears once,
                // at the earlier place and with that entry's text and state.
                if (!HoldsId(hMenu, nId)) ::AppendMenuA(hMenu, MF_STRING | state, nId, text);
            }
        }
    }
    // Filtering can remove every entry; the empty menu is then destroyed and the caller gets null
    // instead of a menu with nothing to show.
    if (FilterMenu(hMenu) && ::GetMenuItemCount(hMenu) > 0) return hMenu;
    ::DestroyMenu(hMenu);
    return nullptr;
}

BOOL BFR_CFrameAccess::RegisterNotifyProc(B_NotifyProc pProc, DWORD dwCode)
{
    // Code 2005 still goes to the base manager, 2006 and above to the active one. There is no
    // fallback to the other, so a missing manager means FALSE.
    BFR_CFrameManager* p = dwCode < 2006 ? m_pBase : m_pActive;
    return p ? p->NotifyReg(pProc, dwCode) : FALSE;
}

// ---------------------------------------------------------------------------
// Static helpers

CString BFR_CFrameAccess::CleanMenuText(const CString& strText)
{
    CString s = strText;
    // Each cut works on what the previous one left: "Save As...\tF12" loses the tab part along
    // with the dots and becomes "Save As".
    for (const char* pszCut : {"(&", "...", "\t"}) {
        int n = s.Find(pszCut);
        // A marker at position 0 is ignored, since cutting there would leave nothing.
        if (n > 0) s = s.Left(n);
    }
    return s;
}

CString BFR_CFrameAccess::StripCommandPrefix(const CString& strText)
{
    // Only one character is removed, so "@#A" becomes "#A". The test for an empty string protects
    // the access to the first character.
    if (!strText.IsEmpty() && (strText[0] == '@' || strText[0] == '#' || strText[0] == '$')) return strText.Mid(1);
    return strText;
}

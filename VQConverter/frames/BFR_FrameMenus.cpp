// The menus of a frame set: loading the module's menu resources, the
// preparation every loaded menu goes through (pop-ups borrowed from the
// main program's manager, marker items, command titles, separators), the
// filter of unknown commands, the context pop-ups of the base manager,
// installing the main menu into the document template, and the menu
// forms of chunk 1.
#include "BFR_CFrameManager.h"
#include "BFR_CFrameAccess.h"
#include "VelkBase.h"
#include "NXBCOMMN/bgbCmdTitle.h"
#include "afx/afxole.h"
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include "cp932.h"

// Builds the menus of a frame from resources or stored records and hands them to the document
// template and the frame window. LoadMenuResource loads a menu, then runs PrepareMenu and
// FilterMenu over it, both of which edit the handle in place. SelectMenu loads the new menu first,
// destroys the old ones, and then lets InstallMainMenu put copies of the new items into the
// template's shared menu. BuildContainerMenu and BuildServerMenu derive the in-place menus from
// m_hMainMenu, so that has to be set before them. A pop-up belongs to one menu at a time, which is
// why pop-ups are passed on as deep copies.
static LDE_CSourceInfo s_srcInfo(__FILE__);

CString BFR_CFrameManager::GetMenuItemText(HMENU hMenu, int nPos)
{
    // The text is cut to 511 bytes, the buffer less its terminating zero.
    char sz[512] = "";
    ::GetMenuStringA(hMenu, static_cast<UINT>(nPos), sz, sizeof sz, MF_BYPOSITION);
    return CString(sz);
}

// Cuts the text from the character before the last '&' onward: "File(&F)" has it at 5, so the
// bracket at 4 goes too and "File" remains. Without an '&', or with it as the first character, the
// text comes back unchanged.
CString BFR_CFrameManager::WithoutAccessKey(const CString& strText)
{
    const int nAmp = strText.ReverseFind('&');
    if (nAmp < 1)
        return strText;
    // the character before it starts where the walk from the front says
    // (a double-byte character goes whole)
    const char* p = strText;
    int nPrev = 0;
    for (int i = 0; i < nAmp; i += static_cast<int>(Cp932CharLen(p + i)))
        nPrev = i;
    return strText.Left(nPrev);
}

namespace {

CString ItemText(HMENU hMenu, int nPos)
{
    return BFR_CFrameManager::GetMenuItemText(hMenu, nPos);
}

// A pop-up does not count as a separator, and neither does a position that cannot be queried.
bool IsSeparatorAt(HMENU hMenu, int nPos)
{
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    return ::GetMenuItemInfoA(hMenu, static_cast<UINT>(nPos), TRUE, &mii) && (mii.fType & MFT_SEPARATOR) &&
           !mii.hSubMenu;
}

// A text item that merely carries a bitmap beside its string does not count; the item has to be a
// bitmap in place of text.
bool IsBitmapAt(HMENU hMenu, int nPos)
{
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_BITMAP;
    return ::GetMenuItemInfoA(hMenu, static_cast<UINT>(nPos), TRUE, &mii) &&
           ((mii.fType & MFT_BITMAP) || (mii.hbmpItem && !(mii.fType & MFT_STRING)));
}

// Copies item nPos of hFrom to the end of hTo: a pop-up as a deep copy
// keeping the low byte of its state.
BOOL AppendCopyOf(HMENU hTo, HMENU hFrom, int nPos)
{
    UINT nState = ::GetMenuState(hFrom, static_cast<UINT>(nPos), MF_BYPOSITION);
    CString strText = ItemText(hFrom, nPos);
    if (HMENU hSub = ::GetSubMenu(hFrom, nPos)) {
        HMENU hCopy = BFR_CFrameManager::DeepCopyPopup(hSub);
        if (!hCopy)
            return FALSE;
        // For a pop-up the high byte of the state is its item count, not flags. MF_POPUP is masked
        // out and set again so that the last argument is read as a menu handle.
        UINT flags = MF_POPUP | MF_STRING | (nState & 0xFF & ~static_cast<UINT>(MF_POPUP));
        // On success hTo owns the copy; on failure no menu does, so it is destroyed here.
        if (!::AppendMenuA(hTo, flags, reinterpret_cast<UINT_PTR>(hCopy), strText)) {
            ::DestroyMenu(hCopy);
            return FALSE;
        }
        return TRUE;
    }
    if (IsSeparatorAt(hFrom, nPos))
        return ::AppendMenuA(hTo, MF_SEPARATOR, 0, nullptr);
    MENUITEMINFOA mii = {};
    mii.cbSize = sizeof mii;
    // Unlike the AppendMenuA route of MergeMenus, this also carries over the item's bitmap and
    // data value. Both are copied as plain values, so the two items refer to the same bitmap.
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_BITMAP | MIIM_DATA;
    char sz[512] = "";
    mii.dwTypeData = sz;
    mii.cch = sizeof sz;
    if (!::GetMenuItemInfoA(hFrom, static_cast<UINT>(nPos), TRUE, &mii))
        return FALSE;
    mii.cch = static_cast<UINT>(std::strlen(sz));
    // Inserting at the position equal to the item count puts the item at the end.
    return ::InsertMenuItemA(hTo, static_cast<UINT>(::GetMenuItemCount(hTo)), TRUE, &mii);
}

// What a level holds, read once: separator, pop-up, command id.
struct LevelItem {
    bool bSeparator;
    HMENU hSub;
    UINT nId;
};

// Entry i of the result stands for menu position i, and the callers rely on that: whoever deletes
// a menu item must erase the same entry. An item that cannot be queried is read as a plain command
// with id 0.
std::vector<LevelItem> ReadLevel(HMENU hMenu)
{
    std::vector<LevelItem> items;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOA mii = {};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_ID;
        ::GetMenuItemInfoA(hMenu, static_cast<UINT>(i), TRUE, &mii);
        items.push_back({(mii.fType & MFT_SEPARATOR) && !mii.hSubMenu, mii.hSubMenu, mii.wID});
    }
    return items;
}

// Separators: a separator directly followed by another goes (unless the
// pairs are the OLE group markers of an in-place menu), and so does one
// at either end of the level.
void CleanLevel(HMENU hMenu, std::vector<LevelItem>& items, BOOL bKeepPairs)
{
    // Deletes from the menu and the list together so that their positions stay in step.
    auto drop = [&](size_t i) {
        ::DeleteMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        items.erase(items.begin() + static_cast<long>(i));
    };
    if (!bKeepPairs)
        for (size_t i = items.size(); i-- > 1;)
            if (items[i].bSeparator && items[i - 1].bSeparator)
                drop(i - 1);
    if (!items.empty() && items.front().bSeparator)
        drop(0);
    // The list is tested for emptiness again because a level holding a single separator has just
    // lost it at the front.
    if (!items.empty() && items.back().bSeparator)
        drop(items.size() - 1);
}

// Works from the innermost level outwards. A pop-up left empty by its own cleaning is deleted
// before this level is cleaned, since its removal can bring two separators together or leave one
// at an end.
void CleanSeparators(HMENU hMenu, BOOL bKeepPairs)
{
    std::vector<LevelItem> items = ReadLevel(hMenu);
    // Going backwards keeps the positions still to be visited valid when an entry is deleted.
    for (size_t i = items.size(); i-- > 0;) {
        if (!items[i].hSub)
            continue;
        CleanSeparators(items[i].hSub, bKeepPairs);
        if (::GetMenuItemCount(items[i].hSub) == 0) {
            ::DeleteMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            items.erase(items.begin() + static_cast<long>(i));
        }
    }
    CleanLevel(hMenu, items, bKeepPairs);
}

// The first marker item of each level goes (the pop-ups before it first).
void RemoveMarkers(HMENU hMenu)
{
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
            RemoveMarkers(hSub);
            continue;
        }
        if (::GetMenuItemID(hMenu, i) == BFR_MENU_DYNAMIC_ID) {
            ::DeleteMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            // Leaving at once also matters for n, which was read before the deletion and is now
            // one too high.
            return;
        }
    }
}

// The command-title items ("cmf<name> [<number>]"), recursively.
struct TitleLookup {
    // The result of the latest lookup, passed through the whole recursion so that neighbouring
    // items of one command share a single query. bLooked tells a lookup of an empty name from no
    // lookup yet.
    CString strName;
    void* hCommand = nullptr;
    CString strTitle;
    std::vector<BGB_SubCmdTitle> subs;
    BOOL bLooked = FALSE;
};

// Replaces the text of each item starting with "cmf" by the title registered for the command,
// leaving its id, pop-up and state flags alone. "cmfABC 3..." is taken apart into the name "ABC",
// the sub-title number 3 and the dots, which are put back at the end.
BOOL SetCommandTitles(HMENU hMenu, TitleLookup& last)
{
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub && !SetCommandTitles(hSub, last))
            return FALSE;
        CString strText = ItemText(hMenu, i);
        if (strText.Left(3) != "cmf")
            continue;
        BOOL bDots = FALSE;
        // The dots come out before the split; otherwise those of "cmfABC..." would become part of
        // the name.
        int nDots = strText.Find("...");
        if (nDots >= 0) {
            strText = strText.Left(nDots) + strText.Mid(nDots + 3);
            bDots = TRUE;
        }
        CString strRest = strText.Mid(3);
        int nBlank = strRest.Find(' ');
        CString strName = nBlank >= 0 ? strRest.Left(nBlank) : strRest;
        // No blank means number 0, which selects the command's own title; any other number is
        // searched among the sub-titles.
        WORD wNumber = nBlank >= 0 ? static_cast<WORD>(std::atoi(strRest.Mid(nBlank + 1))) : 0;
        if (!last.bLooked || strName != last.strName) {
            // Starting from a fresh object keeps the sub-titles of the previous command from being
            // matched against this name. A name that is not found is remembered too, so it is not
            // asked for again by the next item.
            last = TitleLookup();
            last.bLooked = TRUE;
            last.strName = strName;
            char szTitle[64] = "";
            last.hCommand = bgblsysGetCmdTitle(strName, szTitle);
            last.strTitle = szTitle;
            if (last.hCommand) {
                int nSubs = bgblsysGetSubCmdNum(last.hCommand);
                if (nSubs > 0) {
                    last.subs.resize(static_cast<size_t>(nSubs));
                    if (!bgblsysGetSubCmdTitle(last.hCommand, nSubs, last.subs.data()))
                        last.subs.clear();
                }
            }
        }
        if (!last.hCommand)
            continue;   // unknown: the item keeps its text
        CString strNew;
        if (wNumber == 0) {
            strNew = last.strTitle;
        } else {
            const BGB_SubCmdTitle* pSub = nullptr;
            // The search runs to the end, so the later of two entries with the same number wins.
            for (const BGB_SubCmdTitle& s : last.subs)
                if (s.wNumber == wNumber)
                    pSub = &s;
            if (!pSub)
                continue;
            // The buffer starts zeroed, so a title that fills its 12 bytes without a terminator
            // still ends at the 13th.
            char sz[13] = "";
            std::memcpy(sz, pSub->szTitle, sizeof pSub->szTitle);
            strNew = sz;
        }
        if (bDots)
            strNew += "...";
        // Replacing an item sets its state anew, so the old flags are read first and passed along;
        // without them a greyed or checked item would lose that state.
        UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        if (hSub)
            ::ModifyMenuA(hMenu, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP | (nState & 0xFF & ~MF_POPUP),
                          reinterpret_cast<UINT_PTR>(hSub), strNew);
        else
            ::ModifyMenuA(hMenu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING | (nState & 0xFF),
                          ::GetMenuItemID(hMenu, i), strNew);
    }
    return TRUE;
}

} // namespace

// A null handle, or one that no longer names a menu, counts as done. The variable is cleared only
// after a successful destroy, so a failed call keeps the handle.
BOOL BFR_CFrameManager::DestroyMenuHandle(HMENU& hMenu)
{
    if (!hMenu || !::IsMenu(hMenu))
        return TRUE;
    if (!::DestroyMenu(hMenu))
        return FALSE;
    hMenu = nullptr;
    return TRUE;
}

// Recurses through AppendCopyOf, which calls back here for nested pop-ups. The caller owns the
// result until it attaches it to a menu. If one item fails the partial copy is destroyed, and the
// pop-ups already attached go with it.
HMENU BFR_CFrameManager::DeepCopyPopup(HMENU hPopup)
{
    if (!hPopup)
        return nullptr;
    HMENU hCopy = ::CreatePopupMenu();
    if (!hCopy)
        return nullptr;
    const int n = ::GetMenuItemCount(hPopup);
    for (int i = 0; i < n; ++i)
        if (!AppendCopyOf(hCopy, hPopup, i)) {
            ::DestroyMenu(hCopy);
            return nullptr;
        }
    return hCopy;
}

// The steps build on each other: borrowed pop-ups must be in place before markers and titles are
// handled throughout the tree, and separators come last because the earlier removals can leave
// them doubled or at an end. On FALSE the menu may already be partly changed and still belongs to
// the caller.
BOOL BFR_CFrameManager::PrepareMenu(HMENU hMenu)
{
    if (!hMenu)
        return FALSE;
    // 1. pop-ups of the main program's manager stand in for "base" items
    const BFR_CFrameManager* pBase = m_pFacade ? m_pFacade->GetBaseManager() : nullptr;
    HMENU hBaseMenu = pBase ? pBase->m_hMainMenu : nullptr;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        CString strText = ItemText(hMenu, i);
        if (strText.Left(4) != "base")
            continue;
        // Access keys are left out of the comparison, so "baseFile(&F)" finds a pop-up "File(&X)"
        // of the base menu.
        CString strWanted = WithoutAccessKey(strText.Mid(4));
        // With no base menu the item keeps its "base" text; WithoutBase strips it later when the
        // in-place menus are built.
        if (!hBaseMenu)
            continue;
        for (int k = 0; k < ::GetMenuItemCount(hBaseMenu); ++k) {
            CString strBase = ItemText(hBaseMenu, k);
            HMENU hBaseSub = ::GetSubMenu(hBaseMenu, k);
            if (!hBaseSub || WithoutAccessKey(strBase) != strWanted)
                continue;
            // The base manager keeps its own pop-up, so a copy is attached here. The item takes
            // over the base pop-up's text and state, including its access key.
            HMENU hCopy = DeepCopyPopup(hBaseSub);
            if (!hCopy)
                return FALSE;
            UINT nState = ::GetMenuState(hBaseMenu, static_cast<UINT>(k), MF_BYPOSITION);
            HMENU hOld = ::GetSubMenu(hMenu, i);
            if (!::ModifyMenuA(hMenu, static_cast<UINT>(i), MF_BYPOSITION | MF_POPUP | (nState & 0xFF & ~MF_POPUP),
                               reinterpret_cast<UINT_PTR>(hCopy), strBase)) {
                ::DestroyMenu(hCopy);
                return FALSE;
            }
            if (hOld && hOld != hCopy)
                ::DestroyMenu(hOld);
            // The first base pop-up with a matching text is used.
            break;
        }
    }
    // 2. marker items
    RemoveMarkers(hMenu);
    // 3. command titles
    TitleLookup last;
    if (!SetCommandTitles(hMenu, last))
        return FALSE;
    // 4. separators (the OLE group markers of the in-place menus stay in pairs)
    CleanSeparators(hMenu, hMenu == m_hContainerMenu || hMenu == m_hServerMenu);
    return TRUE;
}

// Removes commands that FindCommand does not know, then the pop-ups this leaves empty, then the
// superfluous separators.
BOOL BFR_CFrameManager::FilterMenu(HMENU hMenu)
{
    if (!hMenu)
        return FALSE;
    std::vector<LevelItem> items = ReadLevel(hMenu);
    // The comparison is made afresh at every level. A pop-up inside an in-place menu is not itself
    // one of these handles, so double separators in it are reduced to one.
    const BOOL bKeepPairs = hMenu == m_hContainerMenu || hMenu == m_hServerMenu;
    for (size_t i = items.size(); i-- > 0;) {
        bool bDrop = false;
        if (items[i].hSub) {
            if (!FilterMenu(items[i].hSub))
                return FALSE;
            bDrop = ::GetMenuItemCount(items[i].hSub) == 0;
        } else if (!items[i].bSeparator) {
            // Only ids from 0x8100 to 0xDFFF are checked. An unknown 0x8101 is deleted, while
            // 0xE100 stays without being looked up.
            bDrop = items[i].nId >= 0x8100 && items[i].nId <= 0xDFFF && !FindCommand(items[i].nId);
        }
        if (bDrop) {
            ::DeleteMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            items.erase(items.begin() + static_cast<long>(i));
        }
    }
    CleanLevel(hMenu, items, bKeepPairs);
    return TRUE;
}

// Reads from whatever resource handle is current, so the right module must be selected before the
// call, as SelectMenu does. The caller owns the returned menu.
HMENU BFR_CFrameManager::LoadMenuResource(UINT nId)
{
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId));
    if (!hMenu)
        return nullptr;
    if (!PrepareMenu(hMenu) || !FilterMenu(hMenu)) {
        ::DestroyMenu(hMenu);
        return nullptr;
    }
    return hMenu;
}

// Rebuilds the menu records, then picks the stored choice or, if that is out of range, the
// default, which is range-checked as well. The menu is only returned: m_hMainMenu is not set here.
HMENU BFR_CFrameManager::LoadMainMenu()
{
    m_menuRecords.clear();
    CreateMenuManageData();
    int n = GetCurMenu();
    if (n < 0 || n >= static_cast<int>(m_menuRecords.size()))
        n = GetDefaultMenu();
    if (n < 0 || n >= static_cast<int>(m_menuRecords.size()))
        return nullptr;
    SetCurMenu(n);
    HMENU hMenu = LoadMenuResource(LOWORD(m_menuRecords[static_cast<size_t>(n)].dwMenuId));
    // m_nCurMenu changes only when the menu has loaded, whereas SetCurMenu has already been given
    // the index.
    if (hMenu)
        m_nCurMenu = n;
    return hMenu;
}

// Adds copies of those base pop-ups whose text the container lacks; where both have one, the
// container's own stays. Having nothing to merge counts as success.
BOOL BFR_CFrameManager::MergeContextMenus(HMENU hContainer)
{
    if (m_byKind == 1 || !IsMergeBaseMenu())
        return TRUE;
    const BFR_CFrameManager* pBase = m_pFacade ? m_pFacade->GetBaseManager() : nullptr;
    HMENU hBase = pBase ? pBase->m_hContextMenus : nullptr;
    if (!hBase || !hContainer)
        return TRUE;
    for (int k = 0; k < ::GetMenuItemCount(hBase); ++k) {
        if (!::GetSubMenu(hBase, k))
            continue;
        CString strText = ItemText(hBase, k);
        BOOL bHave = FALSE;
        for (int i = 0; i < ::GetMenuItemCount(hContainer) && !bHave; ++i)
            bHave = ItemText(hContainer, i) == strText;
        if (!bHave && !AppendCopyOf(hContainer, hBase, k))
            return FALSE;
    }
    return TRUE;
}

// Takes over hLoaded: it is kept in m_hContextMenus on success and destroyed on failure, so the
// caller must not destroy it. Merging comes first so that the added pop-ups are prepared together
// with the module's own.
BOOL BFR_CFrameManager::LoadContextMenus(HMENU hLoaded)
{
    if (!MergeContextMenus(hLoaded) || !PrepareMenu(hLoaded)) {
        ::DestroyMenu(hLoaded);
        return FALSE;
    }
    m_hContextMenus = hLoaded;
    return TRUE;
}

// Refills the shared menu of the first document template instead of replacing its handle, so
// whoever holds that handle sees the new items. Nothing is installed unless that template is a
// CMultiDocTemplate.
BOOL BFR_CFrameManager::InstallMainMenu(CFrameWnd* pFrame)
{
    if (!m_hMainMenu || !pFrame)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    POSITION pos = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
    CMultiDocTemplate* pTemplate = pos ? DYNAMIC_DOWNCAST(CMultiDocTemplate, pApp->GetNextDocTemplate(pos)) : nullptr;
    if (!pTemplate)
        return FALSE;
    if (!pTemplate->m_hMenuShared && !(pTemplate->m_hMenuShared = ::CreateMenu()))
        return FALSE;
    HMENU hShared = pTemplate->m_hMenuShared;
    // the bitmap items (the child window's system-menu icon) stay
    for (int i = ::GetMenuItemCount(hShared) - 1; i >= 0; --i)
        if (!IsBitmapAt(hShared, i))
            ::DeleteMenu(hShared, static_cast<UINT>(i), MF_BYPOSITION);
    for (int i = 0; i < ::GetMenuItemCount(m_hMainMenu); ++i)
        if (!AppendCopyOf(hShared, m_hMainMenu, i))
            return FALSE;
    pFrame->OnUpdateFrameMenu(hShared);
    POSITION posDoc = pTemplate->GetFirstDocPosition();
    while (posDoc) {
        CDocument* pDoc = pTemplate->GetNextDoc(posDoc);
        if (!pDoc || pDoc->m_bEmbedded)
            continue;
        POSITION posView = pDoc->GetFirstViewPosition();
        while (posView) {
            CView* pView = pDoc->GetNextView(posView);
            // Open child frames refer to m_hMainMenu itself, not to the template's copy. They have
            // to be redirected here because SelectMenu has just destroyed the previous main menu.
            if (CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pView ? pView->GetParentFrame() : nullptr))
                pChild->m_hMenuShared = m_hMainMenu;
        }
    }
    // The template's in-place handles are dropped without being destroyed here. SelectMenu
    // destroys the manager's container and embedding menus before it calls this method.
    pTemplate->m_hMenuInPlace = nullptr;
    pTemplate->m_hMenuEmbedding = nullptr;
    return TRUE;
}

// Turns a menu into plain records that MenuFromFormat can build again; a null menu gives an empty
// list.
std::vector<BFR_FmtMenuItem> BFR_CFrameManager::MenuToFormat(HMENU hMenu) const
{
    std::vector<BFR_FmtMenuItem> items;
    const int n = hMenu ? ::GetMenuItemCount(hMenu) : 0;
    for (int i = 0; i < n; ++i) {
        BFR_FmtMenuItem it;
        it.dwState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        it.strText = static_cast<const char*>(ItemText(hMenu, i));
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub) {
            bool bDynamic = false;
            for (HMENU h : m_dynamicMenus)
                bDynamic = bDynamic || h == hSub;
            if (bDynamic) {
                // A pop-up listed in m_dynamicMenus is stored as a marker item without its
                // contents. RemoveMarkers looks for this same id.
                it.dwState = 0;
                it.dwId = BFR_MENU_DYNAMIC_ID;
            } else {
                it.bPopup = true;
                it.sub = MenuToFormat(hSub);
            }
        } else {
            it.dwId = ::GetMenuItemID(hMenu, i);
        }
        items.push_back(std::move(it));
    }
    return items;
}

// Builds a menu the caller owns, or returns nullptr with everything built so far destroyed. Only
// the outermost call can ask for a menu bar; nested levels are created as pop-ups.
HMENU BFR_CFrameManager::MenuFromFormat(const std::vector<BFR_FmtMenuItem>& items, BOOL bPopup)
{
    HMENU hMenu = bPopup ? ::CreatePopupMenu() : ::CreateMenu();
    if (!hMenu)
        return nullptr;
    for (const BFR_FmtMenuItem& it : items) {
        BOOL bOk;
        if (it.bPopup) {
            HMENU hSub = MenuFromFormat(it.sub, TRUE);
            // For pop-ups MenuToFormat stores the raw state with the item count in its high byte.
            // That is masked off here, and bPopup is tested before MF_SEPARATOR because a count of
            // 8 would look like that flag.
            bOk = hSub && ::AppendMenuA(hMenu, MF_POPUP | MF_STRING | (it.dwState & 0xFF & ~MF_POPUP),
                                        reinterpret_cast<UINT_PTR>(hSub), it.strText.c_str());
            if (!bOk && hSub)
                ::DestroyMenu(hSub);
        } else if (it.dwState & MF_SEPARATOR) {
            bOk = ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
        } else {
            // Only state and column-break flags pass. Type bits such as MF_BITMAP are held back
            // because the record supplies just a text for the last argument.
            UINT flags = MF_STRING | (it.dwState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK));
            bOk = ::AppendMenuA(hMenu, flags, it.dwId, it.strText.c_str());
        }
        if (!bOk) {
            ::DestroyMenu(hMenu);
            return nullptr;
        }
    }
    return hMenu;
}

// ---------------------------------------------------------------------------
// Menu selection and the menus of OLE in-place activation.

HMENU BFR_CFrameManager::SelectMenu(int nIndex)
{
    CWnd* pMain = AfxGetMainWnd();
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pMain);
    if (!pFrame || !pFrame->m_hWnd || pFrame->IsKindOf(RUNTIME_CLASS(COleIPFrameWnd)))
        return nullptr;
    const BFR_MenuManage* pRecord = GetMenuRecord(nIndex);
    if (!pRecord)
        return nullptr;
    HMENU hMenu = nullptr;
    {
        // The inner block limits sw to the loading, so it is gone before the menus are exchanged.
        BFR_CResourceSwitch sw(m_strModuleName);
        hMenu = LoadMenuResource(LOWORD(pRecord->dwMenuId));
    }
    if (!hMenu)
        return nullptr;
    DestroyMenuHandle(m_hMainMenu);
    DestroyMenuHandle(m_hContainerMenu);
    DestroyMenuHandle(m_hEmbeddingMenu);
    m_hMainMenu = hMenu;
    InstallMainMenu(pFrame);
    pFrame->DrawMenuBar();
    SetCurMenu(nIndex);
    m_nCurMenu = nIndex;
    // The frame may be showing the template's copies rather than m_hMainMenu, so the accelerator
    // texts are set in both.
    if (HMENU hWindowMenu = ::GetMenu(pFrame->m_hWnd))
        SetMenuAccelText(hWindowMenu, pFrame->m_hAccelTable);
    SetMenuAccelText(m_hMainMenu, pFrame->m_hAccelTable);
    return m_hMainMenu;
}

namespace {
CString WithoutBase(const CString& s)
{
    return s.Left(4) == "base" ? s.Mid(4) : s;
}

bool StartsWith(const CString& s, const char* pszHead)
{
    // Comparing only the head lets a title match whatever access key follows it, as in "ﾌｧｲﾙ(&F)".
    return std::strncmp(s, pszHead, std::strlen(pszHead)) == 0;
}
} // namespace

// Keeps just the file and window pop-ups, with two separators after the file one. OLE menu merging
// takes separators as group borders, and the server's groups go between the container's; this is
// why CleanLevel can be told to keep pairs.
HMENU BFR_CFrameManager::BuildContainerMenu()
{
    if (!m_hMainMenu)
        return nullptr;
    HMENU hNew = ::CreateMenu();
    if (!hNew)
        return nullptr;
    for (int i = 0; i < ::GetMenuItemCount(m_hMainMenu); ++i) {
        const CString strText = WithoutBase(ItemText(m_hMainMenu, i));
        HMENU hSub = ::GetSubMenu(m_hMainMenu, i);
        if (!hSub)
            continue;
        const UINT nState = ::GetMenuState(m_hMainMenu, static_cast<UINT>(i), MF_BYPOSITION);
        const UINT nFlags = MF_POPUP | MF_STRING | (nState & 0xFF & ~MF_POPUP);
        if (StartsWith(strText, "ﾌｧｲﾙ")) {
            HMENU hCopy = DeepCopyPopup(hSub);
            if (hCopy)
                ::AppendMenuA(hNew, nFlags, reinterpret_cast<UINT_PTR>(hCopy), strText);
            ::AppendMenuA(hNew, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuA(hNew, MF_SEPARATOR, 0, nullptr);
        } else if (StartsWith(strText, "ｳｨﾝﾄﾞｳ")) {
            HMENU hCopy = DeepCopyPopup(hSub);
            if (!hCopy)
                continue;
            // the child-window list goes, and a separator left at the end
            for (int k = ::GetMenuItemCount(hCopy) - 1; k >= 0; --k)
                if (!::GetSubMenu(hCopy, k) && ::GetMenuItemID(hCopy, k) >= 0xFF00 &&
                    ::GetMenuItemID(hCopy, k) != static_cast<UINT>(-1))
                    ::DeleteMenu(hCopy, static_cast<UINT>(k), MF_BYPOSITION);
            const int nLast = ::GetMenuItemCount(hCopy) - 1;
            if (nLast >= 0 && IsSeparatorAt(hCopy, nLast))
                ::DeleteMenu(hCopy, static_cast<UINT>(nLast), MF_BYPOSITION);
            ::AppendMenuA(hNew, nFlags, reinterpret_cast<UINT_PTR>(hCopy), strText);
        }
    }
    // The previous container menu is destroyed only after the new one has been filled.
    DestroyMenuHandle(m_hContainerMenu);
    m_hContainerMenu = hNew;
    return hNew;
}

// The counterpart of BuildContainerMenu: it takes the pop-ups and commands that the container does
// not supply, with the pair of separators in front of the help entry. Merged, the order becomes
// file, server menus, window, help.
HMENU BFR_CFrameManager::BuildServerMenu()
{
    if (!m_hMainMenu)
        return nullptr;
    HMENU hNew = ::CreateMenu();
    if (!hNew)
        return nullptr;
    for (int i = 0; i < ::GetMenuItemCount(m_hMainMenu); ++i) {
        if (IsBitmapAt(m_hMainMenu, i))
            continue;
        const CString strText = WithoutBase(ItemText(m_hMainMenu, i));
        if (StartsWith(strText, "ﾍﾙﾌﾟ")) {
            ::AppendMenuA(hNew, MF_SEPARATOR, 0, nullptr);
            ::AppendMenuA(hNew, MF_SEPARATOR, 0, nullptr);
        }
        if (StartsWith(strText, "ﾌｧｲﾙ") || StartsWith(strText, "ｳｨﾝﾄﾞｳ"))
            continue;
        const UINT nState = ::GetMenuState(m_hMainMenu, static_cast<UINT>(i), MF_BYPOSITION);
        if (HMENU hSub = ::GetSubMenu(m_hMainMenu, i)) {
            if (HMENU hCopy = DeepCopyPopup(hSub))
                ::AppendMenuA(hNew, MF_POPUP | MF_STRING | (nState & 0xFF & ~MF_POPUP),
                              reinterpret_cast<UINT_PTR>(hCopy), strText);
        } else if (!IsSeparatorAt(m_hMainMenu, i)) {
            ::AppendMenuA(hNew, MF_STRING | (nState & 0xFF), ::GetMenuItemID(m_hMainMenu, i), strText);
        }
    }
    // the in-place frame owns the menu it was given before
    m_hServerMenu = hNew;
    return hNew;
}

// The command categories of the customisation dialogs (see
// BFR_CmdCategories.h).
#include "BFR_CmdCategories.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"
#include <algorithm>

namespace {

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

// In a button dialog the second id stands in for the first. The other dialogs list both, the
// second added straight after the first.
const int kCompanionOf = 33281, kCompanion = 33282;

// The ids of manager groups whose categories the dialogs do not show.
bool IsHiddenGroup(int nGroupId, BFR_CCmdCategories::Kind kind)
{
    // Groups 35840 and 33024 are hidden in every dialog; 36096 still shows in the button dialog.
    return nGroupId == 35840 || nGroupId == 33024 || (nGroupId == 36096 && kind != BFR_CCmdCategories::BUTTON_DIALOG);
}

} // namespace

BOOL BFR_CmdCategory::Holds(int nId) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetId(i) == nId)
            return TRUE;
    return FALSE;
}

BFR_CCmdCategories::BFR_CCmdCategories(Kind kind) : m_list(10, 10), m_kind(kind) {}

BFR_CCmdCategories::~BFR_CCmdCategories()
{
    Clear();
}

// The list owns its categories, so pointers handed out by Find or Selected are dead after this,
// and therefore after each Build.
void BFR_CCmdCategories::Clear()
{
    for (int i = 0; i < GetCount(); ++i)
        delete GetAt(i);
    m_list.RemoveAll();
}

// The command text without its prefix, cut at the first blank; a text without a blank stays whole.
// AddCommandToCategory uses it to keep related commands together.
CString BFR_CCmdCategories::CommandWord(const CString& strText)
{
    CString s = BFR_CFrameAccess::StripCommandPrefix(strText);
    const int nBlank = s.Find(' ');
    return nBlank >= 0 ? s.Left(nBlank) : s;
}

BOOL BFR_CCmdCategories::Passes(int nId) const
{
    // The last test matches ids whose second byte is 0x81, such as 33024 to 33279 (0x8100 to
    // 0x81FF). 33281 is 0x8201 and gets past it.
    if (m_kind != BUTTON_DIALOG && (nId == 34570 || nId == 34606 || nId == 36380 || ((nId >> 8) & 0xFF) == 0x81))
        return FALSE;
    BFR_ItemDesc desc = {};
    if (!Facade().GetItemDesc(static_cast<DWORD>(nId), &desc, nullptr, TRUE))
        return FALSE;
    // The type is copied out because the descriptor is freed before the test.
    const DWORD dwType = desc.dwType;
    desc.Free();
    // A type-7 button may stand for another command. dwCmd starts as the id itself, so it differs
    // afterwards only if ChangeButton replaced it, and such a button is left out.
    if (dwType == 7) {
        DWORD dwCmd = static_cast<DWORD>(nId), dwImage = 0;
        Facade().ChangeButton(static_cast<DWORD>(nId), &dwCmd, &dwImage);
        if (dwCmd != static_cast<DWORD>(nId))
            return FALSE;
    }
    return TRUE;
}

BOOL BFR_CCmdCategories::IsInAny(int nId) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i)->Holds(nId))
            return TRUE;
    return FALSE;
}

BFR_CmdCategory* BFR_CCmdCategories::Find(const CString& strName) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i)->strName == strName)
            return GetAt(i);
    return nullptr;
}

// Outside the button dialog duplicates are kept, so a command found twice in a pop-up is listed
// twice.
void BFR_CCmdCategories::Append(BFR_CmdCategory* pCat, int nId)
{
    if (m_kind == BUTTON_DIALOG && pCat->Holds(nId))
        return;   // each button once
    pCat->ids.Add(&nId);
    if (m_kind != BUTTON_DIALOG && nId == kCompanionOf) {
        const int nCompanion = kCompanion;
        pCat->ids.Add(&nCompanion);
    }
}

// Sub-menus are flattened: their commands land in the category of the top-level pop-up, in menu
// order.
void BFR_CCmdCategories::AddMenuItems(BFR_CmdCategory* pCat, HMENU hMenu)
{
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
            AddMenuItems(pCat, hSub);
            continue;
        }
        const UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        if (nState & MF_SEPARATOR)
            continue;
        int nId = static_cast<int>(::GetMenuItemID(hMenu, i));
        if (nId <= 0)
            continue;
        // Swapped before Passes and Append, so that both the filter and the duplicate check see
        // the id that will be stored.
        if (m_kind == BUTTON_DIALOG && nId == kCompanionOf)
            nId = kCompanion;
        if (Passes(nId))
            Append(pCat, nId);
    }
}

// Works in two passes: the pop-ups of the menu bar become categories first, then commands of the
// table that no category holds yet are placed by their group. The order matters, because the
// second pass checks against the first and may add to a pop-up's category when the group has the
// same name. Without a valid menu the second pass does all the work.
void BFR_CCmdCategories::Build(HMENU hMenuBar)
{
    Clear();
    const int nPopups = hMenuBar && ::IsMenu(hMenuBar) ? ::GetMenuItemCount(hMenuBar) : 0;
    for (int i = 0; i < nPopups; ++i) {
        HMENU hPopup = ::GetSubMenu(hMenuBar, i);
        if (!hPopup)
            continue;
        BFR_CmdCategory* pCat = new BFR_CmdCategory;
        pCat->strName = BFR_CFrameManager::WithoutAccessKey(BFR_CFrameManager::GetMenuItemText(hMenuBar, i));
        // Listed even if no item passes; an empty category can still be filled by the second pass,
        // and GetShownNames skips it otherwise.
        m_list.Add(&pCat);
        AddMenuItems(pCat, hPopup);
    }
    BFR_CFrameAccess& fa = Facade();
    const int nCommands = fa.GetCommandCount();
    for (int i = 0; i < nCommands; ++i) {
        int nId = fa.GetCommandIdAt(i);
        if (nId < 0)
            continue;
        if (m_kind == BUTTON_DIALOG && nId == kCompanionOf)
            nId = kCompanion;
        if (!Passes(nId))
            continue;
        // 34643 and 34645 count as placed once 34638 is in a category, so they are looked up under
        // that id but would be added under their own.
        const int nKey = m_kind != BUTTON_DIALOG && (nId == 34643 || nId == 34645) ? 34638 : nId;
        if (IsInAny(nKey))
            continue;
        AddCommandToCategory(nId);
        if (m_kind != BUTTON_DIALOG && nId == kCompanionOf)
            AddCommandToCategory(kCompanion);
    }
    // Done last, so that the two entries in front do not disturb the placing above. A category of
    // A, B becomes -1, 0, A, B; empty ones stay empty and so stay hidden.
    if (m_kind == MENU_DIALOG)
        for (int i = 0; i < GetCount(); ++i) {
            BFR_CmdCategory* pCat = GetAt(i);
            if (!pCat->GetCount())
                continue;
            const int nNewMenu = -1, nSeparator = 0;
            pCat->ids.Insert(&nNewMenu, 0);
            pCat->ids.Insert(&nSeparator, 1);
        }
}

// Goes from command to group id to group index to name. An empty answer means no group was found,
// and AddCommandToCategory then refuses the command.
CString BFR_CCmdCategories::GroupNameOf(int nId)
{
    BFR_CFrameAccess& fa = Facade();
    const int nGroup = fa.GetCommandGroup(static_cast<DWORD>(nId));
    if (nGroup < 0)
        return CString();
    const int nGroups = fa.GetGroupCount();
    for (int i = 0; i < nGroups; ++i)
        if (fa.GetGroupId(i) == nGroup) {
            CString strName;
            fa.GetGroupName(i, &strName);
            return strName;
        }
    return CString();
}

// Describes a button's image by its kind plus a text, either the bitmap id in decimal or the file
// name, so that two buttons can be compared. FALSE when the item is no image type or names no
// image; the kind may have been written even then.
BOOL BFR_CCmdCategories::ImageIdentity(int nId, DWORD* pKind, CString* pIdentity)
{
    BFR_ItemDesc desc = {};
    if (!Facade().GetItemDesc(static_cast<DWORD>(nId), &desc, nullptr, TRUE))
        return FALSE;
    BOOL bImage = BFR_ItemDesc::IsImageType(desc.dwType);
    *pKind = desc.ImageKind();
    if (desc.BitmapId())
        pIdentity->Format("%lu", static_cast<unsigned long>(desc.BitmapId()));
    else if (desc.FileName() && desc.FileName()[0])
        *pIdentity = desc.FileName();
    else
        bImage = FALSE;
    desc.Free();
    return bImage;
}

// Puts a command into the category named like its group, making that category if needed. FALSE
// means nothing was added: no title, no group, or a duplicate.
BOOL BFR_CCmdCategories::AddCommandToCategory(int nId)
{
    BFR_CFrameAccess& fa = Facade();
    CString strTitle;
    if (!fa.GetCommandText(static_cast<DWORD>(nId), &strTitle, FALSE) || strTitle.IsEmpty())
        return FALSE;
    const CString strGroup = GroupNameOf(nId);
    if (strGroup.IsEmpty())
        return FALSE;
    BFR_CmdCategory* pCat = Find(strGroup);
    if (pCat && m_kind == BUTTON_DIALOG) {
        // one button per image in a category
        DWORD dwKind = 0;
        CString strImage;
        if (ImageIdentity(nId, &dwKind, &strImage))
            for (int i = 0; i < pCat->GetCount(); ++i) {
                DWORD dwOther = 0;
                CString strOther;
                if (ImageIdentity(pCat->GetId(i), &dwOther, &strOther) && dwOther == dwKind &&
                    strOther.CompareNoCase(strImage) == 0)
                    return FALSE;
            }
    }
    CString strText;
    fa.GetCommandLine(static_cast<DWORD>(nId), &strText);
    if (pCat && !strText.IsEmpty()) {
        const CString strWord = CommandWord(strText);
        int nAfter = -1;
        // Runs backwards so that the first word match is the last related entry, and on to the
        // start because an identical text may sit further up. With LINE A, LINE B, ARC in the
        // category, LINE C gets nAfter 1 and is inserted at index 2, before ARC.
        for (int i = pCat->GetCount() - 1; i >= 0; --i) {
            const int nOther = pCat->GetId(i);
            // Passes over entries that are not commands, such as the 0 and -1 of the menu dialog.
            if (nOther <= 0)
                continue;
            CString strOther;
            fa.GetCommandLine(static_cast<DWORD>(nOther), &strOther);
            if (strOther.CompareNoCase(strText) == 0)
                return FALSE;   // the same command under another id
            if (nAfter < 0 && !strOther.IsEmpty() && CommandWord(strOther).CompareNoCase(strWord) == 0)
                nAfter = i;
        }
        if (nAfter >= 0) {
            pCat->ids.Insert(&nId, static_cast<UINT>(nAfter + 1));
            return TRUE;
        }
    }
    if (!pCat) {
        pCat = new BFR_CmdCategory;
        pCat->strName = strGroup;
        m_list.Add(&pCat);
    }
    pCat->ids.Add(&nId);
    return TRUE;
}

void BFR_CCmdCategories::GetShownNames(CStringArray* pNames) const
{
    pNames->RemoveAll();
    BFR_CFrameAccess& fa = Facade();
    const int nGroups = fa.GetGroupCount();
    for (int i = 0; i < GetCount(); ++i) {
        const BFR_CmdCategory* pCat = GetAt(i);
        if (!pCat->GetCount())
            continue;
        BOOL bHidden = FALSE;
        // Categories carry no group id, so hiding goes by name: a menu pop-up titled like a hidden
        // group disappears too.
        for (int g = 0; g < nGroups && !bHidden; ++g) {
            CString strName;
            bHidden = IsHiddenGroup(fa.GetGroupId(g), m_kind) && fa.GetGroupName(g, &strName) &&
                      strName == pCat->strName;
        }
        if (bHidden)
            continue;
        if (m_kind == BUTTON_DIALOG) {
            // only a category with something to draw
            BOOL bAny = FALSE;
            for (int k = 0; k < pCat->GetCount() && !bAny; ++k) {
                BFR_ItemDesc desc = {};
                if (fa.GetItemDesc(static_cast<DWORD>(pCat->GetId(k)), &desc, nullptr, TRUE))
                    bAny = desc.dwType != 0;
                desc.Free();
            }
            if (!bAny)
                continue;
        }
        pNames->Add(pCat->strName);
    }
}

int BFR_CCmdCategories::WidestText(HWND hCtrl, const CStringArray& texts)
{
    HDC hDC = hCtrl ? ::GetDC(hCtrl) : nullptr;
    if (!hDC)
        return 0;
    // A fresh DC does not carry the control's font, so it is selected for the widths to match what
    // the list draws.
    HGDIOBJ hOld = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(hCtrl, WM_GETFONT, 0, 0)));
    int nWidest = 0;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
        SIZE size = {};
        const CString& s = texts[i];
        ::GetTextExtentPoint32A(hDC, s, s.GetLength(), &size);
        nWidest = std::max<int>(nWidest, size.cx);
    }
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hCtrl, hDC);
    return nWidest;
}

// Appends to the list box without emptying it first. With no names the selection fails and
// Selected answers null.
void BFR_CCmdCategories::BuildInto(CListBox& list)
{
    CWnd* pMain = AfxGetMainWnd();
    Build(pMain && pMain->m_hWnd ? ::GetMenu(pMain->m_hWnd) : nullptr);
    CStringArray names;
    GetShownNames(&names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        list.AddString(names[i]);
    list.SetCurSel(0);
}

BFR_CmdCategory* BFR_CCmdCategories::Selected(const CListBox& list) const
{
    const int nSel = list.GetSafeHwnd() ? list.GetCurSel() : -1;
    if (nSel < 0)
        return nullptr;
    // Looked up by text rather than by row, since GetShownNames leaves categories out and rows do
    // not match indexes in m_list. Of two categories with the same name, the first is found.
    CString strName;
    list.GetText(nSel, strName);
    return Find(strName);
}

// Shows the leading rows, then the titles from entry nFirst on; a null category just empties the
// list. With two leading rows and nFirst 2, row 5 is entry 5, as long as the list box does not
// sort.
void BFR_CCmdCategories::FillCommandList(CListBox& list, const BFR_CmdCategory* pCat, const CStringArray& leading,
                                         int nFirst)
{
    list.ResetContent();
    CStringArray rows;
    if (pCat) {
        rows.Append(leading);
        for (int i = nFirst; i < pCat->GetCount(); ++i) {
            CString strTitle;
            Facade().GetCommandText(static_cast<DWORD>(pCat->GetId(i)), &strTitle, FALSE);
            // Added even when the title is empty, which keeps rows and entries in step.
            rows.Add(strTitle);
        }
    }
    for (INT_PTR i = 0; i < rows.GetSize(); ++i)
        list.AddString(rows[i]);
    // A list box does not work out its scroll width itself; 5 pixels are added to the widest row.
    list.SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(WidestText(list.m_hWnd, rows) + 5));
}

// The frame-set engine of BFR_CFrameManager: loading from the user's
// ".FRM" slot or the module's resources, the chunk readers and writers,
// the command table, the notification table, pruning by the dock state
// and releasing.
#include "BFR_CFrameManager.h"
#include "BFR_CFrameAccess.h"
#include "BFR_DockState.h"
#include "VelkToolBar.h"
#include "VelkBase.h"
#include <cstdlib>
#include <cstring>
#include <algorithm>

// Two paths fill the manager: ReadFrameFile passes one slot of a file to ParseFrameData, and
// ReadFrameResource decodes the module's "FRAME" resource, laying it over what the base and third
// managers hold. Both decode a blob of numbered chunks into sorted pointer lists, menus and
// accelerator tables, accept the result through IsFrameSetComplete, and prune it when the manager
// is the active one. Order matters, because tool boxes must exist before tool bars are read and
// the dock state comes last. The tool bar lists also hold page bars that belong to tool boxes, so
// code that deletes bars asks the boxes first. BuildFrameData runs the other way and gathers the
// lists into a blob with the same chunk positions.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// The lists hold pointers, so the arguments are pointers to pointers. Commands are ordered by text
// and then by id, which lets several commands with the same text, the empty one included, stand
// side by side in a fixed order.
int CompareCmd(const void* a, const void* b)
{
    const BFR_CmdInfo* pa = *static_cast<BFR_CmdInfo* const*>(a);
    const BFR_CmdInfo* pb = *static_cast<BFR_CmdInfo* const*>(b);
    int c = std::strcmp(pa->strText, pb->strText);
    if (c)
        return c < 0 ? -1 : 1;
    return pa->dwId < pb->dwId ? -1 : pa->dwId > pb->dwId ? 1 : 0;
}

// The ids are compared rather than subtracted, since an unsigned difference does not fit an int:
// 0x80000001 minus 0 would come out negative and reverse the order.
int CompareGroup(const void* a, const void* b)
{
    DWORD x = static_cast<const BFR_GroupInfo*>(a)->dwId, y = static_cast<const BFR_GroupInfo*>(b)->dwId;
    return x < y ? -1 : x > y ? 1 : 0;
}

int CompareToolBar(const void* a, const void* b)
{
    DWORD x = (*static_cast<CVelkToolBar* const*>(a))->m_dwBarId;
    DWORD y = (*static_cast<CVelkToolBar* const*>(b))->m_dwBarId;
    return x < y ? -1 : x > y ? 1 : 0;
}

int CompareToolBox(const void* a, const void* b)
{
    DWORD x = (*static_cast<CVelkToolBox* const*>(a))->m_dwId;
    DWORD y = (*static_cast<CVelkToolBox* const*>(b))->m_dwId;
    return x < y ? -1 : x > y ? 1 : 0;
}

int CompareNotify(const void* a, const void* b)
{
    DWORD x = static_cast<const BFR_NotifyEntry*>(a)->dwNotify, y = static_cast<const BFR_NotifyEntry*>(b)->dwNotify;
    return x < y ? -1 : x > y ? 1 : 0;
}


// Runs one reader of a chain: an archive or memory exception ends the
// chain like a refusal.
template <class F>
BOOL Step(F&& f)
{
    // MFC exceptions are thrown as pointers and have to be released with Delete. Other C++
    // exceptions, such as std::bad_alloc, are not caught here and pass on to the caller.
    try {
        return f();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

} // namespace

// Without a facade the answer is FALSE, so a manager on its own loads its set without hiding
// commands or pruning bars.
BOOL BFR_CFrameManager::IsActiveManager() const
{
    return m_pFacade && m_pFacade->GetActiveManager() == this;
}

// ---------------------------------------------------------------------------
// Command table.

BFR_CmdInfo* BFR_CFrameManager::FindCommand(DWORD dwId, int* pIndex) const
{
    // The list is sorted by text, not by id, so an id has to be searched for from the start. The
    // index handed back holds until the next insertion or removal.
    for (UINT i = 0; i < m_commands.GetSize(); ++i) {
        BFR_CmdInfo* p = *m_commands.GetAt(i);
        if (p->dwId == dwId) {
            if (pIndex)
                *pIndex = static_cast<int>(i);
            return p;
        }
    }
    if (pIndex)
        *pIndex = -1;
    return nullptr;
}

BFR_CmdInfo* BFR_CFrameManager::GetCommandAt(int n) const
{
    if (n < 0 || n >= GetCommandCount())
        return nullptr;
    return *m_commands.GetAt(static_cast<UINT>(n));
}

const BFR_GroupInfo* BFR_CFrameManager::GetGroupAt(int n) const
{
    if (n < 0 || n >= GetGroupCount())
        return nullptr;
    return m_groups.GetAt(static_cast<UINT>(n));
}

BOOL BFR_CFrameManager::GetCommandLine(DWORD dwId, CString* pText) const
{
    const BFR_CmdInfo* p = FindCommand(dwId);
    if (!p || !pText)
        return FALSE;
    *pText = p->GetCommandLine(TRUE);
    return TRUE;
}

BOOL BFR_CFrameManager::GetCommandTitle(DWORD dwId, CString* pText) const
{
    const BFR_CmdInfo* p = FindCommand(dwId);
    if (!p || !pText)
        return FALSE;
    *pText = p->strTitle;
    // For these two ids the text now in the main menu replaces the stored title, and the stored
    // title remains when the menu gives nothing.
    if (dwId == 34836 || dwId == 34840) {
        CString strItem = GetMainMenuItemText(dwId);
        if (!strItem.IsEmpty())
            *pText = strItem;
    }
    return TRUE;
}

BOOL BFR_CFrameManager::GetCommandPrompt(DWORD dwId, CString* pText) const
{
    const BFR_CmdInfo* p = FindCommand(dwId);
    if (!p || !pText)
        return FALSE;
    *pText = p->strPrompt;
    return TRUE;
}

// A command of horizontal type 7 stands for another one, whose id SetCommand keeps in dw[3]. Other
// ids, unknown ones included, come back unchanged.
DWORD BFR_CFrameManager::GetCommandToRun(DWORD dwId) const
{
    const BFR_CmdInfo* p = FindCommand(dwId);
    return p && p->horz.dwType == 7 ? p->horz.AltCommand() : dwId;
}

int BFR_CFrameManager::GetCommandGroup(DWORD dwId) const
{
    // The group is the id with its low byte cleared, so 0x8426 belongs to group 0x8400. Whether
    // that group has a record in m_groups is not checked, and an unknown command gives -1.
    return FindCommand(dwId) ? static_cast<int>(dwId & ~0xFFu) : -1;
}

int BFR_CFrameManager::FindCommandId(const CString& strName) const
{
    // Leading marker characters are skipped, however many there are, because strText is compared
    // without them: "@#ABC" is looked up as "ABC". A name made of markers alone becomes empty and
    // matches the first command that has no text.
    int i = 0;
    while (i < strName.GetLength() && (strName[i] == 2 || strName[i] == '@' || strName[i] == '#' || strName[i] == '$'))
        ++i;
    CString strBare = strName.Mid(i);
    for (UINT n = 0; n < m_commands.GetSize(); ++n) {
        const BFR_CmdInfo* p = *m_commands.GetAt(n);
        if (p->strText == strBare)
            return static_cast<int>(p->dwId);
    }
    return -1;
}

BOOL BFR_CFrameManager::FindGroup(DWORD dwGroupId, int* pIndex) const
{
    for (UINT i = 0; i < m_groups.GetSize(); ++i)
        if (m_groups.GetAt(i)->dwId == dwGroupId) {
            if (pIndex)
                *pIndex = static_cast<int>(i);
            return TRUE;
        }
    if (pIndex)
        *pIndex = -1;
    return FALSE;
}

BOOL BFR_CFrameManager::IsInPlaceEnable(DWORD dwId) const
{
    const BFR_CmdInfo* p = FindCommand(dwId);
    if (!p)
        return FALSE;
    // One pair with message 0x47C is enough to rule the command out. A known command with no pairs
    // is enabled, an unknown one is not.
    for (UINT i = 0; i < p->pairs.GetSize(); ++i)
        if (p->pairs.GetAt(i)->dwMessage == 0x47C)
            return FALSE;
    return TRUE;
}

// Each pair of the command becomes one message, with the notification code as wParam and the
// command id as lParam. Pairs with message 0x46B are passed over. With bPost the call returns
// before the window has handled them; otherwise it waits for each one.
void BFR_CFrameManager::SendCommandMessages(DWORD dwId, HWND hWnd, BOOL bPost) const
{
    const BFR_CmdInfo* p = FindCommand(dwId);
    if (!p || !hWnd)
        return;
    for (UINT i = 0; i < p->pairs.GetSize(); ++i) {
        const BFR_NotifyPair* pr = p->pairs.GetAt(i);
        if (pr->dwMessage == 0x46B)
            continue;
        if (bPost)
            ::PostMessageA(hWnd, pr->dwMessage, pr->dwNotify, dwId);
        else
            AfxSendMessage(hWnd, pr->dwMessage, pr->dwNotify, dwId);
    }
}

// The list takes over pInfo only when the result is TRUE, so on FALSE the caller still has to
// delete it. The text and id must be set beforehand, because they decide the place in the list.
BOOL BFR_CFrameManager::InsertCommand(BFR_CmdInfo* pInfo)
{
    if (!m_commands.IsCreated() && !m_commands.Create(10, 10, CompareCmd))
        return FALSE;
    return m_commands.InsSort(&pInfo, CompareCmd) >= 0;
}

void BFR_CFrameManager::SetCommand(DWORD dwId, const BFR_CmdEntry& entry)
{
    int n = -1;
    // An existing entry is replaced as a whole, not merged as ReadCommandChunk does: its pairs and
    // vertical data are not carried over. Pointers obtained earlier from FindCommand for this id
    // are invalid afterwards.
    if (BFR_CmdInfo* pOld = FindCommand(dwId, &n)) {
        m_commands.RemoveAt(static_cast<UINT>(n));
        delete pOld;
    }
    BFR_CmdInfo* p = new BFR_CmdInfo;
    p->dwId = dwId;
    p->strText = entry.strText;
    p->chPrefix = entry.chPrefix;
    p->strTitle = entry.strTitle;
    p->strPrompt = entry.strPrompt;
    p->horz.dwType = entry.byHorzType;
    // The other command's id shares the dw array with the data of other types, so it is stored
    // only for type 7, the type GetCommandToRun tests for.
    if (entry.byHorzType == 7)
        p->horz.dw[3] = entry.dwAltCmd;
    if (!InsertCommand(p))
        delete p;
}

void BFR_CFrameManager::CopyCommandTable(const BFR_CFrameManager* pFrom)
{
    if (!pFrom)
        return;
    for (UINT i = 0; i < pFrom->m_commands.GetSize(); ++i) {
        const BFR_CmdInfo* pSrc = *pFrom->m_commands.GetAt(i);
        if (FindCommand(pSrc->dwId))
            continue;   // an entry already present is kept
        // The entry is cloned because both managers delete their own commands in ReleaseFrameSet,
        // and a shared pointer would be deleted twice.
        BFR_CmdInfo* p = pSrc->Clone();
        if (!InsertCommand(p))
            delete p;
    }
    for (UINT i = 0; i < pFrom->m_groups.GetSize(); ++i) {
        const BFR_GroupInfo* pSrc = pFrom->m_groups.GetAt(i);
        if (FindGroup(pSrc->dwId, nullptr))
            continue;
        // A group record owns its name string, so the copy gets a new one. A source without a name
        // is copied with an empty string, since ReadCommandChunk writes through pName without
        // testing it.
        BFR_GroupInfo g = {pSrc->dwId, new CString(pSrc->pName ? *pSrc->pName : CString())};
        if (m_groups.InsSort(&g, CompareGroup) < 0)
            delete g.pName;
    }
}

// Merges the chunk into whatever the table already holds, such as commands copied from the base
// and third sets. A null p counts as an empty chunk: the lists and the page selector are still set
// up. FALSE can leave part of the records inserted, and the callers decide what becomes of the
// set.
BOOL BFR_CFrameManager::ReadCommandChunk(const BYTE* p, size_t n)
{
    std::vector<BFR_FmtGroup> groups;
    std::vector<BFR_FmtCommand> commands;
    if (p && !bfrfmtDecodeCommandChunk(p, n, groups, commands))
        return FALSE;
    // The first size is the number of records in the chunk, but at least 1, so that an empty chunk
    // does not ask for a list of size 0.
    const UINT nInit = static_cast<UINT>(std::max<size_t>(groups.size() + commands.size(), 1));
    if (!m_commands.IsCreated() && !m_commands.Create(nInit, 10, CompareCmd))
        return FALSE;
    if (!m_groups.IsCreated() && !m_groups.Create(20, 10, CompareGroup))
        return FALSE;
    // the tool-box page selector, never written back
    if (!FindCommand(0x80FF)) {
        BFR_CmdInfo* pSel = new BFR_CmdInfo;
        pSel->dwId = 0x80FF;
        pSel->strTitle = "ﾍﾟｰｼﾞ変更";
        pSel->strPrompt = "ﾍﾟｰｼﾞ変更";
        pSel->horz.dwType = 5;
        pSel->horz.dw[0] = 0x40200043;
        pSel->horz.dw[1] = 100;
        pSel->horz.dw[2] = 5;
        pSel->vert.dwType = 9;
        pSel->vert.dw[0] = 1;
        pSel->vert.dw[2] = 1;
        pSel->vert.dw[3] = 0x40200401;
        pSel->vert.dw[4] = 100;
        pSel->vert.dw[5] = 5;
        pSel->SetPairs({{0, 0x46A}, {0, 0x469}});
        if (!InsertCommand(pSel)) {
            delete pSel;
            return FALSE;
        }
    }
    for (const BFR_FmtGroup& g : groups) {
        int i = -1;
        // A group that is already present keeps its record and takes the new name, so a set's own
        // name replaces one copied from another manager.
        if (FindGroup(g.dwId, &i)) {
            *m_groups.GetAt(static_cast<UINT>(i))->pName = g.strName.c_str();
            continue;
        }
        BFR_GroupInfo gi = {g.dwId, new CString(g.strName.c_str())};
        if (m_groups.InsSort(&gi, CompareGroup) < 0) {
            delete gi.pName;
            return FALSE;
        }
    }
    for (const BFR_FmtCommand& c : commands) {
        int i = -1;
        if (BFR_CmdInfo* pOld = FindCommand(c.dwId, &i)) {
            // fields are replaced only where the new data are not empty
            if (!c.strTitle.empty())
                pOld->strTitle = c.strTitle.c_str();
            if (!c.strPrompt.empty())
                pOld->strPrompt = c.strPrompt.c_str();
            // Type 0 means the record has no data for this direction, and the old data stay.
            // Otherwise they are freed before the new ones are read in.
            if (c.horz.dwType) {
                pOld->horz.Free();
                pOld->horz.FromFormat(c.horz);
            }
            if (c.vert.dwType) {
                pOld->vert.Free();
                pOld->vert.FromFormat(c.vert);
            }
            if (!c.pairs.empty())
                pOld->SetPairs(c.pairs);
            if (!c.strText.empty()) {
                // the text is the list's order: the entry takes its new place
                m_commands.RemoveAt(static_cast<UINT>(i));
                pOld->SetCommandText(c.strText.c_str());
                if (!InsertCommand(pOld)) {
                    delete pOld;
                    return FALSE;
                }
            }
            continue;
        }
        BFR_CmdInfo* pNew = new BFR_CmdInfo;
        pNew->dwId = c.dwId;
        pNew->strTitle = c.strTitle.c_str();
        pNew->strPrompt = c.strPrompt.c_str();
        // The text has to be set before InsertCommand, which sorts by it.
        pNew->SetCommandText(c.strText.c_str());
        pNew->horz.FromFormat(c.horz);
        pNew->vert.FromFormat(c.vert);
        pNew->SetPairs(c.pairs);
        if (!InsertCommand(pNew)) {
            delete pNew;
            return FALSE;
        }
    }
    if (IsActiveManager())
        HideCommands();
    return TRUE;
}

// Moves commands that cannot be used here from m_commands to m_hiddenCommands. FindCommand no
// longer sees them, but they stay allocated until ReleaseFrameSet deletes both lists.
void BFR_CFrameManager::HideCommands()
{
    if (!m_hiddenCommands.IsCreated() && !m_hiddenCommands.Create(10, 10, CompareCmd))
        return;
    // The walk goes backwards because RemoveAt shifts the entries behind the removed one, which
    // have already been looked at.
    for (int i = GetCommandCount() - 1; i >= 0; --i) {
        BFR_CmdInfo* p = GetCommandAt(i);
        BOOL bHide = FALSE;
        if (p->dwId >= 0x8101 && p->dwId <= 0x810F) {
            // the equipment switch to this manager's own kind, to 1 and 2,
            // and to equipment the system does not have
            WORD wEquip = static_cast<WORD>(p->dwId - 0x8100);
            bHide = wEquip == m_byKind || wEquip == 1 || wEquip == 2 || !bgblsysCheckEquipmentsExistence(wEquip);
        } else if (p->dwId == 0x8426) {
            bHide = TRUE;
        } else {
            // Only a command with a command line is checked for existence. Lines that begin with
            // "__@@" or a backslash are exempt and stay visible without a check.
            CString strLine = p->GetCommandLine(TRUE);
            if (!strLine.IsEmpty() && strLine.Left(4) != "__@@" && strLine[0] != '\\')
                bHide = bcctrlCmdExistCheck(strLine) == 0;
        }
        if (!bHide)
            continue;
        m_commands.RemoveAt(static_cast<UINT>(i));
        // The command has already left m_commands, so if the hidden list refuses it nothing else
        // would delete it.
        if (m_hiddenCommands.InsSort(&p, CompareCmd) < 0)
            delete p;
    }
}

// ---------------------------------------------------------------------------
// Tool boxes and tool bars.

BOOL BFR_CFrameManager::InsertToolBar(B_CAEAR<CVelkToolBar*>& list, CVelkToolBar* pBar)
{
    if (!list.IsCreated() && !list.Create(20, 10, CompareToolBar))
        return FALSE;
    return list.InsSort(&pBar, CompareToolBar) >= 0;
}

BOOL BFR_CFrameManager::FindToolBarIndexById(DWORD dwId, const B_CAEAR<CVelkToolBar*>& list, int* pIndex)
{
    for (UINT i = 0; i < list.GetSize(); ++i)
        if ((*list.GetAt(i))->m_dwBarId == dwId) {
            if (pIndex)
                *pIndex = static_cast<int>(i);
            return TRUE;
        }
    if (pIndex)
        *pIndex = -1;
    return FALSE;
}

CVelkToolBar* BFR_CFrameManager::FindToolBar(DWORD dwId, BOOL bInPlace) const
{
    const B_CAEAR<CVelkToolBar*>& list = bInPlace ? m_inPlaceToolBars : m_toolBars;
    int i = -1;
    return FindToolBarIndexById(dwId, list, &i) ? *list.GetAt(static_cast<UINT>(i)) : nullptr;
}

CVelkToolBox* BFR_CFrameManager::FindToolBox(DWORD dwId, BOOL bInPlace) const
{
    const B_CAEAR<CVelkToolBox*>& list = bInPlace ? m_inPlaceToolBoxes : m_toolBoxes;
    for (UINT i = 0; i < list.GetSize(); ++i)
        if ((*list.GetAt(i))->m_dwId == dwId)
            return *list.GetAt(i);
    return nullptr;
}

BOOL BFR_CFrameManager::FindToolBoxIndex(const CString& strName, int* pIndex) const
{
    for (UINT i = 0; i < m_toolBoxes.GetSize(); ++i)
        if ((*m_toolBoxes.GetAt(i))->m_strName == strName) {
            if (pIndex)
                *pIndex = static_cast<int>(i);
            return TRUE;
        }
    if (pIndex)
        *pIndex = -1;
    return FALSE;
}

CVelkToolBox* BFR_CFrameManager::FindToolBoxOfBarId(DWORD dwBarId, const B_CAEAR<CVelkToolBox*>& list)
{
    for (UINT i = 0; i < list.GetSize(); ++i)
        if ((*list.GetAt(i))->HasPageBarId(dwBarId))
            return *list.GetAt(i);
    return nullptr;
}

// The result 0 means either that no tool box has the bar or that the box has id 0. Where the
// difference matters, IsToolBoxBar tells the two apart.
DWORD BFR_CFrameManager::GetToolBoxIdOfBar(DWORD dwBarId, const B_CAEAR<CVelkToolBox*>& list)
{
    CVelkToolBox* pBox = FindToolBoxOfBarId(dwBarId, list);
    return pBox ? pBox->m_dwId : 0;
}

BOOL BFR_CFrameManager::IsToolBoxBar(DWORD dwBarId) const
{
    // by the tool box, not its id: a tool box of id 0 is one too
    return FindToolBoxOfBarId(dwBarId, m_toolBoxes) || FindToolBoxOfBarId(dwBarId, m_inPlaceToolBoxes);
}

BOOL BFR_CFrameManager::IsUserToolBarId(DWORD dwId) const
{
    // Each case is a block of 16 consecutive ids, and kinds other than 1 and 16 share the last
    // one.
    switch (m_byKind) {
    case 1: return dwId >= 64 && dwId <= 79;
    case 16: return dwId >= 144 && dwId <= 159;
    default: return dwId >= 240 && dwId <= 255;
    }
}

// Copies the tool boxes whose ids are not yet present, so a box that came in earlier wins. The
// pages of a copied box are entered in m_toolBars as well, which is why CopyToolBars can leave
// page bars out.
void BFR_CFrameManager::CopyToolBoxes(const BFR_CFrameManager* pFrom)
{
    if (!pFrom)
        return;
    for (UINT i = 0; i < pFrom->m_toolBoxes.GetSize(); ++i) {
        const CVelkToolBox* pSrc = *pFrom->m_toolBoxes.GetAt(i);
        if (FindToolBox(pSrc->m_dwId))
            continue;
        CVelkToolBox* pBox = new CVelkToolBox(*pSrc);
        if (m_toolBoxes.InsSort(&pBox, CompareToolBox) < 0) {
            delete pBox;
            continue;
        }
        for (int n = 0; n < pBox->GetPageBarCount(); ++n)
            InsertToolBar(m_toolBars, pBox->GetPageBar(n));
    }
}

void BFR_CFrameManager::CopyToolBars(const BFR_CFrameManager* pFrom)
{
    if (!pFrom)
        return;
    for (UINT i = 0; i < pFrom->m_toolBars.GetSize(); ++i) {
        const CVelkToolBar* pSrc = *pFrom->m_toolBars.GetAt(i);
        // Page bars of the source are skipped because CopyToolBoxes brings them in with their box.
        // A free-standing copy would have no box to own it. CopyToolBoxes therefore has to run
        // first.
        if (pFrom->IsToolBoxBar(pSrc->m_dwBarId) || FindToolBar(pSrc->m_dwBarId))
            continue;
        CVelkToolBar* pBar = new CVelkToolBar(*pSrc);
        if (!InsertToolBar(m_toolBars, pBar))
            delete pBar;
    }
}

BOOL BFR_CFrameManager::ReadToolBoxChunk(const BYTE* p, size_t n)
{
    std::vector<BFR_FmtToolBox> boxes;
    if (p && !bfrfmtDecodeToolBoxChunk(p, n, boxes))
        return FALSE;
    if (!m_toolBoxes.IsCreated() && !m_toolBoxes.Create(10, 10, CompareToolBox))
        return FALSE;
    if (!m_inPlaceToolBoxes.IsCreated() && !m_inPlaceToolBoxes.Create(10, 10, CompareToolBox))
        return FALSE;
    for (const BFR_FmtToolBox& b : boxes) {
        if (FindToolBox(b.dwId))
            continue;   // the first tool box of an id stays
        CVelkToolBox* pBox = new CVelkToolBox;
        pBox->m_dwId = b.dwId;
        pBox->m_strName = b.strName.c_str();
        for (uint32_t page : b.pages) {
            // The bar id joins the box id and the low byte of the page: box 3 with page 0x12 gives
            // 0x0312. WriteToolBoxChunk stores the whole bar id as the page, and the mask reduces
            // 0x0312 to 0x12 again, so both forms give the same id.
            const DWORD dwBarId = (b.dwId << 8) | (page & 0xFF);
            // A page whose bar id is already in this box or in the tool bar list is left out,
            // which keeps bar ids unique for the lookups by id.
            if (pBox->HasPageBarId(dwBarId) || FindToolBar(dwBarId))
                continue;
            CVelkToolBoxBar* pBar = pBox->AddPageBar(page, -1);
            if (pBar && !InsertToolBar(m_toolBars, pBar)) {
                delete pBox;
                return FALSE;
            }
        }
        for (const BFR_NotifyPair& pr : b.pairs)
            pBox->m_pairs.Add(&pr);
        if (m_toolBoxes.InsSort(&pBox, CompareToolBox) < 0) {
            delete pBox;
            return FALSE;
        }
    }
    return TRUE;
}

// Must run after the tool boxes are in place, because a record whose id belongs to a page updates
// that page bar instead of creating a free-standing one. Bars already copied from other sets are
// refilled with the new record, unlike tool boxes, where the first one stays.
BOOL BFR_CFrameManager::ReadToolBarChunk(const BYTE* p, size_t n)
{
    std::vector<BFR_FmtToolBar> bars;
    if (p && !bfrfmtDecodeToolBarChunk(p, n, bars))
        return FALSE;
    if (!m_toolBars.IsCreated() && !m_toolBars.Create(20, 10, CompareToolBar))
        return FALSE;
    m_nameOnlyBars.clear();
    for (const BFR_FmtToolBar& b : bars) {
        CString strName = b.strName.c_str();
        CVelkToolBar* pBar = nullptr;
        if (FindToolBoxOfBarId(b.dwId, m_toolBoxes)) {
            pBar = FindToolBar(b.dwId);   // the page bar is updated
        } else {
            // The manager that owns the bar id decides whether the name is one to leave out.
            // Without a facade, or when no owner is found, this manager decides.
            BFR_CFrameManager* pOwner = m_pFacade ? m_pFacade->GetToolBarOwner(b.dwId) : nullptr;
            if (!pOwner)
                pOwner = this;
            if (pOwner->IsNameOnlyToolBar(strName)) {
                // No bar is created for such a record. Its id is kept so that PruneBars can take
                // the bar out of the dock state later.
                m_nameOnlyBars[b.dwId] = strName;
                continue;
            }
            pBar = FindToolBar(b.dwId);
            if (!pBar) {
                pBar = new CVelkToolBar(b.dwId);
                if (!InsertToolBar(m_toolBars, pBar)) {
                    delete pBar;
                    return FALSE;
                }
            }
        }
        if (!pBar)
            continue;
        pBar->SetName(strName);
        // The old buttons and pairs are dropped first. Otherwise a bar copied from another set, or
        // one read before, would end up with both sets of buttons.
        pBar->RemoveAllItems();
        for (uint32_t id : b.buttons)
            pBar->InsertItem(id, -1);
        pBar->m_pairs.RemoveAll();
        for (const BFR_NotifyPair& pr : b.pairs)
            pBar->m_pairs.Add(&pr);
    }
    return TRUE;
}

// A bar that still has no name after the tool bar chunk takes over the bar whose id is its own low
// byte: 0x0312 is filled from bar 0x12. It has to run after the bars are read, when names and
// sources are present.
void BFR_CFrameManager::CompleteToolBoxPages()
{
    for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
        CVelkToolBar* pBar = *m_toolBars.GetAt(i);
        if (!pBar->m_strName.IsEmpty())
            continue;
        const CVelkToolBar* pSrc = FindToolBar(pBar->m_dwBarId & 0xFF);
        // For a bar id below 0x100 the low byte is the id itself, so the search finds the same
        // bar, and it must not be copied onto itself.
        if (pSrc && pSrc != pBar)
            pBar->CopyFrom(*pSrc);
    }
}

BOOL BFR_CFrameManager::ReadAccelChunk(const BYTE* p, size_t n)
{
    std::vector<BFR_FmtAccel> records;
    if (p && !bfrfmtDecodeAccelChunk(p, n, records))
        return FALSE;
    if (!BuildAccelTables(records))
        return FALSE;
    // Kind 1 uses its own tables alone, kind 16 adds the base manager's, and other kinds add the
    // base manager's and then the third manager's. The own tables are built first because the
    // merge extends what is in m_hAccel.
    if (m_byKind != 1 && m_pFacade && m_pFacade->GetBaseManager())
        MergeAccelTables(m_pFacade->GetBaseManager());
    if (m_byKind != 1 && m_byKind != 16 && m_pFacade && m_pFacade->GetThirdManager())
        MergeAccelTables(m_pFacade->GetThirdManager());
    return TRUE;
}

void BFR_CFrameManager::MergeAccelTables(const BFR_CFrameManager* pFrom)
{
    if (!pFrom || pFrom == this)
        return;
    for (int t : {ACCEL_MAIN, ACCEL_CONTAINER, ACCEL_SERVER, ACCEL_EMBEDDING}) {
        // The old table is an input of the merge, so it is destroyed only after the new one has
        // been made.
        HACCEL hNew = MergeAccelTable(m_hAccel[t], pFrom->m_hAccel[t]);
        if (m_hAccel[t])
            ::DestroyAcceleratorTable(m_hAccel[t]);
        m_hAccel[t] = hNew;
    }
}

// The main menu is loaded through LoadMainMenu, not from the chunk. From the chunk only menus with
// tag 131 are used, as the context menus; the other tags that WriteMenuChunk stores are passed
// over here.
BOOL BFR_CFrameManager::ReadMenuChunk(const BYTE* p, size_t n)
{
    std::vector<BFR_FmtMenu> menus;
    if (p && !bfrfmtDecodeMenuChunk(p, n, menus))
        return FALSE;
    BFR_CResourceSwitch sw(m_strModuleName);
    DestroyMenuHandle(m_hMainMenu);
    m_hMainMenu = LoadMainMenu();
    if (!m_hMainMenu)
        return FALSE;
    DestroyMenuHandle(m_hContextMenus);
    for (const BFR_FmtMenu& m : menus)
        if (m.dwTag == 131) {
            HMENU hMenu = MenuFromFormat(m.items, FALSE);
            if (hMenu && !LoadContextMenus(hMenu))
                return FALSE;
        }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Loading.

BOOL BFR_CFrameManager::ReadFrameFile(const CString& strPath)
{
    if (strPath.IsEmpty())
        return FALSE;
    // The kind selects the slot, with kind 1 in slots[0], so a kind outside 1 to BFR_FRM_SLOTS
    // would index past the array.
    if (m_byKind < 1 || m_byKind > BFR_FRM_SLOTS)
        return FALSE;
    BFR_Bytes blob;
    tagBFL_StdHead head = {};
    try {
        B_CFile file;
        if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        BYTE header[BFR_FRM_HEADER];
        if (file.Read(header, sizeof header) != sizeof header)
            return FALSE;
        std::memcpy(&head, header, sizeof head);
        if (!bfileCheckHead(&head, 7))
            return FALSE;
        BFR_FmtSlot slots[BFR_FRM_SLOTS];
        bfrfmtReadSlots(header, sizeof header, slots);
        const BFR_FmtSlot& slot = slots[m_byKind - 1];
        const ULONGLONG nLength = file.GetLength();
        // Slot offsets count from the end of the header. The sum is taken in 64 bits, because in
        // 32 bits an offset of 0xFFFFFFF0 and a size of 0x20 would wrap round to 0x10 and pass.
        // The test also keeps the resize below within the length of the file.
        if (!slot.dwSize || BFR_FRM_HEADER + static_cast<ULONGLONG>(slot.dwOffset) + slot.dwSize > nLength)
            return FALSE;   // an empty slot, or one past the end of the file
        file.Seek(BFR_FRM_HEADER + static_cast<LONGLONG>(slot.dwOffset), CFile::begin);
        blob.resize(slot.dwSize);
        if (file.Read(blob.data(), slot.dwSize) != slot.dwSize)
            return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // The members are first touched here, after the slot has been read in full, so the earlier
    // failures leave the manager as it was.
    m_dataVersion = head.version;
    bcmnGetVersion(&m_curVersion);
    return ParseFrameData(blob.data(), blob.size());
}

// Reads the chunks in the order the readers depend on, which is not their order in the blob. The
// result of the chain is dropped on purpose: a failing step stops the later ones, and
// IsFrameSetComplete then decides. A set whose tool bar chunk fails can still be accepted, since
// its menus and accelerators are already there.
BOOL BFR_CFrameManager::ParseFrameData(const BYTE* pBlob, size_t nBlob)
{
    uint16_t wKind = 0;
    BFR_FmtChunkRef chunks[BFR_CHUNKS];
    if (bfrfmtSplitBlob(pBlob, nBlob, wKind, chunks) && wKind == m_byKind) {
        ClearNotifyTable();
        const BFR_FmtChunkRef& c6 = chunks[5];
        const BFR_FmtChunkRef& c1 = chunks[0];
        const BFR_FmtChunkRef& c5 = chunks[4];
        const BFR_FmtChunkRef& c3 = chunks[2];
        const BFR_FmtChunkRef& c2 = chunks[1];
        const BFR_FmtChunkRef& c4 = chunks[3];
        // The dock state is the fourth chunk, index 3, and its size field lies at offset 8 + 8 * 3
        // = 32. The four bytes end at 36, hence the length test. Size 0 means the set has no dock
        // state, and its reader is not called.
        const uint32_t dwDockSize = nBlob >= 36 ? bfrfmtGet32(pBlob + 8 + 8 * 3) : 0;
        (void)(Step([&] { return ReadCommandChunk(c6.p, c6.n); }) &&
               Step([&] { return ReadMenuChunk(c1.p, c1.n); }) &&
               Step([&] { return ReadAccelChunk(c5.p, c5.n); }) &&
               Step([&] { return ReadToolBoxChunk(c3.p, c3.n); }) &&
               Step([&] { return ReadToolBarChunk(c2.p, c2.n); }) &&
               (dwDockSize == 0 || Step([&] { return ReadDockStateChunk(c4.p, c4.n); })));
    }
    if (!IsFrameSetComplete()) {
        ReleaseFrameSet();
        return FALSE;
    }
    if (IsActiveManager())
        PruneBars();
    return TRUE;
}

// Unlike the file path, this one starts from the base and third managers' commands, bars and
// accelerators and lays the module's own data over them. A module without the "FRAME" resource is
// not refused at once: its menus are still loaded, and the completeness test at the end decides.
BOOL BFR_CFrameManager::ReadFrameResource()
{
    HINSTANCE hModule = m_strModuleName.IsEmpty() ? AfxGetResourceHandle() : ::GetModuleHandleA(m_strModuleName);
    if (!hModule)
        return FALSE;
    BFR_CResourceSwitch sw(m_strModuleName);
    ClearNotifyTable();
    BFR_CFrameManager* pBase = m_pFacade ? m_pFacade->GetBaseManager() : nullptr;
    BFR_CFrameManager* pThird = m_pFacade ? m_pFacade->GetThirdManager() : nullptr;
    // A manager that is itself the base or third one must not copy from its own lists.
    if (pBase == this)
        pBase = nullptr;
    if (pThird == this)
        pThird = nullptr;
    const BOOL bWithBase = m_byKind != 1 && pBase;
    const BOOL bWithThird = m_byKind != 1 && m_byKind != 16 && pThird;

    BOOL bOk = TRUE;
    HRSRC hRes = ::FindResourceA(hModule, "FrameData", "FRAME");
    if (hRes) {
        HGLOBAL hGlobal = ::LoadResource(hModule, hRes);
        // Resource memory belongs to the loaded module, so the pointer needs no release and the
        // chunks can be read from it directly.
        const BYTE* p = hGlobal ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
        const size_t n = ::SizeofResource(hModule, hRes);
        tagBFL_StdHead head = {};
        if (!p || n < sizeof head)
            return FALSE;
        std::memcpy(&head, p, sizeof head);
        if (!bfileCheckHead(&head, 7))
            return FALSE;
        m_dataVersion = head.version;
        bcmnGetVersion(&m_curVersion);
        uint16_t wKind = 0;
        BFR_FmtChunkRef chunks[BFR_CHUNKS];
        if (!bfrfmtSplitBlob(p + sizeof head, n - sizeof head, wKind, chunks))
            return FALSE;
        const uint32_t dwDockSize = bfrfmtGet32(p + sizeof head + 8 + 8 * 3);
        bOk = Step([&] {
                  if (!m_commands.IsCreated())
                      m_commands.Create(10, 10, CompareCmd);
                  if (!m_groups.IsCreated())
                      m_groups.Create(20, 10, CompareGroup);
                  // The copies go in before the module's own chunk, because ReadCommandChunk
                  // changes existing entries only where its records have data. What they leave
                  // empty keeps the copied values, and the base manager's entry wins over the
                  // third one's.
                  if (bWithBase)
                      CopyCommandTable(pBase);
                  if (bWithThird)
                      CopyCommandTable(pThird);
                  return ReadCommandChunk(chunks[5].p, chunks[5].n);
              }) &&
              Step([&] { return ReadAccelChunk(chunks[4].p, chunks[4].n); }) &&
              ReadBarChunks(chunks, dwDockSize, bWithBase ? pBase : nullptr, bWithThird ? pThird : nullptr);
        if (!bOk)
            return FALSE;
    }
    // the menus of the module
    DestroyMenuHandle(m_hMainMenu);
    m_hMainMenu = LoadMainMenu();
    if (!m_hMainMenu)
        return FALSE;
    DestroyMenuHandle(m_hContextMenus);
    // A module without menu 131 is accepted and simply has no context menus. Only a menu that is
    // there but cannot be taken over makes the load fail.
    if (HMENU hContext = ::LoadMenuA(hModule, MAKEINTRESOURCEA(131)))
        if (!LoadContextMenus(hContext))
            return FALSE;
    sw.Restore();
    if (!IsFrameSetComplete()) {
        ReleaseFrameSet();
        return FALSE;
    }
    if (IsActiveManager())
        PruneBars();
    return TRUE;
}

// The least a usable set needs is a valid main menu and three accelerator tables. The embedding
// table, the context menus, the bars and the dock state may be missing.
BOOL BFR_CFrameManager::IsFrameSetComplete() const
{
    return m_hMainMenu && ::IsMenu(m_hMainMenu) && m_hAccel[ACCEL_MAIN] && m_hAccel[ACCEL_CONTAINER] &&
           m_hAccel[ACCEL_SERVER];
}

// ---------------------------------------------------------------------------
// Pruning by the dock state.

void BFR_CFrameManager::PruneBars()
{
    // Without a dock state there is nothing to compare with, so no bar is removed.
    CDockState* pState = m_pDockState;
    if (!pState)
        return;
    // left-out bars leave the dock state and their dock bar's list
    for (const auto& entry : m_nameOnlyBars) {
        const UINT nId = entry.first;
        for (INT_PTR i = pState->m_arrBarInfo.GetSize() - 1; i >= 0; --i) {
            CControlBarInfo* pInfo = static_cast<CControlBarInfo*>(pState->m_arrBarInfo[i]);
            if (pInfo->m_nBarID == nId) {
                delete pInfo;
                pState->m_arrBarInfo.RemoveAt(i);
            }
        }
        if (CControlBarInfo* pDock = FindContainerInfo(nId, pState)) {
            CPtrArray& ids = pDock->m_arrBarID;
            for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
                // Only the low word of a list entry is the bar id, so an entry such as 0x00010312
                // also matches bar 0x0312.
                if ((static_cast<DWORD>(reinterpret_cast<UINT_PTR>(ids[i])) & 0xFFFF) != nId)
                    continue;
                ids.RemoveAt(i);
                // Null entries separate the rows of a dock bar. When the removed bar stood alone
                // in its row, two separators are now neighbours and one goes: [0, 18, 0] becomes
                // [0, 0] and then [0]. The test i > 0 protects the access to ids[i - 1].
                if (i > 0 && i < ids.GetSize() && ids[i - 1] == nullptr && ids[i] == nullptr)
                    ids.RemoveAt(i);
                break;
            }
        }
    }
    // bars without a record go, and tool boxes with a page without one
    for (int i = static_cast<int>(m_toolBars.GetSize()) - 1; i >= 0; --i) {
        CVelkToolBar* pBar = *m_toolBars.GetAt(static_cast<UINT>(i));
        // Page bars are left to the next loop, because they belong to their tool box and can only
        // go together with it.
        if (IsToolBoxBar(pBar->m_dwBarId) || FindBarInfo(pBar->m_dwBarId, pState))
            continue;
        m_toolBars.RemoveAt(static_cast<UINT>(i));
        delete pBar;
    }
    for (int i = static_cast<int>(m_toolBoxes.GetSize()) - 1; i >= 0; --i) {
        CVelkToolBox* pBox = *m_toolBoxes.GetAt(static_cast<UINT>(i));
        BOOL bKeep = TRUE;
        // One page without a record is enough to drop the whole tool box, the pages that do have a
        // record included.
        for (int n = 0; n < pBox->GetPageBarCount() && bKeep; ++n)
            if (!FindBarInfo(pBox->GetPageBar(n)->m_dwBarId, pState))
                bKeep = FALSE;
        if (bKeep)
            continue;
        for (int n = 0; n < pBox->GetPageBarCount(); ++n) {
            int k = -1;
            // The page bars have to leave m_toolBars before the box is deleted, or the list would
            // keep pointers to bars that are gone. Comparing the pointer as well as the id makes
            // sure that another bar with the same id is not taken out.
            if (FindToolBarIndexById(pBox->GetPageBar(n)->m_dwBarId, m_toolBars, &k) &&
                *m_toolBars.GetAt(static_cast<UINT>(k)) == pBox->GetPageBar(n))
                m_toolBars.RemoveAt(static_cast<UINT>(k));
        }
        m_toolBoxes.RemoveAt(static_cast<UINT>(i));
        delete pBox;
    }
}

// ---------------------------------------------------------------------------
// Releasing.

void BFR_CFrameManager::ClearNotifyTable()
{
    for (UINT i = 0; i < m_notifies.GetSize(); ++i)
        delete m_notifies.GetAt(i)->pTargets;
    if (m_notifies.IsCreated())
        m_notifies.RemoveAll();
    else
        m_notifies.Create(10, 10, CompareNotify);
}

// Free-standing bars go first, while the tool boxes still exist, because IsToolBoxBar finds out
// from the boxes which bars are pages. Page bars are skipped here and left to their box. With the
// loops exchanged, the page bars would look free-standing and be deleted again.
void BFR_CFrameManager::DeleteBars()
{
    for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
        CVelkToolBar* pBar = *m_toolBars.GetAt(i);
        if (!IsToolBoxBar(pBar->m_dwBarId))
            delete pBar;   // its window first (the destructor)
    }
    if (m_toolBars.IsCreated())
        m_toolBars.RemoveAll();
    for (UINT i = 0; i < m_toolBoxes.GetSize(); ++i)
        delete *m_toolBoxes.GetAt(i);
    if (m_toolBoxes.IsCreated())
        m_toolBoxes.RemoveAll();
}

BOOL BFR_CFrameManager::ReleaseFrameSet()
{
    for (HMENU* ph : {&m_hMainMenu, &m_hContainerMenu, &m_hEmbeddingMenu, &m_hContextMenus})
        DestroyMenuHandle(*ph);
    DeleteBars();
    delete m_pDockState;
    m_pDockState = nullptr;
    for (UINT i = 0; i < m_inPlaceToolBars.GetSize(); ++i) {
        CVelkToolBar* pBar = *m_inPlaceToolBars.GetAt(i);
        // The same order as in DeleteBars: the in-place boxes are still needed to recognise their
        // page bars, and are deleted after this loop.
        if (!FindToolBoxOfBarId(pBar->m_dwBarId, m_inPlaceToolBoxes))
            delete pBar;
    }
    if (m_inPlaceToolBars.IsCreated())
        m_inPlaceToolBars.RemoveAll();
    for (UINT i = 0; i < m_inPlaceToolBoxes.GetSize(); ++i)
        delete *m_inPlaceToolBoxes.GetAt(i);
    if (m_inPlaceToolBoxes.IsCreated())
        m_inPlaceToolBoxes.RemoveAll();
    m_nameOnlyBars.clear();
    for (B_CAEAR<BFR_CmdInfo*>* pList : {&m_commands, &m_hiddenCommands, &m_secondCommands}) {
        for (UINT i = 0; i < pList->GetSize(); ++i)
            delete *pList->GetAt(i);
        if (pList->IsCreated())
            pList->RemoveAll();
    }
    for (UINT i = 0; i < m_groups.GetSize(); ++i)
        delete m_groups.GetAt(i)->pName;
    if (m_groups.IsCreated())
        m_groups.RemoveAll();
    // the tables go; a frame or template that still uses one gets its own back
    CWinApp* pApp = AfxGetApp();
    POSITION pos = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
    CDocTemplate* pTemplate = pos ? pApp->GetNextDocTemplate(pos) : nullptr;
    for (HACCEL& h : m_hAccel) {
        if (!h)
            continue;
        // The frame gets back the table it had before this manager set its own, but only if its
        // window still exists and it still uses this table. A table set by someone else in the
        // meantime is left alone.
        if (m_pAccelFrame && ::IsWindow(m_pAccelFrame->m_hWnd) && m_pAccelFrame->m_hAccelTable == h)
            m_pAccelFrame->m_hAccelTable = m_hFrameAccelBefore;
        if (pTemplate) {
            // A slot of the document template that holds this handle is cleared before the table
            // is destroyed, so it does not keep a dead handle. Only the first template is looked
            // at.
            for (HACCEL* pSlot : {&pTemplate->m_hAccelInPlace, &pTemplate->m_hAccelEmbedding,
                                  &pTemplate->m_hAccelInPlaceServer})
                if (*pSlot == h)
                    *pSlot = nullptr;
        }
        ::DestroyAcceleratorTable(h);
        h = nullptr;
    }
    m_pAccelFrame = nullptr;
    m_hFrameAccelBefore = nullptr;
    if (m_notifies.IsCreated() || m_notifies.GetSize())
        ClearNotifyTable();
    m_font.DeleteObject();
    m_dwAttached = 0;
    m_dwBarsPutAway = 0;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Writing.

DWORD BFR_CFrameManager::WriteMenuChunk(void** ppBlock)
{
    // Each menu has a fixed place, and one that is missing or no longer valid leaves its entry
    // without items, so the others do not move up.
    std::vector<BFR_FmtMenu> menus(5);
    const struct { HMENU h; uint32_t tag; } list[5] = {
        {m_hMainMenu, 130}, {m_hContextMenus, 131}, {m_hContainerMenu, 132}, {m_hServerMenu, 133},
        {m_hEmbeddingMenu, 134}};
    for (int i = 0; i < 5; ++i) {
        if (!list[i].h || !::IsMenu(list[i].h))
            continue;
        menus[i].dwTag = list[i].tag;
        menus[i].items = MenuToFormat(list[i].h);
    }
    DWORD n = 0;
    *ppBlock = bfrToBlock(bfrfmtEncodeMenuChunk(menus), &n);
    return *ppBlock ? n : 0;
}

// Page bars are written along with the free-standing ones, since m_toolBars holds both.
// ReadToolBarChunk finds them again by id and fills the pages with them.
DWORD BFR_CFrameManager::WriteToolBarChunk(void** ppBlock)
{
    std::vector<BFR_FmtToolBar> bars;
    for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
        const CVelkToolBar* pBar = *m_toolBars.GetAt(i);
        BFR_FmtToolBar b;
        b.dwId = pBar->m_dwBarId;
        b.strName = static_cast<const char*>(pBar->GetFullName());
        for (int k = 0; k < pBar->GetItemCount(); ++k)
            b.buttons.push_back(pBar->GetItemPtr(k)->dwCmdId);
        for (UINT k = 0; k < pBar->m_pairs.GetSize(); ++k)
            b.pairs.push_back(*pBar->m_pairs.GetAt(k));
        bars.push_back(std::move(b));
    }
    DWORD n = 0;
    *ppBlock = bfrToBlock(bfrfmtEncodeToolBarChunk(bars), &n);
    return *ppBlock ? n : 0;
}

DWORD BFR_CFrameManager::WriteToolBoxChunk(void** ppBlock)
{
    std::vector<BFR_FmtToolBox> boxes;
    for (UINT i = 0; i < m_toolBoxes.GetSize(); ++i) {
        const CVelkToolBox* pBox = *m_toolBoxes.GetAt(i);
        BFR_FmtToolBox b;
        b.dwId = pBox->m_dwId;
        b.strName = static_cast<const char*>(pBox->m_strName);
        // The whole bar id is stored, not just the page number; ReadToolBoxChunk masks it down to
        // the low byte.
        for (int k = 0; k < pBox->GetPageBarCount(); ++k)
            b.pages.push_back(pBox->GetPageBar(k)->m_dwBarId);
        for (UINT k = 0; k < pBox->m_pairs.GetSize(); ++k)
            b.pairs.push_back(*pBox->m_pairs.GetAt(k));
        boxes.push_back(std::move(b));
    }
    DWORD n = 0;
    *ppBlock = bfrToBlock(bfrfmtEncodeToolBoxChunk(boxes), &n);
    return *ppBlock ? n : 0;
}

DWORD BFR_CFrameManager::WriteCommandChunk(void** ppBlock)
{
    std::vector<BFR_FmtGroup> groups;
    for (UINT i = 0; i < m_groups.GetSize(); ++i) {
        const BFR_GroupInfo* g = m_groups.GetAt(i);
        groups.push_back({g->dwId, g->pName ? static_cast<const char*>(*g->pName) : ""});
    }
    std::vector<BFR_FmtCommand> commands;
    for (const B_CAEAR<BFR_CmdInfo*>* pList : {&m_commands, &m_secondCommands}) {
        for (UINT i = 0; i < pList->GetSize(); ++i) {
            const BFR_CmdInfo* p = *pList->GetAt(i);
            // ReadCommandChunk creates the page selector itself whenever it is absent, so it is
            // not stored.
            if (p->dwId == 0x80FF)
                continue;
            BFR_FmtCommand c;
            c.dwId = p->dwId;
            c.strTitle = static_cast<const char*>(p->strTitle);
            c.strPrompt = static_cast<const char*>(p->strPrompt);
            c.strText = static_cast<const char*>(p->GetCommandLine(TRUE));
            c.horz = p->horz.ToFormat();
            c.vert = p->vert.ToFormat();
            for (UINT k = 0; k < p->pairs.GetSize(); ++k)
                c.pairs.push_back(*p->pairs.GetAt(k));
            commands.push_back(std::move(c));
        }
    }
    DWORD n = 0;
    *ppBlock = bfrToBlock(bfrfmtEncodeCommandChunk(groups, commands), &n);
    return *ppBlock ? n : 0;
}

// Collects the blocks of the writers and joins them into one blob. A writer that throws or returns
// nothing leaves its chunk empty and the others are still written. The result is 0 with a null
// blob when the final block cannot be made; otherwise the caller owns the block.
DWORD BFR_CFrameManager::BuildFrameData(void** ppBlob)
{
    if (!ppBlob)
        return 0;
    *ppBlob = nullptr;
    typedef DWORD (BFR_CFrameManager::*Producer)(void**);
    // The position in this table is the chunk's index in the blob, and the readers rely on it:
    // menus 0, tool bars 1, tool boxes 2, dock state 3, accelerators 4, commands 5. The entries
    // must not be reordered.
    static const Producer s_producers[BFR_CHUNKS] = {
        &BFR_CFrameManager::WriteMenuChunk,      &BFR_CFrameManager::WriteToolBarChunk,
        &BFR_CFrameManager::WriteToolBoxChunk,   &BFR_CFrameManager::WriteDockStateChunk,
        &BFR_CFrameManager::WriteAccelChunk,     &BFR_CFrameManager::WriteCommandChunk};
    BFR_Bytes chunks[BFR_CHUNKS];
    for (int i = 0; i < BFR_CHUNKS; ++i) {
        void* pBlock = nullptr;
        DWORD n = 0;
        try {
            n = (this->*s_producers[i])(&pBlock);
        } catch (CException* e) {
            e->Delete();
            n = 0;
        }
        if (pBlock && n)
            chunks[i].assign(static_cast<BYTE*>(pBlock), static_cast<BYTE*>(pBlock) + n);
        // The contents have been copied into chunks[i], so the block can go. It is also freed here
        // when the writer set it and then threw, and freeing null does nothing.
        std::free(pBlock);
    }
    DWORD n = 0;
    *ppBlob = bfrToBlock(bfrfmtEncodeBlob(m_byKind, chunks), &n);
    return *ppBlob ? n : 0;
}

// ---------------------------------------------------------------------------
// Notification table.

BOOL BFR_CFrameManager::RegisterNotify(DWORD dwNotify, const BFR_NotifyTarget* pTarget)
{
    if (!pTarget && (dwNotify == 41 || dwNotify == 42))
        return bgbNotifyReg(&FrameAccessNotifyProc, dwNotify);
    if (!m_notifies.IsCreated() && !m_notifies.Create(10, 10, CompareNotify))
        return FALSE;
    BFR_NotifyEntry* pEntry = nullptr;
    for (UINT i = 0; i < m_notifies.GetSize() && !pEntry; ++i)
        if (m_notifies.GetAt(i)->dwNotify == dwNotify)
            pEntry = m_notifies.GetAt(i);
    if (!pEntry) {
        // one registration with the base libraries per code
        BOOL bRegistered = m_pFacade ? m_pFacade->RegisterNotifyProc(&FrameManagerNotifyProc, dwNotify)
                                     : bgbNotifyReg(&FrameManagerNotifyProc, dwNotify);
        if (!bRegistered)
            return FALSE;
        BFR_NotifyEntry e = {dwNotify, new B_CAEAR<BFR_NotifyTarget>(10, 10)};
        int n = m_notifies.InsSort(&e, CompareNotify);
        if (n < 0) {
            delete e.pTargets;
            return FALSE;
        }
        // The entry is fetched again from its place in the list, because the list stores a copy
        // and e is gone after this block.
        pEntry = m_notifies.GetAt(static_cast<UINT>(n));
    }
    // Without a target the code is still registered and has an entry with an empty list, for which
    // GetNotifyTargetCount gives 0 and not -1.
    if (pTarget)
        pEntry->pTargets->Add(pTarget);
    return TRUE;
}

// Takes the window out of the target lists of the codes in the command's pairs, at most one target
// per pair. The entry stays even when its list becomes empty, so the code remains registered and a
// later RegisterNotify only adds its target.
void BFR_CFrameManager::UnregisterNotify(DWORD dwCmdId, HWND hWnd)
{
    const BFR_CmdInfo* p = FindCommand(dwCmdId);
    if (!p)
        return;
    for (UINT k = 0; k < p->pairs.GetSize(); ++k) {
        DWORD dwNotify = p->pairs.GetAt(k)->dwNotify;
        for (UINT i = 0; i < m_notifies.GetSize(); ++i) {
            BFR_NotifyEntry* e = m_notifies.GetAt(i);
            if (e->dwNotify != dwNotify)
                continue;
            for (UINT t = 0; t < e->pTargets->GetSize(); ++t) {
                const BFR_NotifyTarget* pT = e->pTargets->GetAt(t);
                if (pT->dwItemId == dwCmdId && pT->hWnd == hWnd) {
                    e->pTargets->RemoveAt(t);
                    break;
                }
            }
        }
    }
}

// The messages carry the code as wParam and the item id as lParam. They are posted, not sent, so
// the targets run later and cannot change the list during the loop.
void BFR_CFrameManager::PostNotify(DWORD dwNotify) const
{
    for (UINT i = 0; i < m_notifies.GetSize(); ++i) {
        const BFR_NotifyEntry* e = m_notifies.GetAt(i);
        if (e->dwNotify != dwNotify)
            continue;
        for (UINT t = 0; t < e->pTargets->GetSize(); ++t) {
            const BFR_NotifyTarget* pT = e->pTargets->GetAt(t);
            ::PostMessageA(pT->hWnd, pT->dwMessage, dwNotify, pT->dwItemId);
        }
    }
}

int BFR_CFrameManager::GetNotifyTargetCount(DWORD dwNotify) const
{
    for (UINT i = 0; i < m_notifies.GetSize(); ++i)
        if (m_notifies.GetAt(i)->dwNotify == dwNotify)
            return static_cast<int>(m_notifies.GetAt(i)->pTargets->GetSize());
    return -1;
}

// ---------------------------------------------------------------------------
// Resets of the tool-button and right-click menu dialogs.

BOOL BFR_CFrameManager::FindBuiltInChunks(BFR_FmtChunkRef (&chunks)[BFR_CHUNKS], uint32_t* pDockSize) const
{
    HINSTANCE hModule = m_strModuleName.IsEmpty() ? AfxGetResourceHandle() : ::GetModuleHandleA(m_strModuleName);
    if (!hModule)
        return FALSE;
    HRSRC hRes = ::FindResourceA(hModule, "FrameData", "FRAME");
    HGLOBAL hGlobal = hRes ? ::LoadResource(hModule, hRes) : nullptr;
    const BYTE* p = hGlobal ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    const size_t n = hRes ? ::SizeofResource(hModule, hRes) : 0;
    tagBFL_StdHead head = {};
    if (!p || n < sizeof head)
        return FALSE;
    std::memcpy(&head, p, sizeof head);
    if (!bfileCheckHead(&head, 7))
        return FALSE;
    uint16_t wKind = 0;
    if (!bfrfmtSplitBlob(p + sizeof head, n - sizeof head, wKind, chunks))
        return FALSE;
    *pDockSize = bfrfmtGet32(p + sizeof head + 8 + 8 * 3);
    return TRUE;
}

// Rebuilds the four tables from the resource and returns the new main table, while
// m_hAccel[ACCEL_MAIN] still holds the old one. The caller has to put the new table into use and
// then replace and destroy the old one. On failure it returns null and the old tables are back in
// place.
HACCEL BFR_CFrameManager::ReloadAccelFromResource()
{
    BFR_CResourceSwitch sw(m_strModuleName);
    BFR_FmtChunkRef chunks[BFR_CHUNKS];
    uint32_t dwDockSize = 0;
    if (!FindBuiltInChunks(chunks, &dwDockSize))
        return nullptr;
    // the tables in use stay until their holders have the new ones
    HACCEL hOld[4];
    std::memcpy(hOld, m_hAccel, sizeof hOld);
    // The slots are emptied so that building and merging work on fresh tables. MergeAccelTables
    // destroys what it finds in m_hAccel, and that must not be a table still in use.
    std::memset(m_hAccel, 0, sizeof m_hAccel);
    if (!ReadAccelChunk(chunks[4].p, chunks[4].n) || !m_hAccel[ACCEL_MAIN]) {
        for (HACCEL& h : m_hAccel)
            if (h)
                ::DestroyAcceleratorTable(h);
        std::memcpy(m_hAccel, hOld, sizeof hOld);
        return nullptr;
    }
    HACCEL hNewMain = m_hAccel[ACCEL_MAIN];
    m_hAccel[ACCEL_MAIN] = hOld[ACCEL_MAIN];
    CWinApp* pApp = AfxGetApp();
    POSITION pos = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
    CDocTemplate* pTemplate = pos ? pApp->GetNextDocTemplate(pos) : nullptr;
    for (int t : {ACCEL_CONTAINER, ACCEL_EMBEDDING, ACCEL_SERVER}) {
        if (pTemplate)
            for (HACCEL* pSlot : {&pTemplate->m_hAccelInPlace, &pTemplate->m_hAccelEmbedding,
                                  &pTemplate->m_hAccelInPlaceServer})
                if (hOld[t] && *pSlot == hOld[t])
                    *pSlot = m_hAccel[t];
        if (hOld[t])
            ::DestroyAcceleratorTable(hOld[t]);
    }
    return hNewMain;
}

// Reads the bars again on top of the current lists and then has them created in pFrame.
// ReadToolBoxChunk keeps a box that is already present, so the resource's boxes come in only for
// ids that are not in the list, while existing tool bars are refilled.
BOOL BFR_CFrameManager::ReloadBarsFromResource(CFrameWnd* pFrame)
{
    if (!pFrame)
        return FALSE;
    BFR_CResourceSwitch sw(m_strModuleName);
    BFR_FmtChunkRef chunks[BFR_CHUNKS];
    uint32_t dwDockSize = 0;
    if (!FindBuiltInChunks(chunks, &dwDockSize))
        return FALSE;
    BFR_CFrameManager* pBase = m_pFacade ? m_pFacade->GetBaseManager() : nullptr;
    BFR_CFrameManager* pThird = m_pFacade ? m_pFacade->GetThirdManager() : nullptr;
    const BOOL bWithBase = m_byKind != 1 && pBase && pBase != this;
    const BOOL bWithThird = m_byKind != 1 && m_byKind != 16 && pThird && pThird != this;
    const BOOL bOk = ReadBarChunks(chunks, dwDockSize, bWithBase ? pBase : nullptr, bWithThird ? pThird : nullptr);
    if (!bOk)
        return FALSE;
    if (IsActiveManager())
        PruneBars();
    return CreateBars(pFrame, m_toolBars, m_toolBoxes);
}

// The bar chunks of a frame set: tool boxes, then toolbars (each after the
// base and third sets' own, when given), the tool boxes' pages, and the
// dock state when the set has one.
BOOL BFR_CFrameManager::ReadBarChunks(const BFR_FmtChunkRef* chunks, uint32_t dwDockSize, BFR_CFrameManager* pBase,
                                      BFR_CFrameManager* pThird)
{
    // The lists are created before the copies, which insert into them directly. Among tool boxes
    // with the same id the first one stays, so the order is base, third, own. With tool bars the
    // own chunk comes last and overwrites the copied contents.
    return Step([&] {
               if (!m_toolBoxes.IsCreated())
                   m_toolBoxes.Create(10, 10, CompareToolBox);
               if (!m_inPlaceToolBoxes.IsCreated())
                   m_inPlaceToolBoxes.Create(10, 10, CompareToolBox);
               if (!m_toolBars.IsCreated())
                   m_toolBars.Create(20, 10, CompareToolBar);
               if (pBase)
                   CopyToolBoxes(pBase);
               if (pThird)
                   CopyToolBoxes(pThird);
               return ReadToolBoxChunk(chunks[2].p, chunks[2].n);
           }) &&
           Step([&] {
               if (pBase)
                   CopyToolBars(pBase);
               if (pThird)
                   CopyToolBars(pThird);
               return ReadToolBarChunk(chunks[1].p, chunks[1].n);
           }) &&
           Step([&] {
               CompleteToolBoxPages();
               return TRUE;
           }) &&
           (dwDockSize == 0 || Step([&] { return ReadDockStateChunk(chunks[3].p, chunks[3].n); }));
}

HMENU BFR_CFrameManager::ReloadContextMenus()
{
    BFR_CResourceSwitch sw(m_strModuleName);
    DestroyMenuHandle(m_hContextMenus);
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(131));
    if (!hMenu)
        return nullptr;
    const BFR_CFrameManager* pBase = m_pFacade ? m_pFacade->GetBaseManager() : nullptr;
    if (IsMergeBaseMenu() && pBase && pBase != this && pBase->m_hContextMenus) {
        // The merge produces a new menu, so the one just loaded is destroyed, also when the merge
        // failed. The base manager's menu is only read and remains its own.
        HMENU hMerged = MergeMenus({hMenu, pBase->m_hContextMenus});
        ::DestroyMenu(hMenu);
        hMenu = hMerged;
        if (!hMenu)
            return nullptr;
    }
    if (!PrepareMenu(hMenu)) {
        ::DestroyMenu(hMenu);
        return nullptr;
    }
    // The menu is stored only after PrepareMenu has accepted it. The caller gets the same handle,
    // but the manager keeps it and destroys it on the next reload or release.
    m_hContextMenus = hMenu;
    return hMenu;
}

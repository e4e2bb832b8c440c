// The accelerator tables of a frame set, the key texts of menus, and the
// user's accelerator file "ACCEL.DAT" with the program's exported
// functions AccelTblCreate, AccelTblDestroy, AccelTblClearMenu,
// AccelTblModifyMenu and AccelTblVirtKeyToStr.
#include "BFR_CFrameManager.h"
#include "BFR_CFrameAccess.h"
#include "BFR_AccelStore.h"
#include "VelkBase.h"
#include "VelkMainFrm.h"
#include <cstdlib>
#include <cstring>
#include <vector>

// Builds, merges, installs and saves accelerator tables and writes their key names into menus.
// Tables are handled as vectors of ACCEL records: RecordsOf unpacks a handle, TableOf makes a new
// one, and handles are replaced rather than changed in place. InstallAccelerators gives the
// manager's tables to the main window and the first document template, and WriteAccelChunk takes
// back a table the user has changed there. The exported functions work on the main frame directly:
// AccelTblCreate loads the user's file and remembers the table it found, and AccelTblDestroy saves
// the current table and puts the remembered one back.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// Orders by command id alone, so two keys for the same command compare as equal.
int CompareAccelCmd(const void* a, const void* b)
{
    WORD x = static_cast<const ACCEL*>(a)->cmd, y = static_cast<const ACCEL*>(b)->cmd;
    return x < y ? -1 : x > y ? 1 : 0;
}

// Makes a table that the caller owns. An empty list gives null, which callers use as the value for
// no table.
HACCEL TableOf(const std::vector<ACCEL>& records)
{
    if (records.empty())
        return nullptr;
    return ::CreateAcceleratorTableA(const_cast<ACCEL*>(records.data()), static_cast<int>(records.size()));
}

// Asks for the count first and then copies that many records. The handle stays with its owner, and
// a null or empty table gives an empty list.
std::vector<ACCEL> RecordsOf(HACCEL hAccel)
{
    std::vector<ACCEL> records;
    if (!hAccel)
        return records;
    int n = ::CopyAcceleratorTableA(hAccel, nullptr, 0);
    if (n > 0) {
        records.resize(static_cast<size_t>(n));
        ::CopyAcceleratorTableA(hAccel, records.data(), n);
    }
    return records;
}

bool IsInPlaceContainerCmd(WORD cmd)
{
    return (cmd >= 33282 && cmd <= 33292) || (cmd >= 35073 && cmd <= 35077);
}

} // namespace

// Splits one record list into three tables. Command 33285 goes to the main and the container
// table, 35841 to the server table only, and a command outside the special ids to main and server.
// The previous handles are destroyed, the embedding slot included, which stays null here.
BOOL BFR_CFrameManager::BuildAccelTables(const std::vector<BFR_FmtAccel>& records)
{
    std::vector<ACCEL> main, container, server;
    for (const BFR_FmtAccel& r : records) {
        ACCEL a = {};
        a.fVirt = r.fVirt;
        a.key = r.key;
        a.cmd = r.cmd;
        if (r.cmd != 35841 && r.cmd != 35842)
            main.push_back(a);
        if (IsInPlaceContainerCmd(r.cmd))
            container.push_back(a);
        else
            server.push_back(a);
    }
    // Escape is added to both in-place tables, so these two have at least one record even when the
    // set brings none.
    container.push_back({FVIRTKEY, VK_ESCAPE, 32768});
    server.push_back({FVIRTKEY, VK_ESCAPE, 32769});
    for (HACCEL& h : m_hAccel)
        if (h) {
            ::DestroyAcceleratorTable(h);
            h = nullptr;
        }
    m_hAccel[ACCEL_MAIN] = records.empty() ? nullptr : TableOf(main);
    m_hAccel[ACCEL_CONTAINER] = TableOf(container);
    m_hAccel[ACCEL_SERVER] = TableOf(server);
    return TRUE;
}

// Joins two tables into a new one sorted by command id. Both sources are left as they are, and the
// result is null when both are empty or an insertion fails.
HACCEL BFR_CFrameManager::MergeAccelTable(HACCEL hA, HACCEL hB)
{
    std::vector<ACCEL> a = RecordsOf(hA), b = RecordsOf(hB);
    // The capacity is at least 1, so that two empty tables do not ask for an array of size zero.
    B_CAEAR<ACCEL> merged(static_cast<UINT>(std::max<size_t>(a.size() + b.size(), 1)), 10, CompareAccelCmd);
    for (const std::vector<ACCEL>* pList : {&a, &b})
        for (const ACCEL& r : *pList)
            if (merged.InsSort(&r, CompareAccelCmd) < 0)
                return nullptr;
    std::vector<ACCEL> all;
    for (UINT i = 0; i < merged.GetSize(); ++i)
        all.push_back(*merged.GetAt(i));
    return TableOf(all);
}

DWORD BFR_CFrameManager::CopyAccelRecords(HACCEL hAccel, void** ppBlock)
{
    *ppBlock = nullptr;
    std::vector<ACCEL> records = RecordsOf(hAccel);
    if (records.empty())
        return 0;
    // The block holds raw ACCEL records of 6 bytes, so three of them give 18. It comes from malloc
    // and has to be released with free.
    const size_t cb = records.size() * sizeof(ACCEL);
    void* p = std::malloc(cb);
    if (!p)
        return 0;
    std::memcpy(p, records.data(), cb);
    *ppBlock = p;
    return static_cast<DWORD>(cb);
}

DWORD BFR_CFrameManager::WriteAccelChunk(void** ppBlock)
{
    *ppBlock = nullptr;
    // what the user changed with the shortcut dialog is what is saved: the
    // main window's present table, when this manager's set is the one
    // installed there (a manager that is not attached keeps its own table
    // and takes no other's)
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    // The window's table is adopted as the manager's own, and the manager's previous one is
    // destroyed unless it is the table the frame had before the set was installed.
    if (pMain && pMain == m_pAccelFrame && pMain->m_hAccelTable && pMain->m_hAccelTable != m_hAccel[ACCEL_MAIN]) {
        HACCEL hOld = m_hAccel[ACCEL_MAIN];
        m_hAccel[ACCEL_MAIN] = pMain->m_hAccelTable;
        if (hOld && hOld != m_hFrameAccelBefore)
            ::DestroyAcceleratorTable(hOld);
        if (m_hFrameAccelBefore == pMain->m_hAccelTable)
            m_hFrameAccelBefore = nullptr;   // the table is the manager's now
    }
    std::vector<BFR_FmtAccel> records;
    for (const ACCEL& a : RecordsOf(m_hAccel[ACCEL_MAIN]))
        records.push_back({a.fVirt, 0, a.key, a.cmd});
    DWORD n = 0;
    *ppBlock = bfrToBlock(bfrfmtEncodeAccelChunk(records), &n);
    return *ppBlock ? n : 0;
}

// Takes over hNew and destroys the old table, unless it is the one the frame brought along or the
// main frame still holds it as current or default table. The window itself is not updated here;
// InstallAccelerators does that.
void BFR_CFrameManager::SetMainAccelTable(HACCEL hNew)
{
    HACCEL hOld = m_hAccel[ACCEL_MAIN];
    if (hOld == hNew)
        return;
    m_hAccel[ACCEL_MAIN] = hNew;
    if (!hOld || hOld == m_hFrameAccelBefore)
        return;
    const CVelkMainFrame* pMain = DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
    if (pMain && (pMain->m_hAccelTable == hOld || pMain->m_hDefaultAccel == hOld))
        return;
    ::DestroyAcceleratorTable(hOld);
}

// Rewrites the part of each item text behind the tab. A record with FCONTROL and FSHIFT and the
// key 'S' turns "Save\tF2" into "Save\tCtrl+Shift+S". An empty table succeeds before the menu is
// looked at.
BOOL BFR_CFrameManager::SetMenuAccelText(HMENU hMenu, HACCEL hAccel)
{
    std::vector<ACCEL> records = RecordsOf(hAccel);
    if (records.empty())
        return TRUE;
    if (!hMenu || !::IsMenu(hMenu))
        return FALSE;
    for (const ACCEL& a : records) {
        char sz[512] = "";
        // a command the menu lacks, or an item without text, is passed over
        if (::GetMenuStringA(hMenu, a.cmd, sz, sizeof sz, MF_BYCOMMAND) <= 0 || !sz[0])
            continue;
        CString strText = sz;
        // The old key text is cut off first, so repeated calls do not pile up keys, and with
        // several records for one command the last one shows.
        int nTab = strText.Find('\t');
        if (nTab >= 0)
            strText = strText.Left(nTab);
        // A record with neither flags nor key, as AccelTblCreate makes for the two keys it
        // disables, leaves the item without a key text.
        if (a.fVirt || a.key) {
            strText += '\t';
            if (a.fVirt & FCONTROL)
                strText += "Ctrl+";
            if (a.fVirt & FSHIFT)
                strText += "Shift+";
            if (a.fVirt & FALT)
                strText += "Alt+";
            char szKey[8] = "";
            if (AccelTblVirtKeyToStr(a.key, szKey))
                strText += szKey;
        }
        ::ModifyMenuA(hMenu, a.cmd, MF_BYCOMMAND | MF_STRING, a.cmd, strText);
    }
    return TRUE;
}

void BFR_CFrameManager::InstallAccelerators()
{
    CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (pMain) {
        // The frame's earlier table is noted only on the first installation in that frame; a later
        // call would otherwise record the manager's own table as the frame's.
        if (m_pAccelFrame != pMain) {
            m_pAccelFrame = pMain;
            m_hFrameAccelBefore = pMain->m_hAccelTable;
        }
        pMain->m_hAccelTable = m_hAccel[ACCEL_MAIN];
    }
    CWinApp* pApp = AfxGetApp();
    POSITION pos = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
    // Only the first document template receives the in-place tables. They are the manager's
    // handles and not copies.
    if (CDocTemplate* pTemplate = pos ? pApp->GetNextDocTemplate(pos) : nullptr) {
        pTemplate->m_hAccelInPlace = m_hAccel[ACCEL_CONTAINER];
        pTemplate->m_hAccelEmbedding = m_hAccel[ACCEL_EMBEDDING];
        pTemplate->m_hAccelInPlaceServer = m_hAccel[ACCEL_SERVER];
    }
    const struct { HMENU hMenu; HACCEL hAccel; } pairs[] = {
        {pMain && pMain->m_hWnd ? ::GetMenu(pMain->m_hWnd) : nullptr, m_hAccel[ACCEL_MAIN]},
        {m_hContainerMenu, m_hAccel[ACCEL_CONTAINER]},
        {m_hEmbeddingMenu, m_hAccel[ACCEL_EMBEDDING]},
        {m_hServerMenu, m_hAccel[ACCEL_SERVER]},
    };
    for (const auto& p : pairs)
        if (p.hMenu && p.hAccel)
            SetMenuAccelText(p.hMenu, p.hAccel);
}

// ---------------------------------------------------------------------------
// The exported functions.

namespace {

CVelkMainFrame* MainFrame()
{
    return DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
}

CString AccelFilePath()
{
    // The file name is appended directly, so the directory has to end with its separator.
    return CString(BGB_sCSys.GetDir_User()) + "ACCEL.DAT";
}

// Alt is not looked at, so the same keys with Alt held match as well.
bool IsCtrlShiftRorP(const ACCEL& a)
{
    return (a.fVirt & FCONTROL) && (a.fVirt & FSHIFT) && (a.key == 'R' || a.key == 'P');
}

} // namespace

// Names a virtual key: 0x70 gives 0x70 - 0x6F = 1 and so F1, 0x87 gives F24, and 0x41 to 0x5A are
// the letters themselves. Other keys, digits among them, return FALSE and leave the buffer
// untouched. The longest name, DELETE, needs 7 characters with its terminator.
BOOL AccelTblVirtKeyToStr(UINT nKey, char* pszBuffer)
{
    char sz[8] = "";
    switch (nKey) {
    case 0x10: lstrcpyA(sz, "Shift"); break;
    case 0x11: lstrcpyA(sz, "Ctrl"); break;
    case 0x12: lstrcpyA(sz, "Alt"); break;
    case 0x21: lstrcpyA(sz, "PRIOR"); break;
    case 0x22: lstrcpyA(sz, "NEXT"); break;
    case 0x2E: lstrcpyA(sz, "DELETE"); break;
    default:
        if (nKey >= 0x70 && nKey <= 0x87)
            wsprintfA(sz, "F%u", nKey - 0x6F);
        else if (nKey >= 0x41 && nKey <= 0x5A) {
            sz[0] = static_cast<char>(nKey);
            sz[1] = 0;
        } else
            return FALSE;
    }
    if (!pszBuffer)
        return FALSE;
    lstrcpyA(pszBuffer, sz);
    return TRUE;
}

BOOL AccelTblCreate()
{
    CVelkMainFrame* pMain = MainFrame();
    if (!pMain)
        return FALSE;
    // The table found here is kept for AccelTblDestroy to put back, so it must not be destroyed
    // while the user's table is in use.
    pMain->m_hDefaultAccel = pMain->m_hAccelTable;
    const CString strPath = AccelFilePath();
    std::vector<ACCEL> kept;
    if (::GetFileAttributesA(strPath) == INVALID_FILE_ATTRIBUTES) {
        // no file: the present table, with Ctrl+Shift+R and +P put out of reach
        kept = RecordsOf(pMain->m_hAccelTable);
        for (ACCEL& a : kept)
            if (IsCtrlShiftRorP(a)) {
                // The record stays in the table without a key, so the command itself is not lost
                // when the table is saved.
                a.fVirt = 0;
                a.key = 0;
            }
    } else {
        if (!BFR_AccelStore::ReadFile(strPath, &kept))
            return FALSE;
    }
    HACCEL hNew = TableOf(kept);
    if (!hNew)
        return FALSE;
    pMain->m_hAccelTable = hNew;
    return TRUE;
}

BOOL AccelTblDestroy()
{
    CVelkMainFrame* pMain = MainFrame();
    if (!pMain)
        return FALSE;
    std::vector<ACCEL> records = RecordsOf(pMain->m_hAccelTable);
    if (records.empty())
        return FALSE;
    // The file is written before anything is changed, so a failed write leaves the current table
    // installed.
    if (!BFR_AccelStore::WriteFile(AccelFilePath(), records))
        return FALSE;
    HACCEL hDefault = pMain->m_hDefaultAccel;
    if (pMain->m_hAccelTable != hDefault) {
        HACCEL hCurrent = pMain->m_hAccelTable;
        // The window gets its default table back before the current one is destroyed, so that it
        // does not hold a dead handle.
        pMain->m_hAccelTable = hDefault;
        if (!::DestroyAcceleratorTable(hCurrent))
            return FALSE;
    }
    return TRUE;
}

BOOL AccelTblClearMenu()
{
    CVelkMainFrame* pMain = MainFrame();
    HMENU hMenu = pMain && pMain->m_hWnd ? ::GetMenu(pMain->m_hWnd) : nullptr;
    if (!hMenu)
        return FALSE;
    // The commands come from the table installed at this moment, so the texts have to be cleared
    // before that table is exchanged; items outside it keep theirs.
    for (const ACCEL& a : RecordsOf(pMain->m_hAccelTable)) {
        char sz[512] = "";
        // a command the menu lacks is passed over
        if (::GetMenuStringA(hMenu, a.cmd, sz, sizeof sz, MF_BYCOMMAND) <= 0)
            continue;
        CString strText = sz;
        int nTab = strText.Find('\t');
        if (nTab < 0)
            continue;
        ::ModifyMenuA(hMenu, a.cmd, MF_BYCOMMAND | MF_STRING, a.cmd, strText.Left(nTab));
    }
    return TRUE;
}

BOOL AccelTblModifyMenu()
{
    return BFR_CFrameAccess::Get().SetAccelTextToMenus();
}

// ---------------------------------------------------------------------------
BOOL BFR_AccelStore::ReadFile(const CString& strPath, std::vector<ACCEL>* pRecords)
{
    // The result is emptied at once and filled only at the end, so a failure leaves no half-read
    // list.
    pRecords->clear();
    std::vector<ACCEL> kept;
    bool bPageUp = false, bPageDown = false;
    try {
        B_CFile file;
        if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite))
            return FALSE;
        BYTE head[64];
        if (file.Read(head, sizeof head) != sizeof head)
            return FALSE;
        // A record is 6 bytes: the flags, an unused byte, then key and command with the low byte
        // first. The bytes F8 80 at the end give the command 0x80F8.
        for (;;) {
            BYTE rec[6];
            UINT n = file.Read(rec, sizeof rec);
            if (n < sizeof rec)
                break;   // the end, or a short record at the end (passed over)
            ACCEL a = {};
            a.fVirt = rec[0];
            a.key = static_cast<WORD>(rec[2] | (rec[3] << 8));
            a.cmd = static_cast<WORD>(rec[4] | (rec[5] << 8));
            if (IsCtrlShiftRorP(a))
                continue;
            // The two commands 0x80F8 and 0x80F9 must end up with a key. A record without one is
            // dropped and does not count as seen, so the default Page Up or Page Down is added
            // after the loop.
            if (a.cmd == 0x80F8 || a.cmd == 0x80F9) {
                if (a.key == 0)
                    continue;
                (a.cmd == 0x80F8 ? bPageUp : bPageDown) = true;
            }
            kept.push_back(a);
        }
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (!bPageUp)
        kept.push_back({FVIRTKEY, VK_PRIOR, 0x80F8});
    if (!bPageDown)
        kept.push_back({FVIRTKEY, VK_NEXT, 0x80F9});
    *pRecords = kept;
    return TRUE;
}

BOOL BFR_AccelStore::WriteFile(const CString& strPath, const std::vector<ACCEL>& records)
{
    // the file is replaced only by a complete new one
    tagBFL_StdHead head;
    bfileSetHead(&head, 7, 1);
    // The head comes first, then 6 bytes for each record in the layout ReadFile expects. ReadFile
    // skips exactly 64 bytes, so the head has to keep that size.
    std::vector<BYTE> image(reinterpret_cast<const BYTE*>(&head), reinterpret_cast<const BYTE*>(&head) + sizeof head);
    for (const ACCEL& a : records)
        image.insert(image.end(), {a.fVirt, 0, static_cast<BYTE>(a.key), static_cast<BYTE>(a.key >> 8),
                                   static_cast<BYTE>(a.cmd), static_cast<BYTE>(a.cmd >> 8)});
    return bfrReplaceFile(strPath, image.data(), static_cast<UINT>(image.size()));
}

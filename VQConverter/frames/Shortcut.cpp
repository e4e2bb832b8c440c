// The keyboard shortcut dialog, its key edit and the list of shortcuts
// (see Shortcut.h).
#include "Shortcut.h"
#include "VelkToolBDlg.h"
#include "VelkMainFrm.h"
#include "BFR_AccelStore.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"
#include "NXBCOMMN/BGB_CSys.h"
#include <algorithm>
#include <cstring>

namespace {
const UINT kNewKey = 1000, kCurrent = 1001, kCommands = 1149, kCategories = 1148, kAssign = 1014, kDelete = 1021,
           kKeyList = 1106, kReset = 1104, kHelp = 57670, kUseCaption = 2019, kUse = 2020, kListView = 2144;
const DWORD kHelpContext = 5, kListHelpContext = 15;
// Comparisons of key combinations are masked with this, because fVirt also carries FVIRTKEY, which
// is no modifier.
const BYTE kModifiers = FCONTROL | FSHIFT | FALT;

BFR_CFrameAccess& Facade()
{
    return BFR_CFrameAccess::Get();
}

CVelkMainFrame* MainFrame()
{
    return DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
}

// Refuses F1 and Shift+F1. With Ctrl or Alt held F1 is an ordinary key, so Ctrl+Shift+F1 passes.
bool IsF1Refused(UINT nKey, BYTE byFlags)
{
    return nKey == VK_F1 && (byFlags & (FCONTROL | FALT)) == 0;
}
} // namespace

// ---------------------------------------------------------------------------
// CScEdit

BEGIN_MESSAGE_MAP(CScEdit, CEdit)
    ON_WM_KEYDOWN()
    ON_WM_SYSKEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SYSKEYUP()
    ON_CONTROL_REFLECT(EN_CHANGE, &CScEdit::OnChangeReflect)
END_MESSAGE_MAP()

CScEdit::CScEdit() : m_bCtrl(0), m_bShift(0), m_bAlt(0), m_nKey(0), m_byFlags(0), m_bCaptured(0)
{
    m_szKey[0] = 0;
}

// Empty on purpose in its effect: a reflected notification handled here no longer reaches the
// dialog, so the SetWindowText in Release causes no EN_CHANGE there.
void CScEdit::OnChangeReflect() {}

// Builds the combination when its main key goes down; Release shows it. A modifier alone only sets
// its flag. Ctrl, Shift, then F5 gives the text "Ctrl+Shift+F5" and the flags FVIRTKEY, FCONTROL
// and FSHIFT.
void CScEdit::Press(UINT nChar, BOOL bSystem)
{
    // Every press drops the earlier capture first. A refused key therefore leaves m_nKey at 0, and
    // OnAssign does nothing with it.
    m_nKey = 0;
    m_szKey[0] = 0;
    switch (nChar) {
    case VK_CONTROL: m_bCtrl = 1; return;
    case VK_SHIFT: m_bShift = 1; return;
    case VK_MENU: m_bAlt = 1; return;
    default: break;
    }
    char szName[8] = "";
    const BOOL bNamed = AccelTblVirtKeyToStr(nChar, szName);
    BOOL bRefused = bSystem && !bNamed;
    if (!bRefused) {
        m_byFlags = FVIRTKEY;
        CString strText;
        if (m_bCtrl) {
            strText += "Ctrl+";
            m_byFlags |= FCONTROL;
        }
        if (m_bShift) {
            strText += "Shift+";
            m_byFlags |= FSHIFT;
        }
        if (m_bAlt) {
            strText += "Alt+";
            m_byFlags |= FALT;
        }
        m_bCtrl = m_bShift = m_bAlt = 0;
        // A key without a name cannot be shown and is refused, as is F1 without Ctrl or Alt. The
        // last test catches a letter that came as a system key although no Ctrl or Alt was noted;
        // it would otherwise be stored as a bare letter.
        bRefused = !bNamed || IsF1Refused(nChar, m_byFlags) ||
                   (bSystem && nChar >= 'A' && nChar <= 'Z' && (m_byFlags & (FCONTROL | FALT)) == 0);
        if (!bRefused) {
            m_nKey = nChar;
            lstrcpynA(m_szKey, strText + szName, sizeof m_szKey);
        }
    }
    // Set for a refused key too, so that its release empties the edit.
    m_bCaptured = 1;
    if (bRefused) {
        m_szKey[0] = 0;
        if (m_pOwner)
            m_pOwner->OnKeyRefused();
    }
}

// The first release after a capture shows the text and has the dialog look up its present use;
// later releases only clear modifier flags. m_nKey and m_byFlags stay, because OnAssign reads them
// afterwards.
void CScEdit::Release(UINT nChar)
{
    switch (nChar) {
    case VK_CONTROL: m_bCtrl = 0; break;
    case VK_SHIFT: m_bShift = 0; break;
    case VK_MENU: m_bAlt = 0; break;
    default: break;
    }
    if (m_bCaptured) {
        if (lstrcmpA(m_szKey, "F1") == 0 || lstrcmpA(m_szKey, "Shift+F1") == 0)
            m_szKey[0] = 0;
        SetWindowText(m_szKey);
        m_bCaptured = 0;
        if (m_pOwner)
            m_pOwner->ShowCurrentUse(m_szKey);
    }
    m_szKey[0] = 0;
}

void CScEdit::OnKeyDown(UINT nChar, UINT, UINT)
{
    Press(nChar, FALSE);
}

void CScEdit::OnSysKeyDown(UINT nChar, UINT, UINT)
{
    // The message is not passed to the default handling, which would take F10 or Alt as a call for
    // the menu bar.
    Press(nChar, TRUE);
}

void CScEdit::OnKeyUp(UINT nChar, UINT, UINT)
{
    Release(nChar);
}

void CScEdit::OnSysKeyUp(UINT nChar, UINT, UINT)
{
    Release(nChar);
}

// ---------------------------------------------------------------------------
// CShortcut

BEGIN_MESSAGE_MAP(CShortcut, CDialog)
    ON_LBN_SELCHANGE(kCategories, &CShortcut::OnCategoryChange)
    ON_LBN_SELCHANGE(kCommands, &CShortcut::OnCommandChange)
    ON_BN_CLICKED(kAssign, &CShortcut::OnAssign)
    ON_BN_CLICKED(kDelete, &CShortcut::OnDelete)
    ON_BN_CLICKED(kKeyList, &CShortcut::OnKeyList)
    ON_BN_CLICKED(kReset, &CShortcut::OnReset)
    ON_EN_SETFOCUS(kCurrent, &CShortcut::OnCurrentFocus)
    ON_EN_CHANGE(kCurrent, &CShortcut::OnCurrentChange)
    ON_CONTROL(LBN_SETFOCUS, kCategories, &CShortcut::OnOtherFocus)
    ON_CONTROL(LBN_SETFOCUS, kCommands, &CShortcut::OnOtherFocus)
    ON_EN_SETFOCUS(kNewKey, &CShortcut::OnOtherFocus)
    ON_BN_CLICKED(kHelp, &CShortcut::OnHelp)
    ON_MESSAGE(WM_COMMANDHELP, &CShortcut::OnCommandHelp)
END_MESSAGE_MAP()

CShortcut::CShortcut(CWnd* pParent) : CDialog(IDD, pParent), m_categories(BFR_CCmdCategories::SHORTCUT_DIALOG)
{
    // The edit reports captures and refusals to the dialog directly through this pointer.
    m_editNew.m_pOwner = this;
}

CShortcut::~CShortcut() = default;

void CShortcut::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kCurrent, m_editCurrent);
    DDX_Control(pDX, kNewKey, m_editNew);
    DDX_Control(pDX, kCommands, m_lbCommands);
    DDX_Control(pDX, kCategories, m_lbCategories);
    DDX_Text(pDX, kNewKey, m_strNewKey);
}

BOOL CShortcut::OnInitDialog()
{
    // The base call attaches the list boxes and edits used below.
    CDialog::OnInitDialog();
    m_categories.BuildInto(m_lbCategories);
    FillCommands();
    // Assign waits for a captured combination, delete for the focus in a filled current-key edit.
    GetDlgItem(kAssign)->EnableWindow(FALSE);
    GetDlgItem(kDelete)->EnableWindow(FALSE);
    return TRUE;
}

// The row in the list box is used as the index in the category, so the list must keep the
// category's order. Returns -1 without a category or a valid row.
int CShortcut::GetSelectedCommand() const
{
    const BFR_CmdCategory* pCat = m_categories.Selected(m_lbCategories);
    const int nRow = m_lbCommands.GetCurSel();
    return pCat && nRow >= 0 && nRow < pCat->GetCount() ? pCat->GetId(nRow) : -1;
}

void CShortcut::FillCommands()
{
    BFR_CCmdCategories::FillCommandList(m_lbCommands, m_categories.Selected(m_lbCategories), CStringArray(), 0);
    // Selecting from code sends no LBN_SELCHANGE, so the key of the first command has to be shown
    // by a direct call.
    m_lbCommands.SetCurSel(0);
    ShowCurrentKeys();
}

void CShortcut::OnCategoryChange()
{
    FillCommands();
}

void CShortcut::OnCommandChange()
{
    ShowCurrentKeys();
}

// The order Ctrl, Shift, Alt is the same as in CScEdit::Press, so a combination reads alike in
// both edits and in the list.
CString CShortcut::ModifierText(BYTE byFlags)
{
    CString s;
    if (byFlags & FCONTROL)
        s += "Ctrl+";
    if (byFlags & FSHIFT)
        s += "Shift+";
    if (byFlags & FALT)
        s += "Alt+";
    return s;
}

CString CShortcut::KeyText(BYTE byFlags, WORD wKey)
{
    char szName[8] = "";
    if (!AccelTblVirtKeyToStr(wKey, szName))
        return CString();
    return ModifierText(byFlags) + szName;
}

// Returns a copy of the main frame's table; changes take effect only through InstallRecords. Empty
// without a frame or a table.
std::vector<ACCEL> CShortcut::PresentRecords()
{
    std::vector<ACCEL> records;
    CVelkMainFrame* pMain = MainFrame();
    HACCEL h = pMain ? pMain->m_hAccelTable : nullptr;
    // Without a buffer the function returns the number of entries, which sizes the vector for the
    // second call.
    const int n = h ? ::CopyAcceleratorTableA(h, nullptr, 0) : 0;
    if (n > 0) {
        records.resize(static_cast<size_t>(n));
        ::CopyAcceleratorTableA(h, records.data(), n);
    }
    return records;
}

void CShortcut::ShowCurrentKeys()
{
    const int nCmd = GetSelectedCommand();
    CString strText;
    for (const ACCEL& a : PresentRecords())
        if (nCmd >= 0 && a.cmd == nCmd) {
            // Only the first record of the command is shown. OnAssign and OnDelete work on that
            // same record.
            strText = KeyText(a.fVirt, a.key);
            break;
        }
    m_editCurrent.SetWindowText(strText);
}

void CShortcut::OnKeyRefused()
{
    SetDlgItemText(kUseCaption, "");
    SetDlgItemText(kUse, "");
    GetDlgItem(kAssign)->EnableWindow(FALSE);
}

// Called after a key release. An empty text means a refused key, and the state set by OnKeyRefused
// stays.
void CShortcut::ShowCurrentUse(const char* pszText)
{
    if (!pszText || !pszText[0])
        return;
    CString strUse = "[未割り当て]";
    // Looks for the captured combination in the table. Cleared records have key 0 and cannot
    // match, as a captured key is never 0. A command without a text is shown as unknown.
    for (const ACCEL& a : PresentRecords())
        if ((a.fVirt & kModifiers) == (m_editNew.m_byFlags & kModifiers) && a.key == m_editNew.m_nKey) {
            if (!Facade().GetCommandText(a.cmd, &strUse, FALSE) || strUse.IsEmpty())
                strUse = "[不明]";
            break;
        }
    SetDlgItemText(kUseCaption, "現在の用途");
    SetDlgItemText(kUse, strUse);
    // Also enabled when the combination is taken: OnAssign then takes it from its former command.
    GetDlgItem(kAssign)->EnableWindow(TRUE);
}

// Makes hNew the table of frame and manager and settles who destroys the old one. m_made lists the
// tables installed by this dialog that it may still have to destroy; a null handle changes
// nothing.
void CShortcut::Install(HACCEL hNew)
{
    CVelkMainFrame* pMain = MainFrame();
    if (!pMain || !hNew)
        return;
    HACCEL hOld = pMain->m_hAccelTable;
    pMain->m_hAccelTable = hNew;
    m_made.push_back(hNew);
    // the manager's table follows the frame's; a table the manager held it
    // lets go itself
    BFR_CFrameManager* pManager = Facade().GetActiveManager();
    // Must be read before SetMainAccelTable, which replaces the manager's handle.
    const BOOL bManagerHeld = pManager && pManager->m_hAccel[BFR_CFrameManager::ACCEL_MAIN] == hOld;
    if (pManager)
        pManager->SetMainAccelTable(hNew);
    auto made = std::find(m_made.begin(), m_made.end(), hOld);
    // The old table is destroyed only if this dialog installed it, the manager did not hold it and
    // it is not the default table. On the first assignment the old table is not in m_made and
    // survives; on the second it is the table from the first.
    if (!bManagerHeld && hOld && hOld != pMain->m_hDefaultAccel && made != m_made.end())
        ::DestroyAcceleratorTable(hOld);
    // Either destroyed above or left to its holder, the old handle is no longer this dialog's
    // concern.
    if (made != m_made.end())
        m_made.erase(made);
}

// An empty list counts as a failure and leaves the present table in force. The menu is changed
// only after the new table is in place.
BOOL CShortcut::InstallRecords(const std::vector<ACCEL>& records)
{
    HACCEL hNew = records.empty() ? nullptr
                                  : ::CreateAcceleratorTableA(const_cast<ACCEL*>(records.data()),
                                                              static_cast<int>(records.size()));
    if (!hNew)
        return FALSE;
    Install(hNew);
    AccelTblModifyMenu();
    return TRUE;
}

void CShortcut::OnAssign()
{
    const int nCmd = GetSelectedCommand();
    const UINT nKey = m_editNew.m_nKey;
    const BYTE byFlags = m_editNew.m_byFlags;
    if (nCmd < 0 || !nKey)
        return;   // no command, or nothing captured since the last assign
    std::vector<ACCEL> records = PresentRecords();
    records.reserve(records.size() + 1);
    // the combination leaves its former command
    for (ACCEL& a : records)
        if ((a.fVirt & kModifiers) == (byFlags & kModifiers) && a.key == nKey) {
            // The record is cleared, not removed. If Ctrl+B moves from command 100 to 200, the
            // record of 100 stays with no flags and key 0, and a later assignment to 100 fills it
            // again.
            a.fVirt = 0;
            a.key = 0;
        }
    // The command's first record takes the new combination and loses its old one; a command
    // without a record gets one at the end. If the command already had this combination, it was
    // cleared above and is written back here.
    auto it = std::find_if(records.begin(), records.end(), [&](const ACCEL& a) { return a.cmd == nCmd; });
    const ACCEL entry = {static_cast<BYTE>(byFlags | FVIRTKEY), static_cast<WORD>(nKey), static_cast<WORD>(nCmd)};
    if (it != records.end())
        *it = entry;
    else
        records.push_back(entry);
    // If no table could be made, the captured key and the texts stay as they were.
    if (!InstallRecords(records))
        return;
    m_editCurrent.SetWindowText(KeyText(entry.fVirt, entry.key));
    m_editNew.SetWindowText("");
    SetDlgItemText(kUseCaption, "");
    SetDlgItemText(kUse, "");
    // Forgets the capture, so another assignment needs a new key press.
    m_editNew.m_nKey = 0;
    m_editNew.m_byFlags = 0;
    GetDlgItem(kAssign)->EnableWindow(FALSE);
}

void CShortcut::OnDelete()
{
    const int nCmd = GetSelectedCommand();
    std::vector<ACCEL> records = PresentRecords();
    auto it = std::find_if(records.begin(), records.end(), [&](const ACCEL& a) { return a.cmd == nCmd; });
    if (nCmd < 0 || it == records.end())
        return;
    // Clearing keeps the number of records, so deleting the last key does not leave the empty list
    // that InstallRecords turns down.
    it->fVirt = 0;
    it->key = 0;
    if (!InstallRecords(records))
        return;
    m_editCurrent.SetWindowText("");
}

void CShortcut::OnReset()
{
    if (VelkToolBarMessage(263390, "") == IDNO)
        return;
    HACCEL hNew = Facade().ResetAccelerators();
    if (!hNew)
        return;
    // The menu is cleared while the old table is still installed and filled in again after the new
    // one is.
    AccelTblClearMenu();
    Install(hNew);
    AccelTblModifyMenu();
    ShowCurrentKeys();
    GetDlgItem(kDelete)->EnableWindow(FALSE);
}

void CShortcut::OnKeyList()
{
    // The list is modal and reads the table afresh each time it opens.
    CShortcutList dlg(this);
    dlg.DoModal();
    GetDlgItem(kDelete)->EnableWindow(FALSE);
}

void CShortcut::OnCurrentFocus()
{
    // Delete is available only from here, when the edit showing the current key gets the focus and
    // is not empty.
    if (m_editCurrent.GetWindowTextLength() > 0)
        GetDlgItem(kDelete)->EnableWindow(TRUE);
}

void CShortcut::OnCurrentChange()
{
    if (m_editCurrent.GetWindowTextLength() == 0)
        GetDlgItem(kDelete)->EnableWindow(FALSE);
}

// Called when a list box or the new-key edit gets the focus. The delete button is not among them:
// clicking it takes the focus from the edit and must not disable it.
void CShortcut::OnOtherFocus()
{
    GetDlgItem(kDelete)->EnableWindow(FALSE);
}

void CShortcut::OnHelp()
{
    GetDlgItem(kDelete)->EnableWindow(FALSE);
    BGB_sCSys.m_help.OnHelp(kHelpContext);
}

LRESULT CShortcut::OnCommandHelp(WPARAM, LPARAM lParam)
{
    return BGB_sCSys.m_help.OnCommandHelp(lParam, m_nIDHelp, kHelpContext);
}

// ---------------------------------------------------------------------------
// CShortcutList

BEGIN_MESSAGE_MAP(CShortcutList, BDL_CDialog)
    ON_BN_CLICKED(kHelp, &CShortcutList::OnHelp)
    ON_MESSAGE(WM_COMMANDHELP, &CShortcutList::OnCommandHelp)
END_MESSAGE_MAP()

CShortcutList::CShortcutList(CWnd* pParent) : BDL_CDialog(pParent, "VQConverter.exe", 0, IDD), m_list(1, 1) {}

BOOL CShortcutList::OnInitDialog()
{
    BDL_CDialog::OnInitDialog();
    m_list.Attach(kListView, this);
    CRect rc;
    m_list.GetClientRect(&rc);
    // The key column gets three fifths of the width and the command column the rest less 15
    // pixels: for 300 that is 180 and 105.
    const int nFirst = rc.Width() * 3 / 5;
    m_list.InsertColumn(0, "ｼｮｰﾄｶｯﾄ", LVCFMT_LEFT, nFirst);
    m_list.InsertColumn(1, "ｺﾏﾝﾄﾞ", LVCFMT_LEFT, rc.Width() - nFirst - 15);
    Fill();
    return TRUE;
}

void CShortcutList::Fill()
{
    m_list.DeleteAllItems();
    CRect rc;
    m_list.GetClientRect(&rc);
    int nLongest = 0;
    int nRow = 0;
    for (const ACCEL& a : CShortcut::PresentRecords()) {
        // Skips records cleared by OnAssign or OnDelete, and F1 and Shift+F1, which the key edit
        // refuses as well.
        if ((!a.fVirt && !a.key) || IsF1Refused(a.key, a.fVirt))
            continue;
        CString strKey = CShortcut::ModifierText(a.fVirt);
        char szName[8] = "";
        // A key without a name still gets its row, with only the modifiers as text.
        if (AccelTblVirtKeyToStr(a.key, szName))
            strKey += szName;
        CString strTitle;
        Facade().GetCommandText(a.cmd, &strTitle, FALSE);
        // The title goes to the row the control returns, which need not be the one asked for.
        const int n = m_list.InsertItem(nRow++, strKey);
        m_list.SetItemText(n, 1, strTitle);
        nLongest = std::max({nLongest, m_list.GetStringWidth(strKey), m_list.GetStringWidth(strTitle)});
    }
    // For a width of 300 the command column is widened once the longest text exceeds 120 pixels.
    // Key texts count in that length too.
    if (nLongest > rc.Width() - rc.Width() * 3 / 5)
        m_list.SendMessage(LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(nLongest, 0));
}

void CShortcutList::OnHelp()
{
    BGB_sCSys.m_help.OnHelp(kListHelpContext);
}

LRESULT CShortcutList::OnCommandHelp(WPARAM, LPARAM lParam)
{
    return BGB_sCSys.m_help.OnCommandHelp(lParam, m_nIDHelp, kListHelpContext);
}

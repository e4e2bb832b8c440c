// CVelkPrintHF: the header and footer dialog.
#include "VelkPrintHF.h"
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include "VelkBase.h"
#include "VelkView.h"
#include "cp932.h"

// Lets the user compose a header and a footer order with check boxes or take one from the history,
// and stores the outcome in BGB_sCSys on OK. Both sides share the words of m_order, so each step
// works on one byte through SideByte and WithSide and leaves the other side alone. A click on a
// box changes m_order and rewrites the combo's composed entry; a choice in the combo loads m_order
// and sets the boxes from it. m_kept holds an order aside while the combo shows another. Nothing
// reaches the system object before OnOK.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// Ties an item's code to its wording and to its two check boxes. The handlers find everything
// about an item through this table, so a new item needs a row here and box ids inside the message
// map's range.
struct Item {
    BYTE code;        // the footer code (the header's is code << 8)
    const char* text;
    int nHeaderBox;
    int nFooterBox;
};
const Item kItems[7] = {
    {0x01, "図面名", 1079, 1066}, {0x02, "時間", 1069, 1070},    {0x04, "日付", 1067, 1068},
    {0x08, "担当者", 1071, 1072}, {0x10, "ﾌｧｲﾙ名", 1073, 1074}, {0x20, "その他", 1075, 1076},
    {0x40, "罫線", 1077, 1078},
};
const BYTE kRuledLine = 0x40;

BYTE SideByte(WORD w, BOOL bHeader) { return bHeader ? HIBYTE(w) : LOBYTE(w); }
// Replaces one side's byte and keeps the other: 0x0201 with 0x04 becomes 0x0401 for the header and
// 0x0204 for the footer.
WORD WithSide(WORD w, BOOL bHeader, BYTE b) { return bHeader ? MAKEWORD(LOBYTE(w), b) : MAKEWORD(b, HIBYTE(w)); }

// The side is written only when a box is found, so the caller must test the result before using
// it.
const Item* ItemOfBox(UINT nID, BOOL* pbHeader)
{
    for (const Item& it : kItems) {
        if ((UINT)it.nHeaderBox == nID || (UINT)it.nFooterBox == nID) {
            *pbHeader = (UINT)it.nHeaderBox == nID;
            return &it;
        }
    }
    return nullptr;
}

// A text cut to the free text's bytes where a character ends.
CString FreeText(const char* p, size_t n) { return CString(p, (int)Cp932FitLen(p, n)); }

} // namespace

BEGIN_MESSAGE_MAP(CVelkPrintHF, BDL_CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, 1066, 1079, &CVelkPrintHF::OnItemCheck)
    ON_CBN_SELCHANGE(1026, &CVelkPrintHF::OnHeaderSelChange)
    ON_CBN_SELCHANGE(1027, &CVelkPrintHF::OnFooterSelChange)
    ON_EN_CHANGE(1063, &CVelkPrintHF::OnHeaderTextChange)
    ON_EN_CHANGE(1064, &CVelkPrintHF::OnFooterTextChange)
END_MESSAGE_MAP()

CVelkPrintHF::CVelkPrintHF(LPCSTR pszModule, CWnd* pParent)
    : BDL_CDialog(pParent, pszModule, 0, 7), m_order{}, m_kept{}, m_nHeaderIndex(1), m_nFooterIndex(1)
{
}

void CVelkPrintHF::DoDataExchange(CDataExchange* pDX)
{
    // Only the controls are attached here. Their values are moved by OnInitDialog and OnOK.
    BDL_CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1026, m_cbHeader);
    DDX_Control(pDX, 1027, m_cbFooter);
    for (int i = 0; i < 14; ++i) DDX_Control(pDX, 1066 + i, m_checks[i]);
    for (int i = 0; i < 4; ++i) DDX_Control(pDX, 1028 + i, m_radios[i]);
    const int edits[4] = {1063, 1064, 2103, 2104};
    for (int i = 0; i < 4; ++i) DDX_Control(pDX, edits[i], m_edits[i]);
    for (int i = 0; i < 6; ++i) DDX_Control(pDX, 1049 + i, m_labels[i]);
}

// ---------------------------------------------------------------------------
// The order lists.
void CVelkPrintHF::AddItem(WORD wCode)
{
    // The value alone tells the side: 0x0200 is the header's item 0x02, and 0x0002 the footer's.
    const BOOL bHeader = wCode > 0xFF;
    const BYTE code = bHeader ? HIBYTE(wCode) : LOBYTE(wCode);
    int p = -1;
    for (int i = 0; i < 7; ++i)
        if (!SideByte(m_order[i], bHeader)) {
            p = i;
            break;
        }
    // With seven items in place nothing changes, the kept order included.
    if (p < 0) return;
    // A new item goes in before the ruled line, which moves up one place: 01 40 with 02 added
    // becomes 01 02 40. The code is not looked for in the list first, so callers add an item only
    // when its box becomes checked.
    if (p > 0 && SideByte(m_order[p - 1], bHeader) == kRuledLine) {
        m_order[p] = WithSide(m_order[p], bHeader, kRuledLine);
        m_order[p - 1] = WithSide(m_order[p - 1], bHeader, code);
    } else {
        m_order[p] = WithSide(m_order[p], bHeader, code);
    }
    memcpy(m_kept, m_order, sizeof m_kept);
}

void CVelkPrintHF::RemoveItem(WORD wCode)
{
    const BOOL bHeader = wCode > 0xFF;
    const BYTE code = bHeader ? HIBYTE(wCode) : LOBYTE(wCode);
    for (int p = 0; p < 8; ++p) {
        if (SideByte(m_order[p], bHeader) != code) continue;
        // The later items close the gap, so the run stays unbroken: 01 02 40 without 01 becomes 02
        // 40. The loop stops at 6 because it reads word i + 1; word 7 is then cleared.
        for (int i = p; i < 7; ++i) m_order[i] = WithSide(m_order[i], bHeader, SideByte(m_order[i + 1], bHeader));
        m_order[7] = WithSide(m_order[7], bHeader, 0);
        break;
    }
    memcpy(m_kept, m_order, sizeof m_kept);
}

BOOL CVelkPrintHF::BuildItemText(BOOL bHeader, CString& text) const
{
    // The names are joined in list order, so 01 02 gives "図面名、時間". A zero or unknown code adds
    // nothing, and a side without items returns FALSE with an empty text.
    text.Empty();
    for (int i = 0; i < 7; ++i) {
        BYTE b = SideByte(m_order[i], bHeader);
        for (const Item& it : kItems) {
            if (it.code != b) continue;
            if (!text.IsEmpty()) text += "、";
            text += it.text;
        }
    }
    return !text.IsEmpty();
}

void CVelkPrintHF::SetChecksFromOrder(BOOL bHeader)
{
    // The boxes are cleared first, so that choosing "（なし）" leaves them so. CheckDlgButton sends no
    // click notification, so OnItemCheck does not run from here.
    for (const Item& it : kItems) CheckDlgButton(bHeader ? it.nHeaderBox : it.nFooterBox, BST_UNCHECKED);
    if (Combo(bHeader).GetCurSel() == 0) return;
    for (int i = 0; i < 8; ++i) {
        BYTE b = SideByte(m_order[i], bHeader);
        for (const Item& it : kItems)
            if (it.code == b) CheckDlgButton(bHeader ? it.nHeaderBox : it.nFooterBox, BST_CHECKED);
    }
}

// ---------------------------------------------------------------------------
// Initialisation.
BOOL CVelkPrintHF::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the controls; the combo and edit members
    // cannot be used before it.
    CDialog::OnInitDialog();
    memset(m_order, 0, sizeof m_order);
    memset(m_kept, 0, sizeof m_kept);
    m_cbHeader.AddString("（なし）");
    m_cbFooter.AddString("（なし）");
    m_nHeaderIndex = m_nFooterIndex = 1;
    CString text;
    // An entry whose first word is zero on both sides ends the history.
    for (int e = 0; e < BGB_CSys::HF_HISTORY && BGB_sCSys.m_wHFHistory[e][0]; ++e) {
        // m_order serves as scratch space here, because BuildItemText reads from it. The loop over
        // both sides below gives it its real content.
        memcpy(m_order, BGB_sCSys.m_wHFHistory[e], sizeof m_order);
        if (BuildItemText(TRUE, text)) {
            m_cbHeader.AddString(text);
            // The composed order comes after the listed ones. With two header orders listed,
            // "（なし）" is at 0, the orders are at 1 and 2, and the composed one belongs at 3. That
            // entry does not exist until a box is clicked.
            m_nHeaderIndex = e + 2;
        }
        if (BuildItemText(FALSE, text)) {
            m_cbFooter.AddString(text);
            m_nFooterIndex = e + 2;
        }
    }
    const DWORD opt = BGB_sCSys.m_dwPrintOptions;
    for (BOOL bHeader : {TRUE, FALSE}) {
        if (!(opt & (bHeader ? (1u << 28) : (1u << 29)))) {
            Combo(bHeader).SetCurSel(0);
            // The side must be cleared, since m_order still holds the history entry read last.
            for (WORD& w : m_order) w = WithSide(w, bHeader, 0);
        } else {
            Combo(bHeader).SetCurSel(1);
            for (int i = 0; i < 8; ++i)
                m_order[i] = WithSide(m_order[i], bHeader, SideByte(BGB_sCSys.m_wHFHistory[0][i], bHeader));
            SetChecksFromOrder(bHeader);
        }
    }
    // The edits are still empty at this point, so the free-text boxes are disabled. Setting the
    // texts below raises the change notifications, which enable them again where there is text.
    EnableItemsForDrawing();
    CheckDlgButton((opt & (1u << 30)) ? 1029 : 1028, BST_CHECKED);
    CheckDlgButton((opt & (1u << 31)) ? 1031 : 1030, BST_CHECKED);
    // The limit holds for typing and pasting but not for SetWindowText, so the stored texts are
    // cut by FreeText as well.
    m_edits[0].LimitText(FREE_TEXT_BYTES);
    m_edits[1].LimitText(FREE_TEXT_BYTES);
    m_edits[0].SetWindowText(FreeText(BGB_sCSys.m_szHeaderText, FREE_TEXT_BYTES));
    m_edits[1].SetWindowText(FreeText(BGB_sCSys.m_szFooterText, FREE_TEXT_BYTES));
    m_edits[2].LimitText(4);
    m_edits[3].LimitText(4);
    SetDlgItemInt(2103, (UINT)BGB_sCSys.m_nHeaderDistance, TRUE);
    SetDlgItemInt(2104, (UINT)BGB_sCSys.m_nFooterDistance, TRUE);
    m_cbHeader.TuneHeight();
    m_cbFooter.TuneHeight();
    return TRUE;
}

void CVelkPrintHF::EnableItemsForDrawing()
{
    // This only disables, never enables. Without a current drawing the controls stay as they are.
    BGB_CZum* pZum = BGB_sCSys.m_wCurZid ? bgbZidToPtr(BGB_sCSys.m_wCurZid) : nullptr;
    if (!pZum) return;
    auto disable = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            if (CWnd* p = GetDlgItem(id)) p->EnableWindow(FALSE);
    };
    if (!*pZum->GetZumenName()) disable({1079, 1066, 1049});
    // Open mode 2 keeps the item available even when no name is found.
    if (BGB_sCSys.m_dwOpenMode != 2 && CVelkView::PersonInCharge(pZum).IsEmpty()) disable({1071, 1072, 1052});
    if (!*pZum->GetFileName()) disable({1073, 1074, 1053});
    const BOOL bHeaderText = m_edits[0].GetWindowTextLength() > 0, bFooterText = m_edits[1].GetWindowTextLength() > 0;
    if (!bHeaderText) disable({1075});
    if (!bFooterText) disable({1076});
    if (!bHeaderText && !bFooterText) disable({1054});
}

// ---------------------------------------------------------------------------
// The handlers.
void CVelkPrintHF::OnItemCheck(UINT nID)
{
    BOOL bHeader = FALSE;
    const Item* it = ItemOfBox(nID, &bHeader);
    if (!it) return;
    const WORD code = bHeader ? (WORD)(it->code << 8) : it->code;
    if (IsDlgButtonChecked(nID) == BST_CHECKED)
        AddItem(code);
    else
        RemoveItem(code);
    // The composed entry is replaced by deleting and inserting it at its fixed index. On the first
    // click there is nothing to delete, and the insertion appends it. A click while a history
    // order is selected starts from that order, as m_order already holds it.
    BDL_CComboBox& combo = Combo(bHeader);
    const int index = bHeader ? m_nHeaderIndex : m_nFooterIndex;
    combo.DeleteString(index);
    CString text;
    if (BuildItemText(bHeader, text)) {
        combo.InsertString(index, text);
        combo.SetCurSel(index);
    } else {
        // With its last item gone the side has no composed entry, and the combo falls back to
        // "（なし）".
        combo.SetCurSel(0);
    }
}

void CVelkPrintHF::OnSelChange(BOOL bHeader)
{
    const int sel = Combo(bHeader).GetCurSel();
    const int index = bHeader ? m_nHeaderIndex : m_nFooterIndex;
    for (int i = 0; i < 8; ++i) {
        // Both bytes are read before the cases below overwrite the arrays.
        const BYTE cur = SideByte(m_order[i], bHeader), kept = SideByte(m_kept[i], bHeader);
        // A missing selection, -1, is treated as "（なし）".
        if (sel <= 0) {
            m_kept[i] = WithSide(m_kept[i], bHeader, cur);
            m_order[i] = WithSide(m_order[i], bHeader, 0);
        } else if (sel == index) {
            m_order[i] = WithSide(m_order[i], bHeader, kept);
        } else {
            m_kept[i] = WithSide(m_kept[i], bHeader, cur);
            // Combo entry 0 is "（なし）", so selection 3 reads history entry 2. An index past the
            // history gives an empty order.
            const BYTE hist = sel - 1 < BGB_CSys::HF_HISTORY ? SideByte(BGB_sCSys.m_wHFHistory[sel - 1][i], bHeader) : 0;
            m_order[i] = WithSide(m_order[i], bHeader, hist);
        }
    }
    SetChecksFromOrder(bHeader);
}

void CVelkPrintHF::OnHeaderSelChange() { OnSelChange(TRUE); }
void CVelkPrintHF::OnFooterSelChange() { OnSelChange(FALSE); }

void CVelkPrintHF::OnTextChange(int nEdit)
{
    CEdit& edit = m_edits[nEdit];
    // at most the field's bytes, cut where a character ends
    CString text;
    edit.GetWindowText(text);
    // The second call finds a text that fits, so the nesting ends there. A text of 28 two-byte
    // characters, 56 bytes, is cut to 54.
    if (text.GetLength() > FREE_TEXT_BYTES) {
        edit.SetWindowText(FreeText(text, FREE_TEXT_BYTES));
        edit.SetSel(FREE_TEXT_BYTES, FREE_TEXT_BYTES);
        return;   // the change that setting the text makes comes here again
    }
    const BOOL bText = !text.IsEmpty();
    const int box = nEdit == 0 ? 1075 : 1076;
    if (CWnd* p = GetDlgItem(box)) p->EnableWindow(bText);
    // Control 1054 serves both edits, so it is disabled only when both are empty.
    const BOOL bOther = m_edits[nEdit == 0 ? 1 : 0].GetWindowTextLength() > 0;
    if (CWnd* p = GetDlgItem(1054)) {
        if (bText)
            p->EnableWindow(TRUE);
        else if (!bOther)
            p->EnableWindow(FALSE);
    }
}

void CVelkPrintHF::OnHeaderTextChange() { OnTextChange(0); }
void CVelkPrintHF::OnFooterTextChange() { OnTextChange(1); }

// ---------------------------------------------------------------------------
// OK.
void CVelkPrintHF::MoveToHistory(BOOL bHeader)
{
    // A side switched off leaves its history as it is, so its last order can be chosen again
    // later.
    if (Combo(bHeader).GetCurSel() <= 0) return;
    WORD (*hist)[BGB_CSys::HF_ITEMS] = BGB_sCSys.m_wHFHistory;
    // If no entry matches, the last one drops out. With A B C D, confirming C gives C A B D, and a
    // new E gives E A B C. Header and footer bytes move separately, so the two sides of one entry
    // need not have been confirmed together.
    int k = BGB_CSys::HF_HISTORY - 1;
    for (int e = 0; e < BGB_CSys::HF_HISTORY; ++e) {
        bool same = true;
        for (int i = 0; i < 8 && same; ++i) same = SideByte(hist[e][i], bHeader) == SideByte(m_order[i], bHeader);
        if (same) {
            k = e;
            break;
        }
    }
    // The shift runs downwards so that each entry is copied before it is overwritten.
    for (int j = k; j >= 1; --j)
        for (int i = 0; i < 8; ++i) hist[j][i] = WithSide(hist[j][i], bHeader, SideByte(hist[j - 1][i], bHeader));
    for (int i = 0; i < 8; ++i) hist[0][i] = WithSide(hist[0][i], bHeader, SideByte(m_order[i], bHeader));
}

void CVelkPrintHF::OnOK()
{
    MoveToHistory(TRUE);
    MoveToHistory(FALSE);
    CString text;
    m_edits[0].GetWindowText(text);
    text = FreeText(text, FREE_TEXT_BYTES);
    // The count takes in the ending zero, so the longest text of 55 bytes just fills the field's
    // 56.
    memcpy(BGB_sCSys.m_szHeaderText, (LPCSTR)text, (size_t)text.GetLength() + 1);
    m_edits[1].GetWindowText(text);
    text = FreeText(text, FREE_TEXT_BYTES);
    memcpy(BGB_sCSys.m_szFooterText, (LPCSTR)text, (size_t)text.GetLength() + 1);
    DWORD& opt = BGB_sCSys.m_dwPrintOptions;
    auto setBit = [&opt](int bit, BOOL on) {
        if (on)
            opt |= 1u << bit;
        else
            opt &= ~(1u << bit);
    };
    setBit(28, m_cbHeader.GetCurSel() > 0);
    setBit(29, m_cbFooter.GetCurSel() > 0);
    // These bits are the reverse of the first radio button of each pair, matching how OnInitDialog
    // reads them.
    setBit(30, IsDlgButtonChecked(1028) != BST_CHECKED);
    setBit(31, IsDlgButtonChecked(1030) != BST_CHECKED);
    CString pos;
    GetDlgItemText(2103, pos);
    // An empty or non-numeric entry gives 0, and a minus sign is accepted.
    BGB_sCSys.m_nHeaderDistance = atoi(pos);
    GetDlgItemText(2104, pos);
    BGB_sCSys.m_nFooterDistance = atoi(pos);
    BDL_CDialog::OnOK();
}

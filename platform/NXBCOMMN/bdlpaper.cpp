// The paper combo box (BDL_CPaperSizeComboBox.h).
#include "NXBCOMMN/BDL_CPaperSizeComboBox.h"

// Fills a combo box with paper sizes and translates between the selected row and its kind number.
// The number is stored as the item data of the row, so lookups depend neither on row order nor on
// the text. Without a window the methods do nothing or return a failure value.
IMPLEMENT_DYNAMIC(BDL_CPaperSizeComboBox, BDL_CComboBox)

BDL_CPaperSizeComboBox::BDL_CPaperSizeComboBox() = default;

void BDL_CPaperSizeComboBox::Init()
{
    static const struct {
        int kind;
        const char* name;
    } s_papers[] = {{0, "A0"}, {1, "A1"}, {2, "A2"}, {3, "A3"}, {4, "A4"},
                    {11, "B1"}, {12, "B2"}, {5, "B3"}, {6, "B4"}, {7, "B5"}};
    if (!m_hWnd) return;
    ResetContent();
    for (const auto& p : s_papers) AddPaper(p.kind, p.name);
}

int BDL_CPaperSizeComboBox::AddPaper(int nKind, LPCSTR pszName)
{
    if (!m_hWnd) return CB_ERR;
    int i = AddString(pszName ? pszName : "");
    // The index comes from AddString because a sorted box may insert the row anywhere. On failure
    // it is negative and no kind is stored.
    if (i >= 0) SendMessage(CB_SETITEMDATA, (WPARAM)i, (LPARAM)nKind);
    return i;
}

// Selects the first row of this kind; if there is none, the selection stays as it was.
BOOL BDL_CPaperSizeComboBox::SelectPaper(int nKind)
{
    const int n = m_hWnd ? GetCount() : 0;
    for (int i = 0; i < n; ++i)
        if ((int)::SendMessageA(m_hWnd, CB_GETITEMDATA, (WPARAM)i, 0) == nKind) {
            SetCurSel(i);
            return TRUE;
        }
    return FALSE;
}

int BDL_CPaperSizeComboBox::GetPaperKind() const
{
    if (!m_hWnd) return -1;
    int i = GetCurSel();
    return i < 0 ? -1 : (int)::SendMessageA(m_hWnd, CB_GETITEMDATA, (WPARAM)i, 0);
}

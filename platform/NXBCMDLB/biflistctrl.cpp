// The command library's list control (see BIF_CListCtrl.h).
#include "NXBCMDLB/BIF_CListCtrl.h"

// Binds a list control to an existing dialog item and adds the row-select and grid-line styles
// chosen at construction. Attach must succeed first, since GetStringWidth answers 0 without a
// window or a string.
BIF_CListCtrl::BIF_CListCtrl(BOOL bFullRowSelect, BOOL bGridLines)
    : m_bFullRowSelect(bFullRowSelect), m_bGridLines(bGridLines)
{
}

BOOL BIF_CListCtrl::Attach(UINT nID, CWnd* pParent)
{
    if (!SubclassDlgItem(nID, pParent))
        return FALSE;
    // Starts from the present extended styles so that those already set survive.
    DWORD dwStyle = GetExtendedStyle();
    if (m_bFullRowSelect)
        dwStyle |= LVS_EX_FULLROWSELECT;
    if (m_bGridLines)
        dwStyle |= LVS_EX_GRIDLINES;
    SetExtendedStyle(dwStyle);
    return TRUE;
}

int BIF_CListCtrl::GetStringWidth(LPCSTR lpsz) const
{
    return m_hWnd && lpsz ? static_cast<int>(::SendMessageA(m_hWnd, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(lpsz)))
                          : 0;
}

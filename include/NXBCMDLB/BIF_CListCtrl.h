// The command library's list control: a framework list view in report
// view whose two flags ask for rows selected across all columns and for
// grid lines (the list view's extended styles, set when the control is
// bound to its window with SubclassDlgItem or DDX_Control).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afxcmn.h"

class NXBCMDLB_API BIF_CListCtrl : public CListCtrl {
public:
    BIF_CListCtrl(BOOL bFullRowSelect, BOOL bGridLines);
    // Binds the control to a dialog item and sets the extended styles.
    BOOL Attach(UINT nID, CWnd* pParent);
    BOOL IsFullRowSelect() const { return m_bFullRowSelect; }
    BOOL IsGridLines() const { return m_bGridLines; }
    // The width in pixels of a text in the control's font.
    int GetStringWidth(LPCSTR lpsz) const;

private:
    BOOL m_bFullRowSelect;
    BOOL m_bGridLines;
};

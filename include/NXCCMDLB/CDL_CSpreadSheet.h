// The command library's spreadsheet: a child window of text cells in rows
// and columns with a grid, for the equipment's tabular dialogs. Cells are
// set and read by row and column (0-based); a cell outside the sheet is
// refused. Dynamically creatable.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "afx/afxwin.h"

class NXCCMDLB_API CDL_CSpreadSheet : public CWnd {
    DECLARE_DYNCREATE(CDL_CSpreadSheet)
public:
    CDL_CSpreadSheet();
    ~CDL_CSpreadSheet() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Resizes the sheet; cells inside both sizes keep their texts.
    void SetSize(int nRows, int nCols);
    int GetRows() const { return m_nRows; }
    int GetCols() const { return m_nCols; }
    BOOL SetCell(int nRow, int nCol, LPCSTR lpszText);
    CString GetCell(int nRow, int nCol) const;
    // The cell under a client point; FALSE outside every cell.
    BOOL HitCell(CPoint pt, int* pRow, int* pCol) const;

    enum { CELL_WIDTH = 72, CELL_HEIGHT = 20 };

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CString> m_cells;
    int m_nRows;
    int m_nCols;
};

// The command library's spreadsheet (see NXCCMDLB/CDL_CSpreadSheet.h).
#include "NXCCMDLB/CDL_CSpreadSheet.h"

IMPLEMENT_DYNCREATE(CDL_CSpreadSheet, CWnd)

BEGIN_MESSAGE_MAP(CDL_CSpreadSheet, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDL_CSpreadSheet::CDL_CSpreadSheet() : m_nRows(0), m_nCols(0) {}

CDL_CSpreadSheet::~CDL_CSpreadSheet() = default;

BOOL CDL_CSpreadSheet::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // A class background brush may be given as a system colour index plus one, so no brush object
    // has to be created or freed here.
    LPCSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return CWnd::Create(cls, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

void CDL_CSpreadSheet::SetSize(int nRows, int nCols)
{
    if (nRows < 0)
        nRows = 0;
    if (nCols < 0)
        nCols = 0;
    // Cells are stored row by row, so an index depends on the column count and each kept cell must
    // be copied to its new place. Growing from 2 to 3 columns moves row 1, column 0 from index 2
    // to index 3. Cells outside the new size are dropped and new ones start empty.
    std::vector<CString> cells((size_t)nRows * (size_t)nCols);
    for (int r = 0; r < nRows && r < m_nRows; ++r)
        for (int c = 0; c < nCols && c < m_nCols; ++c)
            cells[(size_t)r * nCols + c] = m_cells[(size_t)r * m_nCols + c];
    // The swap and the new counts come after the copy, which still needs the old array and the old
    // column count.
    m_cells.swap(cells);
    m_nRows = nRows;
    m_nCols = nCols;
    if (m_hWnd)
        Invalidate();
}

BOOL CDL_CSpreadSheet::SetCell(int nRow, int nCol, LPCSTR lpszText)
{
    if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return FALSE;
    // Null text clears the cell.
    m_cells[(size_t)nRow * m_nCols + nCol] = lpszText ? lpszText : "";
    if (m_hWnd) {
        // The extra pixel to the right and below takes in the grid lines that the cell shares with
        // its neighbours.
        CRect rc(nCol * CELL_WIDTH, nRow * CELL_HEIGHT, (nCol + 1) * CELL_WIDTH + 1, (nRow + 1) * CELL_HEIGHT + 1);
        InvalidateRect(&rc);
    }
    return TRUE;
}

CString CDL_CSpreadSheet::GetCell(int nRow, int nCol) const
{
    if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return CString();
    return m_cells[(size_t)nRow * m_nCols + nCol];
}

BOOL CDL_CSpreadSheet::HitCell(CPoint pt, int* pRow, int* pCol) const
{
    // Negative coordinates are refused before the division, which rounds toward zero and would put
    // a point just outside the edge into row or column 0.
    if (pt.x < 0 || pt.y < 0)
        return FALSE;
    const int r = pt.y / CELL_HEIGHT, c = pt.x / CELL_WIDTH;
    if (r >= m_nRows || c >= m_nCols)
        return FALSE;
    // The outputs are written only on a hit, and either pointer may be null.
    if (pRow)
        *pRow = r;
    if (pCol)
        *pCol = c;
    return TRUE;
}

void CDL_CSpreadSheet::OnPaint()
{
    CPaintDC dc(this);
    HDC h = dc.m_hDC;
    HGDIOBJ oldFont = ::SelectObject(h, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(h, TRANSPARENT);
    HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    // The old pen has to be selected back before the new one is deleted, as GDI does not free a
    // pen that is still in use.
    HGDIOBJ oldPen = ::SelectObject(h, pen);
    // Three rows need four lines, hence the inclusive bound. LineTo leaves out its end point, so
    // the length is one pixel more.
    for (int r = 0; r <= m_nRows; ++r) {
        ::MoveToEx(h, 0, r * CELL_HEIGHT, nullptr);
        ::LineTo(h, m_nCols * CELL_WIDTH + 1, r * CELL_HEIGHT);
    }
    for (int c = 0; c <= m_nCols; ++c) {
        ::MoveToEx(h, c * CELL_WIDTH, 0, nullptr);
        ::LineTo(h, c * CELL_WIDTH, m_nRows * CELL_HEIGHT + 1);
    }
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c) {
            const CString& t = m_cells[(size_t)r * m_nCols + c];
            if (t.IsEmpty())
                continue;
            RECT rc = {c * CELL_WIDTH + 3, r * CELL_HEIGHT + 1, (c + 1) * CELL_WIDTH - 2, (r + 1) * CELL_HEIGHT};
            ::DrawTextA(h, t, t.GetLength(), &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
    ::SelectObject(h, oldPen);
    ::DeleteObject(pen);
    ::SelectObject(h, oldFont);
}

// BFR_CBaseFrameManager: the owner-drawn attribute lists (colour 34594,
// line type 34595, line width 34596, tips 34597, line patterns 34621) and
// the combined attribute button 34615: their rows, sizes, drawing, the
// selected row, their tool tips and the commands their rows give.
#include "BFR_CBaseFrameManager.h"
#include "BFR_FrameUtil.h"
#include "VelkBase.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBCOMMN/BGB_CIfLayer.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bfig.h"

// Builds the rows of the attribute lists, draws and measures them, and turns a picked row into
// command text. SetItemList rebuilds one vector of rows per attribute from the display table and
// the user's current pen, and gives the control the numbers 0 to n - 1, so a row's position in the
// control is also its index in the vector. Drawing, tool tips, selection and DoAttrList rely on
// that match and check a position against the vector before using it. The line patterns use item
// data instead, and the layer list 34635 is passed on to the layer functions.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {
// The same values are declared again in BFR_BaseCmd.cpp, whose DoCmd passes its records on to
// DoAttrList and DoLinePattern here, so the two enums must stay equal.
enum { SRC_MENU = 1, SRC_POPUP = 2, SRC_LIST = 3 };
const BGB_CSys_UserSet& User() { return BGB_sCSys.m_userSet; }
BBATR_CDispAttrTable* Table() { return BGB_sCSys.BaseAttrAdminister()->DispAttrTable(); }
BOOL AuxOn() { return BGB_sCSys.m_cmdState.bAuxLine != 0; }

// Appends a row unless a row with the same attribute is already there. Rows without an attribute
// skip the test and are appended as they are. Since the first occurrence stays, the order of the
// calls decides which of two equal rows survives.
template <class Row>
void AddUnique(std::vector<Row>& rows, const Row& row)
{
    if (row.IsHaveAttr())
        for (const Row& r : rows)
            if (r.IsHaveAttr() && r.GetAttr() == row.GetAttr()) return;
    rows.push_back(row);
}

template <class Row>
Row GetAttrRow()
{
    Row r;
    r.SetGetAttr();
    return r;
}
template <class Row>
Row DetailRow()
{
    Row r;
    r.SetDetail();
    return r;
}
// Kind 2 is used for values from the display table, kind 4 for the current pen's value; the kind
// also decides the third argument of Set, -1 for table rows and 1 otherwise.
template <class Row, class Attr>
Row AttrRow(int nKind, const Attr& a)
{
    Row r(a);
    r.Set(nKind, nullptr, nKind == 2 ? -1 : 1, 0, 0);
    return r;
}

// The array receives 0 to n - 1.
void FillIndices(B_CAEAR<DWORD>* pItems, size_t n)
{
    for (DWORD i = 0; i < n; ++i) pItems->Add(&i);
}
} // namespace

void BFR_CBaseFrameManager::AddColorItem(const BBATRIF_CColorItem& row)
{
    AddUnique<BBATRIF_CColorItem>(m_colorRows, row);
}

void BFR_CBaseFrameManager::AddLineTypeItem(const BBATRIF_CLineTypeItem& row)
{
    AddUnique<BBATRIF_CLineTypeItem>(m_lineTypeRows, row);
}

void BFR_CBaseFrameManager::AddLineWidthItem(const BBATRIF_CLineWidthItem& row)
{
    AddUnique<BBATRIF_CLineWidthItem>(m_lineWidthRows, row);
}

// Refills the rows of one list and its index array. The old rows are dropped first, so a control
// still showing an earlier fill may hold positions past the new end; that is why the drawing and
// command code test each row number. A null array or an unknown id gives FALSE, the latter after
// the array was emptied.
BOOL BFR_CBaseFrameManager::SetItemList(DWORD dwId, void* pItems)
{
    B_CAEAR<DWORD>* pArray = static_cast<B_CAEAR<DWORD>*>(pItems);
    if (!pArray) return FALSE;
    // The layer list is handed over before RemoveAll, so FillLayerRows receives the array with its
    // old contents still in it.
    if (dwId == 34635) return FillLayerRows(pArray);
    pArray->RemoveAll();
    switch (dwId) {
    case 34594: {
        m_colorRows.clear();
        AddColorItem(GetAttrRow<BBATRIF_CColorItem>());
        std::vector<BBATR_Color> list;
        Table()->GetIfListColor(0, 0, &list);
        for (BBATR_Color c : list) AddColorItem(AttrRow<BBATRIF_CColorItem>(2, B_CIfColor(c)));
        // The current pen's colour comes after the table's colours, so AddUnique keeps it only
        // when the table lacks it. With table colours 1, 2, 3 a pen colour of 2 adds nothing,
        // while 7 adds one row just before the detail row.
        AddColorItem(AttrRow<BBATRIF_CColorItem>(4, B_CIfColor(User().GetCurPenColor())));
        AddColorItem(DetailRow<BBATRIF_CColorItem>());
        FillIndices(pArray, m_colorRows.size());
        return TRUE;
    }
    case 34595: {
        m_lineTypeRows.clear();
        AddLineTypeItem(GetAttrRow<BBATRIF_CLineTypeItem>());
        BBATRIF_CLineTypeItem aux;
        aux.SetAuxFig(TRUE);
        AddLineTypeItem(aux);
        std::vector<BBATR_LineType> list;
        Table()->GetIfListLineType(0, 0, &list);
        for (BBATR_LineType t : list) AddLineTypeItem(AttrRow<BBATRIF_CLineTypeItem>(2, B_CIfLineType(t)));
        // While the auxiliary line mode is on, SelOwnerDrawn picks the auxiliary row and not the
        // pen's line type, so no extra row is made for the pen.
        if (!AuxOn()) AddLineTypeItem(AttrRow<BBATRIF_CLineTypeItem>(4, B_CIfLineType(User().GetCurPenLineType())));
        AddLineTypeItem(DetailRow<BBATRIF_CLineTypeItem>());
        FillIndices(pArray, m_lineTypeRows.size());
        return TRUE;
    }
    case 34596: {
        m_lineWidthRows.clear();
        AddLineWidthItem(GetAttrRow<BBATRIF_CLineWidthItem>());
        std::vector<BBATR_LineWidth> list;
        Table()->GetIfListLineWidth(0, 0, &list);
        for (BBATR_LineWidth w : list) AddLineWidthItem(AttrRow<BBATRIF_CLineWidthItem>(2, B_CIfLineWidth(w)));
        AddLineWidthItem(AttrRow<BBATRIF_CLineWidthItem>(4, B_CIfLineWidth(User().GetCurPenLineWidth())));
        AddLineWidthItem(DetailRow<BBATRIF_CLineWidthItem>());
        FillIndices(pArray, m_lineWidthRows.size());
        return TRUE;
    }
    case 34597:
        // Fourteen fixed rows: DoTipList reads row 0 as taking the attribute from a figure, rows 1
        // to 12 as the tip pairs and row 13 as the settings.
        FillIndices(pArray, 14);
        return TRUE;
    case 34621: {
        const DWORD n = (DWORD)BGB_sCSys.m_userSet.GetAttrPatterns().size();
        // The values run from -1 to n, which makes n + 2 rows; three patterns give -1, 0, 1, 2, 3.
        // The counter is unsigned and starts at its largest value, wrapping to 0 on the first
        // step, so the loop has to test with != because a < would end it at once. DoLinePattern
        // reads these values back as item data.
        for (DWORD d = (DWORD)-1; d != n + 1; ++d) pArray->Add(&d);
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL BFR_CBaseFrameManager::IsOwnerDrawItem(DWORD dwId) { return dwId == 34594 || dwId == 34595 || dwId == 34621; }

// Sizes are taken from the control's present window rectangle, so the window must exist. An
// unknown id gives FALSE and leaves the size untouched.
BOOL BFR_CBaseFrameManager::GetItemSize(DWORD dwId, CWnd* pCtrl, void* pSize)
{
    SIZE* p = static_cast<SIZE*>(pSize);
    if (!p || !pCtrl || !pCtrl->GetSafeHwnd()) return FALSE;
    CRect rc;
    pCtrl->GetWindowRect(&rc);
    switch (dwId) {
    case 34594: case 34595: case 34596:
        p->cx = rc.Width();
        p->cy = bfrListHeight(pCtrl);
        return TRUE;
    case 34621:
        // The pattern list is a quarter wider than its control, with the fraction cut off: a
        // control of 101 pixels gives 126.
        p->cx = (int)(rc.Width() * 1.25);
        p->cy = bfrListHeight(pCtrl);
        return TRUE;
    case 34635:
        *p = LayerListSize(pCtrl);
        return TRUE;
    default: return FALSE;
    }
}

// Finds the row that stands for the current setting. The row number is written only together with
// TRUE, so a caller must not read it after FALSE, which is the answer when the lists are not
// filled yet or the current value has no row.
BOOL BFR_CBaseFrameManager::SelOwnerDrawn(DWORD dwId, int* pSel)
{
    switch (dwId) {
    case 34594: {
        const B_CIfColor cur(User().GetCurPenColor());
        for (size_t i = 0; i < m_colorRows.size(); ++i)
            if (m_colorRows[i].IsHaveAttr() && m_colorRows[i].GetAttr() == cur) {
                *pSel = (int)i;
                return TRUE;
            }
        return FALSE;
    }
    case 34595: {
        const B_CIfLineType cur(User().GetCurPenLineType());
        for (size_t i = 0; i < m_lineTypeRows.size(); ++i) {
            const BBATRIF_CLineTypeItem& r = m_lineTypeRows[i];
            // In auxiliary line mode the pen's line type is ignored and the auxiliary row counts
            // as selected; otherwise the first row with an equal line type does.
            if (AuxOn() ? r.IsAuxFig() : (r.IsHaveAttr() && r.GetAttr() == cur)) {
                *pSel = (int)i;
                return TRUE;
            }
        }
        return FALSE;
    }
    case 34596: {
        const B_CIfLineWidth cur(User().GetCurPenLineWidth());
        for (size_t i = 0; i < m_lineWidthRows.size(); ++i)
            if (m_lineWidthRows[i].IsHaveAttr() && m_lineWidthRows[i].GetAttr() == cur) {
                *pSel = (int)i;
                return TRUE;
            }
        return FALSE;
    }
    case 34635: {
        int nShown = 0;
        for (const BFR_LayerListItem& r : LayerRows()) {
            // Hidden layers are passed over without being counted, because the result is a
            // position among the shown rows. With rows shown, hidden, shown and the current layer
            // last, the answer is 1, not 2.
            if (!r.byShown) continue;
            // A current layer that is not active does not match; it is counted like any other
            // shown row and the search goes on.
            if (r.IsCurrentDrawingLayer() && r.GetLayer().IsActive()) {
                *pSel = nShown;
                return TRUE;
            }
            ++nShown;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

BOOL BFR_CBaseFrameManager::GetItemTipText(DWORD dwId, int nEntry, CString* pText)
{
    if (!pText || nEntry < 0) return FALSE;
    switch (dwId) {
    case 34594:
        if (nEntry >= (int)m_colorRows.size() || !m_colorRows[(size_t)nEntry].IsHaveAttr()) return FALSE;
        *pText = BBATRIF_CColor::GetToolTipText(m_colorRows[(size_t)nEntry].GetAttr());
        return TRUE;
    case 34595:
        if (nEntry >= (int)m_lineTypeRows.size() || !m_lineTypeRows[(size_t)nEntry].IsHaveAttr()) return FALSE;
        *pText = BBATRIF_CLineType::GetToolTipText(m_lineTypeRows[(size_t)nEntry].GetAttr());
        return TRUE;
    case 34621: {
        std::vector<BGB_CAttrPattern>& patterns = BGB_sCSys.m_userSet.GetAttrPatterns();
        // The first two rows of the pattern list carry the values -1 and 0 and have no pattern, so
        // entry 2 is pattern number 1 at index 0. With three patterns, entries 2 to 4 are
        // accepted.
        if (nEntry < 2 || nEntry > (int)patterns.size() + 1) return FALSE;
        pText->Format("[番号%d]%s", nEntry - 1, patterns[(size_t)(nEntry - 2)].GetName());
        return TRUE;
    }
    default: return FALSE;
    }
}

// Appends the current value to the tip text already present. In auxiliary line mode the line type
// button gets no addition, since the pen's line type is not what is in force.
BOOL BFR_CBaseFrameManager::EditToolTipMessage(DWORD dwId, CString& rTip)
{
    if (dwId == 34594)
        rTip += CString(" : ") + BBATRIF_CColor::GetToolTipText(B_CIfColor(User().GetCurPenColor()));
    else if (dwId == 34595 && !AuxOn())
        rTip += CString(" : ") + BBATRIF_CLineType::GetToolTipText(B_CIfLineType(User().GetCurPenLineType()));
    return TRUE;
}

// --- Drawing and measuring ----------------------------------------------------

void BFR_CBaseFrameManager::DrawItem(CWnd* pCtrl, int nRequest, DWORD dwId, void* pData)
{
    if (!pData) return;
    if (nRequest == 44) {
        MEASUREITEMSTRUCT* m = static_cast<MEASUREITEMSTRUCT*>(pData);
        switch (dwId) {
        case 34594: case 34595:
            // Windows passes item -1 for the edit part of a combo box. It is lowered by the upper
            // and lower edge: with an edge of 2, a height of 20 becomes 16. List rows keep the
            // height they came with.
            if ((int)m->itemID < 0) m->itemHeight -= 2 * ::GetSystemMetrics(SM_CYEDGE);
            break;
        case 34596:
            // Line widths have rows of their own height, worked out from the width drawn in them.
            // The edit part, and a row number the vector does not hold, get the reduced height
            // instead.
            if (!m_lineWidthRows.empty() && (int)m->itemID >= 0 && m->itemID < m_lineWidthRows.size())
                m->itemHeight = (UINT)BBATRIF_CLineWidth::GetLineWidthItemHeight(m_lineWidthRows[m->itemID], pCtrl,
                                                                                (int)m->itemHeight);
            else
                m->itemHeight -= 2 * ::GetSystemMetrics(SM_CYEDGE);
            break;
        case 34635: MeasureLayerRow(m); break;
        default: break;
        }
        return;
    }
    if (nRequest != 43) return;
    DRAWITEMSTRUCT* d = static_cast<DRAWITEMSTRUCT*>(pData);
    switch (dwId) {
    case 34597: bfrDrawTipRow(pCtrl, *d); return;
    case 34621: bfrDrawLinePatternRow(*d, &m_layerImages); return;
    case 34615: bfrDrawAttrButton(*d); return;
    case 34635: DrawLayerRow(pCtrl, d); return;
    case 34594: case 34595: case 34596: break;
    default: return;
    }
    // The dropped width is asked for first, so the set message goes out only when the width
    // differs from 150 and not on each row drawn.
    if (dwId == 34594 && pCtrl && pCtrl->IsKindOf(RUNTIME_CLASS(CComboBox)) &&
        pCtrl->SendMessage(CB_GETDROPPEDWIDTH) != 150)
        pCtrl->SendMessage(CB_SETDROPPEDWIDTH, 150);
    const int nRow = (int)d->itemID;
    // An empty combo box asks for item -1, which has no row. A request that only reports a focus
    // change is skipped too, as no focus mark is drawn here.
    if (nRow < 0 || !(d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    HDC hdc = d->hDC;
    COLORREF crBack = 0, crText = 0;
    bfrRowColors(d->itemState, &crBack, &crText);
    bfrFillRect(hdc, d->rcItem, crBack);
    // The device context belongs to the control, so its colours are kept and put back at the end.
    // From here on the cases must leave by break, not return, or the row's colours would stay set
    // for later drawing.
    const COLORREF crOldBack = ::SetBkColor(hdc, crBack), crOldText = ::SetTextColor(hdc, crText);
    const RECT& rc = d->rcItem;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    switch (dwId) {
    case 34594: {
        // A row past the vector keeps just the background filled above.
        if (nRow >= (int)m_colorRows.size()) break;
        const BBATRIF_CColorItem& r = m_colorRows[(size_t)nRow];
        if (!r.IsHaveAttr() || r.GetAttr().IsUndefined()) {
            bfrDrawImageTextRow(hdc, r, rc, h);
        } else if (d->itemState & ODS_COMBOBOXEDIT) {
            // The closed combo box shows the colour over its whole area. An open list shows a
            // square as wide as the row is high, then the name: a row of 150 by 16 gets the colour
            // in 0 to 16 and the name in 16 to 150.
            BBATRIF_CColor::DrawColorRGB(hdc, r.GetAttr(), rc, -1);
        } else {
            BBATRIF_CColor::DrawColorRGB(hdc, r.GetAttr(), RECT{rc.left, rc.top, rc.left + h, rc.bottom}, -1);
            BBATRIF_CColor::DrawColorName(hdc, r.GetAttr(), RECT{rc.left + h, rc.top, rc.right, rc.bottom}, TRUE, 0);
        }
        break;
    }
    case 34595: {
        if (nRow >= (int)m_lineTypeRows.size()) break;
        const BBATRIF_CLineTypeItem& r = m_lineTypeRows[(size_t)nRow];
        // The left quarter holds the line type's code and the rest its sample. Integer division
        // cuts both: at a width of 150 the code takes 37 pixels and the sample 112, which leaves
        // the last pixel as background.
        const int q = w / 4;
        // The auxiliary row is tested before the attribute, so it is drawn as plain text lined up
        // with the samples.
        if (r.IsAuxFig()) {
            BBATRIF_CAttr::DrawString(hdc, r.GetText(), RECT{rc.left + q, rc.top, rc.right, rc.bottom}, r.GetFlags());
        } else if (!r.IsHaveAttr() || r.GetAttr().IsUndefined()) {
            bfrDrawImageTextRow(hdc, r, rc, q);
        } else {
            BBATRIF_CLineType::DrawLineTypeCode(hdc, r.GetAttr(), RECT{rc.left, rc.top, rc.left + q, rc.bottom});
            const RECT rcSample{rc.left + q, rc.top, rc.left + q + 3 * w / 4, rc.bottom};
            bfrDrawLineSampleWithTips(CDC::FromHandle(hdc), rcSample, r.GetAttr(), bfrSampleColor(d->itemState));
        }
        break;
    }
    case 34596: {
        if (nRow >= (int)m_lineWidthRows.size()) break;
        const BBATRIF_CLineWidthItem& r = m_lineWidthRows[(size_t)nRow];
        if (!r.IsHaveAttr() || r.GetAttr().IsUndefined()) {
            bfrDrawImageTextRow(hdc, r, rc, h);
            break;
        }
        // The row is split into a fifth for the by-layer picture, two fifths for the width's text
        // and the remainder for the sample line. At a width of 150 these begin at 0, 30 and 90.
        const int x0 = rc.left + (int)(w * 0.2);
        if (r.GetAttr().IsByLayer()) BBATRIF_CAttr::DrawImage(hdc, 2, RECT{rc.left, rc.top, x0, rc.bottom});
        BBATRIF_CLineWidth::DrawLineWidth(hdc, r.GetAttr(), RECT{x0, rc.top, x0 + 2 * w / 5, rc.bottom}, TRUE);
        BGB_CZum* pZum = bgbZidToPtr(BGB_sCSys.m_wCurZid);
        const WORD wLayer = pZum ? pZum->GetCurrentLayer() : 0;
        B_CIfColor color = bfrSampleColor(d->itemState);
        // A by-layer colour has no colour of its own to draw with, so it is turned into the one of
        // the current layer first.
        if (color.IsByLayer()) color.ByLayerToNormal(pZum, wLayer);
        BBATRIF_CLineWidth::DrawLineWidthImage(hdc, r.GetAttr(), color, RECT{x0 + 2 * w / 5, rc.top, rc.right, rc.bottom},
                                               TRUE, wLayer);
        break;
    }
    default: break;
    }
    ::SetBkColor(hdc, crOldBack);
    ::SetTextColor(hdc, crOldText);
}

// --- Commands of the rows ---------------------------------------------------------

BOOL BFR_CBaseFrameManager::DoAttrList(BFR_CmdLine* pCmd)
{
    const DWORD dwId = pCmd->dwCmdId;
    if (pCmd->dwSourceKind == SRC_MENU) return TRUE;
    if (pCmd->dwSourceKind == SRC_POPUP) return FALSE;
    CWnd* pCtrl = pCmd->hSourceWnd ? CWnd::FromHandlePermanent(pCmd->hSourceWnd) : nullptr;
    const int nRow = bfrCtrlCurSel(pCtrl);
    if (nRow < 0) return FALSE;
    const size_t nRows = dwId == 34594 ? m_colorRows.size() : dwId == 34595 ? m_lineTypeRows.size() : m_lineWidthRows.size();
    if ((size_t)nRow >= nRows) return FALSE;   // a row past the manager's rows
    const BBATRIF_CAttrItem& row = dwId == 34594   ? (const BBATRIF_CAttrItem&)m_colorRows[(size_t)nRow]
                                   : dwId == 34595 ? (const BBATRIF_CAttrItem&)m_lineTypeRows[(size_t)nRow]
                                                   : (const BBATRIF_CAttrItem&)m_lineWidthRows[(size_t)nRow];
    // Flags and values are copied here because row refers into a vector that SetItemList clears.
    // Nothing below reads the row vectors again, so a refill while a dialog is open does no harm.
    const BOOL bGetAttr = row.IsGetAttr(), bDetail = row.IsDetail();
    B_CIfColor color = dwId == 34594 ? m_colorRows[(size_t)nRow].GetAttr() : B_CIfColor();
    B_CIfLineType type = dwId == 34595 ? m_lineTypeRows[(size_t)nRow].GetAttr() : B_CIfLineType();
    B_CIfLineWidth width = dwId == 34596 ? m_lineWidthRows[(size_t)nRow].GetAttr() : B_CIfLineWidth();
    const BOOL bAuxRow = dwId == 34595 && m_lineTypeRows[(size_t)nRow].IsAuxFig();
    const std::vector<void*> sel = BGB_sCSel.GetSelFigures(BGB_sCSys.m_wCurZid);
    // The control goes back to the current setting, since the picked row may be a command or a
    // value meant for the selected figures. A plain line type picked with nothing selected is the
    // exception: the control keeps showing it.
    if (dwId != 34595 || bGetAttr || bDetail || !sel.empty()) PutSelectionBack(dwId, pCtrl->GetSafeHwnd());
    CString& text = *pCmd->pText;
    if (bGetAttr) {
        text = dwId == 34594 ? "@getatrex 105" : dwId == 34595 ? "@getatrex 102" : "@getatrex 101";
        return TRUE;
    }
    DWORD dwNo = 0;
    if (bAuxRow) {
        dwNo = 0;
    } else if (bDetail) {
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain->GetSafeHwnd()) pMain->SetFocus();
        color = B_CIfColor(User().GetCurPenColor());
        type = B_CIfLineType(User().GetCurPenLineType());
        width = B_CIfLineWidth(User().GetCurPenLineWidth());
        // The pen's line type is not in force in auxiliary line mode, so the dialog starts with
        // none. A selected figure's own line type replaces this below.
        if (AuxOn()) type.SetUndefined();
        INT_PTR nAnswer = IDCANCEL;
        if (!sel.empty()) {
            // With several figures selected, the first one alone supplies the values the dialog
            // starts from.
            if (const B_FigNode* pFig = static_cast<const B_FigNode*>(sel[0])) {
                color = B_CIfColor(pFig->attr.color);
                type = B_CIfLineType(pFig->attr.lineType);
                width = B_CIfLineWidth(pFig->attr.lineWidth);
            }
            if (dwId == 34594) {
                BBATRIF_CColorDialog dlg(color, pMain, FALSE, B_CIfColor::TableRGB(255));
                if ((nAnswer = dlg.DoModal()) == IDOK) color = dlg.GetAttr();
            } else if (dwId == 34595) {
                BBATRIF_CLineTypeDlg dlg(pMain, type, TRUE);
                if ((nAnswer = dlg.DoModal()) == IDOK) type = dlg.GetAttr();
            } else {
                // The const reference keeps the temporary alive until the end of the block, so it
                // can still be used for the dialog's sample colour. Colour 0 stands in when the
                // figure's colour has no usable value.
                const B_CIfColor& c = color.HasValidValue() ? color : B_CIfColor(0);
                BBATRIF_CSet_WidthEx dlg(BDP_CIfColor::GetVisibleRGB(c), pMain, width);
                if ((nAnswer = dlg.DoModal()) == IDOK) width = dlg.GetAttr();
            }
        } else if (dwId == 34594) {
            BBATRIF_CUserColorSetDlg dlg(pMain, color, 0, 0, TRUE, TRUE);
            if ((nAnswer = dlg.DoModal()) == IDOK) color = dlg.GetAttr();
        } else if (dwId == 34595) {
            BBATRIF_CUserLineTypeSetDlg dlg(pMain, type, 0, 0, TRUE, TRUE);
            if ((nAnswer = dlg.DoModal()) == IDOK) type = dlg.GetAttr();
        } else {
            BBATRIF_CUserLineWidthSetDlg dlg(pMain, width, 0, 0, TRUE);
            if ((nAnswer = dlg.DoModal()) == IDOK) width = dlg.GetAttr();
        }
        if (nAnswer != IDOK) {
            bguiChg(BGB_sCSys.m_pDialogHandle);
            return FALSE;
        }
    }
    // The auxiliary row and an undefined line type both send 0. Otherwise the number of the chosen
    // value is appended, so a text of "cmd" with number 5 becomes "cmd 5".
    if (!bAuxRow)
        dwNo = dwId == 34594 ? color.GetManageNo() : dwId == 34595 ? (type.IsUndefined() ? 0 : type.GetManageNo())
                                                                   : width.GetManageNo();
    // The result is built in a second string because Format would otherwise write over the text it
    // is reading as an argument.
    CString strNew;
    strNew.Format("%s %lu", (LPCSTR)text, (unsigned long)dwNo);
    text = strNew;
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoLinePattern(BFR_CmdLine* pCmd)
{
    if (pCmd->dwSourceKind == SRC_MENU) return TRUE;
    if (pCmd->dwSourceKind != SRC_LIST) return FALSE;
    CWnd* pCtrl = pCmd->hSourceWnd ? CWnd::FromHandlePermanent(pCmd->hSourceWnd) : nullptr;
    const int nRow = bfrCtrlCurSel(pCtrl);
    if (nRow < 0) return FALSE;
    // The item's value counts here, not its position. It was stored as an unsigned 32-bit number,
    // and the cast to LONG turns 0xFFFFFFFF back into -1 where item data is 64 bits wide.
    const int nPattern = (int)(LONG)pCtrl->SendMessage(LB_GETITEMDATA, nRow);
    if (nPattern == -1) {
        *pCmd->pText = "@getatrex 104";
        return TRUE;
    }
    // Values 0 to n are accepted, 0 being the row without a pattern. The test also catches a list
    // filled before patterns were removed.
    if (nPattern < 0 || nPattern > (int)BGB_sCSys.m_userSet.GetAttrPatterns().size()) return FALSE;
    CString strNew;
    strNew.Format("%s %d", (LPCSTR)*pCmd->pText, nPattern);
    *pCmd->pText = strNew;
    return TRUE;
}

// BFR_CBaseFrameManager: the layer list (item 34635): its rows, the
// command a row gives, the mouse on state images and group rows, what
// closing the list writes back, and its drawing and sizes.
//
// The rows a list control was given stay alive until that control has
// refilled (BFR_LayerRowSet), and every item-data word is looked up among
// the live rows before it is used, so a control never reaches freed rows.
#include "BFR_CBaseFrameManager.h"
#include "BFR_FrameUtil.h"
#include "VelkBase.h"
#include "VelkToolCtrl.h"
#include "NXBCOMMN/BGB_CIfLayer.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBGENRL/bgnl.h"

// Builds the layer list's rows from the current drawing and hands their addresses to the list
// control as item data; drawing, measuring and mouse handling turn that data back into a row
// through LayerRowOf. The last entry of m_layerSets is the set in force, and older ones wait there
// until the controls holding them refill. Clicks change the rows only, and CloseLayerList later
// writes layer states and expanded groups to the drawing. A list is thus filled first, then drawn
// and clicked, then closed, and edits not yet written back live in the rows alone.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {
// LayerRows returns a reference, so the empty case needs an object that outlives the call.
const std::vector<BFR_LayerListItem> s_noRows;

BGB_CZum* CurrentZum() { return bgbZidToPtr(BGB_sCSys.m_wCurZid); }

BOOL IsList(CWnd* p) { return p && p->GetSafeHwnd() && p->IsKindOf(RUNTIME_CLASS(CListBox)); }

// The row's height less its separator gap.
int RowHeight(CWnd* pList, int nRow, const BFR_LayerListItem& r)
{
    // The height from the control includes the gap that MeasureLayerRow added. The colour swatch
    // is as wide as the row is high without it, so hit tests need the smaller value.
    const int h = (int)pList->SendMessage(LB_GETITEMHEIGHT, nRow);
    return r.bySeparator ? h - r.nGap : h;
}
} // namespace

// Gives the rows of the newest set, which need not be those a given control holds. The reference
// must not be kept across FillLayerRows, which may drop that set.
const std::vector<BFR_LayerListItem>& BFR_CBaseFrameManager::LayerRows() const
{
    return m_layerSets.empty() ? s_noRows : m_layerSets.back()->rows;
}

BFR_LayerRowSet* BFR_CBaseFrameManager::SetOf(const BFR_LayerListItem* p) const
{
    for (const auto& s : m_layerSets)
        if (s->Holds(p)) return s.get();
    return nullptr;
}

// The word may be stale, 0 or an error value, so it is compared with the live sets before it is
// dereferenced. If a record took 48 bytes, an offset of 96 would be accepted and one of 100
// refused.
BFR_LayerListItem* BFR_CBaseFrameManager::LayerRowOf(DWORD_PTR dwData) const
{
    const BFR_LayerListItem* p = reinterpret_cast<const BFR_LayerListItem*>(dwData);
    BFR_LayerRowSet* s = SetOf(p);
    if (!s) return nullptr;
    // only a pointer to the start of a record
    const size_t off = (size_t)((const BYTE*)p - (const BYTE*)s->rows.data());
    return off % sizeof(BFR_LayerListItem) == 0 ? const_cast<BFR_LayerListItem*>(p) : nullptr;
}

// Takes one hold off the set the control was filled from, then drops older sets that nobody holds.
// The set in force stays even without holders, because LayerRows still returns it.
void BFR_CBaseFrameManager::ReleaseLayerRows(const B_CAEAR<DWORD>& kept)
{
    // the set the control held loses the control
    for (UINT i = 0; i < kept.GetSize(); ++i)
        if (BFR_LayerListItem* p = LayerRowOf(*kept.GetAt(i))) {
            SetOf(p)->nHolders--;
            // A control counts once per set and not once per row, so the first word that leads to
            // a live row is enough.
            break;
        }
    // The bound leaves out the last set and also works for an empty list. After an erase the index
    // stays, since the next set has moved into its place.
    for (size_t i = 0; i + 1 < m_layerSets.size();)
        if (m_layerSets[i]->nHolders <= 0)
            m_layerSets.erase(m_layerSets.begin() + (std::ptrdiff_t)i);
        else
            ++i;
}

// Expects in pItems the words the control holds now and replaces them with the addresses of the
// rows to show. FALSE means that the control can keep what it has; pItems is then left empty.
BOOL BFR_CBaseFrameManager::FillLayerRows(B_CAEAR<DWORD>* pItems)
{
    // Copied before the list is emptied, because the old words are needed to compare rows and to
    // release their set.
    const B_CAEAR<DWORD> kept(*pItems);
    pItems->RemoveAll();
    BGB_CZum* pZum = CurrentZum();
    if (!pZum) {
        ReleaseLayerRows(kept);
        return TRUE;
    }
    const WORD wCurrent = pZum->GetCurrentLayer();
    const int nCurApl = pZum->GetLayerApl(wCurrent);
    BGB_CLayerTable table;
    pZum->GetLayerTable(&table);
    std::vector<BFR_LayerListItem> groups;
    // A group is expanded when its bit is set in the table attribute or when it holds the current
    // layer. With attribute 5, bits 0 and 2, and current application 1, groups 0, 1 and 2 start
    // expanded. The current group is disabled, so a click cannot collapse it.
    for (int g = 0; g < BGB_LAYER_APLS; ++g) {
        if (table.GetLayerCount(g) == 0) continue;
        BFR_LayerListItem r =
            BFR_LayerListItem::Group(pZum, (WORD)g, ((table.GetTableAttr() >> g) & 1) || g == nCurApl);
        r.byEnabled = g != nCurApl;
        groups.push_back(r);
    }
    // The rows below read their states afresh from the drawing, so a mark left by earlier clicks
    // no longer applies.
    m_byLayerStatesChanged = 0;
    std::vector<BFR_LayerListItem> rows;
    // Adds the current layer at the end of its group when the layer table does not list it, so
    // that it can still be seen.
    auto addCurrent = [&](BOOL bShown) {
        BFR_LayerListItem r = BFR_LayerListItem::Layer(&m_layerImages, BGB_CIfLayer(pZum, wCurrent), bShown);
        r.bySeparator = 1;
        rows.push_back(r);
    };
    for (const BFR_LayerListItem& grp : groups) {
        const int g = grp.wApplication;
        BOOL bCurInGroup = FALSE;
        for (int i = 0, n = table.GetLayerCount(g); i < n; ++i) {
            const WORD key = table.GetLayer(g, i);
            if (key == wCurrent) bCurInGroup = TRUE;
            rows.push_back(BFR_LayerListItem::Layer(&m_layerImages, BGB_CIfLayer(pZum, key), grp.byExpanded));
            // The separator belongs under the group's last row. If the table lists layers 1, 2 and
            // 3 and the current layer 9 is missing, 3 gets none, because 9 is added below it with
            // its own.
            if (i == n - 1 && (key == wCurrent || g != nCurApl || bCurInGroup)) rows.back().bySeparator = 1;
        }
        if (g == nCurApl && !bCurInGroup) addCurrent(grp.byExpanded);
    }
    // Group rows come after the layer rows. ToggleGroup counts on this: rows it inserts or deletes
    // lie above the clicked group row.
    if (groups.size() > 1) {
        for (const BFR_LayerListItem& grp : groups) rows.push_back(grp);
        rows.back().bySeparator = 1;
    }
    BGB_CLayerPatternList& hist = BGB_sCSys.m_userSet.GetLayerPattern();
    // A pattern row keeps only its history index; the name is looked up when it is drawn or
    // measured.
    for (int i = 0; i < hist.GetHistCount(); ++i) rows.push_back(BFR_LayerListItem::Pattern(i));
    BFR_LayerListItem cmd = BFR_LayerListItem::Command(BFR_LayerListItem::PATTERN_SETTINGS);
    cmd.bySeparator = 1;
    rows.push_back(cmd);
    cmd = BFR_LayerListItem::Command(BFR_LayerListItem::REGISTER_PATTERN);
    cmd.bySeparator = 1;
    rows.push_back(cmd);
    rows.push_back(BFR_LayerListItem::Command(BFR_LayerListItem::LAYER_SETTINGS));

    // unchanged: the control keeps its rows
    const std::vector<BFR_LayerListItem>& cur = LayerRows();
    // The control has words for shown rows only. With a row hidden, a control filled from this set
    // has fewer words than the set has rows, and the list is refilled.
    if (kept.GetSize() == cur.size() && cur.size() == rows.size()) {
        BOOL bSame = TRUE;
        UINT k = 0;
        for (size_t i = 0; bSame && i < rows.size(); ++i) {
            if (!(rows[i] == cur[i])) bSame = FALSE;
            else if (rows[i].byShown) {
                // k moves on only at shown rows, which keeps the control's words in step with the
                // full row list.
                const BFR_LayerListItem* p = k < kept.GetSize() ? LayerRowOf(*kept.GetAt(k++)) : nullptr;
                bSame = p && *p == rows[i];
            }
        }
        if (bSame) return FALSE;
    }
    // rows equal to those in force are shared; new rows make a new set, and
    // the set in force before stays while a control holds it
    const BOOL bSameAsCurrent = !m_layerSets.empty() && rows == cur;
    // Comes after the comparisons, which still need the old rows, and before a new set is added,
    // while the set in force is still the last one and thus spared.
    ReleaseLayerRows(kept);   // never the set in force
    if (!bSameAsCurrent) {
        auto set = std::make_unique<BFR_LayerRowSet>();
        set->rows = std::move(rows);
        // Suppose two lists hold set A. The first refills with new rows: A drops to one holder and
        // stays, and B is added. When the second refills with the same rows, A drops to 0 and is
        // erased, and B then has two holders. With a single list, A would be removed here.
        if (!m_layerSets.empty() && m_layerSets.back()->nHolders <= 0) m_layerSets.pop_back();
        m_layerSets.push_back(std::move(set));
    }
    BFR_LayerRowSet& now = *m_layerSets.back();
    // Controls keep the addresses of these elements, so the vector must not grow, shrink or be
    // reordered from here on. Moving the sets within m_layerSets does no harm, since they are held
    // by pointer.
    for (BFR_LayerListItem& r : now.rows)
        if (r.byShown) {
            const DWORD d = (DWORD)reinterpret_cast<DWORD_PTR>(&r);
            pItems->Add(&d);
        }
    // An empty list takes no hold, because ReleaseLayerRows would later have no word by which to
    // find the set.
    if (pItems->GetSize() > 0) now.nHolders++;
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoLayerList(BFR_CmdLine* pCmd)
{
    if (pCmd->dwSourceKind == 1) return TRUE;
    if (pCmd->dwSourceKind == 2) return FALSE;
    CWnd* pCtrl = pCmd->hSourceWnd ? CWnd::FromHandlePermanent(pCmd->hSourceWnd) : nullptr;
    const int nRow = bfrCtrlCurSel(pCtrl);
    if (nRow < 0) return FALSE;
    // Read before the selection is put back, since the chosen row is no longer selected
    // afterwards. The row itself is looked up only after that call, so the pointer is checked at
    // the moment it is used.
    const DWORD_PTR dwData = bfrCtrlItemData(pCtrl, nRow);
    PutSelectionBack(pCmd->dwCmdId, pCtrl->GetSafeHwnd());
    const BFR_LayerListItem* p = LayerRowOf(dwData);
    if (!p) return FALSE;
    *pCmd->pText = p->GetCommand();
    return !pCmd->pText->IsEmpty();
}

// --- The mouse --------------------------------------------------------------

namespace {
enum Hit { HIT_NONE, HIT_STATE, HIT_SWATCH, HIT_GROUP };

// What a point of the list hits, with its row.
Hit HitTest(const BFR_CBaseFrameManager& mgr, CWnd* pCtrl, CPoint pt, int* pRow, BFR_LayerListItem** ppRow)
{
    *pRow = -1;
    *ppRow = nullptr;
    // The row is reported even when the result is HIT_NONE, as on a layer's name, so callers can
    // still see whether it is enabled.
    if (!IsList(pCtrl)) return HIT_NONE;
    CListBox* pList = static_cast<CListBox*>(pCtrl);
    BOOL bOutside = TRUE;
    const UINT n = pList->ItemFromPoint(pt, bOutside);
    if (bOutside || (int)n >= pList->GetCount()) return HIT_NONE;
    BFR_LayerListItem* r = mgr.LayerRowOf(bfrCtrlItemData(pCtrl, (int)n));
    if (!r) return HIT_NONE;
    *pRow = (int)n;
    *ppRow = r;
    if (r->nKind == BFR_LayerListItem::GROUP) return HIT_GROUP;
    if (!r->IsCurrentDrawingLayer()) return HIT_NONE;
    // With an image 16 wide and a row 20 high, x from 0 to 16 is the state image, 17 to 36 the
    // swatch, and the rest counts as no hit. These bounds must follow the layout in DrawLayerRow.
    // Group rows returned earlier, so they react over their whole width.
    const int w = BBATRIF_CLayerCommonUI::GetImageSize();
    if (pt.x >= 0 && pt.x <= w) return HIT_STATE;
    if (pt.x > w && pt.x <= w + RowHeight(pCtrl, (int)n, *r)) return HIT_SWATCH;
    return HIT_NONE;
}
} // namespace

// Only remembers the pressed row; the change waits for OnListButtonUp. The result is FALSE for
// disabled rows, state images, swatches and groups, and TRUE for other places and other items.
BOOL BFR_CBaseFrameManager::OnListButtonDown(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2)
{
    if (dwId != 34635) return TRUE;
    int nRow = -1;
    BFR_LayerListItem* r = nullptr;
    // The casts to short keep the sign, so a point left of or above the list, such as 0xFFFF for
    // -1, stays negative.
    const Hit hit = HitTest(*this, pCtrl, CPoint((short)w1, (short)w2), &nRow, &r);
    if (r && !r->byEnabled) return FALSE;
    m_nPressedLayerRow = hit == HIT_STATE ? nRow : -1;
    if (hit == HIT_STATE || hit == HIT_SWATCH) return FALSE;
    m_nPressedLayerRow = hit == HIT_GROUP ? nRow : -1;
    return hit != HIT_GROUP;
}

void BFR_CBaseFrameManager::OnListButtonUp(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2)
{
    if (dwId != 34635 || m_nPressedLayerRow < 0) return;
    const int nPressed = m_nPressedLayerRow;
    // Cleared before the hit test, so one press leads to at most one change even when the release
    // ends on another row.
    m_nPressedLayerRow = -1;
    int nRow = -1;
    BFR_LayerListItem* r = nullptr;
    const Hit hit = HitTest(*this, pCtrl, CPoint((short)w1, (short)w2), &nRow, &r);
    if (nRow != nPressed || !r) return;
    if (hit == HIT_STATE) {
        // Clicks go round 0, 3, 1 and back to 0; other states stay as they are. The drawing is not
        // changed yet. After three clicks the mark is still set, but CloseLayerList finds no
        // difference to write.
        if (r->dwLayerState == 0) r->dwLayerState = 3;
        else if (r->dwLayerState == 3) r->dwLayerState = 1;
        else if (r->dwLayerState == 1) r->dwLayerState = 0;
        m_byLayerStatesChanged = 1;
        RECT rc{};
        if (pCtrl->SendMessage(LB_GETITEMRECT, nRow, (LPARAM)&rc) != LB_ERR) pCtrl->InvalidateRect(&rc, FALSE);
    } else if (hit == HIT_GROUP) {
        ToggleGroup(pCtrl, nRow, *r);
    }
}

// Shows or hides the layer rows of a group by single inserts and deletes, without a refill. The
// control must have been filled from the group's own set, since positions are worked out from that
// set.
void BFR_CBaseFrameManager::ToggleGroup(CWnd* pCtrl, int nRow, BFR_LayerListItem& group)
{
    group.byExpanded = !group.byExpanded;
    const BYTE byShow = group.byExpanded;
    const int nTop = (int)pCtrl->SendMessage(LB_GETTOPINDEX);
    BFR_LayerRowSet* pSet = SetOf(&group);
    int nCount = 0, nNet = 0;
    for (BFR_LayerListItem& row : pSet->rows) {
        // nCount is the number of shown rows passed so far, and so the position of the next one.
        // With one shown row before two hidden ones, expanding inserts at 1 and 2. Collapsing
        // deletes at 1 twice, because the second row has moved up by then.
        if (row.byShown) ++nCount;
        if (!row.IsCurrentDrawingLayer() || row.GetLayer().GetApl() != group.wApplication) continue;
        if (row.byShown == byShow) continue;
        row.byShown = byShow;
        if (byShow) {
            // The row's address is passed in place of a string. A list box that is owner-drawn
            // without LBS_HASSTRINGS stores it as item data.
            pCtrl->SendMessage(LB_INSERTSTRING, nCount, (LPARAM)reinterpret_cast<DWORD_PTR>(&row));
            ++nCount;
            ++nNet;
        } else {
            --nCount;
            --nNet;
            pCtrl->SendMessage(LB_DELETESTRING, nCount);
        }
    }
    // Measured after the changes, so that height and width fit the rows now in the control.
    const SIZE sz = LayerListSize(pCtrl);
    if (pCtrl->IsKindOf(RUNTIME_CLASS(CVelkListBox)))
        static_cast<CVelkListBox*>(pCtrl)->ResizePopup(sz.cx, sz.cy);
    else if (pCtrl->IsKindOf(RUNTIME_CLASS(CVelkComboListBox)))
        static_cast<CVelkComboListBox*>(pCtrl)->Resize(sz.cx, sz.cy);
    // The changed rows lie above the group row, so scrolling by the same number keeps that row
    // under the mouse. From top row 4 with three rows added, the new top is 7.
    if (nTop + nNet > 0) pCtrl->SendMessage(LB_SETTOPINDEX, nTop + nNet);
    pCtrl->SendMessage(LB_SETCURSEL, nRow + nNet);
}

void BFR_CBaseFrameManager::CloseItem(DWORD dwId)
{
    if (dwId == 34635) CloseLayerList();
}

// Writes back what the clicks left in the rows in force: first the layer states, then which groups
// are expanded. Without a current drawing nothing is written and the mark stays set.
void BFR_CBaseFrameManager::CloseLayerList()
{
    BGB_CZum* pZum = CurrentZum();
    if (!pZum) return;
    const std::vector<BFR_LayerListItem>& rows = LayerRows();
    if (m_byLayerStatesChanged) {
        for (const BFR_LayerListItem& r : rows) {
            if (!r.IsCurrentDrawingLayer()) continue;
            BGB_CIfLayer layer = r.GetLayer();
            // Only states that differ are set, and the redraw comes once after the loop rather
            // than for each layer.
            if ((int)r.dwLayerState != layer.GetState()) layer.SetState((int)r.dwLayerState);
        }
        BPG_CPlaceGroup::DispArea(pZum);
        bwndRedrawCmd(pZum);
        m_byLayerStatesChanged = 0;
    }
    DWORD dwWord = 0;
    // Collects one bit for each expanded group, the form FillLayerRows reads: groups 0 and 3 give
    // 1 + 8 = 9. Rows of another drawing are skipped, and the limit of 32 keeps the shift inside
    // the word.
    for (const BFR_LayerListItem& r : rows)
        if (r.nKind == BFR_LayerListItem::GROUP && r.pZum == pZum && r.byExpanded && r.wApplication < 32)
            dwWord |= 1u << r.wApplication;
    BGB_CLayerTable table;
    pZum->GetLayerTable(&table);
    // Compared first, so that a list closed without a change in its groups does not write the
    // table.
    if (dwWord != table.GetTableAttr()) {
        table.SetTableAttr(dwWord);
        pZum->SetLayerTable(table, TRUE, FALSE);
    }
}

// --- Drawing and sizes ----------------------------------------------------------

namespace {
void Text(HDC hdc, const char* psz, const RECT& rc) { BBATRIF_CAttr::DrawString(hdc, psz, rc); }

// Kinds 1 and 3 have their own texts and any other number gets the third, so callers must pass
// only the three command kinds.
const char* CommandText(int nKind)
{
    return nKind == 1 ? "ﾚｲﾔ設定..." : nKind == 3 ? "ﾚｲﾔﾊﾟﾀｰﾝ設定..." : "ﾚｲﾔﾊﾟﾀｰﾝとして登録...";
}

// The text of a pattern row; FALSE when the history has no such entry.
BOOL PatternText(const BFR_LayerListItem& r, CString* pText)
{
    const BGB_CLayerPattern* p = BGB_sCSys.m_userSet.GetLayerPattern().GetHist(r.nPatternIndex);
    // The history may have changed since the row was built, so the index is checked again. The
    // number shown starts at 1: index 0 gives "1 : " and the name.
    if (!p) return FALSE;
    pText->Format("%d : %s", r.nPatternIndex + 1, p->GetPatternName());
    return TRUE;
}
} // namespace

void BFR_CBaseFrameManager::DrawLayerRow(CWnd* pCtrl, DRAWITEMSTRUCT* d)
{
    if (!pCtrl || !pCtrl->GetSafeHwnd()) return;
    const BOOL bCombo = pCtrl->IsKindOf(RUNTIME_CLASS(CVelkComboBox));
    const int nRow = (int)d->itemID;
    // The drop-down's width is set while drawing and only when it differs, which spares a message
    // on each row drawn.
    if (bCombo && nRow >= 0) {
        const int cx = LayerListSize(pCtrl).cx;
        if (pCtrl->SendMessage(CB_GETDROPPEDWIDTH) != cx) pCtrl->SendMessage(CB_SETDROPPEDWIDTH, cx);
    }
    if (BGB_CZumReadFlagCtrl::Instance()) return;
    const BOOL bList = pCtrl->IsKindOf(RUNTIME_CLASS(CListBox));
    const int nCount = (int)pCtrl->SendMessage(bList ? LB_GETCOUNT : CB_GETCOUNT);
    // Rows beyond the present count are skipped, and so is a pure focus change, which would alter
    // nothing drawn here.
    if (nRow >= nCount || !(d->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    // the combo's edit field shows its selected row
    const BFR_LayerListItem* r = LayerRowOf(nRow >= 0 ? d->itemData : 0);
    if (!r) return;
    HDC hdc = d->hDC;
    const BOOL bEditField = (d->itemState & ODS_COMBOBOXEDIT) != 0;
    RECT rc = d->rcItem;
    rc.left += 1;
    // The edit field has neither gap nor separator line, matching MeasureLayerRow, which adds no
    // gap there.
    if (r->bySeparator && !bEditField) rc.bottom -= r->nGap;
    COLORREF crBack = 0, crText = 0;
    bfrRowColors(d->itemState, &crBack, &crText);
    if (!r->byEnabled) crText = BBATRIF_CAttr::GetUnenableDrawColor();
    bfrFillRect(hdc, d->rcItem, crBack);
    // The old colours are put back after the switch. A case must therefore leave by break and not
    // by return, or the caller's device context would keep these colours.
    const COLORREF crOldBack = ::SetBkColor(hdc, crBack), crOldText = ::SetTextColor(hdc, crText);
    const int h = rc.bottom - rc.top;
    switch (r->nKind) {
    case BFR_LayerListItem::LAYER_SETTINGS:
    case BFR_LayerListItem::PATTERN_SETTINGS:
    case BFR_LayerListItem::REGISTER_PATTERN: Text(hdc, CommandText(r->nKind), rc); break;
    case BFR_LayerListItem::PATTERN: {
        CString s;
        if (PatternText(*r, &s)) Text(hdc, s, rc);
        break;
    }
    case BFR_LayerListItem::GROUP: {
        // The box is a square as wide as the row is high. LayerRowWidth counts the same width, so
        // the two must be changed together.
        RECT rcBox{rc.left, rc.top, rc.left + h, rc.bottom};
        ::InflateRect(&rcBox, -2, -2);
        ::DrawFrameControl(hdc, &rcBox, DFC_BUTTON,
                           DFCS_BUTTONCHECK | (r->byExpanded ? DFCS_CHECKED : 0) | (r->byEnabled ? 0 : DFCS_INACTIVE));
        Text(hdc, CString(" ") + BBATRIF_CLayerCommonUI::GetApliName(r->pZum, r->wApplication),
             RECT{rc.left + h, rc.top, rc.right, rc.bottom});
        break;
    }
    case BFR_LayerListItem::LAYER: {
        const BGB_CIfLayer layer = r->GetLayer();
        if (!r->IsCurrentDrawingLayer() || layer.IsUndefined()) break;
        const int w = BBATRIF_CLayerCommonUI::GetImageSize();
        // Image and swatch stand on the default background, so the selection colour starts at the
        // name and does not show behind them.
        bfrFillRect(hdc, RECT{rc.left, rc.top, rc.left + w + h, rc.bottom}, BBATRIF_CAttr::GetDefaultBackColor());
        if (r->pImageList) {
            BBATRIF_CLayerCommonUI::CreateImageList(r->pImageList);
            ::ImageList_Draw(r->pImageList->GetSafeHandle(),
                             BBATRIF_CLayerCommonUI::GetStateImageIndex((int)r->dwLayerState, layer.IsActive()), hdc,
                             rc.left, rc.top, ILD_TRANSPARENT);
        }
        BBATRIF_CColor::DrawColorRGB(hdc, B_CIfColor(layer.GetAttr().GetColor()),
                                     RECT{rc.left + w, rc.top, rc.left + w + h, rc.bottom}, -1);
        CString strName;
        bgbGetAplLayerNameWithComment(layer, &strName);
        Text(hdc, CString(" ") + strName, RECT{rc.left + w + h, rc.top, rc.right, rc.bottom});
        break;
    }
    default: break;
    }
    // The line is drawn at the bottom of the full item, inside the gap that was cut from the text
    // area above.
    if (r->bySeparator && !bEditField) {
        RECT rcLine = d->rcItem;
        ::InflateRect(&rcLine, -3, 0);
        ::DrawEdge(hdc, &rcLine, EDGE_ETCHED, BF_BOTTOM);
    }
    ::SetBkColor(hdc, crOldBack);
    ::SetTextColor(hdc, crOldText);
}

void BFR_CBaseFrameManager::MeasureLayerRow(MEASUREITEMSTRUCT* m)
{
    // A negative id means the combo's edit field. With an edge of 2, a height of 22 becomes 18.
    if ((int)m->itemID < 0) {
        m->itemHeight -= 2 * ::GetSystemMetrics(SM_CYEDGE);
        return;
    }
    if (const BFR_LayerListItem* r = LayerRowOf(m->itemData))
        if (r->bySeparator) m->itemHeight += r->nGap;
}

// Gives the width that DrawLayerRow needs for the row, or 0 when there is nothing to show. With
// image 16, height 20 and text 80 the content takes 116; a scroll bar of 17, two borders of 1 and
// the margin of 10 make 145.
int BFR_CBaseFrameManager::LayerRowWidth(CWnd*, HDC hdc, const BFR_LayerListItem& r, int nHeight)
{
    auto textWidth = [&](const CString& s) {
        SIZE sz{};
        ::GetTextExtentPoint32A(hdc, s, s.GetLength(), &sz);
        return (int)sz.cx;
    };
    int w = 0;
    switch (r.nKind) {
    case BFR_LayerListItem::LAYER_SETTINGS:
    case BFR_LayerListItem::PATTERN_SETTINGS:
    case BFR_LayerListItem::REGISTER_PATTERN: w = textWidth(CommandText(r.nKind)); break;
    case BFR_LayerListItem::LAYER: {
        const BGB_CIfLayer layer = r.GetLayer();
        if (!r.IsCurrentDrawingLayer() || layer.IsUndefined()) break;
        CString s;
        bgbGetAplLayerNameWithComment(layer, &s);
        w = BBATRIF_CLayerCommonUI::GetImageSize() + nHeight + textWidth(CString(" ") + s);
        break;
    }
    case BFR_LayerListItem::PATTERN: {
        CString s;
        if (PatternText(r, &s)) w = textWidth(s);
        break;
    }
    case BFR_LayerListItem::GROUP:
        if (r.pZum && bgbZidToPtr(r.pZum->GetId()) == r.pZum)
            w = nHeight + textWidth(CString(" ") + BBATRIF_CLayerCommonUI::GetApliName(r.pZum, r.wApplication));
        break;
    default: break;
    }
    if (w > 0) w += ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXBORDER) + 10;
    return w;
}

// The width starts from the window's present width, so collapsing a group does not narrow the
// list, and it ends at half the screen at most. With a window of 120 and a screen of 1920, a
// widest row of 300 gives 300 and one of 1200 gives 960.
SIZE BFR_CBaseFrameManager::LayerListSize(CWnd* pCtrl)
{
    SIZE sz{0, bfrListHeight(pCtrl)};
    if (!pCtrl || !pCtrl->GetSafeHwnd()) return sz;
    CRect rcWnd;
    pCtrl->GetWindowRect(&rcWnd);
    int cx = rcWnd.Width();
    const BOOL bList = pCtrl->IsKindOf(RUNTIME_CLASS(CListBox));
    HDC hdc = ::GetDC(pCtrl->GetSafeHwnd());
    // The control's own font has to be selected, because a fresh device context would measure with
    // a default one.
    HGDIOBJ hOld = ::SelectObject(hdc, (HFONT)pCtrl->SendMessage(WM_GETFONT));
    const int n = (int)pCtrl->SendMessage(bList ? LB_GETCOUNT : CB_GETCOUNT);
    for (int i = 0; i < n; ++i) {
        const BFR_LayerListItem* r = LayerRowOf(bList ? bfrCtrlItemData(pCtrl, i) : bfrComboItemData(pCtrl, i));
        if (!r) continue;
        int h = (int)pCtrl->SendMessage(bList ? LB_GETITEMHEIGHT : CB_GETITEMHEIGHT, i);
        // The gap is taken off, since the height stands in for the width of the square swatch or
        // check box.
        if (r->bySeparator) h -= r->nGap;
        cx = std::max(cx, LayerRowWidth(pCtrl, hdc, *r, h));
    }
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(pCtrl->GetSafeHwnd(), hdc);
    sz.cx = std::min(cx, ::GetSystemMetrics(SM_CXSCREEN) / 2);
    return sz;
}

// The OLE container of a drawing (see BOL_CCntr.h).
#include "NXBOLE/BOL_CCntr.h"
#include "NXBOLE/bolestg.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bfig.h"
#include "NXBCOMMN/BGB_PerZum.h"

namespace {

// Holds what one drawing needs as an OLE container: rectangles, the cut and paste areas, the clip
// selection and the records tying items to figures. The object keeps the drawing's id and not its
// pointer, and looks the drawing up at each use, so methods have to cope with a drawing that is
// gone. Selection entries are likewise matched again by handle before they are handed out. Areas
// are in drawing units with y growing upwards, while rectangles have y growing downwards.
const RECT kEmptyRect = {0, 0, 0, 0};

}  // namespace

BOL_CCntr::BOL_CCntr(WORD zid)
    : m_wZid(zid), m_bOpenVerb(FALSE), m_bMaxCancelled(FALSE), m_rcInitial(kEmptyRect), m_rcActivation(kEmptyRect),
      m_rcItem(kEmptyRect), m_bCutArea(FALSE), m_cutArea{}, m_clipState{0, 0, 0, 0}, m_dClipZrat(0), m_nPop(0),
      m_bRaster(FALSE), m_nNativeCnt(0), m_nRasCnt(0), m_nPasteMode(BOL_PASTE_NONE), m_pasteArea{}
{
}
BOL_CCntr::~BOL_CCntr() = default;

void BOL_CCntr::DeleteClone(const char* pszCopyName)
{
    ltraceCall("BOL_CCntr::DeleteClone", "%u,%s", m_wZid, pszCopyName ? pszCopyName : "");
    if (pszCopyName && *pszCopyName) boleRemoveItemStg(m_wZid, pszCopyName);
}

void BOL_CCntr::StartDoVerb()
{
    ltraceCall("BOL_CCntr::StartDoVerb", "%u", m_wZid);
    ++m_nDoVerb;
}

void BOL_CCntr::EndDoVerb()
{
    ltraceCall("BOL_CCntr::EndDoVerb", "%u", m_wZid);
    // Calls nest, and a surplus End is ignored so the count never drops below zero.
    if (m_nDoVerb > 0) --m_nDoVerb;
}

BOOL BOL_CCntr::CancelMaximize(HWND hFrame)
{
    ltraceCall("BOL_CCntr::CancelMaximize", "%u", m_wZid);
    if (!hFrame || !::IsWindow(hFrame) || !::IsZoomed(hFrame)) return FALSE;
    HWND hClient = ::GetParent(hFrame);
    if (hClient) ::SendMessageA(hClient, WM_MDIRESTORE, (WPARAM)hFrame, 0);
    // Remembered so that ReliveMaximize maximizes only a frame that was restored here.
    m_bMaxCancelled = TRUE;
    return TRUE;
}

BOOL BOL_CCntr::ReliveMaximize(HWND hFrame)
{
    ltraceCall("BOL_CCntr::ReliveMaximize", "%u", m_wZid);
    if (!m_bMaxCancelled) return FALSE;
    // The mark is used up before the window is checked, so a frame closed meanwhile does not leave
    // a pending maximize for another one.
    m_bMaxCancelled = FALSE;
    if (!hFrame || !::IsWindow(hFrame)) return FALSE;
    HWND hClient = ::GetParent(hFrame);
    if (hClient) ::SendMessageA(hClient, WM_MDIMAXIMIZE, (WPARAM)hFrame, 0);
    return TRUE;
}

// ---- native areas and item rectangles

BOOL BOL_CCntr::GetNativeArea(WORD wid, tagRAREA* out) const
{
    if (!out) return FALSE;
    // An area stored for the window wins; only without one is the area worked out from the
    // window's client size.
    for (const WinArea& w : m_nativeAreas)
        if (w.wid == wid) {
            *out = w.area;
            return TRUE;
        }
    BGB_CWin* win = bgbWidToPtr(m_wZid, wid);
    if (!win) return FALSE;
    const RECT& rc = win->GetClntRect();
    bcmnVisibleRealArea(win, (int)std::max<LONG>(0, rc.right - rc.left), (int)std::max<LONG>(0, rc.bottom - rc.top),
                        out);
    return TRUE;
}

void BOL_CCntr::SetNativeArea(WORD wid, const tagRAREA* area)
{
    ltraceCall("BOL_CCntr::SetNativeArea", "%u,%u,%d", m_wZid, wid, area ? 1 : 0);
    auto it = std::find_if(m_nativeAreas.begin(), m_nativeAreas.end(), [&](const WinArea& w) { return w.wid == wid; });
    // A null area removes the stored one, after which GetNativeArea computes from the window
    // again.
    if (!area) {
        if (it != m_nativeAreas.end()) m_nativeAreas.erase(it);
        return;
    }
    if (it != m_nativeAreas.end())
        it->area = *area;
    else
        m_nativeAreas.push_back(WinArea{wid, *area});
}

void BOL_CCntr::SetInitialRect(const RECT& rc, int flag)
{
    ltraceCall("BOL_CCntr::SetInitialRect", "%u,%ld,%ld,%ld,%ld,%d", m_wZid, rc.left, rc.top, rc.right, rc.bottom,
               flag);
    m_rcInitial = rc;
}

void BOL_CCntr::SetActivationRect(const RECT& rc)
{
    ltraceCall("BOL_CCntr::SetActivationRect", "%u,%ld,%ld,%ld,%ld", m_wZid, rc.left, rc.top, rc.right, rc.bottom);
    m_rcActivation = rc;
}

// ---- cut area

BOOL BOL_CCntr::GetCutArea(tagRAREA* out) const
{
    if (!m_bCutArea || !out) return FALSE;
    *out = m_cutArea;
    return TRUE;
}

void BOL_CCntr::SetCutArea(const tagRAREA* area)
{
    ltraceCall("BOL_CCntr::SetCutArea", "%u,%d", m_wZid, area ? 1 : 0);
    // A null area only switches the cut area off; the old coordinates stay but GetCutArea no
    // longer returns them.
    m_bCutArea = area != nullptr;
    if (area) m_cutArea = *area;
}

// Puts the corners in order whichever way the area was dragged: left 10 and right 4 become left 4
// and right 10.
void BOL_CCntr::CutAreaToNativeArea(const tagRAREA& cut, tagRAREA* native)
{
    if (!native) return;
    *native = tagRAREA{std::min(cut.left, cut.right), std::min(cut.bottom, cut.top), std::max(cut.left, cut.right),
                       std::max(cut.bottom, cut.top)};
}

// Gives the area's size as a rectangle at the origin, in drawing units times the units per drawing
// unit, divided by the clip ratio. A width of 210 with 100 units and ratio 10 gives 2100. On
// failure a non-null output is left empty.
BOOL BOL_CCntr::NativeAreaToRect(const tagRAREA& area, RECT* out) const
{
    if (!out) return FALSE;
    *out = kEmptyRect;
    BGB_CZum* zum = bgbZidToPtr(m_wZid);
    if (!zum) return FALSE;
    double k = zum->GetUnitsPerDrawingUnit(), r = GetClipcopyZrat();
    double w = std::fabs(area.right - area.left) * k / r, h = std::fabs(area.top - area.bottom) * k / r;
    // Written as a negated comparison so that NaN fails too; anything larger would not fit a LONG.
    if (!(w < 2147483647.0) || !(h < 2147483647.0)) return FALSE;
    out->right = (LONG)w;
    out->bottom = (LONG)h;
    return TRUE;
}

// The reverse of NativeAreaToRect for the size: a width of 2100 with ratio 10 and 100 units gives
// 210. The rectangle's own position is ignored; the top left corner comes from the window's stored
// area, or from the paper when none is stored.
BOOL BOL_CCntr::RectToNativeArea(WORD wid, const RECT& rc, tagRAREA* out)
{
    BGB_CZum* zum = bgbZidToPtr(m_wZid);
    if (!zum || !out || rc.right <= rc.left || rc.bottom <= rc.top) return FALSE;
    tagRAREA base = zum->GetPaperArea();
    for (const WinArea& w : m_nativeAreas)
        if (w.wid == wid) base = w.area;
    double left = std::min(base.left, base.right), top = std::max(base.top, base.bottom);
    double k = GetClipcopyZrat() / zum->GetUnitsPerDrawingUnit();
    out->left = left;
    out->top = top;
    out->right = left + (double)(rc.right - rc.left) * k;
    // The height is subtracted because y grows upwards in the drawing.
    out->bottom = top - (double)(rc.bottom - rc.top) * k;
    // The result becomes the window's stored area, so the next conversion for this window starts
    // from it.
    SetNativeArea(wid, out);
    return TRUE;
}

// Converts screen pixels to HIMETRIC, 2540 to the inch: 192 pixels at 96 dpi give 5080. A missing
// device context or a useless resolution falls back to 96.
SIZE BOL_CCntr::TransSize(const RECT& rc)
{
    HDC dc = ::GetDC(nullptr);
    int dx = dc ? ::GetDeviceCaps(dc, LOGPIXELSX) : 96, dy = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ::ReleaseDC(nullptr, dc);
    if (dx <= 0) dx = 96;
    if (dy <= 0) dy = 96;
    return SIZE{::MulDiv(rc.right - rc.left, 2540, dx), ::MulDiv(rc.bottom - rc.top, 2540, dy)};
}

// ---- clip copy

void BOL_CCntr::SetClipcopyState(const DWORD state[4])
{
    ltraceCall("BOL_CCntr::SetClipcopyState", "%u,%lu,%lu,%lu,%lu", m_wZid, state[0], state[1], state[2], state[3]);
    for (int i = 0; i < 4; ++i) m_clipState[i] = state[i];
}

double BOL_CCntr::GetClipcopyZrat() const
{
    // A ratio set explicitly wins, then the current window's, then 1. The result is never below 1,
    // so NativeAreaToRect can divide by it.
    if (m_dClipZrat >= 1.0) return m_dClipZrat;
    BGB_CZum* zum = bgbZidToPtr(m_wZid);
    BGB_CWin* win = zum ? bgbWidToPtr(zum, zum->GetCurWid()) : nullptr;
    return win && win->GetZrat() >= 1 ? (double)win->GetZrat() : 1.0;
}

// ---- clip selection

void BOL_CCntr::SetSelection(const std::vector<tagB_FigElem*>& figures, BOOL bRaster)
{
    ltraceCall("BOL_CCntr::SetSelection", "%u,%u,%d", m_wZid, (unsigned)figures.size(), bRaster ? 1 : 0);
    m_sel.clear();
    m_nPop = 0;
    // The set serves only for lookup. Entries follow the order of sheets and figures in the
    // drawing, not the caller's order, and a figure that is not a top figure of any sheet is
    // dropped.
    std::set<const tagB_FigElem*> wanted(figures.begin(), figures.end());
    if (BGB_CZum* zum = bgbZidToPtr(m_wZid)) {
        for (int i = 0; i < zum->GetSheetCount(); ++i) {
            BGB_CSheet* sheet = zum->GetSheetAt(i);
            bool sheetAdded = false;
            BFG_CWalkTop walk(sheet);
            while (B_FigNode* n = walk.Next()) {
                if (!wanted.count(n)) continue;
                if (!sheetAdded) {
                    // An entry with a null figure announces the sheet, once, ahead of its chosen
                    // figures. Two figures on one sheet therefore make three entries.
                    m_sel.push_back(BOL_SelElem{sheet, nullptr, 0});
                    sheetAdded = true;
                }
                m_sel.push_back(BOL_SelElem{sheet, n, bfigHandleID(n)});
            }
        }
    }
    m_bRaster = bRaster;
    m_nNativeCnt = 1;
    m_nRasCnt = bRaster ? 1 : 0;
}

void BOL_CCntr::ClearSelection()
{
    ltraceCall("BOL_CCntr::ClearSelection", "%u", m_wZid);
    m_sel.clear();
    m_nPop = 0;
    m_bRaster = FALSE;
    m_nNativeCnt = 0;
    m_nRasCnt = 0;
}

// Rebuilds the selection against the drawing as it is now. Stored sheet pointers are only
// compared, never followed, and figures are found again by handle, so entries for deleted objects
// drop out. If the drawing is gone the selection becomes empty.
void BOL_CCntr::Revalidate()
{
    BGB_CZum* zum = bgbZidToPtr(m_wZid);
    std::vector<BOL_SelElem> kept;
    for (int i = 0; zum && i < zum->GetSheetCount(); ++i) {
        BGB_CSheet* sheet = zum->GetSheetAt(i);
        std::map<DWORD, B_FigNode*> byHandle;
        bool walked = false;
        for (const BOL_SelElem& e : m_sel) {
            if (e.sheet != sheet) continue;
            if (!e.figure) {
                // The sheet entry stays even when all its figures have vanished, which is why
                // IsExistSelFig looks for a figure and not for a non-empty list.
                kept.push_back(e);
                continue;
            }
            // The sheet is walked at most once, and only if a figure of it is selected.
            if (!walked) {
                BFG_CWalkTop walk(sheet);
                while (B_FigNode* n = walk.Next()) byHandle[bfigHandleID(n)] = n;
                walked = true;
            }
            auto it = byHandle.find(e.handle);
            // The pointer comes from the fresh walk, as the stored one may no longer be the figure
            // with this handle.
            if (it != byHandle.end()) kept.push_back(BOL_SelElem{sheet, it->second, e.handle});
        }
    }
    m_sel.swap(kept);
}

// Steps through the selection: a nonzero argument refreshes it and starts over, zero continues,
// and null marks the end. The pointer leads into the list itself, so it must not be kept across a
// new selection or a restart.
const BOL_SelElem* BOL_CCntr::PopSelFig(int bFirst)
{
    if (bFirst) {
        Revalidate();
        m_nPop = 0;
    }
    if (m_nPop >= m_sel.size()) return nullptr;
    return &m_sel[m_nPop++];
}

BOOL BOL_CCntr::IsExistSelFig() const
{
    for (const BOL_SelElem& e : m_sel)
        if (e.figure) return TRUE;
    return FALSE;
}

void BOL_CCntr::DecNativeCnt()
{
    ltraceCall("BOL_CCntr::DecNativeCnt", "%u", m_wZid);
    if (m_nNativeCnt > 0) --m_nNativeCnt;
}

void BOL_CCntr::DecRasCnt()
{
    ltraceCall("BOL_CCntr::DecRasCnt", "%u", m_wZid);
    if (m_nRasCnt > 0) --m_nRasCnt;
}

int BOL_CCntr::CreateCompCodeListFromSelFig(std::vector<DWORD>* codes) const
{
    if (codes) codes->clear();
    return 0;
}

// ---- paste area

int BOL_CCntr::GetPasteArea(tagRAREA* out) const
{
    if (out) *out = m_pasteArea;
    return m_nPasteMode;
}

void BOL_CCntr::SetPasteArea(int mode, const tagRAREA& area)
{
    ltraceCall("BOL_CCntr::SetPasteArea", "%u,%d", m_wZid, mode);
    // An unknown mode counts as no paste area. The coordinates are stored all the same, so readers
    // must go by the mode.
    m_nPasteMode = (mode == BOL_PASTE_AREA || mode == BOL_PASTE_POINT) ? mode : BOL_PASTE_NONE;
    m_pasteArea = area;
}

void BOL_CCntr::SetPasteCach(const tagRPT& pt)
{
    ltraceCall("BOL_CCntr::SetPasteCach", "%u,%g,%g", m_wZid, pt.x, pt.y);
    m_nPasteMode = BOL_PASTE_POINT;
    // A point is kept as an area of zero size, with both corners on it.
    m_pasteArea = tagRAREA{pt.x, pt.y, pt.x, pt.y};
}

void BOL_CCntr::ClearPasteArea()
{
    ltraceCall("BOL_CCntr::ClearPasteArea", "%u", m_wZid);
    m_nPasteMode = BOL_PASTE_NONE;
    m_pasteArea = tagRAREA{};
}

BOL_CCntr* boleGetCCntr(WORD zid) { return bgbPerZum<BOL_CCntr>(zid); }

// ---------------------------------------------------------------------------
// Container information

void BOL_CCntr::SetCntrInf(const BOL_CntrInf& inf)
{
    ltraceCall("BOL_CCntr::SetCntrInf", "%u,%s", m_wZid, inf.name);
    // the record of the same item, or of the same figure for one without
    // its item yet
    if (BOL_CntrInf* p = inf.item ? FindCntrInf(inf.item) : FindCntrInfByFigure(inf.figure)) {
        *p = inf;
        return;
    }
    // No record matched, so this is a new item; matching first keeps a repeated call from adding a
    // second record.
    m_infs.push_back(inf);
}

// A null item matches the first record that has no item yet, so test for null before calling, as
// SetCntrInf does.
BOL_CntrInf* BOL_CCntr::FindCntrInf(const void* item)
{
    for (BOL_CntrInf& i : m_infs)
        if (i.item == item) return &i;
    return nullptr;
}

BOL_CntrInf* BOL_CCntr::FindCntrInfByFigure(const void* figure)
{
    if (!figure) return nullptr;
    for (BOL_CntrInf& i : m_infs)
        if (i.figure == figure) return &i;
    return nullptr;
}

BOL_CntrInf* BOL_CCntr::FindCntrInfByName(const char* name)
{
    if (!name || !*name) return nullptr;
    for (BOL_CntrInf& i : m_infs)
        if (strcmp(i.name, name) == 0) return &i;
    return nullptr;
}

void BOL_CCntr::DelCntrInf(const void* item)
{
    ltraceCall("BOL_CCntr::DelCntrInf", "%u", m_wZid);
    // Without this test a null item would delete every record still waiting for its item.
    if (!item) return;
    // Later records move down over the removed ones, so pointers from the Find methods must not be
    // used afterwards.
    m_infs.erase(std::remove_if(m_infs.begin(), m_infs.end(), [&](const BOL_CntrInf& i) { return i.item == item; }),
                 m_infs.end());
}

void BOL_CCntr::DelCntrInfByFigure(const void* figure)
{
    ltraceCall("BOL_CCntr::DelCntrInfByFigure", "%u", m_wZid);
    if (!figure) return;
    m_infs.erase(std::remove_if(m_infs.begin(), m_infs.end(), [&](const BOL_CntrInf& i) { return i.figure == figure; }),
                 m_infs.end());
}

void BOL_CCntr::UpdateDsp(int mode)
{
    ltraceCall("BOL_CCntr::UpdateDsp", "%u,%d", m_wZid, mode);
    BGB_CZum* zum = bgbZidToPtr(m_wZid);
    if (!zum) return;
    // The windows are only marked for repainting, without erasing the background; the mode has no
    // effect beyond the trace.
    for (BGB_CWin* w = zum->GetNextWin(nullptr); w; w = zum->GetNextWin(w))
        if (HWND h = w->GetHwnd()) ::InvalidateRect(h, nullptr, FALSE);
}

SIZE BOL_CCntr::GetSize() const
{
    // An initial size counts only when both sides are positive; otherwise the size is derived from
    // the paper.
    if (m_initialSize.cx > 0 && m_initialSize.cy > 0) return m_initialSize;
    SIZE s = {0, 0};
    const BGB_CZum* zum = bgbZidToPtr(m_wZid);
    if (!zum) return s;
    const tagRAREA& a = zum->GetPaperArea();
    BGB_Fraction sc = zum->GetZumenScale();
    // An unusable scale counts as 1. Paper 420 by 297 at scale 1/2 gives 21000 by 14850.
    double f = sc.numer > 0 && sc.denom > 0 ? (double)sc.numer / sc.denom : 1.0;
    // drawing units are millimetres; HIMETRIC is a hundredth of one
    s.cx = (LONG)std::lround((a.right - a.left) * f * 100.0);
    s.cy = (LONG)std::lround((a.top - a.bottom) * f * 100.0);
    return s;
}

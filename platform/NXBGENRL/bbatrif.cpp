// The attribute rows and their drawing helpers (see BBATRIF.h).
#include "NXBGENRL/BBATRIF.h"
#include "afx/afxwin.h"
#include "afx/afxcmn.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CZum.h"
#include <commctrl.h>
#include <algorithm>
#include <cmath>
#include <optional>

// Supplies the system colours and drawing helpers for attribute rows, fills in the special rows
// and builds the layer state images. A draw item wrapper sets the device context's colours by row
// state and restores them when destroyed, so drawing for the row belongs within its lifetime. The
// image and colour box helpers take their line colour from that context's text colour and thus
// follow the row state. The end of the file runs attribute dialogs through the script layer and
// keeps one pending attribute of each kind for a single pick-up.
COLORREF BBATRIF_CAttr::GetUnenableBackColor() { return ::GetSysColor(COLOR_BTNFACE); }
COLORREF BBATRIF_CAttr::GetSelItemBackColor() { return ::GetSysColor(COLOR_HIGHLIGHT); }
COLORREF BBATRIF_CAttr::GetDefaultBackColor() { return ::GetSysColor(COLOR_WINDOW); }
COLORREF BBATRIF_CAttr::GetUnenableDrawColor() { return ::GetSysColor(COLOR_GRAYTEXT); }
COLORREF BBATRIF_CAttr::GetSelItemDrawColor() { return ::GetSysColor(COLOR_HIGHLIGHTTEXT); }
COLORREF BBATRIF_CAttr::GetDefaultTextColor() { return ::GetSysColor(COLOR_WINDOWTEXT); }

// Draws on one line, centred vertically, with an ampersand shown as such. The transparent mode
// keeps the row's background under the letters and is put back afterwards.
void BBATRIF_CAttr::DrawString(HDC hdc, const char* pszText, const RECT& rc, DWORD)
{
    if (!hdc || !pszText) return;
    RECT r = rc;
    const int nMode = ::SetBkMode(hdc, TRANSPARENT);
    ::DrawTextA(hdc, pszText, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetBkMode(hdc, nMode);
}

void BBATRIF_CAttr::DrawImage(HDC hdc, int nImage, const RECT& rc)
{
    if (!hdc) return;
    // The side is the shorter edge less 4, but at least 4, so a tiny row still gets a figure. A
    // row 20 high and 100 wide gives s=16.
    const int h = rc.bottom - rc.top, s = std::max(4, std::min<int>(h, rc.right - rc.left) - 4);
    // The horizontal centring uses a square at the left end, not the full width: in that 20 by 100
    // row the figure starts 2 pixels from the left and 2 from the top.
    const int x = rc.left + (std::min(h, (int)(rc.right - rc.left)) - s) / 2, y = rc.top + (h - s) / 2;
    HPEN hPen = ::CreatePen(PS_SOLID, 1, ::GetTextColor(hdc));
    // The old pen is kept because a pen must be selected out of the context before it can be
    // deleted.
    HGDIOBJ old = ::SelectObject(hdc, hPen);
    // The empty brush leaves the ellipse and the rectangle as outlines, with the row's background
    // showing through.
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    switch (nImage) {
    case 0:   // a pipette: a slanted stick with a bulb
        ::MoveToEx(hdc, x, y + s, nullptr);
        ::LineTo(hdc, x + s * 2 / 3, y + s / 3);
        ::Ellipse(hdc, x + s / 2, y, x + s, y + s / 2);
        break;
    case 1:   // settings: a framed box with a bar
        ::Rectangle(hdc, x, y, x + s, y + s);
        ::MoveToEx(hdc, x + 2, y + s / 2, nullptr);
        ::LineTo(hdc, x + s - 2, y + s / 2);
        break;
    default:  // by layer: three stacked bars
        for (int i = 0; i < 3; ++i) {
            ::MoveToEx(hdc, x, y + s * (i + 1) / 4, nullptr);
            ::LineTo(hdc, x + s, y + s * (i + 1) / 4);
        }
        break;
    }
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, old);
    ::DeleteObject(hPen);
}

void BBATRIF_CAttr::DrawRadioBox(HDC hdc, const RECT& rc, BOOL bChecked)
{
    if (!hdc) return;
    RECT r = rc;
    ::InflateRect(&r, -2, -2);
    ::DrawFrameControl(hdc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | (bChecked ? DFCS_CHECKED : 0));
}

void BBATRIF_CColor::DrawColorRGB(HDC hdc, const B_CIfColor& color, const RECT& rc, int)
{
    if (!hdc) return;
    RECT r = rc;
    ::InflateRect(&r, -1, -1);
    // Nothing is left to frame once the inset has used up a narrow rectangle.
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The frame takes the current text colour, so it stays visible on a selected row. In a 10 by
    // 10 rectangle the frame is 8 by 8 and the fill 6 by 6.
    HBRUSH hFrame = ::CreateSolidBrush(::GetTextColor(hdc));
    ::FrameRect(hdc, &r, hFrame);
    ::DeleteObject(hFrame);
    ::InflateRect(&r, -1, -1);
    HBRUSH hFill = ::CreateSolidBrush(BDP_CIfColor::GetVisibleRGB(color));
    ::FillRect(hdc, &r, hFill);
    ::DeleteObject(hFill);
}

void BBATRIF_CColor::DrawColorName(HDC hdc, const B_CIfColor& color, const RECT& rc, BOOL, WORD)
{
    RECT r = rc;
    r.left += 2;
    BBATRIF_CAttr::DrawString(hdc, color.GetName(), r);
}

CString BBATRIF_CColor::GetToolTipText(const B_CIfColor& color) { return color.GetName(); }

void BBATRIF_CLineType::DrawLineTypeCode(HDC hdc, const B_CIfLineType& type, const RECT& rc)
{
    CString s;
    if (type.IsByLayer())
        s = "L";
    else
        s.Format("%d", type.GetFontNo() + 1);
    RECT r = rc;
    r.left += 2;
    BBATRIF_CAttr::DrawString(hdc, s, r);
}

CString BBATRIF_CLineType::GetToolTipText(const B_CIfLineType& type) { return type.GetName(); }

namespace {
// Four pixels per millimetre, rounded, and at least 1: 0.5 mm gives 2, 0.1 mm rounds to 0 and is
// raised to 1. Undefined and by-layer widths have no value to convert and also give 1.
int WidthPixels(const B_CIfLineWidth& w)
{
    if (w.IsUndefined() || w.IsByLayer()) return 1;
    return std::max(1, (int)std::lround(B_CIfLineWidth::Millimetres((int)w.GetWidth()) * 4.0));
}
} // namespace

void BBATRIF_CLineWidth::DrawLineWidth(HDC hdc, const B_CIfLineWidth& width, const RECT& rc, BOOL)
{
    RECT r = rc;
    r.left += 2;
    BBATRIF_CAttr::DrawString(hdc, width.GetName(), r);
}

void BBATRIF_CLineWidth::DrawLineWidthImage(HDC hdc, const B_CIfLineWidth& width, const B_CIfColor& color,
                                            const RECT& rc, BOOL, WORD)
{
    if (!hdc) return;
    // A line thicker than the row is cut to the row's height, so it cannot paint over its
    // neighbours.
    const int t = std::min(WidthPixels(width), (int)(rc.bottom - rc.top));
    // Centres the bar: for top 0, bottom 20 and t=4 it runs from 8 to 12.
    RECT r{rc.left + 2, (rc.top + rc.bottom - t) / 2, rc.right - 2, (rc.top + rc.bottom - t) / 2 + t};
    if (r.right <= r.left) return;
    HBRUSH h = ::CreateSolidBrush(BDP_CIfColor::GetVisibleRGB(color));
    ::FillRect(hdc, &r, h);
    ::DeleteObject(h);
}

int BBATRIF_CLineWidth::GetLineWidthItemHeight(const BBATRIF_CLineWidthItem& row, CWnd*, int nHeight)
{
    // The given height is the minimum; a thick line raises it to its pixels plus 6. A 5 mm width
    // needs 20+6=26.
    return row.IsHaveAttr() ? std::max(nHeight, WidthPixels(row.GetAttr()) + 6) : nHeight;
}

// Turns the row into a command without an attribute; its flag 0x20 is the one Set gives for image
// 0.
void BBATRIF_CAttrItem::SetGetAttr()
{
    m_nRole = 1;
    m_bHaveAttr = FALSE;
    m_dwFlags = 0x20;
    m_strText = "属性取得";
}

// As SetGetAttr, but with role 2 and the flag 0x10 that Set gives for image 1.
void BBATRIF_CAttrItem::SetDetail()
{
    m_nRole = 2;
    m_bHaveAttr = FALSE;
    m_dwFlags = 0x10;
    m_strText = "詳細設定...";
}

// Makes an ordinary row: role 0, the low byte of nKind, and one flag chosen by the image.
// m_bHaveAttr is left as it was, and a null text becomes an empty one.
void BBATRIF_CAttrItem::Set(int nKind, const char* pszText, int nImage, int, int)
{
    m_nRole = 0;
    m_dwFlags = (DWORD)(nKind & 0xFF) | (nImage == 0 ? 0x20 : nImage == 1 ? 0x10 : 0x40);
    m_strText = pszText ? pszText : "";
}

// FALSE changes nothing and does not undo an earlier TRUE. A later call of Set would overwrite the
// role and flags set here.
void BBATRIF_CLineTypeItem::SetAuxFig(BOOL bOn)
{
    if (!bOn) return;
    m_nRole = 3;
    m_bHaveAttr = FALSE;
    m_dwFlags = 0x10000 | 0x40;
    m_strText = "補助線";
}

BOOL BBATRIF_CLayerCommonUI::CreateImageList(CImageList* pList)
{
    if (!pList) return FALSE;
    // An existing list is kept, so repeated calls do not add the images again.
    if (pList->GetSafeHandle()) return TRUE;
    const int s = GetImageSize(), n = 19;
    if (!pList->Create(s, s, ILC_COLOR24 | ILC_MASK, n, 0)) return FALSE;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // One strip holds all the images side by side. It is made from the screen's context, since a
    // fresh memory context would yield a monochrome bitmap.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, s * n, s);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    // Pixels left in this colour become transparent when the strip is added, so no image may use
    // it for its own drawing.
    const COLORREF mask = RGB(255, 0, 255);
    RECT all{0, 0, s * n, s};
    HBRUSH hMask = ::CreateSolidBrush(mask);
    ::FillRect(dc, &all, hMask);
    ::DeleteObject(hMask);
    auto box = [&](int i, COLORREF c, int inset) {
        RECT r{i * s + inset, inset, (i + 1) * s - inset, s - inset};
        HBRUSH b = ::CreateSolidBrush(c);
        ::FillRect(dc, &r, b);
        ::DeleteObject(b);
    };
    // hidden: grey, shown: blue, editable: green; the active ones framed
    const COLORREF st[3] = {RGB(160, 160, 160), RGB(0, 0, 224), RGB(0, 160, 0)};
    // Images 0 to 2 are the plain states, 3 to 5 the active ones. For those a black box with inset
    // 1 goes down first and the colour with inset 3 on top, leaving a frame 2 pixels wide.
    for (int a = 0; a < 2; ++a)
        for (int i = 0; i < 3; ++i) {
            if (a) box(3 + i, RGB(0, 0, 0), 1);
            box(a * 3 + i, st[i], a ? 3 : 4);
        }
    box(18, RGB(224, 0, 0), 3);   // a missing layer: red
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The strip has been selected out of its context before this, as the image list needs; the
    // list copies it, so it can be deleted afterwards.
    const int nFirst = pList->Add(bmp, mask);
    ::DeleteObject(bmp);
    return nFirst >= 0;
}

// Must match the order painted in CreateImageList. State 3 gives 2, state 1 gives 1 and other
// states 0; being active adds 3, so an active state 3 gives 5.
int BBATRIF_CLayerCommonUI::GetStateImageIndex(int nState, BOOL bActive)
{
    const int i = nState == 3 ? 2 : nState == 1 ? 1 : 0;
    return i + (bActive ? 3 : 0);
}

CString BBATRIF_CLayerCommonUI::GetApliName(BGB_CZum* pZum, int g)
{
    // A name set in the drawing comes first; an empty one falls through to the built-in names.
    if (pZum && *pZum->GetAplLayerName((WORD)g)) return pZum->GetAplLayerName((WORD)g);
    if (g == 0) return "共通";
    CString s;
    s.Format("ｱﾌﾟﾘｹｰｼｮﾝ%d", g);
    return s;
}

// Disabled is tested before selected, so a row that is both looks disabled. Without a context the
// wrapper holds null, and its drawing methods and destructor do nothing.
BBATRIF_CDrawItemWrapper::BBATRIF_CDrawItemWrapper(void* pDrawItem, DWORD)
{
    const DRAWITEMSTRUCT* p = static_cast<const DRAWITEMSTRUCT*>(pDrawItem);
    m_hdc = p ? p->hDC : nullptr;
    if (!m_hdc) return;
    m_crText = ::GetTextColor(m_hdc);
    m_crBack = ::GetBkColor(m_hdc);
    // the row's colours by its state
    const UINT st = p->itemState;
    ::SetBkColor(m_hdc, (st & ODS_DISABLED)   ? BBATRIF_CAttr::GetUnenableBackColor()
                        : (st & ODS_SELECTED) ? BBATRIF_CAttr::GetSelItemBackColor()
                                              : BBATRIF_CAttr::GetDefaultBackColor());
    ::SetTextColor(m_hdc, (st & ODS_DISABLED)   ? BBATRIF_CAttr::GetUnenableDrawColor()
                          : (st & ODS_SELECTED) ? BBATRIF_CAttr::GetSelItemDrawColor()
                                                : BBATRIF_CAttr::GetDefaultTextColor());
}

BBATRIF_CDrawItemWrapper::~BBATRIF_CDrawItemWrapper()
{
    if (!m_hdc) return;
    ::SetTextColor(m_hdc, m_crText);
    ::SetBkColor(m_hdc, m_crBack);
}

void BBATRIF_CDrawItemWrapper::DrawImage(CImageList* pList, int nImage, const RECT& rc, int nHeight)
{
    if (!m_hdc || !pList || !pList->GetSafeHandle()) return;
    // nHeight is the image's height: a 16 pixel image in a 20 pixel row starts 2 pixels down.
    const int y = rc.top + (rc.bottom - rc.top - nHeight) / 2;
    ::ImageList_Draw(pList->GetSafeHandle(), nImage, m_hdc, rc.left, y, ILD_TRANSPARENT);
}

void BBATRIF_CDrawItemWrapper::DrawTextA(const char* pszText, const RECT& rc, UINT nFormat)
{
    if (!m_hdc || !pszText) return;
    RECT r = rc;
    const int nMode = ::SetBkMode(m_hdc, TRANSPARENT);
    ::DrawTextA(m_hdc, pszText, -1, &r, nFormat | DT_NOPREFIX);
    ::SetBkMode(m_hdc, nMode);
}

INT_PTR bbatrifRunAttrDialog(const char* pszName)
{
    CString strCall = CString(pszName) + "::DoModal";
    ltraceCall(strCall);
    long answer = IDCANCEL;
    // The answer is set back to cancel when the call fails, whatever may have been written to it.
    if (!lscriptRequire(strCall, &answer)) answer = IDCANCEL;
    return answer;
}

namespace {
// One slot per kind, shared by all callers; a newer value replaces one not yet taken.
std::optional<B_CIfColor> s_color;
std::optional<B_CIfLineType> s_type;
std::optional<B_CIfLineWidth> s_width;
template <class A>
BOOL Take(std::optional<A>& slot, A* out)
{
    // With no place to put it the value stays in its slot for a later call.
    if (!slot || !out) return FALSE;
    *out = *slot;
    // Emptied after the copy, so each value is handed out once and the next call gives FALSE.
    slot.reset();
    return TRUE;
}
} // namespace

void bbatrifScriptAttr(const B_CIfColor& c) { s_color = c; }
void bbatrifScriptAttr(const B_CIfLineType& t) { s_type = t; }
void bbatrifScriptAttr(const B_CIfLineWidth& w) { s_width = w; }
BOOL bbatrifTakeScripted(B_CIfColor* c) { return Take(s_color, c); }
BOOL bbatrifTakeScripted(B_CIfLineType* t) { return Take(s_type, t); }
BOOL bbatrifTakeScripted(B_CIfLineWidth* w) { return Take(s_width, w); }

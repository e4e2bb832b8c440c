// Owner-drawn menus of the base libraries (CMenuXP.h).
#include "NXBLIBRY/CMenuXP.h"
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <cctype>

// Turns the text items of a menu into owner-drawn ones, then measures and paints them and answers
// their mnemonic keys. SetXPLookNFeel copies each text into a record in g_items and makes the
// record's address the item's data; the handlers find the text again by looking that address up in
// the list. g_lock guards the list. Records of destroyed menus stay until the next SetXPLookNFeel
// that gets a valid menu and has the look switched on.
BOOL CMenuXP::s_bXPMenu = TRUE;
BOOL CMenuXP::s_bEnable = TRUE;

namespace {
// The text of an owner-drawn item; its address is the item's data.
struct ItemRec {
    DWORD magic = 0x5850584D;   // "MXPX"
    HMENU hMenu = nullptr;
    std::string text;
};

std::mutex g_lock;
// The records are allocated singly because menu items hold their addresses, which must not change
// when the vector grows or is purged.
std::vector<std::unique_ptr<ItemRec>> g_items;
COLORREF g_back = CLR_INVALID;

// Records of menus that are gone are dropped.
void Purge()
{
    std::vector<std::unique_ptr<ItemRec>> keep;
    for (auto& r : g_items)
        if (::IsMenu(r->hMenu)) keep.push_back(std::move(r));
    g_items.swap(keep);
}

// The value is only compared, never dereferenced, as an item may carry data that is no record. The
// caller must hold g_lock, here and for Purge.
const ItemRec* Rec(ULONG_PTR data)
{
    for (auto& r : g_items)
        if ((ULONG_PTR)r.get() == data) return r.get();
    return nullptr;
}

// The callers delete the font after use, which Windows also permits for the stock font.
HFONT MenuFont()
{
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof ncm;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) return ::CreateFontIndirectA(&ncm.lfMenuFont);
    return (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

const int kBand = 22;   // the band at the left that holds the check mark
} // namespace

void CMenuXP::SetXPLookNFeel(HWND, HMENU hMenu, BOOL bXPLook)
{
    if (!bXPLook || !::IsMenu(hMenu)) return;
    std::lock_guard<std::mutex> g(g_lock);
    Purge();
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        MENUITEMINFOA mi = {sizeof mi};
        mi.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_DATA;
        mi.dwTypeData = text;
        mi.cch = sizeof text - 1;
        if (!::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &mi)) continue;
        // Items that are already owner-drawn are left alone, so a second call for the same menu
        // adds only its new text items.
        if (mi.fType & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)) continue;
        auto rec = std::make_unique<ItemRec>();
        rec->hMenu = hMenu;
        rec->text = text;
        MENUITEMINFOA set = {sizeof set};
        set.fMask = MIIM_FTYPE | MIIM_DATA;
        set.fType = (mi.fType & ~MFT_STRING) | MFT_OWNERDRAW;
        set.dwItemData = (ULONG_PTR)rec.get();
        // If the item does not take the data, the record is freed at the end of the pass.
        if (::SetMenuItemInfoA(hMenu, (UINT)i, TRUE, &set)) g_items.push_back(std::move(rec));
    }
}

BOOL CMenuXP::IsOwnerDrawn(HMENU hMenu)
{
    std::lock_guard<std::mutex> g(g_lock);
    for (auto& r : g_items)
        if (r->hMenu == hMenu) return TRUE;
    return FALSE;
}

// The pointer leads into the record and is valid only as long as that record exists.
const char* CMenuXP::GetItemText(ULONG_PTR itemData)
{
    std::lock_guard<std::mutex> g(g_lock);
    const ItemRec* r = Rec(itemData);
    return r ? r->text.c_str() : nullptr;
}

BOOL CMenuXP::OnMeasureItem(MEASUREITEMSTRUCT* p)
{
    if (!p || p->CtlType != ODT_MENU) return FALSE;
    std::string text;
    {
        std::lock_guard<std::mutex> g(g_lock);
        const ItemRec* r = Rec(p->itemData);
        if (!r) return FALSE;
        // The text is copied so that the lock is not held during the GDI work.
        text = r->text;
    }
    HDC dc = ::GetDC(nullptr);
    HFONT f = MenuFont();
    HGDIOBJ old = ::SelectObject(dc, f);
    RECT rc = {0, 0, 0, 0};
    // A tab separates text and shortcut; it is measured as a blank, and the gap is added to the
    // width below.
    std::string shown = text;
    for (char& c : shown)
        if (c == '\t') c = ' ';
    ::DrawTextA(dc, shown.c_str(), -1, &rc, DT_SINGLELINE | DT_CALCRECT);
    ::SelectObject(dc, old);
    ::DeleteObject(f);
    ::ReleaseDC(nullptr, dc);
    // A text 100 wide with a shortcut gives 22 + 8 + 100 + 24 = 154.
    p->itemWidth = (UINT)(kBand + 8 + (rc.right - rc.left) + (text.find('\t') != std::string::npos ? 24 : 0));
    // The height is at least 20: a text 13 high would give 19 and is raised, one 16 high gives 22.
    p->itemHeight = (UINT)((rc.bottom - rc.top) + 6 > 20 ? (rc.bottom - rc.top) + 6 : 20);
    return TRUE;
}

BOOL CMenuXP::OnDrawItem(DRAWITEMSTRUCT* p)
{
    if (!p || p->CtlType != ODT_MENU) return FALSE;
    std::string text;
    {
        std::lock_guard<std::mutex> g(g_lock);
        const ItemRec* r = Rec(p->itemData);
        if (!r) return FALSE;
        text = r->text;
    }
    HDC dc = p->hDC;
    RECT rc = p->rcItem;
    const BOOL bSel = (p->itemState & ODS_SELECTED) != 0;
    const BOOL bGrey = (p->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    // The order matters, as later steps paint over earlier ones: background, band, frame, tick and
    // then text.
    HBRUSH face = ::CreateSolidBrush(GetBackColor());
    ::FillRect(dc, &rc, face);
    ::DeleteObject(face);
    RECT band = {rc.left, rc.top, rc.left + kBand, rc.bottom};
    HBRUSH bb = ::CreateSolidBrush(::GetSysColor(COLOR_3DFACE));
    ::FillRect(dc, &band, bb);
    ::DeleteObject(bb);
    // A greyed item gets no frame even while selected.
    if (bSel && !bGrey) {
        HBRUSH hb = ::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
        ::FrameRect(dc, &rc, hb);
        ::DeleteObject(hb);
    }
    if (p->itemState & ODS_CHECKED) {
        // a tick in the band
        HPEN pen = ::CreatePen(PS_SOLID, 2, bGrey ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0));
        HGDIOBJ op = ::SelectObject(dc, pen);
        const int cy = (rc.top + rc.bottom) / 2;
        ::MoveToEx(dc, rc.left + 6, cy, nullptr);
        ::LineTo(dc, rc.left + 9, cy + 3);
        ::LineTo(dc, rc.left + 15, cy - 3);
        ::SelectObject(dc, op);
        ::DeleteObject(pen);
    }
    HFONT f = MenuFont();
    HGDIOBJ of = ::SelectObject(dc, f);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, bGrey ? ::GetSysColor(COLOR_GRAYTEXT) : ::GetSysColor(COLOR_MENUTEXT));
    RECT rt = {rc.left + kBand + 6, rc.top, rc.right - 6, rc.bottom};
    size_t tab = text.find('\t');
    // Without a tab this takes the whole text, since npos means up to the end.
    std::string left = text.substr(0, tab);
    ::DrawTextA(dc, left.c_str(), -1, &rt, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (tab != std::string::npos) {
        std::string right = text.substr(tab + 1);
        ::DrawTextA(dc, right.c_str(), -1, &rt, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    ::SelectObject(dc, of);
    ::DeleteObject(f);
    return TRUE;
}

// Windows does not know the mnemonics of owner-drawn items and asks for them by WM_MENUCHAR. The
// first item whose mnemonic matches, regardless of case, is executed.
LRESULT CMenuXP::OnMenuChar(UINT nChar, UINT, HMENU hMenu)
{
    std::lock_guard<std::mutex> g(g_lock);
    const int n = ::GetMenuItemCount(hMenu);
    const int want = toupper((int)(nChar & 0xFF));
    for (int i = 0; i < n; ++i) {
        MENUITEMINFOA mi = {sizeof mi};
        mi.fMask = MIIM_DATA | MIIM_FTYPE;
        if (!::GetMenuItemInfoA(hMenu, (UINT)i, TRUE, &mi) || !(mi.fType & MFT_OWNERDRAW)) continue;
        const ItemRec* r = Rec(mi.dwItemData);
        if (!r) continue;
        size_t amp = r->text.find('&');
        // A doubled ampersand is a literal one and is skipped: in "A && &B" the search goes on
        // from 2 to 5 and finds B.
        while (amp != std::string::npos && amp + 1 < r->text.size() && r->text[amp + 1] == '&')
            amp = r->text.find('&', amp + 2);
        if (amp != std::string::npos && amp + 1 < r->text.size() &&
            toupper((unsigned char)r->text[amp + 1]) == want)
            return MAKELRESULT(i, MNC_EXECUTE);
    }
    return 0;
}

void CMenuXP::SetBackColor(COLORREF cr) { g_back = cr; }

// CLR_INVALID stands for "not set"; the system colour is then read on each call and so follows
// changes of the user's colours.
COLORREF CMenuXP::GetBackColor() { return g_back == CLR_INVALID ? ::GetSysColor(COLOR_MENU) : g_back; }

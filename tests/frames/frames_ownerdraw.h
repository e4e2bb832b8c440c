// What the owner-drawn item tests share: a bitmap to draw rows into and
// read pixels back, and list controls of the framework that hand their
// drawing and measuring to a frame manager.
#pragma once
#include <windows.h>
#include "frames_host.h"

// A 24-bit bitmap selected into a memory DC, filled with a colour.
class CRowCanvas {
public:
    CRowCanvas(int cx, int cy, COLORREF crFill) : m_cx(cx), m_cy(cy)
    {
        HDC screen = ::GetDC(nullptr);
        m_hdc = ::CreateCompatibleDC(screen);
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        m_hbm = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_hdc, m_hbm);
        Fill(crFill);
        ::SetBkColor(m_hdc, crFill);
    }
    ~CRowCanvas()
    {
        ::SelectObject(m_hdc, m_old);
        ::DeleteObject(m_hbm);
        ::DeleteDC(m_hdc);
    }
    void Fill(COLORREF c)
    {
        RECT rc{0, 0, m_cx, m_cy};
        HBRUSH h = ::CreateSolidBrush(c);
        ::FillRect(m_hdc, &rc, h);
        ::DeleteObject(h);
    }
    HDC Dc() const { return m_hdc; }
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        const DWORD v = m_bits[y * m_cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Pixels of a colour in a rectangle.
    int Count(const RECT& rc, COLORREF c) const
    {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x) n += At(x, y) == c;
        return n;
    }
    // Pixels that differ from a colour in a rectangle.
    int CountNot(const RECT& rc, COLORREF c) const { return (rc.right - rc.left) * (rc.bottom - rc.top) - Count(rc, c); }
    // A draw request of a row into the canvas.
    DRAWITEMSTRUCT Request(UINT nId, int nRow, DWORD_PTR dwData, UINT nState, const RECT& rc,
                           UINT nAction = ODA_DRAWENTIRE) const
    {
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_LISTBOX;
        d.CtlID = nId;
        d.itemID = (UINT)nRow;
        d.itemAction = nAction;
        d.itemState = nState;
        d.hDC = m_hdc;
        d.rcItem = rc;
        d.itemData = dwData;
        return d;
    }

private:
    int m_cx, m_cy;
    HDC m_hdc = nullptr;
    HBITMAP m_hbm = nullptr;
    HGDIOBJ m_old = nullptr;
    DWORD* m_bits = nullptr;
};

// An owner-drawn list box (rows of item data, variable heights) or a
// drop-down-list combo box, a child of the main frame, whose drawing and
// measuring go to a manager for an item id.
template <class Base>
class CManagerDrawn : public Base {
public:
    BFR_CFrameManager* m_pMgr = nullptr;
    DWORD m_dwItem = 0;
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        if (m_pMgr) m_pMgr->DrawItem(this, 43, m_dwItem, p);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT p) override
    {
        if (m_pMgr) m_pMgr->DrawItem(this, 44, m_dwItem, p);
    }
};
typedef CManagerDrawn<CListBox> CManagerList;
typedef CManagerDrawn<CComboBox> CManagerCombo;

// Makes one: item data rows, the rows' height 16.
inline CManagerList* MakeManagerList(BFR_CFrameManager* pMgr, DWORD dwItem, UINT nCtrlId)
{
    CManagerList* p = new CManagerList;
    p->m_pMgr = pMgr;
    p->m_dwItem = dwItem;
    p->CreateEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY | WS_VSCROLL,
                CRect(0, 0, 200, 300), CFramesHost::Get().Frame(), nCtrlId);
    return p;
}

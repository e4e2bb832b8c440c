// A drawing opened through the program in the test's own process, its view
// and what the view shows: the program's objects (convert_env.h), a
// drawing written by the Velk generator with the figures a test names, and
// the pixels of a window copied from the screen.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "../convert/convert_env.h"
#include "VelkView.h"
#include "NXBDRIVE/bwnd.h"

namespace viewtest {

// The pixels of a window's client area as the screen shows them.
class Capture {
public:
    explicit Capture(HWND h)
    {
        ::UpdateWindow(h);
        RECT rc;
        ::GetClientRect(h, &rc);
        m_w = rc.right;
        m_h = rc.bottom;
        m_px.assign((size_t)m_w * m_h, 0);
        if (m_w <= 0 || m_h <= 0) return;
        HDC src = ::GetDC(h);
        HDC mem = ::CreateCompatibleDC(src);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = m_w;
        bi.bmiHeader.biHeight = -m_h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        ::BitBlt(mem, 0, 0, m_w, m_h, src, 0, 0, SRCCOPY);
        ::GdiFlush();
        memcpy(m_px.data(), bits, m_px.size() * 4);
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
        ::ReleaseDC(h, src);
    }
    COLORREF At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) return CLR_INVALID;
        DWORD v = m_px[(size_t)y * m_w + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // A pixel of colour c within r pixels of (x, y).
    bool Near(int x, int y, COLORREF c, int r = 2) const
    {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (At(x + dx, y + dy) == c) return true;
        return false;
    }
    int Count(COLORREF c) const
    {
        int n = 0;
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) n += At(x, y) == c;
        return n;
    }
    // Writes the pixels as a BMP file (for looking at a failure).
    bool Save(const std::string& path) const
    {
        BITMAPFILEHEADER fh{};
        BITMAPINFOHEADER ih{};
        ih.biSize = sizeof ih;
        ih.biWidth = m_w;
        ih.biHeight = -m_h;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        DWORD bytes = (DWORD)m_px.size() * 4;
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof ih;
        fh.bfSize = fh.bfOffBits + bytes;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD n;
        bool ok = WriteFile(h, &fh, sizeof fh, &n, nullptr) && WriteFile(h, &ih, sizeof ih, &n, nullptr) &&
                  WriteFile(h, m_px.data(), bytes, &n, nullptr);
        CloseHandle(h);
        return ok;
    }
    int W() const { return m_w; }
    int H() const { return m_h; }

private:
    int m_w = 0, m_h = 0;
    std::vector<DWORD> m_px;
};

// Where a real point of the view's drawing lies in the view's client.
inline POINT PixelOf(CVelkView* v, double x, double y)
{
    BGB_CWin* w = v->GetWin();
    tagPT ip;
    bcmnRealToIntPt(w->GetZum()->GetCoordRec(), tagRPT{x, y}, &ip);
    POINT p = {0, 0};
    bcmnIntToClientPt(w, ip, &p);
    return p;
}

// A Velk figure (geometry in drawing units, angles in degrees).
inline velkgen::Figure Fig(DWORD kind, std::vector<double> g, DWORD color, WORD width = 1, std::string text = "")
{
    velkgen::Figure f;
    f.kind = kind;
    f.geom = std::move(g);
    f.color = color;
    f.width = width;
    f.text = std::move(text);
    return f;
}

// A drawing of the base system on A3 (420 x 297) with the figures given on
// its first (current) sheet.
inline bool WriteDrawing(const std::string& path, const std::vector<velkgen::Figure>& figs)
{
    velkgen::Drawing d;
    d.equip = 1;
    velkgen::Sheet s;
    s.name = "s";
    s.figures = figs;
    d.sheets = {s};
    return velkgen::Write(path.c_str(), d);
}

// Velk colour numbers of the test colours.
enum : DWORD { VK_WHITE = 1, VK_RED = 2, VK_YELLOW = 3, VK_GREEN = 4, VK_BLUE = 6 };

} // namespace viewtest

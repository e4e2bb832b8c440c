// A drawing with one sheet and a 32-bit DIB to draw it into, for the
// display tests.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include "vq_bmp.h"
#include <string>
#include <vector>
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/bdsp.h"

namespace dsptest {

// A top-down 32-bit DIB section selected into a memory DC.
class Dib {
public:
    Dib(int w, int h) : m_w(w), m_h(h)
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, (void**)&m_bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bmp);
    }
    ~Dib()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bmp);
        DeleteDC(m_dc);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) return CLR_INVALID;
        GdiFlush();
        DWORD v = m_bits[(size_t)y * m_w + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Pixels of colour c inside the rectangle.
    int Count(COLORREF c, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const
    {
        if (x1 < 0) x1 = m_w;
        if (y1 < 0) y1 = m_h;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y) == c;
        return n;
    }
    // Writes the pixels as a BMP file (for looking at a failure).
    bool Save(const char* path) const
    {
        GdiFlush();
        return vqtest::SaveBmp32(path, m_w, m_h, m_bits);
    }
    int W() const { return m_w; }
    int H() const { return m_h; }

private:
    int m_w, m_h;
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
};

// A drawing of size code 0 (k = 1000 integer units per millimetre) with
// one current sheet.
class Drawing {
public:
    Drawing()
    {
        m_zum = bgbZumNew();
        m_sheet = binitSheetCreate(m_zum, TRUE, "s");
    }
    ~Drawing() { bgbZumDelete(m_zum); }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    BGB_CZum* Zum() const { return m_zum; }
    BGB_CSheet* Sheet() const { return m_sheet; }
    B_FigNode* Add(WORD kind, std::vector<double> g, DWORD color, WORD width = 0, const std::string& text = "",
                   WORD layer = 0x2000, WORD type = 0)
    {
        B_ObjCreateRec rec{0, BBATR_StdAttr{layer, 0, color, type, width}, g.data(), (DWORD)g.size(), text.data(),
                           (DWORD)text.size()};
        return bobjCreate(m_sheet, kind, B_MSG_CREATE, &rec, 1);
    }

private:
    BGB_CZum* m_zum;
    BGB_CSheet* m_sheet;
};

inline DWORD GdiCount() { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); }

} // namespace dsptest

// A drawing opened through the program in the test's own process, its view
// and what the view shows: the program's objects (convert_env.h), a
// drawing written by the Velk generator with the figures a test names, and
// the pixels of a window copied from the screen.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include "vq_bmp.h"
#include <string>
#include <vector>
#include "../convert/convert_env.h"
#include "VelkView.h"
#include "NXBDRIVE/bwnd.h"

namespace viewtest {

using namespace convtest;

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
    bool Save(const std::string& path) const { return vqtest::SaveBmp32(path.c_str(), m_w, m_h, m_px.data()); }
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

// Velk colour numbers of the test colours, and how they show.
enum : DWORD { VK_WHITE = 1, VK_RED = 2, VK_YELLOW = 3, VK_GREEN = 4, VK_BLUE = 6 };
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0),
               kBack = RGB(0, 0, 0);

// The program's objects once per test program, and drawings opened
// through its open path; every test ends with no document open.
class ViewTest : public ::testing::Test {
protected:
    static void SetUpProgramOnce(CVelkApp& app)
    {
        s_app = &app;
        s_dir = MakeFolder();
        s_pMain = SetUpProgram(app, s_dir);
        ASSERT_NE(s_pMain, nullptr);
        ::MoveWindow(s_pMain->GetSafeHwnd(), 0, 0, 1100, 850, TRUE);
        s_pMain->RecalcLayout();
        s_pMain->ShowWindow(SW_SHOW);
        s_pMain->UpdateWindow();
    }
    static void TearDownTestSuite()
    {
        CloseAllDocuments(*s_app);
        s_app->m_pMainWnd = nullptr;
        if (s_pMain) s_pMain->DestroyWindow();
        s_pMain = nullptr;
    }
    void SetUp() override { ResetForTest(); }
    void TearDown() override { CloseAllDocuments(*s_app); }

    // Opens the drawing through the program (no save-as question), its
    // child frame maximised, and answers its view.
    static CVelkView* Open(const std::string& name, const std::vector<velkgen::Figure>& figs, bool bMaximize = true)
    {
        std::string path = s_dir + name;
        if (!WriteDrawing(path, figs)) return nullptr;
        lscriptPush("bmsgDispMsgBox", IDNO);
        CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, s_app->OpenDocumentFile(path.c_str()));
        if (!pDoc) return nullptr;
        POSITION pos = pDoc->GetFirstViewPosition();
        CVelkView* v = DYNAMIC_DOWNCAST(CVelkView, pDoc->GetNextView(pos));
        if (!v) return nullptr;
        if (bMaximize)
            if (CMDIChildWnd* f = DYNAMIC_DOWNCAST(CMDIChildWnd, v->GetParentFrame())) f->MDIMaximize();
        ::UpdateWindow(v->GetSafeHwnd());
        return v;
    }
    // A red line, a green circle, a blue polygon and a yellow text.
    static std::vector<velkgen::Figure> Sample()
    {
        return {Fig(velkgen::VK_LINE, {100, 150, 300, 150}, VK_RED, 8),
                Fig(velkgen::VK_CIRCLE, {320, 80, 25}, VK_GREEN, 4),
                Fig(velkgen::VK_POLYGON, {40, 40, 120, 40, 120, 100, 40, 100}, VK_BLUE, 4),
                Fig(velkgen::VK_TEXT, {60, 220, 20, 0}, VK_YELLOW, 1, "AB")};
    }
    // The focus on a window of this test (other programs of a parallel run
    // share the display and may have taken the foreground meanwhile).
    static bool Focus(HWND h)
    {
        for (int i = 0; i < 3 && ::GetFocus() != h; ++i) {
            ::SetForegroundWindow(::GetAncestor(h, GA_ROOT));
            ::SetFocus(h);
        }
        return ::GetFocus() == h;
    }
    // Lets the posted messages of this thread run.
    static void Pump()
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    inline static CVelkApp* s_app = nullptr;
    inline static std::string s_dir;
    inline static CVelkMainFrame* s_pMain = nullptr;
};

} // namespace viewtest

// The splash window (VelkSplash.h).
#include "VelkSplash.h"
#include <vector>
#include "afx/afxole.h"
#include "BRENORST/ltrace.h"

// ---------------------------------------------------------------------------
// CDib

CDib::CDib() = default;

CDib::~CDib()
{
    DeleteObject();
}

// The resource module is asked first and the program's own module second, so a bitmap missing from
// a separate resource module is still found.
BOOL CDib::Load(UINT nIDResource)
{
    HBITMAP h = (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource), IMAGE_BITMAP, 0, 0,
                                      LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    if (!h) h = (HBITMAP)::LoadImageA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nIDResource), IMAGE_BITMAP, 0, 0,
                                      LR_CREATEDIBSECTION | LR_DEFAULTSIZE);
    return h ? Attach(h) : FALSE;
}

BOOL CDib::Attach(HBITMAP hBitmap)
{
    // The old bitmap, palette and DrawDib handle go first, so hBitmap must not be the bitmap
    // already held.
    DeleteObject();
    if (!hBitmap) return FALSE;
    BITMAP bm;
    if (!::GetObjectA(hBitmap, sizeof bm, &bm)) return FALSE;
    m_hBitmap = hBitmap;
    m_bm = bm;
    return CreatePalette();
}

BOOL CDib::CreatePalette()
{
    if (!m_hBitmap) return FALSE;
    if (m_hPalette) {
        ::DeleteObject(m_hPalette);
        m_hPalette = nullptr;
    }
    RGBQUAD table[256];
    UINT nColors = 0;
    // The colour table can be read only while the section is selected into a device context. The
    // count is 0 for a section of more than 8 bits per pixel, which leads to the halftone palette
    // below.
    if (HDC hMem = ::CreateCompatibleDC(nullptr)) {
        HGDIOBJ old = ::SelectObject(hMem, m_hBitmap);
        nColors = ::GetDIBColorTable(hMem, 0, 256, table);
        ::SelectObject(hMem, old);
        ::DeleteDC(hMem);
    }
    if (nColors) {
        std::vector<BYTE> buf(sizeof(LOGPALETTE) + nColors * sizeof(PALETTEENTRY));
        LOGPALETTE* pal = reinterpret_cast<LOGPALETTE*>(buf.data());
        pal->palVersion = 0x300;
        pal->palNumEntries = (WORD)nColors;
        // The channels are copied by name because RGBQUAD stores blue first and PALETTEENTRY red
        // first.
        for (UINT i = 0; i < nColors; ++i) {
            pal->palPalEntry[i].peRed = table[i].rgbRed;
            pal->palPalEntry[i].peGreen = table[i].rgbGreen;
            pal->palPalEntry[i].peBlue = table[i].rgbBlue;
            pal->palPalEntry[i].peFlags = 0;
        }
        m_hPalette = ::CreatePalette(pal);
    } else {
        HDC hScreen = ::GetDC(nullptr);
        m_hPalette = ::CreateHalftonePalette(hScreen);
        ::ReleaseDC(nullptr, hScreen);
    }
    return m_hPalette != nullptr;
}

BOOL CDib::Draw(CDC& dc, const CRect* pDst, const CRect* pSrc, BOOL bUseDrawDib, HPALETTE hPalette,
                BOOL bForeground)
{
    if (!m_hBitmap) return FALSE;
    const CRect full(0, 0, m_bm.bmWidth, m_bm.bmHeight);
    const CRect dst = pDst ? *pDst : full;
    const CRect src = pSrc ? *pSrc : full;
    HDC hdc = dc.GetSafeHdc();
    HPALETTE hPal = hPalette ? hPalette : m_hPalette;
    HPALETTE hOldPal = nullptr;
    if (hPal) {
        hOldPal = ::SelectPalette(hdc, hPal, !bForeground);
        ::RealizePalette(hdc);
    }
    BOOL ok = FALSE;
    if (bUseDrawDib) {
        if (!m_hDrawDib) m_hDrawDib = DrawDibOpen();
        DIBSECTION ds;
        // GetObject fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap
        // gives a smaller size and is drawn by the blit below.
        if (m_hDrawDib && ::GetObjectA(m_hBitmap, sizeof ds, &ds) == sizeof ds && ds.dsBm.bmBits) {
            // the header with the colour table the section holds
            std::vector<BYTE> head(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
            BITMAPINFOHEADER* bih = reinterpret_cast<BITMAPINFOHEADER*>(head.data());
            *bih = ds.dsBmih;
            // Up to 8 bits per pixel the pixels are indexes, so DrawDib needs the colour table
            // directly behind the header; the buffer has room for 256 entries.
            if (bih->biBitCount <= 8) {
                HDC hMem = ::CreateCompatibleDC(nullptr);
                HGDIOBJ old = ::SelectObject(hMem, m_hBitmap);
                ::GetDIBColorTable(hMem, 0, 256, reinterpret_cast<RGBQUAD*>(bih + 1));
                ::SelectObject(hMem, old);
                ::DeleteDC(hMem);
            }
            ok = DrawDibDraw(m_hDrawDib, hdc, dst.left, dst.top, dst.Width(), dst.Height(), bih, ds.dsBm.bmBits,
                             src.left, src.top, src.Width(), src.Height(), hPal ? DDF_BACKGROUNDPAL : 0);
        }
    }
    if (!ok) {
        HDC hMem = ::CreateCompatibleDC(hdc);
        HGDIOBJ old = ::SelectObject(hMem, m_hBitmap);
        if (dst.Width() == src.Width() && dst.Height() == src.Height()) {
            ok = ::BitBlt(hdc, dst.left, dst.top, dst.Width(), dst.Height(), hMem, src.left, src.top, SRCCOPY);
        } else {
            int oldMode = ::SetStretchBltMode(hdc, COLORONCOLOR);
            ok = ::StretchBlt(hdc, dst.left, dst.top, dst.Width(), dst.Height(), hMem, src.left, src.top,
                              src.Width(), src.Height(), SRCCOPY);
            ::SetStretchBltMode(hdc, oldMode);
        }
        ::SelectObject(hMem, old);
        ::DeleteDC(hMem);
    }
    // The old palette goes back into the device context, since m_hPalette must not be deleted
    // while it is still selected there.
    if (hOldPal) ::SelectPalette(hdc, hOldPal, TRUE);
    return ok;
}

void CDib::DeleteObject()
{
    if (m_hDrawDib) {
        DrawDibClose(m_hDrawDib);
        m_hDrawDib = nullptr;
    }
    if (m_hPalette) {
        ::DeleteObject(m_hPalette);
        m_hPalette = nullptr;
    }
    if (m_hBitmap) {
        ::DeleteObject(m_hBitmap);
        m_hBitmap = nullptr;
    }
    m_bm = BITMAP{};
}

// ---------------------------------------------------------------------------
// CSplashWnd

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_KILLFOCUS()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd() = default;
CSplashWnd::~CSplashWnd() = default;

BOOL CSplashWnd::Create(UINT nIDBitmap, int nInterval, WORD wOptions)
{
    if (!m_dib.Load(nIDBitmap)) return FALSE;
    // Both values must be stored before CreateEx, which sends WM_CREATE before it returns:
    // OnCreate starts the timer from m_nInterval.
    m_nInterval = nInterval;
    m_wOptions = wOptions;
    LPCSTR pszClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    const CSize size = m_dib.GetSize();
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, pszClass, "", WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy,
                    nullptr, nullptr);
}

void CSplashWnd::StartTimer(UINT_PTR nID, UINT nElapse)
{
    ltraceCall("CSplashWnd::SetTimer", "%u,%u", (unsigned)nID, nElapse);
    SetTimer(nID, nElapse, nullptr);
}

// The message is posted, so a handler that calls this returns before the window is destroyed and
// the object deletes itself.
void CSplashWnd::Close()
{
    ltraceCall("CSplashWnd::Close");
    PostMessage(WM_CLOSE);
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    CenterWindow();
    UpdateWindow();
    SetForegroundWindow();
    // An interval of 0, as Start passes, becomes 200 ms.
    if (m_nInterval <= 0) m_nInterval = 200;
    StartTimer(1, (UINT)m_nInterval);
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    m_dib.Draw(dc);
}

// A tick stops its timer, then starts another one or closes the window. With options 0 and the
// main window present, the tick at 200 ms starts timer 2 with 2000 ms, and that one closes the
// splash about 2.2 s after it was made.
void CSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    KillTimer(nIDEvent);
    CWinApp* pApp = AfxGetApp();
    if (!pApp) {
        Close();
        return;
    }
    // Read from the application object, because AfxGetMainWnd would give this thread's own main
    // window, the splash.
    CWnd* pMain = pApp->m_pMainWnd;
    if (!pMain) {
        // at most 50 ticks (about 10 s) of waiting for the main window
        if (++m_nWaitCount < 50)
            StartTimer(1, 200);
        else
            Close();
        return;
    }
    if (!pMain->GetSafeHwnd() && !(m_wOptions & 4)) {
        StartTimer(1, 200);
        return;
    }
    // From here on PreTranslateMessage lets a key or click close the splash even without option 1.
    m_bMainSeen = TRUE;
    if ((m_wOptions & 4) || nIDEvent == 2) {
        Close();
    } else if (!m_bCloseTimer) {
        m_bCloseTimer = TRUE;
        StartTimer(2, 2000);
    } else {
        StartTimer(1, 200);
    }
}

void CSplashWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (m_wOptions & 2) Close();
}

BOOL CSplashWnd::PreTranslateMessage(MSG* pMsg)
{
    if ((m_wOptions & 1) || m_bMainSeen) {
        switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            Close();
            // The key or click is used up here and does not reach the window.
            return TRUE;
        default:
            break;
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CSplashWnd::OnNcDestroy()
{
    CWnd::OnNcDestroy();
    // the thread ends with its window
    CWinThread* pThread = AfxGetThread();
    if (pThread && pThread != AfxGetApp() && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

void CSplashWnd::PostNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    CWnd* pMain = pApp ? pApp->m_pMainWnd : nullptr;
    // GetLastActivePopup gives the main window itself when it has no active pop-up; otherwise an
    // open dialog, say, comes to the front and not the window behind it.
    if (pMain && pMain->GetSafeHwnd())
        if (HWND hPopup = ::GetLastActivePopup(pMain->GetSafeHwnd())) ::SetForegroundWindow(hPopup);
    delete this;
}

// ---------------------------------------------------------------------------
// CSplash

CSplash::CSplash(UINT nIDBitmap, UINT nInterval, WORD wOptions, BOOL* pFlag)
    : m_pFlag(pFlag), m_nIDBitmap(nIDBitmap), m_nInterval(nInterval), m_wOptions(wOptions)
{
    // The thread object deletes itself when its thread ends, which lets Start drop the pointer.
    // The fields are set before CreateThread, since InitInstance reads them on the new thread.
    m_bAutoDelete = TRUE;
    CreateThread();
}

CSplash::~CSplash()
{
    // Clearing the flag tells its owner that the thread object is gone, so the BOOL has to outlive
    // the thread; null is allowed.
    if (m_pFlag) *m_pFlag = FALSE;
}

BOOL CSplash::InitInstance()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp) return FALSE;
    CSplashCLInfo info;
    pApp->CWinApp::ParseCommandLine(info);
    // FALSE ends the thread without a message loop. A program started by OLE automation, not by
    // the user, shows no splash either.
    if (!info.m_bShowSplash || !AfxOleGetUserCtrl()) return FALSE;
    CSplashWnd* pWnd = CreateSplashWnd(m_nIDBitmap, m_nInterval, m_wOptions);
    if (!pWnd) return FALSE;
    // With the window as the thread's main window, the thread ends along with it.
    m_pMainWnd = pWnd;
    return TRUE;
}

CSplashWnd* CSplash::CreateSplashWnd(UINT nIDBitmap, UINT nInterval, WORD wOptions)
{
    CSplashWnd* pWnd = new CSplashWnd;
    if (!pWnd->Create(nIDBitmap, (int)nInterval, wOptions)) {
        delete pWnd;
        return nullptr;
    }
    return pWnd;
}

UINT CSplash::ChooseBitmap(int nBitsPerPixel)
{
    return nBitsPerPixel > 8 ? 28 : 24;
}

void CSplash::Start()
{
    HDC hScreen = ::GetDC(nullptr);
    int nBits = ::GetDeviceCaps(hScreen, BITSPIXEL);
    ::ReleaseDC(nullptr, hScreen);
    new CSplash(ChooseBitmap(nBits), 0, 0, nullptr);
}

// ---------------------------------------------------------------------------
// CSplashCLInfo

CSplashCLInfo::CSplashCLInfo()
{
    m_bShowSplash = FALSE;
}

void CSplashCLInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    // The base goes first because it sets m_nShellCommand: a file name on the command line turns
    // FileNew into FileOpen, which clears the flag below.
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    if (m_nShellCommand != FileNew) m_bShowSplash = FALSE;
}

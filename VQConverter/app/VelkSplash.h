// The splash window: a bitmap shown on a user-interface thread of its own
// while the main window is being built, closed a short while after the main
// window exists or at the user's first key or click.
//
// Start-up makes it outside converter mode only (the shipped program never
// does). Even then the thread's own look at the command line decides that
// no window is shown: CSplashCLInfo's show-splash flag is 0 from its
// construction and parsing only clears it again, so the thread ends at
// once. The window and its bitmap are built in full all the same.
//
//   CSplash        the thread; its constructor starts it at once
//   CSplashWnd     the pop-up window (topmost tool window at 0,0 with the
//                  bitmap's size, centred when created)
//   CDib           a DIB section with its palette
//   CSplashCLInfo  the command line as the thread reads it
//
// Option bits: 1 a key or click closes the splash at any time (without it
// only once the main window has been seen); 2 the splash closes when it
// loses the focus; 4 it closes at the first tick once the application has
// a main window object, without waiting for its window.
//
// The window's timers are recorded in the trace: "CSplashWnd::SetTimer(id,
// ms)" and "CSplashWnd::Close()".
#pragma once
#include <windows.h>
#include <vfw.h>
#include "afx/afx.h"

class CDib {
public:
    CDib();
    ~CDib();
    // A bitmap resource of the program, as a DIB section.
    BOOL Load(UINT nIDResource);
    // Takes the bitmap over and builds its palette.
    BOOL Attach(HBITMAP hBitmap);
    CSize GetSize() const { return CSize(m_bm.bmWidth, m_bm.bmHeight); }
    // Draws the bitmap (null rectangles: at its full size at 0,0) with the
    // palette (null: its own), realised as a background palette unless
    // bForeground. bUseDrawDib draws through DrawDib; otherwise BitBlt when
    // source and destination have one size, StretchBlt (COLORONCOLOR)
    // when they differ.
    BOOL Draw(CDC& dc, const CRect* pDst = nullptr, const CRect* pSrc = nullptr, BOOL bUseDrawDib = TRUE,
              HPALETTE hPalette = nullptr, BOOL bForeground = FALSE);
    // The palette: the DIB's colour table (at most 256 entries) or, for a
    // DIB without one, a halftone palette of the screen.
    BOOL CreatePalette();
    void DeleteObject();

    HBITMAP m_hBitmap = nullptr;
    BITMAP m_bm = {};
    HPALETTE m_hPalette = nullptr;
    HDRAWDIB m_hDrawDib = nullptr;
};

class CSplashWnd : public CWnd {
public:
    CSplashWnd();
    ~CSplashWnd() override;
    virtual BOOL Create(UINT nIDBitmap, int nInterval, WORD wOptions);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CDib m_dib;
    int m_nInterval = 0;
    WORD m_wOptions = 0;
    int m_nWaitCount = 0;
    BOOL m_bMainSeen = FALSE;
    BOOL m_bCloseTimer = FALSE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnNcDestroy();
    void PostNcDestroy() override;
    void StartTimer(UINT_PTR nID, UINT nElapse);
    void Close();
    DECLARE_MESSAGE_MAP()
};

class CSplash : public CWinThread {
public:
    // Stores the values and starts the thread (default priority and stack).
    CSplash(UINT nIDBitmap, UINT nInterval, WORD wOptions, BOOL* pFlag);
    ~CSplash() override;
    BOOL InitInstance() override;
    virtual CSplashWnd* CreateSplashWnd(UINT nIDBitmap, UINT nInterval, WORD wOptions);

    // Start-up's choice of bitmap: 28 above 8 bits per pixel, else 24.
    static UINT ChooseBitmap(int nBitsPerPixel);
    // Start-up's splash: the bitmap for the screen, interval 0, options 0.
    static void Start();

    BOOL* m_pFlag;
    UINT m_nIDBitmap;
    UINT m_nInterval;
    WORD m_wOptions;
};

class CSplashCLInfo : public CCommandLineInfo {
public:
    CSplashCLInfo();
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
};

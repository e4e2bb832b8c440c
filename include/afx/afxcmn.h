// Common controls of the framework: image lists (with their drag image).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "afx/afxwin.h"

class AFX_API CImageList : public CObject
{
public:
    CImageList();
    ~CImageList() override;
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const { return this ? m_hImageList : nullptr; }
    int GetImageCount() const;
    // Adds the images of a bitmap, the mask colour transparent; answers the
    // index of the first, -1 on failure.
    int Add(HBITMAP hBitmap, COLORREF crMask);
    int Add(HICON hIcon);

    // The drag image of the image lists (one per process, as the system
    // keeps it): BeginDrag takes image nImage with its hot spot,
    // DragEnter shows it over a window (client coordinates of pWndLock,
    // which is locked for updates meanwhile), DragMove moves it (same
    // coordinates), DragLeave hides it and unlocks the window, EndDrag ends
    // the drag. SetDragCursorImage combines the drag image with image
    // nDrag of this list at the offset given.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot);
    BOOL SetDragCursorImage(int nDrag, CPoint ptHotSpot);
    static BOOL PASCAL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL PASCAL DragMove(CPoint pt);
    static BOOL PASCAL DragLeave(CWnd* pWndLock);
    static void PASCAL EndDrag();

    HIMAGELIST m_hImageList;

private:
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
};

// The text of a tool-tip request (TTN_NEEDTEXTA or TTN_NEEDTEXTW) put into
// its own buffer: at most the buffer's 80 characters with the terminator
// inside, cut where a character ends (the wide form converted from code
// page 932). FALSE for another notification.
AFX_API BOOL AFXAPI AfxSetTipText(NMHDR* pNMHDR, LPCSTR pszText);

// Common controls of the framework: the list view control, image lists
// (with their drag image) and the text of tool-tip requests.
#pragma once
#include <windows.h>
#include "afx/afxwin.h"
#include <commctrl.h>

// A list view control (report view as the dialogs use it): columns,
// items with their sub-item texts, the extended styles and the item walk.
class AFX_API CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    int InsertItem(int nItem, LPCSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemCount() const;
    int GetNextItem(int nItem, int nFlags) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    BOOL DeleteAllItems();
};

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

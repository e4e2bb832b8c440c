// In-place activation over Wine's OLE in-place interfaces (IOleInPlaceSite,
// IOleInPlaceFrame, IOleInPlaceUIWindow, IOleInPlaceObject,
// IOleInPlaceActiveObject). Included by afx/afxole.h.
//
//  - Server side: a server document activated in place
//    (COleServerDoc::ActivateInPlace) makes its template's in-place frame
//    (m_pOleFrameClass, a COleIPFrameWnd) as a child of the container's
//    window, with a view of the template's in-place view class, placed at
//    the container's position rectangle and clipped by its clip rectangle.
//    The frame keeps the container's frame and document window
//    (m_lpFrame, m_lpDocFrame: references of the frame) and the two as
//    frame objects (m_pMainFrame, m_pDocFrame: this process's frames when
//    the container is this process, else objects attached to the other
//    process's windows for the activation). UI activation builds the shared
//    menu (BuildSharedMenu), installs it in the container's frame
//    (IOleInPlaceFrame::SetMenu with OLE's menu descriptor), makes the
//    document the active object of both windows and gives the frame its
//    control bars (OnCreateControlBars). OnDeactivateUI undoes the UI
//    part, OnDeactivate the rest (DestroyInPlaceFrame).
//  - Container side: an item's site is also its IOleInPlaceSite; the view
//    of the last Activate is the window the object lies in, the item's
//    position (OnGetItemPosition) and the view's client area its clip. The
//    container's frames are offered as IOleInPlaceFrame (the top-level
//    frame) and IOleInPlaceUIWindow (the MDI child frame) for the time of
//    the activation; the shared menu is installed in the frame (the MDI
//    frame's menu with its window pop-up) and OLE's menu descriptor set
//    for it, and taken back when the object removes it.
#pragma once

#ifndef AFX_IDW_RESIZE_BAR
#define AFX_IDW_RESIZE_BAR 0xE803
#endif

class COleResizeBar;

// The frame of a server document active in place in a container.
class AFX_API COleIPFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(COleIPFrameWnd)
public:
    COleIPFrameWnd();
    ~COleIPFrameWnd() override;

    // Control bars for the container's frame and document window (the
    // default makes none); FALSE when they could not be made.
    virtual BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc);
    // The shared menu: a new menu that the container fills with its groups
    // (IOleInPlaceFrame::InsertMenus), the server's pop-ups of the
    // template's in-place server menu put into the groups that are the
    // server's (edit, object, help: the first, middle and last pop-ups of
    // that menu), and OLE's menu descriptor of the two. FALSE when no
    // menu could be made.
    virtual BOOL BuildSharedMenu();
    // The shared menu taken apart: the server's pop-ups out, the
    // container's removed by the container (RemoveMenus), OLE's descriptor
    // and the menu destroyed.
    virtual void DestroySharedMenu();
    // The frame asks for a new position rectangle (in the container
    // window's client coordinates): the container is told
    // (IOleInPlaceSite::OnPosRectChange), which answers with SetObjectRects.
    virtual void OnRequestPositionChange(LPCRECT lpRect);
    // The frame placed at a position rectangle, clipped by the clip
    // rectangle (both in the container window's client coordinates); the
    // resize bar's border lies around the position.
    virtual void RepositionFrame(LPCRECT lpPosRect, LPCRECT lpClipRect);

    LPOLEINPLACEFRAME m_lpFrame;
    LPOLEINPLACEUIWINDOW m_lpDocFrame;
    CFrameWnd* m_pMainFrame;
    CFrameWnd* m_pDocFrame;
    HMENU m_hSharedMenu;
    HOLEMENU m_hOleMenu;
    OLEMENUGROUPWIDTHS m_menuWidths;   // the six groups' pop-up counts
    OLEINPLACEFRAMEINFO m_frameInfo;
    CRect m_rectPos;
    CRect m_rectClip;
    BOOL m_bUIActive;
    HWND m_hWndContainer;              // the container's window the frame lies in
    COleServerDoc* m_pInPlaceDoc;

    // The width of the border the frame keeps around its position
    // rectangle for the resize bar.
    static int GetBorderWidth() { return 4; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};

// The border of an in-place frame with its eight resize handles. Dragging
// a handle with the left button asks the frame for the new rectangle
// (COleIPFrameWnd::OnRequestPositionChange) when the button is released;
// Esc or the loss of the capture cancels.
class AFX_API COleResizeBar : public CControlBar
{
    DECLARE_DYNAMIC(COleResizeBar)
public:
    COleResizeBar();
    ~COleResizeBar() override;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_RESIZE_BAR);
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    // The handle at a point of the bar's client area (0 none; 1 to 8 from
    // the top-left corner clockwise).
    int HitTestHandle(CPoint point) const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int m_nHandle;       // the handle being dragged, 0 when none
    CPoint m_ptStart;    // where the drag began (screen)
    CRect m_rectStart;   // the frame's position rectangle then
};

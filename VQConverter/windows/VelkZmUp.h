// The magnifier (zoom-up) window: a floating frame with a small tool bar
// and a drawing view (it derives from CVelkView and keeps its input, paint
// and drop behaviour) over a drawing window of kind 2, showing the drawing
// enlarged around the point under the mouse in the drawing views. What
// makes the frame and the view is the drawing control's ShowZoomUp (by
// their class names); both register with the control when they are made.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "VelkView.h"
#include "NXBCOMMN/BDL_CToolBar.h"

#define VQ_ID_ZMUP_ZOOM     2037
#define VQ_ID_ZMUP_IN       2038
#define VQ_ID_ZMUP_OUT      2039
#define VQ_ID_ZMUP_HELP     2040
#define VQ_BMP_ZMUP_TOOLBAR 70

class CVelkZmUpView : public CVelkView {
    DECLARE_DYNCREATE(CVelkZmUpView)
public:
    CVelkZmUpView();
    ~CVelkZmUpView() override;

    WORD m_wZid = 0;
    WORD m_wWid = 0;
    COleDropTarget m_dropTarget2;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

protected:
    void MarkArea();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class CVelkZmUpFrm : public CFrameWnd {
    DECLARE_DYNCREATE(CVelkZmUpFrm)
public:
    CVelkZmUpFrm();
    ~CVelkZmUpFrm() override;

    WORD m_wZid = 0;
    WORD m_wWid = 0;
    BDL_CToolBar* m_pToolBar = nullptr;

protected:
    void ZoomStep(UINT nCmd);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSubFrameModal(WPARAM, LPARAM);
    afx_msg void OnZoomCommand();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnHelpTopic();
    afx_msg void OnUpdateItem(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

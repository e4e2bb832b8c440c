// CInPlaceFrame: the frame around the drawing view while a drawing is
// active in place in another program's document (or in a container of
// this program), with the frame sets' in-place bars, the resize bar, a
// drop target and the menus' update and help messages of the main frame.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxole.h"

class CInPlaceFrame : public COleIPFrameWnd {
    DECLARE_DYNCREATE(CInPlaceFrame)
public:
    CInPlaceFrame();
    ~CInPlaceFrame() override;

    // The frame-set commands of the main frame (full screen, overview,
    // screen menu, ...) are looked up in this frame's own map only.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;
    void GetMessageString(UINT nID, CString& rMessage) const override;
    BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) override;
    BOOL BuildSharedMenu() override;
    void DestroySharedMenu() override;
    void OnRequestPositionChange(LPCRECT lpRect) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The help context chosen in help mode; a test scripts it under
    // "CInPlaceFrame::HelpModeContext".
    DWORD HelpModeContext();

    CToolBar m_wndToolBar;
    COleResizeBar m_wndResizeBar;
    COleDropTarget m_dropTarget;
    HMENU m_hLastPopup = nullptr;
    BOOL m_bHelpMode = FALSE;
    DWORD m_dwMenuTracked = 0;   // the menu item under the pointer while a menu is tracked
    BOOL m_bMenuTracking = FALSE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnViewKey(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableItemMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCheckItemMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInPlaceEnableMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCancelMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelpFinder();
    afx_msg void OnHelp();
    afx_msg void OnContextHelp();
    DECLARE_MESSAGE_MAP()
};

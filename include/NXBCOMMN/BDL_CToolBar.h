// Tool bars of the base libraries and the window helper that brings a
// floating window back beside the main window.
//
// BDL_CToolBar is a control bar over the system's toolbar control: its
// buttons carry command ids (sent to the owner frame as WM_COMMAND) and
// take their images in order from one bitmap of 16 x 15 pixel cells; a
// separator may be widened to hold a control of the owner (a combo box, a
// button) placed over its rectangle. The update pass of the frame enables
// and checks the buttons through the frame's update handlers.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "afx/afxwin.h"

#ifndef TBBS_SEPARATOR
#define TBBS_SEPARATOR TBSTYLE_SEP
#define TBBS_BUTTON    TBSTYLE_BUTTON
#endif

class NXBCOMMN_API BDL_CToolBar : public CControlBar {
    DECLARE_DYNAMIC(BDL_CToolBar)
public:
    BDL_CToolBar();
    ~BDL_CToolBar() override;
    // dwStyle: window style and CBRS_ bits (as control bars take them).
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // The bitmap resource of the button images.
    BOOL LoadBitmap(UINT nIDResource);
    // The buttons, in order; ID_SEPARATOR makes a separator.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    int GetCount() const;
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    // nStyle TBBS_SEPARATOR: the item becomes a separator iImage pixels wide.
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Commands of the controls placed on the bar go on to the bar's owner
    // frame when the controls do not take them themselves.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<UINT> m_ids;
    int m_nImages;
};

// Moves the floating frame beside the main window (inside its right
// edge, below its caption), where it can be seen again.
NXBCOMMN_API void BDL_LeftWindow(CWnd* pMainWnd, CWnd* pWnd);

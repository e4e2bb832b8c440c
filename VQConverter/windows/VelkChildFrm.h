// CVelkChildFrame: the MDI child frame of one drawing.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "VelkTabWnd.h"

class BGB_CZum;

class CVelkChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CVelkChildFrame)
public:
    CVelkChildFrame();
    ~CVelkChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    CVelkTabWind& GetTabWind() { return m_wndTab; }
    // The first activation's size: as high as the client allows (at least
    // 200 pixels), as wide as the drawing's paper asks.
    void SizeToPaper(BGB_CZum* pZum);

    WORD GetZumId() const { return m_wZid; }
    WORD GetWinId() const { return m_wWid; }

public:
    BYTE m_bTabsSized = FALSE;
    BYTE m_bFirstActivation = TRUE;
    WORD m_wZid = 0;
    WORD m_wWid = 0;
    int m_nTabCount = 0;
    BOOL m_bRebuilding = FALSE;
    BOOL m_bDrawLock = FALSE;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    CVelkTabWind m_wndTab;

protected:
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

// CVelkChildFrame: the child frame of a drawing. It binds itself to the
// drawing of its document on its first activation, opens minimised in a
// batch open of the base libraries, and may grow as high as the main window.
#include "VelkChildFrm.h"
#include "VelkBase.h"
#include "VelkDoc.h"

IMPLEMENT_DYNCREATE(CVelkChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CVelkChildFrame, CMDIChildWnd)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CVelkChildFrame::CVelkChildFrame() : m_wndTab(RUNTIME_CLASS(CVelkTabBarBase)) {}
CVelkChildFrame::~CVelkChildFrame() = default;

BOOL CVelkChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (BGB_sCSys.m_dwOpenMode == 3)
        cs.style = WS_CHILD | WS_VISIBLE | WS_MINIMIZE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CVelkChildFrame::ActivateFrame(int nCmdShow)
{
    if (m_bFirstActivation) {
        m_bFirstActivation = FALSE;
        if (CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, GetActiveDocument())) {
            m_wZid = pDoc->GetZumId();
            if (BGB_CZum* pZum = pDoc->GetZum()) m_wWid = pZum->GetCurWid();
        }
    }
    CMDIChildWnd::ActivateFrame(nCmdShow);
}

void CVelkChildFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMDIChildWnd::OnGetMinMaxInfo(lpMMI);
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->GetSafeHwnd() || !lpMMI) return;
    RECT rc;
    ::GetWindowRect(pMain->GetSafeHwnd(), &rc);
    LONG h = rc.bottom - rc.top;
    if (h > lpMMI->ptMaxSize.y) lpMMI->ptMaxSize.y = h;
    if (h > lpMMI->ptMaxTrackSize.y) lpMMI->ptMaxTrackSize.y = h;
}

BOOL CVelkChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
    if (!m_wndTab.Create(this, dwStyle, AFX_IDW_PANE_FIRST)) return FALSE;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    ::MoveWindow(m_wndTab.GetSafeHwnd(), 0, 0, rc.right, rc.bottom, FALSE);
    CRuntimeClass* pViewClass = pContext ? pContext->m_pNewViewClass : nullptr;
    if (pViewClass && !m_wndTab.CreateView(pViewClass, pContext)) return FALSE;
    if (CVelkTabBarBase* pBar = m_wndTab.GetTabBar()) pBar->SetFrame(this);
    return TRUE;
}

void CVelkChildFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIChildWnd::OnSize(nType, cx, cy);
    if (!m_bTabsSized && m_wndTab.GetSafeHwnd() && m_wndTab.GetView()) {
        // the drawing's own share of the bottom row (0: the default)
        m_wndTab.m_bKeepShare = TRUE;
        m_wndTab.SetTabBarShare(0);
        m_wndTab.m_bKeepShare = FALSE;
        m_bTabsSized = TRUE;
    }
}

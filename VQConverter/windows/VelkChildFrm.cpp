// CVelkChildFrame: the child frame of a drawing. It binds itself to the
// drawing of its document on its first activation, opens minimised in a
// batch open of the base libraries, and may grow as high as the main window.
#include "VelkChildFrm.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkMainFrm.h"
#include "VelkTabBeam.h"
#include "NXBOLE/BOL_CCntr.h"

// Carries one drawing's window from creation to destruction. PreCreateWindow takes the open mode
// from the global system object, OnCreateClient puts the tab window with its view inside, and the
// first ActivateFrame stores the drawing's id, sizes the frame to the paper and fills the tabs.
// Later handlers find the drawing's container again through that id, so before the first
// activation they have none to work with. Whether a closing frame was maximised goes into a global
// that the next lone frame reads.
IMPLEMENT_DYNCREATE(CVelkChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CVelkChildFrame, CMDIChildWnd)
    ON_WM_GETMINMAXINFO()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_MDIACTIVATE()
    ON_MESSAGE(WM_VQ_SELECTACTIVETAB, OnSelectActiveTabMsg)
    ON_MESSAGE(WM_VQ_REBUILDTABS, OnRebuildTabsMsg)
    ON_MESSAGE(WM_VQ_TABACTIVATE, OnTabActivateMsg)
    ON_MESSAGE(WM_VQ_TABPROPERTY, OnTabPropertyMsg)
    ON_MESSAGE(WM_VQ_TABMAYSELECT, OnTabMaySelectMsg)
END_MESSAGE_MAP()

CVelkChildFrame::CVelkChildFrame() : m_wndTab(RUNTIME_CLASS(CVelkTabBeam)) {}
CVelkChildFrame::~CVelkChildFrame() = default;

BOOL CVelkChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // Copied once at creation; OnMDIActivate uses the copy, so a later change of the global mode
    // doesn't affect this frame.
    m_bStepFrame = BGB_sCSys.m_dwOpenMode == 1;
    // The style is replaced, not extended, so each bit the frame still needs must be listed,
    // FWS_ADDTOTITLE included.
    if (BGB_sCSys.m_dwOpenMode == 3)
        cs.style = WS_CHILD | WS_VISIBLE | WS_MINIMIZE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
    return CMDIChildWnd::PreCreateWindow(cs);
}

void CVelkChildFrame::ActivateFrame(int nCmdShow)
{
    // The ids are stored first because the container lookup here and RebuildTabs below both depend
    // on m_wZid.
    if (m_bFirstActivation) {
        BGB_CZum* pZum = nullptr;
        if (CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, GetActiveDocument())) {
            m_wZid = pDoc->GetZumId();
            pZum = pDoc->GetZum();
            if (pZum) m_wWid = pZum->GetCurWid();
        }
        SizeToPaper(pZum);
        BOL_CCntr* pCntr = m_wZid ? boleGetCCntr(m_wZid) : nullptr;
        if (pCntr && pCntr->IsOpenVerb()) {
            pCntr->CancelMaximize(m_hWnd);
        } else if (!::GetWindow(m_hWnd, GW_HWNDPREV) && !::GetWindow(m_hWnd, GW_HWNDNEXT) &&
                   BGB_sCSys.m_dwChildMaximized) {
            // the only drawing frame opens as the last one closed: maximised
            nCmdShow = SW_MAXIMIZE;
        }
        // Cleared before the base call, so an activation arriving while the frame is being shown
        // takes the plain path and doesn't size it again.
        m_bFirstActivation = FALSE;
        CMDIChildWnd::ActivateFrame(nCmdShow);
        RebuildTabs(0);
        return;
    }
    CMDIChildWnd::ActivateFrame(nCmdShow);
}

void CVelkChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    const BOOL bThis = pActivateWnd == this;
    BOOL bLeave = FALSE;
    if (bThis) {
        // the only frame, not maximised (a maximised child puts its buttons
        // into the main frame's menu bar)
        m_bMenuLeft = m_bStepFrame && !::GetWindow(m_hWnd, GW_HWNDPREV) && !::GetWindow(m_hWnd, GW_HWNDNEXT) &&
                      !::IsZoomed(m_hWnd);
        bLeave = m_bMenuLeft;
    } else {
        // no other frame takes over: the main frame's own menu and title,
        // which it has kept
        bLeave = m_bMenuLeft && !pActivateWnd;
        m_bMenuLeft = FALSE;
    }
    if (!bLeave) {
        CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
        return;
    }
    // Default passes the message to the window procedure without the base class handler, which
    // would switch menu and title. That handler also notifies the view, so the view is told by
    // hand.
    Default();
    if (CView* pView = GetActiveView()) pView->OnActivateView(bThis, pView, pView);
}

void CVelkChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!m_bMenuLeft) {
        CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
        return;
    }
    // the main frame keeps its title; the frame's own follows its document
    UpdateOwnTitle(bAddToTitle);
}

void CVelkChildFrame::OnClose()
{
    BOL_CCntr* pCntr = m_wZid ? boleGetCCntr(m_wZid) : nullptr;
    // The zoom state is stored before the frame is handed to ReliveMaximize and before the base
    // class, where closing can still be cancelled.
    if (pCntr && !pCntr->IsOpenVerb()) {
        BGB_sCSys.m_dwChildMaximized = ::IsZoomed(m_hWnd) ? 1 : 0;
        pCntr->ReliveMaximize(m_hWnd);
    }
    CFrameWnd::OnClose();
}

void CVelkChildFrame::OnDestroy()
{
    CMDIChildWnd::OnDestroy();
    // Also reaches frames destroyed without OnClose and those opened by a verb, so one frame may
    // get this call twice. The window handle stays valid until WM_NCDESTROY.
    if (BOL_CCntr* pCntr = m_wZid ? boleGetCCntr(m_wZid) : nullptr) pCntr->ReliveMaximize(m_hWnd);
}

void CVelkChildFrame::SizeToPaper(BGB_CZum* pZum)
{
    WINDOWPLACEMENT wp = {sizeof wp};
    if (!::GetWindowPlacement(m_hWnd, &wp)) return;
    RECT& rc = wp.rcNormalPosition;
    const int nEdge = ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYBORDER);
    RECT rcClient = {0, 0, 0, 0};
    CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    const bool bClient = pMain && pMain->IsKindOf(RUNTIME_CLASS(CVelkMainFrame)) && pMain->m_hWndMDIClient &&
                         ::GetClientRect(pMain->m_hWndMDIClient, &rcClient);
    bool bSized = false;
    if (bClient) rc.bottom = rcClient.bottom - nEdge;
    // 200 pixels is the least height. Inside a known client the width starts at 200 too, and
    // bSized then switches off the width limit below.
    if (rc.bottom - rc.top < 200) {
        rc.bottom = rc.top + 200;
        if (bClient) {
            rc.right = rc.left + 200;
            ::SetWindowPlacement(m_hWnd, &wp);
            bSized = true;
        }
    }
    if (pZum) {
        const tagRAREA& a = pZum->GetPaperArea();
        double w = a.right > a.left ? a.right - a.left : a.left - a.right;
        double h = a.top > a.bottom ? a.top - a.bottom : a.bottom - a.top;
        if (w > 0 && h > 0) {
            // Long side over short side, so r is at least 1 and upright paper also gets a frame
            // wider than high.
            const double r = h <= w ? w / h : h / w;
            const int C = ::GetSystemMetrics(SM_CYCAPTION), B = ::GetSystemMetrics(SM_CXFRAME),
                      S = ::GetSystemMetrics(SM_CXVSCROLL);
            // Example with S=17, B=4, C=23, nEdge=4, a 1000 x 800 client, the frame at its origin
            // and 420 x 297 paper: the height is 796, nInnerH 748 and nWidth 1058+25=1083. The
            // limit is 996, so nInnerW is 971, nInnerH 686 and the final size 996 x 734.
            int nInnerH = (rc.bottom - rc.top) - S - 2 * B - C;
            int nWidth = (int)(nInnerH * r + 0.5) + S + 2 * B;
            if (bClient) {
                int nLimit = rcClient.right - rc.left - nEdge;
                if (nWidth > nLimit && !bSized) {
                    int nInnerW = nLimit - S - 2 * B;
                    nInnerH = (int)((nInnerW - 0.5) / r);
                    if (nInnerH + S + 2 * B + C >= 200) {
                        rc.bottom = rc.top + nInnerH + S + 2 * B + C;
                        nWidth = nLimit;
                    } else {
                        // The least height wins over the width limit: with r=10 in that client the
                        // frame becomes 1545 wide and reaches past the edge.
                        rc.bottom = rc.top + 200;
                        nInnerH = 200 - 2 * B - S - C;
                        nWidth = (int)(nInnerH * r + 0.5) + S + 2 * B;
                    }
                }
            }
            rc.right = rc.left + nWidth;
        }
    }
    ::SetWindowPlacement(m_hWnd, &wp);
}

void CVelkChildFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMDIChildWnd::OnGetMinMaxInfo(lpMMI);
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->GetSafeHwnd() || !lpMMI) return;
    RECT rc;
    ::GetWindowRect(pMain->GetSafeHwnd(), &rc);
    LONG h = rc.bottom - rc.top;
    // Limits are only raised, so larger values from the base class stand.
    if (h > lpMMI->ptMaxSize.y) lpMMI->ptMaxSize.y = h;
    if (h > lpMMI->ptMaxTrackSize.y) lpMMI->ptMaxTrackSize.y = h;
}

BOOL CVelkChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
    // With the first pane's id the framework's layout gives this window the client space left over
    // by bars.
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
    // Sizes also arrive during creation, before tab window and view exist; the flag is set only
    // once the share has really been applied.
    if (!m_bTabsSized && m_wndTab.GetSafeHwnd() && m_wndTab.GetView()) {
        // the drawing's own share of the bottom row (0: the default)
        m_wndTab.m_bKeepShare = TRUE;
        m_wndTab.SetTabBarShare(0);
        m_wndTab.m_bKeepShare = FALSE;
        m_bTabsSized = TRUE;
    }
}

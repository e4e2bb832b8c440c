// CVelkMainFrame: the auto-save timer. Starts and stops nest; the timer
// runs while the start count is above 0, and a stop keeps the time that
// was left so that an interruption does not restart the interval. When the
// save falls due while it cannot run, a retry timer tries every 3 s.
#include "VelkMainFrm.h"
#include <ctime>
#include "VelkBase.h"

// Once an interval runs out, OnTimer passes the timer id to OnAutoSaveTimer, which closes the
// interval and calls OnAutoSaveDue; that either saves and opens the next interval or arms the
// retry timer. Notification 93 begins a fresh interval from outside. The start count, the
// remaining milliseconds and the start time held in the frame are shared by these steps, so each
// start needs its matching stop.
static LDE_CSourceInfo s_srcInfo(__FILE__);

static __time64_t AutoSaveClock()
{
    return _time64(nullptr);
}

__time64_t (*CVelkMainFrame::s_pfnAutoSaveClock)() = &AutoSaveClock;
DWORD (*CVelkMainFrame::s_pfnAutoSaveInterval)() = &bgbGetAutoSaveInterval;

void CVelkMainFrame::StartAutoSaveTimer()
{
    if (m_nAutoSaveCount == 0) {
        // A remainder of 0 asks for a full interval: 10 minutes give 600000 ms. When the setting
        // itself is 0 no timer is set, yet the start is still counted.
        if (m_dwAutoSaveRemain == 0) m_dwAutoSaveRemain = s_pfnAutoSaveInterval() * 60000;
        if (m_dwAutoSaveRemain != 0 && m_hWnd)
            m_nAutoSaveTimer = ::SetTimer(m_hWnd, VQ_TIMER_AUTOSAVE, m_dwAutoSaveRemain, nullptr);
        m_tAutoSaveStart = s_pfnAutoSaveClock();
    }
    ++m_nAutoSaveCount;
}

void CVelkMainFrame::StopAutoSaveTimer()
{
    --m_nAutoSaveCount;
    if (m_nAutoSaveCount != 0) return;
    if (m_nAutoSaveTimer) {
        __time64_t tElapsed = s_pfnAutoSaveClock() - m_tAutoSaveStart;
        // A clock set back counts as no time passed; the cast below would otherwise turn the
        // negative value into a huge one. With 600000 ms left and 125 s elapsed, 475000 ms remain.
        if (tElapsed < 0) tElapsed = 0;
        if (m_hWnd) ::KillTimer(m_hWnd, VQ_TIMER_AUTOSAVE);
        m_nAutoSaveTimer = 0;
        unsigned long long ullElapsedMs = (unsigned long long)tElapsed * 1000;
        if ((unsigned long long)m_dwAutoSaveRemain > ullElapsedMs)
            m_dwAutoSaveRemain -= (DWORD)ullElapsedMs;
        else
            m_dwAutoSaveRemain = 0;
    } else {
        m_dwAutoSaveRemain = 0;
    }
}

void CVelkMainFrame::OnAutoSaveNotify(DWORD id, WORD, WORD)
{
    if (id != 93) return;
    CVelkMainFrame* pFrame = DYNAMIC_DOWNCAST(CVelkMainFrame, AfxGetMainWnd());
    if (!pFrame) lsysThrowStandard(4721, s_srcInfo.GetPath());
    if (pFrame->m_nAutoSaveCount < 1) {
        pFrame->m_dwAutoSaveRemain = 0;
        return;
    }
    pFrame->StopAutoSaveTimer();
    pFrame->m_dwAutoSaveRemain = 0;
    pFrame->StartAutoSaveTimer();
}

void CVelkMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == VQ_TIMER_AUTOSAVE || nIDEvent == VQ_TIMER_RETRY) {
        OnAutoSaveTimer(nIDEvent);
        return;
    }
    CMDIFrameWnd::OnTimer(nIDEvent);
}

void CVelkMainFrame::OnAutoSaveTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == VQ_TIMER_AUTOSAVE) {
        StopAutoSaveTimer();
    } else {
        if (m_nAutoSaveCount != 0) return;
    }
    OnAutoSaveDue();
}

void CVelkMainFrame::OnAutoSaveDue()
{
    // bmainPause comes last so that a pause is taken only when the other two conditions hold;
    // bmainRestart below ends it.
    if (::GetActiveWindow() && BGB_sCSys.m_nModalCount <= 0 && bmainPause()) {
        if (m_nAutoSaveRetryTimer) {
            if (m_hWnd) ::KillTimer(m_hWnd, VQ_TIMER_RETRY);
            m_nAutoSaveRetryTimer = 0;
        }
        BOP_CManager* pMgr = BOP_CManager::Instance();
        bool bJob = pMgr && pMgr->GetState() == 0x10000 && pMgr->IsJobMode();
        bool bNeeded = false;
        if (!bJob) {
            WORD ids[512];
            int n = bgbGetZumIds(ids, 512);
            for (int i = 0; i < n && !bNeeded; ++i) {
                BGB_CZum* pZum = bgbZidToPtr(ids[i]);
                if (!pZum || bgbIsInternalZum(pZum)) continue;
                if (!pZum->IsStill()) bNeeded = true;
            }
        }
        if (bNeeded) {
            CString strKept = GetStatusText();
            SetStatusText("･･････一時保存中です。しばらくお待ちください。･･････");
            if (m_wndStatusBar.GetSafeHwnd()) ::UpdateWindow(m_wndStatusBar.GetSafeHwnd());
            ::Sleep(500);
            bgnlDoZumSecure(0);
            SetStatusText(strKept);
            if (m_wndStatusBar.GetSafeHwnd()) ::UpdateWindow(m_wndStatusBar.GetSafeHwnd());
        }
        StartAutoSaveTimer();
        bmainRestart();
        return;
    }
    if (m_nAutoSaveRetryTimer) return;
    m_nAutoSaveRetryTimer = m_hWnd ? ::SetTimer(m_hWnd, VQ_TIMER_RETRY, 3000, nullptr) : 0;
    // Without a retry timer nothing would call back, so a normal interval begins instead.
    if (!m_nAutoSaveRetryTimer) StartAutoSaveTimer();
}

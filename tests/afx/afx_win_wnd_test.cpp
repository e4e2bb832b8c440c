// Windows and their objects: windows of a program's own class that hand
// themselves to an object, subclassed controls, and exceptions thrown in
// handlers.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "afx/afxtest.h"
#include "BRENORST/ltrace.h"
#include <cstring>
#include <stdexcept>
#include "BRENORST/lsys.h"

namespace {

// Number of living CSelfOwned objects. It shows that one window makes exactly one object and that
// the object goes with its window.
int g_selfOwned = 0;

// Made by its window class's procedure on the first message; deletes
// itself when its window goes.
class CSelfOwned : public CWnd
{
public:
    CSelfOwned() { ++g_selfOwned; }
    ~CSelfOwned() override { --g_selfOwned; }
    // The last call an object gets for its window. Deleting here requires an object made with new,
    // and no pointer to it may be used after the window is destroyed.
    void PostNcDestroy() override { delete this; }
    afx_msg LRESULT OnAsk(WPARAM wParam, LPARAM) { return 40 + static_cast<LRESULT>(wParam); }
    afx_msg LRESULT OnFail(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfOwned, CWnd)
    ON_MESSAGE(WM_USER + 1, &CSelfOwned::OnAsk)
    ON_MESSAGE(WM_USER + 2, &CSelfOwned::OnFail)
END_MESSAGE_MAP()

LRESULT CALLBACK SelfOwnedProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Runs for the first message of a window only, because the window's procedure is exchanged two
    // steps below. Each window of the class thus gets one object.
    CSelfOwned* p = new CSelfOwned;
    // Attaching enters the object in the permanent map, where the framework's procedure looks it
    // up for the messages that follow.
    p->Attach(hWnd);
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxGetAfxWndProc()));
    // The system has already delivered this message to the old procedure, so it is passed on by
    // hand; otherwise the window would lose its first creation message.
    return AfxCallWndProc(p, hWnd, message, wParam, lParam);
}

TEST(Window, ClassProcedureHandsItsWindowToAnObject)
{
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SelfOwnedProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "AfxWinTestSelfOwned";
    ASSERT_TRUE(::RegisterClassA(&wc));
    HWND h = ::CreateWindowExA(0, "AfxWinTestSelfOwned", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ASSERT_NE(h, nullptr);
    // The permanent map holds only real objects. FromHandle would make a temporary one and so
    // prove nothing.
    CWnd* pWnd = CWnd::FromHandlePermanent(h);
    ASSERT_NE(pWnd, nullptr);
    EXPECT_NE(dynamic_cast<CSelfOwned*>(pWnd), nullptr);
    EXPECT_EQ(g_selfOwned, 1);
    // OnAsk adds wParam to 40, so 2 gives 42; the answer shows that the message map of the derived
    // class was reached.
    EXPECT_EQ(pWnd->SendMessage(WM_USER + 1, 2), 42);

    // An exception of a handler does not cross the system's frames: it
    // comes back to the sender, and the window goes on working.
    EXPECT_THROW(pWnd->SendMessage(WM_USER + 2), std::runtime_error);
    EXPECT_EQ(pWnd->SendMessage(WM_USER + 1, 3), 43);

    ::DestroyWindow(h);
    // DestroyWindow returns after the window's last message, so the object has already deleted
    // itself. pWnd dangles from here on, and the next check goes by the handle.
    EXPECT_EQ(g_selfOwned, 0);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    ::UnregisterClassA("AfxWinTestSelfOwned", wc.hInstance);
}

class CCountingEdit : public CWnd
{
public:
    int m_nAsked = 0;
    afx_msg LRESULT OnAsk(WPARAM, LPARAM) { ++m_nAsked; return 7; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingEdit, CWnd)
    ON_MESSAGE(WM_USER + 1, &CCountingEdit::OnAsk)
END_MESSAGE_MAP()

TEST(Window, SubclassedControlKeepsItsOwnBehaviour)
{
    HWND h = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr,
                               ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(h, nullptr);
    // Kept to prove that unsubclassing puts back exactly the procedure the control had before.
    WNDPROC before = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(h, GWLP_WNDPROC));
    CCountingEdit edit;
    ASSERT_TRUE(edit.SubclassWindow(h));
    EXPECT_EQ(CWnd::FromHandlePermanent(h), &edit);
    // The value 7 comes from the object's handler; an edit control does not answer this message
    // with it.
    EXPECT_EQ(edit.SendMessage(WM_USER + 1), 7);
    EXPECT_EQ(edit.m_nAsked, 1);
    // What the object does not handle is the edit control's.
    edit.SetWindowText("表ソ");
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, "表ソ");
    // The object is a local, so it lets go of the window before it is destroyed; the window itself
    // lives on until DestroyWindow.
    EXPECT_EQ(edit.UnsubclassWindow(), h);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(h, GWLP_WNDPROC)), before);
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    ::DestroyWindow(h);
}

TEST(Window, TemporaryObjectsStandForForeignWindows)
{
    HWND h = ::CreateWindowExA(0, "STATIC", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(h, nullptr);
    // The window was made without the framework, so no object is permanently tied to it.
    EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
    CWnd* t = CWnd::FromHandle(h);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_hWnd, h);
    EXPECT_EQ(CWnd::FromHandle(h), t);  // the same object until the idle pass
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    CWnd* none = nullptr;
    EXPECT_EQ(none->GetSafeHwnd(), nullptr);
    ::DestroyWindow(h);
    // Does by hand what the idle pass does in a running program: the temporary objects are
    // deleted, and t must not be used afterwards.
    CWnd::DeleteTempMap();
}

// A window whose bar is a control beside it (as a view's in a splitter),
// and a bar control that counts the cancel-mode messages it gets.
class CCountingBar : public CScrollBar
{
public:
    int m_nCancelled = 0;
    afx_msg LRESULT OnCancel(WPARAM, LPARAM)
    {
        ++m_nCancelled;
        // Counting must not swallow the message, so it goes on to the scroll bar's own procedure.
        return Default();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCountingBar, CScrollBar)
    ON_MESSAGE(WM_CANCELMODE, &CCountingBar::OnCancel)
END_MESSAGE_MAP()

class CBarOwner : public CWnd
{
public:
    // Not owned: the test sets it to a local bar that lives as long as the owner.
    CCountingBar* m_pBar = nullptr;
    // The framework asks here before it sets or reads scroll values, so calls on the owner end up
    // at the separate bar. The vertical direction has no such control.
    CScrollBar* GetScrollBarCtrl(int nBar) const override { return nBar == SB_HORZ ? m_pBar : nullptr; }
};

TEST(Window, BarControlsTakeTheirStateWhileHiddenAndShowIt)
{
    // Created without WS_VISIBLE. The children have the style, but they count as invisible as long
    // as this window is hidden.
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    CBarOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 160), &top, 1));
    CCountingBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 160, 280, 180), &top, 2));
    owner.m_pBar = &bar;
    ASSERT_FALSE(::IsWindowVisible(bar.m_hWnd)) << "its top window is hidden";
    // range, page and position are the bar's while nothing is on the screen
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    // The mask covers range and page only, so the position is set by the next call. With a maximum
    // of 99 and a page of 10 the highest position is 99 - 10 + 1 = 90, so 40 and later 60 are not
    // cut back.
    owner.SetScrollInfo(SB_HORZ, &si, TRUE);
    owner.SetScrollPos(SB_HORZ, 40, TRUE);
    SCROLLINFO got{sizeof got, SIF_ALL};
    // Asks the control directly, which proves that the values reached the bar and did not stay
    // with the owner.
    ASSERT_TRUE(::GetScrollInfo(bar.m_hWnd, SB_CTL, &got));
    EXPECT_EQ(got.nMax, 99);
    EXPECT_EQ(got.nPage, 10u);
    EXPECT_EQ(got.nPos, 40);
    EXPECT_EQ(owner.GetScrollPos(SB_HORZ), 40);
    // enabling and disabling: a change each time, the cancel-mode message
    // only where the bar really goes from enabled to disabled
    const struct {
        BOOL bEnable;
        bool bEnabled;
        int nCancelled;
    } steps[] = {{FALSE, false, 1}, {FALSE, false, 1}, {TRUE, true, 1}, {TRUE, true, 1}, {FALSE, false, 2}};
    // The bar starts out enabled. The first step disables it and counts 1, the second changes
    // nothing, the two enabling steps send no message, and the last one disables it again and
    // counts 2.
    for (const auto& st : steps) {
        owner.EnableScrollBarCtrl(SB_HORZ, st.bEnable);
        EXPECT_EQ(::IsWindowEnabled(bar.m_hWnd) != FALSE, st.bEnabled);
        EXPECT_EQ(bar.m_nCancelled, st.nCancelled);
    }
    // The steps end with a disabled bar; the painting below is checked on an enabled one.
    owner.EnableScrollBarCtrl(SB_HORZ, TRUE);
    // shown: the bar is painted with the state it took
    top.ShowWindow(SW_SHOWNA);
    ASSERT_TRUE(::IsWindowVisible(bar.m_hWnd));
    RECT rcUpdate;
    EXPECT_TRUE(::GetUpdateRect(bar.m_hWnd, &rcUpdate, FALSE)) << "the shown bar waits for its painting";
    // Sends the paint message at once instead of waiting for a message loop, which this test does
    // not run. The update region is empty afterwards.
    bar.UpdateWindow();
    EXPECT_FALSE(::GetUpdateRect(bar.m_hWnd, &rcUpdate, FALSE));
    owner.SetScrollPos(SB_HORZ, 60, TRUE);
    EXPECT_EQ(owner.GetScrollPos(SB_HORZ), 60);
    // Destroys the two child windows as well, while the three objects are locals and still exist.
    top.DestroyWindow();
}

// A button that handles its own click; a parent that also has a handler.
class CSelfClickButton : public CWnd
{
public:
    int m_nClicks = 0;
    afx_msg void OnClicked() { ++m_nClicks; }
    DECLARE_MESSAGE_MAP()
};
// A reflected notification arrives at the parent as usual but is offered to the control's object
// first. If that handles it, the parent's own entry is not reached.
BEGIN_MESSAGE_MAP(CSelfClickButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, &CSelfClickButton::OnClicked)
END_MESSAGE_MAP()

class CParent : public CWnd
{
public:
    int m_nParentClicks = 0;
    UINT m_nTipId = 0;
    afx_msg void OnClicked() { ++m_nParentClicks; }
    afx_msg void OnTip(UINT nID, NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_nTipId = nID;
        // The text is copied into the structure's fixed buffer, so it stays valid after the
        // handler returns.
        lstrcpyA(reinterpret_cast<NMTTDISPINFOA*>(pNMHDR)->szText, "ヒント");
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};
// Both buttons lead to the same counter, so a click of the first one that reached the parent would
// show up there.
BEGIN_MESSAGE_MAP(CParent, CWnd)
    ON_BN_CLICKED(101, &CParent::OnClicked)
    ON_BN_CLICKED(102, &CParent::OnClicked)
    ON_NOTIFY_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CParent::OnTip)
END_MESSAGE_MAP()

TEST(Window, ControlsHandleTheirOwnNotificationsFirst)
{
    CParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    HINSTANCE hInst = ::GetModuleHandleA(nullptr);
    HWND hOwn = ::CreateWindowExA(0, "BUTTON", "a", WS_CHILD | BS_PUSHBUTTON, 0, 0, 50, 20, parent.m_hWnd,
                                  reinterpret_cast<HMENU>(101), hInst, nullptr);
    HWND hPlain = ::CreateWindowExA(0, "BUTTON", "b", WS_CHILD | BS_PUSHBUTTON, 60, 0, 50, 20, parent.m_hWnd,
                                    reinterpret_cast<HMENU>(102), hInst, nullptr);
    CSelfClickButton own;
    // Only the first button gets an object. The second stays plain and serves as the
    // counter-example.
    ASSERT_TRUE(own.SubclassWindow(hOwn));
    // Sent the way a button reports a click. The control's handle in lParam is what lets the
    // framework find the object to ask first.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), reinterpret_cast<LPARAM>(hOwn));
    EXPECT_EQ(own.m_nClicks, 1);
    EXPECT_EQ(parent.m_nParentClicks, 0);  // the control took it
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(102, BN_CLICKED), reinterpret_cast<LPARAM>(hPlain));
    EXPECT_EQ(parent.m_nParentClicks, 1);

    // A tool tip that names a window asks with that window's id.
    EXPECT_TRUE(parent.EnableToolTips(TRUE));
    EXPECT_NE(::GetPropA(parent.m_hWnd, "AfxToolTipWindow"), nullptr);
    // With TTF_IDISHWND the id field holds a window handle instead of a number. The framework
    // turns it into the control's id, so the handler sees 102 and not the handle.
    NMTTDISPINFOA info = {};
    info.hdr.hwndFrom = hPlain;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(hPlain);
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    parent.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(parent.m_nTipId, 102u);
    EXPECT_STREQ(info.szText, "ヒント");
    // The button's original procedure is put back before the parent takes its children down with
    // it.
    own.UnsubclassWindow();
    parent.DestroyWindow();
}

TEST(FileDialog, TakesTheAnswersOfTheTest)
{
    lscriptSetUnattended(TRUE);
    {
        // Several files of one folder, as the system dialog reports them.
        CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "図面 (*.qns)|*.qns||");
        // Answers are queued before DoModal, which takes the waiting one instead of showing the
        // system dialog.
        AfxTestAnswerFileDialog(std::vector<std::string>{"C:\\図面\\a.qns", "C:\\図面\\b.qns"});
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // With several files the buffer holds the folder, then each bare name, each closed by a
        // NUL. Stepping over the string and its NUL leads to the next part.
        const char* p = dlg.m_ofn.lpstrFile;
        EXPECT_STREQ(p, "C:\\図面");
        p += std::strlen(p) + 1;
        EXPECT_STREQ(p, "a.qns");
        p += std::strlen(p) + 1;
        EXPECT_STREQ(p, "b.qns");
        POSITION pos = dlg.GetStartPosition();
        EXPECT_STREQ(dlg.GetNextPathName(pos), "C:\\図面\\a.qns");
        EXPECT_STREQ(dlg.GetNextPathName(pos), "C:\\図面\\b.qns");
        // The position becomes null after the last file, which is how a caller's loop knows its
        // end.
        EXPECT_EQ(pos, nullptr);
    }
    {
        // Accepting the proposed name; cancelling.
        CFileDialog dlg(FALSE, "qns", "C:\\tmp\\表.qns");
        // IDOK without a file leaves the name given to the constructor in place, and path, name,
        // title and extension are all taken from it.
        lscriptPush("CFileDialog::DoModal", IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_STREQ(dlg.GetPathName(), "C:\\tmp\\表.qns");
        EXPECT_STREQ(dlg.GetFileName(), "表.qns");
        EXPECT_STREQ(dlg.GetFileTitle(), "表");
        EXPECT_STREQ(dlg.GetFileExt(), "qns");
        // A null answer stands for cancelling.
        AfxTestAnswerFileDialog(nullptr);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    // Nobody answered: no dialog waits for a person.
    CFileDialog dlg(TRUE);
    EXPECT_THROW(dlg.DoModal(), LSYS_CStdException);
    lscriptClear();
}

// Writes 1 when the thread finds its thread object and 2 when it does not, so a remaining 0 means
// that it has not run. The return value becomes the thread's exit code.
UINT AFX_CDECL Worker(LPVOID pParam)
{
    *static_cast<int*>(pParam) = AfxGetThread() ? 1 : 2;
    return 5;
}

TEST(Thread, WorkerStartsSuspendedAtItsPriority)
{
    int seen = 0;
    // Starting suspended leaves time to change the object and check the priority before the worker
    // can run or finish.
    CWinThread* t = AfxBeginThread(Worker, &seen, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    // Otherwise the object would delete itself when the thread ends, and the wait and the exit
    // code below would use a freed one. In return the test deletes it.
    t->m_bAutoDelete = FALSE;
    EXPECT_EQ(t->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(seen, 0);
    t->ResumeThread();
    // The worker writes to a local of this test, so the test has to wait for its end before
    // reading the value or returning.
    ASSERT_EQ(::WaitForSingleObject(*t, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeThread(*t, &code);
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(seen, 1);  // the worker has its thread object
    delete t;
}

class CPopup : public CWnd
{
public:
    void PostNcDestroy() override { delete this; }
};

// Written by the new thread and read by the test only after it has waited for that thread's end.
CWinThread* g_threadSeen = nullptr;

class CUiThread : public CWinThread
{
    // AfxBeginThread gets just the runtime class and creates the object from it, which needs this
    // declaration.
    DECLARE_DYNCREATE(CUiThread)
public:
    BOOL InitInstance() override
    {
        g_threadSeen = AfxGetThread();
        CPopup* p = new CPopup;
        if (!p->CreateEx(0, AfxRegisterWndClass(0), "ui", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) {
            delete p;
            return FALSE;
        }
        m_pMainWnd = p;
        // Posted and not sent, so it is handled only when the message loop runs after
        // InitInstance. Closing destroys the main window, that ends the loop, and ExitInstance
        // supplies the exit code 9.
        p->PostMessage(WM_CLOSE);  // the thread ends with its main window
        return TRUE;
    }
    int ExitInstance() override { return 9; }
};
IMPLEMENT_DYNCREATE(CUiThread, CWinThread)

TEST(Thread, UserInterfaceThreadEndsWithItsMainWindow)
{
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    ASSERT_EQ(::WaitForSingleObject(*t, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeThread(*t, &code);
    EXPECT_EQ(code, 9u);
    EXPECT_EQ(g_threadSeen, t);
    // The popup has deleted itself; the thread object must not keep pointing to it.
    EXPECT_EQ(t->m_pMainWnd, nullptr);
    delete t;
}

} // namespace

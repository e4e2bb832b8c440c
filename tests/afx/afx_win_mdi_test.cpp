// A small MDI program on the framework: main frame from menu and
// accelerator 128, documents opened through a multi-document template into
// child frames with views, command routing, a modal dialog answered by the
// test driver, and closing with the modified-document question answered.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "afx/afxtest.h"
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include "afx_win_mdi_res.h"
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs a whole MDI application inside the test process and checks it through its windows, its
// documents and a trace. The fixture builds the application and main frame for each test, and the
// tests then send window messages straight to them. Sent messages finish before the call returns,
// so answers to boxes and dialogs must be queued before the command that opens them. Command
// handlers append a tag to this shared list, which shows who ran and in what order. The other
// globals change how child frames are built or behave, so a test sets them before the step they
// affect.
std::vector<std::string> g_handled;  // tags of the handlers that ran
// Raised and lowered by the document's constructor and destructor. SetUp does not reset it, so a
// document left alive by one test would also fail the checks of later ones.
int g_docsAlive = 0;
bool g_childMinimised = false;       // child frames open minimised
bool g_viewInClient = false;         // the view sits inside a client window of the frame
const char* g_indicator = "";         // what the indicator pane shows
// Set after the child frame is open, because creating a window also sends WM_SIZE.
bool g_sizeFails = false;            // child frames fail in WM_SIZE

void Handled(const char* tag) { g_handled.push_back(tag); }

class CTestDoc : public CDocument
{
    // The template creates documents, frames and views from their runtime classes, which needs
    // this macro pair and a constructor without arguments.
    DECLARE_DYNCREATE(CTestDoc)
public:
    CTestDoc() { ++g_docsAlive; }
    ~CTestDoc() override { --g_docsAlive; }
    CString m_strText;
    // One function serves both directions, chosen by the archive's mode. Loading empties the
    // member first, so the file's text replaces the old text, and then joins the lines without
    // putting breaks back between them.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteString(m_strText);
        } else {
            CString line;
            m_strText.Empty();
            while (ar.ReadString(line))
                m_strText += line;
        }
    }
    afx_msg void OnAll() { Handled("doc"); }
    afx_msg void OnDoc() { Handled("doc"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_CMD_ALL, &CTestDoc::OnAll)
    ON_COMMAND(ID_CMD_DOC, &CTestDoc::OnDoc)
END_MESSAGE_MAP()

class CNameDialog : public CDialog
{
public:
    CNameDialog() : CDialog(IDD_NAME) {}
    // A fresh dialog shows this text. The tests rely on it to tell untouched members from ones
    // filled by OK.
    CString m_strName = "初期";
    int m_bFlag = 0;
    int m_nCount = 3;
    // Runs in both directions: members go to the controls when the dialog opens, and controls go
    // to the members on OK. Cancel skips the second pass, so the members keep their values.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_strName);
        // Must directly follow the exchange of the same control, because a failed check returns
        // the focus to the control exchanged last.
        DDV_MaxChars(pDX, m_strName, 8);
        DDX_Check(pDX, IDC_FLAG, m_bFlag);
        // The integer member makes this exchange validate as well: "12x" is no number, so the pass
        // fails and the dialog stays open.
        DDX_Text(pDX, IDC_COUNT, m_nCount);
    }
};

class CTestView : public CView
{
    DECLARE_DYNCREATE(CTestView)
public:
    // The base class leaves OnDraw pure virtual, so even a view that draws nothing needs a body
    // before it can be created.
    void OnDraw(CDC*) override {}
    // The cast holds because the template pairs this view class with CTestDoc.
    CTestDoc* GetDoc() const { return static_cast<CTestDoc*>(GetDocument()); }
    INT_PTR m_nDialogResult = 0;
    CString m_strDialogName;
    // Starts at -1 so that "no dialog yet" differs from unchecked (0) and checked (1).
    int m_bDialogFlag = -1;
    afx_msg void OnAll() { Handled("view"); }
    // Framework exceptions are thrown as pointers to heap objects; whoever catches one disposes of
    // it.
    afx_msg void OnThrowMemory() { throw new CMemoryException; }
    afx_msg void OnThrowUser() { throw new CUserException; }
    // The dialog is a local object, so each run starts from the initial values and its results
    // must be copied out before it goes away. If DoModal throws, the copies are skipped and the
    // view keeps the results of the previous run.
    afx_msg void OnDialog()
    {
        CNameDialog dlg;
        m_nDialogResult = dlg.DoModal();
        m_strDialogName = dlg.m_strName;
        m_bDialogFlag = dlg.m_bFlag;
        if (m_nDialogResult == IDOK)
            GetDoc()->SetModifiedFlag();
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_CMD_ALL, &CTestView::OnAll)
    ON_COMMAND(ID_CMD_DIALOG, &CTestView::OnDialog)
    ON_COMMAND(ID_CMD_THROW_MEM, &CTestView::OnThrowMemory)
    ON_COMMAND(ID_CMD_THROW_USER, &CTestView::OnThrowUser)
END_MESSAGE_MAP()

class CTestChild : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CTestChild)
public:
    CWnd m_wndClient;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override
    {
        if (!g_viewInClient)
            return CMDIChildWnd::OnCreateClient(lpcs, pContext);
        // A client window of our own holds the view (with an id of its own).
        if (!m_wndClient.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), this,
                                AFX_IDW_PANE_FIRST))
            return FALSE;
        // The context carries the view class from the template, so this path creates the same kind
        // of view as the base class would.
        CView* pView = static_cast<CView*>(pContext->m_pNewViewClass->CreateObject());
        // The context is passed on so that the view gets attached to its document. The view takes
        // id 1 because the client window already holds AFX_IDW_PANE_FIRST, and its parent is that
        // window rather than the frame.
        return pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &m_wndClient, 1,
                             pContext);
    }
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // Replaces the style completely, so WS_CHILD and WS_VISIBLE are listed again. It happens
        // before the base call, which then works on the final style.
        if (g_childMinimised)
            cs.style = WS_CHILD | WS_VISIBLE | WS_MINIMIZE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
        return CMDIChildWnd::PreCreateWindow(cs);
    }
    afx_msg void OnAll() { Handled("child"); }
    afx_msg void OnChild() { Handled("child"); }
    // Throws before the base class sees the size. The exception is a plain C++ one, not a
    // framework exception, and therefore takes another way out of the window procedure than those
    // of the view's handlers.
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        if (g_sizeFails)
            throw std::runtime_error("size failed");
        CMDIChildWnd::OnSize(nType, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChild, CMDIChildWnd)
    ON_WM_SIZE()
    ON_COMMAND(ID_CMD_ALL, &CTestChild::OnAll)
    ON_COMMAND(ID_CMD_DOC, &CTestChild::OnChild)
    ON_COMMAND(ID_CMD_CHILD, &CTestChild::OnChild)
END_MESSAGE_MAP()

class CTestMain : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CTestMain)
public:
    CStatusBar m_wndStatusBar;
    // The base call comes first because it creates the MDI client that shares the frame with the
    // status bar. Returning -1 at any step makes window creation fail, and LoadFrame then reports
    // FALSE.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The separator makes pane 0 the message pane; pane 1 takes its first text from the string
        // with the indicator's id.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_TEST};
        if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM | CBRS_BORDER_TOP, AFX_IDW_STATUS_BAR) ||
            !m_wndStatusBar.SetIndicators(indicators, 2))
            return -1;
        // Pane 0 stretches over the width that is left, while pane 1 keeps a fixed width of 40.
        m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0);
        m_wndStatusBar.SetPaneInfo(1, ID_INDICATOR_TEST, SBPS_NOBORDERS, 40);
        return 0;
    }
    afx_msg void OnMain() { Handled("main"); }
    // Its command id, 32768, is 0x8000: the first value that turns negative when held in a signed
    // 16-bit number, so this handler also covers ids with the top bit set.
    afx_msg void OnEscape() { Handled("escape"); }
    afx_msg void OnDisabled() { Handled("disabled"); }
    // Asked both when a menu opens and when the command itself arrives, so disabling here also
    // keeps OnDisabled from running.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateIndicator(CCmdUI* pCmdUI) { pCmdUI->SetText(g_indicator); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestMain, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestMain, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_ALL, &CTestMain::OnMain)
    ON_COMMAND(ID_CMD_DOC, &CTestMain::OnMain)
    ON_COMMAND(ID_CMD_CHILD, &CTestMain::OnMain)
    ON_COMMAND(ID_CMD_APP, &CTestMain::OnMain)
    ON_COMMAND(ID_CMD_MAIN, &CTestMain::OnMain)
    ON_COMMAND(ID_CMD_ESCAPE, &CTestMain::OnEscape)
    ON_COMMAND(ID_CMD_DISABLED, &CTestMain::OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, &CTestMain::OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_TEST, &CTestMain::OnUpdateIndicator)
END_MESSAGE_MAP()

// A frame whose window refuses to be created.
class CRefusingFrame : public CFrameWnd
{
public:
    // Counts living objects, so the test can tell whether a failed creation deleted the frame.
    static int s_alive;
    CRefusingFrame() { ++s_alive; }
    ~CRefusingFrame() override { --s_alive; }
    // Answering WM_CREATE with -1 makes Windows destroy the new window and return no handle.
    afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};
int CRefusingFrame::s_alive = 0;
BEGIN_MESSAGE_MAP(CRefusingFrame, CFrameWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp("図面テスト") {}
    BOOL InitInstance() override
    {
        // The application takes over the template and deletes it, so no pointer is kept here.
        AddDocTemplate(new CMultiDocTemplate(IDR_DRAWTYPE, RUNTIME_CLASS(CTestDoc),
                                             RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTestView)));
        CTestMain* pMain = new CTestMain;
        // FWS_ADDTOTITLE lets the frame add the active document's name to its title, giving "図面テスト
        // - b.tst" while b.tst is active.
        if (!pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
            // A failed LoadFrame leaves the object to its creator, so it must be deleted here.
            delete pMain;
            return FALSE;
        }
        // AfxGetMainWnd and the fixture find the frame through this member.
        m_pMainWnd = pMain;
        pMain->ShowWindow(SW_SHOWNORMAL);
        pMain->UpdateWindow();
        return TRUE;
    }
    afx_msg void OnAll() { Handled("app"); }
    DECLARE_MESSAGE_MAP()
};
// ID_CMD_MAIN has no entry here, which leaves it to the main frame, the last stop of the route.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_CMD_ALL, &CTestApp::OnAll)
    ON_COMMAND(ID_CMD_DOC, &CTestApp::OnAll)
    ON_COMMAND(ID_CMD_CHILD, &CTestApp::OnAll)
    ON_COMMAND(ID_CMD_APP, &CTestApp::OnAll)
END_MESSAGE_MAP()

std::string TempFolder()
{
    char tmp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, tmp);
    // The path from GetTempPathA ends in a backslash, so none is added. The process id keeps test
    // programs running side by side out of each other's files.
    std::string dir = std::string(tmp) + "afx_win_mdi_" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

std::string WriteFile(const std::string& dir, const char* name, const char* text)
{
    std::string path = dir + "\\" + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison.
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class MdiProgram : public ::testing::Test
{
protected:
    std::unique_ptr<CTestApp> app;
    std::string dir;
    // Not owned: a frame deletes itself once its window is destroyed, so this pointer dangles
    // after a test closes the main window.
    CTestMain* main = nullptr;

    void SetUp() override
    {
        lscriptClear();
        ltraceClear();
        ltraceEnable(TRUE);
        // With this set, a box or dialog without a queued answer throws at once instead of waiting
        // for a user.
        lscriptSetUnattended(TRUE);
        AfxTestClear();
        g_handled.clear();
        g_childMinimised = false;
        g_viewInClient = false;
        g_indicator = "";
        g_sizeFails = false;
        // The application object must exist before AfxWinInit, which fills in the current
        // application. The assertions below stop at the first failure, and TearDown then still
        // runs with a valid app.
        app = std::make_unique<CTestApp>();
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
        ASSERT_TRUE(app->InitApplication());
        ASSERT_TRUE(app->InitInstance());
        main = static_cast<CTestMain*>(app->m_pMainWnd);
        dir = TempFolder();
    }

    void TearDown() override
    {
        // Whatever is left closes without questions.
        app->CloseAllDocuments(FALSE);
        // Null when the test has closed the program itself or when SetUp failed before the frame
        // existed.
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        EXPECT_EQ(g_docsAlive, 0);
        // Destroying the main window posts a quit message. It has to leave the thread's queue
        // here, or it would end the message loop of the next test.
        AfxTestPumpMessages();
        app.reset();
        // Checked before the clearing below, so a driver answer that the test queued but never
        // used counts as a failure.
        EXPECT_EQ(AfxTestPendingCount(), 0);
        AfxTestClear();
        lscriptClear();
    }

    // Writes the file first and opens it through the application, as a user's open would. Returns
    // null if opening fails.
    CTestDoc* Open(const char* name, const char* text)
    {
        return static_cast<CTestDoc*>(app->OpenDocumentFile(WriteFile(dir, name, text).c_str()));
    }

    // Goes through the document's first view and gives null when it has none. The search climbs
    // the parents, so it also works when a client window sits between view and frame.
    CFrameWnd* FrameOf(CDocument* pDoc)
    {
        POSITION pos = pDoc->GetFirstViewPosition();
        return pos ? pDoc->GetNextView(pos)->GetParentFrame() : nullptr;
    }

    // A menu command as the menu bar sends it.
    void Command(UINT nID) { main->SendMessage(WM_COMMAND, nID, 0); }
};

TEST_F(MdiProgram, MainFrameLoadsMenuAcceleratorsTitleAndStatusBar)
{
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(::IsWindow(main->m_hWnd));
    EXPECT_EQ(AfxGetMainWnd(), main);
    HMENU hMenu = ::GetMenu(main->m_hWnd);
    ASSERT_NE(hMenu, nullptr);
    EXPECT_EQ(hMenu, main->m_hMenuDefault);
    EXPECT_EQ(::GetMenuItemCount(hMenu), 2);
    // 57601 is 0xE101, the framework's standard id for the File Open command.
    EXPECT_EQ(::GetMenuItemID(::GetSubMenu(hMenu, 0), 0), 57601u);
    ASSERT_NE(main->m_hAccelTable, nullptr);
    // Without a buffer the call copies nothing and returns the number of entries.
    EXPECT_EQ(::CopyAcceleratorTableA(main->m_hAccelTable, nullptr, 0), 3);
    CString title;
    main->GetWindowText(title);
    EXPECT_STREQ(title, "図面テスト");
    ASSERT_NE(main->m_hWndMDIClient, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(main->m_hWndMDIClient), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(main->GetMessageBar(), &main->m_wndStatusBar);

    // The status bar and the MDI client share the client area.
    CRect client, bar, mdi;
    main->GetClientRect(&client);
    main->m_wndStatusBar.GetWindowRect(&bar);
    // GetWindowRect gives screen coordinates; both rectangles are converted so they can be
    // compared with the client area.
    main->ScreenToClient(&bar);
    ::GetWindowRect(main->m_hWndMDIClient, &mdi);
    main->ScreenToClient(&mdi);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_GT(bar.Height(), 0);
    EXPECT_EQ(mdi.bottom, bar.top);

    main->SetMessageText("準備完了");
    EXPECT_STREQ(main->m_wndStatusBar.GetPaneText(0), "準備完了");
    // A menu item's prompt is the first line of its string.
    CString prompt;
    main->GetMessageString(ID_CMD_ALL, prompt);
    EXPECT_STREQ(prompt, "全部のコマンド");
    // The low word carries the item's id and the high word its flags, as Windows sends it while
    // the user moves through a menu.
    main->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_CMD_ALL, MF_STRING), 0);
    EXPECT_STREQ(main->m_wndStatusBar.GetPaneText(0), "全部のコマンド");

    // The accelerator table turns Esc into its command.
    MSG msg = {};
    msg.hwnd = main->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    msg.lParam = 1;
    // TRUE means the key was used up. The command was sent, not posted, so its tag is already in
    // the list on the next line.
    EXPECT_TRUE(app->PreTranslateMessage(&msg));
    EXPECT_EQ(g_handled, std::vector<std::string>{"escape"});
}

TEST_F(MdiProgram, TwoDocumentsOpenInChildFramesWithViews)
{
    CTestDoc* a = Open("a.tst", "alpha");
    ASSERT_NE(a, nullptr);
    CTestDoc* b = Open("b.tst", "beta");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_STREQ(a->m_strText, "alpha");
    EXPECT_STREQ(b->m_strText, "beta");
    EXPECT_STREQ(a->GetTitle(), "a.tst");
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);

    CFrameWnd* fa = FrameOf(a);
    CFrameWnd* fb = FrameOf(b);
    ASSERT_NE(fa, nullptr);
    ASSERT_NE(fb, nullptr);
    EXPECT_TRUE(fa->IsKindOf(RUNTIME_CLASS(CTestChild)));
    EXPECT_NE(fa, fb);
    EXPECT_EQ(fa->GetParentFrame(), main);
    ASSERT_NE(fb->GetActiveView(), nullptr);
    EXPECT_TRUE(fb->GetActiveView()->IsKindOf(RUNTIME_CLASS(CTestView)));
    EXPECT_EQ(fb->GetActiveDocument(), b);
    // frames and views have the system's arrow cursor, loaded once
    EXPECT_EQ(AfxGetArrowCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    for (CWnd* w : {static_cast<CWnd*>(fa), static_cast<CWnd*>(fb->GetActiveView())})
        EXPECT_EQ((HCURSOR)::GetClassLongPtrA(w->m_hWnd, GCLP_HCURSOR), AfxGetArrowCursor());

    // The last one opened is active; its title joins the application's
    // and the template's menu is shown.
    EXPECT_EQ(main->MDIGetActive(), fb);
    EXPECT_EQ(main->GetActiveFrame(), fb);
    CString title;
    main->GetWindowText(title);
    EXPECT_STREQ(title, "図面テスト - b.tst");
    // The shared menu belongs to the multi-document template class, hence the cast from the
    // general template pointer.
    HMENU hShared = static_cast<CMultiDocTemplate*>(a->GetDocTemplate())->m_hMenuShared;
    ASSERT_NE(hShared, nullptr);
    EXPECT_EQ(::GetMenu(main->m_hWnd), hShared);

    // The next child, and the same path again: the open document comes
    // forward instead of a second one.
    main->MDINext();
    EXPECT_EQ(main->MDIGetActive(), fa);
    main->MDIActivate(fb);
    // The name differs from "a.tst" in case alone, so this also checks that paths are compared
    // without regard to case.
    EXPECT_EQ(app->OpenDocumentFile((dir + "\\A.TST").c_str()), a);
    EXPECT_EQ(main->MDIGetActive(), fa);
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);

    // Closing one child frame closes its document; the other stays.
    fa->SendMessage(WM_CLOSE);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    EXPECT_EQ(main->MDIGetActive(), fb);
    // Closing the last child brings back the default menu and the plain title. After each close
    // the frame and document pointers are dead, so only counts and the main frame are examined.
    fb->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_docsAlive, 0);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_EQ(::GetMenu(main->m_hWnd), main->m_hMenuDefault);
    main->GetWindowText(title);
    EXPECT_STREQ(title, "図面テスト");
}

TEST_F(MdiProgram, MenuCommandsRouteThroughViewDocumentFramesAndApplication)
{
    CTestDoc* a = Open("route.tst", "r");
    ASSERT_NE(a, nullptr);
    // The active child goes first: its view, the view's document, the
    // child frame, then the application; the main frame comes after them.
    struct Case { UINT nID; const char* handler; } cases[] = {
        {ID_CMD_ALL, "view"},     // every target has a handler
        {ID_CMD_DOC, "doc"},      // document, child, main, application
        {ID_CMD_CHILD, "child"},  // child, main, application
        {ID_CMD_APP, "app"},      // main and application
        {ID_CMD_MAIN, "main"},    // main only
    };
    for (const Case& c : cases) {
        g_handled.clear();
        Command(c.nID);
        // Comparing the whole list, not just its first entry, shows that the command stopped at
        // its first handler.
        EXPECT_EQ(g_handled, std::vector<std::string>{c.handler}) << c.nID;
    }
    // An accelerator key of the main frame reaches the active view too.
    g_handled.clear();
    MSG msg = {};
    // The key is addressed to the view, yet the table belongs to the main frame: translation
    // climbs from the message's window through its parents.
    msg.hwnd = FrameOf(a)->GetActiveView()->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F2;
    msg.lParam = 1;
    EXPECT_TRUE(app->PreTranslateMessage(&msg));
    EXPECT_EQ(g_handled, std::vector<std::string>{"view"});

    // A command whose update handler disables it does not run.
    g_handled.clear();
    Command(ID_CMD_DISABLED);
    EXPECT_TRUE(g_handled.empty());

    // Opening the Edit menu asks the handlers: items without one are
    // greyed, the others enabled.
    HMENU hEdit = ::GetSubMenu(::GetMenu(main->m_hWnd), 1);
    // The low word, 1, is the position of the Edit menu in the bar; FALSE in the high word says
    // that it is not the system menu.
    main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hEdit), MAKELPARAM(1, FALSE));
    EXPECT_EQ(::GetMenuState(hEdit, ID_CMD_ALL, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(::GetMenuState(hEdit, ID_CMD_DISABLED, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    EXPECT_EQ(::GetMenuState(hEdit, ID_CMD_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
}

TEST_F(MdiProgram, ModalDialogIsAnsweredByTheDriver)
{
    CTestDoc* a = Open("dlg.tst", "d");
    ASSERT_NE(a, nullptr);
    CTestView* view = static_cast<CTestView*>(FrameOf(a)->GetActiveView());
    bool sawInitialValue = false;
    // Registered beforehand because DoModal runs inside the Command call. Capturing locals by
    // reference works since the action finishes before that call returns.
    AfxTestOnDialog(IDD_NAME, [&](CDialog& dlg) {
        CString s;
        dlg.GetDlgItemText(IDC_NAME, s);
        sawInitialValue = s == "初期";
        dlg.SetDlgItemText(IDC_NAME, "表ソ");
        dlg.CheckDlgButton(IDC_FLAG, BST_CHECKED);
        AfxTestPressButton(dlg, IDOK);
    });
    Command(ID_CMD_DIALOG);
    EXPECT_TRUE(sawInitialValue);
    EXPECT_EQ(view->m_nDialogResult, IDOK);
    EXPECT_STREQ(view->m_strDialogName, "表ソ");
    EXPECT_EQ(view->m_bDialogFlag, 1);
    EXPECT_TRUE(a->IsModified());
    EXPECT_GE(ltraceFind("CDialog::DoModal(200)"), 0);
    // A modal dialog disables its owner while it runs; this checks that the owner was enabled
    // again.
    EXPECT_TRUE(main->IsWindowEnabled());

    // A scripted button alone: Cancel keeps the members.
    lscriptPush("CDialog::DoModal", IDCANCEL);
    Command(ID_CMD_DIALOG);
    EXPECT_EQ(view->m_nDialogResult, IDCANCEL);
    // The second run built a new dialog, so the name is the initial one again, not the text
    // entered in the first run.
    EXPECT_STREQ(view->m_strDialogName, "初期");

    // Validation: a bad number shows its box (answered) and keeps the
    // dialog open; the action then cancels.
    AfxTestOnDialog(IDD_NAME, [](CDialog& dlg) {
        dlg.SetDlgItemText(IDC_COUNT, "12x");
        // Pressing OK opens the validation box inside the next call, so its answer has to be
        // queued first.
        lscriptPush("AfxMessageBox", IDOK);
        AfxTestPressButton(dlg, IDOK);
        EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
        AfxTestPressButton(dlg, IDCANCEL);
    });
    Command(ID_CMD_DIALOG);
    EXPECT_EQ(view->m_nDialogResult, IDCANCEL);
    // A used-up answer proves that the box really appeared.
    EXPECT_FALSE(lscriptPending("AfxMessageBox"));
}

TEST_F(MdiProgram, UnansweredModalLoopFailsAtOnce)
{
    CTestDoc* a = Open("none.tst", "n");
    ASSERT_NE(a, nullptr);
    // Nobody answered: the command fails at once, through the window
    // procedure, instead of waiting.
    EXPECT_THROW(Command(ID_CMD_DIALOG), LSYS_CStdException);
    EXPECT_GE(ltraceFind("UNANSWERED(CDialog::DoModal)"), 0);
    EXPECT_THROW(AfxMessageBox("質問"), LSYS_CStdException);
    EXPECT_GE(ltraceFind("UNANSWERED(AfxMessageBox)"), 0);
    // The action that does not end its dialog counts as not answered.
    AfxTestOnDialog(IDD_NAME, [](CDialog&) {});
    // The empty action returns with the dialog still open. The exception must also unwind the
    // modal state, which the check of the main window confirms.
    EXPECT_THROW(Command(ID_CMD_DIALOG), LSYS_CStdException);
    EXPECT_TRUE(main->IsWindowEnabled());
}

TEST_F(MdiProgram, ClosingAsksForModifiedDocumentsAndEndsCleanly)
{
    CTestDoc* a = Open("one.tst", "first");
    CTestDoc* b = Open("two.tst", "second");
    ASSERT_TRUE(a && b);
    a->m_strText = "changed";
    a->SetModifiedFlag();
    b->SetModifiedFlag();

    // Cancel keeps everything open.
    lscriptPush("AfxMessageBox", IDCANCEL);
    main->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(main->m_hWnd));
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
    int ask = ltraceFind("AfxMessageBox(");
    ASSERT_GE(ask, 0);
    EXPECT_NE(ltraceEntries()[ask].find("one.tst への変更を保存しますか?"), std::string::npos);

    // Yes saves the first, No drops the second; then the program ends.
    ltraceClear();
    // Answers are used in the order they are queued, and documents are asked about in the order
    // they were opened: Yes goes to one.tst, No to two.tst.
    lscriptPush("AfxMessageBox", IDYES);
    lscriptPush("AfxMessageBox", IDNO);
    // Copied because the frame object is gone once its window has closed.
    HWND hMain = main->m_hWnd;
    main->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hMain));
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(g_docsAlive, 0);
    EXPECT_EQ(ltraceEntries("AfxMessageBox(").size(), 2u);
    // Compares the seven bytes of "changed" and leaves whatever follows them out of the check.
    EXPECT_EQ(ReadFile(dir + "\\one.tst").substr(0, 7), "changed");
    EXPECT_EQ(ReadFile(dir + "\\two.tst"), "second");
    EXPECT_EQ(AfxTestPumpMessages(), 1);  // the quit message
}

TEST_F(MdiProgram, NewDocumentIsSavedUnderTheNameTheFileDialogAnswers)
{
    app->OnFileNew();
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CTestDoc* doc = static_cast<CTestDoc*>(child->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->GetTitle(), "Drawing1");
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    doc->m_strText = "新しい";
    doc->SetModifiedFlag();

    // Closing the child asks; Yes asks for a name, which the test gives.
    std::string path = dir + "\\saved.tst";
    ::DeleteFileA(path.c_str());
    // Two answers for two steps: Yes to saving, then the path, which is needed because a new
    // document has none.
    lscriptPush("AfxMessageBox", IDYES);
    AfxTestAnswerFileDialog(path.c_str());
    child->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_docsAlive, 0);
    EXPECT_GE(ltraceFind("CFileDialog::DoModal("), 0);
    // Three characters of two bytes each in the double-byte encoding the literals use, so six
    // bytes are compared.
    EXPECT_EQ(ReadFile(path).substr(0, 6), "新しい");

    // A cancelled file dialog keeps the document open and unsaved.
    app->OnFileNew();
    doc = static_cast<CTestDoc*>(main->MDIGetActive()->GetActiveDocument());
    // The number goes on counting although the first document is closed and was saved under
    // another name.
    EXPECT_STREQ(doc->GetTitle(), "Drawing2");
    doc->SetModifiedFlag();
    lscriptPush("AfxMessageBox", IDYES);
    // Null stands for Cancel in the file dialog. That cancels the closing too, so the document
    // stays alive until TearDown closes it without asking.
    AfxTestAnswerFileDialog(nullptr);
    main->MDIGetActive()->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_docsAlive, 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(MdiProgram, FileOpenCommandOpensWhatTheFileDialogAnswers)
{
    std::string path = WriteFile(dir, "picked.tst", "picked");
    AfxTestAnswerFileDialog(path.c_str());
    Command(ID_FILE_OPEN);
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    CTestDoc* doc = static_cast<CTestDoc*>(child->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(doc->m_strText, "picked");
    EXPECT_EQ(lstrcmpiA(doc->GetPathName(), path.c_str()), 0);
    // Cancel opens nothing.
    AfxTestAnswerFileDialog(nullptr);
    Command(ID_FILE_OPEN);
    // Still the one document from the first command.
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

TEST_F(MdiProgram, FrameworkExceptionsInHandlersAreReportedThere)
{
    ASSERT_NE(Open("ex.tst", "e"), nullptr);
    // A memory exception in a command is reported by a box and the
    // command counts as handled; a user exception was reported already.
    lscriptPush("AfxMessageBox", IDOK);
    EXPECT_EQ(main->SendMessage(WM_COMMAND, ID_CMD_THROW_MEM), 1);
    EXPECT_FALSE(lscriptPending("AfxMessageBox"));
    ltraceClear();
    // No answer is queued here on purpose: a box would leave a trace entry, and the trace must
    // stay empty.
    main->SendMessage(WM_COMMAND, ID_CMD_THROW_USER);
    EXPECT_TRUE(ltraceEntries("AfxMessageBox(").empty());
}

TEST_F(MdiProgram, OtherExceptionsOfHandlersComeBackFromTheCallThatRanThem)
{
    CTestDoc* a = Open("size.tst", "s");
    ASSERT_NE(a, nullptr);
    CMDIChildWnd* f = static_cast<CMDIChildWnd*>(FrameOf(a));
    ASSERT_NE(f, nullptr);
    // Each call resizes the child frame, whose handler fails: the failure
    // comes back from that call, not from some later one.
    const struct {
        const char* call;
        std::function<void()> run;
    } calls[] = {
        {"MDIMaximize", [&] { main->MDIMaximize(f); }},
        {"MDIRestore", [&] { main->MDIRestore(f); }},
        {"child MDIMaximize", [&] { f->MDIMaximize(); }},
        {"child MDIRestore", [&] { f->MDIRestore(); }},
        {"MDITile", [&] { main->MDITile(MDITILE_VERTICAL); }},
        {"MDICascade", [&] { main->MDICascade(); }},
        {"MoveWindow", [&] { f->MoveWindow(0, 0, 150, 110); }},
        {"SetWindowPos", [&] { f->SetWindowPos(nullptr, 0, 0, 160, 120, SWP_NOZORDER | SWP_NOMOVE); }},
    };
    for (const auto& c : calls) {
        // Raised just around the call, so that other messages find a working handler.
        g_sizeFails = true;
        EXPECT_THROW(c.run(), std::runtime_error) << c.call;
        g_sizeFails = false;
        // An unrelated command gives a stored exception the chance to surface; none may, as it
        // should have left with the call above.
        EXPECT_NO_THROW(main->SendMessage(WM_COMMAND, ID_CMD_MAIN)) << "nothing left over after " << c.call;
    }
}

TEST_F(MdiProgram, IdlePassUpdatesTheStatusBarPanes)
{
    EXPECT_STREQ(main->m_wndStatusBar.GetPaneText(1), "表示");
    g_indicator = "作図中";
    // The first idle pass, count 0, updates the panes through their update handlers, so the new
    // text appears here and not when g_indicator is assigned.
    EXPECT_TRUE(app->OnIdle(0));   // more idle work to come
    EXPECT_STREQ(main->m_wndStatusBar.GetPaneText(1), "作図中");
    EXPECT_FALSE(app->OnIdle(1));  // then nothing more
}

TEST_F(MdiProgram, ChildFrameMayOpenMinimised)
{
    // Read while the child window is being created, so it has to be set before Open.
    g_childMinimised = true;
    CTestDoc* a = Open("small.tst", "s");
    ASSERT_NE(a, nullptr);
    CFrameWnd* f = FrameOf(a);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsIconic());
    EXPECT_TRUE(f->IsWindowVisible());
}

TEST_F(MdiProgram, ViewInsideAClientWindowBecomesTheActiveView)
{
    g_viewInClient = true;
    CTestDoc* a = Open("inner.tst", "i");
    ASSERT_NE(a, nullptr);
    CFrameWnd* f = FrameOf(a);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->GetActiveView(), nullptr);
    // Id 1 shows that the view was found inside the client window, since a search for
    // AFX_IDW_PANE_FIRST alone would stop at the client window itself.
    EXPECT_EQ(f->GetActiveView()->GetDlgCtrlID(), 1);
    Command(ID_CMD_ALL);
    EXPECT_EQ(g_handled, std::vector<std::string>{"view"});
}

TEST_F(MdiProgram, RunPumpsUntilQuitAndSwallowsKickIdle)
{
    main->PostMessage(WM_KICKIDLE);
    main->PostMessage(WM_COMMAND, ID_CMD_MAIN);
    ::PostQuitMessage(7);
    // The quit message is delivered once the posted messages are used up, so both of them are
    // handled before Run returns the exit code 7.
    EXPECT_EQ(app->Run(), 7);
    EXPECT_EQ(g_handled, std::vector<std::string>{"main"});
}

TEST_F(MdiProgram, FailedFrameCreationLeavesTheObjectToItsCreator)
{
    CRefusingFrame* p = new CRefusingFrame;
    EXPECT_FALSE(p->LoadFrame(IDR_MAINFRAME));
    EXPECT_EQ(CRefusingFrame::s_alive, 1);  // not deleted behind the caller's back
    EXPECT_EQ(p->m_hWnd, nullptr);
    // Still the caller's job after the failure; a frame that had already deleted itself would be
    // deleted twice here.
    delete p;
    EXPECT_EQ(CRefusingFrame::s_alive, 0);
}

} // namespace

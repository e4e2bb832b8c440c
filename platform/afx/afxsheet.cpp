// CPropertySheet and CPropertyPage (see afx/afxsheet.h).
#include "afx/afxwin.h"
#include "afx/afxsheet.h"
#include <cstring>

// Wraps the system's property sheet so that a sheet and its pages behave as window objects. Pages
// gather in m_pages; Create turns them into system page entries, calls PropertySheetA and relies
// on AfxHookNextWindow to tie the windows being made to their C++ objects. From then on PSN_
// notifications reach the page's OnNotify, which asks the page's virtual-style handlers and hands
// their answer back, while sheet methods send PSM_ messages. Before Create, those sheet methods
// only record state in m_psh, m_strCaption and m_pages for Create to use.
void AfxHookNextWindow(CWnd*);
void AfxUnhookNextWindow(CWnd*);

namespace {
// The style the sheet being made gets (its template is changed before the
// system makes the window).
thread_local DWORD t_dwSheetStyle = 0;
// Tells SheetCallback that a Create on this thread has set t_dwSheetStyle. The style alone could
// not show this, since zero is a value it may hold.
thread_local bool t_bSheetStyle = false;
} // namespace

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(MAKEINTRESOURCEA(nIDTemplate), nIDCaption)
{
}

CPropertyPage::CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName, nullptr), m_bFirstSetActive(TRUE), m_pSheet(nullptr)
{
    std::memset(&m_psp, 0, sizeof m_psp);
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_DEFAULT;
    m_psp.pszTemplate = lpszTemplateName;
    // With a zero ID the caption stays empty, so SheetEntry sets no title and the tab shows the
    // caption of the dialog template.
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::~CPropertyPage() {}

void CPropertyPage::SetCaption(LPCSTR lpszCaption)
{
    m_strCaption = lpszCaption ? lpszCaption : "";
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation only clears the flag. Later ones copy the members to the controls
    // again, so changes made while another page was in front become visible.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // Copies the controls to the members. A failed exchange gives FALSE, which OnNotify turns into
    // a refusal to leave the page.
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset()
{
    OnCancel();
}

BOOL CPropertyPage::OnQueryCancel()
{
    return TRUE;
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    if (!m_hWnd)
        return;
    // The page's dialog is a child of the sheet window, so its parent is the window that takes
    // PSM_CHANGED. This works without m_pSheet.
    HWND hSheet = ::GetParent(m_hWnd);
    ::SendMessageA(hSheet, bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

UINT CALLBACK CPropertyPage::PageCallback(HWND, UINT uMsg, LPPROPSHEETPAGEA ppsp)
{
    // the page's dialog is the next window this thread makes
    if (uMsg == PSPCB_CREATE && ppsp)
        AfxHookNextWindow(reinterpret_cast<CPropertyPage*>(ppsp->lParam));
    // For PSPCB_CREATE a nonzero result lets the page be made; zero would stop it.
    return 1;
}

// Builds the entry from a copy, so m_psp keeps its own values and a caption set later is picked up
// by the next call.
PROPSHEETPAGEA CPropertyPage::SheetEntry()
{
    PROPSHEETPAGEA psp = m_psp;
    psp.dwFlags |= PSP_USECALLBACK;
    psp.pfnCallback = &CPropertyPage::PageCallback;
    psp.pfnDlgProc = reinterpret_cast<DLGPROC>(&CPropertyPage::AfxDlgProc);
    // PageCallback casts this value back to CPropertyPage*, so it must stay the page pointer
    // itself.
    psp.lParam = reinterpret_cast<LPARAM>(this);
    if (!psp.hInstance)
        psp.hInstance = AfxGetResourceHandle();
    if (!m_strCaption.IsEmpty()) {
        psp.dwFlags |= PSP_USETITLE;
        // Points into m_strCaption's own buffer, so the caption must not change until the system
        // has taken the entry.
        psp.pszTitle = m_strCaption;
    }
    return psp;
}

// A dialog procedure's return value only says that the message was handled. The real answer goes
// into DWLP_MSGRESULT, where the sheet reads it, and into *pResult.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    LRESULT r = 0;
    switch (pHdr->code) {
    case PSN_SETACTIVE:
        // Here -1 refuses the activation and makes the sheet try another page.
        r = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        // The sense is reversed: for the system TRUE means "stay", so an OnKillActive that returns
        // TRUE is answered with FALSE. PSN_QUERYCANCEL works the same way.
        r = OnKillActive() ? FALSE : TRUE;
        break;
    case PSN_APPLY:
        r = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        r = OnQueryCancel() ? FALSE : TRUE;
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, r);
    *pResult = r;
    return TRUE;
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet()
{
    CommonConstruct(nullptr, 0);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    CommonConstruct(pParentWnd, iSelectPage);
    m_strCaption = pszCaption ? pszCaption : "";
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage)
{
    std::memset(&m_psh, 0, sizeof m_psh);
    m_psh.dwSize = sizeof m_psh;
    // Makes the system read ppsp, an array of page structures, instead of an array of page
    // handles.
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
}

CPropertySheet::~CPropertySheet()
{
    if (m_hWnd)
        DestroyWindow();
}

// Runs inside PropertySheetA, before the sheet window exists. It gets no pointer to the sheet
// object, so the wanted style comes through the thread's variables.
int CALLBACK CPropertySheet::SheetCallback(HWND, UINT message, LPARAM lParam)
{
    if (message == PSCB_PRECREATE && lParam && t_bSheetStyle) {
        // the template of the sheet: the classic or the extended form
        BYTE* p = reinterpret_cast<BYTE*>(lParam);
        // An extended template starts with the words 1 and 0xFFFF, bytes 01 00 FF FF, and has its
        // style after the help ID and extended style, at offset 12. A classic template starts with
        // the style.
        bool bEx = p[0] == 1 && p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF;
        DWORD* pStyle = reinterpret_cast<DWORD*>(p + (bEx ? 12 : 0));
        // These bits must survive the replacement. DS_SETFONT, for one, says that font data
        // follows in the template, so losing it would make the rest be misread.
        DWORD keep = *pStyle & (DS_SETFONT | DS_3DLOOK | DS_CONTROL | DS_FIXEDSYS | DS_SHELLFONT);
        *pStyle = t_dwSheetStyle | keep | ((t_dwSheetStyle & WS_CHILD) ? DS_CONTROL : 0);
    }
    return 0;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    if (m_hWnd)
        return FALSE;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    // -1 asks for the default: a visible popup frame with caption and system menu.
    if (dwStyle == static_cast<DWORD>(-1))
        dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | WS_VISIBLE;
    const bool bChild = (dwStyle & WS_CHILD) != 0;
    // The entries must outlive the PropertySheetA call, since m_psh.ppsp points into this vector.
    // It is filled completely before data() is taken, as growth would move it.
    std::vector<PROPSHEETPAGEA> psps;
    for (INT_PTR i = 0; i < m_pages.GetSize(); ++i) {
        CPropertyPage* pPage = static_cast<CPropertyPage*>(m_pages[i]);
        psps.push_back(pPage->SheetEntry());
    }
    // PSH_MODELESS makes PropertySheetA return at once with the window handle instead of running
    // its own loop.
    m_psh.dwFlags |= PSH_MODELESS | PSH_USECALLBACK | PSH_PROPSHEETPAGE;
    if (bChild)
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.pfnCallback = &CPropertySheet::SheetCallback;
    m_psh.hwndParent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.nPages = static_cast<UINT>(psps.size());
    m_psh.ppsp = psps.empty() ? nullptr : psps.data();
    // A start page chosen before enough pages were added falls back to the first: with 3 pages,
    // index 3 becomes 0.
    if (m_psh.nStartPage >= m_psh.nPages)
        m_psh.nStartPage = 0;
    t_dwSheetStyle = dwStyle;
    t_bSheetStyle = true;
    HWND h = AfxCallSystem([&] {
        // The hook is set directly before the call, so that the sheet window is the next one made.
        // PageCallback sets its own hook later, when a page's dialog is due.
        AfxHookNextWindow(this);
        HWND hSheet = reinterpret_cast<HWND>(::PropertySheetA(&m_psh));
        AfxUnhookNextWindow(this);
        return hSheet;
    });
    t_bSheetStyle = false;
    // Both are needed: the system must have made a window and the hook must have attached it to
    // this object.
    if (!h || !m_hWnd)
        return FALSE;
    // Done only after success, so a page dialog made during PropertySheetA does not get its
    // m_pSheet from this call until its creation is over.
    for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
        static_cast<CPropertyPage*>(m_pages[i])->m_pSheet = this;
    if (dwExStyle)
        ModifyStyleEx(0, dwExStyle);
    if (bChild)
        FitChildSheet();
    return TRUE;
}

void CPropertySheet::FitChildSheet()
{
    // a child sheet has no buttons: it ends below its tab control
    static const int s_buttons[] = {IDOK, IDCANCEL, IDHELP, 0x3021};
    for (int id : s_buttons)
        if (HWND hButton = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(hButton, SW_HIDE);
    HWND hTab = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
    if (!hTab)
        return;
    // Taken in screen coordinates, then mapped as two points into the sheet's client area to be
    // comparable with rcClient.
    RECT rcTab;
    ::GetWindowRect(hTab, &rcTab);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&rcTab), 2);
    RECT rcClient;
    ::GetClientRect(m_hWnd, &rcClient);
    RECT rcWnd;
    ::GetWindowRect(m_hWnd, &rcWnd);
    // Cuts the space right of the tab control and leaves a margin as wide as the left one. With a
    // window 400 wide, client width 390 and the tab from 7 to 370, cx is 400 - 20 + 7 = 387. The
    // height follows the same rule.
    int cx = (rcWnd.right - rcWnd.left) - (rcClient.right - rcTab.right) + rcTab.left;
    int cy = (rcWnd.bottom - rcWnd.top) - (rcClient.bottom - rcTab.bottom) + rcTab.top;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage)
        return;
    // Before Create this is all that happens. With a live sheet the page is also handed to the
    // system, and the entry is taken out again if that fails, so m_pages keeps matching the tabs.
    m_pages.Add(pPage);
    if (!m_hWnd)
        return;
    PROPSHEETPAGEA psp = pPage->SheetEntry();
    HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
    if (!hPage || !::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage))) {
        // A handle the sheet accepted belongs to it; only a refused one is destroyed here.
        if (hPage)
            ::DestroyPropertySheetPage(hPage);
        m_pages.RemoveAt(m_pages.GetSize() - 1);
        return;
    }
    pPage->m_pSheet = this;
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    int n = GetPageIndex(pPage);
    if (n >= 0)
        RemovePage(n);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* pPage = GetPage(nPage);
    // Sent while nPage still means the same page in both lists. The page object is only detached,
    // not deleted.
    if (m_hWnd)
        ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, static_cast<WPARAM>(nPage), 0);
    m_pages.RemoveAt(nPage);
    if (pPage)
        pPage->m_pSheet = nullptr;
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    if (nPage < 0 || nPage >= GetPageCount())
        return nullptr;
    return static_cast<CPropertyPage*>(m_pages[nPage]);
}

// Gives the first match or -1, which RemovePage and SetActivePage then reject.
int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i] == pPage)
            return i;
    return -1;
}

int CPropertySheet::GetActiveIndex() const
{
    // Without a window the answer is the page Create would start with, not yet checked against the
    // page count.
    if (!m_hWnd)
        return static_cast<int>(m_psh.nStartPage);
    HWND hTab = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
    return hTab ? static_cast<int>(::SendMessageA(hTab, TCM_GETCURSEL, 0, 0)) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    // Before Create the choice is only remembered as the start page, and that counts as success.
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return AfxSendMessage(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0) != 0;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

CWnd* CPropertySheet::GetTabControl() const
{
    if (!m_hWnd)
        return nullptr;
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0)));
}

void CPropertySheet::SetTitle(LPCSTR lpszText, UINT nStyle)
{
    // Kept even when a window exists; Create reads its caption from here.
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd)
        ::SendMessageA(m_hWnd, PSM_SETTITLEA, nStyle, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strCaption)));
    else if (nStyle & PSH_PROPTITLE)
        m_psh.dwFlags |= PSH_PROPTITLE;
}

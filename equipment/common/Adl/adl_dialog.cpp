// The equipment's dialog bases (see adl_dialog.h).
#include "Adl/adl_dialog.h"

// Both OnDropdown handlers end here. The item's kind is settled in one of two ways, by its C++
// class if an object is attached to it, or by its window class name if not.
void adlTuneDropdown(CWnd* pDialog, UINT nID)
{
    if (!pDialog || !pDialog->m_hWnd)
        return;
    HWND hItem = ::GetDlgItem(pDialog->m_hWnd, (int)nID);
    // FromHandlePermanent finds only an object that is already attached and makes no temporary
    // one. That matters for the IsKindOf test below, since a temporary wrapper is a plain CWnd and
    // would not pass as a CComboBox.
    CWnd* pItem = hItem ? CWnd::FromHandlePermanent(hItem) : nullptr;
    if (!pItem) {
        // a combo box of the template without an object of its own
        char cls[16] = {};
        // A class name longer than 15 characters is cut to fit the buffer and cannot then equal
        // the 8 characters of "ComboBox".
        if (!hItem || !::GetClassNameA(hItem, cls, sizeof cls) || lstrcmpiA(cls, "ComboBox") != 0)
            return;
        // The object may be a temporary one that the framework deletes later, so the pointer must
        // not be kept after this call.
        pItem = CWnd::FromHandle(hItem);
    } else if (!pItem->IsKindOf(RUNTIME_CLASS(CComboBox)))
        return;
    BDL_TuneHeight(pDialog, pItem);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(ADL_CDialog, BDL_CDialog)

BEGIN_MESSAGE_MAP(ADL_CDialog, BDL_CDialog)
    ON_MESSAGE(WM_COMMANDHELP, &ADL_CDialog::OnCommandHelp)
    ON_MESSAGE(WM_HELPHITTEST, &ADL_CDialog::OnHelpHitTest)
    ON_COMMAND(ID_HELP, &ADL_CDialog::OnHelp)
    ON_WM_SHOWWINDOW()
    ON_CONTROL_RANGE(CBN_DROPDOWN, 0, 0xFFFF, &ADL_CDialog::OnDropdown)
END_MESSAGE_MAP()

ADL_CDialog::ADL_CDialog(UINT nIDTemplate, UINT nIDHelp, CWnd* pParentWnd)
    : BDL_CDialog(nIDTemplate, nIDHelp, pParentWnd), m_pRect(nullptr), m_byNoMove(0)
{
}

ADL_CDialog::ADL_CDialog(LPCSTR lpszTemplateName, UINT nIDTemplate, UINT nIDHelp, CWnd* pParentWnd)
    : BDL_CDialog(lpszTemplateName, nIDTemplate, nIDHelp, pParentWnd), m_pRect(nullptr), m_byNoMove(0)
{
}

ADL_CDialog::~ADL_CDialog() = default;

// The converted id is stored back, so a second request converts it again and the conversion must
// give the same result when repeated. With the range given in adl_help.h, 0x1001 becomes 0x1400,
// which is past 0x13FF and is not moved again.
LRESULT ADL_CDialog::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    m_nIDHelp = ADL_ConvHelpID(m_nIDHelp);
    return BDL_CDialog::OnCommandHelp(wParam, lParam);
}

LRESULT ADL_CDialog::OnHelpHitTest(WPARAM wParam, LPARAM lParam)
{
    m_nIDHelp = ADL_ConvHelpID(m_nIDHelp);
    return BDL_CDialog::OnHelpHitTest(wParam, lParam);
}

void ADL_CDialog::OnHelp()
{
    m_nIDHelp = ADL_ConvHelpID(m_nIDHelp);
    BDL_CDialog::OnHelp();
}

// The caller must have checked that m_pRect is set. A stored rectangle of (100,50)-(300,200) and a
// window of 400 by 300 give (100,50)-(500,350).
void ADL_CDialog::MoveToRect()
{
    CRect now;
    GetWindowRect(&now);
    m_pRect->right = m_pRect->left + now.Width();
    m_pRect->bottom = m_pRect->top + now.Height();
    MoveWindow(m_pRect, TRUE);
}

BOOL ADL_CDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_byNoMove) {
        // An empty rectangle counts as no stored position, so a fresh CRect from the owner lets
        // m_nLeftPlace decide on the first opening.
        if (m_pRect && !m_pRect->IsRectEmpty())
            MoveToRect();
        else if (m_nLeftPlace == 1)
            LeftWindow();
    }
    return TRUE;
}

void ADL_CDialog::OnShowWindow(BOOL bShow, UINT nStatus)
{
    BDL_CDialog::OnShowWindow(bShow, nStatus);
    if (bShow) {
        // The message arrives before the window becomes visible, so the move comes ahead of the
        // showing.
        if (!m_byNoMove && m_pRect && !m_pRect->IsRectEmpty())
            MoveToRect();
    } else if (m_pRect)
        GetWindowRect(m_pRect);
}

BOOL ADL_CDialog::DestroyWindow()
{
    // The position has to be read before the base class destroys the window. The owner's rectangle
    // must still exist at this point.
    if (m_pRect && m_hWnd)
        GetWindowRect(m_pRect);
    return BDL_CDialog::DestroyWindow();
}

void ADL_CDialog::OnDropdown(UINT nID) { adlTuneDropdown(this, nID); }

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(ADL_CPropertyPage, BDL_CPropertyPage)

BEGIN_MESSAGE_MAP(ADL_CPropertyPage, BDL_CPropertyPage)
    ON_MESSAGE(WM_COMMANDHELP, &ADL_CPropertyPage::OnCommandHelp)
    ON_MESSAGE(WM_HELPHITTEST, &ADL_CPropertyPage::OnHelpHitTest)
    ON_COMMAND(ID_HELP, &ADL_CPropertyPage::OnHelp)
    ON_CONTROL_RANGE(CBN_DROPDOWN, 0, 0xFFFF, &ADL_CPropertyPage::OnDropdown)
END_MESSAGE_MAP()

ADL_CPropertyPage::ADL_CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : BDL_CPropertyPage(nIDTemplate, nIDCaption) {}

ADL_CPropertyPage::ADL_CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption)
    : BDL_CPropertyPage(lpszTemplateName, nIDCaption)
{
}

ADL_CPropertyPage::~ADL_CPropertyPage() = default;

// The three help entries of the page each convert the id, because any of them can be the first to
// arrive.
LRESULT ADL_CPropertyPage::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    m_nIDHelp = ADL_ConvHelpID(m_nIDHelp);
    return BDL_CPropertyPage::OnCommandHelp(wParam, lParam);
}

LRESULT ADL_CPropertyPage::OnHelpHitTest(WPARAM wParam, LPARAM lParam)
{
    m_nIDHelp = ADL_ConvHelpID(m_nIDHelp);
    return BDL_CPropertyPage::OnHelpHitTest(wParam, lParam);
}

void ADL_CPropertyPage::OnHelp()
{
    m_nIDHelp = ADL_ConvHelpID(m_nIDHelp);
    BDL_CPropertyPage::OnHelp();
}

void ADL_CPropertyPage::OnDropdown(UINT nID) { adlTuneDropdown(this, nID); }

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(ADL_CComboBox, BDL_CComboBox)

BEGIN_MESSAGE_MAP(ADL_CComboBox, BDL_CComboBox)
END_MESSAGE_MAP()

ADL_CComboBox::ADL_CComboBox() = default;
ADL_CComboBox::~ADL_CComboBox() = default;

void ADL_CComboBox::TuneHeight()
{
    if (CWnd* parent = GetParent())
        BDL_TuneHeight(parent, this);
}

IMPLEMENT_DYNCREATE(ADL_CSpreadSheet, CDL_CSpreadSheet)

ADL_CSpreadSheet::ADL_CSpreadSheet() = default;
ADL_CSpreadSheet::~ADL_CSpreadSheet() = default;

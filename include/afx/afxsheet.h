// Property sheets over the common controls' property sheet: a sheet of
// pages with a tab control, made modeless; with WS_CHILD in its style the
// sheet is a child window of its parent (the sheet's dialog template gets
// that style before it is made) without the OK, Cancel, Apply and Help
// buttons, sized to its tab control.
//
// A page is a dialog made from its template when the sheet first shows
// it; the page object takes the window (its message map, OnInitDialog)
// and answers the sheet's notifications through OnSetActive,
// OnKillActive, OnApply, OnReset and OnQueryCancel.
#pragma once
#include "afx/afxwin.h"
#include <prsht.h>

class CPropertySheet;

class AFX_API CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    void SetModified(BOOL bChanged = TRUE);
    // The caption shown on the page's tab (before the sheet is made).
    void SetCaption(LPCSTR lpszCaption);
    CPropertySheet* GetSheet() const { return m_pSheet; }

    PROPSHEETPAGEA m_psp;
    CString m_strCaption;
    BOOL m_bFirstSetActive;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    static UINT CALLBACK PageCallback(HWND hWnd, UINT uMsg, LPPROPSHEETPAGEA ppsp);
    // The page's entry for the system's sheet: m_psp with the framework's
    // dialog procedure and callback, the resource module and the caption.
    PROPSHEETPAGEA SheetEntry();
    CPropertySheet* m_pSheet;
    friend class CPropertySheet;
};

class AFX_API CPropertySheet : public CWnd
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.GetSize()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    // The sheet's tab control (a temporary object), null before Create.
    CWnd* GetTabControl() const;
    void SetTitle(LPCSTR lpszText, UINT nStyle = 0);

    // Makes the sheet modeless; dwStyle (DWORD)-1 is a pop-up dialog's
    // style, a style with WS_CHILD makes a child sheet.
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);

    PROPSHEETHEADERA m_psh;
    CString m_strCaption;
    CPtrArray m_pages;
    CWnd* m_pParentWnd;

protected:
    static int CALLBACK SheetCallback(HWND hWnd, UINT message, LPARAM lParam);
    void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
    void FitChildSheet();
};

// Tool boxes: several toolbars shown as the pages of one dockable window.
//
// CVelkToolBox is a property sheet with one tab per page; each page has a
// CVelkToolBoxPage (the sheet's page) and a CVelkToolBoxBar (the page's
// toolbar, whose id is the tool-box id times 256 plus the page value).
// Only the current page's bar shows. Docked, that bar starts with the page
// selector (command 0x80FF "ﾍﾟｰｼﾞ変更": a combo box in the horizontal
// layout, a pop-up list in the vertical one, followed by a separator) and
// lists the page names; floating, the sheet's tab row lies at the top of
// the bar inside its floating frame and the buttons below it (the
// selector's two records stay in the bar's list and are not shown there,
// so the bar's indexes count two leading fixed items). Switching the page
// puts the new page's bar exactly where the old one was.
//
// The sheet is a child of the current page bar while it floats and hidden
// otherwise; its pages are empty (their tabs are what the user sees).
// Where the platform's tab control leaves the pixels open, the floating
// tool box is as wide as its widest page bar and as its row of tabs.
#pragma once
#include "VelkToolBar.h"
#include "afx/afxsheet.h"

class CVelkToolBox;
class CVelkToolBoxPage;

// The page bar's dock context: the framework's drag and resize, after
// which a floating bar repaints its tool box.
class CVelkDockContext : public CDockContext {
public:
    explicit CVelkDockContext(CControlBar* pBar) : CDockContext(pBar) {}
    void StartDrag(CPoint pt) override;
    void StartResize(int nHitTest, CPoint pt) override;
    void ToggleDocking() override;

private:
    void AfterTrack();
};

class CVelkToolBoxBar : public CVelkToolBar {
    DECLARE_DYNAMIC(CVelkToolBoxBar)
public:
    explicit CVelkToolBoxBar(DWORD dwBarId = 0) : CVelkToolBar(dwBarId) {}

    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    BOOL CreateBar(CFrameWnd* pFrame) override;
    BOOL AddItem(const BFR_ToolItem& item, int nIndex) override;
    int DeleteItem(int nIndex) override;
    // No drop before the selector's two items; 2 while the bar has fewer
    // than two buttons.
    int GetDropIndex(const RECT& rcDrop) override;
    // Floating, the buttons start after the selector's two records.
    BOOL ButtonToItemIndex(int& nIndex) const override;

    // The page selector: given (its item and a separator in front, unless
    // the bar starts with it) or taken (item 0 when it is the selector).
    void GiveSelector();
    void TakeSelector();
    BOOL HasSelector() const;
    // The layout inside the floating tool box: without the selector,
    // controls placed again, the sheet's tabs above the buttons.
    void LayoutInSheet();
    // The height the tab row takes above the buttons (0 while docked).
    int TabRowHeight() const;
    BOOL IsCurrentPage() const;

    CVelkToolBox* m_pToolBox = nullptr;
    CVelkToolBoxPage* m_pPage = nullptr;
    BYTE m_byInSheet = 0;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnItemPress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectorIndex(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectorList(WPARAM wParam, LPARAM lParam);
    // A press in customise mode: the selector is pressed as a plain
    // press, another button with a record starts a drag.
    void CustomizePress(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

// The sheet's page of a page bar (template 2); its title is the bar's
// name. Activation selects the page (message 0x471 to the tool box).
class CVelkToolBoxPage : public CPropertyPage {
    DECLARE_DYNAMIC(CVelkToolBoxPage)
public:
    CVelkToolBoxPage();
    ~CVelkToolBoxPage() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnSetActive() override;

    CVelkToolBox* m_pToolBox = nullptr;
    CVelkToolBoxBar* m_pBar = nullptr;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// A page: {page bar id, page bar, sheet page}.
struct BFR_ToolBoxPage {
    DWORD dwBarId;
    CVelkToolBoxBar* pBar;
    CVelkToolBoxPage* pPage;
};

class CVelkToolBox : public CPropertySheet {
    DECLARE_DYNAMIC(CVelkToolBox)
public:
    CVelkToolBox();
    // Id, name, pairs, enabled flag; every page gets a new page bar copied
    // from the other's (tab order kept) and a new page.
    CVelkToolBox(const CVelkToolBox& other);
    // Every page's window, its bar's window, then page and bar go.
    ~CVelkToolBox() override;

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

    // A page bar (id x 256 | value) and its page at an index (-1 appends);
    // a placeholder page goes away.
    CVelkToolBoxBar* AddPageBar(DWORD dwValue, int nIndex);
    int GetPageBarCount() const { return static_cast<int>(m_pages.GetSize()); }
    CVelkToolBoxBar* GetPageBar(int nIndex) const;
    int FindPageBar(const CVelkToolBar* pBar) const;
    BOOL HasPageBarId(DWORD dwBarId) const;
    BOOL HasPageBar(const CVelkToolBar* pBar) const;
    BOOL IsCurrentPageBar(const CVelkToolBar* pBar) const { return pBar && GetCurrentPageBar() == pBar; }
    // The page shown (the current page, else the first); null without pages.
    CVelkToolBoxBar* GetCurrentPageBar() const;

    // Binds the pages to the tool box, makes the sheet (a hidden child of
    // the first page bar) and measures the widest page bar and the tabs.
    BOOL CreateBox(CFrameWnd* pFrame);
    // Makes page n current (the work of message 0x471).
    void SelectPage(int nPage);
    // The page titles in tab order (the page bars' names).
    void GetPageTitles(CStringArray& titles) const;
    // Measures the tab widths and sets the tab item size.
    void MeasureTabs();
    // Puts the sheet into a floating page bar (tab row at its top) or
    // takes it out and hides it.
    void AttachSheet(CVelkToolBoxBar* pBar, BOOL bFloating);
    void EnableToolTipsBySetting();

    DWORD m_dwId = 0;
    CString m_strName;
    B_CAEAR<BFR_ToolBoxPage> m_pages;
    B_CAEAR<BFR_NotifyPair> m_pairs;
    int m_nCurPage = -1;
    CFrameWnd* m_pFrame = nullptr;
    CWnd* m_pOwnerFrame = nullptr;
    BYTE m_byPlaceholder = 0;
    BYTE m_byEnabled = 1;
    int m_nMaxTabWidth = 9999;
    int m_nMinTabWidth = 0;
    CVelkToolBoxBar* m_pWidest = nullptr;

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnSelectPage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVisibleTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableTest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The tool-button customisation dialog (template 14, "カスタマイズ"): a
// modeless dialog that shows, per category, every command of the active
// manager that has a toolbar look, drawn as on a bar (image buttons and
// live item controls) in a scrollable button area. While it is open every
// toolbar of the active manager is in customise mode: buttons are dragged
// within, between and onto bars; a button dragged out of the area goes
// through the facade's button drag. A reset builds all bars again from
// the frame set.
//
// Layout of the area: rows from the left at (1, 1), an image button 23
// pixels wide, an item control as wide as its descriptor says, every
// button 22 high; a button that would reach the right edge starts a new
// row unless it is the first of its row (a control wider than the area
// stays where it is and is drawn narrowed), and the rows move up by the
// scroll position (0 to 8) times the row height.
//
// The main frame makes it for command 34817 while customise mode is off;
// the dialog deletes itself when its window is gone.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "bliCAEAR.h"
#include "BFR_CmdCategories.h"
#include "BFR_FrameTypes.h"
#include <vector>

class CCustmDlg;

// The button area: a press starts a drag of the button under it; its
// tool tips are the dialog's.
class CButtonBitmap : public CButton {
public:
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    CCustmDlg* Dialog() const;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()
};

class CCustmDlg : public CDialog {
public:
    enum { IDD = 14 };
    enum { MAX_SCROLL = 8, BUTTON_WIDTH = 23, BUTTON_HEIGHT = 22, DEFAULT_ROW_HEIGHT = 22, TIP_CHARS = 79 };
    // Switches customise mode on, measures the row height and makes the
    // window (modeless).
    explicit CCustmDlg(CWnd* pParent);
    ~CCustmDlg() override;

    BOOL AddCommandToCategory(int nId) { return m_categories.AddCommandToCategory(nId); }
    // The horizontal descriptor of a command: image buttons with their
    // bitmap loaded, item controls with the area's control of the command
    // (made and cached on first use); FALSE without a descriptor.
    BOOL GetButtonDesc(DWORD dwCmdId, BFR_ItemDesc* pDesc);
    // The index of the button at a dialog client point, -1 none.
    int HitTestButton(CPoint point);
    // The rectangle of button n in dialog client coordinates (scrolled);
    // empty when there is none.
    CRect GetButtonRect(int nIndex);
    // The commands of the selected category.
    const BFR_CmdCategory* SelectedCategory() const;
    int GetScrollPosition() const { return m_scroll.GetSafeHwnd() ? m_scroll.GetScrollPos() : 0; }
    // A press in the area at a dialog client point.
    void StartDrag(CPoint point);
    // The answer to a tool-tip text request (TTN_NEEDTEXT).
    BOOL FillToolTip(NMHDR* pHdr);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

    CScrollBar m_scroll;
    CButtonBitmap m_area;
    CListBox m_lbCategories;
    CString m_strDesc;
    struct CacheEntry {
        DWORD dwCmdId;
        CWnd* pCtrl;
    };
    B_CAEAR<CacheEntry> m_cache;
    int m_nRowHeight;
    BFR_CCmdCategories m_categories;
    int m_nPressed = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnCategoryChange();
    afx_msg void OnReset();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnDescription(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pHdr, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    struct Slot {
        DWORD dwCmdId;
        DWORD dwType;
        CRect rc;
    };
    // The buttons of the selected category laid out in a frame (the
    // area's client rectangle less one pixel, in the coordinates wanted).
    std::vector<Slot> Layout(const CRect& rcFrame);
    CRect AreaFrameInDialog() const;
    void HideControls();
    void DrawButtons(CDC* pDC, const CRect& rcArea);
    int MeasureRowHeight();
};

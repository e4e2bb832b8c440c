// The item controls of the toolbars and the floating frame of the bars.
//
// A toolbar item that is not a plain button is a control on a separator
// of its bar (CVelkEdit type 3, CVelkComboBox type 5, CVelkButton type 6,
// CVelkEditComboBox type 10), or a list in the bar's pop-up window
// (CVelkListBox, type 9). The frame-set engine makes them from the item
// descriptors; each asks the managers, through the frame-access facade,
// for its enabled and check state, text, list, selection, item size, tool
// tips and owner drawing, and turns a user action into a frame command
// that the bar's owner (the bar's owner window, else its parent) runs,
// with the command source kind recorded in the facade first (3 pop-up
// list, 4 combo box, 5 edit, 6 button).
//
// Item messages the controls answer (wParam the notification, lParam the
// command id; the controls act on their own id): 0x465 enable, 0x466
// check, 0x468 text, 0x469 select the current entry, 0x46A fill the list,
// 0x46B show the list and take the focus, 0x470 run the current entry,
// 0x47C in-place availability. A press on a control on a bar reaches the
// bar as 0x474 with the point in the bar's client coordinates; in
// customise mode that is all (the bar drags the item).
//
// The record GetItemSize fills is a SIZE: cx the list's (drop-down) width,
// cy its height.
//
// The controls exist only with a loaded frame set.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxdock.h"

class CVelkToolBar;
class CVelkComboBox;
class CVelkEditComboBox;

// The command edit's keys (36100 is the command-parameter edit): Backspace
// in an empty edit or over a selection runs 35594 first; Enter runs the
// edit's id (source kind 5) and is not typed; Esc empties a filled
// command-parameter edit, or in an empty one runs 35593 and 34309.
// TRUE when the key was taken (no default processing).
BOOL VelkCommandEditChar(CWnd* pEdit, UINT nCtrlId, UINT nChar);

class CVelkEdit : public CEdit {
public:
    CVelkEdit() = default;
    ~CVelkEdit() override;

protected:
    afx_msg LRESULT OnItemEnable(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemInPlace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

// The drop-down list of a combo box, subclassed when it first shows.
class CVelkComboListBox : public CListBox {
    DECLARE_DYNAMIC(CVelkComboListBox)
public:
    CVelkComboListBox() = default;
    ~CVelkComboListBox() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // New size without moving in z-order or activating; a list opened
    // above its combo box keeps its bottom edge, any other its top edge.
    void Resize(int cx, int cy);

    CVelkComboBox* m_pCombo = nullptr;
    BYTE m_byPressAccepted = 1;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CVelkComboBox : public CComboBox {
    DECLARE_DYNAMIC(CVelkComboBox)
public:
    CVelkComboBox() = default;
    ~CVelkComboBox() override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // Stores the flag; the list's tool tips follow it when the list exists.
    void SetToolTips(BOOL bOn);
    // The drop-down height of the entries (whole entries within half the
    // screen), applied without moving.
    void SetDropDownHeight();
    // The list's wanted height by the entries' heights; 0 when no resize
    // is asked for.
    int WantedListHeight(BOOL bForce) const;

    CVelkComboListBox m_listBox;
    LONG m_nToolTips = 0;
    BYTE m_byResizing = 0;

protected:
    afx_msg LRESULT OnItemEnable(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemInPlace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemSelect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemFill(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemShowList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemRun(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};

// The edit part of an editable combo box.
class CVelkComboEdit : public CEdit {
public:
    CVelkComboEdit() = default;
    ~CVelkComboEdit() override;
    CVelkEditComboBox* m_pCombo = nullptr;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

class CVelkEditComboBox : public CVelkComboBox {
    DECLARE_DYNAMIC(CVelkEditComboBox)
public:
    CVelkEditComboBox() = default;
    ~CVelkEditComboBox() override;
    // Takes the combo box's edit child as its edit part.
    BOOL SubclassEdit();
    CVelkComboEdit m_edit;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnItemText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The list of a pop-up button, in the bar's pop-up window.
class CVelkListBox : public CListBox {
    DECLARE_DYNAMIC(CVelkListBox)
public:
    CVelkListBox() = default;
    ~CVelkListBox() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    // The pop-up window takes the new size (its left edge kept unless it
    // starts left of the list's button, its top edge kept unless it starts
    // above it); the list the same size at the pop-up's origin.
    void ResizePopup(int cx, int cy);
    // The list's height for its entries (whole entries within half the
    // screen).
    void SetListHeight();
    int WantedListHeight(BOOL bForce) const;
    // The tool tip of the list (the list itself its one tool).
    BOOL CreateToolTip();
    // The bar whose pop-up holds the list.
    CVelkToolBar* GetBar() const;

    CToolTipCtrl m_toolTip;
    CString m_strTip;
    BYTE m_byPressAccepted = 1;

protected:
    void RunCurrent();
    afx_msg LRESULT OnItemEnable(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemInPlace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemSelect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemFill(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemShowList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemRun(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};

class CVelkButton : public CButton {
public:
    CVelkButton() = default;
    ~CVelkButton() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // The caption fitted to the client width (blanks added, then
    // characters cut from the end, double-byte characters whole).
    static CString FitCaption(HDC hdc, const CString& strText, int cxAvail);

    BYTE m_byManagerDrawn = 0;
    CString m_strCaption;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg LRESULT OnItemEnable(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemInPlace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()
};

// The floating frame of the main frame's docking bars.
class CMyDockFrame : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(CMyDockFrame)
public:
    CMyDockFrame() = default;
    ~CMyDockFrame() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

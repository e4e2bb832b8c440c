// CVelkToolBar: the toolbar of a frame set, and CVelkPopup, the pop-up
// window a pop-up button opens under itself.
//
// Every toolbar a frame manager owns sits in its normal list or its
// in-place list; the tool boxes use CVelkToolBoxBar (VelkToolBox.h). A bar
// holds its item records (the command id and the horizontal and vertical
// item descriptors) and builds from them two button layouts: one for the
// top and bottom (horizontal) and one for the left and right or a tall
// floating bar (vertical). Item controls (edits, combo boxes, push
// buttons) sit on separators as wide as the descriptor says, in the
// horizontal layout only; a pop-up button (type 9) opens its list in the
// bar's CVelkPopup. The managers drive the buttons through item messages
// (0x465 enable, 0x466 check, 0x467 the command shown, 0x46C show,
// 0x46E visibility test, 0x47C in-place availability), not through the
// framework's idle update.
//
// The bars exist only with a loaded frame set, which a converter-mode
// start never loads. The class derives from the framework's CToolBar
// directly: the base libraries' bar class adds nothing the bar relies on.
//
// Process-wide state: the force-visible flag (set only while a docked bar
// handles a press; every bar answers IsVisible TRUE meanwhile), the id of
// the button pressed last (from a press or a double click to the next
// release) and the cached test of the common controls' version.
#pragma once
#include <windows.h>
#include <vector>
#include <utility>
#include "afx/afx.h"
#include "bliCAEAR.h"
#include "BFR_FrameTypes.h"

class CVelkToolBar;

// The pop-up window of a bar's pop-up buttons: a bordered pop-up that
// holds the button's list. It is a window only between OpenPopup and
// ClosePopup; the object lives as long as its bar.
class CVelkPopup : public CWnd {
    DECLARE_DYNAMIC(CVelkPopup)
public:
    CVelkPopup() = default;
    ~CVelkPopup() override;
    CVelkToolBar* m_pOwnerBar = nullptr;
    // 1 while a press of the bar opened or closed the pop-up; 0 after
    // WM_MOUSEACTIVATE and after the list's release or keys.
    LONG m_nClickOpen = 0;

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};

class CVelkToolBar : public CToolBar {
    DECLARE_DYNAMIC(CVelkToolBar)
public:
    CVelkToolBar(DWORD dwBarId = 0, const char* pszName = "");
    // The id, then CopyFrom.
    CVelkToolBar(const CVelkToolBar& other);
    ~CVelkToolBar() override;

    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    // The framework's update only while no drawing view is active.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // TRUE while the force-visible flag is set; otherwise FALSE for a
    // disabled bar window, else the control bar's answer.
    BOOL IsVisible() const override;
    // Makes the bar window in the frame (null: the frame set before);
    // FALSE without a frame or when the window cannot be made.
    virtual BOOL CreateBar(CFrameWnd* pFrame);
    // Inserts a record (-1 appends), drops surplus separators, rebuilds
    // the present layout and its bitmap and lays the frame out; TRUE.
    virtual BOOL AddItem(const BFR_ToolItem& item, int nIndex);
    // Deletes a record with its controls and the separators it leaves
    // surplus; the number of records that went (0 past the end).
    virtual int DeleteItem(int nIndex);
    // The button index a dragged button (screen rectangle) would be
    // dropped at; -1 when no row takes it.
    virtual int GetDropIndex(const RECT& rcDrop);

    static void SetForceVisible(BOOL bForce);
    static BOOL IsForceVisible();
    static DWORD GetLastPressedId();

    // The name: a trailing "#@AppCom" is cut off and sets the
    // application-common flag. The full name has it back.
    void SetName(const CString& strName);
    CString GetFullName() const;
    static BOOL IsAppCommonName(const CString& strName);
    // Name, item records, pairs and the application-common flag (not the id).
    void CopyFrom(const CVelkToolBar& other);

    // --- Item records (indexes are item indexes, not button indexes) ----
    BOOL InsertItem(UINT nId, int nIndex);
    // Deletes the controls of both descriptors and the record; an index
    // past the end answers the count and changes nothing.
    int RemoveItem(int nIndex);
    BOOL SetItemRecord(const BFR_ToolItem& item, int nIndex);
    BOOL GetItemRecord(int nIndex, BFR_ToolItem* pItem) const;
    BFR_ToolItem* GetItemPtr(int nIndex) const;
    int GetItemCount() const { return static_cast<int>(m_items.GetSize()); }
    int FindItem(UINT nId) const;
    void RemoveAllItems();
    // Deletes the control a descriptor holds (types 3, 5, 6, 8, 10: the
    // control; type 9: the list box), its windows taken out of the
    // notification table first.
    static void DeleteItemControl(BFR_ItemDesc* pDesc);
    // Surplus separators of a list: mode 1 counts the horizontal types,
    // -1 the vertical ones, 0 either (an item is shown when its type is
    // neither 0 nor 1). Leading and trailing ones go, and the first of two
    // in a row; an emptied list gets one separator.
    static void RemoveSurplusSeparators(B_CAEAR<BFR_ToolItem>& items, int nMode);

    // --- Buttons ---------------------------------------------------------
    void EnableButton(UINT nId, BOOL bEnable);
    void CheckButton(UINT nId, BOOL bCheck);
    // TRUE for id 0 and for no such button.
    BOOL IsButtonEnabled(UINT nId) const;
    // TRUE while the buttons hold the vertical layout.
    BOOL IsVerticalBuilt() const { return m_byVertBuilt != 0; }
    // The descriptor of the present layout.
    BFR_ItemDesc& CurrentDesc(BFR_ToolItem& item) const { return m_byVertBuilt ? item.vert : item.horz; }
    BOOL LayoutHorizontal();
    BOOL LayoutVertical();
    // Moves the item controls of the horizontal layout onto their
    // separators (centred in height) and shows them.
    void PlaceControls();
    HBITMAP BuildButtonBitmap(BOOL bHorz);
    BOOL SetButtonBitmap(BOOL bHorz);
    void RebuildButtonBitmap();
    void RefreshButtons();
    static BOOL IsDrawingViewActive();
    // The layout the bar's alignment asks for.
    BOOL IsHorzStyle() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || !(m_dwStyle & CBRS_ORIENT_VERT); }

    // --- Positions (screen coordinates) ----------------------------------
    // The first button whose rectangle, one pixel wider to the right and
    // the bottom, holds the point; -1 when none.
    int ItemIndexFromPoint(POINT ptScreen) const;
    // A button index to its item index (past the last button: the item
    // count); FALSE when no record matches.
    virtual BOOL ButtonToItemIndex(int& nIndex) const;
    // The button most covered by the rectangle (width + height of the
    // overlap; the first on ties), -1 when none is touched.
    int FindButtonByRect(const RECT& rc) const;
    int GetSeparatorInsertIndex(const RECT& rcMoved, const RECT& rcStart) const;
    int GetSeparatorRemoveIndex(const RECT& rcMoved, const RECT& rcStart) const;
    // The screen rectangle of button n.
    CRect GetButtonScreenRect(int nButton) const;

    // --- Menu images -------------------------------------------------------
    void UpdateMenuImages(BOOL bAdd);
    // Every button image leaves the owner-drawn menus (XP menus only).
    static void RemoveAllMenuImages();
    static BOOL CollectButtonImages(CToolBar* pBar, UINT nId, std::vector<std::pair<HIMAGELIST, int>>& images);

    // --- Pop-up ---------------------------------------------------------
    // Opens the pop-up list of a type-9 button: the list control, or null.
    CWnd* OpenPopup(UINT nId);
    BOOL ClosePopup();
    // Places a pop-up rectangle (screen) at button nButton inside the
    // screen's work size.
    void PlacePopupRect(int nButton, RECT& rc) const;
    CVelkPopup* GetPopup() const { return m_pPopup; }
    // Runs a command as the bar's buttons and controls do: the owner (the
    // bar's owner, else its parent window) handles it.
    CWnd* GetCommandOwner() const;
    void RunCommand(UINT nId) const;

    // A press at a client point in customise mode: starts a button drag
    // when a button lies there (TRUE), else FALSE.
    BOOL BeginDragAt(CPoint ptClient);

    DWORD m_dwBarId;
    CString m_strName;
    B_CAEAR<BFR_ToolItem> m_items;
    B_CAEAR<BFR_NotifyPair> m_pairs;
    BYTE m_byAppCommon = 0;
    BYTE m_byVertBuilt = 0;
    BYTE m_byShowable = 1;
    HBITMAP m_hbmVert = nullptr;
    HBITMAP m_hbmHorz = nullptr;
    BYTE m_byCustomize = 0;
    CFrameWnd* m_pParentFrame = nullptr;
    CWnd* m_pOwner = nullptr;
    CVelkPopup* m_pPopup = nullptr;
    DWORD m_dwLastChange[2] = {0, 0};

    // The layout of the present orientation and its bitmap again.
    void Rebuild();

protected:
    // The records that a layout shows, as button ids (0 a separator), and
    // the records behind them.
    BOOL BuildButtons(BOOL bHorz);
    void PlainPress(UINT nFlags, CPoint point);
    LRESULT ChangeButtonTo(DWORD dwCmdId);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnItemEnable(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemShowBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemVisibleTest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemInPlace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemPress(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

#include "VelkToolBox.h"

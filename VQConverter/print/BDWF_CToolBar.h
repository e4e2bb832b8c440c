// The DWF tool bar: the dockable dialog bar of the DWF centre (template
// 255) with the path box (1000), the button strip (1002: buttons 201 save
// the markups, 202 close the current DWF, 203 markups drawn in the
// preview (a check button), 204 open a DWF, 206 show or hide the lower
// pane), the tree of the current DWF's sheets and markups (1006), the
// status list (1004, its first row carries the selected markup's status
// as item data: 1 none, 2 to 4 the statuses 1 to 3), the markup history
// (1009), the note (1011), the splitter (1007) and the sheet preview
// (1008).
//
// The preview draws the sheet's paper outline and the markups' rectangles
// and names; the sheets' graphics streams are not decoded.
//
// Selecting another tree item keeps the status and note of the markup that
// was selected (ApplyMarkupEdits); a click on the status list's row steps
// the status on.
#pragma once
#include <map>
#include <vector>
#include "afx/afxdock.h"
#include "afx/afxcmn.h"
#include "NXBDRIVE/BDWF_Lib.h"

class BDWF_CCenter;

// One child group of the splitter: per child its window, its stored
// rectangle and flags (bit 0: its width follows the group's, bit 1: its
// height does).
class CChildLayout {
public:
    struct Child {
        HWND hWnd;
        RECT rc;
        UINT nFlags;
    };
    void Add(HWND hWnd, UINT nFlags);
    // Takes the children's present rectangles as the stored ones.
    void Store();
    // The union of the children's window rectangles in their parent's
    // client coordinates (empty without children).
    CRect GetBound() const;
    // Lays the children out for a group of cx x cy anchored at a corner (0
    // top left, 1 top right, 2 bottom left, 3 bottom right).
    void Arrange(int cx, int cy, int nCorner);
    std::vector<Child> m_children;
};

class BDWF_CSplitter {
public:
    BDWF_CSplitter();
    HWND m_hWnd;
    HWND m_hBar;
    CChildLayout m_first, m_second;
    BOOL m_bVertical;   // set: the groups lie above and below
    void ArrangeGroups();
    void MoveAndArrange(const CRect& rect);
    static void RegisterClass();
};

// The sheet preview: the shown sheet and markup, the view area and the
// zoom.
class BDWF_CSheetPreview {
public:
    BDWF_CSheetPreview();
    HWND m_hWnd;
    BDWF_CCenter* m_pCenter;
    UINT m_nDwf, m_nPage, m_nMarkup;
    double m_dScale;
    BDWF_CRectangle m_area;
    BDWF_CRectangle m_sheetArea[2];
    double m_ptZoom[2];
    BOOL m_bZoomed;
    BOOL m_bShowMarkups;

    void SelectSheet(UINT nDwf, UINT nPage, UINT nMarkup, BOOL bAreas);
    void ScrollByKey(UINT nKey);
    void ZoomAt(UINT nCmd, CPoint pt);
    void Redraw();
    void Paint(HDC hdc);
    static void RegisterClass();
};

// The placement record of the bar in the system object.
struct BGB_DwfBarRecord;

class BDWF_CToolBar : public CDialogBar {
public:
    enum { IDD = 255 };
    enum { IDC_PATH = 1000, IDC_STRIP = 1002, IDC_STATUS = 1004, IDC_TREE = 1006, IDC_SPLITTER = 1007,
           IDC_PREVIEW = 1008, IDC_HISTORY = 1009, IDC_NOTE = 1011 };
    enum { ID_SAVE = 201, ID_CLOSE = 202, ID_MARKS = 203, ID_OPEN = 204, ID_EXPAND = 206 };
    enum { WM_SPLITTER_MOVED = WM_USER + 1000 };

    BDWF_CToolBar();
    ~BDWF_CToolBar() override;

    void Init(CFrameWnd* pMainFrame, BDWF_CCenter* pCenter);
    BOOL Show(BOOL bShow, BOOL bDelay);
    // FALSE, with the bar and the files still open kept, when a file
    // refused to close.
    BOOL Close();
    BOOL OpenDwf();
    void AskDwfPath(CString& path);
    UINT OpenPath(LPCSTR pszPath);
    BOOL SelectDwf(UINT nId, BOOL bNoApply);
    void CloseDwf(UINT nId, BOOL bKind);
    void FillSheetTree(UINT nId, UINT nPage, UINT nMarkup);
    BOOL GetSelectedItem(UINT* pDwf, UINT* pPage, UINT* pMarkup);
    void ApplyMarkupEdits();
    int GetSelectedStatus();
    BOOL SaveState();
    void RestoreState();
    void ToggleExpanded();
    BOOL IsDockedHorizontally() const;
    BOOL IsDockedVertically() const;
    BOOL IsFloating() const;
    BOOL IsMouseOverPreview();
    void SetPreviewCursor();
    BOOL OnSetCursorFrom(CWnd* pWnd);
    BOOL ScrollPreviewByKey(UINT nKey);
    BOOL ZoomPreviewAtCursor(UINT nCmd);

    // Selects the tree item of a DWF, sheet or markup (the tree's
    // selection notification then shows it); FALSE when there is none.
    BOOL SelectTreeItem(UINT nDwf, UINT nPage, UINT nMarkup);
    // Puts a status (0 to 3) into the status list's first row.
    void SetSelectedStatus(int nStatus);

    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

    // State, readable by the centre and the tests.
    CFrameWnd* m_pMainFrame;
    BDWF_CCenter* m_pCenter;
    CImageList m_images[2];
    std::vector<std::pair<CString, UINT>> m_paths;   // in the order opened
    UINT m_nCurrent;
    BOOL m_bHasMarkups;
    struct TreeData {
        int nLevel;
        UINT nDwf, nPage, nMarkup;
    };
    std::map<LPARAM, TreeData> m_tree;
    LPARAM m_nNextData;
    UINT m_nDockBarId;
    CSize m_sizeDocked, m_sizeFloating;
    CPoint m_ptFloat;
    BOOL m_bExpanded;
    double m_dPaneDocked[2], m_dPaneFloating[2];
    int m_cxPreviewCollapsed, m_cyPreviewCollapsed;
    HWND m_hLastCursorWnd;
    CPoint m_ptLastMouse;
    BDWF_CSplitter m_splitter;
    BDWF_CSheetPreview m_preview;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void SetupControls();
    void SetButtonState(UINT nId, BYTE nState);
    BYTE GetButtonState(UINT nId);
    void ShowSelection();
    void SetPathText(LPCSTR pszText);
    UINT m_nShownDwf, m_nShownPage, m_nShownMarkup;
    BOOL m_bFilling;
};

// CVelkToolBar: the toolbar of a frame set.
//
// The bars are made by the frame-set engine when a frame set is loaded,
// which a converter-mode start leaves out; every toolbar a frame manager
// owns sits in its normal list or its in-place list. A bar holds its item
// records (one per button or control: the command id and the horizontal
// and vertical item descriptors) and its own notification pairs; its
// name may carry the application-common suffix "#@AppCom".
//
// The window a bar makes here is a tool bar of its items: image buttons
// with their bitmaps, separators, and a gap of the control's width where
// an item is a control. The process-wide force-visible flag (0 at start)
// is set only while a docked bar handles a press, during which every bar
// answers IsVisible TRUE.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "bliCAEAR.h"
#include "BFR_FrameTypes.h"

class BFR_CFrameManager;

class CVelkToolBar : public CToolBar {
    DECLARE_DYNAMIC(CVelkToolBar)
public:
    CVelkToolBar(DWORD dwBarId = 0, const char* pszName = "");
    // The id, then CopyFrom.
    CVelkToolBar(const CVelkToolBar& other);
    ~CVelkToolBar() override;

    // TRUE while the force-visible flag is set; otherwise FALSE for a
    // disabled bar window, else the control bar's answer.
    BOOL IsVisible() const override;
    static void SetForceVisible(BOOL bForce);
    static BOOL IsForceVisible();

    // The name: a trailing "#@AppCom" is cut off and sets the
    // application-common flag. The full name has it back.
    void SetName(const CString& strName);
    CString GetFullName() const;
    static BOOL IsAppCommonName(const CString& strName);
    // Name, item records, pairs and the application-common flag (not the id).
    void CopyFrom(const CVelkToolBar& other);

    // Item records (indexes are item indexes).
    BOOL InsertItem(UINT nId, int nIndex);
    BOOL SetItemRecord(const BFR_ToolItem& item, int nIndex);
    BOOL GetItemRecord(int nIndex, BFR_ToolItem* pItem) const;
    BFR_ToolItem* GetItemPtr(int nIndex) const;
    int GetItemCount() const { return static_cast<int>(m_items.GetSize()); }
    int FindItem(UINT nId) const;
    void RemoveAllItems();
    static void DeleteItemControl(BFR_ItemDesc* pDesc);

    // Makes the window in the frame from the item records (null: the
    // frame set before); FALSE without a frame.
    virtual BOOL CreateBar(CFrameWnd* pFrame);
    // The image strip of the present orientation's image buttons (the
    // manager loads the images); TRUE when the bar took it.
    BOOL SetButtonBitmap(BOOL bHorz, BFR_CFrameManager* pManager);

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
    DWORD m_dwLastChange[2] = {0, 0};
};

// A page bar of a tool box: a tool bar whose id is the tool-box id times
// 256 plus the page value.
class CVelkToolBox;
class CVelkToolBoxBar : public CVelkToolBar {
    DECLARE_DYNAMIC(CVelkToolBoxBar)
public:
    explicit CVelkToolBoxBar(DWORD dwBarId = 0) : CVelkToolBar(dwBarId) {}
    CVelkToolBox* m_pToolBox = nullptr;
    void* m_pPage = nullptr;
    BYTE m_byInSheet = 0;
};

// A tool box: pages of tool bars shown one at a time. The window of the
// tool box as a property sheet is its own business; the engine creates,
// places and takes down its page bars.
struct BFR_ToolBoxPage {
    DWORD dwBarId;
    CVelkToolBoxBar* pBar;
    void* pPage;
};

class CVelkToolBox : public CPropertySheet {
    DECLARE_DYNAMIC(CVelkToolBox)
public:
    CVelkToolBox();
    // Id, name, pairs, enabled flag; every page gets a new page bar copied
    // from the other's.
    CVelkToolBox(const CVelkToolBox& other);
    ~CVelkToolBox() override;

    // A page bar (id x 256 | value) at an index (-1 appends).
    CVelkToolBoxBar* AddPageBar(DWORD dwValue, int nIndex);
    int GetPageBarCount() const { return static_cast<int>(m_pages.GetSize()); }
    CVelkToolBoxBar* GetPageBar(int nIndex) const;
    BOOL HasPageBarId(DWORD dwBarId) const;
    BOOL HasPageBar(const CVelkToolBar* pBar) const;
    // The page shown (the current page, else the first); null without pages.
    CVelkToolBoxBar* GetCurrentPageBar() const;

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
};

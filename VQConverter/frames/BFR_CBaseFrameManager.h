// BFR_CBaseFrameManager: the main program's frame manager (kind 1). Its
// module is the program itself, so it loads the program's built-in frame
// set and menu resources 130 and 131; notification procedures go straight
// to the base libraries.
//
// It answers which context pop-ups of menu 131 apply to the selection and
// the clipboard, which commands of its range are enabled, checked or shown
// with the other button of a toggle pair, completes a command's text from
// the control that started it (DoCmd, BFR_BaseCmd.cpp), and gives the
// texts and lists of its toolbar items (BFR_BaseItems.cpp), fills, sizes
// and draws the owner-drawn attribute lists (BFR_BaseAttr.cpp) and the
// layer list (BFR_BaseLayer.cpp). Every state it reports lives in the
// system object (BGB_sCSys, BGB_sCSel); the manager keeps only the rows of
// its lists and the layer state images.
#pragma once
#include <memory>
#include <vector>
#include "BFR_CFrameManager.h"
#include "BFR_LayerListItem.h"
#include "afx/afxcmn.h"
#include "NXBGENRL/BBATRIF.h"

struct BGB_SubCmdTitle;

// One row of the hold list (item 34606): its text, the value a command
// gets appended and the group compared with the hold mode.
struct BFR_HoldRow {
    const char* pszText;
    int nValue;
    int nGroup;
};

class BFR_CBaseFrameManager : public BFR_CFrameManager {
    DECLARE_DYNAMIC(BFR_CBaseFrameManager)
public:
    BFR_CBaseFrameManager();
    ~BFR_CBaseFrameManager() override;

    void PopupMenu(CStringArray* pNames, int* pWithBase) override;
    void PopupMenu(CByteArray* pPositions, int* pWithBase) override;
    BOOL DoCmd(BFR_CmdLine* pCmd) override;
    BOOL NotifyReg(B_NotifyProc pProc, DWORD dwCode) override;
    BOOL EnableItem(DWORD dwId) override;
    BOOL CheckItem(DWORD dwId) override;
    BOOL ChangeButton(DWORD dwId, DWORD* pOutCmd, DWORD* pOutImage) override;
    BOOL SetString(DWORD dwId, CString* pText) override;
    BOOL SetList(DWORD dwId, CStringArray* pList) override;
    BOOL SelList(DWORD dwId, int* pSel) override;
    BOOL Visible(CString strName) override;
    BOOL SetItemList(DWORD dwId, void* pItems) override;
    BOOL IsOwnerDrawItem(DWORD dwId) override;
    BOOL GetItemTipText(DWORD dwId, int nEntry, CString* pText) override;
    BOOL OnListButtonDown(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2) override;
    void OnListButtonUp(DWORD dwId, CWnd* pCtrl, WORD w1, WORD w2) override;
    void CloseItem(DWORD dwId) override;
    BOOL GetItemSize(DWORD dwId, CWnd* pCtrl, void* pSize) override;
    BOOL EditToolTipMessage(DWORD dwId, CString& rTip) override;
    void DrawItem(CWnd* pCtrl, int nRequest, DWORD dwId, void* pData) override;
    // The clipboard holds data in a format a paste takes (a metafile, text
    // in any of its three forms, or a drawing).
    virtual BOOL IsPasteDataAvailable();

    // The nine rows of the hold list; row 5's text is the current hold
    // angle (HoldAngleText).
    enum { HOLD_ROWS = 9, SNAP_STRINGS = 7, RECENT_MAX = 5 };
    static const BFR_HoldRow s_holdRows[HOLD_ROWS];
    static const char* const s_snapStrings[SNAP_STRINGS];
    static CString HoldAngleText();
    // The current snap interval (FALSE when there is none).
    static BOOL GetSnapInterval(double* pValue);
    // The sub-command records of the current command and their count;
    // none (count 0) without a handle, sub-commands or memory.
    static std::unique_ptr<BGB_SubCmdTitle[]> CurrentSubCommands(int* pCount);

    // Shared by every base manager of the process: the last current snap
    // interval that was none of the list's strings, and the recent
    // commands (newest first).
    static CString s_strSnapRemembered;
    static CStringArray s_recentCommands;

    // The rows of the attribute lists; a row with an attribute is added
    // only when no row of an equal attribute is there.
    void AddColorItem(const BBATRIF_CColorItem& row);
    void AddLineTypeItem(const BBATRIF_CLineTypeItem& row);
    void AddLineWidthItem(const BBATRIF_CLineWidthItem& row);
    const std::vector<BBATRIF_CColorItem>& ColorRows() const { return m_colorRows; }
    const std::vector<BBATRIF_CLineTypeItem>& LineTypeRows() const { return m_lineTypeRows; }
    const std::vector<BBATRIF_CLineWidthItem>& LineWidthRows() const { return m_lineWidthRows; }
    // The layer rows in force (empty before the first fill) and the
    // record an item-data word of a list control points to (null when it
    // points into no live set of rows).
    const std::vector<BFR_LayerListItem>& LayerRows() const;
    BFR_LayerListItem* LayerRowOf(DWORD_PTR dwData) const;
    int LiveLayerRowSets() const { return (int)m_layerSets.size(); }
    CImageList& LayerImages() { return m_layerImages; }

protected:
    // Steps of DoCmd.
    BOOL DoEditCommand(BFR_CmdLine* pCmd, UINT nMsg);
    BOOL DoDelete(BFR_CmdLine* pCmd);
    BOOL DoTipList(BFR_CmdLine* pCmd);
    BOOL DoHoldList(BFR_CmdLine* pCmd);
    BOOL DoSnapList(BFR_CmdLine* pCmd);
    BOOL DoEnter(BFR_CmdLine* pCmd);
    BOOL DoParamEdit(BFR_CmdLine* pCmd);
    BOOL DoRecentCommand(BFR_CmdLine* pCmd);
    BOOL DoSubCommand(BFR_CmdLine* pCmd);
    BOOL DoTextPattern(BFR_CmdLine* pCmd);
    BOOL DoAttrSettings(BFR_CmdLine* pCmd);
    BOOL DoAttrList(BFR_CmdLine* pCmd);
    BOOL DoLinePattern(BFR_CmdLine* pCmd);
    BOOL DoLayerList(BFR_CmdLine* pCmd);
    // SelList of the attribute lists and the layer list.
    BOOL SelOwnerDrawn(DWORD dwId, int* pSel);
    // The layer list (BFR_BaseLayer.cpp).
    BOOL FillLayerRows(B_CAEAR<DWORD>* pItems);
    void DrawLayerRow(CWnd* pCtrl, DRAWITEMSTRUCT* pDis);
    void MeasureLayerRow(MEASUREITEMSTRUCT* pMis);
    int LayerRowWidth(CWnd* pCtrl, HDC hdc, const BFR_LayerListItem& row, int nHeight);
    SIZE LayerListSize(CWnd* pCtrl);
    void CloseLayerList();
    void ToggleGroup(CWnd* pCtrl, int nRow, BFR_LayerListItem& group);
    BFR_LayerRowSet* SetOf(const BFR_LayerListItem* p) const;
    void ReleaseLayerRows(const B_CAEAR<DWORD>& kept);
    // The selected row of the source control (-1 none) and the selection
    // put back from SelList.
    static int SelectedRow(HWND hCtrl, DWORD dwKind);
    void PutSelectionBack(DWORD dwId, HWND hCtrl);

    std::vector<BBATRIF_CColorItem> m_colorRows;
    std::vector<BBATRIF_CLineTypeItem> m_lineTypeRows;
    std::vector<BBATRIF_CLineWidthItem> m_lineWidthRows;
    // Sets of layer rows; the last one is the manager's rows in force.
    std::vector<std::unique_ptr<BFR_LayerRowSet>> m_layerSets;
    CImageList m_layerImages;
    BYTE m_byLayerStatesChanged = 0;
    int m_nPressedLayerRow = -1;
};

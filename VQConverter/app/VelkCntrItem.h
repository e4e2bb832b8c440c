// CVelkCntrItem: the client item of an OLE object in a drawing. It belongs
// to a drawing document and is tied to one figure of the drawing through
// the drawing's OLE container (its container information); it keeps the
// container's temporary storage of the item up to date and adds the
// drawing's native data to what it puts on the clipboard.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxole.h"

class CVelkDoc;
struct tagB_FigElem;

// The record of an item copied into a drawing under a new name (the OLE
// item request 116, also the item's pending copy).
struct VelkOleCopyRec {
    WORD wZid;                 // in: the drawing
    void* pItem;               // in: the source item (116) / the figure (117)
    char szName[256];          // the copy's name (out 116, in 117)
    DWORD dwNameSize;          // out 116: 256
    DWORD dwItemNumber;        // out 116: the copy's item number
    DWORD dwAdvise;            // out 116: the source's advise aspects
    WORD wAdviseFlag;          // out 116, in 117
    DWORD dwDrawAspect;        // out 116, in 117
    DWORD dwResult;            // 116: the temporary storage's result (0 on failure); 117: 0
};

class CVelkCntrItem : public COleClientItem {
    DECLARE_DYNCREATE(CVelkCntrItem)
public:
    explicit CVelkCntrItem(CVelkDoc* pContainer = nullptr, WORD wZid = 0);
    ~CVelkCntrItem() override;
    CVelkDoc* GetDocument() const { return m_pCntrDoc; }
    WORD GetZid() const { return m_wZid; }

    // The document's views updated with hint 1 and the item.
    void UpdateItemViews();
    // After OleLoad: the creation finished (an archive exception when it
    // failed); with a non-zero flag the object-relative moniker is assigned.
    void FinishLoad(WORD wMoniker);
    // Item storage kept: the temporary storage saved under the item's
    // name, the saved mark set, the own icon saved beside it. FALSE when
    // the storage could not be saved.
    BOOL KeepStorage();

    BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr) override;
    // The object's notifications, after the framework's, while the
    // drawing's tracker, container, the item's figure and the OLE state
    // object exist: a content change notes the pending copy (the copy made
    // before the verb) with the base OLE library, an icon change or an
    // aspect change a copy made now (and closes the undoable step); both
    // keep the item's storage and redraw the item figures. A link that
    // closes notes its pending copy and closes the step. The state changes
    // drive the tracker (open and active mark the figure, loaded takes the
    // mark off, deletes the pending copy's clone, refreshes the handles
    // under the tracker option) and the owner-drawn menus. Closing and
    // loading start the base OLE library's time-lag update on a worker
    // thread while the main window is visible.
    void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) override;
    void OnGetItemPosition(CRect& rPosition) override;
    // In place (VelkCntrItemIP.cpp): never while the drawing is itself in
    // place in a container; another item in place in the same view closes
    // first; an inside-out object is hidden when its user interface goes;
    // a new position moves the item's area and its figure (by the transform
    // of the old area's corners to the new one's) and ends the step; the
    // container menu comes from the frame sets when the template has none.
    BOOL CanActivate() override;
    void OnActivate() override;
    void OnDeactivateUI(BOOL bUndoable) override;
    BOOL OnChangeItemPosition(const CRect& rectPos) override;
    void OnInsertMenus(CMenu* pMenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
    // The drawing's native data under "QOpenQuon", then the framework's
    // formats; a framework exception deletes nothing of the caller's and
    // goes on.
    void GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink = FALSE, LPPOINT lpOffset = nullptr,
                          LPSIZE lpSize = nullptr) override;

    VelkOleCopyRec m_pending;  // all zero when no copy is pending
    RECT m_rect;
    DWORD m_dw[3];
    DWORD m_dwOne;
    WORD m_wZid;
    int m_bSaved;

private:
    // The copy record noted as the figure's change / a copy made now, its
    // own icon saved, noted, and the undoable step closed / the time-lag
    // worker started.
    static void NoteCopy(VelkOleCopyRec* pRec, tagB_FigElem* pFigure);
    void NoteCopyNow(tagB_FigElem* pFigure);
    static void StartTimeLag(tagB_FigElem* pFigure);
    CVelkDoc* m_pCntrDoc;
};

// OLE item requests that build items (see VelkOleState.h).
// The figure of an item that a view inserted, pasted or dropped: a closed
// polygon over the item's area in the drawing's current sheet. FALSE when
// the drawing, its container or the item's area is missing.
BOOL voleCreateItemFigure(COleClientItem* pItem);
// A copy of the source item under a new name in the record's drawing (116).
BOOL voleCopyItem(VelkOleCopyRec* pRec);

// CVelkOleState: the application's OLE state object, stored in the system
// object for the base OLE library, and the handler of the main frame's OLE
// item requests (WM_USER+0x12C).
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "VelkCntrItem.h"

class BGB_CZum;
class CVelkDoc;
struct tagB_FigElem;

// Records of the OLE item requests (filled by the base OLE library; the
// out fields are written here).
struct VelkOleCloneRec {      // 103
    tagB_FigElem* pTarget;    // the figure of the clone
    tagB_FigElem* pSource;    // the source figure
    BGB_CZum* pZum;           // the target's drawing
};
struct VelkOleDragRec {       // 113
    CVelkDoc* pDoc;
    RECT rect;                // the item rectangle
    POINT offset;
    BOOL bIncludeLink;
    DWORD dwEffects;          // the drop effects allowed
    const RECT* pStartRect;   // the start-drag rectangle or null
    DWORD dwResult;           // out: the drop effect
};
struct VelkOleGlobalRec {     // 114
    HGLOBAL hGlobal;          // an OLE storage in global memory (the caller's)
    DWORD dwMode;             // placement: 2 the area, otherwise the position
    double pos[2];
    double area[4];           // left, bottom, right, top
    DWORD dwAdviseFlag;
    DWORD dwAspect;
    tagB_FigElem* pFigure;    // in/out: the figure (cleared when done)
};

class CVelkOleHeld {
public:
    virtual ~CVelkOleHeld() = default;
};

class CVelkOleState {
public:
    CVelkOleState();
    ~CVelkOleState();

    // Slot of the system object set, notification 50 broadcast.
    void Register();

    // Answers 0 for every handled code (107: 0 when the item was loaded)
    // and 1 for codes outside the table.
    int OnOleItemRequest(int nCode, void* pRecord);
    // The requests on the OLE items of a drawing: 103 clone, 107 load (the
    // record is the figure), 112 save (the figure), 113 drag, 114 load from
    // global memory, 117 restore (116 copy is voleCopyItem). FALSE when a
    // drawing, document, container or container information is missing or
    // the item could not be made.
    static BOOL CloneItem(VelkOleCloneRec* r);
    static BOOL LoadItem(tagB_FigElem* figure);
    static BOOL SaveItem(tagB_FigElem* figure);
    static BOOL DoDragDrop(VelkOleDragRec* r);
    static BOOL LoadItemFromGlobal(VelkOleGlobalRec* r);
    static BOOL RestoreItem(VelkOleCopyRec* r);

    BYTE GetFlag() const { return m_byFlag; }
    void SetFlag(BYTE b) { m_byFlag = b; }
    void DeleteHeldObject();
    // The object kept between two calls of a command (the paste-special
    // dialog); a held one before is deleted.
    void SetHeldObject(CVelkOleHeld* p)
    {
        if (p != m_pHeld) DeleteHeldObject();
        m_pHeld = p;
    }
    CVelkOleHeld* GetHeldObject() const { return m_pHeld; }

private:
    double m_area[4];
    CVelkOleHeld* m_pHeld = nullptr;
    BYTE m_byFlag = 1;
    DWORD m_dw[2] = {0, 0};
};

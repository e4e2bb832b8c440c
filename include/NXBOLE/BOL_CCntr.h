// The OLE container of a drawing (the base OLE library).
//
// Every drawing has one container, made on the first boleGetCCntr for the
// drawing and forgotten when the drawing ends (a container whose drawing
// is gone is never answered again). What the program asks of it here:
//  - IsOpenVerb: an OLE item of the drawing is open for editing in a window
//    of its own (the open verb); SetOpenVerb is the OLE item side's;
//  - CancelMaximize (frame): while such an edit runs, a maximised drawing
//    frame is shown at its normal size instead; the container remembers
//    that it did so;
//  - ReliveMaximize (frame): when the container had cancelled a maximise,
//    the frame is maximised again and the container forgets it; otherwise
//    nothing happens.
//
// What a copy of the drawing as OLE data needs (the native data, the
// server item):
//  - The native area of a window: the real area of the drawing that the
//    drawing's OLE data shows when it is made from that window. One may be
//    set per window (SetNativeArea; NULL clears it); a window without one
//    answers its visible real area (client rectangle, zoom ratio, origin).
//  - The initial rectangle and the activation rectangle of the drawing's
//    item (pixels), and its item rectangle; all empty at first.
//  - The cut area: a real area the copy command cut out (two corners in
//    any order). CutAreaToNativeArea makes it a native area (left < right,
//    bottom < top).
//  - The clip copy: the state of the last copy command, four DWORDs; the
//    third and fourth are the pixel width and height of a window area that
//    was copied (both non-zero: a clip copy of that area). The clip-copy
//    zoom ratio is the zoom ratio (integer units per pixel) at which the
//    data was copied; while none was recorded it is the zoom ratio of the
//    drawing's current window (1 without one).
//  - NativeAreaToRect: the item rectangle of a native area, (0, 0, w, h)
//    with w and h the area's width and height in the drawing's internal
//    units (BGB_ZUM_UNITS_PER_MM per drawing unit) divided by the
//    clip-copy zoom ratio, truncated.
//  - The clip selection: the figures the copy command selected, as a list
//    of elements in drawing order (a sheet element, then the figures of
//    that sheet), and whether the drawing's raster goes with them. The
//    list stays until the next SetSelection or ClearSelection; PopSelFig
//    walks it (1: from the first element, 0: the next one; NULL at the
//    end). A walk from the first element looks the elements up again in
//    the drawing: a sheet or figure that is gone meanwhile is left out. The native and raster counts tell how many renderings of the
//    selection are still to come (1 each after SetSelection, the raster
//    count only with a raster); DecNativeCnt and DecRasCnt lower them and
//    never below 0. IsExistSelFig: the list holds a figure; IsExistRas: the
//    selection carries the raster.
//  - The paste area (GetPasteArea answers its mode): 1 an area, 2 a point
//    (the area's left and top hold it: SetPasteCach), 0 none.
// The drawing's OLE items (the container information): for every item the
// figure that shows it, the item itself (the program's client item), its
// area in integer drawing units and its name (its storages' name). One
// record per item; SetCntrInf replaces the record of the same item (of
// the same figure for a record without its item).
// UpdateDsp redraws the drawing's windows (0: the item figures, 1: all).
// The operations that change the container are recorded in the trace
// ("BOL_CCntr::Name(zid)").
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBCOMMN/bcmnCoord.h"

class BGB_CSheet;
struct tagB_FigElem;

// An element of the clip selection: a sheet (figure NULL) or a figure of
// the sheet (with its handle id).
struct BOL_SelElem {
    BGB_CSheet* sheet;
    tagB_FigElem* figure;
    DWORD handle;
};

struct BOL_CntrInf {
    tagB_FigElem* figure;  // null until the item has its figure
    void* item;
    tagIAREA area;
    WORD zid;
    char name[64];
};

#define BOL_PASTE_NONE  0
#define BOL_PASTE_AREA  1
#define BOL_PASTE_POINT 2

class NXBOLE_API BOL_CCntr {
public:
    explicit BOL_CCntr(WORD zid);
    ~BOL_CCntr();
    WORD GetZid() const { return m_wZid; }
    BOOL IsOpenVerb() const { return m_bOpenVerb; }
    void SetOpenVerb(BOOL b) { m_bOpenVerb = b; }
    // A verb of the drawing's own OLE object runs (StartDoVerb to
    // EndDoVerb, nested brackets counted).
    void StartDoVerb();
    void EndDoVerb();
    BOOL IsDoVerb() const { return m_nDoVerb > 0; }
    // The drawing is being written into a container's storage (its
    // embedding save).
    BOOL IsSerialize() const { return m_nSerialize > 0; }
    void BeginSerialize() { ++m_nSerialize; }
    void EndSerialize()
    {
        if (m_nSerialize > 0) --m_nSerialize;
    }
    BOOL CancelMaximize(HWND hFrame);
    BOOL ReliveMaximize(HWND hFrame);
    BOOL IsMaximizeCancelled() const { return m_bMaxCancelled; }

    // Native areas by window.
    BOOL GetNativeArea(WORD wid, tagRAREA* out) const;
    void SetNativeArea(WORD wid, const tagRAREA* area);
    // Item rectangles.
    RECT GetInitialRect() const { return m_rcInitial; }
    void SetInitialRect(const RECT& rc, int flag);
    RECT GetActivationRect() const { return m_rcActivation; }
    void SetActivationRect(const RECT& rc);
    RECT GetItemRect() const { return m_rcItem; }
    void SetItemRect(const RECT& rc) { m_rcItem = rc; }
    // The rectangle the in-place frame's resize asked for last.
    RECT GetResizeRect() const { return m_rcResize; }
    void SetResizeRect(const RECT& rc) { m_rcResize = rc; }
    // Cut area.
    BOOL IsCutArea() const { return m_bCutArea; }
    BOOL GetCutArea(tagRAREA* out) const;
    void SetCutArea(const tagRAREA* area);
    static void CutAreaToNativeArea(const tagRAREA& cut, tagRAREA* native);
    BOOL NativeAreaToRect(const tagRAREA& area, RECT* out) const;
    // The other way: the real area of an item rectangle in the window (its
    // width and height at the clip-copy zoom ratio), from the top-left of
    // the window's native area when one was set, else of the drawing's
    // paper; it becomes the window's native area. FALSE without the
    // drawing or for an empty rectangle.
    BOOL RectToNativeArea(WORD wid, const RECT& rc, tagRAREA* out);
    // The extent in HIMETRIC of an item rectangle's pixels (the screen's).
    static SIZE TransSize(const RECT& rc);
    // Clip copy.
    const DWORD* GetClipcopyState() const { return m_clipState; }
    void SetClipcopyState(const DWORD state[4]);
    double GetClipcopyZrat() const;
    void SetClipcopyZrat(double zrat) { m_dClipZrat = zrat; }
    // Clip selection.
    void SetSelection(const std::vector<tagB_FigElem*>& figures, BOOL bRaster);
    void ClearSelection();
    const BOL_SelElem* PopSelFig(int bFirst);
    BOOL IsExistSelFig() const;
    BOOL IsExistRas() const { return m_bRaster; }
    int GetNativeCnt() const { return m_nNativeCnt; }
    int GetRasCnt() const { return m_nRasCnt; }
    void DecNativeCnt();
    void DecRasCnt();
    // The component codes of the selected figures (this model keeps no
    // components: the list stays empty). Answers the count.
    int CreateCompCodeListFromSelFig(std::vector<DWORD>* codes) const;
    // Paste area.
    int GetPasteArea(tagRAREA* out) const;
    void SetPasteArea(int mode, const tagRAREA& area);
    void SetPasteCach(const tagRPT& pt);
    void ClearPasteArea();

    // Container information.
    void SetCntrInf(const BOL_CntrInf& inf);
    BOL_CntrInf* FindCntrInf(const void* item);
    BOL_CntrInf* FindCntrInfByFigure(const void* figure);
    BOL_CntrInf* FindCntrInfByName(const char* name);
    void DelCntrInf(const void* item);
    void DelCntrInfByFigure(const void* figure);
    // The clone of an item made under a copy name (its temporary and
    // auxiliary storages) is deleted.
    void DeleteClone(const char* pszCopyName);
    int GetCntrInfCount() const { return (int)m_infs.size(); }
    BOL_CntrInf* GetCntrInfAt(int i) { return i >= 0 && i < (int)m_infs.size() ? &m_infs[(size_t)i] : nullptr; }
    void UpdateDsp(int mode);
    // The size of the drawing as an OLE object (HIMETRIC): the initial size
    // when one was set, else the drawing's paper at the drawing's scale.
    SIZE GetSize() const;
    void SetInitialSize(SIZE size) { m_initialSize = size; }

private:
    std::vector<BOL_CntrInf> m_infs;
    SIZE m_initialSize = {0, 0};
    int m_nDoVerb = 0;
    int m_nSerialize = 0;
    void Revalidate();
    WORD m_wZid;
    BOOL m_bOpenVerb;
    BOOL m_bMaxCancelled;
    struct WinArea {
        WORD wid;
        tagRAREA area;
    };
    std::vector<WinArea> m_nativeAreas;
    RECT m_rcInitial;
    RECT m_rcActivation;
    RECT m_rcItem;
    RECT m_rcResize = {0, 0, 0, 0};
    BOOL m_bCutArea;
    tagRAREA m_cutArea;
    DWORD m_clipState[4];
    double m_dClipZrat;
    std::vector<BOL_SelElem> m_sel;
    size_t m_nPop;
    BOOL m_bRaster;
    int m_nNativeCnt;
    int m_nRasCnt;
    int m_nPasteMode;
    tagRAREA m_pasteArea;
};

// The container of a drawing (made when the drawing has none yet); null
// for a drawing id that names no drawing.
NXBOLE_API BOL_CCntr* boleGetCCntr(WORD zid);

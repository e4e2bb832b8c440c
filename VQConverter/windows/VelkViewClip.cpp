// The drawing view's clipboard and the data dragged onto it: copy, paste of
// the program's native drawing data and of text, and the drop target's
// feedback, measuring and drop.
//
// Native data is read into a scratch drawing of its own (a hidden drawing
// of the base libraries that lives for one call): its drawing record gives
// the scale and the coordinate size, its sheet records the scratch sheets,
// its figure groups the figures and its raster blocks their areas. The
// figures then go into the view's drawing moved so that the lower-left
// corner of everything the data holds lands on the paste point, and the
// rasters are pasted straight into the drawing by the same move.
#include "VelkView.h"
#include <climits>
#include <cmath>
#include <cstring>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkMainFrm.h"
#include "VelkOleSerialize.h"
#include "VelkSrvrItem.h"
#include "VelkCntrItem.h"
#include "cp932.h"
#include <cmath>
#include "BRENORST/lmtrans.h"
#include "NXBCOMMN/BCO_CComp.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBDRIVE/BFG_CConnectMng.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBDRIVE/bwo.h"
#include "NXBGENRL/BGN_CScaleHold.h"
#include "NXBGENRL/BRC_CRasCtrl.h"
#include "NXBGENRL/bgnl.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBOLE/BOL_ClipSheet.h"
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "NXBZLINK/BFL_CZum.h"

// Turns clipboard and dragged data into figures or OLE items of the view's drawing, and drawing
// content into clipboard data. PasteFrom is the common entry of paste and drop: it attaches the
// data, picks native figures, text or an OLE item, and returns an item only in the last case, for
// which its callers make the figure. Where the result lands is not passed along but kept as the
// container's paste area, so OnDrop sets that before it pastes. A drag measures the data once in
// OnDragEnter and keeps size, grab offset and last outline in the window object's drag record,
// which OnDragOver, OnDragLeave and OnDrop share. Reading and measuring native data touch only a
// scratch drawing, so a failure there leaves the real one unchanged.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// The inverted bounds mark the area as empty: left (1e50) is greater than right (-1e50), which is
// what IsEmptyArea tests. Areas that are accumulated start from this value.
const tagRAREA kEmptyArea = {1e50, 1e50, -1e50, -1e50};

// An area of zero width or height is not empty, so a single vertical line still counts in a union.
// Top is the larger y, as the drawing's y axis points up.
bool IsEmptyArea(const tagRAREA& a) { return a.left > a.right || a.bottom > a.top; }

void UniteArea(tagRAREA* a, const tagRAREA& b)
{
    // Both empty cases are settled before the minimum and maximum are taken, so an inverted area
    // never mixes into a real one. Example: (left 0, bottom 0, right 10, top 5) with (4, -2, 20,
    // 3) gives (0, -2, 20, 5).
    if (IsEmptyArea(b)) return;
    if (IsEmptyArea(*a)) {
        *a = b;
        return;
    }
    a->left = std::min(a->left, b.left);
    a->bottom = std::min(a->bottom, b.bottom);
    a->right = std::max(a->right, b.right);
    a->top = std::max(a->top, b.top);
}

// A hidden drawing of the base libraries for one call.
class ScratchZum {
public:
    // Creation can fail; Get() then answers null and callers must test it before any use. The
    // destructor ends the drawing only when it was obtained.
    ScratchZum()
    {
        m_wZid = binitZumInit(BINIT_NEW_ID, 0);
        m_pZum = m_wZid ? bgbZidToPtr(m_wZid) : nullptr;
        if (m_pZum) m_pZum->SetHidden(TRUE);
    }
    ~ScratchZum()
    {
        if (m_pZum) binitZumExit(m_wZid, 0);
    }
    // Not copyable: the destructor ends the drawing, and a copy would end the same id a second
    // time.
    ScratchZum(const ScratchZum&) = delete;
    ScratchZum& operator=(const ScratchZum&) = delete;
    BGB_CZum* Get() const { return m_pZum; }

private:
    WORD m_wZid;
    BGB_CZum* m_pZum;
};

// The native data of a data object as a memory file (destroyed with it).
class NativePayload {
public:
    // The global block belongs to the caller of GetGlobalData and is freed as soon as it has been
    // read. Get() answers null when the data has no native format or it could not be read.
    explicit NativePayload(COleDataObject* pData)
    {
        HGLOBAL h = pData ? pData->GetGlobalData(CVelkDoc::s_cfQuon) : nullptr;
        if (!h) return;
        m_h = VelkNativeReadGlobal(h);
        ::GlobalFree(h);
    }
    ~NativePayload()
    {
        if (m_h) lmemfileDestroy(m_h);
    }
    NativePayload(const NativePayload&) = delete;
    NativePayload& operator=(const NativePayload&) = delete;
    HLMEMFILE Get() const { return m_h; }

private:
    HLMEMFILE m_h = nullptr;
};

// What reading native data into a scratch drawing found.
struct NativeRead {
    // PasteNative takes the union of the rasters from here, while MeasureNative unites the single
    // frames below; both are filled by the same pass.
    tagRAREA rasArea = kEmptyArea;     // the rasters' areas
    std::vector<tagRAREA> frames;      // each raster's area
};

// Passes over the component section whose 16-byte header is next: its m
// bytes follow the header outside the record frame.
bool SkipCompSection(B_CFSEQ& seq, DWORD size)
{
    // SkipRec is not enough for this record: the next GetRecKind would take the section's body for
    // a record. The header gives the absolute end position, and the seek goes there.
    DWORD at, end;
    return VelkNativeReadCompHeader(seq, size, &at, &end) && seq.Seek((LONG)end, FILE_BEGIN) == 0;
}

// Reads the payload's figures into the scratch drawing (the first two
// passes of the paste). FALSE when the payload has no drawing record or
// its reading failed before one.
bool ReadNativeIntoScratch(HLMEMFILE hFile, BGB_CZum* scratch, BOOL bToCurrentSheet, NativeRead* out)
{
    // A payload shorter than the fixed head is refused before anything is set on the scratch
    // drawing.
    BYTE head[VELK_NATIVE_HEAD];
    lmemfileRewind(hFile);
    if (lmemfileRead(hFile, head, sizeof(head)) != sizeof(head)) return false;
    const tagBFL_StdHead* sh = reinterpret_cast<const tagBFL_StdHead*>(head);
    // The version comes from the payload's head and is set before either pass, so it is in place
    // while the records are read.
    scratch->SetFileVersion(sh->version.m_dwMajor, sh->version.m_dwMinor, sh->version.m_dwSub, sh->version.m_dwBuild);
    B_CFSEQ seq;
    if (!seq.Create(B_FSEQ_MEM, hFile, 0x10000, 0)) return false;

    // First pass: the component section, up to the end record.
    for (bool more = true; more;) {
        // Components get a pass of their own so that they are in the scratch drawing before any
        // figure is read, wherever their section stands in the stream. Other records are skipped.
        // A failed skip ends this pass only; the second one is still tried.
        DWORD size = 0;
        switch (seq.GetRecKind(&size)) {
        case VELK_NATIVE_REC_COMP: {
            DWORD at, end;
            if (VelkNativeReadCompHeader(seq, size, &at, &end))
                bcompReadZumCompSection(nullptr, BCM_CVersion(1, 10, 0, 1045, ""), scratch, &seq, at, end);
            // The pass ends at the first component section, whether or not its header could be
            // read.
            more = false;
            break;
        }
        case VELK_NATIVE_REC_END:
        case B_FSEQ_NOREC:
            more = false;
            break;
        default:
            more = seq.SkipRec() == 0;
            break;
        }
    }

    // Second pass: the drawing record, the sheets and the figures.
    seq.ClearError();
    // The first pass stops at the end record, at a component section or on a failed skip, so the
    // error state is cleared and reading starts again just behind the head.
    if (seq.Seek((LONG)VELK_NATIVE_HEAD, FILE_BEGIN) != 0) return false;
    BFG_CSeqNode node(&seq, 0x4000000C);
    // The sheet that takes the figures that follow. It is null until a sheet record has been read,
    // or when no sheet could be made for one; figure groups are then skipped rather than loaded.
    BGB_CSheet* cur = nullptr;
    // loading pairs bfigStartOfLoad with bfigEndOfLoad, so the end is called exactly when a start
    // succeeded. sawZum becomes the answer: without a readable drawing record the payload counts
    // as unusable.
    bool loading = false, sawZum = false;
    for (bool more = true; more;) {
        DWORD size = 0;
        switch (seq.GetRecKind(&size)) {
        case VELK_NATIVE_REC_ZUM: {
            BYTE rec[VELK_NATIVE_ZUMREC];
            if (!VelkNativeReadZumRecord(seq, size, rec)) {
                more = false;
                break;
            }
            // Set before the group-number base is tested: a record with base 0 ends the reading,
            // yet the function still answers true, with no figures loaded from that point on.
            sawZum = true;
            LONG numer, denom;
            memcpy(&numer, rec + VNZ_NUMER, 4);
            memcpy(&denom, rec + VNZ_DENOM, 4);
            // A numerator or denominator of zero or less is ignored and the scratch drawing keeps
            // the scale it has; likewise a range kind above 3 below. The values are copied out
            // with memcpy because the record is a plain byte buffer.
            if (numer > 0 && denom > 0) scratch->SetZumenScale(numer, denom);
            if (rec[VNZ_RANGE] <= 3) scratch->SetRangeKind(rec[VNZ_RANGE]);
            DWORD base;
            memcpy(&base, rec + VNZ_GRPBASE, 4);
            // the group-number base of the figures; none ends the reading
            if (!base) {
                more = false;
                break;
            }
            // The load is started once even if the stream holds a second drawing record, which
            // would still change the scale and the range.
            if (!loading) loading = bfigStartOfLoad(scratch, base) != FALSE;
            break;
        }
        case VELK_NATIVE_REC_SHEET: {
            BOL_ClipSheet cs;
            if (cs.Load(&seq) != 0) {
                more = false;
                break;
            }
            BGB_CSheet* s = nullptr;
            // For a paste to the current sheet the clip sheet's name does not matter, so sheets
            // are matched by scale alone: two clip sheets of 1/50 with their own scale share the
            // first scratch sheet that fits. Otherwise the name takes part in the search and
            // differently named sheets stay apart.
            if (bToCurrentSheet) {
                s = CVelkView::FindOrCreateClipSheet(scratch, cs);
            } else {
                s = scratch->FindSheet(cs.m_szName, cs.m_bUseZumScale, &cs.m_scale);
                if (!s) s = VelkNativeMakeSheet(scratch, cs, 0);
            }
            // The node carries the scale of the sheet to the figure records after it, so it has to
            // be set again at every sheet record.
            if (s) node.SetScale(s->GetScale());
            cur = s;
            break;
        }
        case VELK_NATIVE_REC_MEMBLOCK: {
            // The block is read into a temporary object and dropped at the end of the case;
            // nothing later uses its content. A failed read ends the pass.
            B_CMFIL mem;
            more = mem.Create(1024, 1024) && seq.ReadRec(&mem, &size) == 0;
            break;
        }
        case VELK_NATIVE_REC_FIGURE:
            more = cur ? bobjSequential(cur, &node, 1, nullptr) != nullptr : bfigSkipGroup(&seq) != FALSE;
            break;
        case VELK_NATIVE_REC_RASTER:
            // Only the areas are collected here. The rasters themselves never enter the scratch
            // drawing; PasteNative reads the payload again and puts them straight into the target.
            more = bgnlPasteRasterGetArea(&seq, &out->rasArea, &out->frames) != FALSE;
            break;
        case VELK_NATIVE_REC_COMP:
            more = SkipCompSection(seq, size);
            break;
        case VELK_NATIVE_REC_END:
        case B_FSEQ_NOREC:
            more = false;
            break;
        default:
            more = seq.SkipRec() == 0;
            break;
        }
    }
    if (loading) bfigEndOfLoad(scratch);
    node.End();
    // Sent once the load is closed, before the callers ask for the figures' areas.
    bobjSend(scratch, B_MSG_PLACEMENT, (void*)1);
    return sawZum;
}

// The union of the areas of a drawing's top figures (the empty area when
// it has none).
tagRAREA FiguresArea(BGB_CZum* zum)
{
    // One area is carried through all sheets, so the result spans the whole drawing and not its
    // last sheet.
    tagRAREA a = kEmptyArea;
    for (int i = 0; i < zum->GetSheetCount(); ++i) {
        BFG_CWalkTop walk(zum->GetSheetAt(i));
        while (B_FigNode* n = walk.Next()) bfigDietArea(n, &a);
    }
    return a;
}

// Pixels of a real length at the window's zoom ratio.
LONG RealToPixels(const BGB_CWin* win, double len)
{
    // k turns a real length into integer drawing units and the zoom ratio is the number of units
    // per pixel. Example: length 50 with k 100 at ratio 20 gives 5000 units, hence 250 pixels. A
    // ratio below 1 counts as 1, which also avoids a division by zero.
    double k = win->GetZum()->GetCoordRec().k;
    int z = win->GetZrat() >= 1 ? win->GetZrat() : 1;
    double px = std::fabs(len) * k / z;
    // The result is cut off at the largest LONG, because converting a double beyond that range is
    // undefined.
    return px < 2147483647.0 ? (LONG)px : 2147483647L;
}

// The text of a text format, in the program's code page; FALSE when the
// data does not give it. The text is read at most to its block's end.
BOOL GetDataText(COleDataObject* pData, CLIPFORMAT cf, std::string* out)
{
    HGLOBAL h = pData ? pData->GetGlobalData(cf) : nullptr;
    if (!h) return FALSE;
    // The block's size bounds the search for the terminator, since a source may deliver text
    // without one.
    SIZE_T size = ::GlobalSize(h);
    const void* p = ::GlobalLock(h);
    // Success means that the block could be locked. Empty text therefore answers TRUE with an
    // empty string, which callers must expect.
    BOOL ok = p != nullptr;
    out->clear();
    if (p && cf == CF_UNICODETEXT) {
        const WCHAR* w = static_cast<const WCHAR*>(p);
        size_t n = 0, max = size / sizeof(WCHAR);
        while (n < max && w[n]) ++n;
        if (n) {
            // The first call asks for the length, the second one fills the string. As n excludes
            // the terminator, none ends up inside the string.
            int len = ::WideCharToMultiByte(CP_ACP, 0, w, (int)n, nullptr, 0, nullptr, nullptr);
            if (len > 0) {
                out->resize(len);
                ::WideCharToMultiByte(CP_ACP, 0, w, (int)n, &(*out)[0], len, nullptr, nullptr);
            }
        }
    } else if (p) {
        const char* c = static_cast<const char*>(p);
        out->assign(c, strnlen(c, size));
        // The ANSI form of this conversion may work in place, so source and destination are the
        // same buffer.
        if (cf == CF_OEMTEXT && !out->empty()) ::OemToCharBuffA(out->c_str(), &(*out)[0], (DWORD)out->size());
    }
    if (p) ::GlobalUnlock(h);
    ::GlobalFree(h);
    return ok;
}

// The "Object Descriptor" of the data: draw aspect, extent and grab point.
BOOL GetObjectDescriptor(COleDataObject* pData, SIZEL* pSize, POINTL* pPoint, DWORD* pAspect)
{
    HGLOBAL h = pData ? pData->GetGlobalData(CVelkView::s_cfObjectDescriptor) : nullptr;
    if (!h) return FALSE;
    BOOL ok = FALSE;
    // A block too small for the fixed part of the descriptor is refused, as its fields would lie
    // beyond the block. Each output pointer may be null when the caller does not need the value.
    if (::GlobalSize(h) >= sizeof(OBJECTDESCRIPTOR))
        if (const OBJECTDESCRIPTOR* od = static_cast<const OBJECTDESCRIPTOR*>(::GlobalLock(h))) {
            if (pSize) *pSize = od->sizel;
            if (pPoint) *pPoint = od->pointl;
            if (pAspect) *pAspect = od->dwDrawAspect;
            ::GlobalUnlock(h);
            ok = TRUE;
        }
    ::GlobalFree(h);
    return ok;
}

// Whether the data brings files, one of which the drawing libraries open.
BOOL DropsDrawingFiles(COleDataObject* pData)
{
    HGLOBAL h = pData->GetGlobalData(CF_HDROP);
    if (!h) return FALSE;
    BOOL found = FALSE;
    if (::GlobalSize(h) >= sizeof(DROPFILES)) {
        HDROP hDrop = static_cast<HDROP>(h);
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        UINT n = ::DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n && !found; ++i) {
            WCHAR name[MAX_PATH * 2];
            if (!::DragQueryFileW(hDrop, i, name, MAX_PATH * 2)) continue;
            const WCHAR* dot = wcsrchr(name, L'.');
            const WCHAR* slash = wcsrchr(name, L'\\');
            // The dot has to come after the last backslash: for "C:\a.b\plan" the last dot belongs
            // to the folder, so the file has no extension and is passed over.
            if (!dot || (slash && slash > dot)) continue;
            char ext[16] = {};
            int k = 0;
            // "PLAN.DXF" gives "dxf". At most 15 characters are taken, so the zero-filled array
            // stays terminated, and a character outside ASCII becomes '?' instead of being cut
            // down to some other letter.
            for (const WCHAR* q = dot + 1; *q && k < 15; ++q) ext[k++] = (char)(*q < 0x80 ? towlower(*q) : '?');
            if (BFL_CZum::IsCanOpenFileExt(ext)) found = TRUE;
        }
    }
    ::GlobalFree(h);
    return found;
}

// A text figure of the pasted text at a base point, with the string
// attribute the word-processing object holds. The attribute that results
// goes to *pAttr.
B_FigNode* CreatePastedText(BGB_CZum* zum, const std::string& textIn, const tagRPT& base, BWO_StringAttr* pAttr)
{
    BWO_CWordProc* wp = bwoGetWordProc();
    // Works on copies of the attribute and the text, so neither the word-processing object nor the
    // caller's string changes here. PasteText stores the attribute itself after success;
    // MeasureText does not.
    BWO_StringAttr a = wp->GetCurStrAttr();
    std::string text = textIn;
    if (a.flags & BWO_STR_INCLUDE) bwoIncludeString(&text);
    // a text scaled with the drawing takes its real size for the creation
    double height = a.height;
    BGB_Fraction sc = zum->GetZumenScale();
    // Example: height 3 in a drawing of scale 1/100 is created as 300. Only the local height is
    // enlarged; the attribute sent to the figure and handed back still holds 3.
    if ((a.flags & BWO_STR_ZUMSCALE) && sc.numer > 0 && sc.denom > 0) height *= (double)sc.denom / sc.numer;
    BGB_CSheet* sheet = zum->GetCurrentSheet();
    // A drawing without a current sheet, as a scratch drawing may be, gets one first, because a
    // figure can be created only on a sheet.
    if (!sheet) sheet = binitSheetCreate(zum, 1, nullptr);
    if (!sheet) return nullptr;
    const double geom[4] = {base.x, base.y, height, 0.0};
    B_ObjCreateRec rec{0, wp->GetUserStrAttr().attr, geom, 4, text.data(), (DWORD)text.size()};
    B_FigNode* n = bobjCreate(sheet, B_FIGKIND_TEXT, B_MSG_CREATE, &rec, 1);
    if (n) bobjSend(n, 544, &a);
    if (pAttr) *pAttr = a;
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Copy and paste

void CVelkView::OnEditCopy()
{
    CVelkDoc* pDoc = GetDocument();
    BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr;
    if (!pCntr) return;
    BeginWaitCursor();
    // With neither a selected figure nor a raster nothing is copied, and the clipboard keeps what
    // it holds.
    if (pCntr->IsExistSelFig() || pCntr->IsExistRas()) {
        CVelkSrvrItem* pItem = new CVelkSrvrItem(pDoc);
        try {
            pItem->CopyToClipboard(FALSE);
        } catch (...) {
            // The item and the wait cursor have no owner that would clean up during an exception,
            // so both are released by hand before it travels on.
            delete pItem;
            EndWaitCursor();
            throw;
        }
        delete pItem;
    }
    EndWaitCursor();
}

void CVelkView::OnEditPaste()
{
    // No data object means the clipboard, format 0 lets native data win over text and OLE, and the
    // last argument sends native figures to the current sheet.
    CVelkCntrItem* pItem = PasteFrom(FALSE, nullptr, 0, TRUE);
    // An item comes back only for OLE data; figures and text are already in the drawing by now.
    // The item's figure is made inside one connection group.
    if (pItem && BGB_sCSys.m_pOleState) {
        BFG_CConnectMng group(0);
        group.Begin();
        voleCreateItemFigure(pItem);
        group.End();
    }
}

// Paste stays enabled whatever the clipboard holds; when there is nothing usable, PasteFrom simply
// returns no item.
void CVelkView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

CLIPFORMAT CVelkView::FirstTextFormat(COleDataObject* pData)
{
    // The order is the preference: a source that offers both Unicode and ANSI text is read as
    // Unicode.
    static const CLIPFORMAT s_text[] = {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT};
    for (CLIPFORMAT cf : s_text)
        if (pData && pData->IsDataAvailable(cf)) return cf;
    return 0;
}

CVelkCntrItem* CVelkView::PasteFrom(BOOL bLink, COleDataObject* pData, CLIPFORMAT cfFormat, BOOL bToCurrentSheet)
{
    BeginWaitCursor();
    CVelkDoc* pDoc = GetDocument();
    // The item is made before the kind of data is known. Every branch that yields none must
    // therefore delete it exactly once and clear the pointer, since the return value tells the
    // callers whether to make a figure.
    CVelkCntrItem* pItem = pDoc ? new CVelkCntrItem(pDoc, pDoc->GetZumId()) : nullptr;
    COleDataObject data;
    BOOL bAttached = FALSE;
    if (pData) {
        // TRUE asks for a reference of our own and Attach with TRUE gives it to the local object,
        // which releases it at the end. The caller's data object stays attached as it was.
        if (LPDATAOBJECT p = pData->GetIDataObject(TRUE)) {
            data.Attach(p, TRUE);
            bAttached = TRUE;
        }
    } else {
        bAttached = data.AttachClipboard();
    }
    if (bAttached && pItem) {
        try {
            // An explicit native format always takes this branch. With format 0 native data is
            // preferred when offered, but not for a link, which needs an OLE item.
            if (cfFormat == CVelkDoc::s_cfQuon ||
                (cfFormat == 0 && !bLink && data.IsDataAvailable(CVelkDoc::s_cfQuon))) {
                // native data makes figures: there is no OLE item
                pItem->Delete();
                pItem = nullptr;
                PasteNative(&data, bToCurrentSheet);
            } else if (!COleClientItem::CanCreateFromData(&data)) {
                pItem->Delete();
                pItem = nullptr;
                if (CLIPFORMAT cf = FirstTextFormat(&data)) PasteText(&data, cf);
            } else if (!CreateItemFromData(bLink, &data, pItem, cfFormat)) {
                // CreateItemFromData has already deleted the item when it answers FALSE, so only
                // the pointer is cleared here.
                pItem = nullptr;
            }
        } catch (CException* e) {
            // MFC exceptions end here and the paste just yields no item; callers see no error. The
            // item is still ours if the pointer is set, also after a failed link or placement.
            e->Delete();
            if (pItem) pItem->Delete();
            pItem = nullptr;
        }
    } else if (pItem) {
        pItem->Delete();
        pItem = nullptr;
    }
    if (pItem) pItem->UpdateItemViews();
    EndWaitCursor();
    return pItem;
}

BOOL CVelkView::CreateItemFromData(BOOL bLink, COleDataObject* pData, CVelkCntrItem* pItem, CLIPFORMAT cfFormat)
{
    if (!bLink) {
        // An embedding is tried first, then a static picture. The requested format applies to the
        // embedding only.
        if (!pItem->CreateFromData(pData, OLERENDER_DRAW, cfFormat) && !pItem->CreateStaticFromData(pData)) {
            // the text first: an exception of the paste leaves the item to
            // the caller, who deletes it once
            if (CLIPFORMAT cf = FirstTextFormat(pData)) PasteText(pData, cf);
            pItem->Delete();
            return FALSE;
        }
    } else if (!pItem->CreateLinkFromData(pData)) {
        // PasteFrom catches this and deletes the item, so it must not be deleted here as well.
        AfxThrowMemoryException();
    }
    // the icon and the aspect that the data brings
    FORMATETC fe{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
    STGMEDIUM med{};
    if (pData->IsDataAvailable(CF_METAFILEPICT, &fe) && pData->GetData(CF_METAFILEPICT, &med, &fe)) {
        if (med.tymed == TYMED_MFPICT) pItem->SetIconicMetafile(med.hMetaFilePict);
        ::ReleaseStgMedium(&med);
    }
    static const CLIPFORMAT s_cfDescriptor = (CLIPFORMAT)::RegisterClipboardFormatA("Object Descriptor");
    if (HGLOBAL h = pData->GetGlobalData(s_cfDescriptor)) {
        if (::GlobalSize(h) >= sizeof(OBJECTDESCRIPTOR)) {
            const OBJECTDESCRIPTOR* od = static_cast<const OBJECTDESCRIPTOR*>(::GlobalLock(h));
            DWORD aspect = od->dwDrawAspect;
            ::GlobalUnlock(h);
            // Other aspects, such as a thumbnail, are ignored and the item keeps its own.
            if (aspect == DVASPECT_CONTENT || aspect == DVASPECT_ICON) pItem->SetDrawAspect((DVASPECT)aspect);
        }
        ::GlobalFree(h);
    }

    // Placement comes last because the cached extent it reads depends on the item's draw aspect.
    PlaceItem(pItem, TRUE);
    return TRUE;
}

void CVelkView::PlaceItem(CVelkCntrItem* pItem, BOOL bByPasteArea)
{
    // Placement in integer drawing units by the paste area.
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc->GetZum();
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    BGB_CWin* win = GetWin();
    if (!zum || !pCntr) AfxThrowMemoryException();
    CSize ext;
    if (!pItem->GetCachedExtent(&ext)) ext = CSize(3000, 3000);
    {
        CClientDC dc(nullptr);
        // The extent becomes screen pixels: 3000 HIMETRIC at 96 dpi is about 113. The branches
        // below turn those pixels into drawing units, except the one that takes a given area.
        AfxHimetricToDP(dc.GetSafeHdc(), &ext);
    }
    const BGB_CoordRec& c = zum->GetCoordRec();
    tagRAREA pa{};
    int mode = bByPasteArea ? pCntr->GetPasteArea(&pa) : 0;
    tagIAREA a{};
    int zrat = win && win->GetZrat() >= 1 ? win->GetZrat() : 1;
    if (mode == BOL_PASTE_POINT) {
        // the lengths at the zoom ratio of the copy
        LONG k = (LONG)pCntr->GetClipcopyZrat();
        if (k < 1) k = 1;
        // The calculation runs in doubles because point plus extent can exceed a LONG. Example:
        // 113 pixels copied at ratio 20 become 2260 units.
        double left = std::floor(pa.left), top = std::floor(pa.top);
        double w = (double)ext.cx * k, h = (double)ext.cy * k;
        tagPT p{};
        bcmnRealToIntPt(c, tagRPT{left, top}, &p);
        double right = (double)p.x + w;
        double x0 = p.x;
        // At the right end of the range the item is shifted left, not narrowed. With p.x
        // 1999998000 and width 2260 the right side would be 2000000260, which is 261 too far; left
        // becomes 1999997739 and the width stays 2260.
        if (right > 1999999999.0) x0 -= right - 1999999999.0, right = 1999999999.0;
        a.left = (LONG)x0;
        a.right = (LONG)right;
        a.top = p.y;
        a.bottom = (LONG)((double)p.y - h);
    } else if (mode == BOL_PASTE_AREA) {
        bcmnRealToIntArea(c, pa, &a);
        // The left and top sides move outwards by one pixel's worth of units; right and bottom
        // stay.
        a.left -= zrat;
        a.top += zrat;
    } else if (win) {
        tagPT p1{}, p2{};
        bcmnClientToIntPt(win, POINT{10, 10}, &p1);
        bcmnClientToIntPt(win, POINT{10 + ext.cx, 10 + ext.cy}, &p2);
        // Client y grows downwards and drawing y upwards, so the corners are sorted instead of
        // assuming which one is the top.
        a.left = std::min(p1.x, p2.x);
        a.right = std::max(p1.x, p2.x);
        a.bottom = std::min(p1.y, p2.y);
        a.top = std::max(p1.y, p2.y);
    } else {
        a = tagIAREA{0, 0, ext.cx * zrat, ext.cy * zrat};
    }
    // Cleared in all cases, even when it was not used, so that the next placement does not land on
    // this one.
    pCntr->ClearPasteArea();
    BOL_CntrInf inf{nullptr, pItem, a, zum->GetId(), {}};
    CString name = pItem->GetItemName();
    // Cp932FitLen limits the copy to one byte less than the field, and the zero-filled rest of the
    // record terminates the name.
    memcpy(inf.name, (LPCSTR)name, Cp932FitLen(name, sizeof inf.name - 1));
    pCntr->SetCntrInf(inf);
}

BGB_CSheet* CVelkView::FindOrCreateClipSheet(BGB_CZum* zum, const BOL_ClipSheet& cs)
{
    if (!zum) return nullptr;
    for (int i = 0; i < zum->GetSheetCount(); ++i) {
        BGB_CSheet* s = zum->GetSheetAt(i);
        BGB_Fraction f = s->GetScale();
        // The scale is compared term by term, so 1/50 does not match 2/100. The second condition
        // keeps a sheet that follows the drawing's scale apart from one that has the same numbers
        // as its own.
        if (f.numer == cs.m_scale.numer && f.denom == cs.m_scale.denom && !s->HasOwnScale() == !!cs.m_bUseZumScale)
            return s;
    }
    BGB_CSheet* s = binitSheetCreate(zum, 0, nullptr);
    if (!s) return nullptr;
    s->SetSheetName(cs.m_szName, 1, 0);
    // A null scale leaves the sheet following the drawing's scale.
    s->SetScale(cs.m_bUseZumScale ? nullptr : &cs.m_scale);
    return s;
}

BOOL CVelkView::PasteNative(COleDataObject* pData, BOOL bToCurrentSheet)
{
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    if (!zum || !pCntr) return FALSE;
    NativePayload payload(pData);
    if (!payload.Get()) return FALSE;
    ScratchZum scratch;
    if (!scratch.Get()) return FALSE;

    // The paste point: the centre of the paste area, its left and top, or
    // the origin.
    tagRAREA pa;
    int mode = pCntr->GetPasteArea(&pa);
    // Stays at the origin when the container has no paste area.
    tagRPT P = {0, 0};
    if (mode == BOL_PASTE_AREA)
        P = tagRPT{(pa.left + pa.right) / 2, (pa.bottom + pa.top) / 2};
    else if (mode == BOL_PASTE_POINT)
        P = tagRPT{pa.left, pa.top};

    NativeRead read;
    if (!ReadNativeIntoScratch(payload.Get(), scratch.Get(), bToCurrentSheet, &read)) return FALSE;
    tagRAREA A = FiguresArea(scratch.Get());
    UniteArea(&A, read.rasArea);
    // The move takes the lower-left corner to P: data that starts at (100, 40) with P (500, 300)
    // gives O (400, 260). When there is no area to measure, P itself is the move.
    tagRPT O = IsEmptyArea(A) ? P : tagRPT{P.x - A.left, P.y - A.bottom};

    // Third pass: the rasters go straight into the drawing, moved by O.
    {
        // The earlier reading has moved the memory file's position, so the payload is rewound and
        // its head passed again. If the sequence cannot be created, or a raster fails, the figures
        // are still pasted.
        lmemfileRewind(payload.Get());
        lmemfileSeek(payload.Get(), (LONG)VELK_NATIVE_HEAD, FILE_BEGIN);
        B_CFSEQ seq;
        if (seq.Create(B_FSEQ_MEM, payload.Get(), 0x10000, 0)) {
            for (bool more = true; more;) {
                DWORD size = 0;
                switch (seq.GetRecKind(&size)) {
                case VELK_NATIVE_REC_RASTER: more = bgnlPasteRaster(zum, &seq, &O, 1) == 0; break;
                case VELK_NATIVE_REC_COMP: more = SkipCompSection(seq, size); break;
                case VELK_NATIVE_REC_END: case B_FSEQ_NOREC: more = false; break;
                default: more = seq.SkipRec() == 0; break;
                }
            }
        }
    }

    // The figures, moved by O, keeping their size.
    BOL_CTrackerCtrl* pTracker = boleGetCTrackerCtrl(zum->GetId());
    // The user's scale setting is switched off for the copy and restored after it. Each change is
    // followed by its notification, so there must be no return between the two.
    int bHold = BGB_sCSys.m_paste.bScaleHold;
    BGB_sCSys.m_paste.bScaleHold = 0;
    bgbMsgNotify(53, zum->GetId(), 0);
    // The move applies to the copies made until the matching pop. The inner block ends the scale
    // hold before the transformation is taken back.
    lmtransPush();
    lmtransSetMove(O.x, O.y);
    {
        BGN_CScaleHold hold(scratch.Get(), zum, -1);
        for (int i = 0; i < scratch.Get()->GetSheetCount(); ++i) {
            BFG_CWalkTop walk(scratch.Get()->GetSheetAt(i));
            while (B_FigNode* f = walk.Next()) {
                BGN_CopyParm parm{f, P};
                // Copy works with the sheet the figure had in the scratch drawing; the other call
                // puts everything on the current sheet.
                B_FigNode* n = bToCurrentSheet ? hold.CopyToCurrentSheet(parm) : hold.Copy(parm);
                if (n && pTracker) {
                    BOL_TrackSel sel{n, 0x80000000u};
                    // The tracker learns of every new figure, but a selection goes along only when
                    // the user's setting asks for new figures to be selected.
                    pTracker->SetNewFig(n, BGB_sCSys.m_paste.bSelectNewFig ? &sel : nullptr);
                }
            }
        }
    }
    lmtransPop();
    BGB_sCSys.m_paste.bScaleHold = bHold;
    bgbMsgNotify(53, zum->GetId(), 0);
    return TRUE;
}

BOOL CVelkView::PasteText(COleDataObject* pData, CLIPFORMAT cfFormat)
{
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    if (!zum || !pCntr) return FALSE;
    std::string text;
    if (!GetDataText(pData, cfFormat, &text)) return FALSE;
    tagRAREA pa;
    pCntr->GetPasteArea(&pa);
    BWO_StringAttr attr;
    B_FigNode* n;
    {
        BFG_CConnectMng group;
        group.Begin();
        n = CreatePastedText(zum, text, tagRPT{pa.left, pa.top}, &attr);
        group.End();
    }
    // On failure the attribute that was handed back is not stored, so the current text settings
    // stay as they were.
    if (!n) return FALSE;
    // the word-processing object and the user settings keep the attribute
    bwoGetWordProc()->SetCurStrAttr(attr);
    bwoGetWordProc()->SetUserStrAttr(attr);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Measuring dragged data

BOOL CVelkView::MeasureNative(COleDataObject* pData, CSize* pSize)
{
    BGB_CWin* win = GetWin();
    if (!win) return FALSE;
    NativePayload payload(pData);
    if (!payload.Get()) return FALSE;
    ScratchZum scratch;
    NativeRead read;
    // FALSE keeps differently named clip sheets apart in the scratch drawing; the view's own
    // drawing is used only for its zoom and units.
    if (!scratch.Get() || !ReadNativeIntoScratch(payload.Get(), scratch.Get(), FALSE, &read)) return FALSE;
    // the rasters count by their frames
    tagRAREA A = FiguresArea(scratch.Get());
    for (const tagRAREA& f : read.frames) UniteArea(&A, f);
    // Data without figures or rasters measures 0 x 0 and still counts as measured, so the drag
    // goes on without a visible size.
    if (IsEmptyArea(A)) {
        *pSize = CSize(0, 0);
        return TRUE;
    }
    *pSize = CSize(RealToPixels(win, A.right - A.left), RealToPixels(win, A.top - A.bottom));
    return TRUE;
}

BOOL CVelkView::MeasureText(COleDataObject* pData, CSize* pSize, CPoint* pGrab)
{
    BGB_CWin* win = GetWin();
    CLIPFORMAT cf = FirstTextFormat(pData);
    std::string text;
    if (!win || !cf || !GetDataText(pData, cf, &text)) return FALSE;
    ScratchZum scratch;
    if (!scratch.Get()) return FALSE;
    // The scratch drawing takes over the target's coordinate size and scale, because the creation
    // height of a text can depend on the scale; otherwise the outline would differ from the text
    // that is dropped.
    scratch.Get()->SetCoordSize(win->GetZum()->GetCoordRec().size);
    BGB_Fraction sc = win->GetZum()->GetZumenScale();
    scratch.Get()->SetZumenScale(sc.numer, sc.denom);
    B_FigNode* n = CreatePastedText(scratch.Get(), text, tagRPT{0, 0}, nullptr);
    tagRAREA a = kEmptyArea;
    if (!n || !bfigDietArea(n, &a)) {
        *pSize = CSize(0, 0);
        *pGrab = CPoint(0, 0);
        return TRUE;
    }
    *pSize = CSize(RealToPixels(win, a.right - a.left), RealToPixels(win, a.top - a.bottom));
    *pGrab = CPoint(RealToPixels(win, a.left), RealToPixels(win, a.bottom));
    return TRUE;
}

BOOL CVelkView::MeasureObject(COleDataObject* pData, CSize* pSize)
{
    BGB_CWin* win = GetWin();
    CVelkDoc* pDoc = GetDocument();
    BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr;
    if (!win || !pCntr) return FALSE;
    // the extent of a static item made of the data for the measure; 3000 x
    // 3000 HIMETRIC when it reports none
    SIZE ext = {3000, 3000};
    {
        COleClientItem probe;
        CSize s;
        if (pData && probe.CreateStaticFromData(pData) && probe.GetCachedExtent(&s)) ext = s;
    }
    HDC hdc = ::GetDC(nullptr);
    // 96 dpi stands in when no screen device context is available.
    int dpiX = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSX) : 96, dpiY = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSY) : 96;
    if (hdc) ::ReleaseDC(nullptr, hdc);
    // The object is shown at the size it had at the copy's zoom ratio. Example: 3000 HIMETRIC at
    // 96 dpi is 113 pixels; copied at ratio 40 and dragged over a window at ratio 20, it measures
    // 226.
    double f = pCntr->GetClipcopyZrat() / (win->GetZrat() >= 1 ? win->GetZrat() : 1);
    *pSize = CSize((LONG)(MulDiv(ext.cx, dpiX, 2540) * f), (LONG)(MulDiv(ext.cy, dpiY, 2540) * f));
    return TRUE;
}

BOOL CVelkView::MeasureDragData(COleDataObject* pData, CSize* pSize, CPoint* pGrab, CPoint* pLowerLeft)
{
    CSize size(0, 0);
    CPoint grab(0, 0);
    BOOL ok;
    bool text = false;
    // The kinds are tested in the order PasteFrom uses for format 0, so that the outline fits what
    // the drop will make.
    if (pData->IsDataAvailable(CVelkDoc::s_cfQuon))
        ok = MeasureNative(pData, &size);
    else if (!COleClientItem::CanCreateFromData(pData) && FirstTextFormat(pData)) {
        ok = MeasureText(pData, &size, &grab);
        text = true;
    } else {
        ok = MeasureObject(pData, &size);
    }
    if (!ok) return FALSE;
    // Text brings its grab offset from its own measurement; for the other kinds it comes from the
    // source's descriptor, or stays (0, 0) without one.
    if (!text) {
        SIZEL sizel = {0, 0};
        POINTL pointl = {0, 0};
        if (GetObjectDescriptor(pData, &sizel, &pointl, nullptr)) {
            // The grab point is scaled from the source's extent to the measured size: 1000 of 4000
            // on a width of 200 pixels gives 50. The product is taken in 64 bits so it cannot
            // overflow, and a zero extent gives 0.
            grab.x = sizel.cx ? (LONG)((long long)size.cx * pointl.x / sizel.cx) : 0;
            grab.y = sizel.cy ? (LONG)((long long)size.cy * pointl.y / sizel.cy) : 0;
        }
    }
    *pSize = size;
    *pGrab = grab;
    *pLowerLeft = CPoint(0, size.cy);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Dragging over the view

CPoint CVelkView::SnapDragPoint(CPoint pt, int nHeight, tagRPT* pReal)
{
    BGB_CWin* win = GetWin();
    if (!win) return pt;
    BGB_CZum* zum = win->GetZum();
    tagRPT r;
    bcmnClientToRealPt(win, pt, &r);
    // the rule places the lower-left corner
    double down = (double)win->GetZrat() * nHeight / zum->GetCoordRec().k;
    r.y -= down;
    tagRPT snapped;
    int mode = brevsTempPt(zum, r, &snapped);
    BYTE place = BGB_sCSys.m_paste.byPlaceMode;
    // The placed point is dropped in one case: the rule answers 1 while the place mode is neither
    // 1 nor 2. The corner then stays where the mouse put it.
    if (!(mode == 1 && place != 1 && place != 2)) r = snapped;
    // Taken before the height is added again, so this is the lower-left corner, while the return
    // value is the top-left one.
    if (pReal) *pReal = r;
    r.y += down;
    tagPT ip;
    bcmnRealToIntPt(zum->GetCoordRec(), r, &ip);
    POINT out = pt;
    bcmnIntToClientPt(win, ip, &out);
    return CPoint(out.x, out.y);
}

DWORD CVelkView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    BWD_CWnd* w = GetWndObj();
    if (!w || !pDataObject) return DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_NONE;
    lsehTry(
        [&] {
            // Cleared first, so that data refused below also makes OnDragOver refuse it for the
            // rest of the drag.
            w->m_drag.accepted = FALSE;
            // native drawing data is taken like text and OLE objects
            if (!pDataObject->IsDataAvailable(CVelkDoc::s_cfQuon) && !FirstTextFormat(pDataObject) &&
                !COleClientItem::CanCreateFromData(pDataObject))
                return;
            w->m_drag.accepted = TRUE;
            CSize size;
            CPoint grab, lowerLeft;
            // A failed measurement does not refuse the data; the drag goes on with an outline of
            // no size.
            if (!MeasureDragData(pDataObject, &size, &grab, &lowerLeft)) size = CSize(0, 0), grab = CPoint(0, 0);
            w->m_drag.size = size;
            w->m_drag.grab = grab;
            // No mouse position has this value, so the first OnDragOver cannot take the point for
            // an unchanged one and skip its drawing.
            w->m_drag.last = POINT{LONG_MIN, LONG_MIN};
            effect = OnDragOver(pDataObject, dwKeyState, point);
        },
        [](EXCEPTION_POINTERS* e) { return lexceptFilter(e); });
    return effect;
}

DWORD CVelkView::OnDragOver(COleDataObject*, DWORD dwKeyState, CPoint point)
{
    BWD_CWnd* w = GetWndObj();
    if (!w || !w->m_drag.accepted) return DROPEFFECT_NONE;
    // From here on the point is the top-left corner of the dragged outline and no longer the
    // pointer.
    point -= CPoint(w->m_drag.grab);
    DWORD effect;
    // Both keys together refuse the drop, Ctrl alone copies, and anything else moves.
    if ((dwKeyState & MK_SHIFT) && (dwKeyState & MK_CONTROL))
        effect = DROPEFFECT_NONE;
    else if (dwKeyState & MK_CONTROL)
        effect = DROPEFFECT_COPY;
    else
        effect = DROPEFFECT_MOVE;
    if (point.x == w->m_drag.last.x && point.y == w->m_drag.last.y) return effect;
    CClientDC dc(this);
    // A nonzero effect means that an outline is on the screen. DrawFocusRect inverts pixels, so
    // drawing the same rectangle again removes it.
    if (w->m_drag.effect) {
        RECT old = {w->m_drag.last.x, w->m_drag.last.y, w->m_drag.last.x + w->m_drag.size.cx,
                    w->m_drag.last.y + w->m_drag.size.cy};
        ::DrawFocusRect(dc.GetSafeHdc(), &old);
        w->m_drag.effect = 0;
    }
    if (effect != DROPEFFECT_NONE) {
        point = SnapDragPoint(point, w->m_drag.size.cy, nullptr);
        RECT rc = {point.x, point.y, point.x + w->m_drag.size.cx, point.y + w->m_drag.size.cy};
        ::DrawFocusRect(dc.GetSafeHdc(), &rc);
    }
    // The snapped corner is kept, since the next erasure must repeat exactly the rectangle that
    // was drawn. With no effect nothing was drawn, and the stored effect says so.
    w->m_drag.last = point;
    w->m_drag.effect = effect;
    return effect;
}

void CVelkView::OnDragLeave()
{
    BWD_CWnd* w = GetWndObj();
    if (!w) return;
    if (w->m_drag.effect) {
        CClientDC dc(this);
        RECT old = {w->m_drag.last.x, w->m_drag.last.y, w->m_drag.last.x + w->m_drag.size.cx,
                    w->m_drag.last.y + w->m_drag.size.cy};
        ::DrawFocusRect(dc.GetSafeHdc(), &old);
    }
    // Only the outline is marked as gone; the accepted flag stays, because OnDrop calls this
    // method first and tests the flag afterwards.
    w->m_drag.effect = 0;
}

BOOL CVelkView::OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point)
{
    BOOL bResult = FALSE;
    lsehTry(
        [&] {
            BWD_CWnd* w = GetWndObj();
            BGB_CWin* win = GetWin();
            CVelkDoc* pDoc = GetDocument();
            BOL_CTrackerCtrl* pTracker = pDoc ? boleGetCTrackerCtrl(pDoc->GetZumId()) : nullptr;
            if (!w || !win || !pTracker || !pDataObject) return;
            // The outline is removed before the paste changes the picture beneath it; a later
            // inversion would leave traces.
            OnDragLeave();
            // Files that the drawing libraries can open are not pasted here; the method answers
            // FALSE for them.
            if (DropsDrawingFiles(pDataObject)) return;
            CSize size;
            CPoint grab, lowerLeft;
            if (!MeasureDragData(pDataObject, &size, &grab, &lowerLeft)) size = CSize(0, 0), grab = lowerLeft = CPoint(0, 0);
            // The lower-left corner of the dropped data: pointer (300, 200), grab (50, 20) and
            // height 80 give (250, 260).
            CPoint drop(point.x - grab.x + lowerLeft.x, point.y - grab.y + lowerLeft.y);
            BFG_CConnectMng group(1);
            if (w->m_drag.accepted) {
                group.Begin();
                if (BOL_CCntr* pCntr = boleGetCCntr(pDoc->GetZumId())) {
                    tagRPT real;
                    // The height is 0 because the point already is the lower-left corner, so the
                    // placing rule applies to it directly.
                    SnapDragPoint(drop, 0, &real);
                    // The real point is handed to the container before PasteFrom runs, as the
                    // paste routines take their position from there.
                    pCntr->SetPasteCach(real);
                    // A move within the drawing where the drag began is the one case that does not
                    // set this mode.
                    if (!(dropEffect == DROPEFFECT_MOVE && pDoc->GetZumId() == BGB_sCSys.m_paste.wDragSourceZid))
                        BPG_CPlaceGroup::Get()->SetMode(2);
                    CVelkCntrItem* pItem = PasteFrom(FALSE, pDataObject, 0, FALSE);
                    // Removed right after the paste, so the mode set above does not reach the
                    // item's figure or later placements.
                    BPG_CPlaceGroup::Delete();
                    if (pItem && BGB_sCSys.m_pOleState) voleCreateItemFigure(pItem);
                    // PlaceItem clears the area itself, but pasting native data or text does not,
                    // and the drop point would otherwise remain for the next paste.
                    pCntr->ClearPasteArea();
                }
                group.End();
            }
            if (!pTracker->IsExecuteDrop()) burPartition();
            CWnd* pMain = AfxGetMainWnd();
            if (pMain && DYNAMIC_DOWNCAST(CVelkMainFrame, pMain)) {
                HWND hFrame = win->GetFrameHwnd();
                // The drag may come from another window or program, so the drawing's child frame
                // is activated through its parent and the main window brought to the front.
                if (hFrame && ::GetParent(hFrame)) ::SendMessageA(::GetParent(hFrame), WM_MDIACTIVATE, (WPARAM)hFrame, 0);
                ::SetForegroundWindow(pMain->GetSafeHwnd());
            }
            // Reached even when nothing was pasted; the early returns above leave the answer
            // FALSE.
            bResult = TRUE;
        },
        [](EXCEPTION_POINTERS* e) { return lexceptFilter(e); });
    return bResult;
}

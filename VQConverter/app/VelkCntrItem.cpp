// The client item of an OLE object in a drawing, and the OLE item
// requests that make, copy and restore items (see VelkCntrItem.h and
// VelkOleState.h).
#include "VelkCntrItem.h"
#include <cstring>
#include "afx/afxadv.h"
#include "cp932.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkSrvrItem.h"
#include "BRENORST/ldbg.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBOLE/bolestg.h"
#include "NXBOLE/BOL_CTrackerCtrl.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBGENRL/bgnl.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBLIBRY/CMenuXP.h"
#include "NXBCOMMN/BGB_CSys.h"

// Ties the OLE objects of a drawing to their stored copies, their figures and the undoable steps.
// DoVerb has voleCopyItem store a clone of the object and keeps its record in m_pending; the
// notifications that reach OnChange later either note that clone against the figure or delete it
// when no change came. A non-empty m_pending.szName marks a pending copy, and OnChange zeroes the
// record once it is used. voleCreateItemFigure gives a new item the figure that OnChange looks up
// in the container; without one, OnChange does only the framework's part.
static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNCREATE(CVelkCntrItem, COleClientItem)

CVelkCntrItem::CVelkCntrItem(CVelkDoc* pContainer, WORD wZid)
    : COleClientItem(pContainer), m_pending{}, m_rect{10, 10, 150, 150}, m_dw{0, 0, 0}, m_dwOne(1), m_wZid(wZid),
      m_bSaved(0), m_pCntrDoc(pContainer)
{
}

CVelkCntrItem::~CVelkCntrItem()
{
    // Only a storage that KeepStorage saved is removed, and by name, so the item's name must still
    // be the one it was saved under.
    if (m_bSaved) boleRemoveItemStg(m_wZid, GetItemName());
    if (BOL_CCntr* pCntr = boleGetCCntr(m_wZid)) pCntr->DelCntrInf(this);
}

void CVelkCntrItem::UpdateItemViews()
{
    if (m_pCntrDoc) m_pCntrDoc->UpdateAllViews(nullptr, 1, this);
}

void CVelkCntrItem::FinishLoad(WORD wMoniker)
{
    if (!FinishCreate(m_lpObject ? S_OK : E_FAIL)) AfxThrowArchiveException(CArchiveException::genericException);
    if (wMoniker) {
        // The moniker is requested only for the effect of OLEGETMONIKER_FORCEASSIGN; the reference
        // that comes back is released at once.
        IMoniker* mk = nullptr;
        if (SUCCEEDED(GetClientSite()->GetMoniker(OLEGETMONIKER_FORCEASSIGN, OLEWHICHMK_OBJREL, &mk)) && mk)
            mk->Release();
    }
}

BOOL CVelkCntrItem::KeepStorage()
{
    if (!m_lpStorage) return FALSE;
    // A modified object first writes itself into m_lpStorage, otherwise the temporary storage
    // would receive its state from before the edit.
    if (IsModified()) SaveObject();
    if (!boleSaveTempStg(m_wZid, m_lpStorage, GetItemName())) return FALSE;
    m_bSaved = 1;
    // The icon is an extra: when there is none, the result is still TRUE.
    if (GetDrawAspect() == DVASPECT_ICON)
        if (HGLOBAL h = GetIconicMetafile()) boleSaveItemStgAuxOwnIcon(m_wZid, GetItemName(), h);
    return TRUE;
}

BOOL CVelkCntrItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg)
{
    if (GetType() == OT_STATIC) return FALSE;
    // the copy that a change of the object is noted against
    memset(&m_pending, 0, sizeof m_pending);
    m_pending.wZid = m_wZid;
    m_pending.pItem = this;
    // The answer is not tested: the verb runs even when no copy could be made, and dwResult is
    // then 0.
    voleCopyItem(&m_pending);
    try {
        // the framework's DoVerb reports an object's refusal
        return COleClientItem::DoVerb(nVerb, pView, lpMsg);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void CVelkCntrItem::NoteCopy(VelkOleCopyRec* pRec, B_FigNode* pFigure)
{
    // the record's tail: what follows the copy's name
    const BYTE* tail = reinterpret_cast<const BYTE*>(&pRec->dwNameSize);
    // With default packing the tail is 24 bytes, from dwNameSize to dwResult with the padding
    // after wAdviseFlag. Adding or moving fields behind szName changes what boleNoteItemChange
    // receives.
    DWORD cb = (DWORD)(sizeof *pRec - (tail - reinterpret_cast<const BYTE*>(pRec)));
    boleNoteItemChange(pRec->wZid, pFigure, pRec->szName, tail, cb);
}

void CVelkCntrItem::NoteCopyNow(B_FigNode* pFigure)
{
    VelkOleCopyRec rec{};
    rec.wZid = m_wZid;
    rec.pItem = this;
    voleCopyItem(&rec);
    if (HGLOBAL h = GetIconicMetafile()) boleSaveItemStgAuxOwnIcon(m_wZid, GetItemName(), h);
    NoteCopy(&rec, pFigure);
    // The step is closed after the note, so that the change belongs to the step that ends here.
    burPartition();
}

void CVelkCntrItem::StartTimeLag(B_FigNode* pFigure)
{
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !pMain->GetSafeHwnd() || !::IsWindowVisible(pMain->GetSafeHwnd())) return;
    // The thread is created suspended so that the automatic deletion and the priority are settled
    // before the worker runs. After ResumeThread the thread object may delete itself, so pThread
    // must not be used any more.
    CWinThread* pThread = AfxBeginThread(&boleTimeLagModify, pFigure, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    if (!pThread) return;
    pThread->m_bAutoDelete = TRUE;
    bgbGetPriority(1);
    pThread->ResumeThread();
}

void CVelkCntrItem::OnChange(OLE_NOTIFICATION nCode, DWORD dwParam)
{
    COleClientItem::OnChange(nCode, dwParam);
    BOL_CTrackerCtrl* pTracker = boleGetCTrackerCtrl(m_wZid);
    BOL_CCntr* pCntr = boleGetCCntr(m_wZid);
    BOL_CntrInf* inf = pCntr ? pCntr->FindCntrInf(this) : nullptr;
    B_FigNode* pFigure = inf ? inf->figure : nullptr;
    // the OLE state object is the one in the system object
    if (!pTracker || !pFigure || !BGB_sCSys.m_pOleState) return;
    switch (nCode) {
    case OLE_CHANGED:
        if (dwParam == DVASPECT_CONTENT) {
            // the copy made before the verb is the change's note
            if (m_pending.szName[0] && m_pending.dwResult) {
                NoteCopy(&m_pending, pFigure);
                memset(&m_pending, 0, sizeof m_pending);
            }
        } else if (dwParam == DVASPECT_ICON && !IsInPlaceActive()) {
            NoteCopyNow(pFigure);
        } else {
            return;
        }
        KeepStorage();
        pCntr->UpdateDsp(0);
        break;
    case OLE_CLOSED:
        // Only links finish here; an embedded object does the matching work when it falls back to
        // loadedState.
        if (GetType() != OT_LINK) break;
        if (m_pending.szName[0]) {
            NoteCopy(&m_pending, pFigure);
            memset(&m_pending, 0, sizeof m_pending);
        }
        burPartition();
        StartTimeLag(pFigure);
        break;
    case OLE_CHANGED_STATE:
        if (dwParam == loadedState) {
            // A name still present means that no change used the copy, so its clone is deleted and
            // no step is closed. After verb, change and loaded the name is empty, and the step is
            // closed instead.
            if (m_pending.szName[0]) {
                pCntr->DeleteClone(m_pending.szName);
                memset(&m_pending, 0, sizeof m_pending);
            } else {
                burPartition();
            }
            if (BOL_CTrackerCtrl::IsTrackerOption()) {
                if (!BGB_sCSel.GetSelFigures(m_wZid).empty()) {
                    pTracker->SetPoints();
                    pTracker->DeletePoints();
                    pTracker->ShowPoints();
                } else {
                    pTracker->DeletePoints();
                }
            }
            StartTimeLag(pFigure);
            pTracker->Deactivate(pFigure);
            // Undoes the Enable(FALSE) that activeState makes for an object that is not in place.
            CMenuXP::Enable(TRUE);
        } else if (dwParam == openState) {
            pTracker->Activate(pFigure);
        } else if (dwParam == activeState) {
            if (IsInPlaceActive()) {
                pTracker->Deactivate(pFigure);
            } else {
                CMenuXP::Enable(FALSE);
                pTracker->Activate(pFigure);
            }
        }
        break;
    case OLE_CHANGED_ASPECT:
        if ((dwParam == DVASPECT_CONTENT || dwParam == DVASPECT_ICON) && !IsInPlaceActive()) {
            NoteCopyNow(pFigure);
            pCntr->UpdateDsp(0);
        }
        break;
    default:
        break;
    }
}

void CVelkCntrItem::OnGetItemPosition(CRect& rPosition) { rPosition = m_rect; }

void CVelkCntrItem::GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize)
{
    if (!pDataSource) return;
    // The data source owns the handle once it is cached, so it is not freed here. When nothing
    // could be rendered, only this format is left out.
    if (HGLOBAL h = CVelkSrvrItem::RenderNativeData(m_pCntrDoc)) pDataSource->CacheGlobalData(CVelkDoc::s_cfQuon, h);
    COleClientItem::GetClipboardData(pDataSource, bIncludeLink, lpOffset, lpSize);
}

// ---------------------------------------------------------------------------
// Items made and copied for the drawings' figures

BOOL voleCreateItemFigure(COleClientItem* pOleItem)
{
    CVelkCntrItem* pItem = DYNAMIC_DOWNCAST(CVelkCntrItem, pOleItem);
    CVelkDoc* pDoc = pItem ? pItem->GetDocument() : nullptr;
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    // One test covers the whole chain: an item of another class, a missing document or a missing
    // drawing each end in a null container.
    if (!pCntr) return FALSE;
    pItem->KeepStorage();
    BOL_CntrInf* inf = pCntr->FindCntrInf(pItem);
    if (!inf) return FALSE;
    const BGB_CoordRec& c = zum->GetCoordRec();
    double l = bcmnIntToReal(c, inf->area.left), b = bcmnIntToReal(c, inf->area.bottom);
    double r = bcmnIntToReal(c, inf->area.right), t = bcmnIntToReal(c, inf->area.top);
    // Written as negations so that an area without width or height is refused, and so is a value
    // that does not compare at all.
    if (!(l < r) || !(b < t)) return FALSE;
    // Four corners as x, y pairs, starting at the lower left and going up first: l=0, b=0, r=4,
    // t=3 gives 0,0, 0,3, 4,3, 4,0.
    const double geom[8] = {l, b, l, t, r, t, r, b};
    B_ObjCreateRec rec{6, BBATR_StdAttr{}, geom, 8, nullptr, 0};
    BGB_CSheet* sheet = zum->GetCurrentSheet();
    B_FigNode* n = sheet ? bobjCreate(sheet, B_FIGKIND_POLYGON, B_MSG_CREATE, &rec, 1) : nullptr;
    if (!n) {
        ldbgSetErr(s_srcInfo.GetFileId(), 220);
        return FALSE;
    }
    inf->figure = n;
    // The record goes back to the container with its figure, which is how OnChange finds it
    // through FindCntrInf.
    pCntr->SetCntrInf(*inf);
    bobjSend(n, 7, nullptr);
    return TRUE;
}

BOOL voleCopyItem(VelkOleCopyRec* pRec)
{
    if (!pRec) return FALSE;
    // Cleared before the first check, so a caller that reads only the record also sees an early
    // failure.
    pRec->dwResult = 0;
    // pItem must have been stored as a CVelkCntrItem pointer, as DoVerb and NoteCopyNow do; a void
    // pointer cannot be checked here.
    CVelkCntrItem* pSrc = static_cast<CVelkCntrItem*>(pRec->pItem);
    CVelkDoc* pDoc = CVelkDoc::FindByZumId(pRec->wZid);
    if (!pDoc || !pSrc || !pSrc->m_lpObject) return FALSE;
    CVelkCntrItem* pCopy = new CVelkCntrItem(pDoc, pRec->wZid);
    BOOL ok = FALSE;
    try {
        if (pCopy->CreateCloneFrom(pSrc)) {
            // a number whose copy name no kept storage of the drawing has:
            // the copy of a noted change or of another pending verb keeps
            // its own
            for (int i = 0; i < 4096 && boleIsTempStg(pRec->wZid, pCopy->GetItemName() + "C"); ++i)
                ++pCopy->m_dwItemNumber;
            pRec->dwNameSize = 256;
            pRec->dwItemNumber = pCopy->m_dwItemNumber;
            DWORD aspects = 0, advf = 0;
            IAdviseSink* sink = nullptr;
            // Only the aspects are wanted; the sink comes with a reference of its own that has to
            // be given back.
            if (pSrc->m_lpViewObject && SUCCEEDED(pSrc->m_lpViewObject->GetAdvise(&aspects, &advf, &sink)) && sink)
                sink->Release();
            pRec->dwAdvise = aspects;
            pRec->wAdviseFlag = pSrc->m_dwOne ? 1 : 0;
            pRec->dwDrawAspect = pSrc->GetDrawAspect();
            // the copy's name: the item's name and "C", bounded and cut
            // where a character ends
            memset(pRec->szName, 0, sizeof pRec->szName);
            CString name = pCopy->GetItemName() + "C";
            // At most 255 of the 256 bytes are filled, so the zeroed last byte ends the text. If
            // byte 255 were the first half of a double-byte character, 254 would be copied.
            memcpy(pRec->szName, (LPCSTR)name, Cp932FitLen(name, sizeof pRec->szName - 1));
            pRec->dwResult = boleSaveTempStg(pRec->wZid, pCopy->m_lpStorage, pRec->szName) ? 1 : 0;
            boleCopyItemStgAux(pRec->wZid, pSrc->GetItemName(), pRec->szName, "ICON");
            ok = pRec->dwResult != 0;
        }
    } catch (CException* e) {
        e->Delete();
    }
    // The helper item goes on success and failure alike. Its m_bSaved was never set, so its
    // destructor leaves the storage saved under the copy's name in place.
    pCopy->Delete();
    return ok;
}

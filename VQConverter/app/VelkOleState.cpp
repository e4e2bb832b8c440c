// CVelkOleState: construction, registration in the system object, the
// root storage of the OLE items and the OLE item requests.
#include "VelkOleState.h"
#include <cstdio>
#include <cstring>
#include "afx/afxole.h"
#include "cp932.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "VelkSrvrItem.h"
#include "QuonUtility.h"
#include "BRENORST/lmtrans.h"
#include "NXBCOMMN/BGB_CSheet.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBOLE/bolestg.h"

// Answers numbered requests about the OLE items of drawings, through the state object registered
// in the system object. OnOleItemRequest reads the record according to the code and calls the
// method that clones, loads, saves, drags or restores an item. Those methods go from a figure or
// drawing number to the document and the container, build a CVelkCntrItem, fill its storage, and
// only then enter it in the container as a BOL_CntrInf, which ties figure, item, area and name
// together. An item that can't be filled is deleted again, so the container doesn't keep an entry
// for it.
static LDE_CSourceInfo s_srcInfo(__FILE__);

CVelkOleState::CVelkOleState()
{
    // The first pair lies above the second, so the area starts inside out and contains no point.
    m_area[0] = m_area[1] = 1e50;
    m_area[2] = m_area[3] = -1e50;
    boleCreateRootStg();
}

CVelkOleState::~CVelkOleState()
{
    // Only its own registration is cleared; a state registered later stays in place. The root
    // storage release pairs with the creation in the constructor.
    if (BGB_sCSys.m_pOleState == this) BGB_sCSys.m_pOleState = nullptr;
    boleReleaseRootStg();
    DeleteHeldObject();
}

void CVelkOleState::Register()
{
    // The pointer is set before the notice goes out, so whoever reacts to it already finds this
    // object.
    BGB_sCSys.m_pOleState = this;
    bgbMsgNotify(50, 0, 0);
}

void CVelkOleState::DeleteHeldObject()
{
    delete m_pHeld;
    m_pHeld = nullptr;
}

// The type behind pRecord depends on the code alone, so a caller must pair them exactly. 0 means
// the request is known, not that it worked: only 107 reports a failed load, by 1, which is also
// the answer to an unknown code.
int CVelkOleState::OnOleItemRequest(int nCode, void* pRecord)
{
    switch (nCode) {
    case 101: case 102: case 104: case 105: case 106: case 108:
    case 201: case 202: case 203: case 204: case 205:
        return 0;
    case 109:
        if (pRecord) SetFlag(*(const BYTE*)pRecord);
        return 0;
    case 110:
        // The flag goes out as a full DWORD, though request 109 reads a single byte.
        if (pRecord) *(DWORD*)pRecord = m_byFlag;
        return 0;
    case 111:
        DeleteHeldObject();
        return 0;
    case 115:
        // The state still owns the object it hands out here: request 111 and the destructor delete
        // it, and the caller's pointer is then dead.
        if (pRecord) *(void**)pRecord = m_pHeld;
        return 0;
    case 103:
        CloneItem(static_cast<VelkOleCloneRec*>(pRecord));
        return 0;
    case 107:
        return pRecord && LoadItem(*static_cast<tagB_FigElem**>(pRecord)) ? 0 : 1;
    case 112:
        if (pRecord) SaveItem(*static_cast<tagB_FigElem**>(pRecord));
        return 0;
    case 113:
        DoDragDrop(static_cast<VelkOleDragRec*>(pRecord));
        return 0;
    case 114:
        LoadItemFromGlobal(static_cast<VelkOleGlobalRec*>(pRecord));
        return 0;
    case 116:
        voleCopyItem(static_cast<VelkOleCopyRec*>(pRecord));
        return 0;
    case 117:
        RestoreItem(static_cast<VelkOleCopyRec*>(pRecord));
        return 0;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------------
// The requests that need the OLE items of a drawing

namespace {

// The document, drawing and container of a figure; false when one is
// missing.
bool FigureHome(B_FigNode* figure, CVelkDoc** ppDoc, BGB_CZum** ppZum, BOL_CCntr** ppCntr)
{
    // Each step depends on the one before, so a null figure or a figure without a sheet simply
    // ends in false. The outputs are written only when everything was found.
    BGB_CSheet* sheet = figure ? figure->Sheet() : nullptr;
    BGB_CZum* zum = sheet ? sheet->GetZum() : nullptr;
    CVelkDoc* pDoc = zum ? CVelkDoc::FindByZumId(zum->GetId()) : nullptr;
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    if (!pDoc || !pCntr) return false;
    *ppDoc = pDoc;
    *ppZum = zum;
    *ppCntr = pCntr;
    return true;
}

void SetName(BOL_CntrInf* inf, const CString& name)
{
    // The whole field is zeroed and at most its size less one is copied, so a long name is cut and
    // still ends in a zero.
    memset(inf->name, 0, sizeof inf->name);
    memcpy(inf->name, (LPCSTR)name, Cp932FitLen(name, sizeof inf->name - 1));
}

// The item's object loaded from the drawing's kept storage of the name;
// false when it could not be.
bool LoadFromKept(CVelkCntrItem* pItem, WORD zid, const char* name, WORD wMoniker)
{
    try {
        // The kept storage is copied into the item's own storage first, and the object is loaded
        // from that copy. On false, also after a framework exception, the item still belongs to
        // the caller, who must delete it.
        LPSTORAGE stg = pItem->GetStorage();
        if (stg && boleLoadTempStg(zid, name, stg) &&
            SUCCEEDED(::OleLoad(stg, IID_IOleObject, pItem->GetClientSite(), (void**)&pItem->m_lpObject))) {
            pItem->FinishLoad(wMoniker);
            return true;
        }
    } catch (CException* e) {
        e->Delete();
    }
    return false;
}

// A link item updates always and is brought up to date.
void UpdateLinkItem(CVelkCntrItem* pItem)
{
    // Embedded and static items have no source to follow and are left alone.
    if (pItem->GetType() != OT_LINK) return;
    pItem->SetLinkUpdateOptions(OLEUPDATE_ALWAYS);
    pItem->UpdateLink();
}

}  // namespace

BOOL CVelkOleState::CloneItem(VelkOleCloneRec* r)
{
    if (!r || !r->pZum) return FALSE;
    BOL_CCntr* pTarget = boleGetCCntr(r->pZum->GetId());
    CVelkDoc* pDoc = CVelkDoc::FindByZumId(r->pZum->GetId());
    CVelkDoc* pSrcDoc;
    BGB_CZum* srcZum;
    BOL_CCntr* pSrcCntr;
    if (!pTarget || !pDoc || !FigureHome(r->pSource, &pSrcDoc, &srcZum, &pSrcCntr)) return FALSE;
    BOL_CntrInf* src = pSrcCntr->FindCntrInfByFigure(r->pSource);
    if (!src) return FALSE;
    CVelkCntrItem* pSrcItem = static_cast<CVelkCntrItem*>(src->item);
    CVelkCntrItem* pItem = new CVelkCntrItem(pDoc, r->pZum->GetId());
    if (!pItem->CreateCloneFrom(pSrcItem)) {
        // Delete, not the delete operator, because the document lists the item as well.
        pItem->Delete();
        return FALSE;
    }
    pItem->SetDrawAspect(pSrcItem->GetDrawAspect());
    pItem->KeepStorage();
    // Starting from the source's record keeps its area; figure, item, drawing number and name are
    // then set to the clone's own.
    BOL_CntrInf inf = *src;
    inf.figure = r->pTarget;
    inf.item = pItem;
    inf.zid = r->pZum->GetId();
    SetName(&inf, pItem->GetItemName());
    pTarget->SetCntrInf(inf);
    return TRUE;
}

BOOL CVelkOleState::LoadItem(B_FigNode* figure)
{
    CVelkDoc* pDoc;
    BGB_CZum* zum;
    BOL_CCntr* pCntr;
    if (!FigureHome(figure, &pDoc, &zum, &pCntr)) return FALSE;
    BOL_CntrInf* found = pCntr->FindCntrInfByFigure(figure);
    if (!found) return FALSE;
    // A copy is needed because the container's entry is deleted below, before the new one is set.
    BOL_CntrInf inf = *found;
    CVelkCntrItem* pItem = new CVelkCntrItem(pDoc, zum->GetId());
    // the saved item's number unless another item has its name
    DWORD number = 0;
    // "Embedding 7" gives 7, and the item takes that number unless another item of the document
    // has it. This must come before LoadFromKept, which asks for the item's storage.
    if (sscanf(inf.name, "Embedding %lu", &number) == 1 && number) {
        bool used = false;
        POSITION pos = pDoc->GetStartPosition();
        while (COleClientItem* p = pDoc->GetNextClientItem(pos))
            if (p != pItem && p->m_dwItemNumber == number) used = true;
        if (!used) pItem->m_dwItemNumber = number;
    }
    // The earlier item passes its value on to the new one; without an earlier item it is 1.
    WORD wMoniker = inf.item ? (WORD)static_cast<CVelkCntrItem*>(inf.item)->m_dwOne : 1;
    bool ok = LoadFromKept(pItem, zum->GetId(), inf.name, wMoniker);
    if (ok) UpdateLinkItem(pItem);
    if (!ok) {
        pItem->Delete();
        // After a failed load the figure has no container information, so a second request for it
        // stops at the lookup above.
        pCntr->DelCntrInfByFigure(figure);
        return FALSE;
    }
    pCntr->DelCntrInfByFigure(figure);
    inf.item = pItem;
    // The item may have kept its own number, so the entry's name is taken from the item and not
    // from the saved record.
    SetName(&inf, pItem->GetItemName());
    pCntr->SetCntrInf(inf);
    pItem->KeepStorage();
    pDoc->UpdateAllViews(nullptr, 1, pItem);
    return TRUE;
}

BOOL CVelkOleState::SaveItem(B_FigNode* figure)
{
    CVelkDoc* pDoc;
    BGB_CZum* zum;
    BOL_CCntr* pCntr;
    if (!FigureHome(figure, &pDoc, &zum, &pCntr)) return FALSE;
    BOL_CntrInf* inf = pCntr->FindCntrInfByFigure(figure);
    if (!inf || !inf->item) return FALSE;
    // The storage is kept even for a figure that isn't alive; only the message to the figure is
    // left out.
    static_cast<CVelkCntrItem*>(inf->item)->KeepStorage();
    if (figure->alive) {
        // The figure gets message 21 under the identity transformation, and the pop brings back
        // the transformation the caller was using.
        lmtransPush();
        lmtransSetIdentity();
        bobjSend(figure, 21, nullptr);
        lmtransPop();
    }
    return TRUE;
}

BOOL CVelkOleState::DoDragDrop(VelkOleDragRec* r)
{
    if (!r || !r->pDoc) return FALSE;
    CVelkSrvrItem* pItem = new CVelkSrvrItem(r->pDoc);
    try {
        r->dwResult = pItem->DoDragDrop(&r->rect, CPoint(r->offset), r->bIncludeLink, r->dwEffects, r->pStartRect);
    } catch (...) {
        // The item belongs to this call, so it is deleted before the exception goes on. dwResult
        // is then left as it was.
        delete pItem;
        throw;
    }
    delete pItem;
    return TRUE;
}

BOOL CVelkOleState::LoadItemFromGlobal(VelkOleGlobalRec* r)
{
    if (!r) return FALSE;
    // The block goes to the request (the record's handle is cleared): it
    // is freed on every path, by the lock bytes once it is wrapped
    // (delete-on-release), directly before; the caller never frees it.
    HGLOBAL hGlobal = r->hGlobal;
    r->hGlobal = nullptr;
    CVelkDoc* pDoc;
    BGB_CZum* zum;
    BOL_CCntr* pCntr;
    if (!hGlobal) return FALSE;
    if (!FigureHome(r->pFigure, &pDoc, &zum, &pCntr)) {
        ::GlobalFree(hGlobal);
        return FALSE;
    }
    LPLOCKBYTES lb = nullptr;
    // TRUE ties the block to the lock bytes: their last release frees it. From here on GlobalFree
    // would free it a second time.
    if (FAILED(::CreateILockBytesOnHGlobal(hGlobal, TRUE, &lb))) {
        ::GlobalFree(hGlobal);
        return FALSE;
    }
    LPSTORAGE opened = nullptr;
    HRESULT hr = ::StgOpenStorageOnILockBytes(lb, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &opened);
    lb->Release();  // the storage holds the lock bytes (and so the block) now
    if (FAILED(hr)) return FALSE;
    CVelkCntrItem* pItem = new CVelkCntrItem(pDoc, zum->GetId());
    pItem->SetDrawAspect((DVASPECT)r->dwAspect);
    bool stored = false;
    try {
        // An item whose name already has an entry in the container isn't loaded, and the request
        // fails.
        if (!pCntr->FindCntrInfByName(pItem->GetItemName())) {
            LPSTORAGE stg = pItem->GetStorage();
            // Everything is copied into the item's own storage, so the object doesn't depend on
            // the opened storage, which is released below.
            if (stg && SUCCEEDED(opened->CopyTo(0, nullptr, nullptr, stg)) &&
                SUCCEEDED(::OleLoad(stg, IID_IOleObject, pItem->GetClientSite(), (void**)&pItem->m_lpObject))) {
                pItem->FinishLoad((WORD)r->dwAdviseFlag);
                stored = true;
            }
        }
    } catch (CException* e) {
        e->Delete();
        stored = false;
    }
    // the opened storage goes on every path
    opened->Release();
    if (stored) {
        UpdateLinkItem(pItem);
        pItem->KeepStorage();
        const BGB_CoordRec& c = zum->GetCoordRec();
        tagIAREA a{};
        // Mode 2 brings a finished area in real coordinates. Any other mode brings only the upper
        // left corner, and the size comes from the object.
        if (r->dwMode == 2) {
            tagRAREA ra{r->area[0], r->area[1], r->area[2], r->area[3]};
            bcmnRealToIntArea(c, ra, &a);
        } else {
            CSize size;
            // Without a cached extent 3000 by 3000 is taken, in hundredths of a millimetre, so 30
            // mm each way. On a 96 dpi screen that is about 113 pixels; with k = 10 the area
            // becomes 1130 units wide and high.
            if (!pItem->GetCachedExtent(&size)) size = CSize(3000, 3000);
            {
                CClientDC dc(nullptr);
                AfxHimetricToDP(dc.GetSafeHdc(), &size);
            }
            LONG k = (LONG)pCntr->GetClipcopyZrat();
            tagPT p{};
            bcmnRealToIntPt(c, tagRPT{r->pos[0], r->pos[1]}, &p);
            a.left = p.x;
            a.top = p.y;
            a.right = p.x + size.cx * k;
            // Subtracted because y grows upwards on the drawing, so the bottom lies below p.y.
            a.bottom = p.y - size.cy * k;
        }
        BOL_CntrInf inf{r->pFigure, pItem, a, zum->GetId(), {}};
        SetName(&inf, pItem->GetItemName());
        pCntr->SetCntrInf(inf);
    }
    r->pFigure = nullptr;
    if (!stored) pItem->Delete();
    return stored;
}

BOOL CVelkOleState::RestoreItem(VelkOleCopyRec* r)
{
    if (!r) return FALSE;
    r->dwResult = 0;
    // In this request the record's pItem holds the figure, not an OLE item.
    B_FigNode* figure = static_cast<B_FigNode*>(r->pItem);
    CVelkDoc* pDoc = CVelkDoc::FindByZumId(r->wZid);
    BOL_CCntr* pCntr = boleGetCCntr(r->wZid);
    if (!pDoc || !pCntr) return FALSE;
    char name[256];
    // Always copies 256 bytes, whatever the length of the name; the last byte is then forced to
    // zero for the calls that take a string.
    memcpy(name, r->szName, sizeof name);
    name[sizeof name - 1] = 0;
    CVelkCntrItem* pItem = new CVelkCntrItem(pDoc, r->wZid);
    pItem->SetDrawAspect((DVASPECT)r->dwDrawAspect);
    // The new item is loaded before the old one is touched, so a failed load leaves the figure
    // with what it had.
    if (!LoadFromKept(pItem, r->wZid, name, r->wAdviseFlag)) {
        pItem->Delete();
        return FALSE;
    }
    BOL_CntrInf inf{figure, pItem, {}, r->wZid, {}};
    if (BOL_CntrInf* old = pCntr->FindCntrInfByFigure(figure)) {
        // The area must be read before the old item is deleted, as its entry is gone afterwards.
        // With no old entry the area stays zero.
        inf.area = old->area;
        CVelkCntrItem* pOld = static_cast<CVelkCntrItem*>(old->item);
        if (pOld) pOld->Delete();  // its container information goes with it
    }
    pItem->KeepStorage();
    SetName(&inf, pItem->GetItemName());
    pCntr->SetCntrInf(inf);
    // the icon from the auxiliary storage: its size first, then a block of
    // that size that this request owns and frees once the item took a copy
    if (DWORD size = boleLoadItemStgAux(r->wZid, name, "ICON", nullptr, 0)) {
        // Three LONGs, 12 bytes, come before the metafile bits; 112 bytes of data therefore leave
        // 100 for the metafile, and 12 or fewer leave none.
        if (size > 12) {
            HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
            if (h) {
                BYTE* p = static_cast<BYTE*>(::GlobalLock(h));
                if (boleLoadItemStgAux(r->wZid, name, "ICON", p, size) == size) {
                    LONG head[3];
                    memcpy(head, p, sizeof head);
                    HGLOBAL hPict = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
                    if (hPict) {
                        METAFILEPICT* mp = static_cast<METAFILEPICT*>(::GlobalLock(hPict));
                        mp->mm = head[0];
                        mp->xExt = head[1];
                        mp->yExt = head[2];
                        mp->hMF = ::SetMetaFileBitsEx(size - 12, p + 12);
                        ::GlobalUnlock(hPict);
                        HINSTANCE hOld = AfxGetResourceHandle();
                        // The program's own module supplies resources only during this call; the
                        // previous handle is put back at once.
                        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
                        pItem->SetIconicMetafile(hPict);
                        AfxSetResourceHandle(hOld);
                        STGMEDIUM med{};
                        med.tymed = TYMED_MFPICT;
                        med.hMetaFilePict = hPict;
                        ::ReleaseStgMedium(&med);  // the item keeps its own copy
                    }
                }
                ::GlobalUnlock(h);
                ::GlobalFree(h);
            }
        }
        // The icon data is also stored under the new item's name, so a later restore by that name
        // finds it. This happens even if the icon could not be set above.
        boleCopyItemStgAux(r->wZid, name, pItem->GetItemName(), "ICON");
    }
    pCntr->UpdateDsp(1);
    return TRUE;
}

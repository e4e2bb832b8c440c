// The server item of a drawing document (see VelkSrvrItem.h).
#include "VelkSrvrItem.h"
#include "afx/afxadv.h"
#include "VelkBase.h"
#include "VelkDoc.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bdsp.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBCOMMN/bmsg.h"
#include "VelkApp.h"
#include "BFR_CFrameAccess.h"
#include <string>
#include <algorithm>
#include <cmath>
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/binit.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bwnd.h"
#include "NXBDRIVE/BFG_CConnectMng.h"
#include "NXBGENRL/BGN_CScaleHold.h"
#include "NXBGENRL/BRC_CRasCtrl.h"
#include "BRENORST/lmtrans.h"

// Serves a drawing document to OLE containers: it puts the drawing on the clipboard, draws its
// picture, answers and takes sizes, and shows, opens and saves it. Several item methods start from
// the document and look up the drawing's BOL_CCntr by its id; that object carries the state they
// share, such as the native area, the clip selection and the marks set while a verb or a save is
// running. DrawPicture reads those marks to choose the rectangle it renders. Saving runs inside
// such a mark and then writes the format, type name and class into the storage.
static LDE_CSourceInfo s_srcInfo(__FILE__);

IMPLEMENT_DYNAMIC(CVelkSrvrItem, COleServerItem)

CVelkSrvrItem::CVelkSrvrItem(CVelkDoc* pDoc) : COleServerItem(pDoc, TRUE) {}
CVelkSrvrItem::~CVelkSrvrItem() = default;

CVelkDoc* CVelkSrvrItem::GetDocument() const { return DYNAMIC_DOWNCAST(CVelkDoc, m_pDocument); }

void CVelkSrvrItem::Serialize(CArchive& ar)
{
    if (CVelkDoc* pDoc = GetDocument()) pDoc->Serialize(ar);
}

// Returns null for no document or an empty result. Detach hands the memory over, so the caller
// owns the handle and must free it or pass it on.
HGLOBAL CVelkSrvrItem::RenderNativeData(CVelkDoc* pDoc)
{
    if (!pDoc) return nullptr;
    CSharedFile file;
    {
        // The archive must be closed before the length is read, as up to 4096 bytes may still wait
        // in its buffer.
        CArchive ar(&file, CArchive::store, 4096);
        ar.m_pDocument = pDoc;
        pDoc->Serialize(ar);
        ar.Close();
    }
    if (file.GetLength() == 0) return nullptr;
    return file.Detach();
}

COleDataSource* CVelkSrvrItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize)
{
    COleDataSource* pSource = new COleDataSource;
    try {
        if (HGLOBAL h = RenderNativeData(GetDocument())) pSource->CacheGlobalData(CVelkDoc::s_cfQuon, h);
        GetClipboardData(pSource, bIncludeLink, lpOffset, lpSize);
    } catch (CException*) {
        delete pSource;
        throw;
    }
    return pSource;
}

BOOL CVelkSrvrItem::OnGetExtent(DVASPECT nDrawAspect, CSize& rSize)
{
    // Only the content aspect is answered from the container object; other aspects, such as the
    // icon, go to the base.
    if (nDrawAspect != DVASPECT_CONTENT) return COleServerItem::OnGetExtent(nDrawAspect, rSize);
    CVelkDoc* pDoc = GetDocument();
    BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr;
    if (!pCntr) return FALSE;
    SIZE s = pCntr->GetSize();
    if (s.cx <= 0 || s.cy <= 0) return FALSE;
    rSize = CSize(s.cx, s.cy);
    return TRUE;
}

namespace {

// The union of the bounding boxes of the raster figures (kind 357) among
// the top figures of a drawing's sheets; FALSE when there is none.
BOOL RasterBox(BGB_CZum* zum, tagRAREA* box)
{
    BOOL found = FALSE;
    for (int i = 0; zum && i < zum->GetSheetCount(); ++i) {
        BFG_CWalkTop walk(zum->GetSheetAt(i));
        while (B_FigNode* n = walk.Next()) {
            tagRAREA a;
            if (n->Kind() != B_FIGKIND_RASTER || !bfigDietArea(n, &a)) continue;
            if (!found) {
                *box = a;
                found = TRUE;
                continue;
            }
            box->left = std::min(box->left, a.left);
            box->bottom = std::min(box->bottom, a.bottom);
            box->right = std::max(box->right, a.right);
            box->top = std::max(box->top, a.top);
        }
    }
    return found;
}

double Diagonal(const tagRAREA& a)
{
    tagRPT p{a.left, a.bottom}, q{a.right, a.top};
    return std::hypot(q.x - p.x, q.y - p.y);
}

// A scratch drawing for the copy of the clip selection, ended with it.
struct ScratchZum {
    WORD zid = 0;
    ~ScratchZum()
    {
        if (zid) binitZumExit(zid, 0);
    }
};

}  // namespace

BOOL CVelkSrvrItem::OnDraw(CDC* pDC, CSize& rSize)
{
    return VelkRunFiltered([&]() -> BOOL { return DrawPicture(pDC, rSize); });
}

// On success rSize receives the extent and the result is TRUE. The early returns leave rSize as it
// came in.
BOOL CVelkSrvrItem::DrawPicture(CDC* pDC, CSize& rSize)
{
    // 1. what the picture is made from
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    BGB_CWin* win = zum ? bgbWidToPtr(zum, zum->GetCurWid()) : nullptr;
    BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
    CWnd* pView = win ? win->GetView() : nullptr;
    const DWORD* clip = pCntr ? pCntr->GetClipcopyState() : nullptr;
    if (!win || !pCntr || !pView || !clip || !pDC) return FALSE;
    const WORD wid = win->GetId();

    // 2. the item rectangle and the area it shows
    RECT rc = {0, 0, 0, 0};
    tagRAREA area;
    SIZE extent = {rSize.cx, rSize.cy};
    tagRAREA cut;
    const BOOL bCut = pCntr->GetCutArea(&cut);
    // With a cut area the native area is known and the rectangle follows from it; otherwise the
    // rectangle is found first and, except in the default case, the area is computed from it.
    if (bCut) {
        BOL_CCntr::CutAreaToNativeArea(cut, &area);
        pCntr->SetNativeArea(wid, &area);
        pCntr->NativeAreaToRect(area, &rc);
        extent = BOL_CCntr::TransSize(rc);
    } else {
        rc = pCntr->GetItemRect();
        BOOL bDefault = FALSE;
        // The first source that applies is used: the in-place frame's client area, the view while
        // a verb runs, the initial rectangle while saving, then the object's size.
        if (::IsRectEmpty(&rc)) {
            if (pDoc->IsInPlaceActive() && pDoc->m_pInPlaceFrame && pDoc->m_pInPlaceFrame->GetSafeHwnd()) {
                pDoc->m_pInPlaceFrame->GetClientRect(&rc);
            } else if (pCntr->IsDoVerb()) {
                pView->GetClientRect(&rc);
            } else if (pCntr->IsSerialize()) {
                rc = pCntr->GetInitialRect();
                pCntr->SetActivationRect(rc);
            } else {
                // the drawing's size as an object, or a standard one while
                // no clip copy of a window area was made
                SIZE hm = clip[2] && clip[3] ? pCntr->GetSize() : SIZE{14102, 9975};
                SIZE dp = hm;
                AfxHimetricToDP(nullptr, &dp);
                rc = RECT{0, 0, dp.cx, dp.cy};
                bDefault = TRUE;
            }
        } else {
            // A set item rectangle serves one rendering; clearing it makes the next one choose
            // again.
            pCntr->SetItemRect(RECT{0, 0, 0, 0});
        }
        if (::IsRectEmpty(&rc)) return FALSE;
        if (bDefault) {
            // the paper of the drawing fills the picture, whose extent stays
            // the object's; the window's native area is left as it is
            area = zum->GetPaperArea();
        } else {
            if (!pCntr->RectToNativeArea(wid, rc, &area)) return FALSE;
            extent = BOL_CCntr::TransSize(rc);
        }
    }
    // In the default case extent is still the size passed in, so a caller that passes zero gets
    // FALSE.
    if (extent.cx <= 0 || extent.cy <= 0) return FALSE;

    // 3. the picture's own size: eight units a pixel, the longer side at
    // most 2000 (Windows 9x) or 5000
    double pw = (double)(rc.right - rc.left) * 8, ph = (double)(rc.bottom - rc.top) * 8;
    OSVERSIONINFOA vi = {sizeof vi};
    const double limit = ::GetVersionExA(&vi) && vi.dwPlatformId < 2 ? 2000.0 : 5000.0;
    auto fit = [&]() {
        double longer = std::max(pw, ph);
        if (longer > limit) {
            pw = pw * limit / longer;
            ph = ph * limit / longer;
        }
    };
    // For example 800 by 600 pixels give 6400 by 4800 units, which become 5000 by 3750, or 2000 by
    // 1500 on Windows 9x.
    fit();

    // 4. with a cut area the selected figures are copied into a scratch
    // drawing (the raster image with them); the raster figures' box
    ScratchZum scratch;
    BGB_CZum* target = zum;
    tagRAREA rasBox;
    BOOL bRaster = FALSE;
    if (bCut) {
        // The id is kept in scratch so that any later return ends the drawing; dc is declared
        // after it and is destroyed first.
        scratch.zid = binitZumInit(65535, 0);
        target = scratch.zid ? bgbZidToPtr(scratch.zid) : nullptr;
        if (!target) return FALSE;
        BFG_CConnectMng connect;
        connect.Begin();
        // The copies must keep their coordinates, since area was computed in the source drawing.
        // The current transformation is therefore set aside for the identity, and the hold's block
        // ends before it comes back.
        lmtransPush();
        lmtransSetIdentity();
        {
            BGN_CScaleHold hold(zum, target, -1);
            for (const BOL_SelElem* e = pCntr->PopSelFig(1); e; e = pCntr->PopSelFig(0)) {
                if (!e->figure) continue;
                hold.Copy(BGN_CopyParm{e->figure, tagRPT{0, 0}});
            }
        }
        lmtransPop();
        connect.End();
        if (pCntr->IsExistRas()) {
            BRC_CRasCtrl* from = bgnlGetRasCtrl(zum->GetId());
            BRC_CRasCtrl* to = bgnlGetRasCtrl(scratch.zid);
            for (int i = 0; from && to && i < from->GetCount(); ++i) to->AddImage(*from->GetImage(i));
        }
    }
    bRaster = RasterBox(target, &rasBox);

    // 5. rasters reaching out of the area widen it; the picture grows by
    // the ratio of the diagonals
    if (bRaster && (rasBox.left < area.left || rasBox.right > area.right || rasBox.bottom < area.bottom ||
                    rasBox.top > area.top)) {
        // An area of 300 by 400 has the diagonal 500. A raster that widens it to 600 by 800 gives
        // 1000, so a picture of 1500 by 2000 grows to 3000 by 4000, and fit brings it back under
        // the limit where needed.
        double before = Diagonal(area);
        area.left = std::min(area.left, rasBox.left);
        area.bottom = std::min(area.bottom, rasBox.bottom);
        area.right = std::max(area.right, rasBox.right);
        area.top = std::max(area.top, rasBox.top);
        double after = Diagonal(area);
        if (before > 0 && after > before) {
            pw *= after / before;
            ph *= after / before;
            fit();
        }
    }

    // 6. the drawing played into the picture: its area over the picture's
    // own units
    const int cx = std::max(1, (int)pw), cy = std::max(1, (int)ph);
    // The mapping mode comes first, because SetWindowExtEx has no effect in the fixed modes. The
    // window extent must not be zero, hence the minimum of 1.
    HDC hdc = pDC->GetSafeHdc();
    ::SetMapMode(hdc, MM_ANISOTROPIC);
    ::SetWindowOrgEx(hdc, 0, 0, nullptr);
    ::SetWindowExtEx(hdc, cx, cy, nullptr);
    BDP_CDC dc(target, area, RECT{0, 0, cx, cy}, hdc);
    dc.SetClip(RECT{0, 0, cx, cy});
    for (int i = 0; i < target->GetSheetCount(); ++i) {
        dc.SetSheet(target->GetSheetAt(i));
        dc.Play(0, 1, 1);
    }
    // The extent is not changed by the widening for rasters, so the container keeps the object's
    // size.
    rSize = CSize(extent.cx, extent.cy);

    // 7. one rendering of the clip selection and its raster is done
    if (pCntr->IsExistSelFig() && pCntr->IsExistRas()) {
        pCntr->DecNativeCnt();
        pCntr->DecRasCnt();
    }
    return TRUE;
}

void CVelkSrvrItem::OnShow()
{
    VelkRunFiltered([&]() -> BOOL {
        COleServerItem::OnShow();
        CVelkDoc* pDoc = GetDocument();
        BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
        BGB_CWin* win = zum ? bgbWidToPtr(zum, zum->GetCurWid()) : nullptr;
        BOL_CCntr* pCntr = zum ? boleGetCCntr(zum->GetId()) : nullptr;
        BWD_CWnd* pWnd = win ? win->GetWndObj() : nullptr;
        CWnd* pView = win ? win->GetView() : nullptr;
        if (!pCntr || !pWnd || !pView || !pView->GetSafeHwnd() || win->GetZrat() < 1 ||
            win->GetDispKind() == BWD_KIND_LOOKDN)
            return TRUE;
        // the window's zoom fits the container's native area into the view,
        // about the area's centre
        tagRAREA area;
        if (!pCntr->GetNativeArea(win->GetId(), &area)) return TRUE;
        tagIAREA ia;
        bcmnRealToIntArea(zum->GetCoordRec(), area, &ia);
        RECT rc;
        pView->GetClientRect(&rc);
        if (rc.right < 2 || rc.bottom < 2) return TRUE;
        double zx = std::fabs((double)ia.right - ia.left) / (rc.right - 1);
        double zy = std::fabs((double)ia.top - ia.bottom) / (rc.bottom - 1);
        double z = std::min(zx, zy);
        // Written with a negation so that a NaN leaves too; the upper bound keeps the cast to int
        // in range.
        if (!(z >= 1) || z > 1e9) return TRUE;
        int zrat = std::max((int)z, BGB_ZRAT_MIN);
        long long mx = ((long long)ia.left + ia.right) / 2, my = ((long long)ia.bottom + ia.top) / 2;
        // The corner is the centre moved left and up by half the view: centre 5000,3000, an 800 by
        // 600 view and zrat 10 give 1000,6000. The products are made in long long so that they
        // cannot overflow an int.
        pWnd->SetArea(zrat, (LONG)(mx - (long long)rc.right * zrat / 2), (LONG)(my + (long long)rc.bottom * zrat / 2));
        return TRUE;
    });
}

BOOL CVelkSrvrItem::OnSetExtent(DVASPECT nDrawAspect, const CSize& size)
{
    return VelkRunFiltered([&]() -> BOOL {
        BOOL bResult = COleServerItem::OnSetExtent(nDrawAspect, size);
        CVelkDoc* pDoc = GetDocument();
        if (BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr) pCntr->SetInitialSize(SIZE{size.cx, size.cy});
        return bResult;
    });
}

void CVelkSrvrItem::OnDoVerb(LONG iVerb)
{
    CVelkDoc* pDoc = GetDocument();
    BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr;
    // DrawPicture asks IsDoVerb, so the mark has to be set before the base runs the verb.
    if (pCntr) pCntr->StartDoVerb();
    // a framework exception ends the bracket and goes on to the caller
    struct End {
        BOL_CCntr* p;
        ~End()
        {
            if (p) p->EndDoVerb();
        }
    } end{pCntr};
    VelkRunFiltered([&]() -> BOOL {
        COleServerItem::OnDoVerb(iVerb);
        return TRUE;
    });
}

void CVelkSrvrItem::OnOpen()
{
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    if (BOL_CCntr* pCntr = pDoc ? boleGetCCntr(pDoc->GetZumId()) : nullptr) pCntr->SetOpenVerb(1);
    // The lock is checked before the base opens the window, and just for a drawing that has a
    // path; nReadOnly decides whether the drawing becomes read-only.
    if (zum && zum->GetPath()[0]) {
        int nReadOnly = 0;
        pDoc->CheckOpenLock(zum->GetPath(), &nReadOnly, 1);
        zum->SetReadOnly(nReadOnly ? TRUE : FALSE);
        pDoc->m_bServerOpen = 1;
    }
    BFR_CFrameAccess::Get().SetMainFrame(DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()));
    COleServerItem::OnOpen();
    // The message waits until the base has opened the window; the title is then set again for the
    // read-only state.
    if (zum && pDoc && zum->IsReadOnly()) {
        bmsgSet(0x14047D, 1, zum->GetPath(), nullptr);
        bmsgDispMsgBox(0);
        pDoc->SetTitle(nullptr);
    }
}

namespace {

// Runs a write of the drawing into a container's storage while the
// drawing's container tells that it serialises.
template <class F>
void WhileSerializing(WORD zid, F&& write)
{
    BOL_CCntr* pCntr = boleGetCCntr(zid);
    // The end is in a destructor, so an exception from write cannot leave the mark set. Without a
    // container object write runs all the same.
    if (pCntr) pCntr->BeginSerialize();
    struct End {
        BOL_CCntr* p;
        ~End()
        {
            if (p) p->EndSerialize();
        }
    } end{pCntr};
    write();
}

}  // namespace

void CVelkSrvrItem::OnSaveEmbedding(LPSTORAGE lpStorage)
{
    CVelkDoc* pDoc = GetDocument();
    WhileSerializing(pDoc ? pDoc->GetZumId() : 0, [&] { COleServerItem::OnSaveEmbedding(lpStorage); });
    // Tagging comes after the save, so the type name and class written here are the ones that stay
    // in the storage.
    CVelkDoc::TagEmbedding(lpStorage, pDoc);
}

// ---------------------------------------------------------------------------
// The document as an OLE server

COleServerItem* CVelkDoc::OnGetEmbeddedItem()
{
    CVelkSrvrItem* pItem = nullptr;
    VelkRunFiltered([&]() -> BOOL {
        pItem = new CVelkSrvrItem(this);
        if (!GetZum()) {
            delete pItem;
            pItem = nullptr;
        }
        return TRUE;
    });
    return pItem;
}

void CVelkDoc::OnSaveEmbedding(LPSTORAGE lpStorage)
{
    WhileSerializing(GetZumId(), [&] { COleServerDoc::OnSaveEmbedding(lpStorage); });
    TagEmbedding(lpStorage, this);
}

// Failures throw an OLE exception. A null document is allowed: the type name is then empty and the
// class is the drawing class.
void CVelkDoc::TagEmbedding(LPSTORAGE lpStorage, CDocument* pDoc)
{
    if (!lpStorage) AfxThrowOleException(E_INVALIDARG);
    CString strType;
    if (CDocTemplate* pTemplate = pDoc ? pDoc->GetDocTemplate() : nullptr)
        pTemplate->GetDocString(strType, CDocTemplate::regFileTypeName);
    std::wstring w;
    // With length -1 the count includes the terminating zero: "ABC" gives 4, and the string is cut
    // to 3 after the conversion. When the count is 0 the name stays empty.
    if (int n = ::MultiByteToWideChar(CP_ACP, 0, strType, -1, nullptr, 0); n > 0) {
        w.resize((size_t)n);
        ::MultiByteToWideChar(CP_ACP, 0, strType, -1, &w[0], n);
        w.resize((size_t)n - 1);
    }
    if (!s_cfQuon) s_cfQuon = (WORD)::RegisterClipboardFormatA("QOpenQuon");
    HRESULT hr = ::WriteFmtUserTypeStg(lpStorage, s_cfQuon, const_cast<LPOLESTR>(w.c_str()));
    if (FAILED(hr)) AfxThrowOleException(hr);
    COleServerDoc* pServerDoc = DYNAMIC_DOWNCAST(COleServerDoc, pDoc);
    CLSID clsid = pServerDoc ? pServerDoc->GetObjectClassID() : CLSID_NULL;
    if (IsEqualCLSID(clsid, CLSID_NULL)) clsid = CVelkApp::DrawingClassId();
    hr = ::WriteClassStg(lpStorage, clsid);
    if (FAILED(hr)) AfxThrowOleException(hr);
}

// The drawing view's paste special and insert object.
//
// Paste special runs in two calls of its command, steered by the flag of
// the OLE state object: with the flag set the dialog is shown and kept in
// the state object (the flag then tells what was chosen: 2 an object, 3
// another format, 4 cancelled); with the flag 0 the kept dialog's choice is
// pasted and the dialog goes.
#include "VelkView.h"
#include "VelkApp.h"
#include "VelkBase.h"
#include "VelkCntrItem.h"
#include "VelkDoc.h"
#include "VelkMainFrm.h"
#include "VelkOleState.h"
#include "afx/afxodlgs.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBDRIVE/BFG_CConnectMng.h"
#include "NXBGENRL/bgnl.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBOLE/BOL_CTrackerCtrl.h"

static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// The paste-special dialog as the state object keeps it.
class CVelkPasteSpecialDlg : public COlePasteSpecialDialog, public CVelkOleHeld {
public:
    explicit CVelkPasteSpecialDlg(CWnd* pParent) : COlePasteSpecialDialog(PSF_SELECTPASTE, nullptr, pParent) {}
};

CVelkOleState* OleState() { return static_cast<CVelkOleState*>(BGB_sCSys.m_pOleState); }

CLIPFORMAT NativeFormat()
{
    static const CLIPFORMAT s_cf = (CLIPFORMAT)::RegisterClipboardFormatA("QOpenQuon");
    return s_cf;
}

bool IsPictureFormat(CLIPFORMAT cf)
{
    return cf == CF_BITMAP || cf == CF_DIB || cf == CF_METAFILEPICT || cf == CF_ENHMETAFILE;
}

// The item's figure in a connection group.
void CreateFigureInGroup(CVelkCntrItem* pItem)
{
    BFG_CConnectMng group(0);
    group.Begin();
    voleCreateItemFigure(pItem);
    group.End();
}

// The strings of the paste-special entries (the program's resources).
enum {
    kIdsNativeFormat = 2016,
    kIdsMetafileFormat = 61582,
    kIdsDibFormat = 61583,
    kIdsBitmapFormat = 61584,
    kIdsLinkSourceFormat = 61585,
    kIdsEmbedFormat = 61586,
    kIdsEnhMetafileFormat = 65282,
};

}  // namespace

void CVelkView::AddPasteFormats(COlePasteSpecialDialog* pDlg, BOOL bLink)
{
    if (!pDlg) return;
    FORMATETC fe{NativeFormat(), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (pDlg->GetDataObject()->IsDataAvailable(NativeFormat(), &fe))
        pDlg->AddFormat(::RegisterClipboardFormatA("Embedded Object"), TYMED_ISTORAGE, kIdsEmbedFormat, TRUE, FALSE);
    if (bLink) pDlg->AddFormat(::RegisterClipboardFormatA("Link Source"), TYMED_ISTREAM, kIdsLinkSourceFormat, TRUE, TRUE);
    pDlg->AddFormat(CF_ENHMETAFILE, TYMED_ENHMF, kIdsEnhMetafileFormat, FALSE, FALSE);
    pDlg->AddFormat(CF_METAFILEPICT, TYMED_MFPICT, kIdsMetafileFormat, FALSE, FALSE);
    pDlg->AddFormat(CF_DIB, TYMED_HGLOBAL, kIdsDibFormat, FALSE, FALSE);
    pDlg->AddFormat(CF_BITMAP, TYMED_GDI, kIdsBitmapFormat, FALSE, FALSE);
}

void CVelkView::OnEditPasteSpecial()
{
    CVelkOleState* pState = OleState();
    if (!pState) return;
    if (pState->GetFlag() != 0) {
        // the first call: the choice
        CVelkPasteSpecialDlg* pDlg = new CVelkPasteSpecialDlg(this);
        pState->SetHeldObject(pDlg);
        pDlg->AddFormat(NativeFormat(), TYMED_HGLOBAL, kIdsNativeFormat, FALSE, FALSE);
        AddPasteFormats(pDlg, TRUE);
        bgbMsgNotify(78, 0, 0);
        INT_PTR r;
        try {
            r = pDlg->DoModal();
        } catch (...) {
            bgbMsgNotify(79, 0, 0);
            pState->DeleteHeldObject();
            throw;
        }
        bgbMsgNotify(79, 0, 0);
        if (r == IDOK) {
            pState->SetFlag(pDlg->GetSelectionType() == COlePasteSpecialDialog::pasteOther ? 3 : 2);
        } else {
            pState->DeleteHeldObject();
            pState->SetFlag(4);
        }
        return;
    }

    // the second call: the paste of the choice
    CVelkPasteSpecialDlg* pDlg = dynamic_cast<CVelkPasteSpecialDlg*>(pState->GetHeldObject());
    const FORMATETC* pFormat = pDlg ? pDlg->GetSelectedFormat() : nullptr;
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    if (!pFormat || !zum || !GetWin() || !boleGetCCntr(zum->GetId())) return;
    BeginWaitCursor();
    const FORMATETC fe = *pFormat;
    const UINT nSelection = pDlg->GetSelectionType();
    if (fe.cfFormat != NativeFormat()) {
        CVelkCntrItem* pItem = new CVelkCntrItem(pDoc, pDoc->GetZumId());
        try {
            FORMATETC chosen = fe;
            BOOL ok = IsPictureFormat(fe.cfFormat)
                          ? pItem->CreateStaticFromData(pDlg->GetDataObject(), OLERENDER_FORMAT, fe.cfFormat, &chosen)
                          : pDlg->CreateItem(pItem);
            if (!ok) AfxThrowMemoryException();
            PlaceItem(pItem, TRUE);
            if (pItem->GetType() == OT_LINK) pItem->SetLinkUpdateOptions(OLEUPDATE_ALWAYS);
            CreateFigureInGroup(pItem);
        } catch (CException* e) {
            e->Delete();
            pItem->Delete();
        }
    } else {
        PasteFrom(nSelection == COlePasteSpecialDialog::pasteLink, pDlg->GetDataObject(), NativeFormat(), TRUE);
    }
    pState->DeleteHeldObject();
    burPartition();
    EndWaitCursor();
}

namespace {

// A class id in registry form ("{...}").
CString ClassIdText(REFCLSID clsid)
{
    WCHAR w[40] = {};
    char sz[40] = {};
    if (::StringFromGUID2(clsid, w, 40)) ::WideCharToMultiByte(CP_ACP, 0, w, -1, sz, sizeof sz, nullptr, nullptr);
    return CString(sz);
}

// The registered name of a class (its key's default value); empty without.
CString ClassUserType(const char* pszClsid)
{
    char sz[256] = {};
    LONG cb = sizeof sz;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, CString("CLSID\\") + pszClsid, sz, &cb) != ERROR_SUCCESS) return CString();
    sz[sizeof sz - 1] = 0;
    return CString(sz);
}

// The insert-object dialog's hook: the drawing type is not offered for
// insertion into itself. Its entry is the first whose text holds the
// class id (the system's form "name<TAB>{class id}") or, where the list
// holds the names alone (Wine's), is the class's registered name.
UINT CALLBACK InsertObjectHook(HWND hDlg, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG) return 0;
    HWND hList = AfxOleUIGetControl(hDlg, IDC_IO_OBJECTTYPELIST);
    if (!hList) return 0;
    const CString strClsid = ClassIdText(CVelkApp::DrawingClassId());
    const char* pszClsid = strClsid;
    const CString strName = ClassUserType(pszClsid);
    const int n = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        const int len = (int)::SendMessageA(hList, LB_GETTEXTLEN, (WPARAM)i, 0);
        if (len <= 0) continue;
        CString text;
        ::SendMessageA(hList, LB_GETTEXT, (WPARAM)i, (LPARAM)text.GetBuffer(len + 1));
        text.ReleaseBuffer(len);
        if (text.Find(pszClsid) >= 0 || (!strName.IsEmpty() && text == strName)) {
            ::SendMessageA(hList, LB_DELETESTRING, (WPARAM)i, 0);
            break;
        }
    }
    return 0;
}

bool HasEnhMetafileExtension(const CString& path)
{
    int dot = path.ReverseFind('.');
    return dot >= 0 && path.Mid(dot).CompareNoCase(".emf") == 0;
}

}  // namespace

void CVelkView::OnInsertObject()
{
    COleInsertDialog dlg(IOF_SELECTCREATENEW, this);
    dlg.m_io.dwFlags &= ~IOF_SHOWHELP;
    dlg.m_io.lpfnHook = &InsertObjectHook;
    if (dlg.DoModal() != IDOK) return;

    BeginWaitCursor();
    CClientDC dc(this);
    CVelkDoc* pDoc = GetDocument();
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    if (!GetWin() || !OleState() || !zum || !boleGetCCntr(zum->GetId()) || !boleGetCTrackerCtrl(zum->GetId())) {
        EndWaitCursor();
        return;
    }
    CVelkCntrItem* pItem = new CVelkCntrItem(pDoc, pDoc->GetZumId());
    try {
        const UINT nSelection = dlg.GetSelectionType();
        BOOL ok;
        if (nSelection == COleInsertDialog::insertFromFile && HasEnhMetafileExtension(dlg.GetPathName())) {
            FORMATETC fe{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
            ok = pItem->CreateFromFile(dlg.GetPathName(), CLSID_NULL, OLERENDER_FORMAT, CF_ENHMETAFILE, &fe);
        } else {
            ok = dlg.CreateItem(pItem);
        }
        if (!ok) AfxThrowMemoryException();
        if (pItem->GetType() == OT_LINK) {
            pItem->SetLinkUpdateOptions(OLEUPDATE_ALWAYS);
            pItem->UpdateLink();
        }
        PlaceItem(pItem, FALSE);
        CreateFigureInGroup(pItem);
        if (nSelection != COleInsertDialog::createNewItem)
            burPartition();
        else
            pItem->DoVerb(OLEIVERB_SHOW, this);
        CWnd* pMain = AfxGetMainWnd();
        if (pMain && pMain->IsWindowVisible()) pMain->PostMessage(WM_COMMAND, VQ_ID_AFTER_INSERT, 0);
        if (COleClientItem* pActive = pDoc->GetInPlaceActiveItem(this)) pActive->SetItemRects();
    } catch (CException* e) {
        e->Delete();
        pItem->Delete();
    }
    EndWaitCursor();
}

// OLE documents: the item list, the linking and server
// documents' pass-through members, OLE start-up and the application lock.
#include "afx/afxole.h"
#include <atomic>

namespace {
// Number of outstanding application locks; together with g_userCtrl it decides whether the last
// unlock ends the message loop.
std::atomic<LONG> g_lockCount{0};
std::atomic<BOOL> g_userCtrl{TRUE};
}

BOOL AFXAPI AfxOleGetUserCtrl() { return g_userCtrl; }
void AFXAPI AfxOleSetUserCtrl(BOOL bUserCtrl) { g_userCtrl = bUserCtrl; }

BOOL AFXAPI AfxOleInit()
{
    HRESULT hr = ::OleInitialize(nullptr);
    // S_FALSE, returned when OLE is already initialised on this thread, also counts as success.
    return SUCCEEDED(hr);
}

void AFXAPI AfxEnableControlContainer() {}
void AFXAPI AfxOleLockApp() { ++g_lockCount; }
void AFXAPI AfxOleUnlockApp()
{
    LONG n = --g_lockCount;
    // An unlock without a matching lock takes the count from 0 to -1; it is put back to 0 and no
    // quit is posted.
    if (n < 0) {
        g_lockCount = 0;
        return;
    }
    // Going from 1 to 0 posts the quit message only if the user is not in control. The flag starts
    // as TRUE, so by default releasing the last lock leaves the application running.
    if (n == 0 && !g_userCtrl) AfxOleOnReleaseAllObjects();
}
void AFXAPI AfxOleOnReleaseAllObjects() { ::PostQuitMessage(0); }
BOOL AFXAPI AfxOleCanExitApp() { return g_lockCount == 0; }
LONG AFXAPI AfxOleGetLockCount() { return g_lockCount; }

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDocItem, CCmdTarget)
CDocItem::CDocItem() : m_pDocument(nullptr) {}
// Deleting an item directly unlinks it from its document, so the list keeps no dangling pointer.
CDocItem::~CDocItem()
{
    if (m_pDocument)
        m_pDocument->RemoveItem(this);
}

IMPLEMENT_DYNAMIC(COleServerItem, CDocItem)
COleServerItem::COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete)
    : m_bAutoDelete(bAutoDelete), m_sizeExtent(0, 0)
{
    // AddItem stores the back pointer and puts the item in the list, after which the document
    // deletes it on destruction; such an item must therefore live on the heap.
    if (pServerDoc)
        pServerDoc->AddItem(this);
}
COleServerItem::~COleServerItem() {}
// The cast is unchecked and relies on the item having been added to a COleServerDoc.
COleServerDoc* COleServerItem::GetDocument() const { return static_cast<COleServerDoc*>(m_pDocument); }

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(COleDocument, CDocument)

COleDocument::COleDocument() : m_bCompoundFile(FALSE) {}

COleDocument::~COleDocument()
{
    while (!m_docItemList.IsEmpty()) {
        CDocItem* pItem = static_cast<CDocItem*>(m_docItemList.RemoveHead());
        // Clearing the back pointer first stops the CDocItem destructor from calling RemoveItem on
        // a document that is itself being destroyed.
        pItem->m_pDocument = nullptr;
        delete pItem;
    }
}

POSITION COleDocument::GetStartPosition() const { return m_docItemList.GetHeadPosition(); }

CDocItem* COleDocument::GetNextItem(POSITION& rPosition) const
{
    return static_cast<CDocItem*>(const_cast<CPtrList&>(m_docItemList).GetNext(rPosition));
}

// Skips items of other kinds and leaves rPosition after the match. A non-null position does not
// promise another client item: if only server items follow, the result is nullptr.
COleClientItem* COleDocument::GetNextClientItem(POSITION& rPosition) const
{
    while (rPosition) {
        if (COleClientItem* p = DYNAMIC_DOWNCAST(COleClientItem, GetNextItem(rPosition)))
            return p;
    }
    return nullptr;
}

COleServerItem* COleDocument::GetNextServerItem(POSITION& rPosition) const
{
    while (rPosition) {
        if (COleServerItem* p = DYNAMIC_DOWNCAST(COleServerItem, GetNextItem(rPosition)))
            return p;
    }
    return nullptr;
}

void COleDocument::AddItem(CDocItem* pItem)
{
    // An item belongs to one document at a time, so it leaves its old list first. Adding it again
    // to the same document moves it to the tail: A, B, C becomes B, C, A.
    if (pItem->m_pDocument)
        pItem->m_pDocument->RemoveItem(pItem);
    m_docItemList.AddTail(pItem);
    pItem->m_pDocument = this;
}

// Only unlinks the item; the caller becomes responsible for deleting it. The back pointer is
// cleared even when the item was not in this list.
void COleDocument::RemoveItem(CDocItem* pItem)
{
    if (POSITION pos = m_docItemList.Find(pItem))
        m_docItemList.RemoveAt(pos);
    pItem->m_pDocument = nullptr;
}

COleClientItem* COleDocument::GetInPlaceActiveItem(CWnd* pWnd)
{
    POSITION pos = GetStartPosition();
    // A null pWnd accepts an active item in whichever view; otherwise the item's active view must
    // be pWnd.
    while (COleClientItem* p = GetNextClientItem(pos))
        if (p->IsInPlaceActive() && (!pWnd || p->GetActiveView() == pWnd)) return p;
    return nullptr;
}

void COleDocument::DeleteContents()
{
    POSITION pos = GetStartPosition();
    while (pos) {
        // The position has already moved past p, so p may leave the list during Delete without
        // upsetting the walk. The test covers a tail that holds no client items.
        if (COleClientItem* p = GetNextClientItem(pos))
            p->Delete();
    }
}

BOOL COleDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void COleDocument::OnUpdatePasteMenu(CCmdUI* pCmdUI)
{
    // Registering the same format name again returns the same identifier, so repeating this on
    // each menu update is harmless.
    pCmdUI->Enable(::IsClipboardFormatAvailable(::RegisterClipboardFormatA("Embedded Object")));
}
void COleDocument::OnUpdatePasteLinkMenu(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::IsClipboardFormatAvailable(::RegisterClipboardFormatA("Link Source")));
}
void COleDocument::OnUpdateEditLinksMenu(CCmdUI* pCmdUI)
{
    POSITION pos = GetStartPosition();
    // One client item is enough to enable the command, so the scan stops at the first.
    pCmdUI->Enable(GetNextClientItem(pos) != nullptr);
}
void COleDocument::OnEditLinks() {}
void COleDocument::OnEditConvert() {}
void COleDocument::OnUpdateObjectVerbMenu(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(COleLinkingDoc, COleDocument)
COleLinkingDoc::COleLinkingDoc() {}
COleLinkingDoc::~COleLinkingDoc() {}
// This and the next three overrides add no steps of their own; a FALSE from the base class reaches
// the caller unchanged.
BOOL COleLinkingDoc::OnNewDocument() { return COleDocument::OnNewDocument(); }
BOOL COleLinkingDoc::OnOpenDocument(LPCSTR lpszPathName) { return COleDocument::OnOpenDocument(lpszPathName); }
BOOL COleLinkingDoc::OnSaveDocument(LPCSTR lpszPathName) { return COleDocument::OnSaveDocument(lpszPathName); }
void COleLinkingDoc::OnCloseDocument() { COleDocument::OnCloseDocument(); }

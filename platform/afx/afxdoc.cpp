// Views, documents, document templates and the document manager.
#include "afx/afxwin.h"
#include "afx/afxdlgs.h"
#include <memory>

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMsg)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(nullptr) {}

// Detaching here can drop the document's last view, and a document with m_bAutoDelete set then
// closes and deletes itself inside RemoveView. Nothing in this destructor may touch the document
// after the call.
CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class name chosen by a derived view is kept. CS_HREDRAW and CS_VREDRAW repaint the whole
    // view when its size changes, and COLOR_WINDOW + 1 is the Windows way to pass a system colour
    // as a class brush.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           AfxGetArrowCursor(),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

// Attaches the new view to its document. The creation context built in
// CDocTemplate::CreateNewFrame arrives as lpCreateParams; a view created without a context or a
// current document stays detached, with m_pDocument null.
int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    CCreateContext* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must drop its pointer to this view while the window still exists, because
    // PostNcDestroy later frees the object and the frame would be left with a dangling active
    // view.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

// The view owns itself once it has a window, so it must be allocated with new. The delete runs
// ~CView, which takes it off the document's list.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint()
{
    // CPaintDC validates the update region through BeginPaint and EndPaint, so it must be
    // constructed even if OnDraw draws nothing; otherwise Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    OnDraw(&dc);
}

// A click makes this the frame's active view, unless the base class answers that the click must
// not activate. The base result is passed on unchanged, so the view does not decide whether the
// click is eaten.
int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int r = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT)
        return r;
    if (CFrameWnd* pFrame = GetParentFrame()) {
        if (pFrame->GetActiveView() != this)
            pFrame->SetActiveView(this);
    }
    return r;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

// A null sender differs from this view, so the default OnUpdate invalidates the whole client area.
// An override of OnUpdate therefore also has to accept a null sender and a zero hint as the first
// update.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

// The view that made a change is expected to have drawn it already, so it is skipped when it is
// the sender itself. The hint is ignored here; derived views can use it to repaint less.
void CView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    if (pSender != this)
        Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (bActivate && m_hWnd && ::IsWindowVisible(m_hWnd)) {
        CFrameWnd* pFrame = GetParentFrame();
        CFrameWnd* pTop = GetTopLevelFrame();
        // Focus is taken only if the view's own frame is the active one within the top-level
        // frame. Without this test, activating a view in a background child frame would pull the
        // keyboard away from the frame in use.
        if (pFrame && pTop && pTop->GetActiveFrame() == pFrame)
            SetFocus();
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

BOOL CView::IsSelected(const CObject*) const { return FALSE; }

// Commands travel from the view to its document and from there to the document's template. The
// first handler that accepts stops the search, so a view can override a document command.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
    : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(nullptr), m_bModified(FALSE)
{
}

// Both directions are unlinked here. Clearing m_pDocument keeps a surviving view from calling
// RemoveView on a dead document, and RemoveDocument takes this pointer out of the template's list.
CDocument::~CDocument()
{
    // Views that remain forget the document.
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos) {
        CView* pView = static_cast<CView*>(m_viewList.GetNext(pos));
        pView->m_pDocument = nullptr;
    }
    m_viewList.RemoveAll();
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCSTR lpszTitle)
{
    // The title is stored first because UpdateFrameCounts makes each frame rebuild its caption
    // from the document.
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

// Stores the full path and derives the title from its last component: "C:\docs\a.txt" gives the
// title "a.txt". A path without a backslash becomes the title whole. If the path can't be
// expanded, the name is used as given, cut to fit MAX_PATH.
void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU)
{
    char full[MAX_PATH];
    if (!AfxFullPath(full, lpszPathName))
        lstrcpynA(full, lpszPathName, MAX_PATH);
    m_strPathName = full;
    m_bEmbedded = FALSE;
    CString name = m_strPathName;
    int i = name.ReverseFind('\\');
    if (i >= 0)
        name = name.Mid(i + 1);
    SetTitle(name);
    if (bAddToMRU)
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

// The back pointer is set before OnChangedViewList, so the notification sees a view that is fully
// linked. There is no duplicate check, so a view must not be added twice.
void CDocument::AddView(CView* pView)
{
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// A view that is not in the list is ignored. The document may be deleted by the time this returns,
// because removing the last view can end in OnCloseDocument.
void CDocument::RemoveView(CView* pView)
{
    POSITION pos = m_viewList.Find(pView);
    if (!pos)
        return;
    m_viewList.RemoveAt(pos);
    // Cleared before the notification, since OnChangedViewList may delete this document and
    // nothing may be written through it afterwards.
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetNext(rPosition));
}

// pSender is the view that caused the change and is left out; pass null to update all views. The
// position is advanced before OnUpdate is called, so the loop no longer depends on the current
// node.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    // This is how a document dies when the user closes its last window: ~CView calls RemoveView,
    // the list becomes empty and the document closes itself. The return is essential, because
    // OnCloseDocument has deleted the object by then.
    if (m_bAutoDelete && m_viewList.IsEmpty()) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

// Walks the views, collects their distinct frames in view order and gives each a window number.
// Two frames get 1 and 2, while a single frame gets 0, meaning no number. Several views in one
// frame, as in a splitter, count once.
void CDocument::UpdateFrameCounts()
{
    // Number the frames of the document when there is more than one.
    std::vector<CFrameWnd*> frames;
    POSITION pos = m_viewList.GetHeadPosition();
    while (pos) {
        CView* pView = static_cast<CView*>(m_viewList.GetNext(pos));
        CFrameWnd* pFrame = pView->GetParentFrame();
        // A view that has no parent frame yet, or no longer has one, doesn't count as a window.
        if (!pFrame)
            continue;
        bool seen = false;
        for (CFrameWnd* f : frames)
            seen = seen || f == pFrame;
        if (!seen)
            frames.push_back(pFrame);
    }
    int n = 1;
    for (CFrameWnd* f : frames) {
        f->m_nWindow = frames.size() > 1 ? n++ : 0;
        f->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::DeleteContents() {}

// Resets the document for reuse or first use. An empty path is what later makes DoFileSave ask for
// a name, and what keeps MatchDocType from treating the document as an open file.
BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Returns an open file that the caller owns and must hand to ReleaseFile, or null with the cause
// in pError. The unique_ptr frees the CFile when Open fails or throws.
CFile* CDocument::GetFile(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    auto pFile = std::make_unique<CFile>();
    if (!pFile->Open(lpszFileName, nOpenFlags, pError))
        return nullptr;
    return pFile.release();
}

// Closes and deletes a file obtained from GetFile. Abort is for error paths: unlike Close it
// doesn't throw, so it can be used while another exception is being handled.
void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort)
{
    if (bAbort)
        pFile->Abort();
    else
        pFile->Close();
    delete pFile;
}

// A CUserException means the user has already been told or has cancelled, so no message is shown.
// Otherwise the exception's own text is preferred, with a general sentence as fallback. The
// exception stays owned by the caller.
void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT)
{
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException)))
        return;
    CString text;
    char buf[512] = {};
    if (e && e->GetErrorMessage(buf, sizeof buf))
        text = buf;
    else
        text.Format(bSaving ? "%s を保存できませんでした。" : "%s を開けませんでした。",
                    lpszPathName ? lpszPathName : "");
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// The file is opened before DeleteContents, so a missing or locked file leaves the present
// contents untouched. Once loading has begun the old contents are gone, and a failure leaves the
// document empty. The path is not stored here; the caller does that through SetPathName.
BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, 0);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag();
    try {
        // The archive lives inside the try block so that unwinding destroys it before the handler
        // releases the file. bNoFlushOnDelete keeps its destructor from working on the file after
        // an error.
        CArchive ar(pFile, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        // A file of zero length is accepted as an empty document. Calling Serialize on it would
        // raise an end-of-file exception as soon as something was read.
        if (pFile->GetLength() != 0)
            Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, 0);
        e->Delete();
        return FALSE;
    }
    ReleaseFile(pFile, FALSE);
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Writes the document through Serialize and clears the modified flag only after the file has been
// closed. On failure the flag keeps its value, so the user is still asked about unsaved changes.
BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName)
{
    CFileException fe;
    CFile* pFile = GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
    if (!pFile) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, 0);
        return FALSE;
    }
    try {
        CArchive ar(pFile, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        // Closing explicitly flushes the buffer inside the try block, so a write error such as a
        // full disk reaches the handler. With bNoFlushOnDelete the destructor would not write the
        // remaining data.
        ar.Close();
    } catch (CException* e) {
        ReleaseFile(pFile, TRUE);
        ReportSaveLoadException(lpszPathName, e, TRUE, 0);
        e->Delete();
        return FALSE;
    }
    ReleaseFile(pFile, FALSE);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}

// Destroys the frames and views, empties the document and, if m_bAutoDelete is set, deletes it.
// Callers must not use the document afterwards. Unsaved changes are not asked about here;
// OnFileClose calls SaveModified first.
void CDocument::OnCloseDocument()
{
    // The views are destroyed with their frames; the document must not
    // delete itself meanwhile.
    BOOL bAutoDelete = m_bAutoDelete;
    // With the flag left on, the last RemoveView would enter this method again through
    // OnChangedViewList and delete the document in the middle of the loop.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        // The head is fetched anew on each pass, because destroying one frame may remove several
        // views at once and would invalidate a saved position.
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame) {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        } else if (pView->m_hWnd) {
            pView->DestroyWindow();
        }
        // A view without a window, or one that outlived its frame, is let go.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// Called for a frame about to close. With two frames open, closing one returns TRUE without a
// question; closing the last one goes to SaveModified, where the user can cancel.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Another frame of the document keeps it open: nothing to ask.
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// Returns TRUE when the caller may go on: nothing was modified, the save succeeded, or the user
// chose to discard. Cancelling, a failed save, or a message box that could not be shown returns
// FALSE, so the document stays open.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName;
    if (name.IsEmpty())
        name = m_strTitle;
    if (name.IsEmpty())
        name = "無題";
    CString prompt;
    prompt.Format("%s への変更を保存しますか?", (LPCSTR)name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

// Saves under the present path if that file exists and is writable. With no path, a vanished file
// or a read-only one, it passes null to DoSave, which then asks for a name.
BOOL CDocument::DoFileSave()
{
    DWORD attr = ::GetFileAttributesA(m_strPathName);
    if (m_strPathName.IsEmpty() || attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_READONLY))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

// Saves under the given name, or prompts when the name is null or empty. With bReplace the
// document takes over the new path and title; without it a copy is written and the document keeps
// its own path.
BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        newName = m_strPathName;
        if (bReplace && newName.IsEmpty()) {
            newName = m_strTitle;
            // The suggestion is the title up to the first character that is unsuitable in a file
            // name, plus the first extension of the filter. With the title "Report #1" and the
            // filter ".txt;.text" it becomes "Report.txt".
            int iBad = newName.FindOneOf(" #%;/\\");
            if (iBad >= 0)
                newName = newName.Left(iBad);
            CString ext;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
                !ext.IsEmpty()) {
                int iExt = ext.Find(';');
                newName += iExt < 0 ? ext : ext.Left(iExt);
            }
        }
        CWinApp* pApp = AfxGetApp();
        // Cancelling the dialog counts as a failed save, so SaveModified also returns FALSE and
        // the closing that started it stops.
        if (!pApp || !pApp->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                             OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    BOOL ok = OnSaveDocument(newName);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // A failed save leaves whatever file was there as it was written; the
    // file is not removed, so that an older copy is never lost.
    if (!ok)
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

// After OnCloseDocument the object may be gone, so nothing may follow that call.
void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_hMenuInPlace(nullptr), m_hAccelInPlace(nullptr), m_hMenuEmbedding(nullptr), m_hAccelEmbedding(nullptr),
      m_hMenuInPlaceServer(nullptr), m_hAccelInPlaceServer(nullptr),
      m_nIDResource(nIDResource), m_nIDServerResource(0), m_nIDEmbeddingResource(0),
      m_nIDContainerResource(0), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass), m_pOleFrameClass(nullptr), m_pOleViewClass(nullptr), m_pAttachedFactory(nullptr),
      m_bAutoDelete(TRUE)
{
    LoadTemplate();
}

CDocTemplate::~CDocTemplate()
{
    // Only the OLE menus and accelerator tables are freed here; the shared menu belongs to
    // CMultiDocTemplate. IsMenu guards against a handle that was already destroyed elsewhere, for
    // example together with a window.
    for (HMENU h : {m_hMenuInPlace, m_hMenuEmbedding, m_hMenuInPlaceServer})
        if (h && ::IsMenu(h))
            ::DestroyMenu(h);
    for (HACCEL h : {m_hAccelInPlace, m_hAccelEmbedding, m_hAccelInPlaceServer})
        if (h)
            ::DestroyAcceleratorTable(h);
}

// Runs from the constructor and again from CDocManager::AddDocTemplate, so it loads the string
// only while it is still empty.
void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty())
        m_strDocStrings.LoadString(m_nIDResource);
}

// The resource holds one string whose parts are separated by newlines, and index selects the part.
// It returns FALSE when the string has fewer parts, so callers test both the result and an empty
// value.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index));
}

// Rates how well this template suits a path. An open document with the same path, compared without
// case, wins; next comes a matching extension; anything else is still offered as foreign.
// "C:\docs\A.TXT" with the filter ".txt" gives yesAttemptNative. rpDocMatch is set only for
// yesAlreadyOpen.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = nullptr;
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->GetPathName().IsEmpty() && lstrcmpiA(pDoc->GetPathName(), lpszPathName) == 0) {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        CString path = lpszPathName;
        int iStart = 0;
        for (;;) {
            CString one = ext.Tokenize(";", iStart);
            if (iStart < 0)
                break;
            one.Trim();
            // Filters may be written as ".txt" or "*.txt"; both are compared as ".txt".
            if (one.Left(1) == "*")
                one = one.Mid(1);
            if (!one.IsEmpty() && path.GetLength() >= one.GetLength() &&
                path.Right(one.GetLength()).CompareNoCase(one) == 0)
                return yesAttemptNative;
        }
    }
    return yesAttemptForeign;
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

// Creates a document from its runtime class and links it to this template. An object of the wrong
// class is deleted and null returned. The new document has no views yet, and the caller must free
// it if no frame can be made.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (!m_pDocClass)
        return nullptr;
    CObject* pObj = m_pDocClass->CreateObject();
    CDocument* pDoc = DYNAMIC_DOWNCAST(CDocument, pObj);
    if (!pDoc) {
        delete pObj;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context is passed through LoadFrame down to the view's creation, where CView::OnCreate
    // reads the document from it. It lives on the stack, so it is valid only during LoadFrame and
    // must not be kept.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass)
        return nullptr;
    CObject* pObj = m_pFrameClass->CreateObject();
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pObj);
    if (!pFrame) {
        delete pObj;
        return nullptr;
    }
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // A frame that never came to life is ours to free.
        if (!pFrame->m_hWnd)
            delete pFrame;
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose user cancels or whose save fails. Documents handled before
// that remain saved.
BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos) {
        // GetNextDoc moves pos on before the document is closed. Closing normally deletes the
        // document, which removes its own node from the list, so pos must already point past it.
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnCloseDocument();
    }
}

void CDocTemplate::SetContainerInfo(UINT nIDOleInPlaceContainer)
{
    m_nIDContainerResource = nIDOleInPlaceContainer;
}

void CDocTemplate::SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer,
                                 CRuntimeClass* pOleFrameClass, CRuntimeClass* pOleViewClass)
{
    m_nIDEmbeddingResource = nIDOleEmbedding;
    m_nIDServerResource = nIDOleInPlaceServer;
    m_pOleFrameClass = pOleFrameClass;
    m_pOleViewClass = pOleViewClass;
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                     CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(nullptr),
      m_hAccelTable(nullptr), m_nUntitledCount(0)
{
    // The base constructor can't reach this class's override, because virtual calls in a
    // constructor stay at the base level. The menu and accelerators are therefore loaded by this
    // second call.
    CMultiDocTemplate::LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open forget the template.
    POSITION pos = m_docList.GetHeadPosition();
    // Without this, a document that outlives the template would call RemoveDocument on freed
    // memory from its destructor.
    while (pos)
        static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
    m_docList.RemoveAll();
    if (m_hMenuShared)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    // The menu handle also serves as the mark that loading is done, so later calls don't load and
    // leak a second menu. The resource module is tried first, then the program's own module.
    if (m_nIDResource && !m_hMenuShared) {
        m_hMenuShared = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
        if (!m_hMenuShared)
            m_hMenuShared = ::LoadMenuA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(m_nIDResource));
        m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDResource));
        if (!m_hAccelTable)
            m_hAccelTable = ::LoadAcceleratorsA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(m_nIDResource));
    }
}

// Keeps the link and the list in step: the base sets the document's template pointer and the list
// makes the document visible to GetFirstDocPosition, on which matching, saving and closing depend.
void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc))
        m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return static_cast<CDocument*>(const_cast<CPtrList&>(m_docList).GetNext(rPos));
}

// Builds a name such as "Doc1" from the docName part and the next number. The counter is not
// advanced here; OpenDocumentFile does so once the new document has succeeded, so a failed attempt
// doesn't use up a number.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty())
        name = "無題";
    CString title;
    title.Format("%s%u", (LPCSTR)name, m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

// Creates document, frame and view in that order, then fills the document: a null path makes a new
// one, otherwise the file is loaded. Returns null on failure, with the partly built objects
// disposed of.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (!pDocument) {
        AfxMessageBox("空のドキュメントを作成できませんでした。", MB_ICONEXCLAMATION);
        return nullptr;
    }
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    // If creation fails after the view was attached, destroying that view empties the view list.
    // With auto-delete on, the document would delete itself and the delete below would free it
    // twice.
    pDocument->m_bAutoDelete = FALSE;  // the frame creation must not delete it
    CFrameWnd* pFrame = CreateNewFrame(pDocument, nullptr);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        AfxMessageBox("空のドキュメントを作成できませんでした。", MB_ICONEXCLAMATION);
        delete pDocument;
        return nullptr;
    }
    if (!lpszPathName) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            // Destroying the frame destroys the view, and the document, whose auto-delete flag is
            // restored by now, goes with its last view. An explicit delete here would be a second
            // one.
            pFrame->DestroyWindow();
            return nullptr;
        }
        ++m_nUntitledCount;
    } else {
        if (!pDocument->OnOpenDocument(lpszPathName)) {
            // The frame takes the document with it.
            pFrame->DestroyWindow();
            return nullptr;
        }
        // The path is set only after a successful load, which also keeps files that failed to open
        // out of the recent file list.
        pDocument->SetPathName(lpszPathName);
    }
    // The views get their first update last, when the document already holds its data.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

// ---------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::CDocManager() {}

// The manager owns the templates added to it, except those whose m_bAutoDelete is cleared; their
// owner must free them.
CDocManager::~CDocManager()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos) {
        CDocTemplate* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    m_templateList.RemoveAll();
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (!pTemplate)
        return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(const_cast<CPtrList&>(m_templateList).GetNext(pos));
}

// Opens a file by asking each template how well it matches and using the best one. If the file is
// already open, its window is brought forward and the existing document returned instead of
// loading a second copy.
CDocument* CDocManager::OpenDocumentFile(LPCSTR lpszFileName)
{
    if (!lpszFileName || !*lpszFileName)
        return nullptr;
    // A name in quotes (from the shell) loses them.
    CString name = lpszFileName;
    name.Trim();
    if (name.GetLength() >= 2 && name[0] == '"' && name[name.GetLength() - 1] == '"')
        name = name.Mid(1, name.GetLength() - 2);
    char path[MAX_PATH];
    // MatchDocType compares against stored full paths, so a relative name has to be expanded first
    // or an open document would not be recognised.
    if (!AfxFullPath(path, name))
        lstrcpynA(path, name, MAX_PATH);

    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    CDocTemplate* pBest = nullptr;
    CDocument* pOpen = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CDocument* pMatch = nullptr;
        CDocTemplate::Confidence c = pTemplate->MatchDocType(path, pMatch);
        // The strict comparison lets the template added first win a tie. If two templates both
        // return yesAttemptForeign, the earlier one is used.
        if (c > best) {
            best = c;
            pBest = pTemplate;
        }
        if (c == CDocTemplate::yesAlreadyOpen) {
            pOpen = pMatch;
            break;
        }
    }
    if (pOpen) {
        POSITION vp = pOpen->GetFirstViewPosition();
        if (vp) {
            CView* pView = pOpen->GetNextView(vp);
            if (CFrameWnd* pFrame = pView->GetParentFrame()) {
                pFrame->ActivateFrame();
                // In an MDI program the document's frame is a child, so the main frame is
                // activated too; otherwise a minimized main window would stay down.
                CWnd* pMain = AfxGetMainWnd();
                if (pMain && pMain != pFrame && pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                    static_cast<CFrameWnd*>(pMain)->ActivateFrame();
            }
        }
        return pOpen;
    }
    // CDocTemplate::MatchDocType offers at least a foreign attempt, so with such templates this
    // point is reached only when the list is empty.
    if (!pBest) {
        AfxMessageBox("ドキュメントを開けませんでした。", MB_ICONEXCLAMATION);
        return nullptr;
    }
    return pBest->OpenDocumentFile(path);
}

BOOL CDocManager::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    return TRUE;
}

// Closes without asking. A caller that wants to give the user a chance to save must run
// SaveAllModified first and stop if it returns FALSE.
void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount()
{
    int n = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        POSITION dp = pTemplate->GetFirstDocPosition();
        while (dp) {
            pTemplate->GetNextDoc(dp);
            ++n;
        }
    }
    return n;
}

// "name (*.ext)|*.ext|" for a template with a filter.
static void AppendFilter(CString& filter, CDocTemplate* pTemplate, CString* pDefExt)
{
    CString name, ext;
    if (!pTemplate->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
        !pTemplate->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
        return;
    // The default extension comes from the first filter that supplies one and is stored without
    // its dot, as the file dialog expects: ".txt;.text" gives "txt".
    if (pDefExt && pDefExt->IsEmpty())
        *pDefExt = ext.Left(ext.Find(';') < 0 ? ext.GetLength() : ext.Find(';')).Mid(1);
    // Each extension gets a star in front. The name "Text files" with ".txt;.text" adds "Text
    // files|*.txt;*.text|" to the filter.
    CString pattern;
    int iStart = 0;
    for (;;) {
        CString one = ext.Tokenize(";", iStart);
        if (iStart < 0)
            break;
        if (!pattern.IsEmpty())
            pattern += ";";
        pattern += "*" + one;
    }
    filter += name + "|" + pattern + "|";
}

// Shows the open or save dialog, filtered for one template or, when pTemplate is null, for all of
// them. fileName supplies the initial name and is replaced only when the user confirms.
BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                   BOOL bOpenFileDialog, CDocTemplate* pTemplate)
{
    CString filter, defExt;
    if (pTemplate) {
        AppendFilter(filter, pTemplate, &defExt);
    } else {
        POSITION pos = GetFirstDocTemplatePosition();
        while (pos)
            AppendFilter(filter, GetNextDocTemplate(pos), &defExt);
    }
    // The all-files entry comes last, so a template's own filter is the one selected at first. The
    // double bar ends the whole filter list.
    filter += "すべてのファイル (*.*)|*.*||";
    CString title;
    if (!title.LoadString(nIDSTitle))
        title = bOpenFileDialog ? "ファイルを開く" : "名前を付けて保存";
    CFileDialog dlg(bOpenFileDialog, defExt.IsEmpty() ? nullptr : (LPCSTR)defExt, fileName,
                    lFlags | OFN_HIDEREADONLY | (bOpenFileDialog ? 0 : OFN_OVERWRITEPROMPT), filter);
    // The dialog structure holds just a pointer to the text, so title must stay alive and
    // unchanged until DoModal returns.
    dlg.m_ofn.lpstrTitle = title;
    INT_PTR r = dlg.DoModal();
    if (r != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CDocManager::OnFileNew()
{
    if (m_templateList.IsEmpty()) {
        AfxMessageBox("空のドキュメントを作成できませんでした。", MB_ICONEXCLAMATION);
        return;
    }
    // With several templates the first one serves.
    CDocTemplate* pTemplate = static_cast<CDocTemplate*>(m_templateList.GetHead());
    // A null path asks the template for a new, untitled document.
    pTemplate->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen()
{
    CString newName;
    if (!DoPromptFileName(newName, 0xF001 /* AFX_IDS_OPENFILE */, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                          TRUE, nullptr))
        return;
    // The name goes to the application object rather than straight to this class's
    // OpenDocumentFile, so that an application override of opening also applies to this command.
    if (CWinApp* pApp = AfxGetApp())
        pApp->OpenDocumentFile(newName);
}

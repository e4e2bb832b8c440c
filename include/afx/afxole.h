// OLE documents as far as a document without OLE items needs them: the
// item list of COleDocument, COleLinkingDoc and COleServerDoc with the
// framework's members that the program's document calls, the OLE
// initialisation and the application lock; and uniform data transfer over
// Wine's OLE: data sources (COleDataSource), data objects
// (COleDataObject), drop targets (COleDropTarget) and the server item's
// copy to the clipboard.
//
// The OLE container and server machinery (client items that hold objects,
// in-place frames, registration of the class factories, the server item's
// embedding and picture) is not part of this layer yet: COleTemplateServer
// keeps the template it is connected to and registers nothing; a document
// never has an in-place frame or a client site here, so it is never
// embedded.
//
// Global memory handles and who frees them:
//  - COleDataSource::CacheGlobalData and CacheData take the handle (the
//    medium) over: the source frees it (ReleaseStgMedium) when it is
//    emptied or destroyed; the caller never frees it again.
//  - What a source hands to a reader (IDataObject::GetData) is a copy of
//    the cached data, or the block that OnRenderGlobalData made: the
//    reader owns it (and OLE's clipboard, when it asked, owns it on the
//    system clipboard).
//  - COleDataObject::GetGlobalData answers a handle the caller owns and
//    frees with GlobalFree (a medium that its source keeps, one with a
//    release object, is copied first); GetData fills a medium the caller
//    releases with ReleaseStgMedium; GetFileData answers a file the caller
//    deletes, which frees its block with it.
//  - CSharedFile (afxadv.h) owns its block until Detach, which hands it to
//    the caller.
#pragma once
#include "afx/afxwin.h"
#include <ole2.h>
#include <oleidl.h>

typedef DWORD DROPEFFECT;

class COleDocument;
class COleServerDoc;
class COleDataSource;
class COleDataObject;
class COleDropSource;
typedef DWORD DROPEFFECT;

// One item of an OLE document.
class AFX_API CDocItem : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocItem)
public:
    CDocItem();
    ~CDocItem() override;
    COleDocument* GetDocument() const { return m_pDocument; }
    COleDocument* m_pDocument;
};

class AFX_API COleClientItem : public CDocItem
{
    DECLARE_DYNAMIC(COleClientItem)
public:
    explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
    ~COleClientItem() override;
    // Takes the item out of its document; with bAutoDelete the object goes.
    virtual void Delete(BOOL bAutoDelete = TRUE);
    BOOL IsInPlaceActive() const { return FALSE; }
    // Whether an embedded (or static) object, or a link, can be made from
    // the data (OleQueryCreateFromData, OleQueryLinkFromData).
    static BOOL PASCAL CanCreateFromData(const COleDataObject* pDataObject);
    static BOOL PASCAL CanCreateLinkFromData(const COleDataObject* pDataObject);
    // Item states; no item becomes active in place here, so an item is at
    // most loaded, its rectangles are never placed and closing it only
    // ends that state.
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };
    UINT GetItemState() const { return m_nItemState; }
    CWnd* GetInPlaceWindow() { return nullptr; }
    virtual BOOL SetItemRects(LPCRECT lpPosRect = nullptr, LPCRECT lpClipRect = nullptr);
    virtual void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);

protected:
    UINT m_nItemState = emptyState;
};

// A server item: the document (or a part of it) as OLE data. Copying to
// the clipboard offers what OnGetClipboardData puts into a new data
// source; the framework's GetClipboardData adds the object descriptor
// ("Object Descriptor": the document template's user type, the extent of
// OnGetExtent and the offset given). The item's own formats come first.
class AFX_API COleServerItem : public CDocItem
{
    DECLARE_DYNAMIC(COleServerItem)
public:
    explicit COleServerItem(COleServerDoc* pServerDoc = nullptr, BOOL bAutoDelete = TRUE);
    ~COleServerItem() override;
    COleServerDoc* GetDocument() const;

    // The data source of OnGetClipboardData goes on the clipboard.
    void CopyToClipboard(BOOL bIncludeLink = FALSE);
    // A new data source with the item's data (GetClipboardData).
    virtual COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize);
    void GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink = FALSE, LPPOINT lpOffset = nullptr,
                          LPSIZE lpSize = nullptr);
    // The extent in HIMETRIC of an aspect; FALSE (the default) when the
    // item does not know it.
    virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize);

    BOOL m_bAutoDelete;
};

class AFX_API COleDocument : public CDocument
{
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument();
    ~COleDocument() override;

    virtual POSITION GetStartPosition() const;
    virtual CDocItem* GetNextItem(POSITION& rPosition) const;
    COleClientItem* GetNextClientItem(POSITION& rPosition) const;
    COleServerItem* GetNextServerItem(POSITION& rPosition) const;
    virtual void AddItem(CDocItem* pItem);
    virtual void RemoveItem(CDocItem* pItem);
    COleClientItem* GetInPlaceActiveItem(CWnd* pWnd);
    BOOL HasBlankItems() const { return FALSE; }
    void EnableCompoundFile(BOOL bEnable = TRUE) { m_bCompoundFile = bEnable; }

    void DeleteContents() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Edit-menu handlers of OLE documents. Without items or OLE data on
    // the clipboard they disable their commands.
    afx_msg void OnUpdatePasteMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePasteLinkMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditLinksMenu(CCmdUI* pCmdUI);
    afx_msg void OnEditLinks();
    afx_msg void OnEditConvert();
    afx_msg void OnUpdateObjectVerbMenu(CCmdUI* pCmdUI);

    BOOL m_bCompoundFile;

protected:
    CPtrList m_docItemList;
};

class AFX_API COleLinkingDoc : public COleDocument
{
    DECLARE_DYNAMIC(COleLinkingDoc)
public:
    COleLinkingDoc();
    ~COleLinkingDoc() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
};

class AFX_API COleServerDoc : public COleLinkingDoc
{
    DECLARE_DYNAMIC(COleServerDoc)
public:
    COleServerDoc();
    ~COleServerDoc() override;

    BOOL IsEmbedded() const { return m_bEmbedded; }
    BOOL IsInPlaceActive() const { return m_pInPlaceFrame != nullptr; }
    COleServerItem* GetEmbeddedItem();
    // The item that stands for the whole document; none here.
    virtual COleServerItem* OnGetEmbeddedItem();
    void UpdateAllItems(COleServerItem* pSender, LPARAM lHint = 0, CObject* pHint = nullptr,
                        DVASPECT nDrawAspect = DVASPECT_CONTENT);
    void NotifyChanged();
    void NotifySaved();
    void SaveEmbedding();
    void UpdateModifiedFlag();
    virtual void OnDeactivate();
    virtual void OnDeactivateUI(BOOL bUndoable);
    virtual void OnSaveEmbedding(LPSTORAGE lpStorage);
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    BOOL SaveModified() override;
    void OnCloseDocument() override;

    CFrameWnd* m_pInPlaceFrame;       // never set here
    LPOLECLIENTSITE m_lpClientSite;   // never set here
};

// A source of data for the clipboard and for drag and drop: the formats
// it offers, each cached (the data is held now) or delayed (rendered when
// a reader asks, through the OnRender* operations). Readers in this or
// another process reach it through OLE as an IDataObject.
//
// Lifetime: a source is reference counted (CCmdTarget::InternalAddRef /
// InternalRelease; 1 at construction, the creator's). SetClipboard hands
// the creator's reference to OLE's clipboard: the source goes when the
// clipboard lets it go (another copy, or the end of OLE). After DoDragDrop
// the creator still holds its reference and ends it with InternalRelease.
// A source that was never handed to OLE may also be deleted.
class AFX_API COleDataSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    // A later entry of the same format and medium replaces an earlier one.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
    void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // Frees every cached medium and forgets every format.
    void Empty();
    int GetFormatCount() const;

    // Puts the source on OLE's clipboard (OleSetClipboard); on failure the
    // source is released all the same.
    void SetClipboard();
    // Runs OLE's drag loop with the source (the drop source given, or a
    // default one: the left button, Esc cancels) and answers the effect.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);
    // Renders every format of the clipboard's source into the system
    // clipboard, so that it stays after this process (OleFlushClipboard);
    // the application's exit (CWinApp::ExitInstance) does it.
    static void PASCAL FlushClipboard();
    // The source of this process on the clipboard, or null.
    static COleDataSource* PASCAL GetClipboardOwner();

    // The OLE face (AddRef'd when asked).
    LPDATAOBJECT GetDataObject(BOOL bAddRef = FALSE);

    // Rendering of delayed formats. OnRenderData serves TYMED_HGLOBAL
    // through OnRenderGlobalData and, for a delayed file format, through
    // OnRenderFileData into a shared memory file; the defaults answer
    // FALSE (nothing rendered).
    virtual BOOL OnRenderData(LPFORMATETC lpFormatEtc, LPSTGMEDIUM lpStgMedium);
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
    virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);

    struct Entry;
    struct Impl;

private:
    Impl* m_pImpl;
};

// Reads data offered through OLE: the clipboard's (AttachClipboard) or a
// data object that a drop brought (Attach).
class AFX_API COleDataObject
{
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    BOOL AttachClipboard();
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);
    BOOL IsAttached() const { return m_lpDataObject != nullptr; }

    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);
    // The format in a medium of lpFormatEtc (default: content, any medium
    // when none is given).
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);

private:
    LPDATAOBJECT m_lpDataObject;
    BOOL m_bAutoRelease;
    LPENUMFORMATETC m_lpEnum;
};

// The drop source of a drag: DoDragDrop asks it whether the drag goes on
// (QueryContinueDrag: Esc cancels, the left button's release drops) and
// for the cursor (the system's).
class AFX_API COleDropSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    LPDROPSOURCE GetDropSource();

    struct Impl;

private:
    Impl* m_pImpl;
};

// Makes a window a target of OLE drag and drop (RegisterDragDrop; OLE must
// be initialised on the thread). While data is dragged over the window the
// operations get it as a data object, with the key state and the point in
// the window's client coordinates; the data object lives from OnDragEnter
// to OnDragLeave or OnDrop. A drop asks OnDragOver for the effect first
// and then OnDrop, whose FALSE makes the effect none; OnDragLeave is not
// called for a drop. The defaults hand everything to the window when it
// is a view (CView's OnDragEnter and the others), and accept nothing
// otherwise. Exceptions from the operations do not cross into OLE: they
// are kept for the framework (AfxKeepPendingException) and the drag sees
// no effect. The registration ends with Revoke or with the target.
class AFX_API COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();
    CWnd* GetWnd() const { return m_pWnd; }

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

    struct Impl;

private:
    Impl* m_pImpl;
    CWnd* m_pWnd;
    HWND m_hWnd;
};

// The frame of an in-place active server document (the framework's class;
// no document is embedded in place in this layer).
class AFX_API COleIPFrameWnd : public CFrameWnd
{
    DECLARE_DYNAMIC(COleIPFrameWnd)
public:
    COleIPFrameWnd();
};

// Connects a document template to the OLE system as a server.
class AFX_API COleTemplateServer
{
public:
    COleTemplateServer();
    void ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
    CDocTemplate* m_pDocTemplate;
    CLSID m_clsid;
    BOOL m_bMultiInstance;
};

// OLE start-up (OleInitialize on this thread); FALSE when it failed.
AFX_API BOOL AFXAPI AfxOleInit();
// Containers of controls need nothing more here.
AFX_API void AFXAPI AfxEnableControlContainer();
// The application lock: objects handed out to other programs keep the
// program alive while the count is above zero.
AFX_API void AFXAPI AfxOleLockApp();
AFX_API void AFXAPI AfxOleUnlockApp();
AFX_API BOOL AFXAPI AfxOleCanExitApp();
AFX_API LONG AFXAPI AfxOleGetLockCount();
// Whether a person started the program (FALSE after /Embedding, /Automation
// or /dde on the command line).
AFX_API BOOL AFXAPI AfxOleGetUserCtrl();
AFX_API void AFXAPI AfxOleSetUserCtrl(BOOL bUserCtrl);

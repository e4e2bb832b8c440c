// OLE documents, items and data transfer over Wine's OLE.
//
//  - Containers: COleDocument keeps its items (CDocItem); a COleClientItem
//    holds one OLE object of the document, made from data, a file, a class
//    or another item, or loaded by the caller (OleLoad into m_lpObject and
//    FinishCreate). Its object lives in a storage of its own on global
//    memory (CreateILockBytesOnHGlobal, StgCreateDocfileOnILockBytes); the
//    item owns the lock bytes and the storage and releases them with the
//    item. The item is the object's client site and advise sink: the
//    object's notifications reach OnChange (OLE_CHANGED with the aspect
//    of a view change, OLE_SAVED, OLE_CLOSED, OLE_RENAMED; every change of
//    the item state is OLE_CHANGED_STATE with the new state), a save the
//    object asks for (IOleClientSite::SaveObject) writes it into the
//    item's storage and marks the document modified. The site is also
//    the object's in-place site: a server that can, shows its object in
//    place in the item's view (afx/afxoleip.h); others show it in a
//    window of their own (the open state).
//  - Servers: a COleServerItem gives its document (or a part of it) as
//    data: its own formats, the object descriptor and the picture that
//    OnDraw draws into a metafile of the extent OnGetExtent answers. A
//    COleServerDoc is also an OLE object for other programs (IOleObject,
//    IDataObject, IPersistStorage): a COleTemplateServer connected to the
//    document template is the class factory that makes a new document for
//    each object a container asks for (COleObjectFactory::RegisterAll
//    registers it with COM for this process, UpdateRegistry writes or
//    removes the class's registry entries). The object's data is its
//    embedded item's (OnGetEmbeddedItem), its storage holds the document
//    in the stream "Contents" (Serialize), its verbs are the embedded
//    item's OnDoVerb. Such an object shows its document in place in the
//    container where the container lets it (afx/afxoleip.h), else in the
//    server's own windows (OnShowDocument).
//  - Data transfer (data sources, data objects, drop sources and targets),
//    below.
//
// Where Wine's OLE does less than the interfaces promise, the layer does
// the rest itself:
//  - Wine's presentation cache keeps nothing to draw for OLERENDER_DRAW:
//    items asked to render for drawing cache the draw aspect's
//    CF_METAFILEPICT (OLERENDER_FORMAT), the format a cache draws with.
//  - Wine's OleCreateStaticFromData takes only OLERENDER_FORMAT: a static
//    item made for drawing takes the first picture format the data offers
//    (CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, CF_BITMAP, in this order).
//  - Wine's OleCreateFromData makes an object of no class from data that
//    holds nothing to embed: CreateFromData makes a static item of data
//    that OleQueryCreateFromData does not find embeddable.
//  - Wine's OleQueryCreateFromData does not count CF_ENHMETAFILE among the
//    static formats: CanCreateFromData does.
//  - Wine's cache neither measures nor draws an enhanced metafile: an item
//    whose cache holds one is measured from the metafile's frame and drawn
//    by playing it, when its records are sound (a damaged picture is not
//    drawn: Wine's player trusts the records it plays).
//  - A file that no class claims (GetClassFile fails) is inserted, when it
//    is an enhanced metafile and the item asked for CF_ENHMETAFILE, as a
//    static picture of the metafile.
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
//  - An item's storage block belongs to its lock bytes (made with
//    delete-on-release): it goes with the item's storage.
//  - COleClientItem::SetIconicMetafile copies the METAFILEPICT block it is
//    given into the object's cache; the caller keeps and frees its block.
//    GetIconicMetafile answers a block the item keeps (freed with the item
//    or the next GetIconicMetafile); the caller does not free it.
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
class COleIPFrameWnd;

// An OLE failure as a framework exception (thrown as a pointer).
class AFX_API COleException : public CException
{
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc = E_UNEXPECTED) : m_sc(sc) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    // The status code of an exception caught as a pointer: an OLE
    // exception's own, E_OUTOFMEMORY for a memory exception, else
    // E_UNEXPECTED.
    static SCODE PASCAL Process(const CException* pAnyException);
    SCODE m_sc;
};
[[noreturn]] AFX_API void AFXAPI AfxThrowOleException(SCODE sc);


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

enum OLE_OBJTYPE { OT_UNKNOWN = 0, OT_LINK = 1, OT_EMBEDDED = 2, OT_STATIC = 3 };
enum OLE_NOTIFICATION {
    OLE_CHANGED = 0,        // the object's view changed (parameter: the aspect)
    OLE_SAVED = 1,          // the object saved itself
    OLE_CLOSED = 2,         // the object's server closed it
    OLE_RENAMED = 3,        // the object was renamed
    OLE_CHANGED_STATE = 4,  // the item state changed (parameter: the new state)
    OLE_CHANGED_ASPECT = 5  // the draw aspect changed (parameter: the new aspect)
};

class AFX_API COleClientItem : public CDocItem
{
    DECLARE_DYNAMIC(COleClientItem)
public:
    explicit COleClientItem(COleDocument* pContainerDoc = nullptr);
    ~COleClientItem() override;

    // Takes the item out of its document after releasing its object
    // (closing it without saving) and its storage; with bAutoDelete the
    // item is deleted too.
    virtual void Delete(BOOL bAutoDelete = TRUE);
    // Closes and releases the object (the storage stays).
    virtual void Release(OLECLOSE dwCloseOption = OLECLOSE_NOSAVE);

    // Whether an embedded (or static) object, or a link, can be made from
    // the data (OleQueryCreateFromData, OleQueryLinkFromData; an enhanced
    // metafile counts as static data).
    static BOOL PASCAL CanCreateFromData(const COleDataObject* pDataObject);
    static BOOL PASCAL CanCreateLinkFromData(const COleDataObject* pDataObject);

    // Creation. render and cfFormat (with lpFormatEtc) say what the
    // object's cache keeps (OLERENDER_DRAW: what it draws with; see the
    // head of this file). FALSE when no object was made; the item stays
    // empty then.
    BOOL CreateFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                        LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateLinkFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                            LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateStaticFromData(COleDataObject* pDataObject, OLERENDER render = OLERENDER_DRAW,
                              CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateFromFile(LPCSTR lpszFileName, REFCLSID clsid = CLSID_NULL, OLERENDER render = OLERENDER_DRAW,
                        CLIPFORMAT cfFormat = 0, LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateLinkFromFile(LPCSTR lpszFileName, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                            LPFORMATETC lpFormatEtc = nullptr);
    BOOL CreateNewItem(REFCLSID clsid, OLERENDER render = OLERENDER_DRAW, CLIPFORMAT cfFormat = 0,
                       LPFORMATETC lpFormatEtc = nullptr);
    // A copy of another item's object (its storage copied, then loaded).
    BOOL CreateCloneFrom(const COleClientItem* pSrcItem);
    // Ends a creation or a load (m_lpObject set): the object gets the item
    // as client site and advise sink and its host names, the item its type
    // and the loaded state. FALSE when sc failed or no object is there.
    BOOL FinishCreate(SCODE sc);

    // The item's storage (made when the item has none).
    LPSTORAGE GetStorage();
    // The item's name ("Embedding <number>"): its storage's name wherever
    // the document keeps item storages.
    void GetItemName(LPSTR lpszItemName, size_t cchMax = 64) const;
    CString GetItemName() const;

    // Attributes.
    OLE_OBJTYPE GetType() const { return m_nItemType; }
    void GetClassID(CLSID* pClassID) const;
    CString GetUserType(USERCLASSTYPE nUserClassType = USERCLASSTYPE_FULL) const;
    // The object's extent in HIMETRIC (IOleObject::GetExtent) / the extent
    // its cache can draw (IViewObject2::GetExtent); FALSE when none.
    BOOL GetExtent(LPSIZE lpSize, DVASPECT nDrawAspect = (DVASPECT)-1);
    BOOL GetCachedExtent(LPSIZE lpSize, DVASPECT nDrawAspect = (DVASPECT)-1);
    BOOL SetExtent(const CSize& size, DVASPECT nDrawAspect = DVASPECT_CONTENT);
    DVASPECT GetDrawAspect() const { return m_nDrawAspect; }
    // A new aspect also becomes the aspect of the view advise; the item
    // hears OLE_CHANGED_ASPECT.
    virtual void SetDrawAspect(DVASPECT nDrawAspect);
    HGLOBAL GetIconicMetafile();
    BOOL SetIconicMetafile(HGLOBAL hMetaPict);
    BOOL IsModified() const;
    BOOL IsRunning() const;
    BOOL IsOpen() const { return m_nItemState == openState; }
    BOOL IsInPlaceActive() const { return m_nItemState == activeState || m_nItemState == activeUIState; }
    OLEUPDATE GetLinkUpdateOptions();
    void SetLinkUpdateOptions(OLEUPDATE dwUpdateOpt);
    BOOL UpdateLink();
    BOOL IsLinkUpToDate() const;

    // Item states.
    enum ItemState { emptyState = 0, loadedState = 1, openState = 2, activeState = 3, activeUIState = 4 };
    UINT GetItemState() const { return m_nItemState; }

    // Drawing into a device context (the cache's picture, HIMETRIC scaled
    // to the rectangle); FALSE when the object has nothing to draw.
    BOOL Draw(CDC* pDC, LPCRECT lpBounds, DVASPECT nDrawAspect = (DVASPECT)-1);

    // Verbs: Activate runs the verb (OLEIVERB_PRIMARY: 0) with the view's
    // window as the parent of what the server shows and throws a
    // COleException when the object refuses; DoVerb answers FALSE instead
    // (after reporting).
    virtual BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr);
    void Activate(LONG nVerb, CView* pView, LPMSG lpMsg = nullptr);
    // Closes a running object (it saves into the item's storage first as
    // the option says); the item is loaded again.
    void Close(OLECLOSE dwCloseOption = OLECLOSE_SAVEIFDIRTY);
    // The object's place in the view while it is active in place
    // (IOleInPlaceObject::SetObjectRects): the rectangles given, else the
    // item's position and clip rectangle; FALSE when it is not.
    virtual BOOL SetItemRects(LPCRECT lpPosRect = nullptr, LPCRECT lpClipRect = nullptr);
    // Shows the text of an OLE status code.
    static void PASCAL ReportError(SCODE sc);
    // The object's window while it is active in place (a window of this
    // process only), else null.
    CWnd* GetInPlaceWindow();
    // The view the item was last activated in.
    CView* GetActiveView() const { return m_pView; }

    // In-place activation (afx/afxoleip.h): the site's calls, for derived
    // items. CanActivate: TRUE unless the item shows its icon or has no
    // view. OnActivate, OnActivateUI, OnDeactivate: nothing more than the
    // new state. OnDeactivateUI: the frame's own menu back and the focus to
    // the view. OnChangeItemPosition: the object is told its new place
    // (SetItemRects). OnGetWindowContext: the view's top-level frame and
    // (MDI) its child frame, with the top-level frame's accelerators.
    // OnInsertMenus: the pop-ups of the template's in-place container menu
    // (m_hMenuInPlace) into the container's groups (file, container,
    // window: its first, middle and last pop-ups). OnSetMenu: the shared
    // menu (null: the frame's own) installed in the top-level frame with
    // OLE's menu descriptor. OnRemoveMenus: the container's pop-ups out of
    // the shared menu. OnGetClipRect: the view's client area.
    virtual BOOL CanActivate();
    virtual void OnActivate();
    virtual void OnActivateUI();
    virtual void OnDeactivate();
    virtual void OnDeactivateUI(BOOL bUndoable);
    virtual BOOL OnChangeItemPosition(const CRect& rectPos);
    virtual BOOL OnGetWindowContext(CFrameWnd** ppMainFrame, CFrameWnd** ppDocFrame, LPOLEINPLACEFRAMEINFO lpFrameInfo);
    virtual void OnInsertMenus(CMenu* pMenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths);
    virtual void OnSetMenu(CMenu* pMenuShared, HOLEMENU holemenu, HWND hwndActiveObject);
    virtual void OnRemoveMenus(CMenu* pMenuShared);
    virtual void OnGetClipRect(CRect& rClipRect);
    // Ends the in-place activation (IOleInPlaceObject::InPlaceDeactivate)
    // / only its user interface (UIDeactivate).
    void Deactivate();
    void DeactivateUI();

    // The clipboard data of the item (a copy of its object: "Embedded
    // Object", "Object Descriptor" and the cache's picture).
    virtual void GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink = FALSE, LPPOINT lpOffset = nullptr,
                                  LPSIZE lpSize = nullptr);
    // Writes the item to an archive / reads it back: its number, type and
    // draw aspect, then its storage element by element (each stream with
    // its bytes, each storage with its class and elements). A loading
    // archive builds a new storage of what it reads and loads the object;
    // damaged bytes throw a CArchiveException and leave the item empty.
    void Serialize(CArchive& ar) override;
    // The item's storage saved (OleSave) when the object changed; FALSE
    // when the save failed.
    BOOL SaveObject();

    // Notifications, for derived items.
    virtual void OnChange(OLE_NOTIFICATION nCode, DWORD dwParam);
    // The item's place in the view (the default: an empty rectangle).
    virtual void OnGetItemPosition(CRect& rPosition);
    // The object asks to be saved (IOleClientSite::SaveObject): the
    // default saves it and marks the document modified.
    virtual BOOL OnSaveObject();

    LPOLEOBJECT m_lpObject;        // the object (null while empty)
    LPVIEWOBJECT2 m_lpViewObject;  // its view interface, when it has one
    LPSTORAGE m_lpStorage;         // the item's storage
    LPLOCKBYTES m_lpLockBytes;     // what the storage lies on
    DWORD m_dwItemNumber;          // the document's number of the item
    DVASPECT m_nDrawAspect;
    OLE_OBJTYPE m_nItemType;

    // The item as the object's client site (no reference added).
    LPOLECLIENTSITE GetClientSite();

    struct Site;

protected:
    // Sets the state and tells OnChange when it changed.
    void SetItemState(UINT nState);
    void ReleaseStorage();
    // The in-place object and the frames offered to it let go.
    void ReleaseInPlace();
    void ReleaseFaces();
    BOOL MakeStorage();
    // The object's advise sinks and host names set up, its type read.
    BOOL Connect();
    UINT m_nItemState;
    Site* m_pSite;
    CView* m_pView;                       // the view of the last activation
    LPOLEINPLACEOBJECT m_lpInPlaceObject; // while active in place
    struct FrameFace;
    FrameFace* m_pFrameFace;              // the container's frames offered to the object
    FrameFace* m_pDocFace;
    DWORD m_dwConnection;          // OLE advise
    HGLOBAL m_hIconic;             // the block GetIconicMetafile answered
    friend struct Site;
    friend struct FrameFace;
    // The in-place site's calls (afxolecntr.cpp).
    HRESULT InPlaceSiteCall(int nCode, HWND* phwnd, LPCRECT lpRect);
    HRESULT InPlaceSiteContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                               LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo);
};

// A server item: the document (or a part of it) as OLE data. Copying to
// the clipboard offers what OnGetClipboardData puts into a new data
// source; the framework's GetClipboardData adds the object descriptor
// ("Object Descriptor": the document template's user type, the extent of
// OnGetExtent and the offset given) and the picture (CF_METAFILEPICT,
// rendered through OnDraw when asked for). The item's own formats come
// first.
class AFX_API COleServerItem : public CDocItem
{
    DECLARE_DYNAMIC(COleServerItem)
public:
    explicit COleServerItem(COleServerDoc* pServerDoc = nullptr, BOOL bAutoDelete = TRUE);
    ~COleServerItem() override;
    COleServerDoc* GetDocument() const;

    // The data source of OnGetClipboardData goes on the clipboard.
    void CopyToClipboard(BOOL bIncludeLink = FALSE);
    // Runs OLE's drag loop with the item's data; the effect.
    DROPEFFECT DoDragDrop(LPCRECT lpItemRect, CPoint ptOffset, BOOL bIncludeLink = FALSE,
                          DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE, LPCRECT lpRectStartDrag = nullptr);
    // A new data source with the item's data (GetClipboardData).
    virtual COleDataSource* OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize);
    void GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink = FALSE, LPPOINT lpOffset = nullptr,
                          LPSIZE lpSize = nullptr);
    // The picture of an aspect into a metafile DC; the size is the extent
    // in HIMETRIC. FALSE (the default) when the item cannot draw.
    virtual BOOL OnDraw(CDC* pDC, CSize& rSize);
    // The extent in HIMETRIC of an aspect; FALSE (the default) when the
    // item does not know it.
    virtual BOOL OnGetExtent(DVASPECT nDrawAspect, CSize& rSize);
    // The item's picture as a metafile (CF_METAFILEPICT block the caller
    // owns, MM_ANISOTROPIC with the content extent in HIMETRIC) drawn by
    // OnDraw; null when it does not draw.
    HGLOBAL GetMetafileData();

    // A container set the extent of an aspect (HIMETRIC); the default
    // keeps the content extent in m_sizeExtent and answers TRUE, FALSE for
    // other aspects.
    virtual BOOL OnSetExtent(DVASPECT nDrawAspect, const CSize& size);
    // A verb of the embedded object: the primary verb and show go to
    // OnShow, open to OnOpen, hide to OnHide, other verbs of zero and
    // above to OnShow; a negative verb this item does not know throws a
    // COleException (OLEOBJ_S_INVALIDVERB).
    virtual void OnDoVerb(LONG iVerb);
    // The defaults show the document (OnShow: in place where the
    // container lets it, else as OnOpen) in the server's own windows (the
    // document's OnShowDocument) / hide it.
    virtual void OnShow();
    virtual void OnOpen();
    virtual void OnHide();
    // Writes the item into a storage: the stream "Contents" with what the
    // item's Serialize stores. Failures throw.
    virtual void OnSaveEmbedding(LPSTORAGE lpStorage);

    BOOL m_bAutoDelete;
    CSize m_sizeExtent;   // the content extent a container set (0, 0 when none)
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
    // The client item active in place in a view of the document (any view
    // when pWnd is null), or null.
    COleClientItem* GetInPlaceActiveItem(CWnd* pWnd);
    // A number that no client item of the document has (one above the
    // highest).
    DWORD GetNewItemNumber();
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
    // The item that stands for the whole document: the first server item
    // of the document, else the one OnGetEmbeddedItem makes (none by
    // default).
    COleServerItem* GetEmbeddedItem();
    virtual COleServerItem* OnGetEmbeddedItem();
    void UpdateAllItems(COleServerItem* pSender, LPARAM lHint = 0, CObject* pHint = nullptr,
                        DVASPECT nDrawAspect = DVASPECT_CONTENT);
    // Tells the containers of the document's object: its data changed
    // (their data advise sinks and view), it was saved (their advise
    // sinks).
    void NotifyChanged();
    void NotifySaved();
    // Asks the container to save the object (IOleClientSite::SaveObject).
    void SaveEmbedding();
    void UpdateModifiedFlag();
    // In-place activation (afx/afxoleip.h). ActivateInPlace: the
    // document's object shown in place in its container when the client
    // site can (IOleInPlaceSite), UI active; FALSE when not (nothing
    // changed then). OnDeactivateUI: the shared menu and the active object
    // taken back from the container, which is told (OnUIDeactivate).
    // OnDeactivate: the user interface first when still active, then the
    // shared menu and the in-place frame go and the site is told
    // (OnInPlaceDeactivate). CreateInPlaceFrame: a frame of the template's
    // in-place frame class (COleIPFrameWnd by default) with a view of its
    // in-place view class (else its view class), a child of the window
    // given; null when none could be made. OnSetItemRects: the frame moved
    // to the container's new rectangles. GetItemPosition: the position
    // rectangle the container gave (in its window's client coordinates).
    virtual BOOL ActivateInPlace();
    virtual void OnDeactivate();
    virtual void OnDeactivateUI(BOOL bUndoable);
    virtual COleIPFrameWnd* CreateInPlaceFrame(CWnd* pParentWnd);
    virtual void DestroyInPlaceFrame(COleIPFrameWnd* pFrameWnd);
    virtual void OnSetItemRects(LPCRECT lpPosRect, LPCRECT lpClipRect);
    void GetItemPosition(LPRECT lpPosRect) const;
    // The container's site as IOleInPlaceSite (the caller's reference),
    // or null.
    LPOLEINPLACESITE GetInPlaceSite() const;
    // Writes the document into a storage: the stream "Contents" with what
    // Serialize stores. Failures throw.
    virtual void OnSaveEmbedding(LPSTORAGE lpStorage);
    // Reads the document from a storage's "Contents" (Serialize); FALSE
    // when the stream is missing or its data refused.
    virtual BOOL OnOpenEmbedding(LPSTORAGE lpStorage);
    // Shows the document in the server's windows (its first frame and the
    // main window) and tells the client site (ShowObject, OnShowWindow);
    // FALSE hides the frame again.
    virtual void OnShowDocument(BOOL bShow);
    // The container closes the object: saved first as the option asks
    // (SaveEmbedding when modified), the advise sinks told, the document
    // closed.
    virtual void OnClose(OLECLOSE dwCloseOption);
    // The container's names for itself and for the object.
    virtual void OnSetHostNames(LPCSTR lpszHost, LPCSTR lpszHostObj);
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    BOOL SaveModified() override;
    void OnCloseDocument() override;

    // The document's face as an OLE object (made on the first call; the
    // document keeps it until it closes or every container let it go).
    // The answer is the caller's reference.
    LPOLEOBJECT GetOleObject();
    // The class of the document's object: the class of the factory
    // attached to its template (CLSID_NULL when none).
    CLSID GetObjectClassID() const;

    COleIPFrameWnd* m_pInPlaceFrame;  // the in-place frame while active in place
    LPOLECLIENTSITE m_lpClientSite;   // the container's site while embedded
    CString m_strHostObj;             // the container's name for the object

    struct Server;
    Server* m_pServer;                // the OLE face, while it lives
    struct InPlace;
    InPlace* m_pInPlace;              // its in-place interfaces, once asked for
    // The in-place interfaces of the OLE face (IOleInPlaceObject,
    // IOleInPlaceActiveObject, IOleWindow); E_NOINTERFACE for others.
    HRESULT QueryInPlaceInterface(REFIID riid, void** ppv);

protected:
    // The in-place interfaces lose the document (the document goes).
    void ForgetInPlace();

public:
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


// The class factory of one OLE class served by this process. Every
// factory made joins the process's list; RegisterAll hands each to COM
// (CoRegisterClassObject, local server: one object per process when
// bMultiInstance, else any number), RevokeAll takes them back (so does the
// factory's end). CreateInstance makes the object through OnCreateObject
// (the runtime class's CreateObject by default); the objects this layer
// hands out are server documents (their OLE face). While a factory is
// locked (IClassFactory::LockServer) or an object lives the application
// stays (AfxOleLockApp).
class AFX_API COleObjectFactory : public CCmdTarget
{
    DECLARE_DYNAMIC(COleObjectFactory)
public:
    COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCSTR lpszProgID);
    ~COleObjectFactory() override;
    REFCLSID GetClassID() const { return m_clsid; }
    BOOL IsRegistered() const { return m_dwRegister != 0; }
    virtual BOOL Register();
    void Revoke();
    static BOOL PASCAL RegisterAll();
    static void PASCAL RevokeAll();
    // The factory's IClassFactory (the caller's reference).
    LPCLASSFACTORY GetClassFactory();

    CLSID m_clsid;
    CRuntimeClass* m_pRuntimeClass;
    BOOL m_bMultiInstance;
    CString m_strProgID;

    // The object of a new instance (null when none could be made).
    virtual CCmdTarget* OnCreateObject();

    struct Impl;

protected:
    DWORD m_dwRegister;
    COleObjectFactory* m_pNextFactory;
    Impl* m_pImpl;
    // Makes the factory a member of the process's list (the constructor
    // does when a class is given).
    void Join();
};

enum OLE_APPTYPE {
    OAT_UNKNOWN = -1,
    OAT_INPLACE_SERVER = 0,
    OAT_SERVER = 1,
    OAT_CONTAINER = 2,
    OAT_DISPATCH_OBJECT = 3,
    OAT_DOC_OBJECT_SERVER = 4,
    OAT_DOC_OBJECT_CONTAINER = 5
};

// Connects a document template to the OLE system as a server: the factory
// of the template's class makes each object as a new document of the
// template (without showing it) whose OLE face it answers.
class AFX_API COleTemplateServer : public COleObjectFactory
{
    DECLARE_DYNAMIC(COleTemplateServer)
public:
    COleTemplateServer();
    // The template gets the factory (CDocTemplate::m_pAttachedFactory),
    // the factory the class and joins the process's list.
    void ConnectTemplate(REFCLSID clsid, CDocTemplate* pDocTemplate, BOOL bMultiInstance);
    // Writes (bRegister) or removes the class's registry entries under
    // HKEY_CLASSES_ROOT, from the template's strings: the ProgID
    // (regFileTypeId) with its class and "Insertable", and the class key
    // with its full and short names (regFileTypeName, fileNewName), this
    // program as its local server, OLE's default handler, the edit and
    // open verbs, its data formats and its icon. A server type
    // (OAT_INPLACE_SERVER, OAT_SERVER) is insertable. Removing deletes the
    // class key and the ProgID's class and "Insertable" keys. FALSE when
    // the template is not connected or a key could not be written.
    BOOL UpdateRegistry(OLE_APPTYPE nAppType = OAT_INPLACE_SERVER, BOOL bRegister = TRUE);
    CCmdTarget* OnCreateObject() override;
    CDocTemplate* m_pDocTemplate;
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
// The last object and lock of a process that a person did not start went:
// the application's message loop ends (AfxOleUnlockApp calls it).
AFX_API void AFXAPI AfxOleOnReleaseAllObjects();
// Whether a person started the program (FALSE after /Embedding, /Automation
// or /dde on the command line).
AFX_API BOOL AFXAPI AfxOleGetUserCtrl();
AFX_API void AFXAPI AfxOleSetUserCtrl(BOOL bUserCtrl);
// A storage's elements through an archive (the form of an item's storage
// in COleClientItem::Serialize): written / read into the storage given.
// Reading throws a CArchiveException for damaged bytes.
AFX_API void AFXAPI AfxOleWriteStorage(CArchive& ar, LPSTORAGE lpStorage);
AFX_API void AFXAPI AfxOleReadStorage(CArchive& ar, LPSTORAGE lpStorage);
// HIMETRIC and device units of a DC (the screen's when none).
AFX_API void AFXAPI AfxHimetricToDP(HDC hDC, LPSIZE lpSize);
AFX_API void AFXAPI AfxDPToHimetric(HDC hDC, LPSIZE lpSize);

#include "afx/afxoleip.h"

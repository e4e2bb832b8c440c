// OLE documents as far as a document without OLE items needs them: the
// item list of COleDocument, COleLinkingDoc and COleServerDoc with the
// framework's members that the program's document calls, the OLE
// initialisation and the application lock.
//
// The OLE container and server machinery (client items that hold objects,
// server items, in-place frames, registration of the class factories) is
// not part of this layer yet: COleTemplateServer keeps the template it is
// connected to and registers nothing; a document never has an in-place
// frame or a client site here, so it is never embedded.
#pragma once
#include "afx/afxwin.h"
#include <ole2.h>
#include <oleidl.h>

typedef DWORD DROPEFFECT;

class COleDocument;
class COleServerDoc;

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

class AFX_API COleServerItem : public CDocItem
{
    DECLARE_DYNAMIC(COleServerItem)
public:
    explicit COleServerItem(COleServerDoc* pServerDoc = nullptr, BOOL bAutoDelete = TRUE);
    ~COleServerItem() override;
    COleServerDoc* GetDocument() const;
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

// Registers a window as an OLE drop target (RegisterDragDrop; OLE must be
// initialised on the thread). The drag events come to the virtual
// operations with the data object offered, the key state and the point
// in the window's client coordinates; the defaults accept no drop
// (DROPEFFECT_NONE). The registration ends with Revoke, or with the
// window's destruction.
class AFX_API COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;
    BOOL Register(CWnd* pWnd);
    virtual void Revoke();
    CWnd* GetWnd() const { return m_pWnd; }
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, IDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, IDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, IDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

private:
    struct Site;
    Site* m_pSite;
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

// CVelkDoc: the program's only document class. It keeps no drawing data of
// its own, only the id of one drawing of the base libraries, and ties that
// drawing to the framework's document, view and command machinery.
//
//   VelkDoc.cpp       construction, the new drawing, opening and reading
//                     (a Quon drawing with the native reader, any other
//                     file with the converter), the lock check before a read
//   VelkDocSave.cpp   saving as a Quon drawing or template, the save
//                     commands, the close question, closing the drawing
//   VelkDocTitle.cpp  the window title, the path rule for the recent-file
//                     list, the command routing, sending the drawing by mail
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxole.h"
#include "NXBDRIVE/BWD_CCtrl.h"

class BGB_CZum;
struct BGB_ZumHist;

// Fields of the save-information dialog that the document fills and reads.
struct CVelkSaveInfo {
    CString strZumenName;
    CString strHistName;
    CString strComment;
    CString strEdition;
    CString strDate;
    CString strTime;
    CString strKeys[4];
    BOOL bKeysChanged = FALSE;
    // Runs the command library's save-information dialog (BIF_CSaveZumen,
    // template 31004) on the fields: IDOK (the fields as the user left
    // them) or IDCANCEL (unchanged).
    int DoModal();
};

class CVelkDoc : public COleServerDoc {
    DECLARE_DYNCREATE(CVelkDoc)
public:
    CVelkDoc();
    ~CVelkDoc() override;

    WORD GetZumId() const { return m_wZid; }
    void SetZumId(WORD w) { m_wZid = w; }
    BGB_CZum* GetZum() const;
    // The open document of a drawing, or null.
    static CVelkDoc* FindByZumId(WORD wZid);

    // Construction and opening.
    BOOL InitZumen();
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // The lock check before a native read: 0 go on (*pReadOnly may have
    // become 1), 1 the open is refused, -1 the lock test failed.
    int CheckOpenLock(const char* pszPath, int* pReadOnly, int nSilent);
    // Shows the message the base libraries left pending.
    static void ReportLibraryMessage();
    BOOL CanCreateView() const { return m_bCanCreateView; }
    void ClearPathName() { m_strPathName.Empty(); }
    // The OLE client items of the drawing are deleted (the drawing holds
    // none in this program).
    void DeleteZumenItems();
    void DeleteZumenItems(WORD wZid);
    // A view goes (or, with none, the document): when no other drawing view
    // of the document remains, the drawing's overview and magnifier go.
    void DestroySubWindows(CView* pView);
    POSITION GetFirstViewPosition() const override;
    CView* GetNextView(POSITION& rPosition) const override;

    // Saving and closing.
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;
    BOOL DoFileSave() override;
    BOOL SaveModified() override;
    BOOL CanCloseFrame(CFrameWnd* pFrame) override;
    void OnCloseDocument() override;
    BOOL ExitZumen();
    // When this drawing's frame is the active child: the next frame in the
    // window order that shows an ordinary window of another visible
    // drawing makes that drawing and window current.
    void MakeNextDrawingCurrent();
    BOOL CheckDuplicateOpen(const char* pszPath, BOOL bShow);
    static void ReplaceExtension(CString& strName);
    BOOL EditSaveInfo(BGB_CZum* pZum, CVelkSaveInfo& dlg, BOOL bKeep, BOOL bForce);
    BOOL PrepareTemplate(BGB_CZum* pZum);
    void SaveAsTemplate();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();
    afx_msg void OnFileClose();

    // OLE native data (VelkDocNative.cpp): the drawing through an archive
    // as the serializers write and read it; both run under the base
    // libraries' exception filter.
    void Serialize(CArchive& ar) override;
    BOOL SerializeNativeData(CArchive& ar, DWORD* pdwVersion);
    // Writes the archive's document's drawing when the version is 1.
    static BOOL StoreNativeData(CArchive& ar, DWORD* pdwVersion);
    // Reads native data into the archive's document's drawing: a Quon head
    // goes to the Quon V1 reader, a Velk head to the Velk reader, anything
    // else is refused; the version becomes 1.
    static BOOL LoadNativeData(CArchive& ar, DWORD* pdwVersion);

    // The drawing as an OLE server document (VelkSrvrItem.cpp): the
    // embedded item is a new server item of the document (none without a
    // drawing; under the base libraries' exception filter); the embedding
    // save writes the document and tags the storage (TagEmbedding).
    COleServerItem* OnGetEmbeddedItem() override;
    void OnSaveEmbedding(LPSTORAGE lpStorage) override;
    // Tags a storage the drawing was written into: the clipboard format
    // "QOpenQuon" with the template's file-type name (string 6, in UTF-16)
    // as user type, and the drawing class. Failures throw a COleException.
    static void TagEmbedding(LPSTORAGE lpStorage, CDocument* pDoc);
    // In-place deactivation (VelkDocInPlace.cpp): the user interface
    // first while it is active; the rest (the framework's) once in the
    // whole process at a time. The user interface: the facade's command
    // line of command 34309 runs, the document is marked modified and its
    // items updated, every window of the drawing loses its native area,
    // then the framework's.
    void OnDeactivate() override;
    void OnDeactivateUI(BOOL bUndoable) override;

    // Title, path, command routing, mail.
    void SetTitle(LPCSTR lpszTitle) override;
    void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The title text of a drawing (without the framework's decoration).
    static CString BuildTitle(BGB_CZum* pZum);
    BOOL WriteZumCopy(const char* pszPath);
    afx_msg void OnFileSendMail();
    afx_msg void OnUpdateFileSendMail(CCmdUI* pCmdUI);
    afx_msg void OnCommandSink(UINT nID);
    afx_msg void OnEquipmentSwitch(UINT nID);
    afx_msg void OnForwardToApp(UINT nID);
    afx_msg void OnForwardToMain(UINT nID);
    afx_msg void OnRestoreCommandSource();

    // The system folder path of the mail library (the library is loaded
    // from there only, never by a bare name from the search path).
    static CString MailLibraryPath();

public:
    WORD m_wZid = 0;
    BWD_CZumRefAccess m_refAccess; // the document's reference to its drawing
    int m_bServerOpen = 0;
    int m_bDiscard = 0;
    int m_bCanCreateView = 1;
    int m_nSaveTarget = 1;
    int m_nImportVersion = -1;
    int m_bItemFilter = 0;
    DWORD m_dwNativeVersion = 1;
    int m_bModifiedCount = 0;
    int m_bSaving = 0;
    // The path this document's last save locked, and the empty file that
    // the open filled (emptied again when the drawing closes unsaved).
    CString m_strSavedLock;
    BOOL m_bFilledEmpty = FALSE;
    CString m_strFilledPath;

    // Clipboard formats registered by the first document.
    static WORD s_cfQuon, s_cfEmbedded, s_cfLinkSource;

protected:
    BOOL OpenBody(LPCSTR lpszPathName);
    BOOL SaveBody(LPCSTR lpszPathName);
    DECLARE_MESSAGE_MAP()
};

// The OLE dialogs: insert object and paste special, over the system's OLE
// user-interface dialogs (OleUIInsertObjectA, OleUIPasteSpecialA of
// oledlg).
//
// The dialog runs for real. While it is open the dialog object is its
// window (subclassed when it is created), so a test's action of the modal
// driver (AfxTestOnDialog with IDD_INSERTOBJECT or IDD_PASTESPECIAL) works
// on its controls and ends it with AfxTestPressButton(dlg, IDOK), which
// goes through the system dialog's own handling; a dialog still open after
// the action is cancelled and counts as not answered. Unattended and with
// nothing queued, DoModal fails the script at once instead of waiting.
//
// The hook of the structures (m_io.lpfnHook, m_ps.lpfnHook) gets every
// message of the dialog after the system's own handling, WM_INITDIALOG
// once the dialog has filled its controls. Wine's dialogs call no hook
// and name some controls by ids of their own: the layer calls the hook
// itself, and AfxOleUIGetControl answers the control of a standard id
// (IDC_IO_*, IDC_PS_*) in either form.
//
// The items are made here, not by the system dialog: the flags that let
// it create objects (IOF_CREATE*OBJECT) are cleared.
#pragma once
#include "afx/afxole.h"
#include <oledlg.h>
#include <vector>

class AFX_API COleDialog : public CDialog
{
    DECLARE_DYNAMIC(COleDialog)
public:
    explicit COleDialog(CWnd* pParentWnd = nullptr);
    // The system dialog's answer of the last DoModal (OLEUI_OK,
    // OLEUI_CANCEL or an error code).
    UINT GetLastError() const { return m_nLastError; }
    // The system dialog ends itself: OK and Cancel go to its own handling.
    void OnOK() override;
    void OnCancel() override;

    struct Run;

protected:
    // Runs the system dialog of template nTemplate (for the modal driver)
    // through pfnShow; pfnUserHook is the caller's hook (may be null),
    // lInit what it gets with WM_INITDIALOG (the dialog's structure).
    INT_PTR RunSystemDialog(UINT nTemplate, LPFNOLEUIHOOK pfnUserHook, LPARAM lInit, UINT (*pfnShow)(COleDialog*));
    UINT m_nLastError;
};

// The control of a standard id in an OLE dialog (Wine's own ids when the
// dialog has no control of the standard one); null when neither is there.
AFX_API HWND AFXAPI AfxOleUIGetControl(HWND hDlg, UINT nStandardId);

class AFX_API COleInsertDialog : public COleDialog
{
    DECLARE_DYNAMIC(COleInsertDialog)
public:
    explicit COleInsertDialog(DWORD dwFlags = IOF_SELECTCREATENEW, CWnd* pParentWnd = nullptr);
    ~COleInsertDialog() override;

    // IDOK or IDCANCEL. An OK that Wine's dialog answers with OLEUI_FALSE
    // for a file to insert (one no class claims, such as an enhanced
    // metafile) is taken as the OK it was, with the file the dialog
    // showed.
    INT_PTR DoModal() override;

    enum Selection { createNewItem = 0, insertFromFile = 1, linkToFile = 2 };
    UINT GetSelectionType() const;
    CString GetPathName() const { return CString(m_szFileName); }
    REFCLSID GetClassID() const { return m_io.clsid; }
    DVASPECT GetDrawAspect() const
    {
        return (m_io.dwFlags & IOF_CHECKDISPLAYASICON) ? DVASPECT_ICON : DVASPECT_CONTENT;
    }
    // The icon the dialog chose; the dialog keeps it (freed with the
    // dialog or its next DoModal).
    HGLOBAL GetIconicMetafile() const { return m_io.hMetaPict; }

    // Makes the item as the dialog chose: a new object of the class, an
    // object of the file, or a link to it; with display as icon the item
    // takes the dialog's icon. FALSE when no object was made.
    BOOL CreateItem(COleClientItem* pItem);

    // Keeps the choice the controls show at the OK (see DoModal).
    void OnOK() override;

    OLEUIINSERTOBJECTA m_io;
    char m_szFileName[MAX_PATH];

private:
    BOOL m_bFromFileOnOK = FALSE;
    BOOL m_bLinkOnOK = FALSE;
    char m_szFileOnOK[MAX_PATH];
};

class AFX_API COlePasteSpecialDialog : public COleDialog
{
    DECLARE_DYNAMIC(COlePasteSpecialDialog)
public:
    // The data offered is the data object's, the clipboard's when none is
    // given (attached now).
    explicit COlePasteSpecialDialog(DWORD dwFlags = PSF_SELECTPASTE, COleDataObject* pDataObject = nullptr,
                                    CWnd* pParentWnd = nullptr);
    ~COlePasteSpecialDialog() override;

    // An entry of the list: the format, the name and result texts
    // ("%s" stands for the source's type) and OLEUIPASTE_* flags.
    void AddFormat(const FORMATETC& formatEtc, LPCSTR lpszFormat, LPCSTR lpszResult, DWORD flags);
    // The same from a string resource "name\nresult" (both the whole text
    // when it has no line break), content aspect; bLink makes it a link
    // entry of the format.
    void AddFormat(UINT cf, DWORD tymed, UINT nFormatID, BOOL bEnableIcon, BOOL bLink);
    // A format the source may link through (at most eight); its
    // OLEUIPASTE_LINKTYPE flag.
    DWORD AddLinkEntry(UINT cf);

    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;

    enum Selection { pasteLink = 1, pasteNormal = 2, pasteStatic = 3, pasteOther = 4 };
    UINT GetSelectionType() const;
    int GetPasteIndex() const { return m_ps.nSelectedIndex; }
    // The chosen entry's format; null before an OK.
    const FORMATETC* GetSelectedFormat() const;
    DVASPECT GetDrawAspect() const
    {
        return (m_ps.dwFlags & PSF_CHECKDISPLAYASICON) ? DVASPECT_ICON : DVASPECT_CONTENT;
    }
    HGLOBAL GetIconicMetafile() const { return m_ps.hMetaPict; }
    COleDataObject* GetDataObject() { return &m_data; }

    // Makes the item from the offered data as chosen: a link, an embedded
    // object, a static picture of the chosen format, or an object whose
    // cache keeps the chosen format. FALSE when none was made.
    BOOL CreateItem(COleClientItem* pNewItem);

    OLEUIPASTESPECIALA m_ps;

private:
    COleDataObject m_data;
    std::vector<OLEUIPASTEENTRYA> m_entries;
    std::vector<CString> m_texts;   // the entries' texts (two per entry)
    UINT m_linkTypes[PS_MAXLINKTYPES];
};

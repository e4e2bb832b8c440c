// The DWF centre: the open DWF files (the base library's item manager),
// the draw controls that hold their sheets' display data, the history of
// opened paths and the DWF tool bar.
//
// The base libraries make the centre and keep it in the system object's
// DWF-centre slot (they find the program's bdwfNewCenter and
// bdwfDeleteCenter, below); every caller leaves its call out while the
// slot is empty. A test may make a centre of its own.
//
// Forwarders for the application, frames and views:
//   InitToolBar (main frame)    binds the tool bar to the frame
//   CloseToolBar                closes every DWF and destroys the bar; a
//                               refused close keeps the bar and the files
//                               still open, and answers FALSE
//   ShowToolBar (show, delay)   shows or hides the bar (a show request
//                               makes the bar's window); TRUE when shown,
//                               hidden or made
//   IsToolBarVisible            TRUE while the bar's window is visible
//   OpenDwf                     asks for a DWF file with the bar's file
//                               dialog and loads it into the bar (TRUE
//                               when a file was opened)
//   SaveToolBarState            the bar's placement into the system object
//   CleanupTempFolder (static)  empties and removes the DWF temporary
//                               folder when this is the last instance
//
// CleanupTempFolder refuses an empty, relative or root folder and one that
// does not lie inside the program's own temporary folder, and does
// nothing when it cannot tell that this is the last instance. CloseDwf
// keeps a DWF open when the user's Yes could not save its markups.
#pragma once
#include <windows.h>
#include <vector>
#include "afx/afxwin.h"
#include "NXBDRIVE/BDWF_Lib.h"
#include "BDWF_CToolBar.h"

// Property record of one markup.
class BDWF_CMarkupProperty {
public:
    virtual ~BDWF_CMarkupProperty() = default;
    int m_nStatus = 0;
    CString m_strStatus;
    CString m_strText1;
    CString m_strText2;
    CString m_strFileState;
    CString m_strText3;
    CString m_strText4;
    BDWF_CRectangle m_rect;

    void SetStatusText(LPCSTR p) { m_strStatus = p; }
    void SetText1(LPCSTR p) { m_strText1 = p; }
    void SetText2(LPCSTR p) { m_strText2 = p; }
    void SetFileState(LPCSTR p) { m_strFileState = p; }
    void SetText3(LPCSTR p) { m_strText3 = p; }
    void SetText4(LPCSTR p) { m_strText4 = p; }
    void SetRect(const BDWF_CRectangle& r) { m_rect = r; }
    void GetRect(double* x1, double* y1, double* x2, double* y2) const
    {
        *x1 = m_rect.x1;
        *y1 = m_rect.y1;
        *x2 = m_rect.x2;
        *y2 = m_rect.y2;
    }
};

// The sheets of a DWF with their markups.
class BDWF_CSheetInfoLib {
public:
    virtual ~BDWF_CSheetInfoLib() = default;
    struct Markup {
        UINT nId;
        CString strName;
        int nStatus;
    };
    struct Sheet {
        UINT nId;
        CString strName;
        std::vector<Markup> markups;
    };
    std::vector<Sheet>& GetSheets() { return m_sheets; }

private:
    std::vector<Sheet> m_sheets;
};

// Messages of the centre and the tool bar.
enum {
    BDWF_MSG_NOT_FOUND = 263508,
    BDWF_MSG_NOT_DWF = 589867,
    BDWF_MSG_READ_ERROR = 589869,
    BDWF_MSG_SAVE_ERROR = 589870,
    BDWF_MSG_BAD_PATH = 589871,
    BDWF_MSG_READ_ONLY = 589872,
    BDWF_MSG_SHARING = 589873,
    BDWF_MSG_CANNOT_OPEN = 589874,
    BDWF_MSG_NOT_DWF_NAME = 589879,
    BDWF_MSG_SAVE_QUESTION = 589882,
    BDWF_MSG_SAVE_QUESTION2 = 589883,
    BDWF_MSG_VERSION = 589884,
};

class BDWF_CCenter {
public:
    BDWF_CCenter();
    virtual ~BDWF_CCenter();
    BDWF_CCenter(const BDWF_CCenter&) = delete;
    BDWF_CCenter& operator=(const BDWF_CCenter&) = delete;

    // The centre in the system object's slot, or null.
    static BDWF_CCenter* Get();

    void InitToolBar(CFrameWnd* pMainFrame);
    // FALSE when a file refused to close (the bar stays with it).
    BOOL CloseToolBar();
    virtual BOOL ShowToolBar(BOOL bShow, BOOL bDelay);
    virtual BOOL IsToolBarVisible();
    BDWF_CToolBar* GetToolBar() { return &m_toolBar; }
    virtual BOOL OpenDwf();
    void SaveToolBarState();
    static void CleanupTempFolder();

    UINT AddDwf(LPCSTR pszPath);
    UINT LoadDwf(LPCSTR pszPath);
    BOOL CloseDwf(UINT nId, BOOL bKind);
    BOOL SaveMarkups(UINT nId, const std::vector<UINT>& pages);
    BOOL MakeSheetDisplay(UINT nId, UINT nPage);
    BOOL GetSheetAreas(UINT nId, UINT nPage, BDWF_CRectangle* pArea1, BDWF_CRectangle* pArea2);
    BOOL GetSheetInfo(UINT nId, BDWF_CSheetInfoLib* pInfo);
    BOOL GetMarkupProperty(UINT nId, UINT nPage, UINT nMarkup, BDWF_CMarkupProperty* pProp);
    BOOL SetMarkupInfo(UINT nId, UINT nPage, UINT nMarkup, int nStatus, LPCSTR pszNote);
    BOOL IsAutoCADPage(UINT nId, UINT nPage);
    BOOL IsEditableItem(UINT nId);
    void ShowError(DWORD dwMsg, int nCode);
    BOOL GetTempFolder(CString* pPath);
    void AddHistory(LPCSTR pszPath);

    const std::vector<CString>& GetHistory() const { return m_history; }
    BDWF_CManagerLib& GetManager() { return m_manager; }
    // The display data of a sheet (null without the sheet).
    BDWF_CSheetDsp* GetSheetDsp(UINT nId, UINT nPage) { return m_sheetCtrl.FindSheet(nId, nPage); }

private:
    std::vector<CString> m_history;
    size_t m_nMaxHistory;
    BDWF_CW2dDrawCtrl m_sheetCtrl;
    BDWF_CW2dZumMarkUpDrawCtrl m_markupCtrl;
    BDWF_CToolBar m_toolBar;
    BDWF_CManagerLib m_manager;
};

// The views', frames' and tab window's WM_SETCURSOR offer the window under
// the cursor to the tool bar first (when a centre exists); TRUE when the
// bar keeps its cursor.
BOOL bdwfOnSetCursor(CWnd* pWnd);

// The makers the base libraries call at system start and end.
extern "C" __declspec(dllexport) void* bdwfNewCenter();
extern "C" __declspec(dllexport) void bdwfDeleteCenter(void* pCenter);

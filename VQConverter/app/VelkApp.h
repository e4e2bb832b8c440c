// CVelkApp: the program's application object.
//
// InitInstance brings the system up in converter mode (every command-line
// parse sets the converter-mode flag, so the steps that only run outside
// it never run here); Run, the idle handler and ExitInstance are in
// VelkAppRun.cpp; the shell-command processing in VelkAppShell.cpp.
#pragma once
#include <map>
#include <vector>
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxole.h"

class BOP_CCommandLineInfo;
class CVelkOleState;
class CCrtZum;

// The pending new-drawing settings: the values of a new-drawing dialog that
// used no template, taken once by the next new document (which applies
// them to its drawing).
struct CVelkNewZumSettings {
    CString strName, strCreator, strMemo, strNumber;
    int bSet = 0;
    DWORD dwScale = 100;       // scale denominator (the numerator is 1)
    int nPaper = 0;            // paper kind
    double dWidth = 0.0, dHeight = 0.0; // paper in millimetres
    int nUnit = 1;             // paper placement code 1..4
    int nSizeClass = 0;        // coordinate range kind 0..3
    int bSaveHistory = 0;
    int bNoMissingParts = 0;   // the history option value
    int bGridSymbol = 0;
    char szKeys[4][31] = {};
    int bMargin = 1;
    double dMargin[4] = {};    // left, right, top, bottom (millimetres)
};

// The main frame's layout flag: 1 from the logging of the command line to
// the end of start-up, and while the open and new-drawing paths run.
extern int g_nVelkLayoutFlag;

class CVelkApp : public CWinApp {
    DECLARE_DYNAMIC(CVelkApp)
public:
    CVelkApp();
    ~CVelkApp() override;

    BOOL InitInstance() override;
    int Run() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PumpMessage() override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;

    void ParseCommandLine(BOP_CCommandLineInfo& rCmdInfo);
    BOOL IsRegisterOrUnregister() const { return m_bRegister || m_bUnregister; }
    BOOL IsEmbeddedOrAutomated() const { return m_bEmbedded || m_bAutomated; }
    bool IsConverterMode() const { return m_bConverterMode; }
    bool HasJobParameter() const { return m_bJobParam; }
    bool IsDdeStart() const { return m_bDdeStart; }
    bool IsInteractive() const { return m_bInteractive; }

    WORD GetStartEquipment(BOP_CCommandLineInfo& rCmdInfo);
    WORD InitSystem(BOP_CCommandLineInfo& rCmdInfo);

    int InitTimeMessageBox(const char* pszText, UINT nStyle);
    int InitTimeMessageBox(UINT nIdText, UINT nStyle);

    // The program's own shell-command processing (replaces the framework's).
    virtual BOOL ProcessShellCommand(BOP_CCommandLineInfo& rCmdInfo);
    // The register start's fix of the shell's DDE application value: for
    // each template with a file-type id, a text value of
    // HKEY_CLASSES_ROOT\<id>\shell\open\ddeexec\Application that differs
    // from the program's executable name becomes that name (missing keys
    // and values of another type are left alone).
    void FixDdeApplication();

    // The drawing document as an OLE server (start-up outside converter
    // mode): the template's server resources (embedding 22, in place 21,
    // the in-place frame), the template server connected with the drawing
    // class and multiple instances, and every class factory registered
    // with COM for this process. FALSE when a factory could not be
    // registered.
    BOOL ConnectOleServer(CDocTemplate* pTemplate);
    // The OLE server's registry entries written (register start) or
    // removed (unregister start) through the template server (connected to
    // the template first when it is not yet).
    BOOL UpdateOleRegistry(CDocTemplate* pTemplate, BOOL bRegister);
    // The class of drawings as OLE objects.
    static const CLSID& DrawingClassId();
    COleTemplateServer m_server;

    // The open path (VelkAppOpen.cpp): every drawing the program opens
    // passes through OpenDocumentFile; OpenDrawing is its main path.
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;
    CDocument* OpenDrawing(const char* pszPath);
    void CloseInitialDrawing();
    // The display options a job in state 0x1000 sets for a file of this
    // import type (6 and 7 show fat vectors, separate line fonts and the
    // arc and scale modes 1; every other file the plain display).
    static void SetJobDisplayOptions(int nImportType);
    // Opens a template as a new, untitled drawing (the dialog's values are
    // applied when one is given).
    BOOL NewFromTemplate(const char* pszPath, CCrtZum* pDialog);
    // The drawing open or save prompt (CVelkFileDialog): the title from the
    // string table, the caller's flags; a document template gives the
    // default extension (its filter extension).
    // Saving starts in the folder of strPath with its name (no extension)
    // and asks again, after message 0x40584, when the name chosen is an
    // existing Velk drawing; strPath then holds the name chosen. Opening
    // shows the read-only box when pReadOnly is given, and adds every
    // chosen path to pPaths (FALSE after message 0x90015 for a path that
    // does not exist). FALSE when cancelled.
    BOOL PromptFileName(CString& strPath, UINT nIDSTitle, DWORD dwFlags, BOOL bOpen, CDocTemplate* pTemplate,
                        BOOL* pReadOnly,
                        std::vector<CString>* pPaths);
    // The file-type filter chosen in the last prompt (0-based).
    int m_nFileFilterIndex = 0;
    // A plain new document of the template whose new-file name is the
    // document name of string nStringId.
    void NewFromDocTemplate(UINT nStringId);
    // A command-line file name with the long names of its folders as
    // stored (the name as given when a level cannot be found).
    static CString RebuildLongPathName(const CString& strName);
    afx_msg void OnFileOpenCmd();
    afx_msg void OnOpenRecentCmd(UINT nID);
    afx_msg void OnFileNewCmd();

    // The commands of the File and Help menus that belong to no document or
    // frame (VelkAppCmd.cpp).
    afx_msg void OnAppAboutCmd();
    afx_msg void OnFileNewDlgCmd();
    // The restore of unsaved drawings: enabled exactly when the three work
    // files are in the user folder; it restores no drawing (the recent-file
    // list of the registry is read into a list of its own and dropped, the
    // session's list stays).
    afx_msg void OnFileRestoreCmd();
    afx_msg void OnUpdateFileRestore(CCmdUI* pCmdUI);
    // The base libraries' drawing search, list output, batch conversion
    // and continuous print, each under a user-interface hold.
    afx_msg void OnZumSearchCmd();
    afx_msg void OnOutputListCmd();
    afx_msg void OnBatchConvCmd();
    afx_msg void OnBatchPrintCmd();
    // Open DWF: with a DWF centre, its tool bar is shown when it is not
    // visible, then the bar's open runs; without one nothing happens.
    afx_msg void OnOpenDwfCmd();
    afx_msg void OnEquipBaseCmd();
    afx_msg void OnEquipKrCmd();
    DECLARE_MESSAGE_MAP()

public:
    // The application's own copy of the active frame manager's font, made
    // on the first call (none while no manager font exists); the exit
    // deletes it.
    HFONT GetFrameFontCopy();
protected:

    // The start-up body, run inside the structured exception frame.
    BOOL InitInstanceBody();

    // The shell command's name as the start-up log writes it.
    static const char* ShellCommandName(int nCommand);

public:
    BOOL m_bEmbedded = FALSE;
    BOOL m_bAutomated = FALSE;
    CVelkOleState* m_pOleState = nullptr;
    BOOL m_bBatchOpen = FALSE;
    BOOL m_bOpenCancelled = FALSE;
    BOOL m_bOleOpen = FALSE;
    BOOL m_bEndSession = FALSE; // the session ends (the main frame's answer to WM_QUERYENDSESSION)
    BOOL m_bAppOpen = TRUE;
    bool m_bJobParam = false;
    bool m_bRegister = false;
    bool m_bUnregister = false;
    bool m_bDdeStart = false;
    bool m_bInteractive = false;
    bool m_bNewSettingsPending = false;
    CVelkNewZumSettings m_newSettings;
    // Keeps the settings for the next new document; taking them copies them
    // out and clears the pending flag (FALSE when none were pending).
    void SetNewDrawingSettings(const CVelkNewZumSettings& settings)
    {
        m_newSettings = settings;
        m_newSettings.bSet = 1;
        m_bNewSettingsPending = true;
    }
    BOOL TakeNewDrawingSettings(CVelkNewZumSettings* pOut)
    {
        if (!m_bNewSettingsPending) return FALSE;
        if (pOut) *pOut = m_newSettings;
        m_bNewSettingsPending = false;
        return TRUE;
    }
    bool m_bConverterMode = false;
    HIMC m_hImc = nullptr;
    int m_nDdeShowCmd = SW_SHOWNORMAL; // the show command kept by a DDE start
    HFONT m_hFrameFont = nullptr; // the frame-font copy, when one was made
    BOOL m_bFrameFontMade = FALSE; // the copy was made (its handle may be none)
    // The cursor of the application's cursor sets with a cursor resource
    // id (the shape cursors 75 to 89 and 1300 to 1314, 1321, 176, 177);
    // none while the sets are not loaded, which start-up does outside
    // converter mode only.
    HCURSOR GetSetCursor(UINT nId) const
    {
        auto it = m_cursorSets.find(nId);
        return it == m_cursorSets.end() ? nullptr : it->second;
    }
    std::map<UINT, HCURSOR> m_cursorSets;
    BOOL m_bJobPosted = FALSE; // the job of the current job state was handed to the main frame
};

// The drawing's path text (the whole path when it holds a backslash,
// else empty) and file-name text from a path; notification 1091.
class BGB_CZum;
void SetDrawingPathAndName(BGB_CZum* pZum, const char* pszPath);
// 1 while the open path or a new-drawing command runs.
extern int g_bVelkOpenInProgress;

inline CVelkApp* VelkGetApp()
{
    return static_cast<CVelkApp*>(AfxGetApp());
}

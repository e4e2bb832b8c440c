// CVelkApp: the application's message map and the commands of the File and
// Help menus that belong to no document or frame: the version box, the new
// drawing with its dialog, the restore of unsaved drawings, the base
// libraries' drawing search, list output, batch conversion and continuous
// print, the DWF viewer, the equipment switch and print setup. Open, the
// recent files and new are in VelkAppOpen.cpp.
#include "VelkApp.h"
#include "VelkAbout.h"
#include "CrtZum.h"
#include "VelkBase.h"
#include "QuonUtility.h"
#include "BDWF_CCenter.h"
#include "BFR_CFrameAccess.h"
#include "NXBCMDLB/bclbZumSearch.h"
#include "NXBCOMMN/BDL_CGuiHoldScope.h"
#include "BRENORST/lfile.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CVelkApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CVelkApp::OnAppAboutCmd)
    ON_COMMAND(35330, &CVelkApp::OnAppAboutCmd)
    ON_COMMAND(ID_FILE_NEW, &CVelkApp::OnFileNewCmd)
    ON_COMMAND(33282, &CVelkApp::OnFileNewCmd)
    ON_COMMAND(33281, &CVelkApp::OnFileNewDlgCmd)
    ON_COMMAND(ID_FILE_OPEN, &CVelkApp::OnFileOpenCmd)
    ON_COMMAND(33283, &CVelkApp::OnFileOpenCmd)
    ON_COMMAND(33288, &CVelkApp::OnFileRestoreCmd)
    ON_UPDATE_COMMAND_UI(33288, &CVelkApp::OnUpdateFileRestore)
    ON_COMMAND(33289, &CVelkApp::OnZumSearchCmd)
    ON_COMMAND(33296, &CVelkApp::OnOutputListCmd)
    ON_COMMAND(33297, &CVelkApp::OnBatchConvCmd)
    ON_COMMAND(33298, &CVelkApp::OnBatchPrintCmd)
    ON_COMMAND(33299, &CVelkApp::OnOpenDwfCmd)
    ON_COMMAND(32980, &CVelkApp::OnEquipBaseCmd)
    ON_COMMAND(32981, &CVelkApp::OnEquipKrCmd)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 15, &CVelkApp::OnOpenRecentCmd)
END_MESSAGE_MAP()

void CVelkApp::OnAppAboutCmd()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

void CVelkApp::OnUpdateFileRestore(CCmdUI* pCmdUI)
{
    const CString user = BGB_sCSys.GetDir_User();
    BOOL bAll = !user.IsEmpty();
    for (const char* name : {"LastSubn.iie", "LastCopy.iie", "LastQCmp.iie"})
        if (lfileCheckPath(user + name) == -1) bAll = FALSE;
    pCmdUI->Enable(bAll);
}

void CVelkApp::OnFileRestoreCmd()
{
    // no drawing is restored: a list of the registry's entries is read and
    // dropped, the session's own list stays as it is
    CRecentFileList* pList = new CRecentFileList(0, "Recent File List", "File%d", 4, 30);
    pList->ReadList();
    delete pList;
}

void CVelkApp::OnZumSearchCmd()
{
    BDL_CGuiHoldScope hold(1);
    bclbZumSearch();
}

void CVelkApp::OnOutputListCmd()
{
    BDL_CGuiHoldScope hold(1);
    bclbZumSearch_OutputList(-1, true, true);
}

void CVelkApp::OnBatchConvCmd()
{
    BDL_CGuiHoldScope hold(1);
    bclbZumSearch_BatchConv(0, false, false);
}

void CVelkApp::OnBatchPrintCmd()
{
    BDL_CGuiHoldScope hold(1);
    bclbZumSearch_BatchPrint(0, true, true);
}

void CVelkApp::OnOpenDwfCmd()
{
    BDWF_CCenter* pCenter = static_cast<BDWF_CCenter*>(BGB_sCSys.m_pDwfCenter);
    if (!pCenter) return;
    if (!pCenter->IsToolBarVisible()) pCenter->ShowToolBar(TRUE, FALSE);
    pCenter->OpenDwf();
}

void CVelkApp::OnEquipBaseCmd()
{
    CQuonUtility::ChangeEquipment(1);
}

void CVelkApp::OnEquipKrCmd()
{
    CQuonUtility::ChangeEquipment(3);
}

HFONT CVelkApp::GetFrameFontCopy()
{
    if (!m_bFrameFontMade) {
        m_bFrameFontMade = TRUE;
        CFont* pFont = BFR_CFrameAccess::Get().GetFrameFont();
        HFONT hFont = pFont ? (HFONT)pFont->GetSafeHandle() : nullptr;
        LOGFONTA lf;
        if (hFont && ::GetObjectA(hFont, sizeof lf, &lf) == sizeof lf) m_hFrameFont = ::CreateFontIndirectA(&lf);
    }
    return m_hFrameFont;
}

void CVelkApp::OnFileNewDlgCmd()
{
    CCrtZum dlg(AfxGetMainWnd());
    if (bgbRunModal([&] { return dlg.DoModal(); }) != IDOK) return;
    if (dlg.m_bUseTemplate && NewFromTemplate(dlg.m_strTemplatePath, &dlg)) return;
    CVelkNewZumSettings settings;
    dlg.FillSettings(settings);
    SetNewDrawingSettings(settings);
    NewFromDocTemplate(IDR_VELKTYPE);
}

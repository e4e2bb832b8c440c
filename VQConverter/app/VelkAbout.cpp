// The version box (VelkAbout.h).
#include "VelkAbout.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CVersionDataCtrl.h"

// Fills the version box once, as it opens: OnInitDialog gathers four texts from one of two sources
// and only then writes them to the controls, so both sources share the same output steps.
CAboutDlg::CAboutDlg() : CDialog(IDD_VQ_ABOUT) {}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("");
    if (CWinApp* pApp = AfxGetApp())
        SendDlgItemMessage(IDC_VQ_ABOUT_ICON, STM_SETICON, (WPARAM)pApp->LoadIcon(IDI_VQ_PROGRAM), 0);
    CString strName, strCopy, strVersion, strBuild;
    const BGB_ProductInfo& product = BGB_sCSys.m_product;
    if (product.nFlag) {
        // strnlen stops at the field size, so a name that fills its field without a closing zero
        // is still read within bounds.
        strName = CString(product.szName, (int)strnlen(product.szName, sizeof product.szName));
        strCopy = CString(product.szCopyRight, (int)strnlen(product.szCopyRight, sizeof product.szCopyRight));
        // The second number gets two digits: 1 and 5 give 1.05, while the other branch joins three
        // plain numbers with dots.
        strVersion.Format("%u.%02u", (unsigned)product.wNum[0], (unsigned)product.wNum[1]);
        strBuild.Format("%u", (unsigned)product.wNum[2]);
    } else {
        BGB_CVersionDataCtrl* pData = BGB_CVersionDataCtrl::Instance();
        const WORD wKind = BGB_sCSys.m_wEquipKind;
        strName = pData->GetProductName(wKind);
        strCopy = pData->GetCopyRight(wKind);
        BCM_CVersion v;
        pData->GetVersions(wKind, &v);
        strVersion.Format("%d.%d.%d", (int)v.m_dwMajor, (int)v.m_dwMinor, (int)v.m_dwSub);
        strBuild.Format("%d", (int)v.m_dwBuild);
    }
    SetDlgItemText(IDC_VQ_ABOUT_NAME, strName);
    SetDlgItemText(IDC_VQ_ABOUT_COPY, strCopy);
    SetDlgItemText(IDC_VQ_ABOUT_VER, strVersion);
    SetDlgItemText(IDC_VQ_ABOUT_BUILD, strBuild);
    for (int nID : {IDC_VQ_ABOUT_VER, IDC_VQ_ABOUT_VERLBL})
        if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(SW_HIDE);
    CenterWindow();
    return TRUE;
}

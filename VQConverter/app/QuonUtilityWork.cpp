// CQuonUtility: the work files of a closing drawing. The restore command
// needs three files in the user folder ("LastSubn.iie", "LastCopy.iie",
// "LastQCmp.iie"); a drawing that closes settles its own work files
// through them, so that none of them is left behind.
#include "QuonUtility.h"
#include "VelkBase.h"
#include "NXBCOMMN/BCO_CComp.h"

void CQuonUtility::DiscardWorkFiles(BGB_CZum* pZum)
{
    if (!pZum || !pZum->HasWorkFiles() || !pZum->GetComp()) return;
    const char* pszFirst = pZum->GetWorkFileName(1);
    const char* pszSecond = pZum->GetWorkFileName(2);
    const char* pszThird = pZum->GetWorkFileName(3);
    if (!*pszFirst || !*pszSecond || !*pszThird) return;
    const CString strTemp = BGB_sCSys.GetDir_Temp();
    const CString strUser = BGB_sCSys.GetDir_User();
    const CString sources[3] = {strTemp + pszFirst, strTemp + pszSecond, pszThird};
    const CString targets[3] = {strUser + "LastSubn.iie", strUser + "LastCopy.iie", strUser + "LastQCmp.iie"};
    for (const CString& t : targets) ::DeleteFileA(t);
    BCO_CComp* pComp = pZum->GetComp();
    if (pComp->IsFileTempOpen()) pComp->CloseFileTemp();
    for (int i = 0; i < 3; ++i) ::MoveFileA(sources[i], targets[i]);
    for (const CString& t : targets) ::DeleteFileA(t);
}

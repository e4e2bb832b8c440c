// The program's drawing file dialog (VelkFileDialog.h).
#include "VelkFileDialog.h"
#include <string.h>
#include <string>
#include "BRENORST/lfile.h"

namespace {
const int kReadOnlyBox = 1040;  // the system dialog's read-only check box
const int kTypeCombo = 1136;    // its file-type list
} // namespace

CVelkFileDialog::CVelkFileDialog(int nKind, BOOL bOpen, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                                 CWnd* pParent)
    : BFL_CZumFileDialog(nKind, bOpen, lpszDefExt, lpszFileName, dwFlags, pParent), m_bOpen(bOpen)
{
}

BOOL CVelkFileDialog::ReadOnlyAllowed(int nFilter) const
{
    // The native filter counts wherever it stands in the list; any other index above 2, or a
    // negative one, refuses the box.
    return nFilter == m_nNativeFilter || (nFilter >= 0 && nFilter <= 2);
}

void CVelkFileDialog::ApplyReadOnlyRule()
{
    // The index is stored even when the dialog or its box isn't there yet.
    m_nFilterIndex = GetFilterIndex();
    HWND hDlg = GetFileDlgWindow();
    if (!hDlg) return;
    HWND hBox = ::GetDlgItem(hDlg, kReadOnlyBox);
    if (!hBox) return;
    const BOOL bAllowed = ReadOnlyAllowed(m_nFilterIndex);
    // The check is cleared before the box is disabled, since OnFileNameOK reads the check state
    // and doesn't ask whether the box is enabled.
    if (!bAllowed) ::SendMessageA(hBox, BM_SETCHECK, BST_UNCHECKED, 0);
    ::EnableWindow(hBox, bAllowed);
}

void CVelkFileDialog::OnInitDone()
{
    ApplyReadOnlyRule();
}

void CVelkFileDialog::OnTypeChange()
{
    if (m_bOpen) ApplyReadOnlyRule();
}

void CVelkFileDialog::OnLBSelChangedNotify(UINT nIDBox, UINT, UINT)
{
    if (m_bOpen && nIDBox == kTypeCombo) ApplyReadOnlyRule();
}

CString CVelkFileDialog::WithDefaultExtension(const CString& strPath) const
{
    const char* pszName = strPath;
    const char* pszSlash = strrchr(pszName, '\\');
    // The search starts at the last backslash, so a dot in a folder name doesn't count:
    // "D:\v1.2\plan" has no extension.
    const char* pszDot = strrchr(pszSlash ? pszSlash : pszName, '.');
    const CString strExt = pszDot ? pszDot : "";
    // the filters' patterns, each without its first character ("*")
    const char* p = m_ofn.lpstrFilter;
    // The filter string holds pairs of zero-ended texts, name then patterns, and an empty text
    // ends it.
    while (p && *p) {
        p += strlen(p) + 1;  // the filter's name
        if (!*p) break;
        const std::string patterns = p;
        p += patterns.size() + 1;
        size_t i = 0;
        // For "*.abc;*.de" (size 10) the pieces are 0 to 5 and 6 to 10; i then becomes 11 and the
        // loop ends. A "*.*" pattern compares as ".*" and so matches no ordinary extension.
        while (i <= patterns.size()) {
            size_t j = patterns.find(';', i);
            if (j == std::string::npos) j = patterns.size();
            const std::string pattern = patterns.substr(i, j - i);
            if (pattern.size() > 1 && !strExt.IsEmpty() && strExt.CompareNoCase(pattern.c_str() + 1) == 0)
                return strPath;
            i = j + 1;
        }
    }
    CString strDef = m_strDefExt;
    const int nDot = strDef.Find('.');
    if (nDot >= 0) strDef = strDef.Mid(nDot + 1);
    // One is added for the dot, and the sum must leave room for the ending zero: 255 + 1 + 3 = 259
    // is accepted, 260 is not.
    if (strDef.IsEmpty() || strPath.GetLength() + 1 + strDef.GetLength() >= MAX_PATH) return strPath;
    return strPath + "." + strDef;
}

BOOL CVelkFileDialog::OnFileNameOK()
{
    if (m_bOpen) {
        // A nonzero result keeps the dialog open. The read-only flag is brought in line with the
        // box either way.
        const BOOL bRefused = BFL_CZumFileDialog::OnFileNameOK();
        if (HWND hDlg = GetFileDlgWindow())
            if (HWND hBox = ::GetDlgItem(hDlg, kReadOnlyBox)) {
                if (::SendMessageA(hBox, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    m_ofn.Flags |= OFN_READONLY;
                else
                    m_ofn.Flags &= ~OFN_READONLY;
            }
        return bRefused;
    }
    // The extension comes first so that the question is about the file that will be written:
    // typing "plan" asks about an existing "plan.abc".
    const CString strPath = WithDefaultExtension(GetPathName());
    if (strPath != GetPathName()) SetChosenPath(strPath);
    if (lfileCheckPath(strPath) != -1) {
        CString strText;
        strText.Format("%s は既に存在します。\n上書きしますか？", (LPCSTR)strPath);
        if (AfxMessageBox(strText, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDNO) return TRUE;
    }
    return BFL_CZumFileDialog::OnFileNameOK();
}

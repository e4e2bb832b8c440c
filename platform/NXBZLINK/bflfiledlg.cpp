// The drawing file dialog (BFL_CZumFileDialog.h).
#include "NXBZLINK/BFL_CZumFileDialog.h"
#include <string.h>

// Sets up the standard file dialog for opening or saving drawings, choosing the filter list and
// default extension from the kind. A kind other than KIND_SAVE counts as KIND_OPEN, and only
// saving falls back to "qns" when no extension is given.
IMPLEMENT_DYNAMIC(BFL_CZumFileDialog, CFileDialog)

namespace {
const char kSaveFilter[] = "Quon図面 (*.qns)|*.qns|Quonテンプレート (*.qnt)|*.qnt||";
const char kOpenFilter[] =
    "図面ファイル (*.qns;*.qnt;*.nxc;*.nxp;*.nxv;*.dxf)|*.qns;*.qnt;*.nxc;*.nxp;*.nxv;*.dxf|"
    "Quon図面 (*.qns)|*.qns|Quonテンプレート (*.qnt)|*.qnt|Velk図面 (*.nxc;*.nxp;*.nxv)|*.nxc;*.nxp;*.nxv|"
    "DXF (*.dxf)|*.dxf|すべてのファイル (*.*)|*.*||";
// The text after the first "." of an extension given as ".qns".
const char* Bare(const char* pszExt)
{
    // Null and empty both give null, which lets the constructor fall back to its own default;
    // ".qns" and "qns" both give "qns".
    if (!pszExt || !*pszExt) return nullptr;
    const char* pszDot = strchr(pszExt, '.');
    return pszDot ? pszDot + 1 : pszExt;
}
} // namespace

const char* BFL_CZumFileDialog::FilterOf(int nKind)
{
    return nKind == KIND_SAVE ? kSaveFilter : kOpenFilter;
}

BFL_CZumFileDialog::BFL_CZumFileDialog(int nKind, BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                                       DWORD dwFlags, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, Bare(lpszDefExt) ? Bare(lpszDefExt) : (nKind == KIND_SAVE ? "qns" : nullptr),
                  lpszFileName, dwFlags,
                  FilterOf(nKind == KIND_SAVE ? KIND_SAVE : KIND_OPEN), pParentWnd),
      m_nKind(nKind == KIND_SAVE ? KIND_SAVE : KIND_OPEN), m_nNativeFilter(m_nKind == KIND_SAVE ? 0 : 1)
{
    // The filter index counts from 1, so this selects the first pair of the list.
    m_ofn.nFilterIndex = 1;
}

// The drawing file dialog of the base libraries: a framework file dialog
// with the file types of a kind.
//   kind 24 (saving): "Quon図面 (*.qns)", "Quonテンプレート (*.qnt)";
//            default extension "qns"; the native filter is 0;
//   kind 25 (opening): every drawing the system reads, then Quon drawings
//            (the native filter, 1), templates, Velk drawings, DXF files
//            and all files.
// The caller's default extension (".qns" or "qns"; none: the kind's) is
// added by the system dialog to a name typed without one. The first filter
// is chosen first; GetFilterIndex is the filter chosen when the dialog
// ended (0-based). Its own check (OnFileNameOK) refuses nothing; derived
// dialogs add theirs.
#pragma once
#include "bapi.h"
#include "afx/afxdlgs.h"

class NXBZLINK_API BFL_CZumFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(BFL_CZumFileDialog)
public:
    BFL_CZumFileDialog(int nKind, BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                       CWnd* pParentWnd = nullptr);
    enum { KIND_SAVE = 24, KIND_OPEN = 25 };
    int GetKind() const { return m_nKind; }
    int GetNativeFilter() const { return m_nNativeFilter; }
    int GetFilterIndex() const { return m_ofn.nFilterIndex ? (int)m_ofn.nFilterIndex - 1 : 0; }
    // The filter text of a kind ("name|pattern|...||").
    static const char* FilterOf(int nKind);

protected:
    int m_nKind;
    int m_nNativeFilter;
};

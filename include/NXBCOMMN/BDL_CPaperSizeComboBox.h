// The base libraries' paper combo box: a drop-down list of the standard
// papers A0 to A4 and B1 to B5 (in that order), each entry carrying its
// paper kind (0..4 A0..A4, 11 and 12 B1 and B2, 5..7 B3..B5). Callers may
// add further kinds with their own names (the custom size "任意", kind 8).
//   Init          fills the list anew (the combo must exist);
//   AddPaper      appends an entry for a kind; its index;
//   SelectPaper   selects the entry of a kind; FALSE when it has none;
//   GetPaperKind  the kind of the selected entry, -1 with none selected.
#pragma once
#include "NXBCOMMN/BDL_CDialog.h"

class NXBCOMMN_API BDL_CPaperSizeComboBox : public BDL_CComboBox {
    DECLARE_DYNAMIC(BDL_CPaperSizeComboBox)
public:
    BDL_CPaperSizeComboBox();
    void Init();
    int AddPaper(int nKind, LPCSTR pszName);
    BOOL SelectPaper(int nKind);
    int GetPaperKind() const;
};

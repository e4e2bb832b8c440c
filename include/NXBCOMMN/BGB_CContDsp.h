// The base libraries' display before an interactive open (the program runs
// it modally before the document manager opens a drawing, outside jobs
// and outside OLE item requests).
//
// What it shows is the base libraries' own: in this system there is
// nothing to show before a drawing is read, so DoModal opens and closes
// the modal bracket (bgbBeginModal / bgbEndModal) and answers IDOK at once.
// The call is recorded in the trace ("BGB_CContDsp::DoModal(flag)"); a
// test may script the answer under that name.
#pragma once
#include <windows.h>
#include "bapi.h"

class NXBCOMMN_API BGB_CContDsp {
public:
    explicit BGB_CContDsp(int nFlag) : m_nFlag(nFlag) {}
    INT_PTR DoModal();
    int GetFlag() const { return m_nFlag; }

private:
    int m_nFlag;
};

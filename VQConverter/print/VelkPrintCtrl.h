// CVelkPrintCtrl: the program's print controller with the table of the 13
// standard papers.
//
// Start-up creates the controller and stores it in the system object's
// print-controller slot; its constructor makes the print-access object
// and stores it in the print-access slot. The exit deletes the
// controller, whose destructor deletes the print-access object.
#pragma once
#include <windows.h>
#include <vector>
#include "afx/afx.h"
#include "VelkPrintAccess.h"

class CVelkPDComboCtrl;

struct tagPaperPair {
    tagPaperInfo std;
    tagPaperInfo printer;
};

class CVelkPrintCtrl {
public:
    enum { PAPER_COUNT = 13, PAPER_FREE = 8, PAPER_USER = 9, PAPER_AUTO = 10 };

    CVelkPrintCtrl();
    virtual ~CVelkPrintCtrl();

    void InitPaperTable();
    const tagPaperPair& GetPaper(int nKind) const { return m_papers[nKind]; }
    size_t GetPrinterPaperCount() const { return m_printerPapers.size(); }
    size_t GetPrinterPaperCapacity() const { return m_printerPapers.capacity(); }

    // The paper preview of a drawing (redrawn / its figures erased).
    static void DrawPreview(WORD wZid);
    static void ErasePreview(WORD wZid);

private:
    CVelkPDComboCtrl* m_pCombo = nullptr;
    tagPaperPair m_papers[PAPER_COUNT];
    std::vector<tagPaperInfo> m_printerPapers;
    unsigned m_nEnumPos = 0;
    CString m_strDefaultPrinter;
};

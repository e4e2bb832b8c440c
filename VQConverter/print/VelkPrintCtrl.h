// CVelkPrintCtrl: the program's print controller.
//
// Start-up creates the controller and stores it in the system object's
// print-controller slot; its constructor makes the print-access object and
// stores it in the print-access slot. The exit deletes the controller,
// whose destructor deletes the print-access object.
//
// The controller keeps the paper knowledge of the printing: the table of
// the 13 paper kinds (each entry a standard paper and the current
// printer's paper that stands for it), the current printer's papers, and
// the text of the application's default printer (to notice a change). It
// computes the magnification of a drawing's paper on a printer paper,
// writes a drawing's printed count back into its file, starts and erases
// the paper preview of a drawing, and forwards six operations to the paper
// combo controller that the print settings dialog attaches while it is
// open.
//
// Paper kinds: 0 A0, 1 A1, 2 A2, 3 A3, 4 A4, 5 B3, 6 B4, 7 B5, 8 free size
// (the drawing's own paper), 9 user paper (a printer paper the user chose),
// 10 AUTO (the printer paper that fits the drawing's paper), 11 B1, 12 B2;
// the standard kinds are those bgbIsStdPaper accepts. Sizes are in 0.1 mm,
// portrait.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "bliCAEAR.h"
#include "NXBCOMMN/BGB_CPrintAccess.h"

class BGB_CZum;
class CVelkPDComboCtrl;

struct tagPaperPair {
    tagPaperInfo std;      // the standard paper (never changes)
    tagPaperInfo printer;  // the printer's paper that stands for it (zero: none)
};

typedef B_CAEAR<tagPaperInfo> CVelkPaperList;

class CVelkPrintCtrl {
public:
    enum { PAPER_COUNT = 13, PAPER_FREE = 8, PAPER_USER = 9, PAPER_AUTO = 10 };
    // Item data of the paper combo's "その他..." entry: no paper kind.
    enum { PAPER_NONE = 127 };

    CVelkPrintCtrl();
    virtual ~CVelkPrintCtrl();

    // The paper table.
    void InitPaperTable();
    // The printer half of a kind's entry; FALSE (and a zeroed record) for a
    // kind outside 0..12, such as PAPER_NONE.
    BOOL GetPrinterPaper(int nKind, tagPaperInfo* pOut) const;
    const tagPaperPair& GetPaper(int nKind) const { return m_papers[nKind]; }
    // The user paper (kind 9): SetUserPaper marks the record given as a
    // printer paper and keeps a copy (NULL clears it); GetUserPaper answers
    // TRUE when one is kept.
    void SetUserPaper(tagPaperInfo* pPaper);
    BOOL GetUserPaper(tagPaperInfo* pOut) const;
    // The printer half of the free size (kind 8): the drawing's free-size
    // record, set when the paper combo is filled.
    void SetFreePaper(const tagPaperInfo& paper) { m_papers[PAPER_FREE].printer = paper; }

    // The printer's papers.
    void RewindPrinterPapers() { m_nEnumPos = 0; }
    BOOL NextPrinterPaper(tagPaperInfo* pOut);
    BOOL HasPaperCode(WORD wCode);
    void EmptyPrinterPapers();
    int GetPrinterPaperCount() { return m_printerPapers.GetSize(); }
    // The ten built-in papers (A0 to A4, B3 to B5, B1, B2) into a list
    // (NULL: the printer's papers); the Windows code of a paper that the
    // printer's list holds, else 256.
    void FillBuiltinPapers(CVelkPaperList* pList);
    // A printer's papers (DeviceCapabilities); the built-in papers when the
    // printer tells none.
    void ReadPrinterPapers(LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pDevMode);
    void ReadDefaultPrinterPapers();
    // Fills the printer halves from a list (NULL: the printer's papers):
    // for each standard kind the first paper (in list order) not named
    // "ﾕｰｻﾞ" or "ユーザ" whose sides lie strictly within 0.5 mm of the
    // standard's, same orientation, stored with the standard size. When no
    // kind matched, the built-in papers are matched instead. bClearUser
    // also clears kind 9.
    void MatchStandardPapers(BOOL bClearUser, CVelkPaperList* pList);
    // On a system setting change: when the application's default printer
    // changed, its papers are read and matched again.
    void RefreshPrinterDefaults();
    const CString& GetDefaultPrinterText() const { return m_strDefaultPrinter; }

    // The paper record of a free-size drawing ("任意", code 256, portrait);
    // FALSE for a drawing whose current paper is not the free size.
    static BOOL GetFreePaper(BGB_CZum* pZum, tagPaperInfo* pOut);
    // The magnification in percent of the drawing's paper printed on the
    // printer paper of a kind.
    double CalcPrintRate(BGB_CZum* pZum, int nKind) const;

    // The paper preview of a drawing (VelkPreview.h): DrawPreview draws the
    // print preview of the job's settings when the job's print dialog has
    // closed and the job is not direct ("CVelkPreviewPrint::Draw(zid)" in
    // the trace), else the plain preview of the drawing's paper
    // ("CVelkPreviewNormal::Draw(zid)"); nothing for a missing or internal
    // drawing. ErasePreview deletes the drawing's temporary preview figures
    // and forgets their handle.
    static void DrawPreview(WORD wZid);
    static void ErasePreview(WORD wZid);

    // Writes the drawing's printed count into its file: 1 written, 0 not
    // written (not locked by this program, a drive it may not write on, no
    // document record long enough for the count), -1 a failure. Without
    // bUpdateStamp the file keeps its time stamps.
    static int WritePrintCount(BGB_CZum* pZum, BYTE bUpdateStamp, BYTE bRemovable);

    // The paper combo controller of the print dialog (VelkPDCombo.h; not
    // owned: the dialog deletes it).
    void AttachPaperCombo(CVelkPDComboCtrl* pCombo) { m_pCombo = pCombo; }
    CVelkPDComboCtrl* GetPaperCombo() const { return m_pCombo; }
    void FillPaperCombo(tagPaperInfo* pFreePaper);
    void SelectPaperCombo(signed char cKind);
    signed char GetPaperComboSel();
    void StorePaperComboSel();
    void RestorePaperComboSel();
    void ForgetPaperComboSel();

    // The floating-point control word that printer drivers may change:
    // every exception masked, 53-bit precision, rounding to nearest.
    static void ResetFpu();

private:
    void MatchList(BOOL bClearUser, CVelkPaperList& list, BOOL bFallBack);

    CVelkPDComboCtrl* m_pCombo = nullptr;
    tagPaperPair m_papers[PAPER_COUNT];
    CVelkPaperList m_printerPapers;
    unsigned m_nEnumPos = 0;
    CString m_strDefaultPrinter;
};


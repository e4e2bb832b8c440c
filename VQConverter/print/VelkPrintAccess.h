// CVelkPrintAccess: the print-access object through which the base
// libraries' printing engine and the program's own print paths prepare and
// run the printing of a drawing (the print controller makes it and keeps
// it in the system object's print-access slot).
//
// It owns the job's CPrintInfo, the current print settings, a saved copy
// of them and four per-paper margin tables. For a job it chooses the
// printer and the paper, edits the printer's DEVMODE (colour, orientation,
// paper, user size), makes the printer DC, resolves the margins, and
// prints a drawing through the drawing's view.
//
// The drawing to print is the one with the drawing id set (SetDrawingId),
// or the system object's current drawing while the id is 0; its view is
// the view of its current window.
//
// The four per-paper margin tables are, by paper kind 0..12, in
// millimetres: table 0 left, 1 right, 2 top, 3 bottom. The constructor
// fills them from the system object's per-paper margins in the same
// order; GetPaperMargins and SetPaperMargins hand them out and take them
// in that order, and so do the margin resolver and the print dialog's
// per-paper margin editor.
#pragma once
#include <windows.h>
#include <functional>
#include "afx/afx.h"
#include "afx/afxext.h"
#include "NXBCOMMN/BGB_CPrintAccess.h"
#include "NXBCOMMN/B_CPrintDialog.h"

class BGB_CZum;
class CView;
class CVelkPrintCtrl;

// A copy of a DEVMODE kept while a job edits it: constructed on the
// DEVMODE handle, it locks it and keeps its first dmSize + dmDriverExtra
// bytes; Restore puts them back. The destructor unlocks the handle if it is
// still locked.
class CDevModeCopy {
public:
    explicit CDevModeCopy(HGLOBAL hDevMode);
    ~CDevModeCopy();
    CDevModeCopy(const CDevModeCopy&) = delete;
    CDevModeCopy& operator=(const CDevModeCopy&) = delete;
    DEVMODEA* Get() const { return m_pLocked; }
    BOOL IsValid() const { return m_pLocked != nullptr; }
    void Unlock();
    void Restore();

private:
    HGLOBAL m_h;
    DEVMODEA* m_pLocked;
    BYTE* m_pCopy;
    size_t m_nCopy;
};

// A printer's PRINTER_INFO_2: the printer handle and the global block that
// holds the record; Close closes the printer and frees the block, and so
// does the destructor.
class CPrinterInfo2Buf {
public:
    CPrinterInfo2Buf() = default;
    ~CPrinterInfo2Buf() { Close(); }
    CPrinterInfo2Buf(const CPrinterInfo2Buf&) = delete;
    CPrinterInfo2Buf& operator=(const CPrinterInfo2Buf&) = delete;
    // Opens the printer and reads its record; FALSE on any failure.
    BOOL Read(LPCSTR pszPrinter);
    PRINTER_INFO_2A* Get() const { return m_pInfo; }
    void Close();

private:
    HANDLE m_hPrinter = nullptr;
    HGLOBAL m_hBlock = nullptr;
    PRINTER_INFO_2A* m_pInfo = nullptr;
};

class CVelkPrintAccess : public BGB_CPrintAccess {
public:
    CVelkPrintAccess();
    ~CVelkPrintAccess() override;

    CPrintInfo* SelectPrinter(CCommandLineInfo* pCmdInfo) override;
    CPrintInfo* BeginPrintJob(UINT nMode, UINT nDialogKind) override;
    void EndPrintJob() override;
    void SetPaperArea(const double* pArea) override;
    int PrintDrawing() override;
    int SetConfirmed(BYTE byFlag) override;
    WORD GetColorMode() override;
    CPrintInfo* GetPrintInfo() override;
    int IsQualityAdjust() override;
    WORD SetDrawingId(WORD wZid) override;
    int IsUserAbort() override;
    int GetMarginMode() override;
    int SetMarginMode(int nMode) override;
    void GetPaperMargins(int nKind, double* pLeft, double* pRight, double* pTop, double* pBottom) override;
    void SetPaperMargins(int nKind, double dLeft, double dRight, double dTop, double dBottom) override;
    void SaveSettings() override;
    BYTE GetStateByte() override;
    BYTE SetStateByte(BYTE by) override;
    void SetPaperAngle(double dAngle) override;

    // The object's own operations.
    void RestoreSettings();
    void SetDevModeUserSize(DEVMODEA* pDevMode) const;
    BOOL GetZumMargins(BGB_CZum* pZum);
    void ChooseAutoPaper(BGB_CZum* pZum);
    short CalcOrientation() const;
    void ResolveMargins();
    BOOL BeginWithDialog(UINT nDialogKind);
    BOOL BeginDirect();
    BOOL BeginFromDevMode();
    BOOL ApplyPrinter(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, DEVMODEA* pDevMode);

    // What the view's printing and the tests read.
    WORD GetDrawingId() const { return m_wZumId; }
    tagPrintSetting& GetSettings() { return m_cur; }
    const tagPrintSetting& GetSavedSettings() const { return m_saved; }
    // The drawing to print and the view of its current window.
    BGB_CZum* GetPrintZum() const;
    static CView* FindZumView(BGB_CZum* pZum);

private:
    void ApplyDialogDevMode(DEVMODEA* pDevMode);
    void ApplyChosenPaper(DEVMODEA* pDevMode);
    void DropPrinterDC();
    // Edits the job's DEVMODE and makes the printer DC from it; without a
    // DC the DEVMODE is put back. FALSE when it cannot be locked or no DC
    // came.
    BOOL EditDevModeForDC(const std::function<void(DEVMODEA*)>& edit);
    BGB_CZum* PrepareDirect();
    static CVelkPrintCtrl* Ctrl();

    CPrintInfo* m_pInfo = nullptr;
    tagPrintSetting m_cur;
    tagPrintSetting m_saved;
    WORD m_wZumId = 0;
    int m_nMarginMode = 1;
    double m_margins[4][13];   // left, right, top, bottom
    BYTE m_byState = 0;
};

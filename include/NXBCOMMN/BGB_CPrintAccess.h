// The print-access base of the base libraries' printing engine, and the
// records that the engine, the program's printing and the printer margins
// share.
//
// The engine reaches the program's print-access object (stored in the
// system object's print-access slot) through the virtual operations below,
// in this slot order; the program's object implements every one. The base
// has a protected constructor and a protected virtual destructor: only its
// owner deletes it, through the derived class.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/BBATR_Attr.h"
#include "NXBLIBRY/B_UID.h"

struct CPrintInfo;
class CCommandLineInfo;

// A paper: a standard paper, or one of a printer's papers.
struct tagPaperInfo {
    char szName[64];     // NUL-padded; a printer's name for the paper
    WORD wPaperCode;     // DEVMODE dmPaperSize; 256 DMPAPER_USER (size given); 0 an empty record
    int nWidth;          // 0.1 mm
    int nHeight;         // 0.1 mm
    int bPrinterPaper;   // 1: one of the printer's own papers (no explicit size is sent)
};
static_assert(sizeof(tagPaperInfo) == 80, "the paper record is 80 bytes");

// The settings record of a print job (CPrintInfo::m_lpUserData of a job
// points at the print-access object's current record).
struct tagPrintSetting {
    int nScaleNumer;          // the drawing's integer scale
    int nScaleDenom;
    tagRAREA rPaperArea;      // paper area of the drawing's current sheet
    signed char cPaperSize;   // paper kind 0..12
    tagPaperInfo PaperInfo;   // the printer paper of the job
    double dRate;             // magnification in percent
    WORD wColorMode;          // 1 colour, 2 and 4 grey, 8 black and white
    WORD wRotate;             // 0, 17, 33, 65 (17 and 65 turn the paper a quarter)
    double dMargin[4];        // left, right, top, bottom (mm)
    int bMarginSet;           // 1 the drawing's or the per-paper margins; 0 the printer's
    WORD wZumId;              // the drawing printed
    B_UID uidSheetGrp;        // its active sheet group
    int nMouseBase;           // placement chosen in the print dialog
    double dPaperAngle;       // paper rotation angle in degrees (-90..90)
    tagRPT ptAngleOrg;        // origin of the paper angle
    DWORD dwFlags;            // PF_* (bits 0..21 carry nothing)
};

#define PF_SIZE_NOT_RATE  0x00400000u  // bit 22: size by scale or criterion
#define PF_NO_PAINT       0x00800000u  // bit 23: no paint printed
#define PF_QUALITY        0x01000000u  // bit 24: quality adjustment
#define PF_CONFIRMED      0x02000000u  // bit 25: the dialog was confirmed
#define PF_BIT26          0x04000000u  // bit 26: copied only
#define PF_PROPERTY_FIRST 0x08000000u  // bit 27: the printer's properties first
#define PF_DIAGONAL       0x10000000u  // bit 28: no size, diagonal area
#define PF_SIDEWAYS       0x20000000u  // bit 29: paper sideways
#define PF_FROM_DEVMODE   0x40000000u  // bit 30: the paper the DEVMODE names
#define PF_DIRECT         0x80000000u  // bit 31: begun without the dialog

class NXBCOMMN_API BGB_CPrintAccess {
protected:
    BGB_CPrintAccess();
    virtual ~BGB_CPrintAccess();                                          // slot 0

public:
    BGB_CPrintAccess(const BGB_CPrintAccess&) = delete;
    BGB_CPrintAccess& operator=(const BGB_CPrintAccess&) = delete;

    virtual CPrintInfo* SelectPrinter(CCommandLineInfo* pCmdInfo) = 0;    // 1
    virtual CPrintInfo* BeginPrintJob(UINT nMode, UINT nDialogKind) = 0;  // 2
    virtual void EndPrintJob() = 0;                                        // 3
    virtual void SetPaperArea(const double* pArea) = 0;                    // 4
    // Prints the drawing to print through its view: TRUE when the view's
    // print loop ran.
    virtual int PrintDrawing() = 0;                                        // 5
    virtual int SetConfirmed(BYTE byFlag) = 0;                             // 6
    virtual WORD GetColorMode() = 0;                                       // 7
    virtual CPrintInfo* GetPrintInfo() = 0;                                // 8
    virtual int IsQualityAdjust() = 0;                                     // 9
    virtual WORD SetDrawingId(WORD wZid) = 0;                              // 10
    virtual int IsUserAbort() = 0;                                         // 11
    virtual int GetMarginMode() = 0;                                       // 12
    virtual int SetMarginMode(int nMode) = 0;                              // 13
    // The per-paper margin tables of a paper kind (mm): left, right, top,
    // bottom.
    virtual void GetPaperMargins(int nKind, double* pLeft, double* pRight, double* pTop, double* pBottom) = 0;  // 14
    virtual void SetPaperMargins(int nKind, double dLeft, double dRight, double dTop, double dBottom) = 0;      // 15
    virtual void SaveSettings() = 0;                                       // 16
    virtual BYTE GetStateByte() = 0;                                       // 17
    virtual BYTE SetStateByte(BYTE by) = 0;                                // 18
    virtual void SetPaperAngle(double dAngle) = 0;                         // 19
};

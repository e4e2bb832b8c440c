// CVelkPrintAccess: the print-access object that the base libraries'
// printing engine drives. Its settings, drawing id, margin tables and
// state byte are kept here from construction; the job operations
// (printer choice, DEVMODE, print DC, printing a drawing through its view)
// belong to the printing and begin no job until it is built.
#pragma once
#include <windows.h>
#include "afx/afx.h"

class CPrintInfo;

#pragma pack(push, 4)
struct tagPaperInfo {
    char szName[64];
    WORD wPaperCode;
    int nWidth;
    int nHeight;
    int bPrinterPaper;
};
#pragma pack(pop)
static_assert(sizeof(tagPaperInfo) == 80, "paper record");

struct tagPrintSetting {
    int nScaleNumer;
    int nScaleDenom;
    double rPaperArea[4];
    signed char cPaperSize;
    tagPaperInfo PaperInfo;
    double dRate;
    WORD wColorMode;
    WORD wRotate;
    double dMargin[4];
    int bMarginSet;
    WORD wZumId;
    BYTE uidSheetGrp[16]; // id of the active sheet group
    int nMouseBase;
    double dPaperAngle;
    double ptAngleOrg[2];
    DWORD dwFlags;
};

#define PF_SIZE_NOT_RATE 0x00400000u
#define PF_QUALITY       0x01000000u
#define PF_CONFIRMED     0x02000000u

class CVelkPrintAccess {
public:
    CVelkPrintAccess();
    virtual ~CVelkPrintAccess();

    // The operations in the order of the engine's slots.
    virtual CPrintInfo* SelectPrinter(CCommandLineInfo* pCmdInfo);
    virtual CPrintInfo* BeginPrintJob(UINT nMode, UINT nDialogKind);
    virtual void EndPrintJob();
    virtual void SetPaperArea(const double* pArea);
    virtual int PrintDrawing();
    virtual int SetConfirmed(BYTE byFlag);
    virtual WORD GetColorMode();
    virtual CPrintInfo* GetPrintInfo();
    virtual int IsQualityAdjust();
    virtual WORD SetDrawingId(WORD wId);
    virtual int IsUserAbort();
    virtual int GetMarginMode();
    virtual int SetMarginMode(int n);
    virtual void GetPaperMargins(int nKind, double* p1, double* p2, double* p3, double* p4);
    virtual void SetPaperMargins(int nKind, double d1, double d2, double d3, double d4);
    virtual void SaveSettings();
    virtual BYTE GetStateByte();
    virtual BYTE SetStateByte(BYTE by);
    virtual void SetPaperAngle(double d);

    // The forms the program's own callers use.
    int GetDrawingDC() { return PrintDrawing(); }
    BOOL GetModuleStateValue() { return IsUserAbort(); }
    WORD GetDrawingId() const { return m_wZumId; }
    const tagPrintSetting& GetSettings() const { return m_cur; }

private:
    CPrintInfo* m_pInfo = nullptr;
    tagPrintSetting m_cur;
    tagPrintSetting m_saved;
    WORD m_wZumId = 0;
    int m_nMarginMode = 1;
    double m_margins[4][13];
    BYTE m_byState = 0;
};

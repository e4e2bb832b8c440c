// The paper preview: where the printable region of the paper lies, drawn
// inside the drawing's windows as temporary display figures (never figures
// of the drawing).
//
// The plain preview (CVelkPreviewNormal) frames the margins of the
// drawing's own paper; the print preview (CVelkPreviewPrint) frames the
// printer paper of a job with confirmed settings, sized by the job's
// magnification, and, for a job with a paper angle, adds the turned paper
// outline. The print controller decides which one to draw
// (CVelkPrintCtrl::DrawPreview); a preview object lives for one pass, and
// the figures it leaves stay until the next pass or the controller's
// ErasePreview. The drawing keeps the one handle of its preview figures.
//
// Units: paper sizes in 0.1 mm, margins in millimetres of paper; the
// preview turns both into drawing units with the drawing's paper factor
// (drawing units per millimetre of paper) at the magnification, and with
// the active sheet group's paper scale. A magnification that is not a
// positive finite number is taken as 100.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxext.h"
#include "NXBCOMMN/BGB_CPrintAccess.h"

class BGB_CZum;
class CVelkPrintCtrl;

class CVelkPreview {
public:
    CVelkPreview();
    virtual ~CVelkPreview() = default;
    CVelkPreview(const CVelkPreview&) = delete;
    CVelkPreview& operator=(const CVelkPreview&) = delete;

    // The paper area (x1, y1, x2, y2) to frame; answers the paper kind,
    // 255 when there is none.
    virtual BYTE GetPaperArea();                          // 0
    // The margins of the drawing, of its active sheet group or of the
    // per-paper tables, in drawing units; TRUE when one is not 0.
    virtual BOOL GetMargins();                            // 1
    virtual void GetDefaultMargins(int nUnused) = 0;      // 2

    // The printer's default margins in drawing units; TRUE when one is
    // not 0.
    BOOL ScaleDefaultMargins();
    // Replaces the drawing's preview figures by the frame of the paper
    // area and its margins.
    void DrawFrame();

    // What a pass found (tests read them).
    const double* GetArea() const { return m_area; }
    const double* GetMarginValues() const { return m_dMargin; }   // left, right, top, bottom
    double GetRate() const { return m_dRate; }

protected:
    // The common part of Init: the drawing and the print controller.
    BOOL Bind(WORD wZid);
    double ToZum(double mm) const;
    static double PaperScaleInverse(const BGB_CZum* pZum);

    WORD m_wZid;
    BGB_CZum* m_pZum;
    CPrintInfo* m_pInfo;
    tagPrintSetting* m_pSetting;
    CVelkPrintCtrl* m_pCtrl;
    signed char m_cPaperSize;
    double m_dRate;
    double m_dFactor;
    double m_dMargin[4];   // left, right, top, bottom
    double m_area[4];      // x1, y1, x2, y2
};

class CVelkPreviewNormal : public CVelkPreview {
public:
    BOOL Init(WORD wZid);
    void Draw();
    void GetDefaultMargins(int) override {}
};

class CVelkPreviewPrint : public CVelkPreview {
public:
    // The job's print information (the one kept when NULL) with its
    // settings record.
    BOOL Init(WORD wZid, CPrintInfo* pInfo);
    void Draw();
    BYTE GetPaperArea() override;
    void GetDefaultMargins(int) override;
};

// The Velk record node: reads the figures of a Velk drawing and converts
// them into figures of the drawing driver.
//
// A Velk figure record (kind 0x50002) holds one figure:
//   8   DWORD Velk figure kind (BCNV_VK_*)
//   12  WORD  Velk layer
//   14  WORD  Velk line type
//   16  WORD  Velk line width
//   18  WORD  0
//   20  DWORD Velk colour data (a colour number, or RGB with bit 31)
//   24  DWORD n, then n doubles of geometry
//       DWORD m, then m bytes of text
// Geometry as the Quon kinds keep it (bfig.h), except that Velk angles
// (arcs, texts) are in degrees and become radians.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "NXBCOMMN/BFL_CVelkVersion.h"
#include "NXBDRIVE/bfig.h"

class B_CFSEQBASE;
class BGB_CZum;
class BGB_CSheet;
class BCN_IVelkConv;

#define BCNV_VK_LINE     1
#define BCNV_VK_ARC      2
#define BCNV_VK_CIRCLE   3
#define BCNV_VK_POLYLINE 4
#define BCNV_VK_POLYGON  5
#define BCNV_VK_TEXT     6
#define BCNV_VK_RASTER   7

// The Quon kind of a Velk figure kind; 0 for an unknown kind.
NXBCNV_API WORD bcnvQuonKind(DWORD velkKind);

class NXBCNV_API BFG_CVelkSeqNode {
public:
    // table: the converter's table (BCN_CVelkTable), or any table seen
    // through BCN_CVelkConvOf (the conversion table BCN_CCnvVelk).
    BFG_CVelkSeqNode(int seqType, B_CFSEQBASE* reader, const BFL_CVelkVersion& version, const BCN_IVelkConv* table,
                     BGB_CZum* zum);
    B_CFSEQBASE* GetReader() const { return m_pReader; }
    const BCN_IVelkConv* GetTable() const { return m_pTable; }
    BGB_CZum* GetZum() const { return m_pZum; }
    const BFL_CVelkVersion& GetVersion() const { return m_version; }
    DWORD m_dwMode;
    void SetScale(const BGB_Fraction& f) { m_scale = f; }
    BGB_Fraction GetScale() const { return m_scale; }
    DWORD GetErrNo() const { return m_dwErr; }
    void SetErrNo(DWORD e) { if (!m_dwErr) m_dwErr = e; }
    void End() {}
    // The table's conversions through the node: each code below 256 asks
    // the table once for the node's whole reading (a table is not changed
    // while a drawing is read through it), others ask it every time.
    BBATR_Layer ConvLayer(WORD velkLayer);
    BBATR_Color ConvColor(DWORD velkColorData);
    BBATR_LineType ConvLineType(WORD velkType);
    BBATR_LineWidth ConvLineWidth(WORD velkWidth);
private:
    int m_nType;
    B_CFSEQBASE* m_pReader;
    BFL_CVelkVersion m_version;
    const BCN_IVelkConv* m_pTable;
    BGB_CZum* m_pZum;
    BGB_Fraction m_scale;
    DWORD m_dwErr;
    // answers met so far; m_known: one bit for each code of each kind
    BBATR_Layer m_layerOf[256];
    BBATR_Color m_colorOf[256];
    BBATR_LineType m_typeOf[256];
    BBATR_LineWidth m_widthOf[256];
    DWORD m_known[4][8];
};

// Reads the Velk figure record that is next and makes a Quon figure of it,
// its codes converted through the node's table; with bEntry it becomes the
// sheet's last top figure. NULL (nothing kept, the node's error number
// set) when the record is malformed or of an unknown kind.
NXBCNV_API B_FigNode* bobjVelkSequential(BGB_CSheet* sheet, BFG_CVelkSeqNode* node, int bEntry, int flag);

// Conversion targets of the drawing driver that the figure handlers feed:
// the Oxel conversion object (property texts, forms, end symbols and
// exploded strings of each figure) and the SXF writer (feature records of
// an SXF file of the SCADEC form; docs/sxf-export.md says what it writes).
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "bapi.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/BDM_DimAttr.h"
#include "afx/afxstr.h"
#include "afx/afxcoll.h"

class BGB_CZum;

// ---- Oxel conversion (message 0xC000025C)
// The object keeps what the figures hand it, in order, for the converter
// to read: each node's property text, the forms of each figure (copies;
// a form belongs to the figure whose message is running, bobjCurrentNode,
// and the forms of a figure are numbered from 0 in the order added), the
// end-symbol pairs with the figure and number of the form they belong to,
// and the exploded strings (copies).
class NXBDRIVE_API BOP_CMakeCnvOxel {
public:
    BOP_CMakeCnvOxel() = default;
    ~BOP_CMakeCnvOxel();
    BOP_CMakeCnvOxel(const BOP_CMakeCnvOxel&) = delete;
    BOP_CMakeCnvOxel& operator=(const BOP_CMakeCnvOxel&) = delete;

    BOOL SetFigProperty(B_FigNode* node, const char* text);
    BOOL AddForm(const B_FigNode* form);
    // The pair belongs to form f1 (f2 names the same form or its end);
    // when f1 is not added yet it belongs to the next AddForm of it.
    BOOL AddAttr(const B_CIfTip& tips, const B_FigNode* f1, const B_FigNode* f2, BOOL closed);
    BOOL AddExplodeStr(const B_FigNode* str);

    struct TipEntry {
        B_CIfTip tips;
        const B_FigNode* figure;
        int form;            // -1 while its form is not added
        const void* pending;
    };
    // The property text of a node ("" when none was set) and whether one was.
    std::string GetProperty(const B_FigNode* node) const;
    BOOL HasProperty(const B_FigNode* node) const;
    int GetPropertyCount() const { return (int)m_props.size(); }
    int GetFormCount() const { return (int)m_forms.size(); }
    const B_FigNode* GetForm(int i) const;
    // The forms of one figure.
    int GetFormCount(const B_FigNode* figure) const;
    const B_FigNode* GetForm(const B_FigNode* figure, int i) const;
    const std::vector<TipEntry>& GetTips() const { return m_tips; }
    int GetExplodeCount() const { return (int)m_explode.size(); }
    const B_FigNode* GetExplode(int i) const;

private:
    std::map<const B_FigNode*, std::string> m_props;
    std::vector<B_FigNode*> m_forms;
    std::map<const B_FigNode*, std::vector<const B_FigNode*>> m_figForms;
    std::vector<TipEntry> m_tips;
    std::vector<B_FigNode*> m_explode;
};

// ---- Settings texts of an opened drawing
// When the converter has opened a Velk drawing it hands the drawing to the
// equipment library of the drawing's kind in this parameter; the library
// appends its entries (two numbers and a text) to the list, which the
// parameter owns.
struct BOP_COxelEntry {
    int n1;
    int n2;
    CString text;
};

class NXBDRIVE_API BOP_CallBackParmOxel {
public:
    BOP_CallBackParmOxel() : m_pZum(nullptr) {}
    explicit BOP_CallBackParmOxel(BGB_CZum* zum) : m_pZum(zum) {}
    ~BOP_CallBackParmOxel();
    BOP_CallBackParmOxel(const BOP_CallBackParmOxel&) = delete;
    BOP_CallBackParmOxel& operator=(const BOP_CallBackParmOxel&) = delete;
    void Append(int n1, int n2, const CString& text);
    INT_PTR GetCount() const { return m_list.GetSize(); }
    const BOP_COxelEntry* GetAt(INT_PTR i) const { return (const BOP_COxelEntry*)m_list[i]; }

    BGB_CZum* m_pZum;
    CPtrArray m_list;
};

// ---- SXF export (message 584)
// SXF attribute of an element, made from a standard attribute.
struct BSXF_CeAttr {
    BSXF_CeAttr() = default;
    explicit BSXF_CeAttr(const BBATR_StdAttr& a) : attr(a) {}
    BBATR_StdAttr attr{};
};
// SXF supplement of a figure that was read from SXF: the feature it came
// from (its name and its arguments as written, without the attribute
// fields). A line keeps it as attribute BSXF_ATTR_SUPPLIMENT: DWORD
// length of the name, the name, DWORD length of the arguments, the
// arguments.
#define BSXF_ATTR_SUPPLIMENT 0x0384u
struct BSXF_CsSuppliment {
    std::string feature;
    std::string args;
};
// TRUE when the line carries a supplement (copied to out); a malformed
// record counts as none.
NXBDRIVE_API BOOL bsxfSupplimentGet(B_FigNode* line, BSXF_CsSuppliment* out);
NXBDRIVE_API BOOL bsxfSupplimentSet(B_FigNode* line, const BSXF_CsSuppliment& sup);

// End symbols for SXF.
class NXBDRIVE_API BSXF_CeTip {
public:
    // TRUE when SXF has an arrow code for the symbol: kinds 1, 2, 4, 5, 7,
    // 8, 9, 10, 12, 13 and 14 (none); multiple circles (0), the one-sided
    // horizontal stroke (3), squares (6), the S form (11) have none.
    static BOOL IsSXFCnv(const B_CTip& tip);
    // SXF arrow code (0 none, 1 open arrow, 2 closed arrow, 3 dot, 4
    // oblique stroke, 5 square, 6 circle) and fill (1 filled).
    static int Code(const B_CTip& tip);
    static int Fill(const B_CTip& tip);
};

class NXBDRIVE_API BOB_CMakeCnvSXFParm {
public:
    // Export mode: 2 lets figures that SXF cannot express fall back to
    // pictures; the scale of the drawing being exported.
    explicit BOB_CMakeCnvSXFParm(int expMode = 1);
    int GetExpMode() const { return m_nExpMode; }
    // Line types that SXF keeps: 0 to 15 (the pre-defined fonts).
    BOOL IsChangeLine(int lineType) const { return lineType < 0 || lineType > 15; }
    // "G" and a running number (or the base and the number), never given twice.
    CString GetUniqueGroupName(const char* base = nullptr);
    BOOL Group_Begin(const char* name, int flag, const void* data, BOOL b);
    BOOL Group_End();
    // One linear-dimension element (see docs/sxf-export.md for the fields).
    BOOL ElemLinerDim(double scale, const BBATR_StdAttr& attr, const B_CTip& start, const B_CTip& end,
                      const double aux[4], const double pull2[4], const double pull1[4], double dist2, double dist1,
                      const tagRPT& realStart, const tagRPT& realEnd, const char* text,
                      const std::vector<const B_FigNode*>& forms);
    BOOL Suppliment(const BSXF_CeAttr& attr, const BSXF_CsSuppliment& sup);
    // One form as its feature (segment, polyline, polygon, circle, arc,
    // text; points and hidden forms are passed over).
    BOOL ElemForm(const B_FigNode* form);
    // Writes the attribute definitions that the next element needs
    // (layers, colours, line types and widths not defined yet); the
    // auto-export object calls it.
    void ExportPending(const BBATR_StdAttr& attr);
    // The feature records written so far, one per line ("#n = name(...)").
    const std::vector<std::string>& GetFeatures() const { return m_features; }
    // The whole file: head, the data section with one feature comment per
    // record, end.
    std::string Document(const char* fileName) const;
    BOOL SaveFile(const char* path) const;
    // Pending attribute of the next element (set by the figure).
    void SetPendingAttr(const BBATR_StdAttr& a) { m_pending = a; m_bPending = TRUE; }
    BOOL HasPendingAttr() const { return m_bPending; }
    const BBATR_StdAttr& GetPendingAttr() const { return m_pending; }
    int GetGroupDepth() const { return m_nDepth; }

private:
    int Add(const std::string& feature);
    std::string AttrArgs(const BBATR_StdAttr& a, BOOL withLine);
    int LayerCode(WORD layer);
    int ColorCode(BBATR_Color c);
    int m_nExpMode;
    int m_nNext;
    int m_nGroup;
    int m_nDepth;
    std::vector<std::string> m_groups;
    std::vector<std::string> m_features;
    std::map<WORD, int> m_layers;
    std::map<BBATR_Color, int> m_colors;
    std::map<int, BOOL> m_widths;
    BBATR_StdAttr m_pending{};
    BOOL m_bPending = FALSE;
};

// Exports the pending SXF attribute definitions when run; made before
// every element, group or supplement and destroyed after it.
class NXBDRIVE_API BSXF_CAtrXAutoExport {
public:
    explicit BSXF_CAtrXAutoExport(BOB_CMakeCnvSXFParm* target) : m_pTarget(target) {}
    void AutoExport();

private:
    BOB_CMakeCnvSXFParm* m_pTarget;
};

// Writes the figure's picture: every shown form below it, in tree order.
NXBDRIVE_API int bobjSxfExportPicture(B_FigNode* node, BOB_CMakeCnvSXFParm* target);
// Pieces of a text as SXF writes them (one per line of the text) into the
// list (new forms); the number of pieces.
NXBDRIVE_API int bsxfTextSplit(const B_FigNode* text, double scale, std::vector<B_FigNode*>* pieces, BOOL b);

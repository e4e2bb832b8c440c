// The plug-in loaded from outside, a drawing with one sheet, chain
// dimension figures built node by node, record streams in memory and a
// node-by-node comparison.
#pragma once
#include "vq_fuzz.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "BRENORST/lmemfile.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBDRIVE/BDM_Motif.h"
#include "NXBDRIVE/bhdl.h"
#include "NXBLIBRY/B_CFSEQ.h"

namespace hdltest {

// Builds chain dimension figures in a temporary drawing, carries them through record streams and
// checks what comes back. A test calls Register first, so that the plug-in's entry has run before
// figures get messages, then makes a Drawing and hands a LineSpec to MakeLine, which takes the
// attributes from MakeAttr. WriteWith turns a node into bytes, ReadBack turns bytes into a node on
// a sheet, and ExpectSame compares two trees. Records splits a stream into frames for
// ReadRecordsAtTheEdge.
typedef int(WINAPI* EntryProc)(int);

inline HMODULE Plugin()
{
    // Loaded on the first call and kept for the process; a failed load stays null and is not tried
    // again.
    static HMODULE h = LoadLibraryA("NXBHDLCV.dll");
    return h;
}

inline EntryProc Entry()
{
    return Plugin() ? (EntryProc)GetProcAddress(Plugin(), "HandlerEntry") : nullptr;
}

inline void Register()
{
    // A failed ASSERT_ leaves this function but not the test that called it; it does keep the next
    // line from calling a null pointer.
    ASSERT_NE(Entry(), nullptr);
    ASSERT_EQ(Entry()(1), 1);
}

// The random numbers of the fuzz tests (a linear congruential generator).
struct Rng {
    DWORD s;
    DWORD Next()
    {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so the lowest 8 are dropped
        // and results stay below 2^24.
        return s >> 8;
    }
    DWORD Below(DWORD n) { return n ? Next() % n : 0; }
};

struct Drawing {
    BGB_CZum* zum = bgbZumNew();
    BGB_CSheet* sheet = nullptr;
    Drawing()
    {
        sheet = new BGB_CSheet(zum);
        zum->AppendSheet(sheet);
    }
    ~Drawing() { bgbZumDelete(zum); }
};

struct LineSpec {
    WORD kind = B_FIGKIND_DIMC;
    int spans = 2;
    BOOL measured = TRUE;       // measured and error texts on every span
    BOOL correction = FALSE;    // a correction on span 0
    BOOL hideAux = FALSE;
    int turnMode = 1;
    int tipType = 1;
    int tipNum = 1;
    DWORD direction = BDM_T_DIR400;
    BOOL perpendicular = TRUE;
};

inline BBATR_StdAttr Std(WORD layer, DWORD color, WORD width = 1)
{
    return BBATR_StdAttr{layer, 0, color, 0, width};
}

inline B_CFigAttrDimDX MakeAttr(const LineSpec& s)
{
    B_CFigAttrDimDX a;
    B_FigAttrDimDX& d = a.Dim();
    d.addition = 2.0;
    d.distFig = 1.5;
    d.distPlan = 0.75;
    d.tipSymSz = 2.5;
    d.lineSpc = 1.0;
    d.tipPitch = 0.5;
    d.unit = -2;
    d.szTypePlan = 9;
    d.szTypeMeas = 10;
    d.szTypeError = 11;
    d.tipType = (BYTE)s.tipType;
    d.tipNum = (BYTE)s.tipNum;
    d.lineWidth = 3;
    d.unitPlanMeas = 0x11;
    d.unitErrKind = 0x01;
    d.flags = BDM_F_COMMA | BDM_F_ZERO | BDM_F_AUXHIDE;
    B_FigAttrDimStringDX& t = a.Str();
    // Each of the three texts gets its own height (3, 4, 5), width (2, 3, 4) and colour (4, 5, 6),
    // so that mixing up two texts changes a value.
    for (int i = 0; i < 3; ++i) {
        t.height[i] = 3.0 + i;
        t.width[i] = 2.0 + i;
        t.spacing[i] = 0.5;
        t.color[i] = (BYTE)(4 + i);
    }
    t.angle = 0.0;
    t.baseValue = 100.0;
    t.decimalRat = 70;
    t.word27 = s.direction | BDM_T_SHEETSCALE;
    a.SetTurnMode(s.turnMode);
    a.SetFont(0, "VELK ﾌｫﾝﾄ");
    a.SetFont(1, "ＭＳ 明朝");
    a.SetFont(2, "VELK Aﾌｫﾝﾄ");
    bhdlAddSlotSet(a.Add().slot[0], "約", "mm");
    return a;
}

inline B_CFigAttrDimCorrect MakeCorrection(double spacing, BBATR_Color strike, DWORD width, BBATR_Color value,
                                           const char* text)
{
    B_CFigAttrDimCorrect c;
    c.m_spacing = spacing;
    c.m_strikeColor.Set(strike);
    c.m_strikeWidth.Set(width);
    c.m_valueColor.Set(value);
    c.m_text = text;
    return c;
}

// A chain dimension line on the sheet: base polyline (P0 at 10,20; P1 on
// x; P2 on y, or slanted), spans of 100 along x.
inline B_FigNode* MakeLine(BGB_CSheet* sheet, const LineSpec& s)
{
    // Child 0 of the line is the base polyline, and span i is child i + 1. Inside a span the order
    // is value text, extension line at x1, extension line at x0, dimension line, then measured and
    // error text if asked for. Tests address nodes by these positions.
    B_FigNode* line = bfigNewNode(s.kind);
    line->grpNo = 77;
    line->attr = Std(bgbLayerKey(3, 1), 2);
    B_CFigAttrDimDX a = MakeAttr(s);
    a.Store(line, BDM_MASK_DIM | BDM_MASK_TEXT | BDM_MASK_ADDSTR);
    double indent = 1.25;
    bhdlSetAttr(line, BHDL_ATTR_INDENT, &indent, 8);
    BYTE rel[32] = {1};
    bhdlSetAttr(line, BHDL_ATTR_RELATION, rel, 32);
    double base[6] = {10, 20, 11, 20, 10, 21};
    // The slanted P2 lies (0.6, 0.8) from P0, still at distance 1 because 0.36 + 0.64 = 1, so just
    // the direction changes.
    if (!s.perpendicular) base[4] = 10.6, base[5] = 20.8;
    BBATR_StdAttr la = Std(bgbLayerKey(3, 1), 2);
    bfigAppendChild(line, bhdlNewForm(B_FIGKIND_POLYLINE, base, 6, &la));
    for (int i = 0; i < s.spans; ++i) {
        B_FigNode* span = bfigNewNode((WORD)(s.kind + 1));
        span->attr = la;
        double x0 = 10 + 100.0 * i, x1 = x0 + 100;
        BBATR_StdAttr ta = Std(bgbLayerKey(4, i), 5), pa = Std(bgbLayerKey(3, 1), 6, 2);
        // Each span is 100 wide but its text counts from the start of the line: span 1 runs from x
        // = 110 to 210 and reads 200.
        std::string val = std::to_string(100 * (i + 1));
        bfigAppendChild(span, bhdlNewText(x0 + 50, 32, 3, 0, val.c_str(), "VELK ﾌｫﾝﾄ", &ta, i == 0));
        bfigAppendChild(span, bhdlNewSegment(x1, 20, x1, 32, &pa));
        bfigAppendChild(span, bhdlNewSegment(x0, 20, x0, 32, &pa));
        B_FigNode* aux = bhdlNewSegment(x0, 30, x1, 30, &pa);
        if (s.hideAux) bhdlSetAttrWord(aux, bhdlAttrWord(aux) & ~BHDL_AW_SHOWN);
        bfigAppendChild(span, aux);
        if (s.measured) {
            bfigAppendChild(span, bhdlNewText(x0 + 50, 36, 2.5, 0, "99.5", "", &ta));
            bfigAppendChild(span, bhdlNewText(x0 + 50, 40, 2.5, 0, "-0.5", "", &ta));
        }
        char slot[96] = {};
        bhdlAddSlotSet(slot, i == 1 ? "(" : "", i == 1 ? ")" : "");
        bhdlSetAttr(span, BHDL_ATTR_ADDSTR, slot, sizeof(slot));
        if (s.correction && i == 0) {
            std::vector<BYTE> rec = MakeCorrection(0.8, 1, 2, 7, "105").MakeRecord();
            bhdlSetAttr(span, BHDL_ATTR_CORRECT, rec.data(), (DWORD)rec.size());
        }
        bfigAppendChild(line, span);
    }
    // Without a sheet the finished tree is attached nowhere, and the caller has to free it.
    if (sheet) bfigAppendTop(sheet, line);
    return line;
}

// Record streams over memory.
struct Bytes {
    std::vector<BYTE> data;
};

// Sends the message with a writer over a memory file and returns the bytes written. The handler's
// result is passed on through answer but not checked here.
inline Bytes WriteWith(B_FigNode* node, DWORD message, DWORD mode = 0, int* answer = nullptr)
{
    HLMEMFILE h = lmemfileCreate(4096, 4096);
    Bytes out;
    {
        B_CFSEQ w;
        w.Create(B_FSEQ_MEM, h, 0x10000, 0);
        BFG_CNodeSeq ns(&w, 0);
        ns.m_dwMode = mode;
        int r = bobjSend(node, message, &ns);
        if (answer) *answer = r;
        w.Destroy();
    }
    DWORD n = lmemfileGetSize(h);
    out.data.resize(n);
    if (n) memcpy(out.data.data(), lmemfileLock(h), n);
    lmemfileUnlock(h);
    lmemfileDestroy(h);
    return out;
}

// Reads one figure back onto the sheet; NULL when refused.
inline B_FigNode* ReadBack(const std::vector<BYTE>& bytes, BGB_CSheet* sheet, DWORD mode = 0x90000003u,
                           const BGB_Fraction* readerScale = nullptr)
{
    // The extra 16 bytes keep the requested size above zero for an empty stream, for which the
    // write below is skipped.
    HLMEMFILE h = lmemfileCreate(bytes.size() + 16, 4096);
    if (!bytes.empty()) lmemfileWrite(h, bytes.data(), (DWORD)bytes.size());
    lmemfileRewind(h);
    B_FigNode* n;
    {
        B_CFSEQ r;
        r.Create(B_FSEQ_MEM, h, 0x10000, 0);
        BFG_CSeqNode seq(&r);
        seq.m_dwMode = mode;
        seq.SetScale(readerScale ? *readerScale : sheet->GetScale());
        n = bobjSequential(sheet, &seq, 1, nullptr);
    }
    lmemfileDestroy(h);
    return n;
}

using vqfuzz::Guarded;

// Records of a byte stream: (size, kind, offset).
struct Rec {
    DWORD size, kind, off;
};
// Follows the size fields and stops silently at the first frame that does not fit. In 30 bytes
// with sizes 12 and 20, one record is returned, as 18 bytes are left for the second.
inline std::vector<Rec> Records(const std::vector<BYTE>& b)
{
    std::vector<Rec> out;
    DWORD off = 0;
    while (off + 8 <= b.size()) {
        DWORD size, kind;
        memcpy(&size, &b[off], 4);
        memcpy(&kind, &b[off + 4], 4);
        // A size below 8 cannot cover its own header, and 0 would keep the loop at the same offset
        // forever. The loop condition keeps off below b.size(), so the subtraction cannot wrap.
        if (size < 8 || size > b.size() - off) break;
        out.push_back(Rec{size, kind, off});
        off += size;
    }
    return out;
}
// Uses memcpy because off need not be aligned; the caller must make sure that four bytes exist
// there.
inline DWORD Word(const std::vector<BYTE>& b, DWORD off)
{
    DWORD v;
    memcpy(&v, &b[off], 4);
    return v;
}

// Every record of the stream read again by the readers of its kind (the
// frame, forms, attributes and the dimension attributes' decoders), each
// record ending where readable memory ends: a read past a record faults
// here. How many records were read.
inline int ReadRecordsAtTheEdge(const std::vector<BYTE>& stream)
{
    Guarded g;
    int n = 0;
    for (const Rec& r : Records(stream)) {
        std::vector<BYTE> rec(stream.begin() + r.off, stream.begin() + r.off + r.size);
        const BYTE* p = g.Put(rec);
        B_FigNode* scratch = bfigNewNode(B_FIGKIND_TEXT);
        if (r.kind == BFG_REC_FORM) {
            BFG_CSeqNode::ParseForm(p, r.size, scratch);
            if (B_FigNode* f = bfigSeqToForm(p, r.size)) bfigFreeNode(f);
        } else if (r.kind == BFG_REC_ATTR && r.size >= 12) {
            BFG_CSeqNode::ParseAttr(p, r.size, scratch);
            // An attribute record has its number at byte 8 and its data from byte 12, so shorter
            // ones are kept out of this branch; at exactly 12 the decoders get length 0.
            DWORD no = Word(rec, 8);
            B_CFigAttrDimDX a;
            if (no == BHDL_ATTR_DIM) a.SetDimAttr(p + 12, r.size - 12);
            if (no == BHDL_ATTR_TEXT) a.SetDimStringAttr(p + 12, r.size - 12);
            if (no == BHDL_ATTR_CORRECT) bhdlChkCorrectAttr(p + 12, r.size - 12);
        }
        bfigFreeNode(scratch);
        ++n;
    }
    return n;
}

// Goes depth first, with where growing into a path such as line/1/0. A fatal mismatch ends the
// check of that node and its children, while its siblings are still compared. Geometry must match
// without tolerance, and attributes must come in the same order.
inline void ExpectSame(const B_FigNode* a, const B_FigNode* b, const std::string& where)
{
    ASSERT_TRUE(a && b) << where;
    EXPECT_EQ(a->kind, b->kind) << where;
    EXPECT_EQ(a->subKind, b->subKind) << where;
    EXPECT_EQ(a->grpNo, b->grpNo) << where;
    EXPECT_EQ(0, memcmp(&a->attr, &b->attr, sizeof(a->attr))) << where;
    EXPECT_EQ(a->geom, b->geom) << where;
    EXPECT_EQ(a->text, b->text) << where;
    ASSERT_EQ(a->attrs.size(), b->attrs.size()) << where;
    for (size_t i = 0; i < a->attrs.size(); ++i) {
        EXPECT_EQ(a->attrs[i].no, b->attrs[i].no) << where << " attr " << i;
        EXPECT_EQ(a->attrs[i].data, b->attrs[i].data) << where << " attr " << a->attrs[i].no;
    }
    const B_FigNode* ca = a->child;
    const B_FigNode* cb = b->child;
    int i = 0;
    for (; ca && cb; ca = ca->next, cb = cb->next, ++i) ExpectSame(ca, cb, where + "/" + std::to_string(i));
    EXPECT_TRUE(!ca && !cb) << where << ": child counts differ";
}

}  // namespace hdltest

// The plug-in entry and the routing of every message code by figure kind,
// with the drawing driver as the caller.
#include "hdl_fixture.h"
#include "NXBDRIVE/bcnvsink.h"
#include "NXBDRIVE/BOB_Parm.h"
#include "NXBDRIVE/bdsp.h"
#include <algorithm>

using namespace hdltest;

namespace {

const WORD kKinds[6] = {289, 290, 291, 292, 293, 294};

B_FigHandlerProc Proc(WORD k) { return bobjGetFigHandler(k); }

TEST(HandlerEntry, FlagZeroRegistersNothingAndNonZeroRegistersSixProcedures)
{
    ASSERT_NE(Plugin(), nullptr);
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ((void*)GetProcAddress(Plugin(), MAKEINTRESOURCEA(1)), (void*)Entry()) << "ordinal 1";
    for (WORD k : kKinds) bobjRegstFigHandler(k, nullptr);

    EXPECT_EQ(Entry()(0), 1);
    for (WORD k : kKinds) EXPECT_EQ(Proc(k), nullptr) << k;

    EXPECT_EQ(Entry()(1), 1);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(Proc(kKinds[i]), nullptr) << kKinds[i];
        for (int j = 0; j < i; ++j) EXPECT_NE(Proc(kKinds[i]), Proc(kKinds[j]));
    }
    // A second call registers the same six again.
    B_FigHandlerProc first = Proc(289);
    EXPECT_EQ(Entry()(7), 1);
    EXPECT_EQ(Proc(289), first);
    EXPECT_EQ(Proc(288), nullptr);
    EXPECT_EQ(Proc(295), nullptr);
}

// Expected cells, columns 289 to 294: O own, A as 289, B as 290, Z answer
// 0, Y answer 0x40000, D driver, X default handler.
struct Row {
    DWORD code;
    const char* cells;
};
const Row kRows[] = {
    {0x3, "OOOOAO"}, {0x4, "OOOBAB"}, {0x6, "OOOOOO"}, {0x15, "OOOOAO"}, {0x18, "OXOXXX"},
    {0x1B, "OXOXXX"}, {0x1C, "OXOXOX"}, {0x1D, "OXOXOX"}, {0x2B, "OXOXOX"}, {0x2E, "OXOXXX"},
    {0x2F, "OXOXXX"}, {0x3A, "OOAOAO"}, {0x43, "OXAXXX"}, {0x51, "OOAOAO"}, {0x52, "OOAOAO"},
    {0x5A, "OOOOAO"}, {0x1FB, "OOOOAO"}, {0x1FC, "OXAXAX"}, {0x213, "OXAXAX"}, {0x214, "OOOOAO"},
    {0x223, "OOAOXX"}, {0x225, "OOOOOB"}, {0x239, "XXXXOO"}, {0x248, "OXOXOX"}, {0x24F, "OXAXXX"},
    {0x253, "OXAXAX"}, {0x254, "OOOOAO"}, {0x4B4, "OOOXXX"}, {0x4B7, "OXOXXX"}, {0x4B9, "OOAOXX"},
    {0x4BB, "OXOXXX"}, {0x4BD, "OXOXXX"}, {0x4C3, "OOAOAO"}, {0x4C4, "OOAOAO"}, {0x4CA, "OXOXOX"},
    {0x4CD, "OOAOAO"}, {0x4D6, "OXXXOX"}, {0x10003, "XOXOXO"}, {0x10004, "XOXOXX"}, {0x10007, "XXOXXX"},
    {0x10008, "XXOXXX"}, {0x800004D4, "OXAXAX"}, {0xC0000009, "XOXOXO"}, {0xC000000B, "OOABAB"},
    {0xC000001E, "YXYXYX"}, {0xC000001F, "ZXZXXX"}, {0xC0000022, "ZXZXXX"}, {0xC0000023, "ZXZXZX"},
    {0xC0000025, "OOAOAO"}, {0xC0000029, "OXOXXX"}, {0xC000002A, "OXOXXX"}, {0xC0000030, "OXOXXX"},
    {0xC0000031, "OXAXXX"}, {0xC0000032, "OXOXXX"}, {0xC0000033, "OXOXXX"}, {0xC0000036, "OXOXXX"},
    {0xC0000037, "XOXOXO"}, {0xC0000038, "OOAOXX"}, {0xC0000047, "XOXOXX"}, {0xC0000048, "OOOOXX"},
    {0xC0000049, "XOXOXX"}, {0xC000004A, "XOXBXX"}, {0xC000004C, "OXOXOX"}, {0xC000004D, "OOAOAO"},
    {0xC0000050, "XOXOXO"}, {0xC0000068, "XOXOXO"}, {0xC0000205, "DXDXDX"}, {0xC0000209, "OXOXOX"},
    {0xC0000217, "OXAXAX"}, {0xC000021C, "YXYXYX"}, {0xC000022F, "ZXZXZX"}, {0xC0000230, "ZXZXZX"},
    {0xC000023A, "XOXOXO"}, {0xC0000244, "OXOXDO"}, {0xC0000245, "OZOZOZ"}, {0xC0000246, "OZOZOZ"},
    {0xC0000247, "OOABAB"}, {0xC000024D, "OZAZXX"}, {0xC000024E, "OXAXXX"}, {0xC0000250, "OXAXXX"},
    {0xC0000258, "OXAXAX"}, {0xC000025C, "OOOOOO"}, {0xC00004B8, "OXOXXX"}, {0xC00004BA, "OOAOXX"},
    {0xC00004BC, "OXOXXX"}, {0xC00004BE, "OXOXXX"}, {0xC00004C2, "OXOXOX"}, {0xC00004C5, "OOAOAO"},
    {0xC00004C6, "OXAXAX"}, {0xC00004C7, "OOAOAO"}, {0xC00004C8, "OOAOXX"}, {0xC00004C9, "OOAOAO"},
    {0xC00004CB, "OXOXOX"}, {0xC00004CE, "OOAOAO"}, {0xC00004D5, "OXYXOX"}, {0xC0010005, "XOXOXX"},
    {0xC0010006, "OXOXXX"}, {0xE00004BF, "OXXXXX"}, {0xE00004C0, "XXOXXX"}, {0xE00004C1, "XXXXOX"},
    // Codes of no row: the default handler.
    {0x7, "XXXXXX"}, {0x3 | 0x20000000, "XXXXXX"}, {0xC00004CC, "XXXXXX"}, {0x20000000, "XXXXXX"},
};

// Records the operations take (the rest get a zeroed buffer).
struct Params {
    BHDL_PtOnAuxParm ptOnAux;
    BHDL_DimcCorrectParm correct;
    BOP_CMakeCnvOxel oxel;
    BOB_CMakeCnvSXFParm sxf;
    BHDL_DimcTextParm text;
    tagRPT region[2] = {{0, 0}, {1, 1}};
    BOB_CSelectParm select{region, 0};
    void* For(DWORD code, B_FigNode* target, B_FigNode* line)
    {
        switch (code) {
        case 0x3: {
            // A copy of a figure of the target's kind.
            LineSpec ls;
            ls.kind = line->Kind();
            source = MakeLine(nullptr, ls);
            copy.source = target == line ? source : bfigNodeChild(source, 1);
            return &copy;
        }
        case 0x4: return reader.Open(target);
        case 0x6:
            if (target != line) {
                spanRec.line = line;
                spanRec.pt1 = tagRPT{60, 0};
                spanRec.pt2 = tagRPT{20, 0};
                return &spanRec;
            }
            lineRec.base[0] = {0, 20};
            lineRec.base[1] = {1, 20};
            lineRec.base[2] = {0, 21};
            lineRec.AddPoint(tagRPT{0, 0});
            lineRec.AddPoint(tagRPT{40, 0});
            return &lineRec;
        case 0x4C4: case 0xC00004C5: value.nSpan = 1; return &value;
        case 0x10003: elem.elem = 3; elem.form = form; return &elem;
        case 0xC0010005: return &geom;
        case 0xC000000B: case 0xC0000244: case 0xC0000245: case 0xC0000246: return &writer.ns;
        case 0x4B9: ptOnAux.span = bfigNodeChild(line, 1); return &ptOnAux;
        case 0x4CD: case 0xC00004CE: correct.nSpan = 1; return &correct;
        case 0xC000025C: return &oxel;
        case 0x248: return &sxf;
        case 0x51: case 0xC0000050:
            text.span = target == line ? bfigNodeChild(line, 1) : target;
            text.SetText(bhdlNewText(0, 0, 2, 0, "12", ""));
            return &text;
        case 0xC000023A: return &select;
        case 0x18: return &split;
        case 0x1C: case 0xC000002A: return &trans;
        case 0x2B: return &clip;
        case 0x214: return &magnify;
        case 0x253: return &tidy;
        case 0x4C3: case 0xC00004C2: return &dimAttr;
        case 0xC0000009: return &display;
        case 0xC0000047: case 0xC0000048: case 0xC0000049: return &call;
        case 0xC000004C: return &selElem;
        case 0xC0000068: return &cnv;
        case 0xC0000217: return &info;
        case 0xC0000258: return &draft;
        case 0xC00004BA: return &planPick;
        case 0xC0010006: return form;
        default: return nullptr;
        }
    }
    BHDL_SplitParm split;
    BOB_CPtTransParm trans;
    BOB_ClipParm clip;
    BHDL_MagnifyParm magnify;
    BOB_CLayerTidyParm tidy;
    BOB_CDimcDxAttr dimAttr;
    BDP_CMakeDspDat display;
    BHDL_FormCallParm call;
    BOB_CSelElemBodyParm selElem;
    BOB_CMakeCnvParm cnv;
    BOB_CFigInfoParm info;
    BOB_CDraftCheckParm draft;
    BHDL_PlanPickParm planPick;
    B_FigNode* form = bhdlNewSegment(0, 0, 1, 1);
    B_FigNode* source = nullptr;
    B_ObjCopyRec copy{nullptr, FALSE};
    BHDL_CDimcDxLineParm lineRec;
    tagBHDL_DimcDXCreateParm spanRec;
    BHDL_DimcValueParm value{};
    BHDL_DimcElemParm elem{};
    struct Receiver : BHDL_FormReceiver {
        int Receive(const B_FigNode*) override { return 0; }
    } receiver;
    struct Geom : BHDL_DimcGeomParm {
        Geom(BHDL_FormReceiver* r) { receiver = r; }
    } geom{&receiver};
    // A record stream that ends the figure's own records at once.
    struct Reader {
        HLMEMFILE h = nullptr;
        B_CFSEQ r;
        BFG_CSeqNode* seq = nullptr;
        BFG_CSeqNode* Open(B_FigNode*)
        {
            HLMEMFILE w = lmemfileCreate(256, 256);
            {
                B_CFSEQ fw;
                fw.Create(B_FSEQ_MEM, w, 0x10000, 0);
                BFG_CNodeSeq ns(&fw, 0);
                ns.MakeEndOwn();
                fw.Destroy();
            }
            h = lmemfileCreate(256, 256);
            lmemfileWrite(h, lmemfileLock(w), lmemfileGetSize(w));
            lmemfileUnlock(w);
            lmemfileDestroy(w);
            lmemfileRewind(h);
            r.Create(B_FSEQ_MEM, h, 0x10000, 0);
            seq = new BFG_CSeqNode(&r);
            return seq;
        }
        ~Reader()
        {
            delete seq;
            if (h) {
                r.Destroy();
                lmemfileDestroy(h);
            }
        }
    } reader;
    struct Writer {
        HLMEMFILE h = lmemfileCreate(4096, 4096);
        B_CFSEQ w;
        BFG_CNodeSeq ns{&w, 0};
        Writer() { w.Create(B_FSEQ_MEM, h, 0x10000, 0); }
        ~Writer()
        {
            w.Destroy();
            lmemfileDestroy(h);
        }
    } writer;
    ~Params()
    {
        bfigFreeNode(form);
        bfigFreeNode(source);
    }
};


std::string Hex(DWORD v)
{
    char b[16];
    wsprintfA(b, "0x%X", (unsigned)v);
    return b;
}

// A pointer as the driver's trace writes it.
std::string Ptr(const void* p)
{
    char b[32];
    snprintf(b, sizeof b, "%p", p);
    return b;
}

// How the driver's trace records a call with the message's arguments.
std::string Call(const char* name, DWORD code, const void* param, int extra, const void* element)
{
    return std::string(name) + "(" + Hex(code) + "," + Ptr(param) + "," + std::to_string(extra) + "," +
           Ptr(element) + ")";
}

int Count(const std::vector<std::string>& entries, const std::string& entry)
{
    return (int)std::count(entries.begin(), entries.end(), entry);
}

// What the scripted default handler answers: no operation answers it.
const int kDefaultAnswer = 0x5EED;

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        Register();
        ltraceClear();
        ltraceEnable(TRUE);
    }
    void TearDown() override
    {
        ltraceEnable(FALSE);
        ltraceClear();
    }
    Drawing d;
};

// What reaches the driver for every cell: the default handler with the
// message's own arguments (and its answer back to the sender), the
// driver's dispatch functions, constant answers without the default
// handler, or the serving kind's operation.
TEST_F(Dispatch, EveryCellReachesItsOperationOrTheDefaultHandler)
{
    std::vector<BYTE> buf(16384, 0);
    for (const Row& row : kRows) {
        for (int col = 0; col < 6; ++col) {
            WORD kind = kKinds[col];
            char cell = row.cells[col];
            std::string where = Hex(row.code) + " kind " + std::to_string(kind);
            LineSpec s;
            s.kind = (col % 2) ? (WORD)(kind - 1) : kind;
            B_FigNode* line = MakeLine(d.sheet, s);
            B_FigNode* target = (col % 2) ? bfigNodeChild(line, 1) : line;
            bool isStatic = (row.code & 0xE0000000u) == 0xE0000000u;
            void* param = buf.data();
            std::fill(buf.begin(), buf.end(), 0);
            Params objects;
            if (void* p = objects.For(row.code, target, line)) param = p;
            if (row.code == 0x15) param = nullptr;   // the current matrix
            // the arguments the procedure gets
            int extra = isStatic ? (int)(INT_PTR)d.sheet : 0;
            B_FigNode* element = isStatic ? nullptr : target;
            ltraceClear();
            lscriptClear();
            if (cell == 'X') lscriptPush("bobjDefHandler", kDefaultAnswer);
            SetLastError(0);
            int answer = isStatic ? bobjSendStatic(kind, d.sheet, row.code, param) : bobjSend(target, row.code, param);
            DWORD lastError = GetLastError();
            std::vector<std::string> all = ltraceEntries();
            ASSERT_GE(all.size(), 1u) << where;

            // The hook comes first, with the message's arguments, unless the message skips it.
            bool skips = (row.code & B_MSG_NOSXF) != 0;
            std::string hook = Call("bsxfSupplimentMsg", row.code, param, extra, element);
            hook.insert(sizeof("bsxfSupplimentMsg(") - 1, Ptr(element) + ",");   // the current node first
            if (skips) {
                EXPECT_EQ(ltraceFind("bsxfSupplimentMsg("), -1) << where;
            } else {
                ASSERT_GE(all.size(), 2u) << where;
                EXPECT_EQ(all[1], hook) << where;
            }

            const std::string def = Call("bobjDefHandler", row.code, param, extra, element);
            switch (cell) {
            case 'X':
                EXPECT_EQ(Count(all, def), 1) << where << ": the default handler with the message's arguments";
                EXPECT_FALSE(lscriptPending("bobjDefHandler")) << where;
                EXPECT_EQ(answer, kDefaultAnswer) << where << ": its answer comes back";
                break;
            case 'Z':
            case 'Y':
                EXPECT_EQ(answer, cell == 'Z' ? 0 : 0x40000) << where;
                EXPECT_EQ(Count(all, def), 0) << where;
                break;
            case 'D': {
                std::string driver = row.code == 0xC0000205u
                                         ? "bhdlSubChkSelElem(" + Ptr(param) + "," + std::to_string(extra) + "," +
                                               Ptr(element) + ")"
                                         : Call("bhdlDispatchMessageGrp", row.code, param, extra, element);
                EXPECT_EQ(Count(all, driver), 1) << where;
                EXPECT_EQ(Count(all, def), 0) << where;
                break;
            }
            default: {   // the operation of the serving kind: every one is built
                WORD serving = cell == 'A' ? 289 : cell == 'B' ? 290 : kind;
                std::string pending = "bhdlPending(" + std::to_string(serving) + "," + Hex(row.code) + ")";
                EXPECT_EQ(Count(all, pending), 0) << where;
                // Every record here is one the operation takes.
                EXPECT_FALSE(answer == 0x10000 && lastError == 0x21000002u) << where << ": the waiting answer";
                break;
            }
            }
            lscriptClear();
            // The line and whatever the operation made of it (operations that
            // delete, split or explode remove or add top figures).
            bfigFreeSheetFigures(d.sheet);
        }
    }
}

TEST_F(Dispatch, RoutingOperationsPassMessagesToTheRightChildren)
{
    LineSpec s;
    s.spans = 3;
    B_FigNode* line = MakeLine(d.sheet, s);
    // Span number n of a value record is child n.
    BHDL_DimcValueParm v{};
    v.nSpan = 2;
    ltraceClear();
    EXPECT_EQ(bobjSend(line, 0x4C4, &v), 0);
    std::vector<std::string> r = ltraceEntries("bobjSend(");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1], "bobjSend(" + Ptr(bfigNodeChild(line, 2)) + ",0x4C4," + Ptr(&v) + ")");
    EXPECT_EQ(bobjCurrentNode(0), nullptr);
    // Span numbers outside 1 to the span count, or naming a child that is
    // no span, are refused without sending anything.
    for (int n : {0, -1, 4, 9}) {
        BHDL_DimcValueParm bad{};
        bad.nSpan = n;
        BHDL_DimcCorrectParm badc;
        badc.nSpan = n;
        for (DWORD code : {0x4C4u, 0xC00004C5u}) {
            ltraceClear();
            SetLastError(0);
            EXPECT_EQ(bobjSend(line, code, &bad), 0x10000) << n;
            EXPECT_EQ(GetLastError(), 0x21000002u) << n;
            EXPECT_EQ(ltraceEntries("bobjSend(").size(), 1u) << n;
        }
        for (DWORD code : {0x4CDu, 0xC00004CEu}) {
            SetLastError(0);
            EXPECT_EQ(bobjSend(line, code, &badc), 0x10000) << n;
            EXPECT_EQ(GetLastError(), 0x21000002u) << n;
        }
    }

    // Highlighting a span that does not exist sends nothing.
    int hl[4] = {9, 1, 0, 0};
    ltraceClear();
    EXPECT_EQ(bobjSend(line, 0xC00004C7, hl), 0);
    EXPECT_EQ(ltraceEntries("bobjSend(").size(), 1u);

    // Counters: 3n - 2 for a continuous line, 2n - 1 for a cumulative one
    // (n children, the base polyline included).
    int counter = 5;
    EXPECT_EQ(bobjSend(line, 0xC0000036, &counter), 0);
    EXPECT_EQ(counter, 5 + 3 * 4 - 2);
    LineSpec acc;
    acc.kind = B_FIGKIND_DIMACC;
    acc.spans = 2;
    B_FigNode* accLine = MakeLine(d.sheet, acc);
    counter = 0;
    EXPECT_EQ(bobjSend(accLine, 0xC0000036, &counter), 0);
    EXPECT_EQ(counter, 2 * 3 - 1);

    // A single span answers yes to "has no second child".
    EXPECT_EQ(bobjSend(line, 0xC0000031, nullptr), 0);
    LineSpec one;
    one.spans = 1;
    B_FigNode* single = MakeLine(d.sheet, one);
    EXPECT_EQ(bobjSend(single, 0xC0000031, nullptr), 0x40000);

    // Forwarding to the spans goes to every span that answers 0.
    BHDL_MatxCopyParm mc;
    ltraceClear();
    EXPECT_EQ(bobjSend(line, 0xC0000025, &mc), 0);
    r = ltraceEntries("bobjSend(");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3], "bobjSend(" + Ptr(bfigNodeChild(line, 3)) + ",0xC0000025," + Ptr(&mc) + ")") << "the last span";

    // A copy with a matrix of a marked line answers 0 and sends nothing.
    line->kind |= B_FIGFLAG_MARK;
    ltraceClear();
    EXPECT_EQ(bobjSend(line, 0xC0000025, &mc), 0);
    EXPECT_EQ(ltraceEntries("bobjSend(").size(), 1u);
    line->kind &= ~B_FIGFLAG_MARK;

    // Deleting a line removes it from its sheet.
    DWORD before = d.sheet->GetFigureCount();
    EXPECT_EQ(bobjSend(single, 0x213, nullptr), 0);
    EXPECT_EQ(d.sheet->GetFigureCount(), before - 1);
}

}  // namespace

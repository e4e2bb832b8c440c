// Continuous dimension lines come from files: lines with damaged
// structures (elements missing, of the wrong kind, with geometry that is
// short, huge or not a number; base polylines cut; string records and
// attributes mutated) through every message of the line and its spans,
// with no crash and no hang; the sheet's figures stay a sound tree.
#include "hdl_chain_fixture.h"
#include "bhdPBuf.h"
#include "NXBDRIVE/bdsp.h"
#include <limits>
#include "BRENORST/lsys.h"

using namespace hdltest;

namespace {

// A coordinate: mostly a plain one, now and then zero, huge, tiny or not a
// number.
double Coord(Rng& r)
{
    // The large values overflow to infinity when squared and 1e-300 underflows to zero, so lengths
    // and divisions built on them meet their limits even where the input itself is finite.
    static const double odd[] = {0.0, -0.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 1e-300, 100.0};
    // Three draws in four give a whole number from -200 to 499: a draw of 0 becomes -200 and 699
    // becomes 499. The subtraction is done in double, so the unsigned draw cannot wrap below zero.
    return r.Below(4) ? (double)(int)r.Below(700) - 200.0 : odd[r.Below(8)];
}

// Applies one to four edits in place, each working on the result of the one before. An early cut
// can leave the string empty, which is why the edits that index a byte test for that first.
void MutateBytes(std::string& d, Rng& r)
{
    int edits = 1 + (int)r.Below(4);
    for (int e = 0; e < edits; ++e) {
        switch (r.Below(4)) {
        case 0: if (!d.empty()) d[r.Below((DWORD)d.size())] = (char)r.Next(); break;
        // The extra 1 lets the cut keep the full length as well as go down to nothing, and keeps
        // the bound above zero for an empty string.
        case 1: d.resize(r.Below((DWORD)d.size() + 1)); break;
        case 2: d.append(r.Below(20), (char)r.Next()); break;
        // A zero byte in the middle ends the string early for code that reads it as C text, while
        // its stored length stays the same.
        default: if (!d.empty()) d[r.Below((DWORD)d.size())] = 0; break;
        }
    }
}

// One damage of the line's structure.
void Damage(B_FigNode* line, Rng& r)
{
    // Child 0 of the line is the base polyline, so spans are picked from 1 up. Span and element
    // are drawn before the case is chosen and either may be null: an earlier damage can have
    // removed the last span, and a span need not have seven children. Cases that need them then do
    // nothing.
    int spans = SpanCount(line);
    B_FigNode* span = spans ? bfigNodeChild(line, 1 + (int)r.Below((DWORD)spans)) : nullptr;
    B_FigNode* elem = span ? bfigNodeChild(span, (int)r.Below(7)) : nullptr;
    switch (r.Below(9)) {
    case 0:
        if (elem) bfigFreeNode(elem);
        break;
    case 1:
        if (elem) {
            // Leaves zero to six values and overwrites them all, so the count no longer has to fit
            // the element's kind.
            elem->geom.resize(r.Below(7));
            for (double& v : elem->geom) v = Coord(r);
        }
        break;
    case 2:
        // Only the kind bits change. Flags, geometry and text stay, so the element carries data
        // made for another kind.
        if (elem) elem->kind = (elem->kind & ~B_FIGKIND_MASK) | (r.Below(2) ? B_FIGKIND_TEXT : B_FIGKIND_LINE);
        break;
    case 3:
        if (elem) {
            std::string t = elem->text;
            MutateBytes(t, r);
            elem->text = t;
        }
        break;
    case 4: {
        B_FigNode* base = bfigNodeChild(line, 0);
        if (base) {
            base->geom.resize(r.Below(8));
            // Two values in three are 0, 1 or 2, so base points often coincide or lie on one
            // straight line; the rest come from Coord.
            for (double& v : base->geom) v = r.Below(3) ? (double)(int)r.Below(3) : Coord(r);
        }
        break;
    }
    case 5: {
        DWORD no = r.Below(2) ? BHDL_ATTR_DIM : BHDL_ATTR_TEXT;
        DWORD size = 0;
        const BYTE* a = bhdlGetAttr(line, no, &size);
        // The explicit length keeps zero bytes inside the attribute, and a missing attribute
        // becomes an empty string that the edits can still lengthen.
        std::string d(a ? (const char*)a : "", a ? size : 0);
        MutateBytes(d, r);
        bhdlSetAttr(line, no, d.data(), (DWORD)d.size());
        break;
    }
    case 6:
        // Exclusive or flips the bits, so a second hit on the same element can put them back.
        if (elem) bhdlSetAttrWord(elem, bhdlAttrWord(elem) ^ (r.Below(2) ? BHDL_AW_SHOWN : 0x000F0000u));
        break;
    case 7:
        if (span) {
            B_FigNode* extra = bfigNewNode(r.Below(2) ? B_FIGKIND_DIMCMOTIF : B_FIGKIND_LINE);
            // The new node then belongs to the tree. On the line it takes a place after the spans,
            // so a child number can name something that is no span.
            bfigAppendChild(r.Below(2) ? span : line, extra);
        }
        break;
    default:
        if (span && r.Below(2)) {
            bfigDetach(span);
            bfigFreeNode(span);
        }
        break;
    }
}

// Compares addresses only and reads nothing through line, so it can be asked about a figure that a
// message has already deleted.
BOOL Alive(BGB_CSheet* sheet, B_FigNode* line)
{
    for (B_FigNode* n : TopFigures(sheet))
        if (n == line) return TRUE;
    return FALSE;
}

// Every node below a top figure has its parent as parent, and the chains
// of children run both ways without a loop.
void CheckTree(B_FigNode* n, int depth)
{
    // Bounds the recursion, so a child link leading back to an ancestor ends in a failure instead
    // of a stack overflow. A failed ASSERT leaves only this call; callers have to look at
    // HasFailure to stop.
    ASSERT_LT(depth, 8);
    int count = 0;
    B_FigNode* prev = nullptr;
    for (B_FigNode* c = n->child; c; c = c->next) {
        ASSERT_LT(++count, 10000) << "a loop";
        ASSERT_EQ(c->Parent(), n);
        ASSERT_EQ(c->prev, prev);
        prev = c;
        CheckTree(c, depth + 1);
    }
    // With no children prev is still null, so an empty node must have a null lastChild too.
    ASSERT_EQ(n->lastChild, prev);
}

// Leaves two points in three alone and answers 0; the others move in x only and answer 1, so one
// figure ends up partly moved. The generator pointer must be set before the record is sent.
struct Trans : BOB_CPtTransParm {
    Rng* r;
    int TransPt(tagRPT* p) override
    {
        if (r->Below(3)) return 0;
        p->x += Coord(*r) / 10;
        return 1;
    }
};

struct Split : BHDL_SplitParm {
    BOOL IsReceive() override { return TRUE; }
};

}  // namespace

TEST(DimcFuzz, DamagedLinesThroughEveryMessage)
{
    Register();
    // The fixed seed makes a failure repeatable. One generator serves the damage, the parameters
    // and the point transform, so an added or removed draw changes everything after it.
    Rng r{20250601};
    int sent = 0;
    for (int i = 0; i < 1500; ++i) {
        ChainDrawing d;
        ChainSpec s;
        s.spans = 1 + (int)r.Below(4);
        s.measured = r.Below(2);
        s.correction = r.Below(2);
        s.tipType = (int)r.Below(16);
        B_FigNode* line = MakeChain(d, s);
        ASSERT_NE(line, nullptr);
        for (int k = 0, n = 1 + (int)r.Below(3); k < n; ++k) Damage(line, r);
        const int rounds = 12;
        for (int m = 0; m < rounds && Alive(d.sheet, line); ++m) {
            tagRPT a{Coord(r), Coord(r)}, b{Coord(r), Coord(r)};
            B_CFormList list;
            // A message may remove the line (or the span): each send looks first.
            int spanNo = 1 + (int)r.Below(3);
            auto L = [&](DWORD code, void* p) {
                if (!Alive(d.sheet, line)) return;
                bobjSend(line, code, p);
                ++sent;
            };
            // Looks the child up again for each send, because the message before may have removed
            // or replaced it.
            auto S = [&](DWORD code, void* p) {
                B_FigNode* sp = Alive(d.sheet, line) ? bfigNodeChild(line, spanNo) : nullptr;
                if (!sp) return;
                bobjSend(sp, code, p);
                ++sent;
            };
            switch (r.Below(24)) {
            case 0: {
                BDP_CMakeDspDat data;
                S(0xC0000009, &data);
                break;
            }
            case 1: {
                BHDL_MagnifyParm mg;
                mg.centre = a;
                // Half the factors are a plain 2; the others can be zero, negative, huge or not a
                // number.
                mg.fx = mg.fy = r.Below(2) ? 2.0 : Coord(r);
                L(532, &mg);
                break;
            }
            case 2: {
                BOB_CSheetXYScaleParm xy;
                xy.SetXYScale(a.x, a.y, 2, 0.5);
                xy.SetTurn(b.x, b.y, 30);
                xy.SetReverse(r.Below(2));
                L(596, &xy);
                break;
            }
            case 3: {
                B_CAEAR<tagRPT> pts(4, 4);
                pts.Add(&a);
                pts.Add(&b);
                BHDL_DimPtParm p{&pts, &list};
                L(r.Below(2) ? 46u : 0xC0000032u, &p);
                L(r.Below(2) ? 47u : 0xC0000033u, &p);
                break;
            }
            case 4: {
                // Runs from -1 to 3, so it falls before the first index and, on short lines, past
                // the last.
                int idx = (int)r.Below(5) - 1;
                L(1204, &idx);
                break;
            }
            case 5: {
                Split sp;
                // Both ends share a.x, which makes a vertical cut from y 30 down to -5.
                double seg[4] = {a.x, 30, a.x, -5};
                std::copy(seg, seg + 4, sp.seg);
                L(24, &sp);
                break;
            }
            case 6:
                L(0xC00004D5, nullptr);
                L(1238, nullptr);
                break;
            case 7: {
                BHDL_PullAlignParm p;
                p.p = a;
                p.d = Coord(r);
                p.mode = (BYTE)r.Below(2);
                p.q = b;
                p.qFlag = r.Below(2);
                p.list = &list;
                // This is the one message allowed to throw. The same exception from another case
                // would escape and fail the test. A send that throws is not counted in sent.
                try {
                    L(r.Below(2) ? 1207u : 0xC00004B8u, &p);
                } catch (const LSYS_CStdException&) {
                    // a damaged base polyline
                }
                break;
            }
            case 8: {
                Trans t;
                t.r = &r;
                L(r.Below(2) ? 28u : 0xC000002Au, &t);
                break;
            }
            case 9: {
                BHDL_AuxPosParm p;
                p.pt = a;
                p.update = 1;
                p.list = &list;
                L(r.Below(2) ? 1213u : 0xC00004BEu, &p);
                L(0xC0000030, &b);
                break;
            }
            case 10: {
                BHDL_DragParm dr;
                dr.from = a;
                // Half the drags have equal ends, a move of zero length.
                dr.to = r.Below(2) ? a : b;
                dr.list = &list;
                L(r.Below(2) ? 27u : 0xC0000029u, &dr);
                break;
            }
            case 11: {
                BHDL_HandleParm h;
                h.drag.from = a;
                h.drag.to = b;
                h.drag.list = &list;
                h.span = (int)r.Below(5) - 1;
                h.kind = (int)r.Below(6);
                h.elem = (int)r.Below(6);
                L(r.Below(2) ? 1211u : 0xC00004BCu, &h);
                break;
            }
            case 12: {
                BHDL_DragParm dr;
                dr.from = a;
                dr.to = b;
                BHDL_TextMoveParm p;
                // The drag record is optional here, so the null pointer is tried as well.
                p.drag = r.Below(2) ? &dr : nullptr;
                p.span = (int)r.Below(4);
                p.flags = (BYTE)r.Below(8);
                p.list = &list;
                L(r.Below(2) ? 1226u : 0xC00004CBu, &p);
                break;
            }
            case 13: {
                B_ObjColorWidthRec cw{r.Below(16), r.Below(20), r.Below(8)};
                L(58, &cw);
                B_FigNode* model = bhdlNewText(0, 0, 3, 0, "m", "@ＭＳ 明朝");
                tagBOB_SetTextParm tp{model, r.Next(), (BYTE)r.Below(2)};
                L(82, &tp);
                // The test keeps ownership of the model text and frees it whether or not the
                // message was sent.
                bfigFreeNode(model);
                break;
            }
            case 14: {
                BOB_CDimcDxAttr da;
                L(0xC00004C2, &da);
                // Takes the same record as the send before, so it works with whatever that one
                // left in it.
                L(1219, &da);
                BOB_CLayerTidyParm tidy;
                tidy.Add(bgbLayerKey(3, 1), bgbLayerKey(5, 5), TRUE, 3);
                L(595, &tidy);
                break;
            }
            case 15: {
                BHDL_SelSnapParm ss;
                ss.region[0] = a;
                ss.region[1] = b;
                ss.mode = (int)r.Below(4);
                L(0xC000024E, &ss);
                std::vector<int> kinds;
                BHDL_SnapParm sn{&list, &kinds};
                L(0xC000024D, &sn);
                BOB_CSelElemBodyParm se;
                se.mode = (int)r.Below(5);
                se.region[0] = a;
                se.region[1] = b;
                L(0xC000004C, &se);
                break;
            }
            case 16: {
                std::vector<BHDL_TextListParm::Entry> entries;
                BHDL_TextListParm tl;
                tl.region[0] = a;
                tl.region[1] = b;
                tl.list = &entries;
                L(0xC00004C6, &tl);
                // The listed texts belong to the caller and must be freed here. If the line was
                // gone, the list is empty.
                for (auto& e : entries) bfigFreeNode(e.text);
                BHDL_RegionHitParm h;
                h.rect[0] = a;
                h.rect[1] = b;
                h.nSpan = (int)r.Below(4) - 1;
                L(r.Below(2) ? 0xC00004C9u : 0xC00004C8u, &h);
                BHDL_PlanPickParm pp;
                pp.region[0] = a;
                pp.region[1] = b;
                L(0xC00004BA, &pp);
                break;
            }
            case 17: {
                std::vector<B_FigNode*> forms;
                BHDL_ScaleHoldParm sh;
                sh.nHold = 50;
                sh.forms = &forms;
                L(0xC0000038, &sh);
                bhdlFreeForms(forms);
                BHDL_FormCallParm call;
                B_FigNode* ent = bhdlNewSegment(a.x, a.y, b.x, b.y);
                call.entity = ent;
                L(0xC0000048, &call);
                {
                    S(0xC0000049, &call);
                    S(0xC0000047, &call);
                    BHDL_NearParm np;
                    np.pt = a;
                    S(0xC0000037, &np);
                }
                // The three sends with call point at this segment, so it is freed only after the
                // last of them.
                bfigFreeNode(ent);
                break;
            }
            case 18: {
                L(0xC0000247, nullptr);
                S(0xC0000247, nullptr);
                BOB_CDraftCheckParm dc;
                L(0xC0000258, &dc);
                BOB_CFigInfoParm fi;
                L(0xC0000217, &fi);
                break;
            }
            case 19: {
                BOB_ClipParm cp;
                cp.area[0] = a;
                cp.area[1] = b;
                cp.inSheet = d.sheet;
                cp.outSheet = r.Below(2) ? d.sheet : nullptr;
                cp.keep = r.Below(2);
                L(43, &cp);
                break;
            }
            case 20:
                L(29, nullptr);
                break;
            case 21: {
                BOB_CMakeCnvParm cnv;
                cnv.mode = (int)r.Below(3);
                S(0xC0000068, &cnv);
                break;
            }
            case 22: {
                L(549, nullptr);
                B_ObjCopyRec cr{line, (BOOL)r.Below(2)};
                bobjCreate(d.sheet, B_FIGKIND_DIMC, 3, &cr, 1);
                break;
            }
            default: {
                BHDL_ScaleParm sc;
                sc.oldScale = 1;
                sc.newScale = 2;
                // A factor of 2 agrees with the scales 1 and 2; a drawn one usually contradicts
                // them.
                sc.factor = r.Below(2) ? 2.0 : Coord(r);
                L(507, &sc);

                BHDL_SheetScaleParm ss;
                ss.lead = 1;
                ss.x1 = (long)r.Below(3);
                ss.x2 = 2;
                ss.y1 = (long)r.Below(3);
                ss.y2 = 2;
                L(90, &ss);
                break;
            }
            }
            // Checks all top figures, not just the line, since messages can add others to the
            // sheet.
            for (B_FigNode* n : TopFigures(d.sheet)) {
                CheckTree(n, 0);
                // Without this the loop would go on sending messages into a tree already known to
                // be broken.
                if (HasFailure()) return;
            }
        }
        for (B_FigNode* n : TopFigures(d.sheet)) CheckTree(n, 0);
    }
    // There are at most 1500 times 12, or 18000, rounds; some send several messages and some none.
    // The floor keeps the test from passing when lines vanish early and little is really sent.
    EXPECT_GT(sent, 15000) << "messages reached the damaged lines";
}

TEST(DimcFuzz, PagedPointBuffer)
{
    B_CPBuf buf;
    EXPECT_EQ(buf.GetAt(0), nullptr);
    // 23 full pages of 256 points and 17 more make 5905 points, so the last page is the 24th and
    // only partly filled.
    const int n = 256 * 23 + 17;   // past the ten pages inside the buffer
    for (int i = 0; i < n; ++i) ASSERT_TRUE(buf.Add(tagRPT{(double)i, -(double)i}));
    EXPECT_EQ(buf.GetSize(), n);
    EXPECT_EQ(buf.GetPageCount(), 24);
    // The indices sit on both sides of page borders: 255 and 256 around the first, 2559 and 2560
    // where the ten inner pages end, and 5904 as the last point.
    for (int i : {0, 255, 256, 2559, 2560, n - 1}) {
        ASSERT_NE(buf.GetAt(i), nullptr) << i;
        EXPECT_EQ(buf.GetAt(i)->x, (double)i);
        EXPECT_EQ(buf.GetAt(i)->y, -(double)i);
    }
    EXPECT_EQ(buf.GetAt(n), nullptr);
    EXPECT_EQ(buf.GetAt(-1), nullptr);
    buf.RemoveAll();
    EXPECT_EQ(buf.GetSize(), 0);
    // An emptied buffer must take points again, starting from index 0 and without showing old
    // values.
    ASSERT_TRUE(buf.Add(tagRPT{1, 2}));
    EXPECT_EQ(buf.GetAt(0)->y, 2.0);
}

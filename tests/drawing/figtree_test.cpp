// The drawing model and the figure tree: layers, sheets, flags, handler
// dispatch, transforms, node sequences and malformed figure records.
#include "drawing_fixture.h"
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/bgbNotify.h"

using namespace drawtest;

namespace {

// Inside this unnamed namespace the name means this struct; it hides the Zum that the using
// directive brings in from the fixture.
struct Zum {
    BGB_CZum* z = bgbZumNew();
    ~Zum() { bgbZumDelete(z); }
};

TEST(DrawingModel, LayerKeysNamesAndStatus)
{
    // The corners of the key range. A key is (0x400 | n) * 8 + s: for n = 255 and s = 7 that is
    // 0x4FF * 8 + 7 = 0x27FF, the highest key here, and 0x2000 is the lowest.
    struct { int n, s; WORD key; } keys[] = {{0, 0, 0x2000}, {1, 0, 0x2008}, {0, 7, 0x2007}, {255, 7, 0x27FF}};
    Zum zum;
    for (auto& k : keys) {
        EXPECT_EQ(bgbLayerKey(k.n, k.s), k.key);
        EXPECT_EQ(k.key, (WORD)((0x400 | k.n) * 8 + k.s));
        EXPECT_TRUE(zum.z->SetLayerName(k.key, "name"));
        EXPECT_STREQ(zum.z->GetLayerName(k.key), "name");
    }
    // 0x1FFF lies just below the first key and 0x4000 far above the last; both are refused.
    EXPECT_FALSE(zum.z->SetLayerName(0x1FFF, "x"));
    EXPECT_FALSE(zum.z->SetCurrentLayer(0x4000));
    EXPECT_TRUE(zum.z->SetCurrentLayer(0x2009));
    EXPECT_EQ(zum.z->GetCurrentLayer(), 0x2009);
    // With the status of all layers cleared, CheckLayerAll answers FALSE, and layer 0x2000 is
    // found shown and editable afterwards.
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) zum.z->SetLayerSts((WORD)(0x2000 + i), 0);
    EXPECT_FALSE(zum.z->CheckLayerAll());
    EXPECT_EQ(zum.z->GetLayerSts(0x2000), BGB_LAYER_SHOW | BGB_LAYER_EDIT);
}

TEST(DrawingModel, AnImportedDrawingStaysModifiedAfterTheUndoReset)
{
    Zum zum;
    EXPECT_FALSE(zum.z->IsModified());
    zum.z->SetChanged(TRUE);
    // Resetting the undo state must not take back the change flag set by hand; SetChanged(FALSE)
    // does that.
    zum.z->UndoReset(0);
    EXPECT_TRUE(zum.z->IsModified());
    zum.z->SetChanged(FALSE);
    EXPECT_FALSE(zum.z->IsModified());
    // The author belongs to the head data, so one setter raises both the general flag and the head
    // flag.
    zum.z->SetAuthorName("a");
    EXPECT_TRUE(zum.z->IsModified());
    EXPECT_TRUE(zum.z->IsHeadChanged());
}

TEST(DrawingModel, RangeKindsPaperAndScale)
{
    Zum zum;
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(zum.z->SetRangeKind(k));
        EXPECT_EQ(zum.z->GetRangeKind(), k);
        EXPECT_DOUBLE_EQ(zum.z->GetCoordRange().right - zum.z->GetCoordRange().left, bgbRangeWidth(k));
    }
    // Kinds 0 to 3 were accepted above, so 4 is the first value past the range.
    EXPECT_FALSE(zum.z->SetRangeKind(4));
    EXPECT_FALSE(zum.z->SetPaperSize(-1));
    EXPECT_FALSE(zum.z->SetPaperPlacement(5));
    EXPECT_FALSE(zum.z->SetZumenScale(0, 100));
    EXPECT_TRUE(zum.z->SetZumenScale(1, 50));
    EXPECT_EQ(zum.z->GetZumenScale().denom, 50);
}

TEST(DrawingModel, SheetsFoundByNameAndScale)
{
    Zum zum;
    BGB_CSheet* a = binitSheetCreate(zum.z, 1, "A");
    BGB_Fraction f{1, 200};
    BGB_CSheet* b = binitSheetCreate(zum.z, 1, "A");
    // Both sheets are named A; from here on b differs by its own scale while a follows the
    // drawing's.
    ASSERT_TRUE(b->SetScale(&f));
    EXPECT_EQ(zum.z->GetCurrentSheet(), b);
    // TRUE without a fraction picks the sheet that uses the drawing's scale. FALSE with a fraction
    // picks the one whose own scale matches: 1:200 finds b, 1:100 finds nothing.
    EXPECT_EQ(zum.z->FindSheet("A", TRUE, nullptr), a);
    EXPECT_EQ(zum.z->FindSheet("A", FALSE, &f), b);
    BGB_Fraction g{1, 100};
    EXPECT_EQ(zum.z->FindSheet("A", FALSE, &g), nullptr);
    // Sheet names are matched with regard to case.
    EXPECT_EQ(zum.z->FindSheet("a", TRUE, nullptr), nullptr);
    EXPECT_EQ(a->GetScale().denom, zum.z->GetZumenScale().denom);
    // Moves b from index 1 to 0. The current sheet is tied to the sheet and not to its index, so b
    // stays current.
    EXPECT_TRUE(zum.z->MoveSheet(1, 0));
    EXPECT_EQ(zum.z->GetSheetAt(0), b);
    EXPECT_EQ(zum.z->GetCurrentSheet(), b);
    EXPECT_TRUE(binitSheetDelete(b));
    EXPECT_EQ(zum.z->GetSheetCount(), 1);
}

// Note has no place for test data in its parameters, so it collects the notifications in this
// global list, which each case below clears.
std::vector<std::pair<DWORD, WORD>> g_notes;
void Note(DWORD id, WORD w1, WORD) { g_notes.push_back({id, w1}); }

TEST(DrawingModel, SettersSendTheirNotificationsWithTheDrawingId)
{
    // Each row holds a setter and the ids it must send, in order; the paper size sends two. An
    // empty list means that none of the five ids registered below may arrive.
    struct { const char* what; void (*set)(BGB_CZum*); std::vector<DWORD> ids; BOOL clearsStill; } cases[] = {
        {"author", [](BGB_CZum* z) { z->SetAuthorName("a"); }, {1071}, TRUE},
        {"paper size", [](BGB_CZum* z) { z->SetPaperSize(4); }, {1010, 1012}, TRUE},
        {"placement", [](BGB_CZum* z) { z->SetPaperPlacement(2); }, {1016}, TRUE},
        {"range", [](BGB_CZum* z) { z->SetRangeKind(3); }, {1018}, TRUE},
        {"figure", [](BGB_CZum* z) { Add(binitSheetCreate(z, 1, nullptr), B_FIGKIND_LINE, {0, 0, 1, 1}); }, {}, TRUE},
        {"key", [](BGB_CZum* z) { z->SetDrawingKey("k", 2); }, {}, TRUE},
    };
    for (DWORD id : {1071u, 1010u, 1012u, 1016u, 1018u}) bgbNotifyReg(Note, id);
    for (auto& c : cases) {
        Zum zum;
        // The id is set by hand without registering the drawing; it must come back as the first
        // word of each notification.
        zum.z->SetId(77);
        zum.z->SetStill(TRUE);
        // Cleared after the preparation, so that just the notifications of the setter under test
        // are counted.
        g_notes.clear();
        c.set(zum.z);
        ASSERT_EQ(g_notes.size(), c.ids.size()) << c.what;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(g_notes[i].first, c.ids[i]) << c.what;
            EXPECT_EQ(g_notes[i].second, 77) << c.what;
        }
        EXPECT_EQ(zum.z->IsStill(), !c.clearsStill) << c.what;
        EXPECT_TRUE(zum.z->IsChanged()) << c.what;
    }
    // The registrations are global; left in place, setters in later tests would go on filling
    // g_notes.
    for (DWORD id : {1071u, 1010u, 1012u, 1016u, 1018u}) bgbNotifyUnReg(Note, id);
}

TEST(DrawingModel, HistoryEditionsAndTheirTakeBack)
{
    Zum zum;
    // Starts as TRUE so that the FALSE expected below must come from the call.
    BOOL prev = TRUE;
    EXPECT_EQ(zum.z->GetNextEdition(&prev), 1u);
    EXPECT_FALSE(prev);
    BGB_ZumHist h{};
    h.edition = 1;
    zum.z->SetZumHist(h);
    strcpy(h.comment, "again");
    zum.z->SetZumHist(h);  // the same edition replaces the entry
    EXPECT_EQ(zum.z->GetHistCount(), 1);
    h.edition = 2;
    zum.z->SetZumHist(h);
    // The next edition is one past the last entry: editions 1 and 2 give 3.
    EXPECT_EQ(zum.z->GetNextEdition(&prev), 3u);
    EXPECT_TRUE(prev);
    zum.z->SetHistWritten(TRUE);
    zum.z->SetHistoryKeeping(0);  // leaving history keeping takes the written entry back
    // Of editions 1 and 2 the second is gone, together with the mark that it was written.
    EXPECT_EQ(zum.z->GetHistCount(), 1);
    EXPECT_FALSE(zum.z->IsHistWritten());
    // Removes the one entry left; the second call finds an empty history and says so.
    EXPECT_TRUE(zum.z->RemoveLastHist());
    EXPECT_FALSE(zum.z->RemoveLastHist());
}

TEST(DrawingModel, LongTextsAreCutWhereACharacterEnds)
{
    Zum zum;
    // The single byte "A" put in front shifts the two-byte characters to odd offsets, so a text
    // cut between characters has an odd length: 1 + 30 = 31 bytes for the sheet name, 1 + 28 = 29
    // for the key and 1 + 38 = 39 for the history name.
    std::string kanji;
    for (int i = 0; i < 20; ++i) kanji += "\x90\x7d";  // 40 bytes of 図
    BGB_CSheet* s = binitSheetCreate(zum.z, 1, nullptr);
    s->SetSheetName(("A" + kanji).c_str(), 0, 0);
    EXPECT_EQ(std::string(s->GetSheetName()), "A" + kanji.substr(0, 30));
    zum.z->SetDrawingKey(("A" + kanji).c_str(), 1);
    EXPECT_EQ(std::string(zum.z->GetDrawingKey(1)), "A" + kanji.substr(0, 28));
    BGB_ZumHist h{};
    h.edition = 1;
    memcpy(h.name, ("A" + kanji).c_str(), 41);  // no ending NUL
    zum.z->SetZumHist(h);
    EXPECT_EQ(std::string(zum.z->GetHistAt(0)->name), "A" + kanji.substr(0, 38));
}

TEST(DrawingModel, StandardPapersNamesDuplicatesAndGuards)
{
    // Kinds 8, 9, 10 and 13 are not standard papers, so both functions must answer FALSE for them.
    // For the others the width is expected in right and the height in top.
    struct { int kind; BOOL std; double w, h; } papers[] = {
        {0, TRUE, 1189, 841}, {3, TRUE, 420, 297}, {4, TRUE, 297, 210}, {7, TRUE, 257, 182},
        {8, FALSE, 0, 0}, {9, FALSE, 0, 0}, {10, FALSE, 0, 0}, {11, TRUE, 1030, 728}, {12, TRUE, 728, 515}, {13, FALSE, 0, 0},
    };
    for (auto& p : papers) {
        tagRAREA a{};
        EXPECT_EQ(bgbIsStdPaper(p.kind), p.std) << p.kind;
        EXPECT_EQ(bgbGetStdPaper(p.kind, &a), p.std) << p.kind;
        if (p.std) {
            EXPECT_DOUBLE_EQ(a.right, p.w) << p.kind;
            EXPECT_DOUBLE_EQ(a.top, p.h) << p.kind;
        }
    }
    BGB_CZum* a = bgbZumNew();
    BGB_CZum* b = bgbZumNew();
    WORD ida = bgbRegistZum(a), idb = bgbRegistZum(b);
    ASSERT_TRUE(ida && idb);
    a->SetPath("C:\\dir\\Plan.qns");
    // The path is compared without regard to case. The id passed in names the drawing left out of
    // the search: asked for b, the path of a is a duplicate; asked for a itself, it is not.
    EXPECT_TRUE(bgblzumCheckDuplicateOpen("c:\\DIR\\plan.QNS", idb));
    EXPECT_FALSE(bgblzumCheckDuplicateOpen("c:\\DIR\\plan.QNS", ida));
    bgblzumSetNameData(b);
    // With neither a file name nor a drawing name set, the name is made of a fixed word and the
    // drawing's id. Once a drawing name exists and the file name is empty, the drawing name is
    // taken.
    EXPECT_EQ(std::string(b->GetFileName()), "\x90\x7d\x96\xca" + std::to_string(idb));
    b->SetFileName("");
    b->SetZumenName("name");
    bgblzumSetNameData(b);
    EXPECT_STREQ(b->GetFileName(), "name");
    BGB_CWin* w = bgbWinNew(a);
    BGB_CWin* look = bgbWinNew(a);
    // A window of display kind 1 must still be found when the windows of its drawing are walked.
    look->SetDispKind(1);
    EXPECT_EQ(w->GetZid(), ida);
    EXPECT_FALSE(w->SetZrat(0));
    ASSERT_NE(bgbRegistWin(w), 0);
    ASSERT_NE(bgbRegistWin(look), 0);
    // GetNextWin starts with null and goes on from the window given, in the order of registration;
    // it ends with null and passes over other drawings.
    EXPECT_EQ(a->GetNextWin(nullptr), w);
    EXPECT_EQ(a->GetNextWin(w), look);
    EXPECT_EQ(a->GetNextWin(look), nullptr);
    EXPECT_EQ(b->GetNextWin(nullptr), nullptr);
    // Taken down in reverse: windows are unregistered and deleted while their drawing still
    // exists, then the drawings follow.
    bgbUnregistWin(ida, look->GetId());
    bgbUnregistWin(ida, w->GetId());
    bgbWinDelete(look);
    bgbWinDelete(w);
    bgbUnregistZum(ida);
    bgbUnregistZum(idb);
    bgbZumDelete(a);
    bgbZumDelete(b);

    EXPECT_EQ(BGB_CZumReadFlagCtrl::Instance(), nullptr);
    {
        BGB_CZumReadFlagCtrl outer(1);
        {
            // The controls nest: the innermost living one is the instance, and its end brings the
            // outer one back.
            BGB_CZumReadFlagCtrl inner(1);
            EXPECT_EQ(BGB_CZumReadFlagCtrl::Instance(), &inner);
        }
        EXPECT_EQ(BGB_CZumReadFlagCtrl::Instance(), &outer);
    }
    EXPECT_EQ(BGB_CZumReadFlagCtrl::Instance(), nullptr);
    int f1, f2;
    BGB_CLastUpFig::SetLastUpFig(&f1);
    BGB_CLastUpFig::Sleep();
    // While asleep the record ignores new figures, so f1 stays. After WakeUp the same call takes
    // effect.
    BGB_CLastUpFig::SetLastUpFig(&f2);
    EXPECT_EQ(BGB_CLastUpFig::GetLastUpFig(), &f1);
    BGB_CLastUpFig::WakeUp();
    EXPECT_TRUE(BGB_CLastUpFig::IsAwake());
    BGB_CLastUpFig::SetLastUpFig(&f2);
    EXPECT_EQ(BGB_CLastUpFig::GetLastUpFig(), &f2);
}

int g_calls = 0;
B_FigNode* g_seenCurrent = nullptr;
// Answers one message itself and hands the others to the default handler, so figures of its kind
// can still be created and deleted. It also records which node is current during the call.
int TestProc(DWORD msg, void* p, int extra, tagB_FigElem* elem)
{
    ++g_calls;
    g_seenCurrent = bobjCurrentNode(0);
    if (msg == 0x12345) return B_OBJ_YES;
    return bobjDefHandler(msg, p, extra, elem);
}

TEST(FigureTree, RegisteredHandlerReceivesItsKindAndTheDefaultServesTheRest)
{
    Zum zum;
    BGB_CSheet* s = binitSheetCreate(zum.z, 1, nullptr);
    ASSERT_TRUE(bobjRegstFigHandler(289, TestProc));
    B_FigNode* own = bobjCreate(s, 289, B_MSG_CREATE, nullptr, 1);
    ASSERT_EQ(own, nullptr);  // the default handler refuses a missing record
    std::vector<double> g = {0, 0, 1, 1};
    B_ObjCreateRec rec{0, BBATR_StdAttr{0x2000, 0, 1, 0, 0}, g.data(), 4, nullptr, 0};
    own = bobjCreate(s, 289, B_MSG_CREATE, &rec, 1);
    ASSERT_NE(own, nullptr);
    // Creating the figure has already gone through TestProc, so the count restarts here. It must
    // then stay at 1 after the line has been sent the same message, which shows that the line
    // never reached this handler.
    g_calls = 0;
    EXPECT_EQ(bobjSend(own, 0x12345, nullptr), B_OBJ_YES);
    EXPECT_EQ(g_seenCurrent, own);
    // The current node is set for the length of a dispatch only.
    EXPECT_EQ(bobjCurrentNode(0), nullptr);
    B_FigNode* line = Add(s, B_FIGKIND_LINE, {0, 0, 1, 1});
    EXPECT_EQ(bobjSend(line, 0x12345, nullptr), 0);
    EXPECT_EQ(g_calls, 1);
    BOOL used[BGB_LAYER_KEYS] = {};
    // Sent to the whole drawing, the message marks the layers its figures use. Both figures lie on
    // layer 0x2000, which is index 0.
    EXPECT_EQ(bobjSend(zum.z, B_MSG_USEDLAYER, used), 0);
    EXPECT_TRUE(used[0]);
    EXPECT_EQ(bobjSend(own, B_MSG_DELETE, nullptr), 0);
    EXPECT_EQ(s->GetFigureCount(), 1u);
    // Handlers are registered for the whole process, so the kind is given back for the tests that
    // follow.
    bobjRegstFigHandler(289, nullptr);
}

TEST(FigureTree, TransformMovesPointsScalesRadiiAndMirrorsArcs)
{
    Zum zum;
    BGB_CSheet* s = binitSheetCreate(zum.z, 1, nullptr);
    B_FigNode* line = Add(s, B_FIGKIND_LINE, {1, 2, 3, 4});
    B_FigNode* circle = Add(s, B_FIGKIND_CIRCLE, {1, 1, 2});
    B_FigNode* arc = Add(s, B_FIGKIND_ARC, {0, 0, 1, 0.1, 0.5});
    // Two rows of three: x' = 2x + 10 and y' = 2y + 20. The point (1, 2) becomes (12, 24) and (3,
    // 4) becomes (16, 28); the circle's radius 2 is scaled to 4 but not moved.
    const double scaleMove[6] = {2, 0, 10, 0, 2, 20};
    for (B_FigNode* n : {line, circle}) EXPECT_EQ(bobjSend(n, B_MSG_TRANSFORM, (void*)scaleMove), 0);
    EXPECT_EQ(line->geom, (std::vector<double>{12, 24, 16, 28}));
    EXPECT_EQ(circle->geom, (std::vector<double>{12, 22, 4}));
    const double mirrorY[6] = {1, 0, 0, 0, -1, 0};
    bfigSetTransMatrix(mirrorY);
    // With no matrix in the message the transform uses the one set by bfigSetTransMatrix.
    // Mirroring y negates the angles and swaps them, so the arc from 0.1 to 0.5 becomes one from
    // -0.5 to -0.1.
    EXPECT_EQ(bobjSend(arc, B_MSG_TRANSFORM, nullptr), 0);
    const double identity[6] = {1, 0, 0, 0, 1, 0};
    // The matrix set above outlives this test's figures, so the identity is put back for later
    // users.
    bfigSetTransMatrix(identity);
    EXPECT_NEAR(arc->geom[3], -0.5, 1e-12);
    EXPECT_NEAR(arc->geom[4], -0.1, 1e-12);
}

// Declare it before the sequences that use it: locals are destroyed in reverse order, so the
// memory file outlives them.
struct Stream {
    HLMEMFILE h = lmemfileCreate(4096, 4096);
    ~Stream() { lmemfileDestroy(h); }
};

// Nodes live in slabs of 64 KB; when the figures of a drawing are freed
// their slabs go back to the system (one is kept for the next nodes), and
// a node made with new and freed with delete takes the same way.
TEST(FigureTree, TheSlabsOfFreedFiguresGoBackToTheSystem)
{
    // Kept outside the inner scope as plain numbers, because the nodes are gone when their memory
    // is looked at again.
    std::vector<ULONG_PTR> slabs;
    {
        Zum z;
        BGB_CSheet* s = binitSheetCreate(z.z, 1, nullptr);
        for (int i = 0; i < 20000; ++i) {
            B_FigNode* n = Add(s, B_FIGKIND_CIRCLE, {1.0 * i, 2, 3});
            ASSERT_NE(n, nullptr);
            // Clearing the low 16 bits gives the start of the 64 KB slab: a node at 0x12345678
            // lies in the slab at 0x12340000.
            slabs.push_back((ULONG_PTR)n & ~(ULONG_PTR)0xFFFF);
        }
        B_FigNode* own = new B_FigNode;
        own->parent = 0;
        // This node never passed through bobjCreate, so its links are cleared by hand before
        // bfigFreeNode gets it.
        own->next = own->child = own->lastChild = own->prev = nullptr;
        own->geom = {1, 2};
        bfigFreeNode(own);
        std::sort(slabs.begin(), slabs.end());
        slabs.erase(std::unique(slabs.begin(), slabs.end()), slabs.end());
        // With fewer slabs, the limit of one kept at the end would prove little. The upper limit
        // after it divides the nodes by how many fit in a slab and allows two slabs more.
        ASSERT_GE(slabs.size(), 20u);
        // a circle's node holds its three doubles right after it
        EXPECT_LE(slabs.size(), 20000 / (0x10000 / (sizeof(B_FigNode) + 3 * sizeof(double))) + 2);
    }
    int kept = 0;
    for (ULONG_PTR a : slabs) {
        MEMORY_BASIC_INFORMATION mi{};
        // The address is only asked about and not read, since its memory may have gone back to the
        // system.
        ASSERT_NE(VirtualQuery((void*)a, &mi, sizeof(mi)), 0u);
        if (mi.State != MEM_FREE) ++kept;
    }
    EXPECT_LE(kept, 1);
}

// The geometry copy moves exactly n doubles, from and to any byte.
TEST(FigureTree, GeometryCopyMovesExactlyTheDoublesAsked)
{
    for (size_t n = 0; n <= 12; ++n)
        for (size_t skew : {0u, 1u, 4u}) {
            // The longest copy ends at byte 4 + 12 * 8 = 100. The target has 112 bytes, so at
            // least 12 bytes remain behind it to show a write too far.
            BYTE src[12 * 8 + 8], dst[12 * 8 + 16];
            for (size_t i = 0; i < sizeof src; ++i) src[i] = (BYTE)(i * 7 + 1);
            memset(dst, 0xEE, sizeof dst);
            bfigCopyGeom(dst + skew, src + skew, n);
            for (size_t i = 0; i < sizeof dst; ++i) {
                // With n = 2 and skew = 1, bytes 1 to 16 must equal the source and the rest must
                // still hold 0xEE.
                bool inside = i >= skew && i < skew + n * 8;
                ASSERT_EQ(dst[i], inside ? src[i] : 0xEE) << n << " " << skew << " " << i;
            }
        }
}

// A figure's geometry keeps its values in room right after its node until
// it outgrows it; whichever it holds, it acts as a vector of doubles: the
// same steps on both give the same values, values taken from the list
// itself included, and copies, moves and swaps between lists in room and
// lists standing alone keep them.
TEST(FigureTree, GeometryInItsNodesRoomActsAsAVector)
{
    Zum zum;
    BGB_CSheet* s = binitSheetCreate(zum.z, 1, nullptr);
    B_FigNode* a = Add(s, B_FIGKIND_POLYLINE, {1, 2, 3, 4});
    B_FigNode* b = Add(s, B_FIGKIND_POLYGON, {5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(a && b);
    // Ordinary vectors serve as the model: each step is done on a geometry and on its vector, and
    // the two must stay equal.
    std::vector<double> ma = {1, 2, 3, 4}, mb = {5, 6, 7, 8, 9, 10, 11, 12};
    // Belongs to no node, so it has no room to start in and covers the case of a list standing
    // alone.
    B_FigGeom alone;
    std::vector<double> mc;
    unsigned x = 12345;
    // A fixed seed makes a failing step come up again at the same number. The low bits of such a
    // generator vary little, so the upper ones are used. rnd(0) gives 0, which keeps empty lists
    // valid.
    auto rnd = [&](unsigned n) { x = x * 1103515245u + 12345u; return n ? (x >> 8) % n : 0u; };
    // a node made anew now and then: its geometry starts in its room again
    auto renew = [&](B_FigNode*& n, std::vector<double>& m) {
        // At most eight values are kept. The new node is created from the model, so values and
        // model agree again after it.
        m.resize(std::min<size_t>(m.size(), 8));
        B_ObjCreateRec rec{0, BBATR_StdAttr{0x2000, 0, 1, 0, 0}, m.data(), (DWORD)m.size(), nullptr, 0};
        ASSERT_EQ(bobjDelete(n, 0), 0);
        n = bobjCreate(s, 0x7001, B_MSG_CREATE, &rec, 1);
        ASSERT_NE(n, nullptr);
        // n + 1 is the first byte past the node, so equality proves that the values lie in the
        // node's own room.
        ASSERT_EQ((const void*)n->geom.data(), (const void*)(n + 1));
    };
    for (int step = 0; step < 4000; ++step) {
        if (step % 20 == 0) {
            renew(a, ma);
            renew(b, mb);
            // An ASSERT inside the lambda ends the lambda only; the test has to stop itself before
            // it uses a node that may be null.
            if (HasFatalFailure()) return;
        }
        // Built anew at each step, because renew puts other nodes in place of a and b.
        B_FigGeom* gs[3] = {&a->geom, &b->geom, &alone};
        std::vector<double>* ms[3] = {&ma, &mb, &mc};
        unsigned w = rnd(3), o = rnd(3);
        B_FigGeom& g = *gs[w];
        std::vector<double>& m = *ms[w];
        double v = step;
        switch (rnd(11)) {
        case 0: g.push_back(v); m.push_back(v); break;
        // The value comes from the list itself, so it must be taken before growing moves the list.
        case 1: if (!m.empty()) { g.push_back(g[0]); m.push_back(m[0]); } break;
        case 2: { size_t n = rnd(11); g.resize(n, v); m.resize(n, v); break; }
        case 3: { size_t at = rnd((unsigned)m.size() + 1); g.insert(g.begin() + at, v); m.insert(m.begin() + at, v); break; }
        case 4: {
            size_t at = rnd((unsigned)m.size() + 1), n = rnd((unsigned)m.size() + 1);
            // std::vector doesn't allow inserting a range of itself, so the model goes through a
            // copy, while the geometry has to manage it directly.
            std::vector<double> src(m.begin(), m.begin() + n);
            g.insert(g.begin() + at, g.begin(), g.begin() + n);
            m.insert(m.begin() + at, src.begin(), src.end());
            break;
        }
        case 5: if (!m.empty()) { size_t at = rnd((unsigned)m.size()); g.erase(g.begin() + at); m.erase(m.begin() + at); } break;
        case 6: if (rnd(4) == 0) { g.clear(); m.clear(); } break;
        case 7: if (w != o) { g = *gs[o]; m = *ms[o]; } break;
        // The source's model is cleared, so a geometry that was moved from must be empty and not
        // merely valid.
        case 8: if (w != o) { g = std::move(*gs[o]); m = *ms[o]; ms[o]->clear(); } break;
        case 9: if (w != o) { g.swap(*gs[o]); m.swap(*ms[o]); } break;
        default: { size_t n = rnd(10); g.assign(n, v); m.assign(n, v); break; }
        }
        // All three lists are checked after each step, so a change that spills into an uninvolved
        // list is caught too.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(*gs[i], *ms[i]) << step << " " << i;
            ASSERT_GE(gs[i]->capacity(), gs[i]->size());
        }
    }
    B_FigGeom copy(a->geom);
    EXPECT_EQ(copy, ma);
    EXPECT_EQ(std::vector<double>(b->geom), mb);
}

// A node's text holds any bytes in one pointer, owning nothing while empty;
// it acts as a string of the run-time: the same steps on texts of nodes and
// one standing alone as on strings give the same bytes, sources taken from
// the text itself, copies, moves, swaps and self-assignment included.
TEST(FigureTree, TextOfANodeActsAsAString)
{
    static_assert(sizeof(B_FigText) == sizeof(void*) && sizeof(B_FigAttrs) == sizeof(void*));
    static_assert(std::is_nothrow_move_constructible_v<B_FigText> && std::is_nothrow_move_assignable_v<B_FigText>);
    Zum zum;
    BGB_CSheet* s = binitSheetCreate(zum.z, 1, nullptr);
    B_FigNode* a = Add(s, B_FIGKIND_LINE, {0, 0, 1, 0});
    B_FigNode* b = Add(s, B_FIGKIND_POLYLINE, {0, 0, 1, 1});
    ASSERT_TRUE(a && b);
    // A figure made without text holds no memory for it, yet c_str must still give a valid empty
    // string.
    EXPECT_EQ(a->text.capacity(), 0u);
    EXPECT_STREQ(a->text.c_str(), "");
    B_FigText alone;
    B_FigText* ts[3] = {&a->text, &b->text, &alone};
    std::string ms[3];
    unsigned x = 54321;
    auto rnd = [&](unsigned n) { x = x * 1103515245u + 12345u; return n ? (x >> 8) % n : 0u; };
    auto bytes = [&](size_t n) {
        std::string r;
        // About a quarter of the bytes are forced to zero, so texts with NULs inside come up all
        // the time.
        for (size_t i = 0; i < n; ++i) r += (char)(rnd(4) == 0 ? 0 : rnd(256));
        return r;
    };
    const char* cstrs[] = {"", "a", "寸法", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
    for (int step = 0; step < 6000; ++step) {
        unsigned w = rnd(3), o = rnd(3);
        B_FigText& t = *ts[w];
        std::string& m = ms[w];
        // at + n may run past the end. The model's substr cuts it there, and the text is then
        // given src.size(), the length already cut.
        size_t at = rnd((unsigned)m.size() + 1), n = rnd((unsigned)m.size() + 2);
        switch (rnd(15)) {
        case 0: { char c = (char)rnd(3); t += c; m += c; break; }
        case 1: { std::string src = bytes(rnd(40)); t.append(src.data(), src.size()); m.append(src); break; }
        case 2: { std::string src = m.substr(at, n); t.append(t.data() + at, src.size()); m += src; break; }
        // The source points into the text that is being appended to, so it has to survive a move
        // to a larger buffer.
        case 3: { size_t k = rnd(70); char c = (char)rnd(256); t.resize(k, c); m.resize(k, c); break; }
        case 4: { std::string src = m.substr(at, n); t.assign(t.data() + at, src.size()); m = src; break; }
        // Assigns the text a piece of itself, so the bytes may overlap and must not be lost before
        // they are copied.
        case 5: { std::string src = bytes(rnd(30)); if (rnd(2)) t = src; else t.assign(src); m = src; break; }
        case 6: { const char* c = cstrs[rnd(4)]; if (rnd(2)) t = c; else t.assign(c); m = c; break; }
        case 7: t = *ts[o]; m = std::string(ms[o]); break;   // self-assignment too
        case 8: if (w != o) { t = std::move(*ts[o]); m = ms[o]; ms[o].clear(); } break;
        case 9: t.swap(*ts[o]); m.swap(ms[o]); break;
        case 10: if (rnd(4) == 0) { t.clear(); m.clear(); } break;
        case 11: {
            // The string goes over whole, whereas its c_str form ends at the first NUL; text and
            // model must shorten alike.
            std::string src = bytes(rnd(12));
            if (rnd(2)) { t += src; m += src; }
            else { t += src.c_str(); m += src.c_str(); }
            break;
        }
        case 12: { size_t k = rnd(20); char c = (char)rnd(256); t.assign(k, c); m.assign(k, c); break; }
        // Moves the text out, copies it and moves the copy back. The model stays as it is, so
        // nothing may get lost on the way.
        case 13: { B_FigText moved(std::move(t)); EXPECT_TRUE(t.empty()); B_FigText copy(moved); t = std::move(copy); break; }
        default: if (!m.empty()) { size_t i = rnd((unsigned)m.size()); char c = (char)rnd(256); t[i] = c; m[i] = c; } break;
        }
        for (int i = 0; i < 3; ++i) {
            const B_FigText& u = *ts[i];
            const std::string& v = ms[i];
            ASSERT_EQ(u.size(), v.size()) << step << " " << i;
            ASSERT_TRUE(u == v && !(u != v) && v == u) << step << " " << i;
            ASSERT_EQ(std::string(u), v);
            // The byte behind the last one must be NUL even when the text itself contains NULs.
            ASSERT_EQ(u.c_str()[u.size()], '\0');
            ASSERT_EQ((size_t)(u.end() - u.begin()), v.size());
            ASSERT_EQ(u.empty(), v.empty());
            ASSERT_EQ(u == v.c_str(), v == v.c_str());
            ASSERT_EQ(u == *ts[(i + 1) % 3], v == ms[(i + 1) % 3]);
            size_t p = rnd((unsigned)v.size() + 2), k = rnd(5);
            char c = (char)rnd(3);
            // A slice of the text, with \x01 appended in about one of three cases, so searches
            // that hit and searches that miss both occur.
            std::string needle = v.substr(std::min(p, v.size()), k) + (rnd(3) ? "" : "\x01");
            ASSERT_EQ(u.find(c, p / 2), v.find(c, p / 2));
            ASSERT_EQ(u.find(needle, p / 2), v.find(needle, p / 2));
            ASSERT_EQ(u.find(needle.c_str(), p / 2), v.find(needle.c_str(), p / 2));
            // substr throws for a start beyond the end, and p can be one past it; that case is
            // tested after the loop.
            if (p <= v.size()) {
                ASSERT_EQ(u.substr(p, k), v.substr(p, k));
            }
        }
    }
    EXPECT_THROW(alone.substr(alone.size() + 1), std::out_of_range);
}

// A node's further attributes act as a vector of records, owning nothing
// while there are none.
TEST(FigureTree, FurtherAttributesOfANodeActAsAVector)
{
    Zum zum;
    BGB_CSheet* s = binitSheetCreate(zum.z, 1, nullptr);
    B_FigNode* a = Add(s, B_FIGKIND_LINE, {0, 0, 1, 1});
    B_FigNode* b = Add(s, B_FIGKIND_LINE, {0, 0, 2, 2});
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->attrs.empty());
    EXPECT_EQ(a->attrs.begin(), a->attrs.end());
    B_FigAttrs alone;
    B_FigAttrs* as[3] = {&a->attrs, &b->attrs, &alone};
    std::vector<tagB_FigAttrRec> ms[3];
    unsigned x = 777;
    auto rnd = [&](unsigned n) { x = x * 1103515245u + 12345u; return n ? (x >> 8) % n : 0u; };
    for (int step = 0; step < 4000; ++step) {
        unsigned w = rnd(3), o = rnd(3);
        B_FigAttrs& t = *as[w];
        std::vector<tagB_FigAttrRec>& m = ms[w];
        // Up to eight data bytes, so records without data occur as well.
        tagB_FigAttrRec r{(DWORD)step, std::vector<BYTE>(rnd(9), (BYTE)step)};
        switch (rnd(9)) {
        case 0: t.push_back(r); m.push_back(r); break;
        // The move empties c; r stays whole for the model.
        case 1: { tagB_FigAttrRec c = r; t.push_back(std::move(c)); m.push_back(r); break; }
        case 2: if (!m.empty()) { size_t i = rnd((unsigned)m.size()); t.erase(t.begin() + i); m.erase(m.begin() + i); } break;
        case 3: if (rnd(3) == 0) { t.clear(); m.clear(); } break;
        case 4: t = *as[o]; m = std::vector<tagB_FigAttrRec>(ms[o]); break;   // self-assignment too
        case 5: if (w != o) { t = std::move(*as[o]); m = ms[o]; ms[o].clear(); } break;
        case 6: t.swap(*as[o]); m.swap(ms[o]); break;
        // Changes a stored record in place. Since the other lists are compared as well, copies
        // sharing their data would show up.
        case 7: if (!m.empty()) { size_t i = rnd((unsigned)m.size()); t[i].data.push_back(1); m[i].data.push_back(1); } break;
        default: t = ms[o]; m = std::vector<tagB_FigAttrRec>(ms[o]); break;
        }
        for (int i = 0; i < 3; ++i) {
            const B_FigAttrs& u = *as[i];
            ASSERT_EQ(u.size(), ms[i].size()) << step << " " << i;
            ASSERT_EQ(u.empty(), ms[i].empty());
            size_t k = 0;
            for (const tagB_FigAttrRec& e : u) {
                ASSERT_EQ(e.no, ms[i][k].no) << step << " " << i;
                ASSERT_EQ(e.data, ms[i][k].data) << step << " " << i;
                ++k;
            }
            std::vector<tagB_FigAttrRec> v = u;
            ASSERT_EQ(v.size(), k);
        }
    }
}

// Past a few slabs the pool takes 1 MB blocks of them: a block stays while
// a node lives in it, its empty slabs serve the next nodes first, and it
// goes back to the system whole with its last node.
TEST(FigureTree, ABlockOfSlabsGoesBackWithItsLastNode)
{
    // Gives the start of the system allocation an address belongs to, or null once that memory is
    // free.
    auto base = [](const void* p) {
        MEMORY_BASIC_INFORMATION mi{};
        VirtualQuery(p, &mi, sizeof(mi));
        return mi.State == MEM_FREE ? (void*)nullptr : mi.AllocationBase;
    };
    std::vector<B_FigNode*> nodes;
    void* block = nullptr;
    {
        Zum z;
        BGB_CSheet* s = binitSheetCreate(z.z, 1, nullptr);
        for (int i = 0; i < 40000; ++i) nodes.push_back(Add(s, B_FIGKIND_CIRCLE, {1.0 * i, 2, 3}));
        // The last node is the survivor: after so many nodes the pool has long gone over to whole
        // blocks.
        B_FigNode* keep = nodes.back();
        block = base(keep);
        ASSERT_NE(block, nullptr);
        MEMORY_BASIC_INFORMATION mi{};
        ASSERT_NE(VirtualQuery(block, &mi, sizeof(mi)), 0u);
        // One region of 0x100000 bytes from the block's start means the whole megabyte is taken as
        // one piece.
        EXPECT_EQ(mi.RegionSize, 0x100000u);
        std::vector<void*> regions;
        // Looked up while the nodes still live, because after the deletion their blocks may no
        // longer be found from them.
        for (B_FigNode* n : nodes) regions.push_back(base(n));
        nodes.pop_back();
        for (B_FigNode* n : nodes) ASSERT_EQ(bobjDelete(n, 0), 0);
        // only the survivor's block and one spare slab are held
        std::sort(regions.begin(), regions.end());
        regions.erase(std::unique(regions.begin(), regions.end()), regions.end());
        int held = 0;
        for (void* r : regions)
            if (r != block && base(r)) ++held;
        EXPECT_LE(held, 1);
        EXPECT_EQ(base(block), block);
        // the block's empty slabs take the next nodes
        for (int i = 0; i < 5000; ++i) {
            B_FigNode* n = Add(s, B_FIGKIND_LINE, {0, 0, 1.0 * i, 1});
            // The block is held by the survivor and nearly empty, so all 5000 lines must find
            // their place in it.
            ASSERT_EQ(base(n), block) << i;
        }
        // The 5000 new lines and the surviving circle.
        EXPECT_EQ(bfigCountFigures(z.z), 5001u);
    }
    // The drawing is gone, and with it the last node of the block. The spare slab the pool may
    // keep must not hold this block back.
    EXPECT_EQ(base(block), nullptr);
}

TEST(FigureTree, NodeSequenceRoundTripKeepsEveryField)
{
    Zum src, dst;
    BGB_CSheet* a = binitSheetCreate(src.z, 1, nullptr);
    BGB_CSheet* b = binitSheetCreate(dst.z, 1, nullptr);
    AddEveryKind(a);
    Stream st;
    {
        // The writer ends with this scope, before the memory file is rewound and read.
        B_CFSEQ w;
        ASSERT_TRUE(w.Create(B_FSEQ_MEM, st.h, 0x10000, 0));
        BFG_CNodeSeq ns(&w, 2);
        BFG_CWalkTop walk(a);
        while (B_FigNode* n = walk.Next()) ASSERT_EQ(bobjSend(n, B_MSG_WRITE, &ns), 0);
        // Eight figures at the top and the two children of the group: a child is written as a
        // group of its own.
        EXPECT_EQ(ns.GetGrpCount(), 10u);
    }
    lmemfileRewind(st.h);
    B_CFSEQ r;
    ASSERT_TRUE(r.Create(B_FSEQ_MEM, st.h, 0x10000, 0));
    BFG_CSeqNode seq(&r);
    ASSERT_TRUE(bfigStartOfLoad(dst.z, 0));
    while (r.GetRecKind() == BFG_REC_GROUP) ASSERT_NE(bobjSequential(b, &seq, 1, nullptr), nullptr);
    // The loop also ends at a record of another kind, so the test demands that the records ran out
    // and that no error was noted.
    EXPECT_EQ(r.GetRecKind(), B_FSEQ_NOREC);
    EXPECT_EQ(r.GetError(), 0u);
    // Loading is framed by bfigStartOfLoad and bfigEndOfLoad; the drawings are compared only after
    // the closing call.
    ASSERT_TRUE(bfigEndOfLoad(dst.z));
    ExpectSheetFiguresEqual(a, b, "sheet");
    EXPECT_GT(bfigGetNextGrpNo(dst.z), 0u);
    EXPECT_EQ(bfigCountFigures(dst.z), 10u);
}

// A serialized figure with one change applied, and what reading must do.
struct Corrupt {
    const char* what;
    void (*edit)(std::vector<BYTE>&);
};

// Gives the bytes of one valid line, the shape each corrupt case starts from.
std::vector<BYTE> WriteLine()
{
    Zum zum;
    BGB_CSheet* s = binitSheetCreate(zum.z, 1, nullptr);
    B_FigNode* n = Add(s, B_FIGKIND_LINE, {0, 0, 1, 1});
    Stream st;
    B_CFSEQ w;
    w.Create(B_FSEQ_MEM, st.h, 0x10000, 0);
    BFG_CNodeSeq ns(&w, 2);
    bobjSend(n, B_MSG_WRITE, &ns);
    // The writer is closed before the size is taken, so the bytes read back are the finished
    // sequence.
    w.Destroy();
    std::vector<BYTE> v(lmemfileGetSize(st.h));
    lmemfileRewind(st.h);
    lmemfileRead(st.h, v.data(), (DWORD)v.size());
    return v;
}

// Offsets in the line's records: group 0..23, head 24..35, attr 36..59,
// form 60.. (its count of doubles at 72, the doubles from 76)
TEST(FigureTree, MalformedFigureRecordsAreRefusedWithoutKeepingAFigure)
{
    // Each edit breaks one rule and leaves the other bytes alone. The cut at 70 ends ten bytes
    // into the form, before its count at 72; the count 0x10000000 would ask for 2 GB of doubles.
    Corrupt cases[] = {
        {"cut before the end of the group", [](std::vector<BYTE>& v) { v.resize(v.size() - 8); }},
        {"cut inside the form", [](std::vector<BYTE>& v) { v.resize(70); }},
        {"form count of doubles too large", [](std::vector<BYTE>& v) { DWORD n = 0x10000000; memcpy(&v[72], &n, 4); }},
        {"line with three doubles", [](std::vector<BYTE>& v) { DWORD n = 3; memcpy(&v[72], &n, 4); }},
        {"standard attribute of the wrong size", [](std::vector<BYTE>& v) { DWORD n = 19; memcpy(&v[36], &n, 4); }},
        {"record size below its head", [](std::vector<BYTE>& v) { DWORD n = 4; memcpy(&v[24], &n, 4); }},
        {"not a number in the geometry", [](std::vector<BYTE>& v) { DWORD nan[2] = {0, 0x7FF80000}; memcpy(&v[76], nan, 8); }},
        {"group deeper than the limit", [](std::vector<BYTE>& v) {
             // The first 36 bytes are the group record and its head. Repeated without the rest,
             // each copy opens another group inside the one before, five levels past the limit.
             std::vector<BYTE> grp(v.begin(), v.begin() + 36);
             std::vector<BYTE> out;
             for (int i = 0; i < BFG_SEQ_MAXDEPTH + 5; ++i) out.insert(out.end(), grp.begin(), grp.end());
             v = out;
         }},
    };
    for (const Corrupt& c : cases) {
        // Written anew for each case, so the edits don't add up.
        std::vector<BYTE> v = WriteLine();
        c.edit(v);
        Stream st;
        lmemfileWrite(st.h, v.data(), (DWORD)v.size());
        lmemfileRewind(st.h);
        Zum zum;
        BGB_CSheet* s = binitSheetCreate(zum.z, 1, nullptr);
        B_CFSEQ r;
        ASSERT_TRUE(r.Create(B_FSEQ_MEM, st.h, 0x10000, 0));
        BFG_CSeqNode seq(&r);
        EXPECT_EQ(bobjSequential(s, &seq, 1, nullptr), nullptr) << c.what;
        EXPECT_NE(seq.GetErrNo(), 0u) << c.what;
        // Besides the null result and the error number, the sheet must be as empty as before: a
        // figure begun and then refused may stay neither in the count nor in the list.
        EXPECT_EQ(s->GetFigureCount(), 0u) << c.what;
        EXPECT_EQ(s->GetFirstTop(), nullptr) << c.what;
    }
}

}  // namespace

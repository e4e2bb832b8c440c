// The print controller: the paper table, the papers of the test
// environment's second queue and their matching, the built-in papers, the
// magnification of a drawing's paper on a printer paper, the free-size
// paper, the combo forwarders, the default printer's refresh, and the
// printed count written back into a drawing file.
#include "print_fixture.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include <cmath>
#include <random>

using namespace printtest;

namespace {

// Drives the print controller through the program's fixture, mostly on a controller made for one
// test. Papers come from a named queue or the built-in list, are matched against the standard
// kinds, and the printer halves are then read back, so matching must run before a rate or a
// printer half is asked for. Sizes are in tenths of a millimetre, which makes A4 2100 x 2970. The
// later tests use the program's shared controller, whose papers follow the default printer, and a
// drawing file whose lock decides whether the printed count may be written.
CVelkApp g_app;
using PrintCtrl = PrintProgram;

tagPaperInfo Paper(const char* name, WORD code, int w, int h)
{
    // Zeroing first leaves the fields not set here at 0, bPrinterPaper among them, and a later
    // test relies on that to see SetUserPaper set it.
    tagPaperInfo p = {};
    // The size given counts the terminator, so a name that is too long is cut and still ends in a
    // zero.
    lstrcpynA(p.szName, name, sizeof p.szName);
    p.wPaperCode = code;
    p.nWidth = w;
    p.nHeight = h;
    return p;
}

// A controller of the test's own beside the program's: the program's
// print-access object stays in its slot.
struct LocalCtrl {
    // Members are initialised in declaration order, so the slot is read before the next line
    // constructs a controller. Swapping the two would save the slot as it stands after
    // construction.
    void* savedAccess = BGB_sCSys.m_pPrintAccess;
    CVelkPrintCtrl* c = new CVelkPrintCtrl;
    // The slot is put back after the delete, so whatever the controller's destructor does to it is
    // overwritten as well.
    ~LocalCtrl()
    {
        delete c;
        BGB_sCSys.m_pPrintAccess = savedAccess;
    }
    CVelkPrintCtrl* operator->() { return c; }
    CVelkPrintCtrl& operator*() { return *c; }
};

// A controller whose printer halves are the standard sizes (the built-in
// papers matched).
void MatchBuiltins(CVelkPrintCtrl& c)
{
    // The list ends with this call, while the caller goes on using the printer halves that the
    // matching filled.
    CVelkPaperList list(16, 16);
    c.FillBuiltinPapers(&list);
    // TRUE also clears a user paper, which a controller fresh from LocalCtrl does not have anyway.
    c.MatchStandardPapers(TRUE, &list);
}

std::string ReadAll(const std::string& path) { return convtest::ReadBytes(path); }

FILETIME WriteTime(const std::string& path)
{
    // The result of the read is not looked at, but the zeroed structure gives a file that cannot
    // be read the time 0 instead of stack contents.
    WIN32_FILE_ATTRIBUTE_DATA a = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a);
    return a.ftLastWriteTime;
}

// The printed count a drawing file holds (12 bytes before the end of its
// document record), or -1.
long StoredCount(const std::string& bytes)
{
    DWORD first = 0, end = 0;
    // A file shorter than the head holds no positions to follow.
    if (bytes.size() < BFL_ZUMHEAD_SIZE) return -1;
    // The head keeps the position of the first record at byte 68 and the end of the records at
    // byte 72.
    memcpy(&first, bytes.data() + 68, 4);
    memcpy(&end, bytes.data() + 72, 4);
    // Both limits are needed: the end comes from the file itself and may lie beyond the bytes
    // really there. Each pass needs 8 bytes for the record's size and kind.
    for (DWORD at = first; at + 8 <= end && at + 8 <= bytes.size();) {
        DWORD size, kind;
        memcpy(&size, bytes.data() + at, 4);
        memcpy(&kind, bytes.data() + at + 4, 4);
        // A size below 8 could not cover the record's own head, and a size of 0 would keep the
        // walk on the same spot for ever.
        if (size < 8 || at + size > bytes.size()) return -1;
        if (kind == 0x1000F) {
            DWORD n;
            // A document record at 100 with a size of 40 ends at 140, so its count is read from
            // bytes 128 to 131.
            memcpy(&n, bytes.data() + at + size - 12, 4);
            return (long)n;
        }
        at += size;
    }
    return -1;
}

} // namespace

TEST_F(PrintCtrl, PaperTableUserPaperAndKindsOutOfRange)
{
    LocalCtrl local;
    CVelkPrintCtrl& c = *local;
    // Kind 8 is the free size with an empty row, and kind 10, AUTO, carries -1 for both sides. A0
    // and B1 have code 0, while A2, A4 and B4 have the Windows paper codes 66, 9 and 12.
    struct {
        int kind;
        const char* name;
        int w, h;
        WORD code;
    } papers[] = {{0, "A0", 8410, 11890, 0}, {2, "A2", 4200, 5940, 66}, {4, "A4", 2100, 2970, 9},
                  {6, "B4", 2570, 3640, 12}, {8, "", 0, 0, 0},            {10, "AUTO", -1, -1, 0},
                  {11, "B1", 7280, 10300, 0}};
    for (const auto& p : papers) {
        // No printer was read on this controller, so the standard halves do not depend on one.
        EXPECT_STREQ(c.GetPaper(p.kind).std.szName, p.name) << p.kind;
        EXPECT_EQ(c.GetPaper(p.kind).std.nWidth, p.w);
        EXPECT_EQ(c.GetPaper(p.kind).std.nHeight, p.h);
        EXPECT_EQ(c.GetPaper(p.kind).std.wPaperCode, p.code);
    }
    tagPaperInfo out = Paper("x", 1, 1, 1);
    // AUTO is in the printer half from the start, before any matching.
    EXPECT_TRUE(c.GetPrinterPaper(10, &out));
    EXPECT_STREQ(out.szName, "AUTO");
    // The kinds run from 0 to 12, so -1 and 13 are the nearest values outside on either side.
    for (int bad : {-1, 13, (int)CVelkPrintCtrl::PAPER_NONE}) {
        // Filled again on each pass, otherwise the record emptied by the pass before would satisfy
        // the check.
        out = Paper("x", 1, 1, 1);
        EXPECT_FALSE(c.GetPrinterPaper(bad, &out)) << bad;
        EXPECT_EQ(out.wPaperCode, 0) << "nothing chosen gives an empty record";
    }
    tagPaperInfo user = Paper("ユーザ定義", 256, 1234, 2345);
    EXPECT_FALSE(c.GetUserPaper(&out));
    c.SetUserPaper(&user);
    // The mark is set in the caller's own record, which Paper had left at 0.
    EXPECT_EQ(user.bPrinterPaper, 1);
    ASSERT_TRUE(c.GetUserPaper(&out));
    EXPECT_EQ(out.nWidth, 1234);
    // a re-match keeps the user paper unless asked to clear it
    CVelkPaperList list(16, 16);
    c.FillBuiltinPapers(&list);
    c.MatchStandardPapers(FALSE, &list);
    // A null pointer asks just whether there is a user paper, without copying it.
    EXPECT_TRUE(c.GetUserPaper(nullptr));
    c.MatchStandardPapers(TRUE, &list);
    EXPECT_FALSE(c.GetUserPaper(nullptr));
    c.SetUserPaper(&user);
    c.SetUserPaper(nullptr);
    EXPECT_FALSE(c.GetUserPaper(nullptr));
    // 255 as a signed char is -1. Without the cast the comparison would be made against the int
    // 255 and fail.
    EXPECT_EQ(c.GetPaperComboSel(), (signed char)255) << "no print dialog open";
}

TEST_F(PrintCtrl, TheSecondQueuesPapersAndWhichStandardKindsTheyMatch)
{
    LocalCtrl local;
    CVelkPrintCtrl& c = *local;
    // The queue is named here, so the default printer need not be changed for this test.
    c.ReadPrinterPapers("VQPAPER", "CUPS:VQPAPER", nullptr);
    struct {
        const char* name;
        WORD code;
        int w, h;
    } listed[] = {{"A4", 9, 2104, 2974},  {"A3", 8, 2970, 4200},       {"A3 横", 76, 4200, 2970},
                  {"B4 (JIS)", 12, 2570, 3640}, {"B5 (JIS)", 13, 1820, 2570}, {"ユーザ定義 A2", 256, 4200, 5940}};
    ASSERT_EQ(c.GetPrinterPaperCount(), 6);
    // NextPrinterPaper walks from a position kept in the controller, and rewinding puts it on the
    // first paper. The papers then come in the queue's own order.
    c.RewindPrinterPapers();
    for (const auto& l : listed) {
        tagPaperInfo p;
        ASSERT_TRUE(c.NextPrinterPaper(&p));
        EXPECT_STREQ(p.szName, l.name);
        EXPECT_EQ(p.wPaperCode, l.code) << l.name;
        EXPECT_EQ(p.nWidth, l.w) << l.name;
        EXPECT_EQ(p.nHeight, l.h) << l.name;
        EXPECT_EQ(p.bPrinterPaper, 0);
    }
    tagPaperInfo end = Paper("x", 1, 1, 1);
    // Past the last paper the answer is FALSE and the record is emptied, so nothing of the "x"
    // paper remains.
    EXPECT_FALSE(c.NextPrinterPaper(&end));
    EXPECT_EQ(end.wPaperCode, 0);
    EXPECT_TRUE(c.HasPaperCode(76));
    // The queue has a paper of A2 size, but under code 256, so the code of A2 itself is not found.
    EXPECT_FALSE(c.HasPaperCode(66));

    // With no list given, the papers just read from the queue are matched.
    c.MatchStandardPapers(TRUE, nullptr);
    struct {
        int kind;
        const char* name;
        WORD code;
    } matched[] = {{4, "A4", 9}, {3, "A3", 8}, {6, "B4 (JIS)", 12}, {7, "B5 (JIS)", 13},
                   // the A2-sized paper is named "ユーザ": A2 stays unmatched
                   {2, "", 0}, {0, "", 0}, {1, "", 0}, {5, "", 0}, {11, "", 0}, {12, "", 0}};
    for (const auto& m : matched) {
        const tagPaperInfo& p = c.GetPaper(m.kind).printer;
        EXPECT_STREQ(p.szName, m.name) << m.kind;
        EXPECT_EQ(p.wPaperCode, m.code) << m.kind;
        if (m.code) {
            // The queue's A4 measures 2104 x 2974, yet its printer half holds 2100 x 2970. Name
            // and code come from the printer, the size from the standard.
            EXPECT_EQ(p.nWidth, c.GetPaper(m.kind).std.nWidth) << "kept with the standard size";
            EXPECT_EQ(p.nHeight, c.GetPaper(m.kind).std.nHeight);
        }
    }
    // the built-in papers take the codes this printer lists, 256 for the rest
    CVelkPaperList builtin(16, 16);
    c.FillBuiltinPapers(&builtin);
    // The ten papers follow the order of the kinds with 8, 9 and 10 left out, so B1 and B2, kinds
    // 11 and 12, come last.
    ASSERT_EQ(builtin.GetSize(), 10u);
    const char* names[10] = {"A0", "A1", "A2", "A3", "A4", "B3", "B4", "B5", "B1", "B2"};
    // A2 gets 256 because the lookup goes by code: the queue does not list 66, although one of its
    // papers has the size.
    const WORD codes[10] = {256, 256, 256, 8, 9, 256, 12, 13, 256, 256};
    for (UINT i = 0; i < 10; ++i) {
        EXPECT_STREQ(builtin.GetAt(i)->szName, names[i]);
        EXPECT_EQ(builtin.GetAt(i)->wPaperCode, codes[i]) << names[i];
    }
}

TEST_F(PrintCtrl, MatchingIsStrictWithinHalfAMillimetreAndSkipsUserPapers)
{
    struct Case {
        const char* what;
        // A4 at 2104 is 4 units off and matches, at 2105 it is 5 off and does not. That case and
        // the sideways one also hold a paper that does match, since a list without any match is
        // replaced by the built-in papers and would hide the refusal.
        std::vector<tagPaperInfo> papers;
        int kind;             // the kind looked at
        WORD code;            // its printer half's code afterwards
        // It is read from kind 0: no list here holds a paper of A0 size, so a code there can come
        // from the built-in papers alone. The code 256 at the kind looked at would not tell a user
        // paper from a built-in one.
        bool fellBack;        // the built-in papers were matched instead
    } cases[] = {
        {"a little off", {Paper("A4 wide", 9, 2104, 2974)}, 4, 9, false},
        {"half a millimetre off", {Paper("A4 wide", 9, 2105, 2970), Paper("A3", 8, 2970, 4200)}, 4, 0, false},
        {"sideways", {Paper("A3 sideways", 76, 4200, 2970), Paper("A4", 9, 2100, 2970)}, 3, 0, false},
        {"user papers only", {Paper("ﾕｰｻﾞ A4", 256, 2100, 2970), Paper("ユーザ A3", 256, 2970, 4200)}, 4, 256, true},
        // bytes of "ユーザ" straddling two characters are no such name
        {"bytes across characters", {Paper("\x88\x83\x86\x81\x5B\x83\x55", 9, 2100, 2970)}, 4, 9, false},
        {"nothing near", {Paper("Letter", 1, 2159, 2794)}, 6, 256, true},
    };
    for (const Case& k : cases) {
        // A new controller for each case keeps the matches of one list out of the next.
        LocalCtrl local;
    CVelkPrintCtrl& c = *local;
        CVelkPaperList list(8, 8);
        for (const tagPaperInfo& p : k.papers) list.Add(&p);
        c.MatchStandardPapers(TRUE, &list);
        EXPECT_EQ(c.GetPaper(k.kind).printer.wPaperCode, k.code) << k.what;
        // after a fall-back every standard kind has a paper
        EXPECT_EQ(c.GetPaper(0).printer.wPaperCode != 0, k.fellBack) << k.what;
        EXPECT_EQ(c.GetPaper(10).printer.nWidth, -1) << "AUTO stays";
    }
}

TEST_F(PrintCtrl, MagnificationOfTheDrawingsPaperOnAPrinterPaper)
{
    LocalCtrl local;
    CVelkPrintCtrl& c = *local;
    // The rate is measured against the printer halves, so they must be filled before the first
    // calculation.
    MatchBuiltins(c);
    BGB_CZum* z = bgbZumNew();
    // The expected rates agree with the ratio of the paper diagonals: A4's 3637.4 over A3's 5144.0
    // gives 70.7119. A1 on A3 comes to about 49.96 and is brought to exactly 50. Kinds without a
    // usable size on either side give 100.
    struct Case {
        signed char drawing;
        int printer;
        double rate;
        double tolerance;
    } cases[] = {
        {1, 3, 50.0, 0},   {3, 4, 70.7119, 0.001}, {3, 1, 200.0, 0}, {4, 2, 200.0, 0}, {4, 3, 141.4190, 0.001},
        {0, 4, 25.0, 0},   {6, 4, 81.6329, 0.001}, {3, 3, 100.0, 0}, {9, 3, 100.0, 0}, {10, 3, 100.0, 0},
        {3, 13, 100.0, 0}, {3, 8, 100.0, 0},  // a printer half without a paper
    };
    for (const Case& k : cases) {
        z->SetPaperSize(k.drawing);
        double r = c.CalcPrintRate(z, k.printer);
        // A tolerance of 0 asks for the exact value, which tells a snapped rate from one that is
        // merely close.
        if (k.tolerance)
            EXPECT_NEAR(r, k.rate, k.tolerance) << (int)k.drawing << " on " << k.printer;
        else
            EXPECT_EQ(r, k.rate) << (int)k.drawing << " on " << k.printer;
    }
    // a free-size drawing is measured from its paper area and never snaps
    z->SetPaperSize(8);
    z->SetZumenScale(1, 10);
    // At 1/10 this area is a paper of 841 x 595 mm, nearly A1, so its rate falls just short of 50,
    // where a standard paper would snap.
    z->SetPaperArea(tagRAREA{0, 0, 8410, 5950});
    double r = c.CalcPrintRate(z, 3);
    EXPECT_NEAR(r, 49.9323, 0.001);
    EXPECT_NE(r, 50.0);
    // with a sheet group its paper scale rate counts
    BGB_CSheetGrp* g = z->AddSheetGrp();
    g->SetPaperSize(8);
    // 16820 x 11900 times 0.5 is the 8410 x 5950 of the drawing above, so the same rate is
    // expected. Leaving the paper scale rate out would halve it to about 24.97.
    g->SetPaperScaleRate(0.5);
    g->SetPaperArea(tagRAREA{0, 0, 16820, 11900});
    ASSERT_TRUE(z->SetActiveSheetGrp(g));
    EXPECT_NEAR(c.CalcPrintRate(z, 3), 49.9323, 0.001);
    // Both areas are emptied, the drawing's and the group's, so neither leaves an extent to divide
    // by.
    z->SetPaperArea(tagRAREA{0, 0, 0, 0});
    g->SetPaperArea(tagRAREA{0, 0, 0, 0});
    EXPECT_EQ(c.CalcPrintRate(z, 3), 100.0) << "a paper without extent prints full size";
    bgbZumDelete(z);
}

TEST_F(PrintCtrl, TheFreeSizePaperOfADrawing)
{
    BGB_CZum* z = bgbZumNew();
    tagPaperInfo p = Paper("x", 1, 1, 1);
    z->SetPaperSize(3);
    // A drawing of a standard kind has no free-size paper, and the record is emptied along with
    // the FALSE.
    EXPECT_FALSE(CVelkPrintCtrl::GetFreePaper(z, &p));
    EXPECT_EQ(p.wPaperCode, 0);
    z->SetPaperSize(8);
    z->SetZumenScale(1, 100);
    z->SetPaperArea(tagRAREA{0, 0, 60000, 40000});
    ASSERT_TRUE(CVelkPrintCtrl::GetFreePaper(z, &p));
    EXPECT_STREQ(p.szName, "任意");
    EXPECT_EQ(p.wPaperCode, 256);
    // 60000 x 40000 at 1/100 is 600 x 400 mm, or 6000 x 4000 units. The shorter side becomes the
    // width however the drawing lies.
    EXPECT_EQ(p.nWidth, 4000) << "portrait";
    EXPECT_EQ(p.nHeight, 6000);
    BGB_CSheetGrp* g = z->AddSheetGrp();
    g->SetPaperSize(8);
    // The active group's dimensions are used instead of the drawing's area. They are millimetres,
    // and the fraction of a unit is dropped: 500.25 mm is 5002.5 units and comes back as 5002.
    g->SetPaperDimension(500.25, 300.5);
    z->SetActiveSheetGrp(g);
    ASSERT_TRUE(CVelkPrintCtrl::GetFreePaper(z, &p));
    EXPECT_EQ(p.nWidth, 3005);
    EXPECT_EQ(p.nHeight, 5002);
    bgbZumDelete(z);
}

TEST_F(PrintCtrl, ForwardersReachTheAttachedComboController)
{
    // Stands in for the dialog's combo controller and notes each call that should arrive. GetSel
    // and IsSearch answer with fixed values and leave no note.
    struct Combo : CVelkPDComboCtrl {
        Combo() : CVelkPDComboCtrl(nullptr) {}
        std::vector<std::string> calls;
        void Fill(tagPaperInfo* p) override { calls.push_back(p ? "Fill(free)" : "Fill()"); }
        // to_string takes the signed char as an int, so kind 9 is noted as "9" and not as a
        // character.
        void Select(signed char k) override { calls.push_back("Select(" + std::to_string(k) + ")"); }
        signed char GetSel() override { return 6; }
        void StoreSel() override { calls.push_back("StoreSel"); }
        void RestoreSel() override { calls.push_back("RestoreSel"); }
        void ForgetSel() override { calls.push_back("ForgetSel"); }
        int IsSearch() override { return 0; }
    } combo;
    LocalCtrl local;
    CVelkPrintCtrl& c = *local;
    c.FillPaperCombo(nullptr);   // nothing attached: nothing happens
    c.AttachPaperCombo(&combo);
    tagPaperInfo free = {};
    c.FillPaperCombo(&free);
    c.SelectPaperCombo(9);
    EXPECT_EQ(c.GetPaperComboSel(), 6);
    c.StorePaperComboSel();
    c.RestorePaperComboSel();
    c.ForgetPaperComboSel();
    // The comparison covers order and number of the calls. A "Fill()" in front would mean that the
    // call made before attaching had been kept.
    EXPECT_EQ(combo.calls, (std::vector<std::string>{"Fill(free)", "Select(9)", "StoreSel", "RestoreSel", "ForgetSel"}));
    // Detached here so that the controller no longer points to the local combo when both go out of
    // scope.
    c.AttachPaperCombo(nullptr);
}

TEST_F(PrintCtrl, ASettingChangeRereadsThePapersOnlyWhenTheDefaultPrinterChanged)
{
    DefaultPrinter keep("VQPDF");
    // The frame's message reaches the program's shared controller, so a controller local to the
    // test would not see it.
    CVelkPrintCtrl* c = Ctrl();
    // With the list empty, the papers counted after the message must have been read by it.
    c->EmptyPrinterPapers();
    s_pFrame->SendMessage(WM_SETTINGCHANGE, 0, (LPARAM) "windows");
    EXPECT_GT(c->GetPrinterPaperCount(), 30) << "the default queue lists many papers";
    EXPECT_NE(c->GetDefaultPrinterText().Find("VQPDF"), -1);
    EXPECT_EQ(c->GetPaper(2).printer.wPaperCode, 66);
    // Clears the trace of the first refresh, so that the search below covers the second message
    // alone.
    ltraceClear();
    s_pFrame->SendMessage(WM_SETTINGCHANGE, 0, (LPARAM) "windows");
    EXPECT_EQ(ltraceFind("CVelkPrintCtrl::RefreshPrinterDefaults"), -1) << "the same printer: nothing read";

    SetDefaultPrinterA("VQPAPER");
    s_pFrame->SendMessage(WM_SETTINGCHANGE, 0, (LPARAM) "windows");
    EXPECT_EQ(c->GetPrinterPaperCount(), 6);
    // The same controller had A2 matched under code 66 a moment ago, so the re-read must also drop
    // matches that the new queue does not offer.
    EXPECT_EQ(c->GetPaper(2).printer.wPaperCode, 0) << "the second queue has no A2 of its own";
    EXPECT_EQ(c->GetPaper(6).printer.wPaperCode, 12);
}

TEST_F(PrintCtrl, ThePrintedCountIsWrittenIntoTheLockedDrawingFile)
{
    std::string path = s_dir + "count.qns";
    ASSERT_TRUE(WriteDrawing(path, 3, 420, 297, 100));
    CVelkDoc* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    BGB_CZum* z = pDoc->GetZum();
    ASSERT_EQ(BFL_CZum::IsLocked(path.c_str(), nullptr), 2);
    // an old time stamp that the write keeps
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // The low half comes first. A fixed old time makes both later comparisons exact: equal when
    // the stamp is kept, different when it is updated.
    FILETIME old = {0x12340000, 0x01C00000};
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
    std::string before = ReadAll(path);
    z->SetPrintedCount(7);
    EXPECT_EQ(CVelkPrintCtrl::WritePrintCount(z, 0, 0), 1);
    std::string after = ReadAll(path);
    EXPECT_EQ(StoredCount(after), 7);
    // Asserted before the byte comparison, which indexes both strings by the same position.
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
    // The count is one 4-byte value, so no more than four bytes may differ.
    EXPECT_LE(changed, 4) << "only the count changes";
    FILETIME now = WriteTime(path);
    EXPECT_EQ(CompareFileTime(&now, &old), 0) << "the time stamps are kept";
    z->SetPrintedCount(9);
    // The second argument decides about the time stamp: 0 keeps it, 1 lets it change.
    EXPECT_EQ(CVelkPrintCtrl::WritePrintCount(z, 1, 0), 1);
    now = WriteTime(path);
    EXPECT_NE(CompareFileTime(&now, &old), 0) << "with the stamp updated";
    EXPECT_EQ(StoredCount(ReadAll(path)), 9);

    // a drawing whose file this program does not hold is not written
    BGB_CZum* other = bgbZumNew();
    std::string free = s_dir + "unlocked.qns";
    ASSERT_TRUE(WriteDrawing(free, 3, 420, 297, 100));
    other->SetPath(free.c_str());
    other->SetPrintedCount(5);
    EXPECT_EQ(CVelkPrintCtrl::WritePrintCount(other, 0, 0), 0);
    // 0 and not -1: the document record is there, its count just was not written.
    EXPECT_EQ(StoredCount(ReadAll(free)), 0);
    // a file without a document record, and one whose record is too short
    // for the count, are left as they were
    for (DWORD docSize : {0u, 16u}) {
        std::string bare = s_dir + "bare" + std::to_string(docSize) + ".qns";
        std::string bytes(BFL_ZUMHEAD_SIZE, '\0');
        BFL_CZum::InitHead(&bytes[0], 1);
        if (docSize) {
            std::string rec(docSize, '\x11');
            DWORD kind = 0x1000F;
            memcpy(&rec[0], &docSize, 4);
            memcpy(&rec[4], &kind, 4);
            bytes += rec;
        }
        DWORD endRec[4] = {16, 3, 0, 0};
        bytes.append((const char*)endRec, 16);
        DWORD end = (DWORD)bytes.size();
        // The end position goes into the head after the closing record is appended, so that it
        // covers the whole file.
        memcpy(&bytes[72], &end, 4);
        ASSERT_TRUE(convtest::WriteBytes(bare, bytes));
        // The lock is taken so that the refusal comes from the file's contents and not from the
        // file being unheld.
        ASSERT_TRUE(BFL_CZum::Lock(bare.c_str()));
        other->SetPath(bare.c_str());
        FILETIME t0 = WriteTime(bare);
        EXPECT_EQ(CVelkPrintCtrl::WritePrintCount(other, 0, 0), 0) << docSize;
        EXPECT_EQ(ReadAll(bare), bytes) << docSize;
        FILETIME t1 = WriteTime(bare);
        EXPECT_EQ(CompareFileTime(&t0, &t1), 0);
        BFL_CZum::UnlockIfMine(bare.c_str());
    }
    bgbZumDelete(other);
}

TEST_F(PrintCtrl, WritingTheCountIntoDamagedFilesNeverWritesOutsideTheDocumentRecord)
{
    std::string good = s_dir + "fuzz_src.qns";
    ASSERT_TRUE(WriteDrawing(good, 3, 420, 297, 100, "損傷", 3));
    const std::string original = ReadAll(good);
    std::string path = s_dir + "fuzz.qns";
    ASSERT_TRUE(convtest::WriteBytes(path, original));
    // Held through all the passes, since an unlocked file would be refused before its contents
    // mattered.
    ASSERT_TRUE(BFL_CZum::Lock(path.c_str()));
    BGB_CZum* z = bgbZumNew();
    z->SetPath(path.c_str());
    z->SetPrintedCount(0xA5A5A5A5);
    // The fixed seed gives the same damage on each run, so the pass number printed by a failure is
    // enough to find it again.
    std::mt19937 rng(16);
    int answers[3] = {0, 0, 0};
    ltraceEnable(FALSE);   // thousands of files: no trace of each
    for (int i = 0; i < 1500; ++i) {
        std::string bytes = original;
        int n = 1 + rng() % 6;
        for (int k = 0; k < n; ++k) {
            // In about half the passes the first damaged byte is aimed at the two positions in the
            // head, bytes 68 to 75, or at the first 16 bytes behind the head. Purely random places
            // would seldom hit them.
            size_t at = rng() % bytes.size();
            // the head's positions and the record heads first
            if (k == 0 && rng() % 2) at = (rng() % 2) ? 68 + rng() % 8 : BFL_ZUMHEAD_SIZE + rng() % 16;
            bytes[at] = (char)rng();
        }
        // About one file in eight is also cut to a random length, which may be 0.
        if (rng() % 8 == 0) bytes.resize(rng() % bytes.size());
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, TRUNCATE_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD done = 0;
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr);
        CloseHandle(h);
        int r = CVelkPrintCtrl::WritePrintCount(z, 1, 0);
        ASSERT_TRUE(r >= -1 && r <= 1) << i;
        // The answers -1, 0 and 1 are counted at the indexes 0, 1 and 2.
        ++answers[r + 1];
        std::string after = ReadAll(path);
        ASSERT_EQ(after.size(), bytes.size()) << i;
        size_t diff = 0;
        for (size_t k = 0; k < after.size(); ++k) diff += after[k] != bytes[k];
        // Any answer other than 1 must leave the file byte for byte as it was, so a failure
        // halfway may not leave part of the count behind.
        if (r != 1) {
            ASSERT_EQ(diff, 0u) << i;
        }
        ASSERT_LE(diff, 4u) << i;
    }
    ltraceEnable(TRUE);
    // Both outcomes must have occurred, otherwise the checks above would have covered just one
    // side.
    EXPECT_GT(answers[2], 0) << "some damaged files still take the count";
    EXPECT_GT(answers[0] + answers[1], 0);
    BFL_CZum::UnlockIfMine(path.c_str());
    bgbZumDelete(z);
}

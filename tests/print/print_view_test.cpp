// The view's printing: the header and footer items, their places, font
// and ruled lines by rotation (read back from an enhanced metafile's
// records), the history file's names, the print area within the drawing's
// range, the placement on the paper, printing to a file through the print
// dialog, and the visible area played into a device context.
#include "print_fixture.h"
#include "cp932.h"
#include <cmath>
#include <dlgs.h>
#include <random>

using namespace printtest;

namespace {

// Checks what the view draws by letting it draw into an enhanced metafile, closing that, and
// reading its records back as texts, lines, fonts and polygons. The expected places are worked out
// in the tests from millimetres and the device's resolution. Printing to a file goes through a
// whole job instead and looks at the PostScript that comes out. The drawing code takes its options
// and stamp items from the shared BGB_sCSys, so a test sets them before it draws and the fixture
// puts them back afterwards.
CVelkApp g_app;

// The records of an enhanced metafile that the stamp and the print DC write.
struct Emf {
    // The reference point as recorded, and the text in code page 932 whichever record type it came
    // from.
    struct Text {
        POINT at;
        std::string text;
    };
    std::vector<Text> texts;
    std::vector<std::pair<POINT, POINT>> lines;   // move-to, line-to
    // In the order of their records.
    std::vector<LOGFONTW> fonts;
    std::vector<std::vector<POINT>> polys;

    // Serves both the 16-bit and the 32-bit point records, widening either to POINT.
    template <class P>
    static std::vector<POINT> Points(const P* p, DWORD n)
    {
        std::vector<POINT> v;
        for (DWORD i = 0; i < n; ++i) v.push_back(POINT{p[i].x, p[i].y});
        return v;
    }

    // Walks the records from one nSize to the next. Everything kept is a copy, so the caller, who
    // still owns the handle, may delete the metafile as soon as this returns.
    explicit Emf(HENHMETAFILE h)
    {
        // With no buffer the call only answers the size; the second call fetches the bytes.
        UINT n = GetEnhMetaFileBits(h, 0, nullptr);
        std::vector<BYTE> b(n);
        GetEnhMetaFileBits(h, n, b.data());
        // The last move-to point, needed because a line-to record holds only its end.
        POINT cur = {0, 0};
        for (size_t at = 0; at + 8 <= b.size();) {
            const EMR* r = reinterpret_cast<const EMR*>(b.data() + at);
            // A record smaller than its 8-byte head or reaching past the data ends the walk. A
            // size of 0 would otherwise keep the loop in place for good.
            if (r->nSize < 8 || at + r->nSize > b.size()) break;
            switch (r->iType) {
            case EMR_EXTTEXTOUTW: {
                auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
                // The offset counts bytes from the start of the record, hence the cast to BYTE
                // before adding.
                const WCHAR* w = reinterpret_cast<const WCHAR*>((const BYTE*)r + t->emrtext.offString);
                char mb[512] = "";
                // The recorded text is counted and need not end in a zero. The buffer starts as
                // zeros and its last byte is kept out of the conversion, so mb always ends
                // properly.
                WideCharToMultiByte(932, 0, w, (int)t->emrtext.nChars, mb, sizeof mb - 1, nullptr, nullptr);
                texts.push_back({POINT{t->emrtext.ptlReference.x, t->emrtext.ptlReference.y}, mb});
                break;
            }
            case EMR_EXTTEXTOUTA: {
                auto* t = reinterpret_cast<const EMREXTTEXTOUTA*>(r);
                texts.push_back({POINT{t->emrtext.ptlReference.x, t->emrtext.ptlReference.y},
                                 std::string((const char*)r + t->emrtext.offString, t->emrtext.nChars)});
                break;
            }
            case EMR_MOVETOEX: cur = POINT{((const EMRMOVETOEX*)r)->ptl.x, ((const EMRMOVETOEX*)r)->ptl.y}; break;
            case EMR_LINETO:
                lines.push_back({cur, POINT{((const EMRLINETO*)r)->ptl.x, ((const EMRLINETO*)r)->ptl.y}});
                break;
            case EMR_EXTCREATEFONTINDIRECTW: fonts.push_back(((const EMREXTCREATEFONTINDIRECTW*)r)->elfw.elfLogFont); break;
            // Polylines and polygons share one layout, so one branch reads both; the 16 variants
            // hold short coordinates and need their own struct.
            case EMR_POLYLINE16:
            case EMR_POLYGON16: {
                auto* p = reinterpret_cast<const EMRPOLYLINE16*>(r);
                polys.push_back(Points(p->apts, p->cpts));
                break;
            }
            case EMR_POLYLINE:
            case EMR_POLYGON: {
                auto* p = reinterpret_cast<const EMRPOLYLINE*>(r);
                polys.push_back(Points(p->aptl, p->cptl));
                break;
            }
            default: break;
            }
            at += r->nSize;
        }
    }
};

// Keeps the shared print options and stamp items of one test from reaching the next. OpenView has
// to run before m_pZum is used.
class PrintView : public PrintProgram {
protected:
    void SetUp() override
    {
        PrintProgram::SetUp();
        m_savedOptions = BGB_sCSys.m_dwPrintOptions;
        // Only row 0 of the table is saved, the one row these tests write to.
        memcpy(m_savedItems, BGB_sCSys.m_wHFHistory[0], sizeof m_savedItems);
    }
    void TearDown() override
    {
        BGB_sCSys.m_dwPrintOptions = m_savedOptions;
        memcpy(BGB_sCSys.m_wHFHistory[0], m_savedItems, sizeof m_savedItems);
        // The free texts are not saved, only emptied again.
        BGB_sCSys.m_szHeaderText[0] = BGB_sCSys.m_szFooterText[0] = 0;
        PrintProgram::TearDown();
    }
    // Writes a drawing, opens it and answers its view, leaving the drawing itself in m_pZum. The
    // result is null when the document does not open or the view found is not a CVelkView, so
    // callers assert on it first.
    CVelkView* OpenView(signed char kind, double w, double h, long denom, const std::string& name = "stamp")
    {
        std::string path = s_dir + vqpdf::Title(name.c_str()) + ".qns";
        EXPECT_TRUE(WriteDrawing(path, kind, w, h, denom, name.c_str()));
        CVelkDoc* pDoc = Open(path);
        if (!pDoc) return nullptr;
        m_pZum = pDoc->GetZum();
        return DYNAMIC_DOWNCAST(CVelkView, CVelkPrintAccess::FindZumView(m_pZum));
    }
    BGB_CZum* m_pZum = nullptr;
    DWORD m_savedOptions = 0;
    WORD m_savedItems[8] = {};
};

// The stamp of a view on an enhanced metafile DC, read back.
Emf Stamp(CVelkView* pView, HDC hdc, const RECT& P, CPrintInfo& info)
{
    CDC dc;
    dc.Attach(hdc);
    pView->DrawHeaderFooter(&dc, P, &info);
    // Without this the destructor of the CDC would delete the DC, and the handle has to stay valid
    // for CloseEnhMetaFile on the next line.
    dc.Detach();
    HENHMETAFILE h = CloseEnhMetaFile(hdc);
    Emf emf(h);
    DeleteEnhMetaFile(h);
    return emf;
}

// Settings of a job on a paper given in tenths of a millimetre, 2100 by 2970 for A4. Everything
// else starts at zero, so no margins are set and no paper area is given until a test fills them
// in.
tagPrintSetting Settings(signed char kind, int w, int h, WORD rotate, DWORD flags)
{
    tagPrintSetting s = {};
    s.cPaperSize = kind;
    s.PaperInfo.nWidth = w;
    s.PaperInfo.nHeight = h;
    s.PaperInfo.wPaperCode = 9;
    s.wRotate = rotate;
    s.dwFlags = flags;
    s.dRate = 100.0;
    return s;
}

} // namespace

// Each word of the item row holds a header item in its high byte and a footer item in its low
// byte. One row thus gives two texts, each in the order of the words, with two blanks between
// items.
TEST_F(PrintView, StampItemsTheirTextsAndTheirOrder)
{
    ASSERT_NE(OpenView(4, 297, 210, 1, "図面の名前"), nullptr);
    BGB_CZum* z = m_pZum;
    z->SetFileName("plan.qns");
    z->SetAuthorName("担当者");
    SYSTEMTIME st = {};
    // One-digit values on purpose: month 2, hour 9 and minute 7 must come out as 02, 09 and 07.
    st.wYear = 2010, st.wMonth = 2, st.wDay = 5, st.wHour = 9, st.wMinute = 7;
    // Cleared first, so that the words after the four set here add no items.
    memset(BGB_sCSys.m_wHFHistory[0], 0, sizeof BGB_sCSys.m_wHFHistory[0]);
    BGB_sCSys.m_wHFHistory[0][0] = 0x0400 | 0x02;   // header date, footer time
    BGB_sCSys.m_wHFHistory[0][1] = 0x0200 | 0x04;   // header time, footer date
    BGB_sCSys.m_wHFHistory[0][2] = 0x1000 | 0x01;   // header file name, footer drawing name
    BGB_sCSys.m_wHFHistory[0][3] = 0x4000 | 0x08;   // header ruled line, footer person in charge
    // The ruled line adds no text, it only sets this flag. The footer call must write FALSE over
    // the TRUE left by the header call.
    BOOL bLine = FALSE;
    EXPECT_EQ(std::string(CVelkView::BuildStampText(z, TRUE, st, &bLine)), std::string("2010/02/05  09:07  plan.qns"));
    EXPECT_TRUE(bLine);
    EXPECT_EQ(std::string(CVelkView::BuildStampText(z, FALSE, st, &bLine)), std::string("09:07  2010/02/05  図面の名前  担当者"));
    EXPECT_FALSE(bLine);

    // the person in charge of a drawing that keeps its history: the
    // history's name, else the first name in the history file
    z->SetHistoryKeeping(1);
    BGB_ZumHist h = {};
    h.edition = 1;
    lstrcpyA(h.name, "佐藤");
    z->SetZumHist(h);
    h.edition = 2;
    // The newest entry has no name, so the answer has to come from the history file, whose first
    // name is that of edition 1. Edition 3 below has a name again and is used directly.
    h.name[0] = 0;
    z->SetZumHist(h);
    memset(BGB_sCSys.m_wHFHistory[0], 0, sizeof BGB_sCSys.m_wHFHistory[0]);
    BGB_sCSys.m_wHFHistory[0][0] = 0x08;
    EXPECT_EQ(std::string(CVelkView::BuildStampText(z, FALSE, st, nullptr)), std::string("佐藤"));
    h.edition = 3;
    lstrcpyA(h.name, "鈴木");
    z->SetZumHist(h);
    EXPECT_EQ(std::string(CVelkView::BuildStampText(z, FALSE, st, nullptr)), std::string("鈴木"));

    // the free texts: at most 55 bytes, cut where a character ends
    BGB_sCSys.m_wHFHistory[0][0] = 0x2000 | 0x20;
    std::string longText(54, 'a');
    longText += "\x93\xfa";   // a character over the 55th byte
    memcpy(BGB_sCSys.m_szHeaderText, longText.c_str(), 56);
    // The copy brought 54 letters and both bytes of the character. Ending the text at index 55
    // leaves its first byte alone at index 54, and the result must drop that half.
    BGB_sCSys.m_szHeaderText[55] = 0;
    EXPECT_EQ(std::string(CVelkView::BuildStampText(z, TRUE, st, nullptr)), std::string(54, 'a'));
    lstrcpyA(BGB_sCSys.m_szFooterText, "下書き");
    EXPECT_EQ(std::string(CVelkView::BuildStampText(z, FALSE, st, nullptr)), std::string("下書き"));
}

TEST_F(PrintView, HistoryFilesNamesAreBoundedAndDamagedFilesRead)
{
    std::string path = s_dir + "hist.tmp";
    auto write = [&](const std::string& bytes) { ASSERT_TRUE(convtest::WriteBytes(path, bytes)); };
    // the head with its record count, and records of the record stream
    auto head = [](DWORD count) {
        // The head is 72 bytes long, with the mark at its start and the record count at offset 64.
        std::string h(72, '\0');
        memcpy(&h[0], "QUONHIST", 8);
        memcpy(&h[64], &count, 4);
        return h;
    };
    auto record = [](const std::string& payload) {
        // The size in a record's head includes the 8 bytes of the head itself.
        DWORD rh[2] = {(DWORD)payload.size() + 8, BGB_HIST_KIND};
        return std::string(reinterpret_cast<const char*>(rh), 8) + payload;
    };
    // A full-length payload of zeros, which makes a record without a name; the name field starts
    // at offset 4.
    std::string rec(332, '\0');
    std::string full = rec;
    memset(&full[4], 'n', 41);   // a name that fills its field
    write(head(1) + record(full));
    EXPECT_EQ(std::string(CVelkView::FirstHistoryName(path.c_str())), std::string(41, 'n'));
    std::string named = rec;
    memcpy(&named[4], "\x8d\xb2\x93\xa1", 4);   // 佐藤
    // The first payload has 50 bytes instead of 332.
    write(head(2) + record(rec.substr(0, 50)) + record(named));
    EXPECT_EQ(std::string(CVelkView::FirstHistoryName(path.c_str())), std::string("佐藤")) << "a short record is passed over";
    write(head(1) + record(named));
    EXPECT_EQ(std::string(CVelkView::FirstHistoryName(path.c_str())), std::string("佐藤"));
    write(head(0) + record(named));
    EXPECT_STREQ(CVelkView::FirstHistoryName(path.c_str()), "") << "the head counts no record";
    // The count promises far more than the one nameless record, so reading must end with the data
    // and not with the count.
    write(head(0x7FFFFFFF) + record(rec));
    EXPECT_STREQ(CVelkView::FirstHistoryName(path.c_str()), "") << "a count beyond the records";
    // Cut at 40 bytes, the head ends before the count at offset 64.
    write(head(1).substr(0, 40));
    EXPECT_STREQ(CVelkView::FirstHistoryName(path.c_str()), "");
    EXPECT_STREQ(CVelkView::FirstHistoryName((s_dir + "none.tmp").c_str()), "");

    // the drawing's own history file reads back
    BGB_CZum* z = bgbZumNew();
    BGB_ZumHist h = {};
    h.edition = 1;
    z->SetZumHist(h);
    // Edition 1 went in without a name, so the expected answer shows that nameless entries are
    // skipped.
    h.edition = 2;
    lstrcpyA(h.name, "鈴木");
    z->SetZumHist(h);
    ASSERT_TRUE(z->CreateHistFile());
    EXPECT_EQ(std::string(CVelkView::FirstHistoryName(z->GetHistFilePath())), std::string("鈴木"));
    bgbZumDelete(z);

    // The base for the damage: a nameless record in front of a named one, so a changed byte can
    // hit the head, a record size or the name.
    const std::string good = head(2) + record(rec) + record(named);
    // The fixed seed makes every run the same, so the round number in a failure leads back to the
    // same bytes.
    std::mt19937 rng(77);
    for (int i = 0; i < 3000; ++i) {
        std::string b = good;
        // One to eight bytes are overwritten, and about one file in four is then also cut short,
        // possibly down to nothing.
        for (int k = 1 + rng() % 8; k > 0; --k) b[rng() % b.size()] = (char)rng();
        if (rng() % 4 == 0) b.resize(rng() % b.size());
        write(b);
        CString name = CVelkView::FirstHistoryName(path.c_str());
        // Any name is acceptable after damage, as long as it fits 41 bytes and has no zero inside.
        ASSERT_LE(name.GetLength(), 41) << i;
        ASSERT_EQ((int)strlen(name), name.GetLength()) << i;
        // never a lead byte without its second byte
        const char* p = name;
        size_t n = strlen(p);
        // Steps by whole characters. The second byte of a character can have a value that also
        // serves as a first byte, so a walk byte by byte would report false halves.
        for (size_t k = 0; k < n; k += Cp932CharLen(p, k, n)) {
            if (Cp932IsLead(p[k])) {
                ASSERT_LT(k + 1, n) << i;
            }
        }
    }
}

// The expected places follow from the rotation, the distances of 10 and 12 mm, and the print
// rectangle P. Where the page and P give different limits, the one further inside wins.
TEST_F(PrintView, HeaderAndFooterPlacesFontsAndRuledLines)
{
    CVelkView* pView = OpenView(4, 297, 210, 1, "位置");
    ASSERT_NE(pView, nullptr);
    memset(BGB_sCSys.m_wHFHistory[0], 0, sizeof BGB_sCSys.m_wHFHistory[0]);
    BGB_sCSys.m_wHFHistory[0][0] = 0x0100 | 0x01;   // the drawing's name in both
    BGB_sCSys.m_wHFHistory[0][1] = 0x4000 | 0x40;   // and ruled lines
    BGB_sCSys.m_nHeaderDistance = 10;
    BGB_sCSys.m_nFooterDistance = 12;
    struct Case {
        WORD rotate;
        bool aligned;
        LONG escapement;
    } cases[] = {{0, false, 0}, {0, true, 0}, {17, false, 900}, {33, false, 1800}, {65, false, 2700}, {65, true, 2700}};
    for (const Case& c : cases) {
        // Bit 28 turns the header on, bit 29 the footer, and bits 30 and 31 set both to the right.
        BGB_sCSys.m_dwPrintOptions = (1u << 28) | (1u << 29) | (c.aligned ? (3u << 30) : 0);
        tagPrintSetting s = Settings(4, 2100, 2970, c.rotate, 0);
        CPrintInfo info;
        // The view gets the settings through this pointer, so s has to live until the stamp is
        // drawn.
        info.m_lpUserData = &s;
        HDC hdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        // Pixels per millimetre across and down; a rule of 15 mm is written 15 * dx or 15 * dy
        // below.
        const double dx = GetDeviceCaps(hdc, LOGPIXELSX) / 25.399, dy = GetDeviceCaps(hdc, LOGPIXELSY) / 25.399;
        // P starts away from 0, so that places measured from P and places measured from the page
        // cannot be mistaken for each other.
        RECT P = {20, 30, 20 + (int)(200 * dx), 30 + (int)(280 * dy)};
        // the width of the text as the stamp measures it
        HFONT f = CreateFontA((int)std::floor(4 * dx + 0.5), 0, (int)c.escapement, (int)c.escapement, FW_NORMAL, 0, 0,
                              0, SHIFTJIS_CHARSET, 0, 0, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, nullptr);
        HGDIOBJ old = SelectObject(hdc, f);
        SIZE ext;
        // The length counts bytes: two characters of two bytes each.
        GetTextExtentPoint32A(hdc, "位置", 4, &ext);
        // The font must be out of the DC before it can be deleted.
        SelectObject(hdc, old);
        DeleteObject(f);
        Emf emf = Stamp(pView, hdc, P, info);
        std::string what = "rotation " + std::to_string(c.rotate) + (c.aligned ? " right" : "");
        ASSERT_EQ(emf.texts.size(), 2u) << what;
        ASSERT_EQ(emf.lines.size(), 2u) << what;
        ASSERT_FALSE(emf.fonts.empty());
        EXPECT_EQ(emf.fonts[0].lfEscapement, c.escapement) << what;
        EXPECT_EQ(emf.fonts[0].lfHeight, (LONG)std::floor(4 * dx + 0.5));
        EXPECT_EQ(emf.texts[0].text, "位置");
        // The cases pass 17, 33 and 65; without the lowest bit these are the turns 16, 32 and 64.
        const int rot = c.rotate & ~1;
        // A quarter turn swaps the page's sides, so A4 is 297 mm wide and 210 mm high here.
        const bool quarter = rot == 16 || rot == 64;
        const double w = ext.cx, pageW = quarter ? 297 * dx : 210 * dx, pageH = quarter ? 210 * dy : 297 * dy;
        double hx, hy, fx, fy, hl, fl;   // header and footer points, the two lines' places
        switch (rot) {
        case 16:
            // Turned by 90 degrees, the header runs along the left edge and the footer along the
            // right.
            hx = std::max(10 * dx, P.left + dx), fx = std::min(pageW - (12 * dx + 4 * dx), P.right - 5 * dx);
            // This text runs upwards, so it starts 15 mm above the bottom of P. Set to the right
            // it starts its own width below the 15 mm mark at the top, and so ends on that mark.
            hy = fy = c.aligned ? P.top + 15 * dy + w : P.bottom - 15 * dy;
            hl = hx + 5 * dx, fl = fx - dx;
            break;
        case 32:
            // Upside down: the header is measured from the bottom and the footer from the top, and
            // the text runs to the left from its starting point.
            hy = std::min(pageH - 10 * dy, P.bottom - 2 * dy), fy = std::max(12 * dy + 4 * dy, P.top + 5 * dy);
            hx = fx = c.aligned ? P.left + 15 * dx + w : P.right - 15 * dx;
            hl = hy - 5 * dy, fl = fy + dy;
            break;
        case 64:
            // The mirror of turn 16: the header is on the right, the footer on the left, and the
            // text runs downwards.
            hx = std::min(pageW - 10 * dx, P.right - dx), fx = std::max(12 * dx + 4 * dx, P.left + 5 * dx);
            hy = fy = c.aligned ? P.bottom - 15 * dy - w : P.top + 15 * dy;
            hl = hx - 5 * dx, fl = fx + dx;
            break;
        default:
            // The header lies 10 mm from the page's top but at least 1 mm inside P. The footer
            // leaves its distance plus the text height free, so it starts no lower than 297 - (12
            // + 4) = 281 mm and at least 5 mm above the bottom of P.
            hy = std::max(10 * dy, P.top + dy), fy = std::min(pageH - (12 * dy + 4 * dy), P.bottom - 5 * dy);
            hx = fx = c.aligned ? P.right - 15 * dx - w : P.left + 15 * dx;
            // The header's line is 5 mm past its starting point, which clears the 4 mm text by 1
            // mm; the footer's line is 1 mm before its text.
            hl = hy + 5 * dy, fl = fy - dy;
            break;
        }
        EXPECT_NEAR(emf.texts[0].at.x, hx, 1.0) << what;
        EXPECT_NEAR(emf.texts[0].at.y, hy, 1.0) << what;
        EXPECT_NEAR(emf.texts[1].at.x, fx, 1.0) << what;
        EXPECT_NEAR(emf.texts[1].at.y, fy, 1.0) << what;
        bool vertical = quarter;
        for (int k = 0; k < 2; ++k) {
            const auto& l = emf.lines[k];
            double at = k == 0 ? hl : fl;
            // On a quarter turn the lines stand upright. Either way they run from 5 mm inside P to
            // 5 mm before its other end.
            if (vertical) {
                EXPECT_NEAR(l.first.x, at, 1.0) << what << " line " << k;
                EXPECT_EQ(l.first.x, l.second.x);
                EXPECT_NEAR(l.first.y, P.top + 5 * dy, 1.0);
                EXPECT_NEAR(l.second.y, P.bottom - 5 * dy, 1.0);
            } else {
                EXPECT_NEAR(l.first.y, at, 1.0) << what << " line " << k;
                EXPECT_EQ(l.first.y, l.second.y);
                EXPECT_NEAR(l.first.x, P.left + 5 * dx, 1.0);
                EXPECT_NEAR(l.second.x, P.right - 5 * dx, 1.0);
            }
        }
    }
    // cross paper on A3: the wider side is the width, so the footer sits
    // above the narrower height
    BGB_sCSys.m_dwPrintOptions = 1u << 29;
    // The paper is given as 297 by 420 mm, and the sideways flag makes 297 the height, so the
    // footer starts at 297 - 16 = 281 mm.
    tagPrintSetting s = Settings(3, 2970, 4200, 0, PF_SIDEWAYS);
    CPrintInfo info;
    info.m_lpUserData = &s;
    HDC hdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    const double dy = GetDeviceCaps(hdc, LOGPIXELSY) / 25.399;
    Emf emf = Stamp(pView, hdc, RECT{0, 0, 5000, 5000}, info);
    ASSERT_EQ(emf.texts.size(), 1u);
    EXPECT_NEAR(emf.texts[0].at.y, 297 * dy - 16 * dy, 1.0);
}

TEST_F(PrintView, ThePrintAreaStaysWithinTheDrawingsRange)
{
    BGB_CZum* z = bgbZumNew();
    ASSERT_TRUE(z->SetRangeKind(0));   // -2e6 .. 2e6
    struct Case {
        WORD rotate;
        // Listed as left, bottom, right, top in drawing units with y upwards, unlike the device
        // rectangles below.
        tagRAREA area;
        RECT before, after;
        tagRAREA clipped;
    } cases[] = {
        {0, {0, 0, 1e6, 1e6}, {0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 1e6, 1e6}},
        {0, {1.5e6, 0, 2.5e6, 1e6}, {0, 0, 100, 100}, {0, 0, 50, 100}, {1.5e6, 0, 2e6, 1e6}},
        {16, {1.5e6, 0, 2.5e6, 1e6}, {0, 0, 100, 100}, {0, 50, 50, 150}, {1.5e6, 0, 2e6, 1e6}},
        {32, {1.5e6, 0, 2.5e6, 1e6}, {0, 0, 100, 100}, {50, 0, 100, 100}, {1.5e6, 0, 2e6, 1e6}},
        {64, {1.5e6, 0, 2.5e6, 1e6}, {0, 0, 100, 100}, {0, 0, 50, 100}, {1.5e6, 0, 2e6, 1e6}},
        // beyond the left and the top: the right and bottom stay
        {0, {-2.5e6, 1.5e6, -1.5e6, 2.5e6}, {10, 10, 110, 210}, {60, 110, 110, 210}, {-2e6, 1.5e6, -1.5e6, 2e6}},
    };
    // In the second row the area is 1e6 wide and passes the limit of 2e6 by half of that, so 100
    // pixels shrink to 50. Turn 32 takes the pixels from the left instead. The last row loses its
    // left and top halves, which moves the corner from 10, 10 to 60, 110.
    for (const Case& c : cases) {
        tagRAREA a = c.area;
        RECT r = c.before;
        CVelkView::ClipPrintArea(z, c.rotate, a, r);
        EXPECT_EQ(r.left, c.after.left) << c.rotate;
        EXPECT_EQ(r.top, c.after.top) << c.rotate;
        EXPECT_EQ(r.right - r.left, c.after.right - c.after.left) << "the clipped width is kept";
        EXPECT_EQ(r.bottom - r.top, c.after.bottom - c.after.top);
        EXPECT_EQ(a.left, c.clipped.left);
        EXPECT_EQ(a.right, c.clipped.right);
        EXPECT_EQ(a.bottom, c.clipped.bottom);
        EXPECT_EQ(a.top, c.clipped.top);
    }
    bgbZumDelete(z);
}

// The paper's outline in the metafile tells where the view put the drawing on the device.
TEST_F(PrintView, TheDrawingIsPlacedByTheMarginsOrCentred)
{
    CVelkView* pView = OpenView(4, 210, 297, 1, "配置");
    ASSERT_NE(pView, nullptr);
    BGB_sCSys.m_dwPrintOptions = 0;
    struct Case {
        int bMarginSet;
        WORD rotate;
        double margins[4];   // left, right, top, bottom
    } cases[] = {{0, 0, {0, 0, 0, 0}}, {1, 0, {10.4, 3, 20.6, 4}}, {1, 17, {10, 3, 20, 4}}};
    for (const Case& c : cases) {
        tagPrintSetting s = Settings(4, 2100, 2970, c.rotate, 0);
        s.rPaperArea = tagRAREA{0, 0, 210, 297};
        s.bMarginSet = c.bMarginSet;
        memcpy(s.dMargin, c.margins, sizeof s.dMargin);
        CPrintInfo info;
        info.m_lpUserData = &s;
        HDC hdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        const double dx = GetDeviceCaps(hdc, LOGPIXELSX) / 25.4, dy = GetDeviceCaps(hdc, LOGPIXELSY) / 25.4;
        // The size of the device in whole millimetres, the area in which the paper is centred when
        // no margins are set.
        const int pw = GetDeviceCaps(hdc, HORZSIZE), ph = GetDeviceCaps(hdc, VERTSIZE);
        CDC dc;
        dc.Attach(hdc);
        ltraceClear();
        pView->OnPrint(&dc, &info);
        dc.Detach();
        HENHMETAFILE h = CloseEnhMetaFile(hdc);
        Emf emf(h);
        DeleteEnhMetaFile(h);
        // where the paper's outline (the drawing's polygon round its paper) lies
        LONG x0 = LONG_MAX, y0 = LONG_MAX;
        // The smallest x and y of all polygons are the upper left corner of the outline.
        for (const auto& p : emf.polys)
            for (const POINT& q : p) x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
        double left, top;   // mm
        if (!c.bMarginSet) {
            // Whole-number halves: a device 320 mm wide gives -((210 - 320) / 2) = 55 mm to the
            // left of the paper, and a device narrower than the paper gives a negative place.
            left = -((210 - pw) / 2);
            top = -((297 - ph) / 2);
        } else if (c.rotate == 0) {
            // The corner lies outside the DC by the margins, hence the minus signs: 10.4 becomes
            // 10 and 20.6 becomes 21.
            left = -10, top = -21;   // rounded half away from zero
        } else {
            left = -20, top = -3;    // a quarter turn: the top and right margins at the paper's left and top
        }
        std::string what = std::to_string(c.bMarginSet) + "/" + std::to_string(c.rotate);
        ASSERT_FALSE(emf.polys.empty()) << what;
        if (c.rotate == 0) {
            EXPECT_NEAR(x0, left * dx, 2.0) << what;
            EXPECT_NEAR(y0, top * dy, 2.0) << what;
        }
        EXPECT_GE(ltraceFind("BDP_CPrintDC::CreateInstance("), 0);
        EXPECT_GE(ltraceFind(c.rotate ? "BDP_CPrintDC::SetTurn(2)" : "BDP_CPrintDC::Print(100.0000)"), 0) << what;
        EXPECT_GE(ltraceFind("BTM_CDocTimeMng::IncPrintedCount("), 0);
        EXPECT_GE(ltraceFind("bgbMsgNotify(0x60,1,0)"), 0) << "paint printed while the view prints";
    }
    EXPECT_EQ(BGB_sCSys.GetPrintMode(), 0) << "the print mode comes back";
}

TEST_F(PrintView, PrintingToAFileThroughThePrintDialog)
{
    DefaultPrinter keep("VQPDF");
    std::string title = vqpdf::Title("tofile");
    std::string path = s_dir + title + ".qns";
    ASSERT_TRUE(WriteDrawing(path, 4, 297, 210, 100, title.c_str()));
    std::string out = s_dir + title + ".prn";
    // a job whose print dialog chose printing to a file
    CVelkDoc* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    // The job takes its drawing from this id, so it is set before BeginPrintJob and put back to 0
    // after the job.
    Access()->SetDrawingId(pDoc->GetZumId());
    lscriptPush("CDialog::DoModal", IDOK);
    CPrintInfo* pInfo = Access()->BeginPrintJob(0, 8);
    ASSERT_NE(pInfo, nullptr) << TraceTail();
    // The scripted dialog answers OK without any control being touched, so the flag is set by hand
    // between the start of the job and the printing.
    pInfo->m_pPD->m_pd.Flags |= PD_PRINTTOFILE;
    // Prepared before PrintDrawing, which asks for the file's name while it runs.
    AfxTestAnswerFileDialog(out.c_str());
    EXPECT_TRUE(Access()->PrintDrawing()) << TraceTail();
    Access()->EndPrintJob();
    Access()->SetDrawingId(0);
    EXPECT_GE(ltraceFind("CFileDialog::DoModal(ファイルへ出力)"), 0);
    // Read only after EndPrintJob, when the job is over and the file complete.
    std::string ps = convtest::ReadBytes(out);
    EXPECT_EQ(ps.substr(0, 4), "%!PS") << "the printer's PostScript in the file";
    EXPECT_NE(ps.find(title), std::string::npos) << "with the document's name";

    // a print dialog cancelled: no print, the answer 2; an open drawing stays open
    lscriptPush("CDialog::DoModal", IDCANCEL);
    // The answers tell the two failures apart: 2 for a cancelled dialog, 0 for a drawing that did
    // not open. The one document counted after each is the drawing opened at the top of the test.
    EXPECT_EQ(s_pFrame->FileCtrlPrintFile(1, path.c_str()), 2);
    EXPECT_EQ(convtest::OpenDocumentCount(App()), 1);
    EXPECT_EQ(Access()->GetDrawingId(), 0);
    // a file that cannot be opened: nothing printed, 0
    EXPECT_EQ(s_pFrame->FileCtrlPrintFile(0, (s_dir + "missing.qns").c_str()), 0);
    EXPECT_EQ(convtest::OpenDocumentCount(App()), 1);
}

TEST_F(PrintView, TheVisibleAreaIsPlayedIntoADeviceContext)
{
    CVelkView* pView = OpenView(3, 420, 297, 1, "表示");
    ASSERT_NE(pView, nullptr);
    BGB_CWin* pWin = pView->GetWin();
    ASSERT_NE(pWin, nullptr);
    const double k = m_pZum->GetCoordRec().k;
    // One pixel more than 420 by 297 each way, so that the outline's far edges at 420 and 297
    // still fall inside the window.
    pWin->SetClntRect(RECT{0, 0, 421, 298});
    pWin->SetZrat((int)k);   // a drawing unit a pixel
    // The origin is the upper left corner of the view, and y runs upwards in the drawing, so it
    // takes the paper's top and not 0.
    pWin->SetOrigin(0, (LONG)(297 * k));
    HDC hdc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    // The call takes the DC as a DWORD; Windows handles carry no more than 32 significant bits, so
    // the cast keeps the handle whole.
    pView->PlayVisibleArea((DWORD)(UINT_PTR)hdc, 420, 297, 10, 20);
    HENHMETAFILE h = CloseEnhMetaFile(hdc);
    Emf emf(h);
    DeleteEnhMetaFile(h);
    ASSERT_FALSE(emf.polys.empty());
    LONG x0 = LONG_MAX, y0 = LONG_MAX, x1 = LONG_MIN, y1 = LONG_MIN;
    for (const auto& p : emf.polys)
        for (const POINT& q : p) x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    EXPECT_NEAR(x0, 10, 1) << "the paper's outline in the rectangle given";
    EXPECT_NEAR(y0, 20, 1);
    // The place plus the size asked for: 10 + 420 = 430 across and 20 + 297 = 317 down, with one
    // more pixel of tolerance than at the near edges.
    EXPECT_NEAR(x1, 430, 2);
    EXPECT_NEAR(y1, 317, 2);
}

// The print size: the number formatters, the magnification parameter, the
// fractions the base library accepts, and the two size controls in the
// print settings dialog (the magnification shown for the drawing's paper on
// each paper chosen, the magnification and its bounds, the fraction
// with its messages and focus, the switch between them, the denominator
// list).
#include "print_dialog_fixture.h"
#include "NXBLIBRY/blib.h"
#include "BRENORST/lgeo.h"
#include <cmath>
#include <limits>

using namespace printtest;

namespace {

// Checks how a print size is turned into text, read back, held to its bounds and stored. The plain
// tests call the formatters, the rate parameter and the number checks directly. The fixture tests
// open a drawing, work the settings dialog by control number inside a callback, and then compare
// the stored settings, the trace and the last message box. A dialog accepted with OK is followed
// by EndPrintJob before the next one opens. The choice of the fraction control outlives its
// dialog, and later steps of the same test rely on that.
CVelkApp g_app;
using PrintRate = PrintDialogTest;

// Copies the text into a std::string, so that EXPECT_EQ compares characters and a failure prints
// them.
std::string S(const CString& s) { return std::string((LPCSTR)s); }

} // namespace

TEST(PrintRateText, FormattersAndTheMagnificationParameter)
{
    // A value that rounds to a whole number loses its decimals (0.999 at two digits gives 1),
    // while 70.7 is filled up to 70.70. Zero and negative values give an empty text, yet 1e-9
    // gives 0: the value itself decides this, not the rounded result.
    struct {
        double v;
        int n;
        const char* text;
    } decimals[] = {{100.0, 2, "100"}, {70.7, 2, "70.70"},   {0.05, 2, "0.05"},   {70.7106781, 2, "70.71"},
                    {0.999, 2, "1"},   {12.345, 1, "12.3"},  {0.5, 2, "0.50"},    {0.0, 2, ""},
                    {-3.0, 2, ""},     {1e-9, 2, "0"},       {12345.678, 0, "12346"}};
    for (const auto& c : decimals) EXPECT_EQ(S(FormatDecimal(c.v, c.n)), c.text) << c.v << " " << c.n;
    EXPECT_EQ(S(FormatDecimal(std::numeric_limits<double>::infinity(), 2)), "");
    EXPECT_EQ(S(FormatDecimal(std::nan(""), 2)), "");
    // No digit count is given here: trailing zeros go, and a third comes out with fifteen digits.
    struct {
        double v;
        const char* text;
    } trims[] = {{12.5, "12.5"}, {50.0, "50"}, {0.02, "0.02"}, {1.0 / 3.0, "0.333333333333333"}, {0.0, ""}};
    for (const auto& c : trims) EXPECT_EQ(S(FormatRealTrim(c.v)), c.text) << c.v;

    // a 1/50 drawing: magnification 100 is the scale 1/50
    CVelkPrintRateParam p(0.02);
    // Assignment sets the rate and leaves the factor of the constructor alone. The denominator
    // shown is 100 / (rate * factor), here 100 / (100 * 0.02) = 50.
    p = 100.0;
    EXPECT_EQ(S(p.GetScaleText()), "50");
    // The same relation solved for the rate: 100 / (100 * 0.02) = 50, so doubling the denominator
    // halves the magnification.
    EXPECT_EQ(p.SetScaleText("100"), 50.0);
    EXPECT_EQ(p.SetScaleText("0"), 0.0) << "N = 0 answers 0";
    EXPECT_EQ(p.GetRate(), 50.0) << "and keeps the rate";
    // a text equal to the shown one keeps the unrounded rate
    p = 100.0 / std::sqrt(2.0);
    EXPECT_EQ(S(p.GetRateText()), "70.71");
    EXPECT_EQ(p.SetRateText("70.71"), 100.0 / std::sqrt(2.0));
    // The comparison is with the shown text and not by closeness: 70.7 differs from 70.71, so it
    // is taken as typed.
    EXPECT_EQ(p.SetRateText("70.7"), 70.7);
    CVelkPrintRateParam zero(0.02);
    zero = 0.0;
    // A rate of 0 or a factor of 0 makes the divisor 0; the text is then 0 instead of the outcome
    // of that division.
    EXPECT_EQ(S(zero.GetScaleText()), "0");
    CVelkPrintRateParam none(0.0);
    none = 100.0;
    EXPECT_EQ(S(none.GetScaleText()), "0");
    EXPECT_EQ(none.SetScaleText("50"), 100.0) << "a divisor of 0: not a number, so 100";
    CVelkPrintRateParam def;
    // A default parameter holds a rate of 1, not 100, so code that wants full size has to assign
    // it.
    EXPECT_EQ(def.GetRate(), 1.0);
    EXPECT_EQ(def.m_dFactor, 1.0);
}

TEST(PrintRateText, FractionsAndNumbersTheBaseLibraryAccepts)
{
    struct {
        double v;
        long n, d;
    } cases[] = {{0.02, 1, 50}, {2.5, 5, 2}, {1.0, 1, 1}, {1.0 / 3.0, 1, 3}, {0.0001, 1, 10000}, {200.0, 200, 1},
                 {0.00707106781, 0, 0},   // 1/141.42...: no fraction of integers up to 100000
                 {0.0, 0, 0}, {-0.5, 0, 0}};
    for (const auto& c : cases) {
        // Starting from -1 shows that a refusal also writes both results: they must come back as 0
        // and not untouched.
        long n = -1, d = -1;
        EXPECT_EQ(bliDoubleToFRACTScale(c.v, &n, &d), c.n != 0) << c.v;
        EXPECT_EQ(n, c.n) << c.v;
        EXPECT_EQ(d, c.d) << c.v;
    }
    for (const char* t : {"1", "12.5", "0.05", "100"}) EXPECT_TRUE(lschkNumeric(t)) << t;
    // Digits and at most one point pass, with at least one digit; a sign, a blank or an exponent
    // is refused.
    for (const char* t : {"", ".", "1.2.3", "-5", " 5", "5a", "1e3"}) EXPECT_FALSE(lschkNumeric(t)) << t;
    // This check is the wider one: it takes a leading minus and blanks around the number.
    for (const char* t : {"90", "-90.0", " 12.5 "}) EXPECT_TRUE(lschkGdigit(t)) << t;
    for (const char* t : {"", "abc", "1..2"}) EXPECT_FALSE(lschkGdigit(t)) << t;
}

// The bounds are inclusive: 1 and 10000 pass, 0.99 and 10000.01 are refused. With control 2078
// checked the same two texts no longer stop the dialog, and the stored rate is 100 whatever was
// typed.
TEST_F(PrintRate, TheMagnificationAndItsBounds)
{
    ASSERT_NE(OpenDrawing(4, 297, 210), nullptr);
    struct Case {
        const char* text;
        bool noArea;
        double rate;   // 0: refused with a message
    } cases[] = {{"1", false, 1.0},         {"10000", false, 10000.0}, {"0.99", false, 0},
                 {"10000.01", false, 0},    {"abc", false, 0},         {"0.99", true, 100.0},
                 {"10000.01", true, 100.0}, {"55.5", false, 55.5}};
    for (const Case& c : cases) {
        ltraceClear();
        // The answer is queued beforehand because the message opens inside the button press below.
        if (!c.rate) lscriptPush("bmsgDispMsgBox", IDOK);
        CPrintInfo* pInfo = RunDialog(0, [&](CVelkPrintDialog& d) {
            // A click toggles the box, so it is made only when the state differs; the case then
            // does not depend on what an earlier dialog left there.
            if (Checked(d, 2078) != c.noArea) Click(d, 2078);
            SetText(d, 2073, c.text);
            AfxTestPressButton(d, IDOK);
            // After a refusal the dialog is still open, so the callback has to cancel it. The null
            // result checked below comes from that cancel.
            if (!c.rate) {
                EXPECT_TRUE(::IsWindow(d.m_hWnd));
                EXPECT_EQ(::GetFocus(), Item(d, 2073));
                AfxTestPressButton(d, IDCANCEL);
            }
        });
        EXPECT_EQ(pInfo != nullptr, c.rate != 0) << c.text;
        if (!c.rate) {
            // With position 0, rfind matches only at the start, so whatever follows the message
            // text is left open.
            EXPECT_EQ(LastMessageBox().rfind("bmsgDispMsgBox(0x4004A,1 から 10000 の範囲で入力してください。,", 0), 0u)
                << LastMessageBox();
            continue;
        }
        EXPECT_EQ(Access()->GetSettings().dRate, c.rate) << c.text;
        EXPECT_EQ((Access()->GetSettings().dwFlags & PF_DIAGONAL) != 0, c.noArea);
        EXPECT_EQ(LastMessageBox(), "") << c.text;
        Access()->EndPrintJob();
    }
    // an unrounded magnification that the field shows rounded stays
    tagPrintSetting& s = Access()->GetSettings();
    s.dRate = 100.0 / std::sqrt(2.0);
    ASSERT_NE(RunDialog(0, [](CVelkPrintDialog& d) {
                  EXPECT_EQ(Text(d, 2073), "70.71");
                  AfxTestPressButton(d, IDOK);
              }),
              nullptr);
    EXPECT_EQ(s.dRate, 100.0 / std::sqrt(2.0));
    Access()->EndPrintJob();
}

// Kind 3 and kind 8 with the same 420 by 297 area differ only on A1, 200 against 200.16, which
// shows the snapping at work. The last row on A4 is 297 / 594 and 210 / 420, both one half, hence
// 50.
TEST_F(PrintRate, TheMagnificationShownForTheDrawingsPaperOnThePaperChosen)
{
    // the default queue's papers, as its driver gives them (0.1 mm)
    const char* const papers[] = {"A0", "A1", "A3", "A4", "B2"};
    struct Case {
        signed char kind;   // the drawing's paper
        double w, h;        // its paper area in millimetres (a free size is measured from it)
        long denom;
        const char* text[5];   // on each of the papers
    } cases[] = {
        {3, 420, 297, 100, {"283.12", "200", "100", "70.71", "173.36"}},   // 200.16 on A1 snaps to 200
        {4, 297, 210, 1, {"400", "283.06", "141.42", "100", "245.16"}},
        {1, 841, 594, 100, {"141.45", "100", "50", "35.33", "86.61"}},
        {0, 1189, 841, 100, {"100", "70.70", "35.32", "25", "61.23"}},
        {6, 364, 257, 100, {"326.84", "231.07", "115.44", "81.63", "200"}},
        {8, 420, 297, 1, {"283.12", "200.16", "100", "70.71", "173.36"}},   // a free size never snaps
        {8, 594, 420, 50, {"200.19", "141.53", "70.71", "50", "122.58"}},   // and at its scale
    };
    for (const Case& c : cases) {
        ASSERT_NE(OpenDrawing(c.kind, c.w, c.h, c.denom), nullptr);
        RunDialog(0, [&](CVelkPrintDialog& d) {
            for (int i = 0; i < 5; ++i) {
                // The text is read straight after the choice, with the dialog still open: choosing
                // a paper must refresh the field at once.
                EXPECT_TRUE(Choose(d, 2071, papers[i])) << papers[i];
                EXPECT_EQ(Text(d, 2073), c.text[i]) << (int)c.kind << " " << c.w << " on " << papers[i];
            }
            AfxTestPressButton(d, IDCANCEL);
        });
        convtest::CloseAllDocuments(App());
    }
}

TEST_F(PrintRate, TheFractionControlItsRangeAndItsMessages)
{
    BGB_CZum* z = OpenDrawing(4, 297, 210, 50);   // 1/50: factor 0.02
    ASSERT_NE(z, nullptr);
    // the switch shows 1 / 50 for magnification 100; 1 / 100 is 50 percent
    ASSERT_NE(RunDialog(0, [](CVelkPrintDialog& d) {
                  EXPECT_EQ(Text(d, 2073), "100");
                  // The switch converts the size shown: 100 percent at a factor of 0.02 is 1 / 50.
                  Click(d, 2150);
                  EXPECT_EQ(d.GetActiveRate()->GetKind(), 2);
                  EXPECT_EQ(Text(d, 2150), "縮尺(&K)：");
                  EXPECT_TRUE(Visible(d, 1007));
                  EXPECT_TRUE(Visible(d, 2154));
                  EXPECT_FALSE(Visible(d, 2073));
                  EXPECT_FALSE(Visible(d, 2139));
                  EXPECT_EQ(Text(d, 1007), "1");
                  EXPECT_EQ(Text(d, 2154), "50");
                  // 1 / 100 divided by the factor 0.02 is one half, stored as a magnification of
                  // 50.
                  SetText(d, 2154, "100");
                  AfxTestPressButton(d, IDOK);
              }),
              nullptr);
    const tagPrintSetting& s = Access()->GetSettings();
    EXPECT_EQ(s.dRate, 50.0);
    EXPECT_TRUE(s.dwFlags & PF_SIZE_NOT_RATE);
    EXPECT_TRUE(BGB_sCSys.m_dwPrintSettings & (1u << 23)) << "the next dialog starts with the fraction";
    Access()->EndPrintJob();

    // g = 0.02: fractions from 0.0002 to 2 inclusive
    struct Case {
        const char* numer;
        const char* denom;
        bool noArea;
        double rate;       // 0: refused
        DWORD message;
        // The control that must have the focus after a refusal, 0 where the input is accepted.
        int focus;
        const char* text;  // the message's text (its start)
    } cases[] = {
        {"1", "5000", false, 1.0, 0, 0, nullptr},
        {"2", "1", false, 10000.0, 0, 0, nullptr},
        {"1", "5001", false, 0, 0x90045, 1007, "印刷縮尺が範囲外です。\n0.0002 から 2 の範囲で指定してください。"},
        {"0", "50", false, 0, 0x404B1, 1007, "0 より大きい値を入力してください。"},
        {"-1", "0", false, 0, 0x404B1, 2154, nullptr},   // the denominator wins
        {"1", "", false, 0, 0x40020, 2154, "値が入力されていません。"},
        {"", "50", false, 0, 0x40020, 1007, nullptr},
        {"1", "", true, 100.0, 0, 0, nullptr},
        {"3", "1", true, 100.0, 0, 0, nullptr},
    };
    // The limits are the magnifications 1 and 10000 times the factor: 0.01 * 0.02 = 0.0002 and 100
    // * 0.02 = 2. So 1/5000 and 2/1 lie exactly on them and 1/5001 just below. With control 2078
    // checked, an empty denominator and 3/1 both pass and store 100.
    for (const Case& c : cases) {
        ltraceClear();
        if (!c.rate) lscriptPush("bmsgDispMsgBox", IDOK);
        CPrintInfo* pInfo = RunDialog(0, [&](CVelkPrintDialog& d) {
            // The OK of the first dialog stored the fraction choice, so these dialogs open on it
            // without a click on the switch.
            EXPECT_EQ(d.GetActiveRate()->GetKind(), 2) << "remembered";
            if (Checked(d, 2078) != c.noArea) Click(d, 2078);
            SetText(d, 1007, c.numer);
            SetText(d, 2154, c.denom);
            AfxTestPressButton(d, IDOK);
            if (!c.rate) {
                EXPECT_TRUE(::IsWindow(d.m_hWnd));
                HWND focus = ::GetFocus();
                // A combo box gives the focus to the edit window inside it, so the parent of the
                // focused window is accepted too.
                EXPECT_TRUE(focus == Item(d, c.focus) || ::GetParent(focus) == Item(d, c.focus))
                    << c.numer << "/" << c.denom;
                AfxTestPressButton(d, IDCANCEL);
            }
        });
        std::string what = std::string(c.numer) + "/" + c.denom;
        EXPECT_EQ(pInfo != nullptr, c.rate != 0) << what;
        if (c.rate) {
            // The rate comes out of divisions such as 1 / 5000 / 0.02, so it is compared with a
            // tolerance.
            EXPECT_NEAR(Access()->GetSettings().dRate, c.rate, 1e-9) << what;
            EXPECT_EQ(LastMessageBox(), "") << what;
            Access()->EndPrintJob();
        } else {
            char head[64];
            snprintf(head, sizeof head, "bmsgDispMsgBox(0x%lX,", (unsigned long)c.message);
            EXPECT_EQ(LastMessageBox().rfind(head, 0), 0u) << what << ": " << LastMessageBox();
            if (c.text) {
                EXPECT_NE(LastMessageBox().find(c.text), std::string::npos) << LastMessageBox();
            }
        }
    }
}

TEST_F(PrintRate, AMagnificationNoFractionExpressesFallsBackToTheMagnification)
{
    // an A3 drawing on A4 paper: 70.71...%, no scale fraction gives it
    BGB_CZum* z = OpenDrawing(3, 420, 297, 100);
    ASSERT_NE(z, nullptr);
    // One answer for the explanation and one for the notice that the magnification is back; both
    // boxes open within the single click below.
    lscriptPush("AfxMessageBox", IDOK);
    lscriptPush("AfxMessageBox", IDOK);
    RunDialog(0, [](CVelkPrintDialog& d) {
        EXPECT_TRUE(Choose(d, 2071, "A4"));
        EXPECT_EQ(Text(d, 2073), "70.71");
        Click(d, 2150);
        // The wanted fraction is 0.7071 * 1 / 100 = 0.00707, a value of the sort
        // bliDoubleToFRACTScale refuses, so the switch undoes itself.
        EXPECT_EQ(d.GetActiveRate()->GetKind(), 0) << "back on the magnification";
        EXPECT_TRUE(Visible(d, 2073));
        EXPECT_EQ(Text(d, 2073), "70.71");
        EXPECT_EQ(::GetFocus(), Item(d, 2073));
        AfxTestPressButton(d, IDCANCEL);
    });
    auto boxes = ltraceEntries("AfxMessageBox(");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("図面縮尺 【 1 / 100 】\nレイアウト印刷倍率 【 1 : 1 】\n"), std::string::npos) << boxes[0];
    // The message gives the rate through FormatRealTrim, with more digits than the 70.71 in the
    // field.
    const std::string rate = "【 " + S(FormatRealTrim(Ctrl()->CalcPrintRate(z, 4))) + " 】";
    EXPECT_NE(boxes[0].find("図面用紙と印刷用紙の比率 又は 前回印刷倍率 " + rate), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("倍率に切り替えるか、図面縮尺や、レイアウト印刷倍率の見直しを行ってください。"), std::string::npos);
    EXPECT_EQ(boxes[1], "AfxMessageBox(倍率(R)： にします。)");
}

TEST_F(PrintRate, TheDenominatorList)
{
    ASSERT_NE(OpenDrawing(4, 297, 210, 25), nullptr);
    RunDialog(0, [](CVelkPrintDialog& d) {
        const std::vector<std::string> defaults = {"1", "10", "20", "30", "50", "100", "200", "250", "500", "1000"};
        // The list is not sorted: the ten defaults come first, then the drawing's denominator,
        // then one place for a typed value.
        std::vector<std::string> want = defaults;
        want.push_back("25");
        EXPECT_EQ(Entries(d, 2154), want) << "the defaults and the drawing's own denominator";
        HWND h = Item(d, 2154);
        // Setting the text does not open the list, so the notification is sent by hand; the typed
        // value is taken up at that moment.
        auto dropDown = [&](const char* typed) {
            ::SetWindowTextA(h, typed);
            d.SendMessage(WM_COMMAND, MAKEWPARAM(2154, CBN_DROPDOWN), (LPARAM)h);
        };
        dropDown("75");
        want.push_back("75");
        EXPECT_EQ(Entries(d, 2154), want);
        EXPECT_EQ(Selected(d, 2154), "75");
        dropDown("75");
        EXPECT_EQ(Entries(d, 2154), want) << "a listed value adds nothing";
        dropDown("80");
        want.back() = "80";
        EXPECT_EQ(Entries(d, 2154), want) << "one typed value at most";
        dropDown("x1");
        // A text that is no number also removes the 80 kept before it.
        want.pop_back();
        EXPECT_EQ(Entries(d, 2154), want) << "no number, not kept";
        AfxTestPressButton(d, IDCANCEL);
    });
}

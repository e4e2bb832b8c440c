// Message service: scripted answers, what was shown, nobody-to-ask modes.
#include <algorithm>
#include <string>
#include <vector>
#include "base_fixture.h"
#include "vq_msgbox.h"
#include "BRENORST/lsys.h"

using MessageService = BaseServices;

TEST_F(MessageService, AScriptedAnswerIsReturnedAndRecorded)
{
    struct Case { DWORD id; int kind; long answer; };
    const Case cases[] = {{0x404DB, 20, IDYES}, {0x404DB, 20, IDNO}, {0x40024, 20, IDCANCEL}, {0x4003E, 4, IDOK}};
    for (const Case& c : cases) {
        ltraceClear();
        ASSERT_TRUE(bmsgSet(c.id, c.kind, ".qns", "\n", "\n", nullptr));
        EXPECT_EQ(bmsgGetSts(), 1);
        lscriptPush("bmsgDispMsgBox", c.answer);
        EXPECT_EQ(bmsgDispMsgBox(0), c.answer);
        EXPECT_EQ(bmsgGetSts(), 0);
        EXPECT_EQ(bmsgGetMsgNo(), c.id);
        auto shown = ltraceEntries("bmsgDispMsgBox(");
        ASSERT_EQ(shown.size(), 1u);
        char tail[16];
        sprintf(tail, ",%ld)", c.answer);
        EXPECT_NE(shown[0].find(tail), std::string::npos) << shown[0];
    }
}

TEST_F(MessageService, InsertedTextsAndNumbersWithoutAText)
{
    ASSERT_TRUE(bmsgSet(0x404DB, 20, ".qns", "\n", "\n", nullptr));
    EXPECT_NE(std::string(bmsgGetText()).find(".qns"), std::string::npos);
    ASSERT_TRUE(bmsgSet(0x12345678, 4, "C:\\a.dwg", nullptr));
    std::string t = bmsgGetText();
    EXPECT_NE(t.find("0x12345678"), std::string::npos) << t;
    EXPECT_NE(t.find("C:\\a.dwg"), std::string::npos) << t;
    EXPECT_EQ(bmsgGetStyle(0x12345678, 2) & MB_TYPEMASK, (UINT)MB_YESNO);
    EXPECT_EQ(bmsgGetStyle(0x12345678, 4) & MB_TYPEMASK, (UINT)MB_OK);
    EXPECT_FALSE(bmsgSet(0, 4));
    // status-bar messages: pending status 2, the text goes to the system object
    ASSERT_TRUE(bmsgSet(0x40538, 20));
    EXPECT_EQ(bmsgGetSts(), 2);
    bmsgDispStsBar();
    EXPECT_EQ(bmsgGetSts(), 0);
    EXPECT_STREQ(BGB_sCSys.m_szMsgText, bmsgGetText());
    EXPECT_GE(ltraceFind("bmsgDispStsBar(0x40538,"), 0);
}

TEST_F(MessageService, NothingBlocksInJobsAndBatchOpens)
{
    struct Case { int job; DWORD openMode; int batch; };
    const Case cases[] = {{1, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 0, 2}};
    for (const Case& c : cases) {
        BOP_CManager::Instance()->SetJobMode(c.job != 0);
        BGB_sCSys.m_dwOpenMode = c.openMode;
        BGB_sCSys.m_nBatchMode = c.batch;
        bmsgSet(0x404DB, 20, ".qns", nullptr);
        EXPECT_EQ(bmsgDispMsgBox(0), IDYES);   // the default button, no box, no script taken
        bmsgSet(0x4003E, 20);
        EXPECT_EQ(bmsgDispMsgBox(0), IDOK);
    }
    EXPECT_FALSE(lscriptPending("bmsgDispMsgBox"));
}

TEST_F(MessageService, WithoutAnAnswerAnUnattendedBoxFailsAtOnce)
{
    bmsgSet(0x404DB, 20, ".qns", nullptr);
    EXPECT_THROW(bmsgDispMsgBox(0), LSYS_CStdException);
    EXPECT_GE(ltraceFind("UNANSWERED(bmsgDispMsgBox)"), 0);
}

// The box really shown (a message box under the test's own eyes): every
// message that the system asks as a question has the buttons of one, the
// button pressed is the answer, and a notice shows OK.
TEST_F(MessageService, QuestionsShowTheButtonsOfAQuestion)
{
    struct Case {
        DWORD id;
        int kind;
        std::vector<int> buttons;
        int press;
    };
    const std::vector<int> yesNo = {IDYES, IDNO};
    const Case cases[] = {
        {0x4044E, 4, yesNo, IDNO},    // the take-off database's copy over an existing file
        {0x40077, 2, yesNo, IDNO},    // a drawing that cannot be opened for writing
        {0x40075, 2, yesNo, IDYES},   {0x40040, 2, yesNo, IDNO},    {0x40053, 2, yesNo, IDNO},
        {0x404DB, 2, yesNo, IDNO},    {0x40416, 20, yesNo, IDNO},   {0x40024, 0, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {0x90048, 0, {IDOK, IDCANCEL}, IDCANCEL},
        {0x4003A, 0, {IDOK}, IDNO},   // a notice: only OK, whatever was asked for
    };
    for (const Case& c : cases) {
        std::string where = std::to_string(c.id) + " kind " + std::to_string(c.kind);
        vqbox::Watcher w(c.press);
        ASSERT_TRUE(w.Hooked());
        ASSERT_TRUE(bmsgSet(c.id, c.kind, "C:\\dir\\target.nxs", "\n", nullptr));
        const std::string text = bmsgGetText();
        int answer = bmsgDispMsgBox(0);
        ASSERT_EQ(w.boxes.size(), 1u) << where;
        std::vector<int> got = w.boxes[0].buttons;
        std::sort(got.begin(), got.end());
        std::vector<int> want = c.buttons;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << where;
        EXPECT_EQ(answer, w.boxes[0].pressed) << where;
        EXPECT_EQ(answer, c.id == 0x4003A ? IDOK : c.press) << where;
        EXPECT_EQ(w.boxes[0].text, text) << where;
    }
}

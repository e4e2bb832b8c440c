// The drawing file prompt: its filters, the read-only rule, the folder and
// name it starts from, the default extension and the questions before a
// file is overwritten, the multiple selection of the open command and the
// paths it refuses; the save-information dialog.
#include "../print/print_fixture.h"
#include "VelkFileDialog.h"
#include "VelkDoc.h"
#include "NXBCMDLB/BIF_CSaveZumen.h"
#include "resource.h"

using namespace convtest;
using namespace printtest;

namespace {
// Drives the drawing file prompt and the save-information dialog with answers queued in advance,
// then checks the path handed back, the questions asked and the documents opened. PromptFileName
// reads its path argument for the starting folder and name and writes the choice into it, so the
// saving test carries one path from step to step. Prompts consume their answers in the order they
// were queued; each step therefore queues exactly what it will use. The last test works on a new
// document and compares its fields before and after the dialog.
CVelkApp g_app;
using FilePrompt = PrintProgram;

// Cuts at each bar and stops at the first empty part, which is the double bar that ends a filter.
// "A|*.a||" gives "A" and "*.a"; text without a bar behind it is dropped.
std::vector<std::string> Split(const char* pszFilter)
{
    std::vector<std::string> parts;
    std::string s = pszFilter;
    size_t i = 0, j;
    while ((j = s.find('|', i)) != std::string::npos && j > i) {
        parts.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}
} // namespace

TEST(FileDialogKinds, FiltersAndTheReadOnlyRule)
{
    auto save = Split(BFL_CZumFileDialog::FilterOf(BFL_CZumFileDialog::KIND_SAVE));
    EXPECT_EQ(save, (std::vector<std::string>{"Quon図面 (*.qns)", "*.qns", "Quonテンプレート (*.qnt)", "*.qnt"}));
    auto open = Split(BFL_CZumFileDialog::FilterOf(BFL_CZumFileDialog::KIND_OPEN));
    // Twelve parts are six pairs of name and pattern, so the patterns stand at the odd indices.
    ASSERT_EQ(open.size(), 12u);
    EXPECT_EQ(open[1], "*.qns;*.qnt;*.nxc;*.nxp;*.nxv;*.dxf");
    EXPECT_EQ(open[3], "*.qns");
    EXPECT_EQ(open[11], "*.*");

    CVelkFileDialog dlg(BFL_CZumFileDialog::KIND_OPEN, TRUE, nullptr, nullptr, 0);
    // Filters count from 0 here: filter 1 is the pair at parts 2 and 3, the plain *.qns.
    EXPECT_EQ(dlg.GetNativeFilter(), 1);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(dlg.ReadOnlyAllowed(f), f <= 2) << f;

    // saving: the default extension joins a name whose extension no filter has
    CVelkFileDialog s(BFL_CZumFileDialog::KIND_SAVE, FALSE, ".qns", nullptr, 0);
    // The cases cover no extension, a known one in capitals, one already right, a dot that belongs
    // to the folder, and one the save filters lack, where .qns is added behind .dxf.
    struct Case {
        const char *in, *out;
    } cases[] = {{"C:\\d\\plan", "C:\\d\\plan.qns"},     {"C:\\d\\plan.QNT", "C:\\d\\plan.QNT"},
                 {"C:\\d\\plan.qns", "C:\\d\\plan.qns"}, {"C:\\d.x\\plan", "C:\\d.x\\plan.qns"},
                 {"C:\\d\\plan.dxf", "C:\\d\\plan.dxf.qns"}};
    // the system dialog's filter: names and patterns separated by zeros
    const char* q = s.m_ofn.lpstrFilter;
    // The list ends with an empty string. Stepping by size plus one passes the zero after each
    // part, until q stands on that empty string.
    std::vector<std::string> parts;
    while (*q) {
        parts.push_back(q);
        q += parts.back().size() + 1;
    }
    EXPECT_EQ(parts, save);
    for (const Case& c : cases) EXPECT_STREQ(s.WithDefaultExtension(c.in), c.out) << c.in;
    // Three characters plus 254 make 257. With the four of .qns it would be 261, more than
    // MAX_PATH of 260 holds with its closing zero, so the name comes back unchanged.
    std::string longName = "C:\\" + std::string(MAX_PATH - 6, 'a');
    EXPECT_STREQ(s.WithDefaultExtension(longName.c_str()), longName.c_str()) << "no room for the extension";
}

TEST_F(FilePrompt, SavingStartsInThePathsFolderAddsTheExtensionAndAsksBeforeOverwriting)
{
    const std::string dir = s_dir + "save\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    // A file left by an earlier run would raise an overwrite question for which no answer is
    // queued.
    for (const char* f : {"out.qns", "other.qns", "new.qns", "velk.qns"}) DeleteFileA((dir + f).c_str());
    CString path = (dir + "plan.qns").c_str();
    // Only the button is scripted, not a file name, so the result is what the dialog was given to
    // start with.
    lscriptPush("CFileDialog::DoModal", IDOK);  // the name proposed
    ASSERT_TRUE(g_app.PromptFileName(path, 2030, OFN_PATHMUSTEXIST, FALSE, nullptr, nullptr, nullptr));
    EXPECT_STREQ(path, (dir + "plan.qns").c_str()) << "the name without its extension, and the default one added";
    EXPECT_GE(ltraceFind("CFileDialog::DoModal(名前を付けて保存)"), 0);

    AfxTestAnswerFileDialog((dir + "out").c_str());
    ASSERT_TRUE(g_app.PromptFileName(path, 2030, 0, FALSE, nullptr, nullptr, nullptr));
    EXPECT_STREQ(path, (dir + "out.qns").c_str());

    // an existing file: No keeps the dialog open for another name
    WriteBytes(dir + "out.qns", "x");
    // Two answers are queued because the prompt comes round again: the first meets the existing
    // file and is turned down with No, the second is accepted.
    AfxTestAnswerFileDialog((dir + "out").c_str());
    AfxTestAnswerFileDialog((dir + "other.qns").c_str());
    lscriptPush("AfxMessageBox", IDNO);
    ASSERT_TRUE(g_app.PromptFileName(path, 2030, 0, FALSE, nullptr, nullptr, nullptr));
    EXPECT_STREQ(path, (dir + "other.qns").c_str());
    // The question names out.qns although out was typed, so the extension is added before the
    // check for an existing file.
    EXPECT_GE(ltraceFind(("AfxMessageBox(" + dir + "out.qns は既に存在します。\n上書きしますか？)").c_str()), 0);

    // a Velk drawing is never written over: Yes asks for another name, No ends
    ASSERT_TRUE(WriteVelk(dir + "velk.qns", 3, 1));
    for (int answer : {IDYES, IDNO}) {
        // Without this the second round would find the message of the first.
        ltraceClear();
        AfxTestAnswerFileDialog((dir + "velk.qns").c_str());
        // Queued only where the prompt returns for another name. In the other round it would stay
        // in the queue and answer a later prompt.
        if (answer == IDYES) AfxTestAnswerFileDialog((dir + "new.qns").c_str());
        // Two questions follow each other here: the ordinary overwrite question gets Yes, and only
        // then comes message 0x40584 with this round's answer.
        lscriptPush("AfxMessageBox", IDYES);
        lscriptPush("bmsgDispMsgBox", answer);
        BOOL ok = g_app.PromptFileName(path, 2030, 0, FALSE, nullptr, nullptr, nullptr);
        EXPECT_EQ(ok, answer == IDYES);
        EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x40584"), 0);
        if (ok) EXPECT_STREQ(path, (dir + "new.qns").c_str());
    }
    // A null answer makes the file dialog end as cancelled.
    AfxTestAnswerFileDialog(nullptr);
    EXPECT_FALSE(g_app.PromptFileName(path, 2030, 0, FALSE, nullptr, nullptr, nullptr)) << "cancelled";
}

TEST_F(FilePrompt, TheOpenCommandOpensEveryChosenDrawingAndRefusesAMissingOne)
{
    const std::string dir = s_dir + "open\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    ASSERT_TRUE(WriteDrawing(dir + "a.qns", 3, 420, 297, 100, "a"));
    ASSERT_TRUE(WriteDrawing(dir + "b.qns", 3, 420, 297, 100, "b"));
    // a doubled backslash after the drive is taken as one
    std::string doubled = dir.substr(0, 3) + "\\" + dir.substr(3) + "b.qns";
    AfxTestAnswerFileDialog(std::vector<std::string>{dir + "a.qns", doubled});
    s_pFrame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    // Both count as opened, so the path with the doubled backslash was accepted as well.
    EXPECT_EQ(OpenDocumentCount(g_app), 2);
    EXPECT_GE(ltraceFind("CFileDialog::DoModal(ファイルを開く)"), 0);
    CloseAllDocuments(g_app);

    CString path;
    std::vector<CString> paths;
    // Starts as TRUE so that the FALSE found afterwards shows the prompt wrote it, even though the
    // selection was refused.
    BOOL bReadOnly = TRUE;
    AfxTestAnswerFileDialog(std::vector<std::string>{dir + "a.qns", dir + "gone.qns"});
    lscriptPush("bmsgDispMsgBox", IDOK);
    // One missing file refuses the whole selection; a.qns exists, but the call still returns
    // FALSE.
    EXPECT_FALSE(g_app.PromptFileName(path, 2028, OFN_ALLOWMULTISELECT, TRUE, nullptr, &bReadOnly, &paths));
    EXPECT_GE(ltraceFind("bmsgDispMsgBox(0x90015"), 0);
    EXPECT_FALSE(bReadOnly);
    // Emptied so that anything the refused call put there cannot count as the next choice.
    paths.clear();
    AfxTestAnswerFileDialog((dir + "b.qns").c_str());
    ASSERT_TRUE(g_app.PromptFileName(path, 2028, 0, TRUE, nullptr, nullptr, &paths));
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_STREQ(paths[0], (dir + "b.qns").c_str());
    // The prompt only hands back paths; opening them is left to the command.
    EXPECT_EQ(OpenDocumentCount(g_app), 0);
}

TEST_F(FilePrompt, TheSaveInformationDialogShowsTheEntryTheSaveWritesAndTakesItBack)
{
    g_app.NewFromDocTemplate(IDR_VELKTYPE);
    POSITION pos = g_app.GetFirstDocTemplatePosition();
    CDocTemplate* t = g_app.GetNextDocTemplate(pos);
    POSITION d = t->GetFirstDocPosition();
    // The downcast gives null for another document type, and so does an empty list, so one
    // assertion covers both.
    CVelkDoc* v = d ? DYNAMIC_DOWNCAST(CVelkDoc, t->GetNextDoc(d)) : nullptr;
    ASSERT_NE(v, nullptr);
    BGB_CZum* z = v->GetZum();
    z->SetZumenName("元の名前");
    z->SetAuthorName("著者");
    z->SetHistoryKeeping(1);
    z->SetDrawingKey("old", 1);
    std::string shown[3];
    // The references stay valid because EditSaveInfo below runs the dialog while these locals are
    // alive.
    AfxTestOnDialog(BIF_CSaveZumen::IDD, [&](CDialog& dlg) {
        CString s;
        int i = 0;
        // The order of the controls fixes the meaning of shown: 0 is the name, 1 the history name,
        // 2 the edition.
        for (int id : {BIF_CSaveZumen::IDC_NAME, BIF_CSaveZumen::IDC_HISTNAME, BIF_CSaveZumen::IDC_EDITION}) {
            dlg.GetDlgItemText(id, s);
            shown[i++] = (LPCSTR)s;
        }
        dlg.SetDlgItemText(BIF_CSaveZumen::IDC_NAME, "新しい名前");
        dlg.SetDlgItemText(BIF_CSaveZumen::IDC_COMMENT, "変更");
        // Queued from inside the outer dialog and before its keys button is pressed, because that
        // press opens the key dialog and waits for it to close.
        AfxTestOnDialog(BIF_CSetZumenKey::IDD, [](CDialog& k) {
            CString old;
            k.GetDlgItemText(BIF_CSetZumenKey::IDC_KEY1, old);
            EXPECT_STREQ(old, "old");
            k.SetDlgItemText(BIF_CSetZumenKey::IDC_KEY1, "KEY");
            AfxTestPressButton(k, IDOK);
        });
        AfxTestPressButton(dlg, BIF_CSaveZumen::IDC_KEYS);
        AfxTestPressButton(dlg, IDOK);
    });
    CVelkSaveInfo info;
    BOOL bPrev = FALSE;
    // Taken before the dialog runs, as are the previous history values, because accepting it
    // changes the drawing's history entry.
    const DWORD dwNext = z->GetNextEdition(&bPrev);
    // Zeroed, so a new drawing without an entry compares as an empty name.
    BGB_ZumHist prev = {};
    z->GetZumHist(&prev);
    ASSERT_TRUE(v->EditSaveInfo(z, info, TRUE, FALSE));
    EXPECT_EQ(shown[0], "元の名前");
    EXPECT_EQ(shown[1], prev.name) << "the name of the entry before";
    EXPECT_EQ(shown[2], std::to_string(dwNext));
    EXPECT_STREQ(z->GetZumenName(), "新しい名前");
    EXPECT_STREQ(z->GetDrawingKey(1), "KEY");
    BGB_ZumHist h;
    ASSERT_TRUE(z->GetZumHist(&h));
    EXPECT_STREQ(h.comment, "変更");

    // cancelled: nothing changes
    AfxTestOnDialog(BIF_CSaveZumen::IDD, [](CDialog& dlg) {
        dlg.SetDlgItemText(BIF_CSaveZumen::IDC_NAME, "捨てる名前");
        AfxTestPressButton(dlg, IDCANCEL);
    });
    CVelkSaveInfo again;
    EXPECT_FALSE(v->EditSaveInfo(z, again, TRUE, FALSE));
    EXPECT_STREQ(z->GetZumenName(), "新しい名前");
}

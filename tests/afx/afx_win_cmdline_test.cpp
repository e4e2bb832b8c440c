// The command line of the program: each shell command into its fields.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include <vector>

namespace {

// One row of the table: the arguments and all the fields they should leave, so a switch that
// disturbs a field it has no business with fails too.
struct Case {
    std::vector<const char*> args;  // after the program's name
    int shell;
    BOOL embedded, automated, splash;
    const char* file;
    const char* printer;
    const char* driver;
    const char* port;
};

TEST(CommandLineInfo, EachShellCommandFillsItsFields)
{
    typedef CCommandLineInfo C;
    // Expected values are spelled out even when a switch leaves them alone. The rows show that "-"
    // works like "/", that the embedding switch is taken in either case, and that the splash
    // screen is dropped for /Embedding and /Automation but not for /dde.
    const Case cases[] = {
        {{}, C::FileNew, FALSE, FALSE, TRUE, "", "", "", ""},
        {{"C:\\図面\\表ソ.qns"}, C::FileOpen, FALSE, FALSE, TRUE, "C:\\図面\\表ソ.qns", "", "", ""},
        {{"/p", "a.qns"}, C::FilePrint, FALSE, FALSE, TRUE, "a.qns", "", "", ""},
        {{"-p", "a.qns"}, C::FilePrint, FALSE, FALSE, TRUE, "a.qns", "", "", ""},
        {{"/pt", "a.qns", "VQPDF", "winspool", "LPT1:"}, C::FilePrintTo, FALSE, FALSE, TRUE,
         "a.qns", "VQPDF", "winspool", "LPT1:"},
        {{"/dde"}, C::FileDDE, FALSE, FALSE, TRUE, "", "", "", ""},
        {{"/Embedding"}, C::FileNew, TRUE, FALSE, FALSE, "", "", "", ""},
        {{"-embedding"}, C::FileNew, TRUE, FALSE, FALSE, "", "", "", ""},
        {{"/Automation"}, C::FileNew, FALSE, TRUE, FALSE, "", "", "", ""},
        {{"/Register"}, C::AppRegister, FALSE, FALSE, TRUE, "", "", "", ""},
        {{"/regserver"}, C::AppRegister, FALSE, FALSE, TRUE, "", "", "", ""},
        {{"/Unregister"}, C::AppUnregister, FALSE, FALSE, TRUE, "", "", "", ""},
        {{"/UNREGSERVER"}, C::AppUnregister, FALSE, FALSE, TRUE, "", "", "", ""},
        // Shell commands are case-sensitive: "/P" and "/DDE" are no commands.
        {{"/P", "a.qns"}, C::FileOpen, FALSE, FALSE, TRUE, "a.qns", "", "", ""},
        {{"/DDE"}, C::FileNew, FALSE, FALSE, TRUE, "", "", "", ""},
        // An embedded start with a file still opens it.
        {{"/Embedding", "b.qns"}, C::FileOpen, TRUE, FALSE, FALSE, "b.qns", "", "", ""},
        // Further plain arguments only fill the printer fields of /pt.
        {{"a.qns", "b.qns"}, C::FileOpen, FALSE, FALSE, TRUE, "a.qns", "", "", ""},
    };
    for (const Case& c : cases) {
        // The parser gets an argv like main's, with the program's name first; for {"/p", "a.qns"}
        // argc is 3. The casts just fit the parameter type: the strings are literals and must not
        // be written to.
        std::vector<char*> argv{const_cast<char*>("VQConverter.exe")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        // A fresh object per row, so no field carries over from the row before.
        CCommandLineInfo info;
        AfxParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        EXPECT_EQ(info.m_nShellCommand, c.shell) << line;
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded) << line;
        EXPECT_EQ(info.m_bRunAutomated, c.automated) << line;
        EXPECT_EQ(info.m_bShowSplash, c.splash) << line;
        EXPECT_STREQ(info.m_strFileName, c.file) << line;
        EXPECT_STREQ(info.m_strPrinterName, c.printer) << line;
        EXPECT_STREQ(info.m_strDriverName, c.driver) << line;
        EXPECT_STREQ(info.m_strPortName, c.port) << line;
        // /Embedding, /Automation and /dde: no person started the program.
        EXPECT_EQ(AfxOleGetUserCtrl(), !(c.embedded || c.automated || c.shell == C::FileDDE)) << line;
        // The user control flag outlives info, so it is set back here; otherwise the FALSE of the
        // /Automation row would still stand when the /Register row expects TRUE.
        AfxOleSetUserCtrl(TRUE);
    }
}

} // namespace

// The registry profile of the application and the recent-file list kept
// in it across a restart.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "BRENORST/ltrace.h"
#include <shlwapi.h>
#include <memory>
#include <string>

namespace {

// Every test uses a key of its own under HKCU\Software.
std::string Company(const char* test)
{
    // For the test "values" in process 1234 this gives VQTestAfxWin\values_1234. The process id
    // keeps runs at the same time apart.
    return std::string("VQTestAfxWin\\") + test + "_" + std::to_string(::GetCurrentProcessId());
}

// Removes the key with everything below it. The result is ignored, because a key that does not
// exist is just as good.
void DeleteCompany(const std::string& company)
{
    ::SHDeleteKeyA(HKEY_CURRENT_USER, ("Software\\" + company).c_str());
}

std::string RegString(const std::string& key, const char* value)
{
    char buf[512] = {};
    DWORD size = sizeof buf, type = 0;
    if (::SHGetValueA(HKEY_CURRENT_USER, key.c_str(), value, &type, buf, &size) != ERROR_SUCCESS || type != REG_SZ)
        return "<none>";
    return buf;
}

// The program's way: registry key with company, application and version,
// and an empty profile name.
std::unique_ptr<CWinApp> StartApp(const std::string& company)
{
    auto app = std::make_unique<CWinApp>("VtoQCv");
    app->SetRegistryKey(company.c_str());
    // SetRegistryKey has set the profile name to the application's name, so the replacement must
    // follow that call. The old string is freed and the new one comes from _strdup, which keeps
    // both on the same heap.
    free(const_cast<char*>(app->m_pszProfileName));
    app->m_pszProfileName = _strdup("");
    return app;
}

TEST(Profile, ValuesRoundTripUnderTheApplicationKey)
{
    std::string company = Company("values");
    // Clears what an aborted run with the same process id may have left.
    DeleteCompany(company);
    {
        CWinApp app("Prof");
        app.SetRegistryKey(company.c_str());
        EXPECT_STREQ(app.m_pszProfileName, "Prof");
        // In Shift-JIS the second byte of 表 and of ソ is 0x5C, the backslash. Code that looks at
        // single bytes would take them for separators or escapes.
        EXPECT_TRUE(app.WriteProfileString("General", "Name", "表ソ\\値"));
        EXPECT_TRUE(app.WriteProfileInt("General", "Count", -12));
        EXPECT_STREQ(app.GetProfileString("General", "Name"), "表ソ\\値");
        // The function returns an unsigned value, so the cast brings -12 back from its wrapped
        // form.
        EXPECT_EQ(static_cast<int>(app.GetProfileInt("General", "Count", 0)), -12);
        // Missing entries give the default; a string is no int.
        EXPECT_STREQ(app.GetProfileString("General", "Missing", "def"), "def");
        EXPECT_EQ(app.GetProfileInt("General", "Name", 5), 5u);
        EXPECT_EQ(app.GetProfileInt("Nowhere", "Count", 9), 9u);
        // Where it lives.
        EXPECT_EQ(RegString("Software\\" + company + "\\Prof\\General", "Name"), "表ソ\\値");
        // A null value removes the entry, a null entry the section.
        EXPECT_TRUE(app.WriteProfileString("General", "Name", nullptr));
        EXPECT_STREQ(app.GetProfileString("General", "Name", "gone"), "gone");
        EXPECT_TRUE(app.WriteProfileString("General", nullptr, nullptr));
        // Count was never removed by itself; the default 3 shows that it went with its section.
        EXPECT_EQ(app.GetProfileInt("General", "Count", 3), 3u);
    }
    {
        // The program's key with an empty profile name: the values sit
        // right under company\application\version.
        auto app = StartApp(company + "\\VtoQCv\\1.10");
        EXPECT_TRUE(app->WriteProfileString("General", "Start Up Application", "1"));
        EXPECT_EQ(RegString("Software\\" + company + "\\VtoQCv\\1.10\\General", "Start Up Application"), "1");
    }
    {
        // A second application object on the same key plays the restart: the value can only come
        // from the registry.
        auto app = StartApp(company + "\\VtoQCv\\1.10");
        EXPECT_STREQ(app->GetProfileString("General", "Start Up Application"), "1");
    }
    DeleteCompany(company);
}

TEST(Profile, RecentFileListKeepsFourEntriesAcrossARestart)
{
    std::string company = Company("mru") + "\\VtoQCv\\1.10";
    // Deletes from the company key down, so the application and version levels below it go as
    // well.
    DeleteCompany(Company("mru"));
    char tmp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, tmp);
    // The temporary path ends with a backslash, so a bare file name can be appended to it.
    std::string d = tmp;
    {
        auto app = StartApp(company);
        app->LoadStdProfileSettings(4);
        // Each new file goes to the front and the list holds four, so the fifth pushes out the
        // first: 5, 4, 3, 2. Adding 3.QNS then gives 3, 5, 4, 2, with the new spelling kept.
        for (const char* name : {"1.qns", "2.qns", "3.qns", "4.qns", "5.qns"})
            app->AddToRecentFileList((d + name).c_str());
        // Opening one again moves it up (the case does not matter).
        app->AddToRecentFileList((d + "3.QNS").c_str());
        // The list is written to the registry here, so the checks below must come after it.
        app->ExitInstance();
    }
    std::string section = "Software\\" + company + "\\Recent File List";
    EXPECT_EQ(RegString(section, "File1"), d + "3.QNS");
    EXPECT_EQ(RegString(section, "File2"), d + "5.qns");
    EXPECT_EQ(RegString(section, "File3"), d + "4.qns");
    EXPECT_EQ(RegString(section, "File4"), d + "2.qns");
    EXPECT_EQ(RegString(section, "File5"), "<none>");
    {
        // The next start reads the same four, in order.
        auto app = StartApp(company);
        app->LoadStdProfileSettings(4);
        // A second list with the same section and entry format reads the same values,
        // independently of the one inside the application.
        CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
        list.ReadList();
        EXPECT_STREQ(list[0], (d + "3.QNS").c_str());
        EXPECT_STREQ(list[3], (d + "2.qns").c_str());
        // A removed entry leaves the list shorter; the registry follows.
        list.Remove(1);
        // Without entry 1 the later ones move up: 3, 4, 2 and an empty fourth place.
        EXPECT_STREQ(list[1], (d + "4.qns").c_str());
        EXPECT_STREQ(list[3], "");
        list.WriteList();
        EXPECT_EQ(RegString(section, "File3"), d + "2.qns");
        // WriteList also deletes the value of a place that has become empty; otherwise the old
        // File4 would come back at the next start.
        EXPECT_EQ(RegString(section, "File4"), "<none>");
    }
    {
        // An unregistering run saves nothing.
        auto app = StartApp(company);
        app->LoadStdProfileSettings(4);
        app->AddToRecentFileList((d + "9.qns").c_str());
        CCommandLineInfo info;
        info.m_nShellCommand = CCommandLineInfo::AppUnregister;
        app->m_pCmdInfo = &info;
        app->ExitInstance();
        // The command info is a local declared after the application and is destroyed before it,
        // so the pointer must not remain.
        app->m_pCmdInfo = nullptr;
    }
    EXPECT_EQ(RegString(section, "File1"), d + "3.QNS");
    DeleteCompany(Company("mru"));
}

TEST(Profile, DisplayNamesOfRecentFilesAreShortened)
{
    // The last argument limits the display name to 20 characters. The first path is 39 bytes long
    // and loses its middle folders; the second has 10 and stays whole.
    CRecentFileList list(0, "Recent File List", "File%d", 4, 20);
    list[0] = "C:\\図面\\とても長いフォルダの名前\\表.qns";
    list[1] = "C:\\a\\b.qns";
    CString name;
    ASSERT_TRUE(list.GetDisplayName(name, 0, nullptr, 0));
    EXPECT_STREQ(name, "C:\\...\\表.qns");
    ASSERT_TRUE(list.GetDisplayName(name, 1, nullptr, 0));
    EXPECT_STREQ(name, "C:\\a\\b.qns");
    // The 4 is the length of the directory "C:\a". A file lying in that directory is shown by its
    // name alone.
    ASSERT_TRUE(list.GetDisplayName(name, 1, "C:\\a", 4));
    EXPECT_STREQ(name, "b.qns");
    // Only entries 0 and 1 were filled, and an empty entry has no display name.
    EXPECT_FALSE(list.GetDisplayName(name, 2, nullptr, 0));
}

TEST(ShellFileTypes, TemplatesRegisterTheirTypeAndExtension)
{
    std::string pid = std::to_string(::GetCurrentProcessId());
    std::string id = "VQTestAfxWin.Drawing" + pid, ext = ".vqt" + pid;
    CWinApp app("Shell");
    auto* pTemplate = new CMultiDocTemplate(0, nullptr, nullptr, nullptr);
    // Seven parts separated by line feeds: window title (empty here), document name, name for new
    // files, filter text, filter extension, registered type id and registered type name. Their
    // order decides what is registered.
    pTemplate->m_strDocStrings = ("\nDrawing\nDrawing\nDrawings (*" + ext + ")\n" + ext + "\n" + id + "\nVQ Drawing").c_str();
    app.AddDocTemplate(pTemplate);
    // TRUE also registers the print commands, not just the one for opening.
    app.RegisterShellFileTypes(TRUE);
    char exe[MAX_PATH];
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    // Reads the default value of a key under HKEY_CLASSES_ROOT, which is where the type name, the
    // extension's type and the commands are stored.
    auto value = [](const std::string& key) {
        char buf[512] = {};
        LONG size = sizeof buf;
        return ::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buf, &size) == ERROR_SUCCESS ? std::string(buf)
                                                                                             : std::string("<none>");
    };
    EXPECT_EQ(value(id), "VQ Drawing");
    EXPECT_EQ(value(ext), id);
    // The program path and the file argument are both quoted, so blanks in them do not split the
    // command line.
    EXPECT_EQ(value(id + "\\shell\\open\\command"), "\"" + std::string(exe) + "\" \"%1\"");
    EXPECT_EQ(value(id + "\\shell\\print\\command"), "\"" + std::string(exe) + "\" /p \"%1\"");
    app.UnregisterShellFileTypes();
    EXPECT_EQ(value(id), "<none>");
    EXPECT_EQ(value(ext), "<none>");
}

} // namespace

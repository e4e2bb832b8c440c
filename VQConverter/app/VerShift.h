// CVerShift: carries a user's working environment from an installed version
// of one of the maker's applications into this program's environment.
//
// The pending shifts are listed in "VerShift.nxs" of the shift folder (the
// system object's GetDir_VerShift; with an empty folder path nothing is
// done). At start-up (outside converter mode only) Run looks for an entry
// whose installation is found in the user's registry, has the maintenance
// program Ravlet save that installation's environment into "VerShift.mnt"
// and restore it into this program's environment, then takes the entry
// off the list and deletes the data and backup files the shift used. One
// start shifts at most one entry.
//
// List file: line 1 a header kept as it is; line 2 the start equipment to
// store ("-1" for none); then one entry a line up to the first empty line:
//   "application key" frame-name equipment version [restore-letters]
// (field 1 in double quotes when it holds blanks; the restore letters are
// a selection of "fpri", none meaning all four). It is written back with
// line feeds alone, field 1 in double quotes (unless it holds a double
// quote itself, which only an unquoted field can: it is then written as it
// was read, so the entry reads back the same).
//
// Ravlet is found by its full path: the program folder's "Ravlet.exe" for
// this program's own installations, the shift folder's
// "VelkRavlet\Ravlet.exe" for the other applications'. A run counts only
// when the program ends with exit code 0; otherwise the entry, the list
// and every file stay for the next start. The list is rewritten (a new
// file moved over the old one) before anything is deleted, and the clean-up
// runs only after the rewrite succeeded. Names joined to the backup folder
// and deleted (the frame name of the list, the secret file name of the
// registry) must be plain file names: a name with a drive, a separator or
// ".." is never used. The folder clean-up neither enters nor deletes
// reparse points (links to folders elsewhere).
//
// In log mode (the list read from "VerShift_log.nxs") the runs, the
// registry writes and the log "VerShift.log" take place, but nothing is
// cleaned up and the list is not rewritten.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <vector>
#include "afx/afx.h"

struct VerShiftEntry {
    CString m_strApp;      // 1 application key ("VtoQCv" is this program)
    CString m_strFrame;    // 2 the installation's user frame file name
    CString m_strEquip;    // 3 passed to the restore run (followed by ",1")
    CString m_strVersion;  // 4 the installation's version key (compared exactly)
    CString m_strRestore;  // 5 restore letters, a selection of "fpri"
    CString m_strSecret;   // 6 the installation's secret file name (not in the list file)

    VerShiftEntry() = default;
    VerShiftEntry(LPCSTR app, LPCSTR frame, LPCSTR equip, LPCSTR version, LPCSTR restore, LPCSTR secret);
    // All six texts equal, case included.
    bool operator==(const VerShiftEntry& o) const;
    bool operator!=(const VerShiftEntry& o) const { return !(*this == o); }
    // Field 5, or "fpri" when it is empty.
    CString GetRestoreLetters() const;
    // "fpri" without the letters restored (compared in lower case), in the
    // order f, p, r, i; empty when all four are restored.
    CString GetNoSaveLetters() const;
    // One line of the list (without its line end): FALSE when the line is
    // to be skipped.
    static BOOL Parse(LPCSTR pszLine, VerShiftEntry& out);
    // The line that Parse reads back as this entry (field 6 left out).
    CString FormatLine() const;
};

class CVerShift {
public:
    CVerShift();
    ~CVerShift();

    // The whole shift; start-up ignores the answer.
    bool Run();
    // Appends the frame name of every listed entry, in list order; answers
    // the array's size.
    int GetPendingEntries(CStringArray& names);

    // The steps of Run.
    bool ReadList();
    bool FindEntry();
    bool WriteLog(LPCSTR pszText);
    bool EnsureOwnKey();
    bool SetSystemWorkPath(LPCSTR pszApp, LPCSTR pszVersion);
    bool RunCommand(LPCSTR pszCommandLine);
    bool RemoveCurrentEntry();
    void CleanUpAfterShift();
    bool DeleteFolderContents(LPCSTR pszFolder, BOOL bKeepList);
    bool RewriteList();
    void SetStartUpApplication();

    // The two command lines of the current entry (empty when the save
    // program cannot be found, which Run treats as a failure).
    CString SaveCommand() const;
    CString RestoreCommand() const;

    // The shift folder (ends with a backslash; empty: no shift).
    static CString ShiftFolder();
    // "Software\<company>\<application key>", the company word being
    // "BRENORG" for "VtoQCv" (any case) and "Brenor" for the others.
    static CString InstallationKey(LPCSTR pszApp);
    // A name that may be joined to a folder: not empty, no drive, no
    // separator, no "..".
    static bool IsPlainFileName(LPCSTR pszName);

    std::vector<VerShiftEntry> m_entries;
    VerShiftEntry m_current;
    bool m_bLogMode = false;
    CString m_strHeader1;
    CString m_strHeader2 = "-1";

private:
    FILE* m_pLog = nullptr;
    bool m_bLogDropped = false;
    static CString BackupSystemFolder();
    static bool IsThisProgram(LPCSTR pszApp);
};

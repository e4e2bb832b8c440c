// Conversion jobs of the operation manager: the job file, the file-control
// base through which a job reaches the running program, and the job runner.
//
// The job file is a text file (code page 932), one entry a line; blank
// lines and lines beginning with '#' are passed over; keywords are read
// without regard to case:
//   QUONJOB 1          first line: the format and its version
//   STATE 0x800        the manager's state during the job (0x400, 0x800,
//                      0x200, 0x1000 or 0x10000; decimal or 0x hex)
//   EQUIP 0            the manager's equipment kind for foreign files
//   OUTDIR C:\out\     the folder the Quon drawings go to
//   FILE C:\in\a.nxc   one file to convert (any number, in order)
// A STATE or EQUIP line after a FILE line changes the state or equipment
// kind for the FILE lines that follow it (the first ones are the job's).
// The runner writes the job state back into the same file (the file is
// replaced only by a complete new one): the lines above, then for every
// FILE, in order,
//   RESULT n code target
// (n counts the FILE lines from 1; code 0 converted, else the abort code;
// target the Quon drawing written, or "-"), and last
//   DONE converted refused
// A Quon drawing is named after its source with the extension ".qns" and
// goes into OUTDIR; an existing drawing there is replaced only by a
// complete new one, never one that another process holds, and never one
// that this job wrote itself (a second source of the same name is refused
// with code 13).
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"

class CString;
class CDocument;

// The file-control base: the program makes one object of a class derived
// from it; the newest one living is the one the job runner calls.
class NXBCOMMN_API BCLB_CFileCtrl {
public:
    BCLB_CFileCtrl();
    virtual ~BCLB_CFileCtrl();
    BCLB_CFileCtrl(const BCLB_CFileCtrl&) = delete;
    BCLB_CFileCtrl& operator=(const BCLB_CFileCtrl&) = delete;

    virtual CDocument* Open(int nMode, const char* pszPath) = 0;
    virtual void CloseDocuments(WORD wZid) = 0;
    virtual int PrintFile(int nFlags, const char* pszPath) = 0;
    // 0 success, 1 failure.
    virtual int OpenAndSaveAs(const CString& strPath1, const CString& strPath2) = 0;

    static BCLB_CFileCtrl* Current();

private:
    BCLB_CFileCtrl* m_pOuter;
};

// Abort codes beside those of the open path (1 missing file, 3 illegal
// version, 5 not accepted, 7 no equipment kind, 8 unsupported equipment
// kind, 9 equipment switch failed, 10 the drawing or its target locked by
// another): the save of a job reports 12 for a drawing it could not write
// (10 when its target is locked); the runner gives 11 to a file that
// failed without a code and 13 to a file whose Quon drawing this job has
// already written from another file of the same name.
#define BOP_ABORT_NOT_CONVERTED 11   // opened or saved without success, no code reported
#define BOP_ABORT_NOT_WRITTEN   12   // the Quon drawing could not be written
#define BOP_ABORT_SAME_TARGET   13   // the target was written by an earlier file of this job

struct BOP_JobFile {
    std::string source;   // its Quon drawing is the job's TargetOf(source)
    int code = -1;        // -1 not run yet, 0 converted, else the abort code
    DWORD state = 0x10000;   // the manager's state and equipment kind while it runs
    WORD equip = 0;
};

class NXBCOMMN_API BOP_CJob {
public:
    BOP_CJob();
    // Reads a job file; FALSE when it cannot be read or is no job file.
    BOOL Load(const char* pszPath);
    // Writes the job (with its results) to the path, replacing it only by
    // a complete new file.
    BOOL Save(const char* pszPath) const;
    // The Quon drawing path of a source in the output folder.
    std::string TargetOf(const std::string& source) const;

    DWORD m_dwState;
    WORD m_wEquipKind;
    std::string m_strOutDir;   // ends with "\" once loaded
    std::vector<BOP_JobFile> m_files;
};

class NXBCOMMN_API BOP_CDravosinManager {
public:
    // Runs the job whose file the manager's job parameter names through the
    // current file-control object, writes the job state back and ends the
    // program (WM_CLOSE to its main window). A job file that cannot be
    // read runs nothing and leaves the program running. Answers the number
    // of files converted, -1 when no job ran.
    static int Run();
    // Runs the files of a loaded job (the manager's state and equipment
    // kind are each file's while it runs, then 0 again).
    static int RunJob(BOP_CJob& job, BCLB_CFileCtrl* pCtrl);
    // The meaning of an abort code in a few words.
    static const char* AbortText(int nCode);
};

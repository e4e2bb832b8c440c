// CQuonUtility: static utilities of the program shared by the application,
// the document and the main frame.
//
//  - the settings lock: a named semaphore (count 0, maximum 100) that
//    serialises start-up, exit and the equipment switch across every
//    process of the program; its creator holds it, a release lets exactly
//    one waiting process through. Beside it a named shared section
//    ("<lock name>.Holder", same namespace and security) records the
//    process that holds it; a waiter looks at that record after every
//    slice of its wait, and when the holder no longer runs (a process
//    killed while it held the lock) the first waiter to find it takes the
//    lock over, once, and writes that in the start-up log (the holder is
//    looked at every 2 seconds of the wait). A holder that
//    records nothing (another program sharing the semaphore) is waited for
//    as long as it holds the lock;
//  - the first-instance semaphore of the logon session (created once,
//    kept open and never released);
//  - the security descriptor both are created with;
//  - file kinds by extension and file-name cleaning;
//  - the shell callback AppNotifyDispatch that the base libraries reach the
//    main frame with;
//  - the program's system-start procedure, the equipment switch, registry
//    and folder-permission helpers of the register start, the work-file
//    clean-up of a closing drawing and the program's character classes.
#pragma once
#include <windows.h>
#include "afx/afx.h"

class BGB_CZum;
class CCrtZum;

class CQuonUtility {
public:
    // Settings lock.
    static int CreateSettingsLock();   // 0 created and held, 1 exists, -1 error
    static int AcquireSettingsLock();  // 1 held, 0 not held
    static void ReleaseSettingsLock();
    static BOOL LockSettings();
    static void UnlockSettings();
    static BOOL IsSettingsLockOwned();

    // First instance of the logon session: 0 first, 1 not the first, -1 error.
    static int CheckFirstInstance();

    static bool MakeSecurityAttributes(SECURITY_ATTRIBUTES* pAttr);

    static unsigned GetFileKind(const char* pszPath);
    static CString CleanFileName(const CString& strName);

    // The access state of a drawing file (mode 0) or the answer after the
    // question it asks (modes 1 and 2): 1 go on, 0 go on after the
    // question, -1 the user said No, -2 the lock could not be tested, -3
    // no drawing or template extension.
    static int CheckFileAccess(const char* pszPath, int nMode, BOOL bDocFlag, CDocument* pDoc);
    // Warns (message 0x404DD) when a template was written by a newer build.
    static void CheckTemplateHead(const char* pszPath);
    // A drawing made from a template takes the new-drawing dialog's values
    // (none without a dialog): the template's history goes; a name and a
    // number given replace the drawing's; a creator or memo given makes
    // the first history entry (dated now); the dialog's four keys are set.
    static void ApplyNewDrawingSettings(BGB_CZum* pZum, CCrtZum* pDialog);

    static int SysInitNotifyReg(WORD w1, WORD w2);
    static void ChangeEquipment(WORD wKind);
    // The system end of an equipment kind (full: with the base libraries'
    // system exit first); 1 on success.
    static int SystemEnd(WORD wKind, BOOL bFull);

    static BOOL DeleteRegKeyTree(HKEY hRoot, const char* pszName);
    static BOOL DeleteTemplateTypeKey();
    static void AllowFolderAccess();

    // The work files of a drawing that closes (only with its work-file
    // flag and a component store): the three restore files of the user
    // folder are removed, the store's temporary file is closed, the
    // drawing's three work files are moved onto the restore files and
    // those are removed again.
    static void DiscardWorkFiles(BGB_CZum* pZum);

    static void InstallCharClassTable();
    // The program's table (index 0 is code 0; index -1 is EOF).
    static const unsigned short* GetCharClassTable();

    // The names of the two semaphores (without the namespace prefix).
    // Tests of this class in a process of their own give their own names
    // so that they do not meet a running program.
    static void SetSemaphoreNames(const char* pszLock, const char* pszInstance);
    // Closes the handles this process keeps (tests only).
    static void CloseHandlesForTest();
};

// The shell callback stored in the system object at start-up. Codes 1 to 5
// send the main frame WM_USER+0x7D, +0x78, +0x79, +0x7A, +0x7E and answer
// the result; code 6 answers whether a document with the path in lParam is
// open. Parameters and result are pointer-sized so that no pointer is cut.
LRESULT AppNotifyDispatch(int nCode, WPARAM wParam, LPARAM lParam);

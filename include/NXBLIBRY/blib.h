// System queries and folder access of the base library NXBLIBRY.
//
//  - blibGetMajorVersion / blibGetMinorVersion: the Windows version
//    (GetVersionEx); 0 when it cannot be read.
//  - blibIsLastInstance(path, n): non-zero when at most n running
//    processes (this one included) run the program file at path. The
//    processes are counted from a process snapshot (Toolhelp), each one's
//    image path (QueryFullProcessImageName) compared with path without
//    regard to case; a process whose path cannot be read is not counted.
//    An empty or null path, or a snapshot that cannot be taken, answers 0
//    (the caller then keeps what another instance may still use). A test
//    may script the answer under "blibIsLastInstance".
//  - bliAddAllowedFileSecurity(path, account, mask, inherit, keep, reserved):
//    gives the account (a name LookupAccountName knows, such as
//    "Authenticated Users") an access-allowed entry with the mask on the
//    file or folder. inherit is the ACE inheritance (1 objects, 2
//    containers, 3 both). keep true adds the entry to the entries the
//    object has; false replaces them. The last argument is not used. TRUE
//    when the access rule was written. Every call is recorded in the trace
//    as "bliAddAllowedFileSecurity(path,account,0xMASK,inherit)".
//  - bliDoubleToFRACTScale(value, numer, denom): a scale value as the
//    fraction numer / denom of two integers from 1 to 100000. The value is
//    expressible when a fraction of such integers gives it within a
//    relative error of 1e-9 (the lowest terms are taken: 0.02 gives 1 / 50,
//    2.5 gives 5 / 2); otherwise, and for a value that is not a positive
//    finite number, both integers are 0 and the answer is FALSE.
//  - blibCreateFileNameFromUserName(name, word, folder, pending): the
//    name (without extension) of a per-user file of the kind word in the
//    folder: the logon user's name, each character that a file name may
//    not hold (control characters, \ / : * ? " < > | and the point)
//    replaced by '_', "USER" when there is no name; when a name of the
//    pending list (file names the version shift is still to move, with
//    the extension word) is that name, "_2", "_3", ... is added until it is
//    free. Writes at most MAX_PATH bytes with the NUL; FALSE (and name
//    empty) when it cannot.
//  - blibCheckFileVersionInfo(file, ms, ls): TRUE when the file version
//    of the module or file (a loaded module's, else the file's found on
//    the system's search path) is at least ms.ls (the two halves of the
//    version resource's file version: major << 16 | minor, build << 16 |
//    revision); FALSE when it is older or has no version resource.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"

NXBLIBRY_API int blibGetMajorVersion();
NXBLIBRY_API int blibGetMinorVersion();
NXBLIBRY_API int blibIsLastInstance(const char* pszPath, int nMax);
// Number of running processes of the program file at path (see above).
NXBLIBRY_API int blibCountInstances(const char* pszPath);
NXBLIBRY_API BOOL bliDoubleToFRACTScale(double dValue, long* pNumer, long* pDenom);
NXBLIBRY_API BOOL bliAddAllowedFileSecurity(const char* pszPath, const char* pszAccount, DWORD dwMask,
                                            int nInherit, bool bKeep, int nReserved);
NXBLIBRY_API BOOL blibCheckFileVersionInfo(const char* pszFile, DWORD dwVersionMS, DWORD dwVersionLS);
NXBLIBRY_API BOOL blibCreateFileNameFromUserName(char* pszName, const char* pszWord, const char* pszFolder,
                                                 const std::vector<std::string>* pPending);

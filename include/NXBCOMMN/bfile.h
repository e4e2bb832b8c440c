// Standard file head and path helpers of the base common library.
//
// tagBFL_StdHead (BFL_StdHead), 64 bytes, little-endian:
//   0   8  magic: the product word of the writer, NUL-padded ("QUON" for
//          this system; heads of the equipment libraries carry "CADVELK")
//   8   2  file kind
//   10  1  the byte given to bfileSetHead (head version, flag)
//   11  1  sub-kind (0 from bfileSetHead; some files keep a kind here)
//   12  4  0
//   16  48 BCM_CVersion of the writer (bfileSetHead: the system's version)
//
// bfileCheckHead(head, kind) is nonzero when the magic is one of the two
// product words, the kind matches and the version's add-on text ends
// within its 32 bytes. The long form adds a test of the head's version
// against the one passed, by mode:
//   0  no version test
//   1  equal (major, minor, sub and build)
//   2  the head is not older than the version
//   3  the head's adjusted build is not above the version's adjusted build
//      (a file written by a newer build than the running one fails)
//   4  the head is not older than the version, builds compared adjusted
// When a second version is given, the head must also not be newer than it.
// The last argument is kept for callers and has no effect.
//
// bfileSplitPath splits a code page 932 path (a trail byte 0x5C is not a
// separator) into drive ("C:"), folder (with its last backslash), name and
// extension (with its point); NULL parts are skipped; each part is cut to
// its buffer (_MAX_DRIVE, _MAX_DIR, _MAX_FNAME, _MAX_EXT bytes with NUL).
#pragma once
#include <windows.h>
#include <stdlib.h>
#include "bapi.h"
#include "NXBCOMMN/bcmVersion.h"

struct tagBFL_StdHead {
    char szMagic[8];
    WORD wKind;
    BYTE byFlag;
    BYTE bySubKind;
    DWORD dwReserved;
    BCM_CVersion version;
};
typedef tagBFL_StdHead BFL_StdHead;
static_assert(sizeof(tagBFL_StdHead) == 64, "the standard head is 64 bytes");

#define BFL_MAGIC_QUON    "QUON"
#define BFL_MAGIC_CADVELK "CADVELK"

NXBCOMMN_API void bfileSetHead(tagBFL_StdHead* head, WORD kind, BYTE flag);
NXBCOMMN_API BOOL bfileCheckHead(const tagBFL_StdHead* head, WORD kind);
NXBCOMMN_API BOOL bfileCheckHead(const tagBFL_StdHead* head, WORD kind, int mode,
                                 const BCM_CVersion* version, const BCM_CVersion* version2, int flag);
// Reads the first 64 bytes of a file; FALSE when it cannot be opened or is
// shorter (the head is then zeroed).
NXBCOMMN_API BOOL bfileGetStdHeader(const char* path, tagBFL_StdHead* head);

NXBCOMMN_API void bfileSplitPath(const char* path, char* drive, char* dir, char* name, char* ext);

// Drive-access test of a path: nonzero when the drive the path names ("X:"
// of a full or drive-relative path, "\\server\share" of a network path, the
// current drive of any other path) is there to be read or written. FALSE
// for an empty or null path.
NXBCOMMN_API BOOL bfileCheckDriveAccess(const char* path);

// Removes the files matching pattern (for example "*.tmp") in folder
// (which ends with "\"); days 0 removes all of them, otherwise only those
// last written more than that many days ago. Files in use stay. Answers
// the number removed.
NXBCOMMN_API int bfileTmpFileElimination(const char* folder, const char* pattern, WORD days);

// Drawing backups. bfileZumenBackup copies the file of a drawing (its path
// text) into the backup folder "<work folder>Backup\" as
// "<name>_<yyyymmdd>_<hhmmss>.<extension>" (a second backup within the
// same second adds "_<n>"); the copy is dated by the time of the backup.
// FALSE when the drawing, its path or the copy fails.
// bfileZumenBackupTermOfValidity removes the backups last written more
// than the user settings' term ago (BGB_CSys_UserSet::GetZumenBackupTerm)
// and answers the number removed. Both are recorded in the trace.
NXBCOMMN_API BOOL bfileZumenBackup(WORD zid);
NXBCOMMN_API int bfileZumenBackupTermOfValidity();
// The backup folder (ends with "\") into out; FALSE before the folders are
// set up or when it does not fit.
NXBCOMMN_API BOOL bfileGetZumenBackupDir(char* out, DWORD size);

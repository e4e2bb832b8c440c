// Quon drawing files: head, extensions, equipment kind and file locks.
//
// A Quon drawing (".qns") or template (".qnt") starts with a drawing head
// of BFL_ZUMHEAD_SIZE (328) bytes: the 64-byte standard head (file kind 3,
// sub-kind 6), then the head's own size, the position of the first record,
// the end position of the records, the drawing's equipment kind and the
// template flag; the records follow (see docs/file-formats.md).
//
// File locks: a drawing is locked by a lock file beside it ("<path>.lck")
// that the locking process keeps open (and that vanishes when it closes or
// dies); the file holds the holder's name ("computer\user"). IsLocked
// answers
//   2  locked by this process          0  not locked (a stale lock file
//   1  locked by another (holder set)     of a dead process is removed)
//  -1  the drawing file does not exist  -2  the lock could not be tested
//                                            (message set)
// (3, 4 and 5, states of other products' locks, do not occur here.)
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBCOMMN/bcmVersion.h"

#include "NXBCOMMN/BGB_CSys.h"

class BGB_CZum;
class B_CFSEQ;

class B_CFSEQBASE;

#define BFL_ZUMHEAD_SIZE  328
#define BFL_ZUM_FILEKIND  3
#define BFL_ZUM_SUBKIND   6
#define BFL_LOCK_HOLDER_MAX 128
#define BZL_LOCK_MSG 0x40078     // the lock of a drawing could not be tested

#pragma pack(push, 1)
struct BFL_ZumHead {
    BYTE stdHead[64];      // tagBFL_StdHead
    DWORD headSize;        // 328
    DWORD firstRec;        // position of the first record
    DWORD endRec;          // end of the records
    WORD equipKind;        // equipment kind of the drawing
    WORD flags;            // BFL_ZUMHEAD_TEMPLATE
    DWORD figureCount;     // figures written (for information)
    BYTE reserved[BFL_ZUMHEAD_SIZE - 84];
};
#pragma pack(pop)
static_assert(sizeof(BFL_ZumHead) == BFL_ZUMHEAD_SIZE, "the drawing head is 328 bytes");

#define BFL_ZUMHEAD_TEMPLATE 0x0001

#define BFL_EQUIP_INDEX(kind) ((WORD)((kind) + 9))

class NXBZLINK_API BFL_CZum {
public:
    // A fresh head: standard head (kind 3, sub-kind 6, the version given
    // or the system's), first and end position 328 (no records), flag 1 a
    // drawing, 2 a template.
    static void InitHead(void* head, int flag, const BCM_CVersion* version = nullptr);
    // Checks the head at the stream's start: 0 and the first and end
    // positions when it is a Quon drawing head whose positions lie within
    // the data; a negative number otherwise (-1 unreadable, -2 not a Quon
    // head, -3 positions outside the data). The stream is left at the
    // first record.
    static int CheckHead(B_CFSEQBASE* seq, DWORD* first, DWORD* end);
    // The head of a file (FALSE when it cannot be read or is no Quon head).
    static BOOL ReadHead(const char* path, BFL_ZumHead* head);

    // 1 ".qns", 2 ".qnt", 0 no name or no extension, 3 another extension;
    // flag 1 compares the extension as written (the caller passes a
    // lower-case name), 0 without regard to case.
    static int CheckExtention(const char* name, int flag);
    static BOOL IsNativeExt(const char* path);
    // Whether the drawing libraries open files of this extension (given
    // without its point, in lower case): the Quon drawings and templates
    // ("qns", "qnt") and the Velk drawings the converter imports ("nxc",
    // "nxp", "nxv").
    static BOOL IsCanOpenFileExt(const char* ext);
    // A Quon drawing or template: a native extension, or a file whose
    // head is a Quon drawing head.
    static BOOL IsNativeFamily(const char* path);
    // Equipment kind in the file's head; 0 when it cannot be read.
    static WORD GetZumEquipNum(const char* path);

    // A drawing's equipment data across an equipment switch. Index is the
    // equipment kind plus 9 (BFL_EQUIP_INDEX). CreateEquipDataToMemory has
    // the kind's installed writer write the drawing's records into the
    // drawing's raw equipment block of that kind; ReadOutEquipDataFromMemFile
    // has the kind's installed reader read that block back into the
    // drawing's new records. Without an installed procedure, or without a
    // block to read, nothing is to do and the answer is 1; 0 when the
    // procedure fails (the block is then left as it was).
    static int CreateEquipDataToMemory(const char* path, BGB_CZum* zum, WORD index);
    // Has an installed equipment reader read the block [at, end) of the
    // stream into the drawing (the drawing's file version is handed on);
    // the stream's limit is the block's end for the time of the read and
    // its error state is cleared afterwards. The reader's answer.
    static int ReadEquipBlock(BGB_ZUMREADPROC reader, const char* path, BGB_CZum* zum, B_CFSEQ* seq, DWORD at,
                              DWORD end);
    static int ReadOutEquipDataFromMemFile(const char* path, BGB_CZum* zum, WORD index);

    static int IsLocked(const char* path, char* holder);
    static BOOL Lock(const char* path);
    static BOOL UnlockIfMine(const char* path);
};

// The same extension check under its function name.
NXBZLINK_API int bflzumCheckExtention(const char* name, int flag);

// The drawing-rule file, the choice of the rules in force with the
// conversion of old rule files, and the pipe and duct usage classes.
//
// A drawing-rule file holds one complete set of drawing rules (a
// ZGB_CShoki) with the line widths and line types they use: a 64-byte
// standard head (tag EQ_HEAD_TAG, or EQ_HEAD_TAG_OLD in older files; byte
// 10 is 1 for kinds other than 0; byte 11 the kind; the version record from
// byte 16) and a body whose layout follows the version. Kinds: 0 a user
// rule file ("asf"), 1 the shipped rule table "Hyojunch.Hyt" ("hyt"), 2
// the initial-value file "HYOJUNCH.NXS" ("nxs").
//
// The writer writes the current layout to a temporary file beside the
// target and moves it over the target only when it is complete; a failed
// write leaves the old file. The head carries the version of the shipped
// table (a table whose head is missing or is no rule head gives the
// default version record).
//
// Reading keeps the documented weakness of the format: a file that ends
// early is read with the values the missing bytes' records already held
// (cleared records for converted and text records). The reader reports it
// on the status bar through the message service (AFL_MSG_SHORT with the
// path). Counts of line-table entries and text lengths are never trusted
// beyond the bytes the file has.
//
// All version tests compare major, minor, sub and then the adjusted builds
// (bcmCompareAdjusted).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "eqKind.h"
#include "afx/afxstr.h"
#include "bliCAEAR.h"
#include "NXBCOMMN/bcmVersion.h"
#include "NXBCOMMN/bfile.h"
#include "NXZCOMMN/ZGB_CShoki.h"

class CWnd;

#ifdef EQUIP_SANITARY
#  define tagAFL_CShoki                 tagSFL_CShoki
#  define aflGetHyojyunHead             sflGetHyojyunHead
#  define aflIsHyojunHead               sflIsHyojunHead
#  define aflCheckHyojyunFile           sflCheckHyojyunFile
#  define aflReadHyojyun                sflReadHyojyun
#  define aflWriteHyojyun               sflWriteHyojyun
#  define aflReadShokTbl                sflReadShokTbl
#  define aflCnvShokLongShortOK         sflCnvShokLongShortOK
#  define aflCnvShokLongShort           sflCnvShokLongShort
#  define aflGetHyojunData              sflGetHyojunData
#  define aflGetDirectHyojunData        sflGetDirectHyojunData
#  define aflSelUserShokFile            sflSelUserShokFile
#  define aflGetPipeShokBunruiName      sflGetPipeShokBunruiName
#  define aflGetDuctShokBunruiName      sflGetDuctShokBunruiName
#  define aflGetPipeShokBunruiAllData   sflGetPipeShokBunruiAllData
#  define aflGetDuctShokBunruiAllData   sflGetDuctShokBunruiAllData
#  define aflGetPipeShokBunruiAppData   sflGetPipeShokBunruiAppData
#  define aflGetDuctShokBunruiAppData   sflGetDuctShokBunruiAppData
#  define aflSetPipeJointDefaults       sflSetPipeJointDefaults
#  define aflHyojunTablePath            sflHyojunTablePath
#endif

// File kinds (byte 11 of the head).
enum { AFL_HYT_USER = 0, AFL_HYT_TABLE = 1, AFL_HYT_INITIAL = 2 };

// Results of aflReadHyojyun.
enum {
    AFL_READ_FAILED = 0,   // cannot be opened, another kind, or a read error
    AFL_READ_OK = 1,
    AFL_READ_NOFILE = 2,   // no drawing-rule file (or a table of another version)
    AFL_READ_NEWER = 3,    // written by a newer program
    AFL_READ_OLDINIT = 4,  // an initial-value file of another version: read, to be converted
};

// Messages of the rule file and its choice.
#define AFL_MSG_INIT_MISSING  EQ_MSG(0x0A000A)  // the file cannot be read as rules
#define AFL_MSG_NEWER         EQ_MSG(0x0A000B)
#define AFL_MSG_OLDINIT       EQ_MSG(0x0A000C)
#define AFL_MSG_INIT_NOWRITE  EQ_MSG(0x0A000D)
#define AFL_MSG_NODEFAULTS    EQ_MSG(0x0A000F)
#define AFL_MSG_SHORT         EQ_MSG(0x0A0010)  // status bar: the file ended early
#define AFL_MSG_INIT_USED     EQ_MSG(0x142001)
#define AFL_MSG_READ_ERROR    EQ_MSG(0x142003)
#define AFL_MSG_NO_TABLE      EQ_MSG(0x1A2002)
#define AFL_MSG_ASK_OTHER     EQ_MSG(0x542002)  // yes/no: choose another rule file?
#define AFL_MSG_CHOSEN_NOFILE EQ_MSG(0x0400B6)
#define AFL_MSG_CHOSEN_NEWER  EQ_MSG(0x0400B7)
#define AFL_MSG_NOT_RULES     0x1A0003UL        // the chooser's "not a rule file"

// The shipped rule table with its head.
struct tagAFL_CShoki {
    tagBFL_StdHead head;
    ZGB_CShoki shoki;
};

// --- the rule file ----------------------------------------------------------

// The 64 head bytes of a file (path: after the drive-access test; handle:
// one read at the handle's position). 1 when all 64 bytes came.
EQCOMMN_API int aflGetHyojyunHead(const char* path, tagBFL_StdHead* head);
EQCOMMN_API int aflGetHyojyunHead(HANDLE file, tagBFL_StdHead* head);
// 1 for a drawing-rule head: the current or the older tag with its NUL,
// and a kind byte of 0, 1 or 2.
EQCOMMN_API int aflIsHyojunHead(tagBFL_StdHead head);
// The head test of a file's head; the head reaches the caller (may be
// null) whenever it could be read.
EQCOMMN_API int aflCheckHyojyunFile(const char* path, tagBFL_StdHead* head);
EQCOMMN_API int aflCheckHyojyunFile(HANDLE file, tagBFL_StdHead* head);
// Reads a rule file of the given kind into the settings (keep 1: over a
// copy of them, else over the settings library's defaults); an AFL_READ_
// result. The settings change only with AFL_READ_OK or AFL_READ_OLDINIT;
// they keep their borrowed system records. The head (may be null) receives
// the file's head once it passed the test.
EQCOMMN_API int aflReadHyojyun(const char* path, ZGB_CShoki* settings, BYTE kind, tagBFL_StdHead* head,
                               BYTE keep);
// Writes the settings as a rule file of the kind (see above): 1 written.
// 0 for a drive that fails the access test, a path whose last three
// characters are not the kind's extension, or a failed write.
EQCOMMN_API int aflWriteHyojyun(const char* path, const ZGB_CShoki* settings, BYTE kind);
// Reads the program folder's "Hyojunch.Hyt" as kind 1: 1 when read.
EQCOMMN_API int aflReadShokTbl(tagAFL_CShoki* out);
// The drawing-switch conversion of rules older than 1.31.0 build 625.
EQCOMMN_API int aflCnvShokLongShortOK(const BCM_CVersion& v);
EQCOMMN_API int aflCnvShokLongShort(ZGB_CShoki* settings, const BCM_CVersion& v);
#ifndef EQUIP_SANITARY
// The pipe-joint conversion of rules older than 2.10.3 build 4 (the
// air-conditioning build only).
EQCOMMN_API int aflCnvShokKanTugi(ZGB_CShoki* settings, const BCM_CVersion& v);
#endif

// Pipe and joint defaults of the first 60 pipe usages: the standard pipe,
// and the drain joint for classification 24, the screwed joint otherwise.
EQCOMMN_API void aflSetPipeJointDefaults(ZGB_CShoki& settings);
// "Hyojunch.Hyt" in the program folder of the current equipment.
EQCOMMN_API CString aflHyojunTablePath();

// --- the rules in force -----------------------------------------------------

// The rules of a path and mode (mode 0: the initial-value file, 1: the user
// rule file at path), with the messages, the choice of another file and
// the fallbacks to the initial-value file and to the table; both may change.
// 1 rules obtained, 0 none.
EQCOMMN_API int aflGetHyojunData(CString& path, DWORD& mode, ZGB_CShoki* settings, BYTE keep);
// As aflGetHyojunData for mode 1, converting a user rule file of an older
// version into a file of the current version.
EQCOMMN_API int aflGetDirectHyojunData(CString& path, DWORD& mode, ZGB_CShoki* settings);
// The chooser of a rule file (kinds: bit 0 user files, bit 1 tables, bit 2
// initial-value files): 1 a file was chosen and the path set, 0 cancelled
// or no kind asked for.
EQCOMMN_API int aflSelUserShokFile(CString& path, BYTE kinds, CWnd* parent);

// --- usage classes ----------------------------------------------------------

EQCOMMN_API CString aflGetPipeShokBunruiName(signed char bunrui);
EQCOMMN_API CString aflGetDuctShokBunruiName(signed char bunrui);
// One usage per class (pipes 0-28, 30, 31, 29; ducts 0-6, -1), each with
// its class and the class name.
EQCOMMN_API void aflGetPipeShokBunruiAllData(B_CAEAR<ZGB_CPyoto>& pipes);
EQCOMMN_API void aflGetDuctShokBunruiAllData(B_CAEAR<ZGB_CDyoto>& ducts);
// The displayed usages of the table's second usage tables, one per class
// (the first met), named by their class; pipes with their insulation
// entries. 0 when the table cannot be read.
EQCOMMN_API int aflGetPipeShokBunruiAppData(B_CAEAR<ZGB_CPyoto>& pipes, B_CAEAR<ZGB_CPhoon>& phoons);
EQCOMMN_API int aflGetDuctShokBunruiAppData(B_CAEAR<ZGB_CDyoto>& ducts);

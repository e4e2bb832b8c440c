// The equipment record stream of a drawing and the open-drawing settings
// text.
//
// The block of a drawing is a sequence of tagged records (8-byte head:
// total length, tag; then the payload) read and written through the one
// record stream B_CFSEQ. The base libraries call the three procedures of
// AGB_CSys.h installed for the build's kind with the drawing id and the
// stream positioned at the block (and its size when reading); the full
// forms below take the file name, the drawing, the stream and the
// positions.
//
// Every record the reader takes must hold its fixed payload; a record
// below its head, past the block end or shorter than its payload ends the
// read with failure (0). Texts taken from records are cut to their area
// and NUL-terminated.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "eqKind.h"
#include "AGB/AGB_CSys.h"
#include "afx/afxcoll.h"
#include "NXBCOMMN/bcmVersion.h"
#include "NXBDRIVE/bcnvsink.h"

class B_CFSEQ;
class BGB_CZum;

// The sanitary build exports its own names.
#ifdef EQUIP_SANITARY
#  define agbSeqNotNewer         sgbSeqNotNewer
#  define agbSeqVersionFlags     sgbSeqVersionFlags
#  define agbSetSaveLevel        sgbSetSaveLevel
#  define agbGetSaveLevel        sgbGetSaveLevel
#  define agbSeqSetConvHooks     sgbSeqSetConvHooks
#  define agbSeqInstallOldConv   sgbSeqInstallOldConv
#  define agbSeqNoVersion        sgbSeqNoVersion
#  define agbSeqOldVersionSteps  sgbSeqOldVersionSteps
#  define agbZmnOpenVelkCallBack sgbZmnOpenVelkCallBack
#  define agbZmnMakeSettingsText sgbZmnMakeSettingsText
#endif

// Record numbers (the tag is EQ_TAG(n)).
enum {
    AGB_REC_PYOTO = 0x01, AGB_REC_PHOON = 0x02, AGB_REC_DYOTO = 0x03, AGB_REC_PJIDO = 0x04,
    AGB_REC_DJIDO = 0x05, AGB_REC_PBOKI = 0x06, AGB_REC_PSLEEB = 0x07, AGB_REC_INSERT = 0x08,
    AGB_REC_SONOTA = 0x09, AGB_REC_FOLDER = 0x10, AGB_REC_DRAW = 0x11, AGB_REC_VERSION = 0x12,
    AGB_REC_DRAWSLB = 0x13, AGB_REC_SONOTA_V200 = 0x14, AGB_REC_DRAW_V200 = 0x15,
    AGB_REC_LINEWIDTH = 0x16, AGB_REC_DRAW_V200B = 0x17, AGB_REC_LINEWIDTH_PFLG = 0x18,
    AGB_REC_LINEWIDTH_DFLG = 0x19, AGB_REC_PYOTO_V210 = 0x1A, AGB_REC_DYOTO_V210 = 0x1B,
    AGB_REC_PJIDO_V210 = 0x1C, AGB_REC_SONOTA_V210 = 0x1D, AGB_REC_DRAWSLB_V210 = 0x1E,
    AGB_REC_LINEWIDTH_V210 = 0x1F, AGB_REC_BOKI_V210 = 0x20, AGB_REC_KIBAN_V210 = 0x21,
    AGB_REC_EXPAND_WIDTH = 0x22, AGB_REC_EXPAND_TYPE = 0x23, AGB_REC_DRAWSLB_V210B = 0x24,
    AGB_REC_REIBAI_V210 = 0x31, AGB_REC_COMPCW_V210 = 0x32, AGB_REC_SONOTA_REIF = 0x33,
    AGB_REC_PYOTO_V210B = 0x36, AGB_REC_DYOTO_V210B = 0x37, AGB_REC_PJIDO_V210B = 0x38,
    AGB_REC_DRAWSLB_V210C = 0x39, AGB_REC_LINEWIDTH_V210B = 0x3A, AGB_REC_COMPCW_V210B = 0x3B,
    AGB_REC_KIBAN_ATTR = 0x3C, AGB_REC_PBOKI2 = 0x3D, AGB_REC_BOKISTR = 0x3E,
    AGB_REC_TAPPINSEN = 0x3F, AGB_REC_BOKISTR2 = 0x40, AGB_REC_INSERT_V210 = 0x41,
    AGB_REC_DRAWSLB_V2 = 0x42, AGB_REC_HIROI = 0x100
};

// Version flags of a block being read: T (2.10), P, S, F1..F5.
struct tagAGB_SeqFlags {
    bool T, P, S, F1, F2, F3, F4, F5;
};

// True when v is not newer than the threshold major.minor.sub build b;
// builds compare adjusted (8000..8999 count 6000 less).
EQCOMMN_API bool agbSeqNotNewer(const BCM_CVersion& v, DWORD major, DWORD minor, DWORD sub, DWORD build);
EQCOMMN_API tagAGB_SeqFlags agbSeqVersionFlags(const BCM_CVersion& v);

// Full forms of the record procedures.
EQCOMMN_API int agblReadZum(const char* file, BCM_CVersion& fileVersion, BGB_CZum* zum, B_CFSEQ* seq,
                            DWORD start, DWORD end);
EQCOMMN_API int agblWriteZum(const char* file, BGB_CZum* zum, B_CFSEQ* seq, DWORD start, DWORD* total);
EQCOMMN_API int agblSabunZum(const char* file, BGB_CZum* zum, B_CFSEQ* seq, DWORD start, DWORD* total);

// Save-format level of the writer: 2 and 3 write older formats, any other
// value the current one (the base system object's m_wSaveLevel).
EQCOMMN_API void agbSetSaveLevel(WORD level);
EQCOMMN_API WORD agbGetSaveLevel();

// Conversions of older records come in through these hooks (none
// installed: nothing is converted; the system start installs the
// library's own, agbSeqInstallOldConv): each record read, before it is taken
// (phase 0) and after (phase 1), with the block's flags and the drawing id
// (record number, whole record, its length); the after-pass of a read,
// with the block's version and flags; and the adjustment of a record image
// written at save level 2 (record number, image, its size).
typedef void (*AGB_SEQRECPROC)(AGB_CZum* rec, int phase, int recNo, const BYTE* record, DWORD length,
                               const tagAGB_SeqFlags& f);
typedef void (*AGB_SEQAFTERPROC)(AGB_CZum* rec, const BCM_CVersion& v, const tagAGB_SeqFlags& f, BOOL hadVersion);
typedef void (*AGB_SEQOLDWRITEPROC)(AGB_CZum* rec, int recNo, BYTE* image, DWORD size);
EQCOMMN_API void agbSeqSetConvHooks(AGB_SEQRECPROC record, AGB_SEQAFTERPROC after, AGB_SEQOLDWRITEPROC oldWrite);
// Installs the library's conversions of older records (agb_old.cpp) in the
// hooks; the system start does.
EQCOMMN_API void agbSeqInstallOldConv();

// Steps of the read that differ between the builds (the sanitary build
// has its own, san_seq.cpp): the version of a block without a Version
// record, and the first steps of the after-pass of older versions (before
// the check of all layer data) for the block's version.
void agbSeqNoVersion(AGB_CZum* rec);
void agbSeqOldVersionSteps(AGB_CZum* rec, const BCM_CVersion& v);

// --- the open-drawing settings text ---------------------------------------

// The open-drawing callback the converter calls when it has opened a Velk
// drawing of the build's kind: appends the entry {8, kind, settings text}
// to the parameter's list; true when it did. Exported under its plain name
// (agbZmnOpenVelkCallBack, sgbZmnOpenVelkCallBack in the sanitary build),
// by which the converter finds it.
extern "C" EQCOMMN_API bool agbZmnOpenVelkCallBack(BOP_CallBackParmOxel* parm);
// The settings text of a drawing's settings (the build's type line and
// keys); empty for no settings.
EQCOMMN_API CString agbZmnMakeSettingsText(const ZGB_CShoki* shoki);

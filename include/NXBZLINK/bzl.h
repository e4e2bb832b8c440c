// Native drawing reader, writer and reference linker.
//
// bzlZumRead (path, drawing, mode) reads a Quon drawing file into the
// drawing (its sheets, layers, figures, texts, history and equipment
// blocks are replaced): 1 read, 0 failed (a message is set through the
// message service: BZL_MSG_OPEN when the file cannot be opened,
// BZL_MSG_BROKEN when it is malformed, BZL_MSG_EQUIP when an equipment
// reader refused its block, BZL_MSG_ILLEGAL for a drawing of a newer
// version, which is also reported to the read observer, see
// BFL_CZumReadOvserver.h); after a failure the drawing holds no sheets.
// mode 1 reads without questions (batch opens); the reader asks none in
// either mode.
//
// bzlZumWrite (path, drawing) writes the drawing: 1 written, 0 failed. It
// writes to a temporary file beside the target and replaces the target
// only when the temporary file is complete, so a failed save leaves the
// old file as it was (the temporary file is removed). A drawing that
// another process has locked (BFL_CZum::IsLocked) is never replaced: the
// write fails with BZL_MSG_LOCKED (path and holder) or, when the holder is
// not known, BZL_MSG_LOCKED_ANON (path); a drawing that nobody holds is
// locked by the writer while it writes.
//
// Equipment blocks: for every equipment kind whose reader and writer an
// equipment library installed in the system object, the writer writes the
// kind's block (BGB_ZUMWRITEPROC with the drawing id and the B_CFSEQ at the
// block's start) and the reader calls the reader (BGB_ZUMREADPROC with the
// drawing id, the B_CFSEQ at the block's start, limited to the block, and
// the block's size). The raw bytes of every block read are also kept in
// the drawing (BGB_CZum::SetEquipBlock), and a block of a kind that has no
// writer installed is written back from them unchanged.
//
// bzlZumLink links the drawing's references to other drawings. This model
// keeps no references, so it links nothing and answers 1.
#pragma once
#include <windows.h>
#include "bapi.h"

class BGB_CZum;

#define BZL_MSG_OPEN   0x4003E
#define BZL_MSG_BROKEN 0x9004A
#define BZL_MSG_EQUIP  0x9004B
#define BZL_MSG_WRITE  0x4003F
#define BZL_MSG_LOCKED 0x40079       // not written: locked by another (path, holder)
#define BZL_MSG_LOCKED_ANON 0x4007A  // not written: locked by another (path)
#define BZL_MSG_ILLEGAL 0x404DD

// Record kinds of a Quon drawing file.
#define BZL_REC_ZUM      1u          // drawing record (184 bytes)
#define BZL_REC_SHEET    2u
#define BZL_REC_END      3u
#define BZL_REC_COMP     4u          // component section
#define BZL_REC_DOC      0x1000Fu    // document record (printed count 12 bytes before its end)
#define BZL_REC_LAYER    0x10010u
#define BZL_REC_RASTER   0x70001u
#define BZL_REC_OLE      0x80001u    // the OLE items (NXBOLE/bolestg.h)
#define BZL_REC_EQUIP    0x90000u    // | equipment kind: an equipment block

NXBZLINK_API int bzlZumRead(const char* path, BGB_CZum* zum, int mode);
NXBZLINK_API int bzlZumWrite(const char* path, BGB_CZum* zum);
NXBZLINK_API int bzlZumLink(BGB_CZum* zum);

// Cleans the reference layers of a drawing around a link; with no
// references in this model there is nothing to clean.
class NXBZLINK_API BZL_CRefLayerCleaner {
public:
    explicit BZL_CRefLayerCleaner(BGB_CZum* zum) : m_pZum(zum) {}
    BOOL CleanUp() { return m_pZum != nullptr; }
private:
    BGB_CZum* m_pZum;
};

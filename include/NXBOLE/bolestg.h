// The OLE items' storages of the base OLE library: one root storage for
// the process (on global memory, made and released by the program's OLE
// state object), and in it, per drawing, the temporary storage of every
// item under the item's name and the item's auxiliary storages (its own
// icon, "ICON"). An item's temporary storage is what the item held when it
// was last kept; a later load or restore starts from it.
//
// Names are the items' names (at most 63 bytes of the program's code
// page); a drawing's storages are the sub-storage "Z<drawing id>" of the
// root. Every operation is recorded in the trace ("boleName(args)").
#pragma once
#include <windows.h>
#include <ole2.h>
#include <vector>
#include "bapi.h"

class BGB_CZum;

// The root storage; FALSE when it could not be made. A second create keeps
// the first root.
NXBOLE_API BOOL boleCreateRootStg();
// Releases the root storage and everything in it.
NXBOLE_API void boleReleaseRootStg();
NXBOLE_API BOOL boleIsRootStg();

// The item storage pStg copied into the temporary storage of the name
// (replacing one there); FALSE without a root or when the copy failed.
NXBOLE_API BOOL boleSaveTempStg(WORD zid, IStorage* pStg, const char* pszName);
// The temporary storage of the name copied into pStg; FALSE when there is
// none.
NXBOLE_API BOOL boleLoadTempStg(WORD zid, const char* pszName, IStorage* pStg);
NXBOLE_API BOOL boleIsTempStg(WORD zid, const char* pszName);
// Removes the temporary storage of the name and its auxiliary storages.
NXBOLE_API void boleRemoveItemStg(WORD zid, const char* pszName);

// Auxiliary storages: the item's own icon (its iconic metafile, a
// METAFILEPICT's metafile bits with its mapping mode and extent) saved
// under the name, copied to another name, and read back.
// boleLoadItemStgAux answers the size of the block (a METAFILEPICT header
// of 3 LONGs and the bits) and fills pBuffer when it is given and large
// enough (cbBuffer); 0 when there is none.
NXBOLE_API BOOL boleSaveItemStgAuxOwnIcon(WORD zid, const char* pszName, HGLOBAL hMetaPict);
NXBOLE_API BOOL boleCopyItemStgAux(WORD zid, const char* pszFrom, const char* pszTo, const char* pszAux);
// The drawing file's part of the items (docs/file-formats.md, record
// 0x80001): for each item that has a figure and a kept storage, the
// figure's sheet and place among its top figures, the item's area and
// name and the kept storage element by element. Empty when there is
// nothing to keep. boleReadItems takes it back after the figures were
// read: the container information (without items) and the kept storages;
// FALSE, with nothing taken, when it is damaged. boleLoadItems then asks
// the main frame to build each item (the OLE item request 107).
NXBOLE_API BOOL boleWriteItems(BGB_CZum* zum, std::vector<BYTE>* out);
NXBOLE_API BOOL boleReadItems(BGB_CZum* zum, const BYTE* p, DWORD n);
NXBOLE_API void boleLoadItems(WORD zid);
NXBOLE_API DWORD boleLoadItemStgAux(WORD zid, const char* pszName, const char* pszAux, void* pBuffer, DWORD cbBuffer);

// Change notes: an item's object changed after a copy of it was made
// under a copy name (its temporary storage holds the object as it was):
// the library keeps that copy as the figure's note of the change, with
// the rest of the copy record (its tail: sizes, item number, aspects,
// flags, result, at most 32 bytes kept). A later note of the same figure
// replaces it; the older copy's storages are removed then. Recorded in
// the trace ("boleNoteItemChange(zid,figure,name)").
struct BOL_ItemNote {
    void* figure;
    char name[256];
    BYTE tail[32];
    DWORD cbTail;
};
NXBOLE_API void boleNoteItemChange(WORD zid, void* figure, const char* pszCopyName, const void* pTail, DWORD cbTail);
// The figure's note (null when it has none or its drawing is gone).
NXBOLE_API const BOL_ItemNote* boleGetItemNote(WORD zid, const void* figure);

// The time-lag update of an item figure, a worker thread's procedure
// (the figure is its parameter) started after the item's object closed or
// went back to the loaded state, by a starter that took the base
// libraries' priority (bgbGetPriority): it waits the lag that the object's
// server needs to finish writing (100 ms) and gives the priority back, so
// the program's idle processing waits meanwhile. Answers 0. Recorded in
// the trace ("boleTimeLagModify(figure)").
NXBOLE_API UINT boleTimeLagModify(LPVOID pFigure);

// The user's accelerator file and the program's exported accelerator
// functions.
//
// "ACCEL.DAT" in the per-user folder: a 64-byte standard head (file kind
// 7, head version 1), then 6-byte records {u8 flags, u8 padding, u16 key,
// u16 command} to the end of the file. Reading skips the head without
// looking at it, passes over a short record at the end, drops every
// Ctrl+Shift+R and Ctrl+Shift+P record and the Page Up / Page Down
// commands (0x80F8, 0x80F9) without a key, and adds {virtual key, Page Up,
// 0x80F8} and {virtual key, Page Down, 0x80F9} when the file has none with
// a key. Writing builds the whole file beside the old one and replaces it
// only when it is complete.
//
// The exports work on the main window (the main frame) and its present
// accelerator table:
//   AccelTblCreate      loads the user's shortcuts (the present table is
//                       kept as the frame's default table first); without
//                       the file, a copy of the present table with
//                       Ctrl+Shift+R and +P put out of reach (flags and key
//                       0) becomes the present table.
//   AccelTblDestroy     writes the present table to the file and puts the
//                       default table back (the present one is destroyed).
//   AccelTblClearMenu   takes the key texts (from the TAB on) off the main
//                       menu's items of the present table's commands.
//   AccelTblModifyMenu  writes the key texts into the menus
//                       (BFR_CFrameAccess::SetAccelTextToMenus).
//   AccelTblVirtKeyToStr the name of a key (Shift, Ctrl, Alt, PRIOR, NEXT,
//                       DELETE, F1-F24, A-Z) into a buffer of 7 bytes.
// A command that the menu lacks is passed over by the menu functions.
#pragma once
#include <windows.h>
#include <vector>
#include "afx/afx.h"

#define ACCELTBL_API extern "C" __declspec(dllexport)

ACCELTBL_API BOOL AccelTblCreate();
ACCELTBL_API BOOL AccelTblDestroy();
ACCELTBL_API BOOL AccelTblClearMenu();
ACCELTBL_API BOOL AccelTblModifyMenu();
ACCELTBL_API BOOL AccelTblVirtKeyToStr(UINT nKey, char* pszBuffer);

struct BFR_AccelStore {
    // The records of the file by the reading rules above; FALSE when it
    // cannot be opened or read (its head included).
    static BOOL ReadFile(const CString& strPath, std::vector<ACCEL>* pRecords);
    static BOOL WriteFile(const CString& strPath, const std::vector<ACCEL>& records);
};

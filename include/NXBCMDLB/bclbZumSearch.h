// The command library's drawing search and the functions built on it:
// list output, batch conversion and continuous print.
//
// Each runs the search dialog (template 7100 of NXBCMDLB.dll, "図面検索"):
// a folder, file-name patterns separated by ";" (default
// "*.qns;*.qnt;*.nxc;*.dxf"), sub-folders on or off, "検索" fills the list
// with the drawings found (sorted by path; folders that are links to
// elsewhere are not entered), every one selected. OK takes the selected
// drawings (a search runs first when none ran yet; with nothing selected
// message 0x405A0 is shown and the dialog stays). The folder starts as the
// user's default drawing folder of kind 0.
//
// The functions then reach the running program only through the current
// file-control object (BCLB_CFileCtrl::Current) and report through the
// message service:
//   bclbZumSearch()             opens each chosen drawing (Open mode 0);
//                               answers how many opened;
//   bclbZumSearch_OutputList(nKind, bAskFile, bHead)
//                               writes the chosen drawings' list, one line a
//                               drawing: path, size in bytes and last write
//                               time (yyyy/mm/dd hh:mm), TAB-separated, in
//                               code page 932 with CR LF; bHead puts the
//                               column names first; bAskFile asks for the
//                               file with a save dialog (title "図面一覧の
//                               出力"), otherwise it is "ZumList.txt" of the
//                               user folder; nKind -1 lists every drawing
//                               kind, 1 Quon drawings and templates only, 2
//                               Velk drawings only; answers the lines written;
//   bclbZumSearch_BatchConv(nKind, bAskEach, bOverwrite)
//                               converts each chosen drawing with the file
//                               control's one-file step into the dialog's
//                               output folder ("出力先", made when missing),
//                               named after the source with ".qns" (nKind 0;
//                               1 gives templates, ".qnt"); an existing
//                               target is replaced only with bOverwrite, or
//                               after a Yes to message 0x4044E with
//                               bAskEach; answers how many were written;
//   bclbZumSearch_BatchPrint(nKind, bDialog, bVariant1)
//                               prints each chosen drawing with the file
//                               control's print (nKind 0 prints every
//                               drawing chosen); with bDialog the first
//                               print begins with the print dialog (its
//                               variant 1 with bVariant1, 8 otherwise), the
//                               later ones go direct to the printer chosen;
//                               the run stops at a print the user cancels;
//                               answers how many printed.
// Every function answers -1 when the dialog was cancelled or no
// file-control object exists. While a conversion or print runs the system
// object's batch mode is 1 (conversion) or 2 (print); each ends with
// message 0x405A1 (done and failed counts) on a box.
#pragma once

#define BCLB_IDD_ZUMSEARCH   7100
#define BCLB_IDC_FOLDER      7101
#define BCLB_IDC_PATTERN     7102
#define BCLB_IDC_SUBFOLDERS  7103
#define BCLB_IDC_SEARCH      7104
#define BCLB_IDC_LIST        7105
#define BCLB_IDC_COUNT       7106
#define BCLB_IDC_OUTDIR      7107
#define BCLB_IDC_OUTDIRLABEL 7108

#ifndef RC_INVOKED
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "afx/afxstr.h"

NXBCMDLB_API int bclbZumSearch();
NXBCMDLB_API int bclbZumSearch_OutputList(int nKind, bool bAskFile, bool bHead);
NXBCMDLB_API int bclbZumSearch_BatchConv(int nKind, bool bAskEach, bool bOverwrite);
NXBCMDLB_API int bclbZumSearch_BatchPrint(int nKind, bool bDialog, bool bVariant1);

// The search itself: the files below a folder matching the patterns
// (";"-separated, compared without case), sorted by path.
NXBCMDLB_API std::vector<CString> bclbFindDrawings(const char* pszFolder, const char* pszPatterns, BOOL bSubFolders);
#endif

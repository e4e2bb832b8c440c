// Resource ids of the program.
#pragma once

// Preprocessor constants only, so a resource script and C++ code can include the same numbers and
// have to be rebuilt together when one changes.
#define IDR_VELKTYPE_SRVR_IP 21
#define IDR_VELKTYPE_SRVR_EMB 22
#define IDR_VELKTYPE_CNTR_IP 23
#define IDR_MAINFRAME        128
#define IDR_VELKTYPE         129
#define IDR_FRAME_MAINMENU   130
#define IDR_FRAME_CONTEXTMENUS 131

#define IDD_VQ_PRINTING      332
#define IDD_VQ_PRINTDLG      76
#define IDD_VQ_PRINTHF       7
#define IDD_VQ_PAPER         34

#ifndef IDC_STATIC
// Defined only if no earlier header did; -1 marks controls that no code addresses singly.
#define IDC_STATIC (-1)
#endif

#define IDS_OLE_INIT_FAILED     100
#define IDS_SOCKETS_INIT_FAILED 104

#define ID_VQ_FILE_NEW_DLG   33281
#define ID_VQ_FILE_OPEN      33283
#define ID_VQ_FILE_RESTORE   33288
#define ID_VQ_FILE_SEARCH    33289
#define ID_VQ_FILE_CONTPRINT 33298
#define ID_VQ_HELP_TOPICS    35329
#define ID_VQ_APP_ABOUT      35330

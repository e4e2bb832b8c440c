// The DWF centre as the program's commands use it: the base libraries make
// the centre and keep it in the system object's DWF-centre slot; every
// caller leaves its call out while the slot is empty.
//   ShowToolBar (show, delay)  shows or hides the centre's DWF tool bar
//                              (a show request makes the bar's window);
//   IsToolBarVisible           TRUE while the bar's window is visible;
//   OpenDwf                    asks for a DWF file with the bar's file
//                              dialog and loads it into the bar (1 opened,
//                              0 none chosen or not loaded).
// The centre is deleted through its virtual destructor.
#pragma once
#include <windows.h>

class BDWF_CCenter {
public:
    virtual ~BDWF_CCenter() = default;
    virtual BOOL ShowToolBar(BOOL bShow, BOOL bDelay) = 0;
    virtual BOOL IsToolBarVisible() = 0;
    virtual BOOL OpenDwf() = 0;
};

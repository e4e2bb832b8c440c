// CAboutDlg: the version box (dialog resource 1) of the commands 57664 and
// 35330. It shows the program icon (resource 128), the product name, the
// copyright text and the build number of the equipment system running: the
// system object's product record when its flag is set, otherwise the base
// libraries' version data of the current equipment kind. The caption is
// empty; the version number (1016) and its label (2134) are filled but
// stay hidden.
#pragma once
#include "afx/afx.h"

#define IDD_VQ_ABOUT        1
#define IDI_VQ_PROGRAM      128
#define IDC_VQ_ABOUT_ICON   2135
#define IDC_VQ_ABOUT_NAME   2125
#define IDC_VQ_ABOUT_VER    1016
#define IDC_VQ_ABOUT_VERLBL 2134
#define IDC_VQ_ABOUT_BUILD  1017
#define IDC_VQ_ABOUT_COPY   2129

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    BOOL OnInitDialog() override;
};

// CVelkToolBar: the toolbar of a frame set.
//
// The bars are made by the frame-set engine when a frame set is loaded,
// which a converter-mode start leaves out; every toolbar a frame manager
// owns sits in its normal list or its in-place list. What the program's
// frames ask of the class is here: its id and name, the showable mark,
// and the process-wide force-visible flag (0 at start), set only while a
// docked bar handles a press, during which every bar answers IsVisible
// TRUE. The framework layer has no toolbar class of its own yet, so the bar
// derives from its control bar.
#pragma once
#include <windows.h>
#include "afx/afx.h"

class CVelkToolBar : public CControlBar {
    DECLARE_DYNAMIC(CVelkToolBar)
public:
    CVelkToolBar(DWORD dwBarId = 0, const char* pszName = "") : m_dwBarId(dwBarId), m_strName(pszName) {}
    ~CVelkToolBar() override = default;

    // TRUE while the force-visible flag is set; otherwise FALSE for a
    // disabled bar window, else the control bar's answer.
    BOOL IsVisible() const override;

    static void SetForceVisible(BOOL bForce);
    static BOOL IsForceVisible();

    DWORD m_dwBarId;
    CString m_strName;
    BYTE m_byShowable = 1;
};

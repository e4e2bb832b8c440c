// CButtonDockTracker: the drag of a toolbar button while the tool-button
// dialog is open. It draws a frame of the button's size over the whole
// desktop that follows the mouse and answers the rectangle reached when
// the left button is released. It runs its own message loop: the caller
// waits until the drag ends. The right button, a quit message or a lost
// mouse capture cancel it; either way the frame is taken off the desktop
// and the capture and the desktop's update lock are given back.
#pragma once
#include <windows.h>
#include "afx/afx.h"

class CButtonDockTracker {
public:
    // pOwner: the window that takes the mouse capture (the toolbar).
    explicit CButtonDockTracker(CWnd* pOwner);
    ~CButtonDockTracker();
    CButtonDockTracker(const CButtonDockTracker&) = delete;
    CButtonDockTracker& operator=(const CButtonDockTracker&) = delete;

    // Runs the drag of rc (screen coordinates) from ptStart; rc receives
    // the final rectangle. TRUE when the left button was released.
    BOOL Track(RECT& rc, CPoint ptStart);
    // Draws the frame at the rectangle (bRemove: takes the frame off).
    void DrawFrame(BOOL bRemove);
    // Takes the frame off, releases the capture, unlocks window updates
    // and gives the desktop's device context back; again does nothing.
    void CancelLoop();

    CWnd* m_pOwner;
    CPoint m_ptLast;
    CRect m_rect;
    CRect m_rectLast;
    CSize m_sizeLast;
    CDC* m_pDC;

private:
    BOOL RunLoop();
    BOOL m_bLocked = FALSE;
    BOOL m_bCaptured = FALSE;
};

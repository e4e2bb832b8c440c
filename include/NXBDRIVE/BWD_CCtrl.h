// The window control of the drawing driver and the reference access of a
// drawing by documents.
//
// BWD_CCtrl ties the framework's documents and frames to the base
// libraries' drawings and drawing windows. There is one per process: the
// drawing driver makes it when it is loaded and keeps it in the system
// object's window-control slot (BGB_sCSys.m_pWndCtrl); Get answers that
// slot, so a caller that finds it empty has no window control.
//  - SetNewDocument / SetNewFrame: the document and the frame being made
//    for the next drawing and drawing window (their owners announce them
//    before the drawing and its window exist);
//  - the drawings' reference counts by documents (BWD_CZumRefAccess);
//  - SweepDocPtr forgets every mention of a document that goes;
//  - DestroyDraftZum ends the draft (rubber-band) state kept for a drawing;
//  - the views of the drawings' windows (SetNewView), the mouse, the draft
//    and near cursor, printing, and each drawing's overview and magnifier
//    (see NXBDRIVE/bwnd.h for what they do).
// Each operation is recorded in the trace ("BWD_CCtrl::Name(args)").
//
// BWD_CZumRefAccess: a document's reference to its drawing. Bind ties it to
// a drawing id and the document; Increment and Decrement change the
// drawing's count by documents (an access counts at most once); the count
// of the drawing's references other than this access's own is
// GetRefCount. While an access is locked its reference neither rises nor
// falls.
#pragma once
#include <windows.h>
#include <map>
#include <vector>
#include "bapi.h"
#include "afx/afxwin.h"
#include "NXBCOMMN/bcmnCoord.h"

class BWD_CWnd;


// The record of one overview or magnifier per drawing.
struct BWD_SubWin {
    CWnd* pFrame = nullptr;
    CWnd* pView = nullptr;
    WORD wWid = 0;
    WORD wTargetWid = 0;       // overview: the window whose area it marks; magnifier: the window it follows
    BOOL bRubbShown = FALSE;   // overview: the rubber rectangle is drawn
    RECT rcRubb{0, 0, 0, 0};
    RECT rcDsp{0, 0, 0, 0};    // overview: the target's rectangle as drawn last
    int nRubbLock = 0;
    struct Step {
        int zrat;
        LONG ox, oy;
    };
    std::vector<Step> back;    // overview: the target's earlier areas
    tagRAREA area{0, 0, 0, 0}; // magnifier: the marked area
    BOOL bArea = FALSE;
};

class NXBDRIVE_API BWD_CCtrl {
public:
    BWD_CCtrl();
    ~BWD_CCtrl();
    BWD_CCtrl(const BWD_CCtrl&) = delete;
    BWD_CCtrl& operator=(const BWD_CCtrl&) = delete;
    static BWD_CCtrl* Get();

    void SetNewDocument(void* pDoc);
    void* GetNewDocument() const { return m_pNewDoc; }
    void SetNewFrame(void* pFrame);
    void* GetNewFrame() const { return m_pNewFrame; }
    void SweepDocPtr(void* pDoc);
    void DestroyDraftZum(WORD zid);

    int AddZumRef(WORD zid);
    int ReleaseZumRef(WORD zid);
    int GetZumRefCount(WORD zid) const;

    // A view (kind 0 drawing, 1 overview, 2 magnifier) or a frame announces
    // itself before its window is started.
    void SetNewView(CWnd* pView, int kind);
    CWnd* TakeNewView(int* pKind);

    // Window metrics: the caption height and border width of the floating
    // frames, and the scroll bar width (the third metric).
    int GetCaptionHeight() const;
    int GetBorderWidth() const;
    int GetWindowMetric() const;

    // The mouse: the driver window under it and its client point.
    BWD_CWnd* GetMousePos(POINT* pt = nullptr) const;
    void SetMousePos(BWD_CWnd* pWnd, POINT pt);
    int GetMouseHitTest() const { return m_nHitTest; }
    void SetMouseHitTest(int nHitTest, BWD_CWnd* pWnd);
    // Forgets a driver window that goes away.
    void ForgetWnd(BWD_CWnd* pWnd);

    // Near cursor, draft and rubber band.
    void EraseNearCursor();
    void DrawNearCursor();
    void DestroyDraftWin(WORD zid, WORD wid);
    void DraftScrollBegin(WORD zid, WORD wid);
    void DraftScrollEnd();
    // The draft state word (bit 16 a draft is drawn, bit 1 it has no
    // rubber band), the drawing it is drawn for and its real point.
    DWORD GetDraftDrawPos(WORD zid, WORD* pTargetZid, tagRPT* pPt);
    void SetDraftState(DWORD state);
    DWORD GetDraftState() const { return m_dwDraftState; }
    void DraftEraseRubb();
    void DraftErase();
    void DraftDraw(WORD zid, WORD targetZid, const tagRPT* pPt);
    void DraftDrawRubb(WORD zid, const tagRPT* pAnchor);
    WORD GetDraftDspZid() const { return m_wDraftDspZid; }

    // Printing: while it runs, the views paint nothing.
    BOOL IsNowPrinting() const { return m_nPrinting > 0; }
    void BeginPrinting();
    void EndPrinting();

    // The magnifier follows window wid of the drawing (pt, when given, is
    // the real point to show at once).
    void SetZoomUpPos(WORD zid, WORD wid, const tagRPT* pt);
    // The marked area becomes the magnifier's visible area.
    void SetZoomUpArea(WORD zid);
    BOOL GetZoomUpArea(WORD zid, tagRAREA* out) const;
    void GetZoomUpPlace(RECT* rc) const { *rc = m_rcZoomUpPlace; }
    void SetZoomUpPlace(const RECT& rc) { m_rcZoomUpPlace = rc; }
    void DelZoomUpList(WORD zid);
    // Shows (making frame and view by their class names when there are
    // none) or hides the drawing's magnifier.
    BOOL ShowZoomUp(WORD zid, int show);
    void SetZoomUpShowMode(int mode) { m_nZoomUpShow = mode; }
    int GetZoomUpShowMode() const { return m_nZoomUpShow; }
    void DestroyZoomUp(WORD zid);

    // The overview.
    void SetLookDnTarget(WORD zid, WORD wid);
    void UpdateLookDnDspRtg();
    void RedrawLookDnDspRtg(CDC* pDC);
    void DisappearLookDnRubRtg();
    void AppearLookDnRubRtg(UINT nFlags, POINT pt);
    void LockLkDnRubbDraw();
    void UnlockLkDnRubbDraw();
    // A click in the overview: the target's area moves (and scales by the
    // rate); *pRate gets a new rate to show (0: the rate stays).
    void LBDownToLookDn(UINT nFlags, POINT pt, double* pRate);
    void LookDnBackSpace();
    void SyncLookDnLayerSts(WORD zid);
    double GetLookDnRtgRate() const { return m_dRate; }
    void SetLookDnRtgRate(double rate);
    void GetLkDnRtgUserRate(double* pRate, int* pIndex) const
    {
        *pRate = m_dUserRate;
        *pIndex = m_nUserIndex;
    }
    void SetLkDnRtgUserRate(double rate, int index)
    {
        m_dUserRate = rate;
        m_nUserIndex = index;
    }
    int GetLookDnInputMode() const { return m_nInputMode; }
    void SetLookDnInputMode(int mode) { m_nInputMode = mode; }
    void GetLookDnPlace(RECT* rc) const { *rc = m_rcLookDnPlace; }
    void SetLookDnPlace(const RECT& rc) { m_rcLookDnPlace = rc; }
    void SetLookDnShowMode(int mode) { m_nLookDnShow = mode; }
    int GetLookDnShowMode() const { return m_nLookDnShow; }
    void SetLookDnCmbSts(int sts) { m_nCmbSts = sts; }
    int GetLookDnCmbSts() const { return m_nCmbSts; }
    // The focus goes back to the overview's target view.
    void ReturnLkDnFocus();
    void DelLookDnList(WORD zid);
    BOOL ShowLookDn(WORD zid, int show);
    void DestroyLookDn(WORD zid);
    // A rate as the rate list shows it: up to three decimals, at least one.
    static CString DoubleToString(double v);

    // The records (for the frames and tests).
    BWD_SubWin* GetLookDn(WORD zid);
    BWD_SubWin* GetZoomUp(WORD zid);
    // Binds a new overview or magnifier window (the window start does it).
    void BindSubWin(WORD zid, WORD wid, int kind, CWnd* pView, CWnd* pFrame);
    void ForgetZum(WORD zid);

private:
    void* m_pNewDoc;
    void* m_pNewFrame;
    std::map<WORD, int> m_refs;
    BWD_SubWin* LookDnOfView(HWND hView);
    void DrawRubb(BWD_SubWin& s);
    BOOL DisplayRect(WORD zid, BWD_SubWin& s, RECT* rc);
    void FollowMouse(BWD_CWnd* pWnd, POINT pt);
    BOOL ShowSub(WORD zid, int show, int kind);

    CWnd* m_pNewView = nullptr;
    int m_nNewKind = 0;
    BWD_CWnd* m_pMouseWnd = nullptr;
    POINT m_ptMouse{0, 0};
    int m_nHitTest = 0;
    BWD_CWnd* m_pHitWnd = nullptr;
    DWORD m_dwDraftState = 0;
    WORD m_wDraftDspZid = 0;
    int m_nPrinting = 0;
    std::map<WORD, BWD_SubWin> m_lookDn;
    std::map<WORD, BWD_SubWin> m_zoomUp;
    RECT m_rcLookDnPlace{0, 0, 260, 220};
    RECT m_rcZoomUpPlace{0, 0, 260, 220};
    double m_dRate = 1.0;
    double m_dUserRate = 0.0;
    int m_nUserIndex = -1;
    int m_nInputMode = 0;
    int m_nLookDnShow = 0;
    int m_nZoomUpShow = 0;
    int m_nCmbSts = 0;
    RECT m_rcCurClient{0, 0, 0, 0};
    BWD_CWnd* m_pEntity = nullptr;
    friend class BWD_CWnd;
};

class NXBDRIVE_API BWD_CZumRefAccess {
public:
    BWD_CZumRefAccess() : m_wZid(0), m_pDoc(nullptr), m_bCounted(FALSE), m_nLock(0) {}
    ~BWD_CZumRefAccess();
    void Bind(WORD zid, void* pDoc);
    WORD GetZid() const { return m_wZid; }
    void* GetDocument() const { return m_pDoc; }
    BOOL Increment();
    BOOL Decrement();
    BOOL IsCounted() const { return m_bCounted; }
    // References to the drawing besides this one.
    int GetRefCount() const;
    void Lock() { ++m_nLock; }
    void Unlock()
    {
        if (m_nLock > 0) --m_nLock;
    }
    BOOL IsLocked() const { return m_nLock > 0; }

private:
    WORD m_wZid;
    void* m_pDoc;
    BOOL m_bCounted;
    int m_nLock;
};

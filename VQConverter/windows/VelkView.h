// CVelkView: the view of every drawing child frame (and the base of the
// magnifier view). It binds one scroll view to one drawing window of its
// document's drawing: the base libraries hold the drawing, the window
// record and the drawing driver's window object, and draw, scroll and zoom
// through them; the view makes and frees that drawing window, hands every
// size, paint, scroll and activation event to it in a fixed order, and
// reports mouse and key input to the command interpreter.
//
//   VelkView.cpp        creation, size, paint, scroll, activation, the
//                       private messages and commands
//   VelkViewInput.cpp   buttons, moves and the middle-button pan, the
//                       wheel, keys, the hover timer, cursors, the context
//                       menu, focus and input method
//   VelkViewPrint.cpp   printing: the print command and loop, placement,
//                       the header and footer, the visible area played into
//                       a device context
//   VelkViewClip.cpp    copy and paste, and data dragged onto the view
//
// The view keeps no objects of the base libraries, only ids: the drawing
// id is the document's, the window id the one binitWinInit gave.
#pragma once
#include <windows.h>
#include "afx/afx.h"
#include "afx/afxole.h"
#include "NXBCOMMN/BDL_CDialog.h"

class CVelkDoc;
class CVelkCntrItem;
class COlePasteSpecialDialog;
class BOL_ClipSheet;
class BGB_CSheet;
struct CPrintInfo;
struct tagRAREA;
class BGB_CWin;
class BGB_CZum;
class BWD_CWnd;
struct tagBMC_MainCtlInputParm;
struct tagRPT;

// Private messages of the drawing views.
#define WM_VQ_CHANGEZRAT     (WM_USER + 0xC8)
#define WM_VQ_CENTERSCROLL   (WM_USER + 0xD0)
#define WM_VQ_FORWARDPAUSE   (WM_USER + 0x80)
#define VQ_ID_CANCEL_EDIT_CNTR 32768
#define VQ_ID_INSERT_OBJECT    33544
#define VQ_ID_AFTER_INSERT     33545
#define VQ_ID_CANCEL_EDIT_SRVR 32769
#define VQ_TIMER_HOVER 2
#define VQ_CURSOR_PAN  626

class CVelkView : public CScrollView {
    DECLARE_DYNCREATE(CVelkView)
public:
    CVelkView();
    ~CVelkView() override;
    CVelkDoc* GetDocument() const;
    // WM_USER+0x79 of the shell: the view's drawing override with the
    // device context (it draws nothing).
    void DrawForShell(LPARAM lDC);
    // Plays the visible part of the drawing window into a device context,
    // scaled into (left, top)-(left+width, top+height).
    void PlayVisibleArea(DWORD dwDC, int nWidth, int nHeight, int nLeft, int nTop);

    // Attaches a new drawing window (creation) and detaches it (destruction,
    // and the document when it closes): ExitWin answers 1 when the window
    // was already gone, 0 without document, drawing control or tracker,
    // else binitWinExit's answer.
    BOOL InitWin();
    int ExitWin();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL IsSelected(const CObject* pDocItem) const override;
    BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // The middle-button pan of all drawing views.
    static BOOL IsMiddleDragging(UINT nFlags);
    void SetMiddleDrag(BOOL bStart);
    // The wheel of the drawing and overview views.
    static BOOL DispatchMouseWheel(UINT nFlags, short zDelta, CPoint pt, CWnd* pReceiver);

    // Drag and drop onto the view (VelkViewClip.cpp).
    DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) override;

    // Pastes data (the clipboard's when none is given): the program's
    // native drawing data ("QOpenQuon", also when cfFormat is 0, not a link
    // and the data offers it) become figures; data from which no OLE item
    // can be made becomes a text figure from its first text format
    // (CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT); other data becomes an OLE
    // item (CreateItemFromData). Answers the OLE item made, none when the
    // data became figures or nothing; the item's figure is the caller's to
    // make (voleCreateItemFigure).
    CVelkCntrItem* PasteFrom(BOOL bLink, COleDataObject* pData, CLIPFORMAT cfFormat, BOOL bToCurrentSheet);
    // An OLE item of the data (an embedding, else a static picture; a link
    // when bLink), its icon and aspect from the data, placed by the paste
    // area and recorded in the container. FALSE (the item deleted) when
    // none could be made; the data's text is pasted then, when it has one.
    BOOL CreateItemFromData(BOOL bLink, COleDataObject* pData, CVelkCntrItem* pItem, CLIPFORMAT cfFormat);
    // The item's area in integer drawing units recorded in the container:
    // by the paste area when bByPasteArea and one is set (a point: from
    // there over the item's extent at the copy's zoom ratio; an area: that
    // area), else the item's extent (3000 x 3000 HIMETRIC when it reports
    // none) from (10, 10) of the window. The paste area is cleared. A
    // memory exception without a drawing or container.
    void PlaceItem(CVelkCntrItem* pItem, BOOL bByPasteArea);
    // Paste special and insert object (VelkViewOle.cpp). The formats of
    // paste special after the native data: "Embedded Object" when the
    // source offers native data, "Link Source" when bLink, then the
    // pictures (enhanced metafile, metafile picture, DIB, bitmap).
    static void AddPasteFormats(COlePasteSpecialDialog* pDlg, BOOL bLink);
    // The native data's figures into the drawing at the paste point (see
    // VelkViewClip.cpp); FALSE when the data holds none that can be read.
    BOOL PasteNative(COleDataObject* pData, BOOL bToCurrentSheet);
    // A text figure of the data's text in the format given.
    BOOL PasteText(COleDataObject* pData, CLIPFORMAT cfFormat);
    // The size in pixels of what the data would become, the grab offset
    // and the offset of the lower-left corner from the top-left.
    BOOL MeasureDragData(COleDataObject* pData, CSize* pSize, CPoint* pGrab, CPoint* pLowerLeft);
    BOOL MeasureNative(COleDataObject* pData, CSize* pSize);
    BOOL MeasureText(COleDataObject* pData, CSize* pSize, CPoint* pGrab);
    BOOL MeasureObject(COleDataObject* pData, CSize* pSize);
    // The sheet of the drawing that takes a clip sheet's figures: the first
    // (in the drawing's order) whose scale equals the clip sheet's and whose
    // use of the drawing's scale matches; otherwise a new sheet named like
    // the clip sheet.
    static BGB_CSheet* FindOrCreateClipSheet(BGB_CZum* zum, const BOL_ClipSheet& cs);
    // The first text format the data offers (13, 1, 7), 0 when none.
    static CLIPFORMAT FirstTextFormat(COleDataObject* pData);

    // The ids and objects of the view's drawing window (null when gone).
    WORD GetZid() const;
    BGB_CWin* GetWin() const;
    BWD_CWnd* GetWndObj() const;

    // Printing (VelkViewPrint.cpp). The print command (ID_FILE_PRINT,
    // ID_FILE_PRINT_DIRECT) runs the print-access object's job around the
    // print loop; PrintForAccess is the same for the print-access object
    // and answers whether the loop printed (it ended its document).
    afx_msg void OnFilePrint();
    BOOL PrintForAccess();
    BOOL RunPrintLoop();
    static BOOL CALLBACK PrintAbortProc(HDC hDC, int nCode);
    void DrawHeaderFooter(CDC* pDC, const RECT& rcPrintable, CPrintInfo* pInfo);
    // Limits the area to print to the drawing's coordinate range, with the
    // device rectangle that shows it.
    static void ClipPrintArea(BGB_CZum* pZum, WORD wRotate, tagRAREA& area, RECT& rc);
    // The header or footer text of the system's item codes (bHeader: the
    // high bytes) for a drawing at a local time; *pbLine tells whether a
    // ruled line was asked for.
    static CString BuildStampText(BGB_CZum* pZum, BOOL bHeader, const SYSTEMTIME& st, BOOL* pbLine);
    // The first name found in the records of a drawing's history file
    // ("" when there is none or the file cannot be read).
    static CString FirstHistoryName(const char* pszPath);
    // The person in charge as the stamp and the header and footer dialog
    // take it: the drawing's own text, or, for a drawing that keeps its
    // history, the latest entry's name and else the first name of its
    // history file.
    static CString PersonInCharge(BGB_CZum* pZum);
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

public:
    WORD m_windowId = 0;
    CWnd* m_pendingCursorWnd = nullptr;
    UINT m_pendingHitTest = 0;
    UINT m_pendingCursorMsg = 0;
    BOOL m_ctrlNotified = FALSE;
    UINT_PTR m_hoverTimer = 0;
    COleDropTarget m_dropTarget;
    int m_paintSkipCount = 0;
    UINT m_mouseKeyFlags = 0;

    static WORD s_cfObjectDescriptor;
    static HWND s_hMiddleDragWnd;
    static CPoint s_middleDownPoint;

protected:
    void OnDraw(CDC* pDC) override;
    // A record of kind 0 for this view's window (flags, event, point).
    void Report(DWORD dwFlags, DWORD dwEvent, POINT pt);
    // A move record through the draft and near cursor.
    void ReportMove(tagBMC_MainCtlInputParm& rec);
    // The pan step of a mouse move: TRUE when it took the move.
    BOOL PanStep(UINT nFlags, CPoint point);
    // The view's in-place item gets its default rectangles.
    void ResetItemRects();
    // A cursor request in the client while the interpreter is busy: the
    // cursor is hidden and the request kept for the first move after
    // (TRUE when it was kept).
    BOOL DeferCursorWhileBusy(CWnd* pWnd, UINT nHitTest, UINT message);
    // Shows the context menu at a screen point.
    void ShowContextMenu(CPoint ptScreen);
    // Scroll handlers of both bars (bHorz).
    void Scroll(BOOL bHorz, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // The bracket around a scroll by bar or key: owner drawing off and
    // locked, a zero move report and the draft's scroll begun (bBegin); the
    // mouse's move reported again, the draft's scroll ended, the near cursor
    // drawn, the lock released and owner drawing on again (!bBegin).
    void ScrollBracket(BWD_CWnd* pDrv, BOOL bBegin);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnChangeZoomRatio(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCenterScrollBars(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnForwardPause(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCancelEditCntr();
    afx_msg void OnCancelEditSrvr();
    afx_msg void OnEditCopy();
    afx_msg void OnEditPaste();
    afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
    afx_msg void OnEditPasteSpecial();
    afx_msg void OnInsertObject();
    // A client point of the view moved onto the placing grid of the
    // drawing (the temporary-point rule), the real point to *pReal.
    CPoint SnapDragPoint(CPoint pt, int nHeight, tagRPT* pReal);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg LRESULT OnImeStartComposition(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The modeless print-progress dialog (resource 332) with the process-wide
// user-abort flag: cleared when the dialog is made, set by its Cancel.
class CVelkPrintingDialog : public BDL_CDialog {
public:
    explicit CVelkPrintingDialog(CWnd* pParent);
    ~CVelkPrintingDialog() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
};
extern int g_nVelkPrintUserAbort;

// The cursor of a cursor resource of the program (null when it does not
// load).
HCURSOR VelkProgramCursor(UINT nId);
// The cursor of the tracker's cursor mode (1 to 9), none for other modes.
HCURSOR VelkTrackerCursor(int nMode);
// Fills the window's client area with the drawing background.
void VelkFillBackground(CWnd* pWnd, CDC* pDC);
// The scroll sizes of a size handling: set for the client, and set again
// while the client changes with them (scroll bars that come or go); the
// client rectangle they settled with.
CRect VelkSetScrollSizes(CWnd* pView, BWD_CWnd* pDrv, SIZE total);
// An activated window's ratio (when meaningful) and origin become the
// drawing's current ones, and the display record's state words are
// cleared.
void VelkTakeWindowArea(BGB_CWin* pWin);

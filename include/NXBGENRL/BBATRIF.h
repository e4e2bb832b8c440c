// The attribute rows and their drawing helpers (NXBGENRL): the rows of the
// colour, line-type and line-width lists, the colours of a row by its
// state, the swatches, names, codes and images drawn in the rows, the
// layer state images and application names, and the attribute dialogs.
//
// Row flag words: 0x10 the row shows image 1 (settings) before its text,
// 0x20 image 0 (get attribute), 0x40 text only, 0x10000 the auxiliary-
// figure row of the line-type list; the low byte holds the row kind of
// Set (2 a list row, 4 the current pen's row).
//
// Images (DrawImage): 0 a pipette (get attribute), 1 a gear-like box
// (settings), 2 the by-layer mark; each drawn in the text colour, centred
// in a square of the rectangle's height.
//
// The layer state images (CreateImageList) are 16 x 16: 0 to 2 the states
// 0 (hidden), 1 (shown) and 3 (shown and editable), 3 to 5 the same for
// the active layer (framed), 18 the mark of a missing layer; 6 to 17 are
// blank.
//
// The dialogs are the base libraries' own windows, not part of this
// system: DoModal takes its answer from the modal driver (the scripted
// answer "<class>::DoModal"; an unattended process without one fails, a
// person's session without one answers IDCANCEL) and the attribute is read
// back as the dialog was given it, or as a test set it (SetAttr) as its
// controls would.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afx.h"
#include "NXBDRIVE/bdsp.h"

class CImageList;
class BGB_CZum;

class NXBGENRL_API BBATRIF_CAttr {
public:
    static COLORREF GetUnenableBackColor();
    static COLORREF GetSelItemBackColor();
    static COLORREF GetDefaultBackColor();
    static COLORREF GetUnenableDrawColor();
    static COLORREF GetSelItemDrawColor();
    static COLORREF GetDefaultTextColor();
    // The text in the DC's text colour, transparent, vertically centred.
    static void DrawString(HDC hdc, const char* pszText, const RECT& rc, DWORD dwFlags = 0);
    static void DrawImage(HDC hdc, int nImage, const RECT& rc);
    // A radio box in the square, checked when the row is selected.
    static void DrawRadioBox(HDC hdc, const RECT& rc, BOOL bChecked);
};

class NXBGENRL_API BBATRIF_CColor {
public:
    // The colour filled into the rectangle inside a thin frame (nFrame -1:
    // the frame in the DC's text colour).
    static void DrawColorRGB(HDC hdc, const B_CIfColor& color, const RECT& rc, int nFrame);
    // The colour's name (B_CIfColor::GetName) in the rectangle.
    static void DrawColorName(HDC hdc, const B_CIfColor& color, const RECT& rc, BOOL bCenter, WORD wLayer);
    static CString GetToolTipText(const B_CIfColor& color);
};

class NXBGENRL_API BBATRIF_CLineType {
public:
    // The line type's name in the rectangle.
    static void DrawLineTypeCode(HDC hdc, const B_CIfLineType& type, const RECT& rc);
    static CString GetToolTipText(const B_CIfLineType& type);
};

class BBATRIF_CLineWidthItem;

class NXBGENRL_API BBATRIF_CLineWidth {
public:
    static void DrawLineWidth(HDC hdc, const B_CIfLineWidth& width, const RECT& rc, BOOL bCenter);
    // A horizontal bar of the width's thickness (at least 1 pixel) in the
    // colour, centred in the rectangle.
    static void DrawLineWidthImage(HDC hdc, const B_CIfLineWidth& width, const B_CIfColor& color, const RECT& rc,
                                   BOOL bCenter, WORD wLayer);
    // A row's height: the given height, or the bar's thickness + 6 when
    // that is more.
    static int GetLineWidthItemHeight(const BBATRIF_CLineWidthItem& row, CWnd* pCtrl, int nHeight);
};

class NXBGENRL_API BBATRIF_CAttrItem {
public:
    void SetGetAttr();
    void SetDetail();
    void Set(int nKind, const char* pszText, int nImage, int a, int b);
    BOOL IsHaveAttr() const { return m_bHaveAttr; }
    DWORD GetFlags() const { return m_dwFlags; }
    const CString& GetText() const { return m_strText; }
    BOOL IsGetAttr() const { return m_nRole == 1; }
    BOOL IsDetail() const { return m_nRole == 2; }

protected:
    BOOL m_bHaveAttr = FALSE;
    DWORD m_dwFlags = 0;
    CString m_strText;
    int m_nRole = 0;   // 1 get attribute, 2 detail, 3 auxiliary figure
};

class NXBGENRL_API BBATRIF_CColorItem : public BBATRIF_CAttrItem {
public:
    BBATRIF_CColorItem() = default;
    explicit BBATRIF_CColorItem(const B_CIfColor& c) { SetAttr(c); }
    void SetAttr(const B_CIfColor& c) { m_attr = c; m_bHaveAttr = TRUE; }
    const B_CIfColor& GetAttr() const { return m_attr; }
    B_CIfColor m_attr;
};

class NXBGENRL_API BBATRIF_CLineTypeItem : public BBATRIF_CAttrItem {
public:
    BBATRIF_CLineTypeItem() = default;
    explicit BBATRIF_CLineTypeItem(const B_CIfLineType& t) { SetAttr(t); }
    void SetAttr(const B_CIfLineType& t) { m_attr = t; m_bHaveAttr = TRUE; }
    const B_CIfLineType& GetAttr() const { return m_attr; }
    void SetAuxFig(BOOL bOn);
    BOOL IsAuxFig() const { return m_nRole == 3; }
    B_CIfLineType m_attr;
};

class NXBGENRL_API BBATRIF_CLineWidthItem : public BBATRIF_CAttrItem {
public:
    BBATRIF_CLineWidthItem() = default;
    explicit BBATRIF_CLineWidthItem(const B_CIfLineWidth& w) { SetAttr(w); }
    void SetAttr(const B_CIfLineWidth& w) { m_attr = w; m_bHaveAttr = TRUE; }
    const B_CIfLineWidth& GetAttr() const { return m_attr; }
    B_CIfLineWidth m_attr;
};

class NXBGENRL_API BBATRIF_CLayerCommonUI {
public:
    static BOOL CreateImageList(CImageList* pList);
    static int GetImageSize() { return 16; }
    static int GetStateImageIndex(int nState, BOOL bActive);
    // The drawing's name of application group g (its application layer
    // name), else "共通" for 0 and "ｱﾌﾟﾘｹｰｼｮﾝ<g>" for the others.
    static CString GetApliName(BGB_CZum* pZum, int g);
};

// A row being drawn: keeps the DC's text and background colours, sets
// those of the row's state (disabled, selected, normal) and puts the kept
// ones back when it goes.
class NXBGENRL_API BBATRIF_CDrawItemWrapper {
public:
    BBATRIF_CDrawItemWrapper(void* pDrawItem, DWORD dwMask);
    ~BBATRIF_CDrawItemWrapper();
    HDC GetDC() const { return m_hdc; }
    void DrawImage(CImageList* pList, int nImage, const RECT& rc, int nHeight);
    void DrawTextA(const char* pszText, const RECT& rc, UINT nFormat);

private:
    HDC m_hdc = nullptr;
    COLORREF m_crText = CLR_INVALID, m_crBack = CLR_INVALID;
};

// The attribute dialogs (see above).
NXBGENRL_API INT_PTR bbatrifRunAttrDialog(const char* pszName);
// The attribute a test gives the next dialog of its kind to read back
// after OK (as a person would have set it in the dialog's controls); once.
NXBGENRL_API void bbatrifScriptAttr(const B_CIfColor& c);
NXBGENRL_API void bbatrifScriptAttr(const B_CIfLineType& t);
NXBGENRL_API void bbatrifScriptAttr(const B_CIfLineWidth& w);
NXBGENRL_API BOOL bbatrifTakeScripted(B_CIfColor* c);
NXBGENRL_API BOOL bbatrifTakeScripted(B_CIfLineType* t);
NXBGENRL_API BOOL bbatrifTakeScripted(B_CIfLineWidth* w);

template <class A>
class BBATRIF_CAttrDialog {
public:
    BBATRIF_CAttrDialog(const char* pszName, const A& attr) : m_pszName(pszName), m_attr(attr) {}
    INT_PTR DoModal()
    {
        const INT_PTR n = bbatrifRunAttrDialog(m_pszName);
        if (n == IDOK) bbatrifTakeScripted(&m_attr);
        return n;
    }
    const A& GetAttr() const { return m_attr; }

private:
    const char* m_pszName;
    A m_attr;
};

class BBATRIF_CColorDialog : public BBATRIF_CAttrDialog<B_CIfColor> {
public:
    BBATRIF_CColorDialog(const B_CIfColor& a, CWnd*, BOOL, COLORREF) : BBATRIF_CAttrDialog("BBATRIF_CColorDialog", a) {}
};
class BBATRIF_CLineTypeDlg : public BBATRIF_CAttrDialog<B_CIfLineType> {
public:
    BBATRIF_CLineTypeDlg(CWnd*, const B_CIfLineType& a, BOOL) : BBATRIF_CAttrDialog("BBATRIF_CLineTypeDlg", a) {}
};
class BBATRIF_CSet_WidthEx : public BBATRIF_CAttrDialog<B_CIfLineWidth> {
public:
    BBATRIF_CSet_WidthEx(COLORREF, CWnd*, const B_CIfLineWidth& a) : BBATRIF_CAttrDialog("BBATRIF_CSet_WidthEx", a) {}
};
class BBATRIF_CUserColorSetDlg : public BBATRIF_CAttrDialog<B_CIfColor> {
public:
    BBATRIF_CUserColorSetDlg(CWnd*, const B_CIfColor& a, int, int, BOOL, BOOL)
        : BBATRIF_CAttrDialog("BBATRIF_CUserColorSetDlg", a) {}
};
class BBATRIF_CUserLineTypeSetDlg : public BBATRIF_CAttrDialog<B_CIfLineType> {
public:
    BBATRIF_CUserLineTypeSetDlg(CWnd*, const B_CIfLineType& a, int, int, BOOL, BOOL)
        : BBATRIF_CAttrDialog("BBATRIF_CUserLineTypeSetDlg", a) {}
};
class BBATRIF_CUserLineWidthSetDlg : public BBATRIF_CAttrDialog<B_CIfLineWidth> {
public:
    BBATRIF_CUserLineWidthSetDlg(CWnd*, const B_CIfLineWidth& a, int, int, BOOL)
        : BBATRIF_CAttrDialog("BBATRIF_CUserLineWidthSetDlg", a) {}
};

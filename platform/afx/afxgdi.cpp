// GDI objects, the window device context and the drawing helpers of CDC
// (see afx/afxwin.h).
#include "afx/afxwin.h"

// Wraps GDI handles in owning C++ objects and forwards drawing calls to the device context held by
// CDC. The font, pen, brush and bitmap creators pass a fresh handle to CGdiObject::Attach, which
// makes the wrapper its owner until Detach hands it out or DeleteObject, also run by the
// destructor, frees it. CWindowDC instead borrows its context from a window and gives it back when
// destroyed.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)

CGdiObject::CGdiObject() : m_hObject(nullptr) {}

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

// A null handle is refused before the old object is touched, so a failed create call returns FALSE
// and leaves the previous font, pen, brush or bitmap in place.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject)
        return FALSE;
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach clears the member before the system call, so the wrapper ends up empty whatever GDI
    // returns and a second call just yields FALSE.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return m_hObject ? ::GetObjectA(m_hObject, nCount, lpObject) : 0;
}

UINT CGdiObject::GetObjectType() const
{
    return m_hObject ? static_cast<UINT>(::GetObjectType(m_hObject)) : 0;
}

BOOL CFont::CreateFontIndirect(const LOGFONTA* lpLogFont)
{
    return lpLogFont && Attach(::CreateFontIndirectA(lpLogFont));
}

int CFont::GetLogFont(LOGFONTA* pLogFont) const
{
    return GetObject(sizeof(LOGFONTA), pLogFont);
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    CreatePen(nPenStyle, nWidth, crColor);
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    return Attach(::CreateSolidBrush(crColor));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return pDC && Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return GetObject(sizeof(BITMAP), pBitMap);
}

// ---------------------------------------------------------------------------
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // With a null window this asks for the context of the whole screen.
    Attach(::GetWindowDC(m_hWnd));
}

// A window context must go back through ReleaseDC together with the window it came from, which is
// why m_hWnd is kept.
CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

// Returns the object that was selected before, which the caller needs to restore it; a null or
// empty wrapper gives nullptr and leaves the selection alone.
HGDIOBJ CDC::SelectObject(const CGdiObject* pObject)
{
    return pObject && pObject->GetSafeHandle() ? ::SelectObject(m_hDC, pObject->GetSafeHandle()) : nullptr;
}

void CDC::FillRect(LPCRECT lpRect, HBRUSH hBrush)
{
    ::FillRect(m_hDC, lpRect, hBrush);
}

void CDC::FrameRect(LPCRECT lpRect, HBRUSH hBrush)
{
    ::FrameRect(m_hDC, lpRect, hBrush);
}

void CDC::InvertRect(LPCRECT lpRect)
{
    ::InvertRect(m_hDC, lpRect);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    const int x = lpRect->left, y = lpRect->top;
    const int cx = lpRect->right - lpRect->left, cy = lpRect->bottom - lpRect->top;
    // Right and bottom edges are exclusive. For a rectangle 0,0,10,5 the top strip covers x 0 to 8
    // and the left strip y 0 to 3, so the top-right and bottom-left corner pixels take
    // clrBottomRight.
    RECT r;
    ::SetRect(&r, x, y, x + cx - 1, y + 1);
    FillSolidRect(&r, clrTopLeft);
    ::SetRect(&r, x, y, x + 1, y + cy - 1);
    FillSolidRect(&r, clrTopLeft);
    ::SetRect(&r, x + cx - 1, y, x + cx, y + cy);
    FillSolidRect(&r, clrBottomRight);
    ::SetRect(&r, x, y + cy - 1, x + cx, y + cy);
    FillSolidRect(&r, clrBottomRight);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

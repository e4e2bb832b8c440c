// Image lists and the tool-tip text helper (afxcmn.h).
#include "afx/afxcmn.h"
#include "cp932.h"
#include <cstring>

// Wraps a common-controls image list in an owning object and fills in tool-tip text requests.
// Create frees the former list before making another and the destructor frees the last, so an
// object holds at most one handle; without one, the list calls give FALSE, 0 or -1. The static
// drag calls take no list, as the system keeps one drag image at a time, set up by BeginDrag.
CImageList::CImageList() : m_hImageList(nullptr) {}
CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    DeleteImageList();
    m_hImageList = ::ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList) return FALSE;
    ::ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return TRUE;
}

int CImageList::GetImageCount() const { return m_hImageList ? ::ImageList_GetImageCount(m_hImageList) : 0; }

int CImageList::Add(HBITMAP hBitmap, COLORREF crMask)
{
    return m_hImageList && hBitmap ? ::ImageList_AddMasked(m_hImageList, hBitmap, crMask) : -1;
}

int CImageList::Add(HICON hIcon) { return m_hImageList && hIcon ? ::ImageList_AddIcon(m_hImageList, hIcon) : -1; }

BOOL CImageList::BeginDrag(int nImage, CPoint pt)
{
    return m_hImageList && ::ImageList_BeginDrag(m_hImageList, nImage, pt.x, pt.y);
}

BOOL CImageList::SetDragCursorImage(int nDrag, CPoint pt)
{
    return m_hImageList && ::ImageList_SetDragCursorImage(m_hImageList, nDrag, pt.x, pt.y);
}

BOOL PASCAL CImageList::DragEnter(CWnd* pWndLock, CPoint pt)
{
    return AfxCallSystem([&] { return ::ImageList_DragEnter(pWndLock ? pWndLock->GetSafeHwnd() : nullptr, pt.x, pt.y); });
}

BOOL PASCAL CImageList::DragMove(CPoint pt)
{
    return AfxCallSystem([&] { return ::ImageList_DragMove(pt.x, pt.y); });
}

BOOL PASCAL CImageList::DragLeave(CWnd* pWndLock)
{
    return AfxCallSystem([&] { return ::ImageList_DragLeave(pWndLock ? pWndLock->GetSafeHwnd() : nullptr); });
}

void PASCAL CImageList::EndDrag()
{
    AfxCallSystem([&] { ::ImageList_EndDrag(); });
}

BOOL AFXAPI AfxSetTipText(NMHDR* pNMHDR, LPCSTR pszText)
{
    if (!pNMHDR) return FALSE;
    const char* text = pszText ? pszText : "";
    if (pNMHDR->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA* p = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        const size_t cap = sizeof p->szText;
        // szText holds 80 bytes, so at most 79 go to the text and one stays for the zero.
        size_t n = Cp932FitLen(text, cap - 1);
        memcpy(p->szText, text, n);
        p->szText[n] = 0;
        p->lpszText = p->szText;
        return TRUE;
    }
    if (pNMHDR->code == TTN_NEEDTEXTW) {
        NMTTDISPINFOW* p = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
        const int cap = (int)(sizeof p->szText / sizeof p->szText[0]);
        // whole characters of the text that fit the buffer with its terminator
        size_t len = strlen(text), used = 0;
        int wide = 0;
        while (used < len) {
            size_t w = Cp932CharLen(text, used, len);
            // Counts each character as one UTF-16 unit and stops at 79, which keeps the cut on a
            // character boundary. MultiByteToWideChar fails when the target is too small instead
            // of cutting the text itself.
            if (wide + 1 > cap - 1) break;
            used += w;
            ++wide;
        }
        int n = used ? ::MultiByteToWideChar(932, 0, text, (int)used, p->szText, cap - 1) : 0;
        // Empty text and a failed conversion both leave n at 0 and so give an empty tip.
        p->szText[n > 0 ? n : 0] = 0;
        p->lpszText = p->szText;
        return TRUE;
    }
    return FALSE;
}

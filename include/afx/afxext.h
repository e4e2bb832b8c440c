// Extensions of the framework's window half: control bars and the status
// bar (declared with the frames in afx/afxwin.h, which this includes), and
// the print information of a print job.
#pragma once
#include "afx/afxwin.h"
#include "afx/afxdock.h"
#include "afx/afxdlgs.h"

// One print job as the view's printing sees it. The constructor makes the
// job's print dialog (a print dialog, not a setup dialog; all pages, the
// DEVMODE's copies, no selection); the destructor deletes the dialog's
// printer DC, if any, and the dialog.
struct AFX_API CPrintInfo
{
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The page range chosen in the dialog; without a range all pages.
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return m_nOffsetPage; }

    CPrintDialog* m_pPD;       // owned
    BOOL m_bDocObject;
    DWORD m_dwFlags;
    UINT m_nOffsetPage;
    BOOL m_bDirect;            // no dialog: the application's printer
    BOOL m_bPreview;
    BOOL m_bContinuePrinting;
    UINT m_nCurPage;
    UINT m_nNumPreviewPages;
    CString m_strPageDesc;
    LPVOID m_lpUserData;
    CRect m_rectDraw;          // the page's drawing rectangle (logical units)
    UINT m_nJobNumber;         // the spooler's job id (StartDoc's answer)
};

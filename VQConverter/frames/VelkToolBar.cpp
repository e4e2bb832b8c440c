// CVelkToolBar, CVelkToolBoxBar and CVelkToolBox (see VelkToolBar.h).
#include "VelkToolBar.h"
#include "BFR_CFrameManager.h"

IMPLEMENT_DYNAMIC(CVelkToolBar, CToolBar)
IMPLEMENT_DYNAMIC(CVelkToolBoxBar, CVelkToolBar)
IMPLEMENT_DYNAMIC(CVelkToolBox, CPropertySheet)

namespace {
BYTE s_byForceVisible = 0;
const char kAppCommon[] = "#@AppCom";
const int kAppCommonLen = 8;
} // namespace

CVelkToolBar::CVelkToolBar(DWORD dwBarId, const char* pszName)
    : m_dwBarId(dwBarId), m_strName(pszName), m_items(10, 10), m_pairs(10, 10)
{
}

CVelkToolBar::CVelkToolBar(const CVelkToolBar& other) : CVelkToolBar(other.m_dwBarId)
{
    CopyFrom(other);
}

CVelkToolBar::~CVelkToolBar()
{
    if (m_hWnd)
        DestroyWindow();
    RemoveAllItems();
    if (m_hbmHorz)
        ::DeleteObject(m_hbmHorz);
    if (m_hbmVert)
        ::DeleteObject(m_hbmVert);
}

BOOL CVelkToolBar::IsVisible() const
{
    if (s_byForceVisible) return TRUE;
    if (m_hWnd && !::IsWindowEnabled(m_hWnd)) return FALSE;
    return CControlBar::IsVisible();
}

void CVelkToolBar::SetForceVisible(BOOL bForce)
{
    s_byForceVisible = bForce ? 1 : 0;
}

BOOL CVelkToolBar::IsForceVisible()
{
    return s_byForceVisible != 0;
}

BOOL CVelkToolBar::IsAppCommonName(const CString& strName)
{
    return strName.GetLength() >= kAppCommonLen && strName.Right(kAppCommonLen) == kAppCommon;
}

void CVelkToolBar::SetName(const CString& strName)
{
    m_byAppCommon = 0;
    m_strName = strName;
    if (IsAppCommonName(strName)) {
        m_strName = strName.Left(strName.GetLength() - kAppCommonLen);
        m_byAppCommon = 1;
    }
}

CString CVelkToolBar::GetFullName() const
{
    return m_byAppCommon ? m_strName + kAppCommon : m_strName;
}

void CVelkToolBar::CopyFrom(const CVelkToolBar& other)
{
    if (&other == this)
        return;
    m_strName = other.m_strName;
    RemoveAllItems();
    for (int i = 0; i < other.GetItemCount(); ++i) {
        BFR_ToolItem item = {};
        const BFR_ToolItem* pSrc = other.GetItemPtr(i);
        item.dwCmdId = pSrc->dwCmdId;
        BFR_ItemDesc::Copy(&item.horz, &pSrc->horz);
        BFR_ItemDesc::Copy(&item.vert, &pSrc->vert);
        m_items.Add(&item);
    }
    m_pairs.RemoveAll();
    for (UINT i = 0; i < other.m_pairs.GetSize(); ++i)
        m_pairs.Add(other.m_pairs.GetAt(i));
    m_byAppCommon = other.m_byAppCommon;
}

BOOL CVelkToolBar::InsertItem(UINT nId, int nIndex)
{
    BFR_ToolItem item = {};
    item.dwCmdId = nId;
    return m_items.Insert(&item, nIndex < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(nIndex));
}

BOOL CVelkToolBar::SetItemRecord(const BFR_ToolItem& item, int nIndex)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return FALSE;
    *m_items.GetAt(static_cast<UINT>(nIndex)) = item;
    return TRUE;
}

BOOL CVelkToolBar::GetItemRecord(int nIndex, BFR_ToolItem* pItem) const
{
    if (nIndex < 0 || nIndex >= GetItemCount() || !pItem)
        return FALSE;
    *pItem = *m_items.GetAt(static_cast<UINT>(nIndex));
    return TRUE;
}

BFR_ToolItem* CVelkToolBar::GetItemPtr(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return nullptr;
    return m_items.GetAt(static_cast<UINT>(nIndex));
}

int CVelkToolBar::FindItem(UINT nId) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItemPtr(i)->dwCmdId == nId)
            return i;
    return -1;
}

void CVelkToolBar::DeleteItemControl(BFR_ItemDesc* pDesc)
{
    if (!pDesc)
        return;
    UINT_PTR p = 0;
    if (BFR_ItemDesc::IsControlType(pDesc->dwType)) {
        p = pDesc->dw[3];
        pDesc->dw[3] = 0;
    } else if (pDesc->dwType == 9) {
        p = pDesc->dw[6];
        pDesc->dw[6] = 0;
    }
    delete reinterpret_cast<CWnd*>(p);
}

void CVelkToolBar::RemoveAllItems()
{
    for (int i = 0; i < GetItemCount(); ++i) {
        BFR_ToolItem* p = GetItemPtr(i);
        DeleteItemControl(&p->horz);
        DeleteItemControl(&p->vert);
        p->horz.Free();
        p->vert.Free();
    }
    m_items.RemoveAll();
}

BOOL CVelkToolBar::CreateBar(CFrameWnd* pFrame)
{
    if (pFrame)
        m_pParentFrame = pFrame;
    if (!m_pParentFrame)
        return FALSE;
    if (m_hWnd)
        return TRUE;
    const BOOL bHorz = !(m_dwStyle & CBRS_ORIENT_VERT);
    if (!CreateEx(m_pParentFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS,
                  CRect(0, 0, 0, 0), static_cast<UINT>(m_dwBarId)))
        return FALSE;
    SetWindowText(m_strName);
    // image buttons, separators, and a control's width for a control item
    std::vector<UINT> ids;
    for (int i = 0; i < GetItemCount(); ++i) {
        const BFR_ToolItem* p = GetItemPtr(i);
        const BFR_ItemDesc& d = bHorz ? p->horz : p->vert;
        ids.push_back(p->dwCmdId == 0 || !BFR_ItemDesc::IsImageType(d.dwType) ? 0 : p->dwCmdId);
    }
    SetButtons(ids.empty() ? nullptr : ids.data(), static_cast<int>(ids.size()));
    for (int i = 0; i < GetItemCount(); ++i) {
        const BFR_ToolItem* p = GetItemPtr(i);
        const BFR_ItemDesc& d = bHorz ? p->horz : p->vert;
        if (p->dwCmdId && BFR_ItemDesc::IsControlType(d.dwType) && d.Width() > 0)
            SetButtonInfo(i, p->dwCmdId, TBBS_SEPARATOR, static_cast<int>(d.Width()));
    }
    m_byVertBuilt = bHorz ? 0 : 1;
    EnableDocking(CBRS_ALIGN_ANY);
    return TRUE;
}

BOOL CVelkToolBar::SetButtonBitmap(BOOL bHorz, BFR_CFrameManager* pManager)
{
    if (!m_hWnd || !pManager)
        return FALSE;
    // one strip of the image buttons' bitmaps in button order
    std::vector<HBITMAP> images;
    for (int i = 0; i < GetItemCount(); ++i) {
        BFR_ToolItem* p = GetItemPtr(i);
        BFR_ItemDesc& d = bHorz ? p->horz : p->vert;
        if (!p->dwCmdId || !BFR_ItemDesc::IsImageType(d.dwType))
            continue;
        pManager->LoadItemImage(&d);
        images.push_back(d.Bitmap());
    }
    if (images.empty())
        return FALSE;
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hbm = ::CreateCompatibleBitmap(hdcScreen, cx * static_cast<int>(images.size()), cy);
    HDC hdcDst = ::CreateCompatibleDC(hdcScreen);
    HDC hdcSrc = ::CreateCompatibleDC(hdcScreen);
    HGDIOBJ oldDst = ::SelectObject(hdcDst, hbm);
    RECT rc = {0, 0, cx * static_cast<int>(images.size()), cy};
    ::FillRect(hdcDst, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i])
            continue;
        HGDIOBJ oldSrc = ::SelectObject(hdcSrc, images[i]);
        ::BitBlt(hdcDst, static_cast<int>(i) * cx, 0, cx, cy, hdcSrc, 0, 0, SRCCOPY);
        ::SelectObject(hdcSrc, oldSrc);
    }
    ::SelectObject(hdcDst, oldDst);
    ::DeleteDC(hdcSrc);
    ::DeleteDC(hdcDst);
    ::ReleaseDC(nullptr, hdcScreen);
    if (!hbm || !SetBitmap(hbm)) {
        if (hbm)
            ::DeleteObject(hbm);
        return FALSE;
    }
    HBITMAP& slot = bHorz ? m_hbmHorz : m_hbmVert;
    if (slot && slot != hbm)
        ::DeleteObject(slot);
    slot = hbm;
    return TRUE;
}

// ---------------------------------------------------------------------------
CVelkToolBox::CVelkToolBox() : m_pages(10, 10), m_pairs(10, 10) {}

CVelkToolBox::CVelkToolBox(const CVelkToolBox& other) : CVelkToolBox()
{
    m_dwId = other.m_dwId;
    m_strName = other.m_strName;
    for (UINT i = 0; i < other.m_pairs.GetSize(); ++i)
        m_pairs.Add(other.m_pairs.GetAt(i));
    m_byEnabled = other.m_byEnabled;
    for (int i = 0; i < other.GetPageBarCount(); ++i) {
        const CVelkToolBoxBar* pSrc = other.GetPageBar(i);
        CVelkToolBoxBar* pBar = new CVelkToolBoxBar(pSrc->m_dwBarId);
        pBar->CopyFrom(*pSrc);
        pBar->m_pToolBox = this;
        BFR_ToolBoxPage page = {pSrc->m_dwBarId, pBar, nullptr};
        m_pages.Add(&page);
    }
    m_nCurPage = other.m_nCurPage;
}

CVelkToolBox::~CVelkToolBox()
{
    for (int i = 0; i < GetPageBarCount(); ++i)
        delete GetPageBar(i);
    m_pages.RemoveAll();
    if (m_hWnd)
        DestroyWindow();
}

CVelkToolBoxBar* CVelkToolBox::AddPageBar(DWORD dwValue, int nIndex)
{
    const DWORD dwBarId = (m_dwId << 8) | (dwValue & 0xFF);
    CVelkToolBoxBar* pBar = new CVelkToolBoxBar(dwBarId);
    pBar->m_pToolBox = this;
    BFR_ToolBoxPage page = {dwBarId, pBar, nullptr};
    if (!m_pages.Insert(&page, nIndex < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(nIndex))) {
        delete pBar;
        return nullptr;
    }
    m_byPlaceholder = 0;
    return pBar;
}

CVelkToolBoxBar* CVelkToolBox::GetPageBar(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPageBarCount())
        return nullptr;
    return m_pages.GetAt(static_cast<UINT>(nIndex))->pBar;
}

BOOL CVelkToolBox::HasPageBarId(DWORD dwBarId) const
{
    for (int i = 0; i < GetPageBarCount(); ++i)
        if (m_pages.GetAt(static_cast<UINT>(i))->dwBarId == dwBarId)
            return TRUE;
    return FALSE;
}

BOOL CVelkToolBox::HasPageBar(const CVelkToolBar* pBar) const
{
    for (int i = 0; i < GetPageBarCount(); ++i)
        if (GetPageBar(i) == pBar)
            return TRUE;
    return FALSE;
}

CVelkToolBoxBar* CVelkToolBox::GetCurrentPageBar() const
{
    CVelkToolBoxBar* p = GetPageBar(m_nCurPage);
    return p ? p : GetPageBar(0);
}

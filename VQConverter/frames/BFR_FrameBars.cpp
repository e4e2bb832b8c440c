// A frame set's bars in a frame: attaching the set to the main frame
// (menu, bars placed by the dock state, accelerators, notifications) and
// detaching it, the bars' windows, their items, item controls and button
// images, user toolbars, the in-place copies of the bars and the drop of
// a dragged button.
#include "BFR_CFrameManager.h"
#include "BFR_CFrameAccess.h"
#include "BFR_DockState.h"
#include "VelkToolBar.h"
#include "VelkToolCtrl.h"
#include "BTTNDOCK.h"
#include "VelkBase.h"
#include "NXBCOMMN/bmsg.h"
#include <algorithm>
#include <cstring>
#include <vector>

// Turns the manager's bar records into live windows of a frame and takes them down again.
// Attaching installs the menu, builds the bars through CreateBars and then installs the
// accelerators; detaching captures the dock state before the dock bars are destroyed. BuildItem
// makes an item's descriptor from the command table, creates its control and registers its windows
// for notifications, so items have to be unregistered while their controls still exist. During an
// in-place activation a second set of copied bars is shown in the container. DropButton moves or
// removes a button and edits separators with the same building blocks.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// The height of the bar a control is made in.
int BarHeightOf(CWnd* pParent)
{
    // The controls take their height from the button size of the toolbar; a parent that is no
    // toolbar, such as the pop-up window, counts as 22 pixels high.
    if (CToolBar* pBar = DYNAMIC_DOWNCAST(CToolBar, pParent))
        return pBar->m_sizeButton.cy;
    return 22;
}

// Whole rows of a list within a height.
int WholeRows(int nRows, int nRowHeight, int nLimit)
{
    // A row height of zero or less would break the division below.
    nRowHeight = std::max(1, nRowHeight);
    int cy = nRows * nRowHeight;
    // With 30 rows of 20 pixels and a limit of 450 the 600 pixels are cut to 450 / 20 = 22 rows,
    // that is 440, so that no row is shown in part. A limit below one row gives 0.
    if (cy > nLimit)
        cy = (nLimit / nRowHeight) * nRowHeight;
    return cy;
}

// Type 9 keeps its list box in slot 6, while the control types use slot 3; CreateItemControl fills
// the same slots.
CWnd* DescControl(const BFR_ItemDesc* pDesc)
{
    if (BFR_ItemDesc::IsControlType(pDesc->dwType))
        return reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(pDesc->dw[3]));
    if (pDesc->dwType == 9)
        return reinterpret_cast<CWnd*>(static_cast<UINT_PTR>(pDesc->dw[6]));
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Bitmaps of the buttons.

BOOL BFR_CFrameManager::IsOwnBitmapId(DWORD dwResId, BYTE byKind)
{
    // The three ranges do not overlap, so an id belongs to at most one kind of manager; 0 and ids
    // above 28671 belong to none.
    switch (byKind) {
    case 1: return dwResId >= 1 && dwResId <= 4095;
    case 16: return dwResId >= 4096 && dwResId <= 8191;
    default: return dwResId >= 8192 && dwResId <= 28671;
    }
}

// Loads a bitmap resource from the manager's module, or from the application's resources when no
// module is named. The module must already be loaded, because its handle is only looked up. The
// caller owns the bitmap.
HBITMAP BFR_CFrameManager::LoadOwnBitmap(DWORD dwResId)
{
    if (!IsOwnBitmapId(dwResId, m_byKind))
        return nullptr;
    HINSTANCE hModule = m_strModuleName.IsEmpty() ? AfxGetResourceHandle() : ::GetModuleHandleA(m_strModuleName);
    if (!hModule)
        return nullptr;
    return ::CreateMappedBitmap(hModule, static_cast<INT_PTR>(dwResId), 0, nullptr, 0);
}

// Makes a screen-compatible bitmap from the bytes of a BMP file. Each size is checked against the
// bytes that remain before it is used, and the order of the checks keeps the unsigned subtractions
// from wrapping. The result is null for anything but an uncompressed image, and the caller owns
// the bitmap.
HBITMAP bfrBitmapFromFileBytes(const BYTE* p, size_t n)
{
    const size_t kFileHeader = 14;
    if (!p || n < kFileHeader + sizeof(BITMAPINFOHEADER) || p[0] != 'B' || p[1] != 'M')
        return nullptr;
    BITMAPFILEHEADER fh;
    // The headers are copied out because the bytes need not be aligned for direct access.
    std::memcpy(&fh, p, kFileHeader);
    BITMAPINFOHEADER ih;
    std::memcpy(&ih, p + kFileHeader, sizeof ih);
    // the information header as long as it says and inside the bytes
    if (ih.biSize < sizeof(BITMAPINFOHEADER) || ih.biSize > n - kFileHeader)
        return nullptr;
    if (ih.biCompression != BI_RGB || ih.biPlanes != 1)
        return nullptr;
    const WORD wBits = ih.biBitCount;
    if (wBits != 1 && wBits != 4 && wBits != 8 && wBits != 16 && wBits != 24 && wBits != 32)
        return nullptr;
    const LONG cx = ih.biWidth;
    const LONG cyStored = ih.biHeight;
    // A negative height marks rows stored from the top down. Only the size is taken here, and the
    // sign stays in the header for the drawing call.
    const LONG cy = cyStored < 0 ? -cyStored : cyStored;
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return nullptr;
    // a colour table only up to 8 bits, of at most 2^bits entries
    size_t nColours = 0;
    // A count of zero in the header means the full table, so an 8-bit image then has 256 entries
    // of 4 bytes.
    if (wBits <= 8) {
        const size_t nMax = size_t(1) << wBits;
        nColours = ih.biClrUsed ? ih.biClrUsed : nMax;
        if (nColours > nMax)
            return nullptr;
    }
    // The header length was checked against the bytes above, so this offset cannot lie beyond
    // their end.
    const size_t nTableAt = kFileHeader + ih.biSize;
    const size_t nTable = nColours * sizeof(RGBQUAD);
    if (nTable > n - nTableAt)
        return nullptr;
    // the pixel rows where the header says, all inside the bytes
    const size_t nStride = ((static_cast<size_t>(cx) * wBits + 31) / 32) * 4;
    // Rows are padded to 4 bytes: 17 pixels of 24 bits are 408 bits, (408 + 31) / 32 = 13 groups
    // and so 52 bytes, and 16 such rows take 832. The limits of 4096 keep the product at 64 MB or
    // less.
    const size_t nPixels = nStride * static_cast<size_t>(cy);
    if (fh.bfOffBits < nTableAt + nTable || fh.bfOffBits > n || nPixels > n - fh.bfOffBits)
        return nullptr;
    // the header and the table as the system reads them
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + nTable);
    BITMAPINFOHEADER* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *pHeader = ih;
    // A longer header is cut to the basic one, because the colour table is placed directly behind
    // it in the new buffer and is looked for at that offset.
    pHeader->biSize = sizeof(BITMAPINFOHEADER);
    pHeader->biClrUsed = static_cast<DWORD>(nColours);
    pHeader->biSizeImage = static_cast<DWORD>(nPixels);
    if (nTable)
        std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), p + nTableAt, nTable);
    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hbm = ::CreateCompatibleBitmap(hdcScreen, cx, cy);
    HDC hdc = hbm ? ::CreateCompatibleDC(hdcScreen) : nullptr;
    ::ReleaseDC(nullptr, hdcScreen);
    if (!hdc) {
        if (hbm)
            ::DeleteObject(hbm);
        return nullptr;
    }
    // The bitmap is taken out of the memory context again before the context is deleted, so that
    // the caller can select it elsewhere.
    HGDIOBJ hOld = ::SelectObject(hdc, hbm);
    const int nLines = ::SetDIBitsToDevice(hdc, 0, 0, static_cast<DWORD>(cx), static_cast<DWORD>(cy), 0, 0, 0,
                                           static_cast<UINT>(cy), p + fh.bfOffBits,
                                           reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    // No lines copied means that the drawing failed, and the still unpainted bitmap is not handed
    // out.
    if (nLines <= 0) {
        ::DeleteObject(hbm);
        return nullptr;
    }
    return hbm;
}

// Reads the whole file and leaves the checks to bfrBitmapFromFileBytes. An empty file, a short
// read and a file exception all give null, and the caller owns the bitmap.
HBITMAP BFR_CFrameManager::LoadBitmapFile(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return nullptr;
    std::vector<BYTE> bytes;
    try {
        B_CFile file;
        if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
            return nullptr;
        const ULONGLONG nLength = file.GetLength();
        // a button image: a file far larger than any is not read
        if (nLength > 64u * 1024u * 1024u)
            return nullptr;
        bytes.resize(static_cast<size_t>(nLength));
        if (!bytes.empty() && file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
            return nullptr;
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
    return bfrBitmapFromFileBytes(bytes.data(), bytes.size());
}

// Loads the image on first use and keeps its handle in slot 1 of the descriptor, so later calls
// return at once. FALSE means that the item has no image or that it could not be loaded.
BOOL BFR_CFrameManager::LoadItemImage(BFR_ItemDesc* pDesc)
{
    if (!pDesc || !BFR_ItemDesc::IsImageType(pDesc->dwType))
        return FALSE;
    if (pDesc->Bitmap())
        return TRUE;
    HBITMAP hbm = nullptr;
    if (pDesc->ImageKind() == 1) {
        const DWORD dwId = pDesc->BitmapId();
        BFR_CFrameManager* pOwner = this;
        // An id outside this manager's range is passed to the manager whose range holds it: 100
        // goes to the base manager and 5000 to the third one. Without a facade the id stays here
        // and LoadOwnBitmap refuses it.
        if (!IsOwnBitmapId(dwId, m_byKind) && m_pFacade) {
            if (IsOwnBitmapId(dwId, 1))
                pOwner = m_pFacade->GetBaseManager();
            else if (IsOwnBitmapId(dwId, 16))
                pOwner = m_pFacade->GetThirdManager();
        }
        hbm = pOwner ? pOwner->LoadOwnBitmap(dwId) : nullptr;
    } else if (pDesc->ImageKind() == 2 && pDesc->FileName()) {
        hbm = LoadBitmapFile(pDesc->FileName());
    }
    if (!hbm)
        return FALSE;
    pDesc->dw[1] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(hbm));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Items and their controls.

BOOL BFR_CFrameManager::CreateItemControl(DWORD dwCmdId, BFR_ItemDesc* pDesc, CWnd* pParent)
{
    // Creates the window control of an item in the given parent and stores its pointer in the
    // descriptor. Types without a control count as success, and a control that cannot be created
    // is deleted again and the error recorded.
    if (!pDesc || !pParent || !pParent->GetSafeHwnd())
        return FALSE;
    const int nBar = BarHeightOf(pParent);
    const UINT nId = static_cast<UINT>(dwCmdId);
    const HFONT hFont = static_cast<HFONT>(m_font.GetSafeHandle());
    const int nHalfScreen = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    auto fail = [&](CWnd* pCtrl) {
        delete pCtrl;
        ldbgSetErr(s_srcInfo.GetFileId(), __LINE__);
        return FALSE;
    };
    // Without an item font the control keeps the system's default.
    auto setFont = [&](CWnd* pCtrl) {
        if (hFont)
            pCtrl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    };
    switch (pDesc->dwType) {
    case 3: {
        CVelkEdit* pEdit = new CVelkEdit;
        DWORD dwStyle = pDesc->Style();
        // A read-only edit is also created disabled, so it does not take the focus.
        if (dwStyle & ES_READONLY)
            dwStyle |= WS_DISABLED;
        if (!pEdit->Create(dwStyle, CRect(0, 1, static_cast<int>(pDesc->Width()), nBar - 1), pParent, nId))
            return fail(pEdit);
        setFont(pEdit);
        pDesc->dw[3] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pEdit));
        return TRUE;
    }
    case 5:
    case 10: {
        CVelkComboBox* pCombo = pDesc->dwType == 10 ? new CVelkEditComboBox : new CVelkComboBox;
        const DWORD dwStyle = pDesc->Style();
        // The measured row height is used when there is one; otherwise, and for lists with rows of
        // variable height, a row is as high as the bar less 2 pixels.
        const int nRow = (m_nListRowHeight == -1 || (dwStyle & CBS_OWNERDRAWVARIABLE)) ? nBar - 2 : m_nListRowHeight;
        const int nRows = static_cast<int>(pDesc->Lines());
        // In a bar of 22 pixels, 10 rows of 16 need 160 + 20 = 180. If that is under half the
        // screen, it is rounded down to 11 whole units of 16, that is 176. The creation call below
        // keeps at least the height of the closed field.
        int cyDrop = nRows * nRow + nBar - 2;
        if (cyDrop > nHalfScreen)
            cyDrop = nHalfScreen;
        cyDrop = (cyDrop / std::max(1, nRow)) * nRow;
        if (!pCombo->Create(dwStyle, CRect(0, 1, static_cast<int>(pDesc->Width()), 1 + std::max(cyDrop, nBar - 2)),
                            pParent, nId))
            return fail(pCombo);
        setFont(pCombo);
        pCombo->SetItemHeight(0, static_cast<UINT>(std::max(1, nRow)));
        pCombo->SetToolTips(BGB_sCSys.m_byToolTip);
        // The edit part exists only after the combo box has been created, so the text limit and
        // the subclassing come last.
        if (pDesc->dwType == 10) {
            pCombo->LimitText(257);
            static_cast<CVelkEditComboBox*>(pCombo)->SubclassEdit();
        }
        pDesc->dw[3] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pCombo));
        return TRUE;
    }
    case 6: {
        CVelkButton* pButton = new CVelkButton;
        if (!pButton->Create("", pDesc->Style(), CRect(0, 1, static_cast<int>(pDesc->Width()), nBar - 1), pParent, nId))
            return fail(pButton);
        setFont(pButton);
        pDesc->dw[3] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pButton));
        return TRUE;
    }
    case 9: {
        // the list lives in the bar's pop-up window, when that exists
        CWnd* pPopup = pParent;
        if (CVelkToolBar* pBar = DYNAMIC_DOWNCAST(CVelkToolBar, pParent))
            pPopup = pBar->GetPopup();
        // Without a pop-up window there is nowhere to put the list. This is no error: the item
        // just stays without its control, and slot 6 stays empty.
        if (!pPopup || !pPopup->GetSafeHwnd() || !pPopup->IsKindOf(RUNTIME_CLASS(CVelkPopup)))
            return TRUE;
        DWORD dwStyle = pDesc->Style() & ~0x1000u;
        // The facade, when there is one, answers for the command; a manager on its own asks
        // itself.
        if (m_pFacade ? m_pFacade->IsOwnerDrawItem(dwCmdId) : IsOwnerDrawItem(dwCmdId))
            dwStyle |= LBS_OWNERDRAWVARIABLE;
        const int nRow = m_nListRowHeight == -1 ? nBar - 2 : m_nListRowHeight;
        // WholeRows can return 0, so at least one row is kept. The limit here is the full screen
        // height and not half of it as for the combo boxes.
        const int cy = std::max(nRow, WholeRows(static_cast<int>(pDesc->Lines()), nRow, ::GetSystemMetrics(SM_CYSCREEN)));
        CVelkListBox* pList = new CVelkListBox;
        if (!pList->Create(dwStyle, CRect(0, 0, static_cast<int>(pDesc->Width()), cy), pPopup, nId))
            return fail(pList);
        setFont(pList);
        pList->CreateToolTip();
        pDesc->dw[6] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(pList));
        return TRUE;
    }
    default:
        return TRUE;
    }
}

// Rebuilds one descriptor from the command table for a horizontal or vertical bar. The old control
// and its data are released first, so the descriptor must be valid or zeroed on entry. Without a
// parent window only the record is made. An unknown command leaves a zeroed descriptor and returns
// FALSE.
BOOL BFR_CFrameManager::BuildItem(DWORD dwCmdId, BFR_ItemDesc* pDesc, CWnd* pParent, BOOL bHorz)
{
    if (!pDesc)
        return FALSE;
    CVelkToolBar::DeleteItemControl(pDesc);
    pDesc->Free();
    std::memset(pDesc, 0, sizeof *pDesc);
    // Command 0 is the separator, which has no entry in the command table and needs nothing but
    // its type.
    if (dwCmdId == 0) {
        pDesc->dwType = 1;
        return TRUE;
    }
    const BFR_CmdInfo* p = FindCommand(dwCmdId);
    if (!p)
        return FALSE;
    BFR_ItemDesc::Copy(pDesc, bHorz ? &p->horz : &p->vert);
    // The width is settled before the control is created, because CreateItemControl takes it from
    // the descriptor.
    SetCommandItemWidth(dwCmdId, pDesc);
    if (!pParent || !pParent->GetSafeHwnd())
        return TRUE;
    BOOL bOk = TRUE;
    const DWORD t = pDesc->dwType;
    if (t == 3 || t == 5 || t == 6 || t == 9 || t == 10)
        bOk = CreateItemControl(dwCmdId, pDesc, pParent);
    // For an item inside a pop-up the notifications belong to the bar that owns the pop-up, not to
    // the pop-up itself.
    HWND hBar = pParent->GetSafeHwnd();
    if (CVelkPopup* pPopup = DYNAMIC_DOWNCAST(CVelkPopup, pParent))
        if (pPopup->m_pOwnerBar)
            hBar = pPopup->m_pOwnerBar->GetSafeHwnd();
    RegisterItemWindows(dwCmdId, pDesc, hBar);
    PostItemMessages(dwCmdId, pDesc, hBar);
    return bOk;
}

namespace {
// The windows of an item's descriptor.
std::vector<HWND> ItemWindows(const BFR_ItemDesc* pDesc, HWND hBar)
{
    // An item with a control of its own is represented by that control, a type 9 item by the bar
    // and its list, and any other item by the bar alone. Windows that do not exist are left out,
    // so the list can be empty.
    std::vector<HWND> windows;
    const DWORD t = pDesc ? pDesc->dwType : 0;
    CWnd* pCtrl = pDesc ? DescControl(pDesc) : nullptr;
    if (t == 3 || t == 5 || t == 6 || t == 10) {
        if (pCtrl && pCtrl->GetSafeHwnd())
            windows.push_back(pCtrl->GetSafeHwnd());
    } else if (t == 9) {
        if (hBar)
            windows.push_back(hBar);
        if (pCtrl && pCtrl->GetSafeHwnd())
            windows.push_back(pCtrl->GetSafeHwnd());
    } else if (hBar) {
        windows.push_back(hBar);
    }
    return windows;
}
} // namespace

// Registers each window of the item for each notification pair of its command: a type 9 item with
// a bar, a list and two pairs gives four targets. An unknown command registers nothing.
void BFR_CFrameManager::RegisterItemWindows(DWORD dwCmdId, const BFR_ItemDesc* pDesc, HWND hBar)
{
    const BFR_CmdInfo* p = FindCommand(dwCmdId);
    if (!p)
        return;
    for (HWND h : ItemWindows(pDesc, hBar))
        for (UINT k = 0; k < p->pairs.GetSize(); ++k) {
            const BFR_NotifyPair* pr = p->pairs.GetAt(k);
            BFR_NotifyTarget t = {dwCmdId, h, pr->dwMessage};
            RegisterNotify(pr->dwNotify, &t);
        }
}

// The windows are worked out from the descriptor, so this has to run before the item's control is
// deleted; afterwards its handle can no longer be found.
void BFR_CFrameManager::UnregisterItemWindows(DWORD dwCmdId, const BFR_ItemDesc* pDesc, HWND hBar)
{
    for (HWND h : ItemWindows(pDesc, hBar))
        UnregisterNotify(dwCmdId, h);
}

void BFR_CFrameManager::PostItemMessages(DWORD dwCmdId, const BFR_ItemDesc* pDesc, HWND hBar)
{
    for (HWND h : ItemWindows(pDesc, hBar))
        SendCommandMessages(dwCmdId, h, TRUE);
}

// Drops the window from the target lists of all notifications whatever the command, which is
// needed before a bar window is destroyed.
void BFR_CFrameManager::RemoveNotifyTargets(HWND hWnd)
{
    if (!hWnd)
        return;
    for (UINT i = 0; i < m_notifies.GetSize(); ++i) {
        B_CAEAR<BFR_NotifyTarget>* pTargets = m_notifies.GetAt(i)->pTargets;
        // The loop runs from the end so that removing an entry does not shift those still to be
        // looked at.
        for (UINT t = pTargets->GetSize(); t-- > 0;)
            if (pTargets->GetAt(t)->hWnd == hWnd)
                pTargets->RemoveAt(t);
    }
}

// ---------------------------------------------------------------------------
// Bar and tool-box windows.

BOOL BFR_CFrameManager::CreateBarWindow(CVelkToolBar* pBar, CFrameWnd* pFrame)
{
    // Gives a bar its window and its controls, and may be called for a bar that already has a
    // window. BuildItem starts each record anew, so the second pass replaces what the first one
    // made.
    if (!pBar || !pFrame)
        return FALSE;
    // the records without controls, the window, then the records again
    // with the controls made in it
    for (int i = 0; i < pBar->GetItemCount(); ++i) {
        BFR_ToolItem* pItem = pBar->GetItemPtr(i);
        BuildItem(pItem->dwCmdId, &pItem->horz, nullptr, TRUE);
        BuildItem(pItem->dwCmdId, &pItem->vert, nullptr, FALSE);
    }
    if (!pBar->m_hWnd && !pBar->CreateBar(pFrame))
        return FALSE;
    for (int i = 0; i < pBar->GetItemCount(); ++i) {
        BFR_ToolItem* pItem = pBar->GetItemPtr(i);
        BuildItem(pItem->dwCmdId, &pItem->horz, pBar, TRUE);
        BuildItem(pItem->dwCmdId, &pItem->vert, pBar, FALSE);
    }
    // The bar's own notification pairs are registered under the bar id in place of a command id.
    for (UINT i = 0; i < pBar->m_pairs.GetSize(); ++i) {
        const BFR_NotifyPair* pr = pBar->m_pairs.GetAt(i);
        BFR_NotifyTarget t = {pBar->m_dwBarId, pBar->m_hWnd, pr->dwMessage};
        RegisterNotify(pr->dwNotify, &t);
    }
    // The layout is rebuilt only when the controls exist.
    pBar->Rebuild();
    if (pBar->IsVisible())
        pBar->UpdateMenuImages(TRUE);
    return TRUE;
}

BOOL BFR_CFrameManager::CreateToolBoxWindow(CVelkToolBox* pBox, CFrameWnd* pFrame)
{
    // Creates the box window and registers its notification pairs under the box id. CreateBars and
    // ShowToolBar make the page bars before they call this.
    if (!pBox || !pFrame)
        return FALSE;
    if (!pBox->CreateBox(pFrame))
        return FALSE;
    for (UINT i = 0; i < pBox->m_pairs.GetSize(); ++i) {
        const BFR_NotifyPair* pr = pBox->m_pairs.GetAt(i);
        BFR_NotifyTarget t = {pBox->m_dwId, pBox->m_hWnd, pr->dwMessage};
        RegisterNotify(pr->dwNotify, &t);
    }
    return TRUE;
}

BOOL BFR_CFrameManager::CreateBars(CFrameWnd* pFrame, B_CAEAR<CVelkToolBar*>& toolBars,
                                   B_CAEAR<CVelkToolBox*>& toolBoxes)
{
    // Creates and places the given bars, either by the held dock state or, when there is none, in
    // a row at the top. The lists are parameters because the in-place copies take the same path as
    // the manager's own bars. A failure returns at once and leaves the bars made so far in place.
    if (!pFrame)
        return FALSE;
    CWnd* pMain = AfxGetMainWnd();
    // the item font, from a toolbar's font, and the height of a list row
    if (!m_font.GetSafeHandle()) {
        // This toolbar exists only to be asked for its font. The font is copied through its
        // LOGFONT, so m_font does not depend on the temporary window.
        CVelkToolBar temp;
        HFONT hFont = nullptr;
        CWnd* pIn = pMain && pMain->GetSafeHwnd() ? pMain : pFrame;
        if (temp.CToolBar::Create(pIn, 0x50002800, 0xE800))
            hFont = reinterpret_cast<HFONT>(temp.SendMessage(WM_GETFONT));
        if (!hFont)
            hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        LOGFONTA lf = {};
        if (::GetObjectA(hFont, sizeof lf, &lf))
            m_font.CreateFontIndirect(&lf);
    }
    // The value -1 means that the row height is not yet known. It is measured once on a temporary
    // combo box, plus 2 pixels, and stays -1 if that fails, in which case the controls use the bar
    // height.
    if (m_nListRowHeight == -1 && m_font.GetSafeHandle()) {
        CVelkComboBox temp;
        if (temp.Create(0x40200003, CRect(0, 0, 10, 10), pFrame, 100)) {
            temp.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), FALSE);
            const LRESULT h = temp.SendMessage(CB_GETITEMHEIGHT, 0, 0);
            if (h != CB_ERR)
                m_nListRowHeight = static_cast<int>(h) + 2;
        }
    }
    CVelkToolBar::RemoveAllMenuImages();
    // The frame has to accept docking before a bar can be docked in it.
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    if (m_pDockState) {
        for (UINT i = 0; i < toolBars.GetSize(); ++i) {
            CVelkToolBar* pBar = *toolBars.GetAt(i);
            pBar->m_pParentFrame = pFrame;
            // The pages of a tool box are also in the bar list, but they are created together with
            // their box further down.
            if (FindToolBoxOfBarId(pBar->m_dwBarId, toolBoxes))
                continue;
            const CControlBarInfo* pInfo = FindBarInfo(pBar->m_dwBarId);
            // A hidden bar that has notification pairs is still created, because its window is
            // needed as their target.
            if (pInfo && !pInfo->m_bVisible && pBar->m_pairs.GetSize() == 0)
                continue;   // made when it is first shown
            if (!CreateBarWindow(pBar, pFrame))
                return FALSE;
            PlaceToolBar(pBar);
            // the bar window is made hidden; the stored state shows it
            pFrame->ShowControlBar(pBar, !pInfo || pInfo->m_bVisible, FALSE);
        }
        for (UINT i = 0; i < toolBoxes.GetSize(); ++i) {
            CVelkToolBox* pBox = *toolBoxes.GetAt(i);
            pBox->m_pFrame = pFrame;
            int nShown = -1;
            // The first page whose record is visible becomes the current page.
            for (int n = 0; n < pBox->GetPageBarCount() && nShown < 0; ++n) {
                const CControlBarInfo* pInfo = FindBarInfo(pBox->GetPageBar(n)->m_dwBarId);
                if (pInfo && pInfo->m_bVisible)
                    nShown = n;
            }
            // A box with no visible page and no notification pairs stays without windows until
            // ShowToolBar asks for one of its pages.
            if (nShown < 0 && pBox->m_pairs.GetSize() == 0)
                continue;
            if (nShown >= 0)
                pBox->m_nCurPage = nShown;
            for (int n = 0; n < pBox->GetPageBarCount(); ++n) {
                CVelkToolBoxBar* pPage = pBox->GetPageBar(n);
                pPage->m_pParentFrame = pFrame;
                if (!CreateBarWindow(pPage, pFrame))
                    return FALSE;
                if (n != pBox->m_nCurPage)
                    ::ShowWindow(pPage->m_hWnd, SW_HIDE);
            }
            if (!CreateToolBoxWindow(pBox, pFrame))
                return FALSE;
            // A box that was created only for its notifications is neither placed nor shown.
            if (nShown >= 0) {
                PlaceToolBar(pBox->GetPageBar(nShown));
                pFrame->ShowControlBar(pBox->GetPageBar(nShown), TRUE, FALSE);
            }
        }
    } else {
        // the default layout: every bar on the top, one after the other
        CRect rcPrev(0, 0, 0, 0);
        auto dockNext = [&](CVelkToolBar* pBar) {
            if (rcPrev.IsRectEmpty()) {
                pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
            } else {
                CRect rc = rcPrev;
                // The wanted place is the previous bar's rectangle moved one pixel to the right,
                // so a bar at 0 to 200 gives 1 to 201. The framework resolves the overlap by
                // putting the new bar behind the previous one in the same row.
                rc.OffsetRect(1, 0);
                pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP, &rc);
            }
            pFrame->ShowControlBar(pBar, TRUE, FALSE);
            // The layout has to be done now, because the rectangle read next is the starting point
            // for the following bar.
            pFrame->RecalcLayout();
            pBar->GetWindowRect(&rcPrev);
        };
        for (UINT i = 0; i < toolBars.GetSize(); ++i) {
            CVelkToolBar* pBar = *toolBars.GetAt(i);
            pBar->m_pParentFrame = pFrame;
            if (FindToolBoxOfBarId(pBar->m_dwBarId, toolBoxes))
                continue;
            if (!CreateBarWindow(pBar, pFrame))
                return FALSE;
            dockNext(pBar);
        }
        for (UINT i = 0; i < toolBoxes.GetSize(); ++i) {
            CVelkToolBox* pBox = *toolBoxes.GetAt(i);
            pBox->m_pFrame = pFrame;
            // A page number outside the box falls back to the first page.
            if (pBox->m_nCurPage < 0 || pBox->m_nCurPage >= pBox->GetPageBarCount())
                pBox->m_nCurPage = 0;
            for (int n = 0; n < pBox->GetPageBarCount(); ++n) {
                CVelkToolBoxBar* pPage = pBox->GetPageBar(n);
                pPage->m_pParentFrame = pFrame;
                if (!CreateBarWindow(pPage, pFrame))
                    return FALSE;
                ::ShowWindow(pPage->m_hWnd, SW_HIDE);
            }
            if (!CreateToolBoxWindow(pBox, pFrame))
                return FALSE;
            // The pages were all hidden above, and docking shows the current one again.
            if (CVelkToolBoxBar* pShown = pBox->GetCurrentPageBar())
                dockNext(pShown);
        }
    }
    // the command-parameter edit always exists
    for (UINT i = 0; i < toolBars.GetSize(); ++i) {
        CVelkToolBar* pBar = *toolBars.GetAt(i);
        if (pBar->FindItem(36100) < 0)
            continue;
        // The bar that holds this edit gets its window even if the loops above passed it over as
        // hidden, and then it stays hidden. The search ends at the first bar that has the item.
        if (!pBar->m_hWnd) {
            if (!CreateBarWindow(pBar, pFrame))
                return FALSE;
            PlaceToolBar(pBar);
            const CControlBarInfo* pInfo = FindBarInfo(pBar->m_dwBarId);
            pFrame->ShowControlBar(pBar, !pInfo || pInfo->m_bVisible, FALSE);
        }
        break;
    }
    // The set counts as attached only when all bars have been dealt with; an earlier return leaves
    // the flag as it was.
    m_dwAttached = 1;
    pFrame->RecalcLayout();
    return TRUE;
}

// Shows or hides a bar and creates its window when it is first shown. The result is TRUE on each
// path, so it does not tell whether the bar is visible.
BOOL BFR_CFrameManager::ShowToolBar(CVelkToolBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar)
        return TRUE;
    CFrameWnd* pFrame = pBar->m_pParentFrame ? pBar->m_pParentFrame : DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (!pFrame || !pFrame->m_hWnd)
        return TRUE;
    if (!pBar->m_hWnd) {
        // Hiding a bar that has no window needs no work, so none is created for it.
        if (!bShow)
            return TRUE;
        // The bar may be a page of one of the manager's own tool boxes or of an in-place copy, so
        // both lists are searched.
        CVelkToolBox* pBox = FindToolBoxOfBar(pBar, m_toolBoxes);
        if (!pBox)
            pBox = FindToolBoxOfBar(pBar, m_inPlaceToolBoxes);
        if (pBox) {
            // every page of the tool box, its window, and the page that
            // has a stored place (else the first) shown
            int nShown = -1;
            for (int n = 0; n < pBox->GetPageBarCount(); ++n) {
                CVelkToolBoxBar* pPage = pBox->GetPageBar(n);
                pPage->m_pParentFrame = pFrame;
                if (!pPage->m_hWnd && !CreateBarWindow(pPage, pFrame))
                    return TRUE;
                ::ShowWindow(pPage->m_hWnd, SW_HIDE);
                // Both records are needed, since PlaceToolBar restores a stored place only when
                // the bar and its container are known.
                if (nShown < 0 && FindBarInfo(pPage->m_dwBarId) && FindContainerInfo(pPage->m_dwBarId))
                    nShown = n;
            }
            pBox->m_nCurPage = nShown < 0 ? 0 : nShown;
            if (!CreateToolBoxWindow(pBox, pFrame))
                return TRUE;
            if (CVelkToolBoxBar* pPage = pBox->GetCurrentPageBar()) {
                PlaceToolBar(pPage);
                pFrame->ShowControlBar(pPage, TRUE, FALSE);
                pPage->UpdateMenuImages(TRUE);
            }
            pFrame->RecalcLayout();
            return TRUE;
        }
        if (!CreateBarWindow(pBar, pFrame))
            return TRUE;
        PlaceToolBar(pBar);
        pFrame->ShowControlBar(pBar, TRUE, FALSE);
        pFrame->RecalcLayout();
        pBar->UpdateMenuImages(TRUE);
        return TRUE;
    }
    // A bar that already has its window is only switched on or off and keeps its present place.
    pFrame->ShowControlBar(pBar, bShow, bDelay);
    if (bShow)
        ::RedrawWindow(pBar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
    pBar->UpdateMenuImages(bShow);
    return TRUE;
}

// ---------------------------------------------------------------------------
// User toolbars.

DWORD BFR_CFrameManager::NewUserToolBarId() const
{
    // Each kind of manager has 16 ids for user toolbars. The first gap is used: with 64, 65 and 67
    // taken the result is 66, and with 65 as the lowest it is 64. When 64 to 79 are all taken the
    // result is 0, meaning no id is free.
    DWORD dwFirst, dwLast;
    switch (m_byKind) {
    case 1: dwFirst = 64; dwLast = 79; break;
    case 16: dwFirst = 144; dwLast = 159; break;
    default: dwFirst = 240; dwLast = 255; break;
    }
    std::vector<DWORD> ids;
    for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
        const CVelkToolBar* pBar = *m_toolBars.GetAt(i);
        if (pBar->m_dwBarId >= dwFirst && pBar->m_dwBarId <= dwLast && !IsToolBoxBar(pBar->m_dwBarId))
            ids.push_back(pBar->m_dwBarId);
    }
    std::sort(ids.begin(), ids.end());
    if (ids.empty() || ids.front() > dwFirst)
        return dwFirst;
    DWORD dwRun = ids.front();
    for (size_t i = 1; i < ids.size() && ids[i] == dwRun + 1; ++i)
        dwRun = ids[i];
    return dwRun >= dwLast ? 0 : dwRun + 1;
}

// The list takes over the bar, which RemoveToolBar later deletes. The dock state is captured again
// at once so that it matches the new list.
BOOL BFR_CFrameManager::AddToolBar(CVelkToolBar* pBar)
{
    if (!pBar)
        return TRUE;
    InsertToolBar(m_toolBars, pBar);
    if (CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()))
        if (pMain->m_hWnd)
            CaptureDockState(pMain);
    return TRUE;
}

BOOL BFR_CFrameManager::RemoveToolBar(DWORD dwId)
{
    int n = -1;
    // Pages of a tool box are not removed here; an unknown id or a page id changes nothing in the
    // list.
    if (FindToolBarIndexById(dwId, m_toolBars, &n) && !IsToolBoxBar(dwId)) {
        CVelkToolBar* pBar = *m_toolBars.GetAt(static_cast<UINT>(n));
        // The drop mark must not go on pointing to a bar that is about to be deleted.
        if (m_pDropBar == pBar)
            ClearDropMark();
        m_toolBars.RemoveAt(static_cast<UINT>(n));
        delete pBar;   // its window first (the destructor)
    }
    if (CFrameWnd* pMain = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()))
        if (pMain->m_hWnd) {
            // The layout closes the gap before the places are captured. The removed bar is no
            // longer in the list, so CaptureDockState does not carry its old record over.
            pMain->RecalcLayout();
            CaptureDockState(pMain);
        }
    return TRUE;
}

// Compares the names exactly, case included, and passes over the pages of tool boxes. The result
// is an index into the bar list, or -1.
int BFR_CFrameManager::FindToolBarByName(const CString& strName) const
{
    for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
        const CVelkToolBar* pBar = *m_toolBars.GetAt(i);
        if (pBar->m_strName == strName && !IsToolBoxBar(pBar->m_dwBarId))
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Attaching and detaching.

BOOL BFR_CFrameManager::AttachToMainFrame(CFrameWnd* pFrame)
{
    // The order matters: the menu has to be in the frame before InstallAccelerators, which writes
    // the key names into the frame's menu. A failure at either step returns before the
    // accelerators and notifications are set up.
    if (!InstallMainMenu(pFrame))
        return FALSE;
    pFrame->DrawMenuBar();
    if (!CreateBars(pFrame, m_toolBars, m_toolBoxes))
        return FALSE;
    InstallAccelerators();
    // The frame itself is a target for notifications 46 and 63, with 0 in place of a command id.
    // Notifications 42 and 41 are registered without a target.
    BFR_NotifyTarget t46 = {0, pFrame->m_hWnd, 0x468};
    BFR_NotifyTarget t63 = {0, pFrame->m_hWnd, 0x475};
    RegisterNotify(46, &t46);
    RegisterNotify(63, &t63);
    RegisterNotify(42, nullptr);
    RegisterNotify(41, nullptr);
    return TRUE;
}

// Takes the set out of the frame but keeps the bar objects in the manager's lists. An MDI frame
// gets the shared menu of the first document template.
BOOL BFR_CFrameManager::DetachFromMainFrame(CFrameWnd* pFrame)
{
    if (!pFrame || !pFrame->m_hWnd)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    POSITION pos = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
    CMultiDocTemplate* pTemplate = pos ? DYNAMIC_DOWNCAST(CMultiDocTemplate, pApp->GetNextDocTemplate(pos)) : nullptr;
    if (CMDIFrameWnd* pMdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, pFrame))
        if (pMdi->m_hWndMDIClient && pTemplate && pTemplate->m_hMenuShared)
            AfxSendMessage(pMdi->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(pTemplate->m_hMenuShared), 0);
    if (m_toolBars.GetSize() || m_toolBoxes.GetSize()) {
        // the places of the bars as the user left them (not while the
        // main frame's bars are put away for an in-place activation)
        if (!m_dwBarsPutAway)
            CaptureDockState(pFrame);
        // This destroys the dock bars, so the places have to be captured before it.
        pFrame->DestroyDockBars();
    }
    pFrame->RecalcLayout();
    ::RedrawWindow(pFrame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The bars of an in-place activation.

namespace {
// Deletes the objects of both lists and empties them. A page bar is passed over in the first loop
// and left to its tool box, so the boxes must still be there while the bars are tested.
void DestroyBarList(B_CAEAR<CVelkToolBar*>& bars, B_CAEAR<CVelkToolBox*>& boxes)
{
    for (UINT i = 0; i < bars.GetSize(); ++i) {
        CVelkToolBar* pBar = *bars.GetAt(i);
        if (!BFR_CFrameManager::FindToolBoxOfBar(pBar, boxes))
            delete pBar;
    }
    if (bars.IsCreated())
        bars.RemoveAll();
    for (UINT i = 0; i < boxes.GetSize(); ++i)
        delete *boxes.GetAt(i);
    if (boxes.IsCreated())
        boxes.RemoveAll();
}

// Copies of the bars and tool boxes: a tool box with its pages (the page
// bars go into the bar list), then the bars that are no pages.
void CopyBarLists(const B_CAEAR<CVelkToolBar*>& fromBars, const B_CAEAR<CVelkToolBox*>& fromBoxes,
                  B_CAEAR<CVelkToolBar*>& toBars, B_CAEAR<CVelkToolBox*>& toBoxes, CWnd* pOwner)
{
    // The boxes are copied first, because the copy of a box brings its own page bars. These go
    // into the target bar list, where the bar loop finds their ids and does not copy them a second
    // time.
    for (UINT i = 0; i < fromBoxes.GetSize(); ++i) {
        CVelkToolBox* pBox = new CVelkToolBox(**fromBoxes.GetAt(i));
        pBox->m_pOwnerFrame = pOwner;
        toBoxes.Add(&pBox);
        for (int n = 0; n < pBox->GetPageBarCount(); ++n) {
            CVelkToolBoxBar* pPage = pBox->GetPageBar(n);
            pPage->m_pOwner = pOwner;
            if (!BFR_CFrameManager::FindToolBarIndexById(pPage->m_dwBarId, toBars, nullptr))
                BFR_CFrameManager::InsertToolBar(toBars, pPage);
        }
    }
    for (UINT i = 0; i < fromBars.GetSize(); ++i) {
        const CVelkToolBar* pSrc = *fromBars.GetAt(i);
        if (BFR_CFrameManager::FindToolBoxOfBar(pSrc, fromBoxes) ||
            BFR_CFrameManager::FindToolBarIndexById(pSrc->m_dwBarId, toBars, nullptr))
            continue;
        // The new copies belong to the target list; the source lists are only read.
        CVelkToolBar* pBar = new CVelkToolBar(*pSrc);
        pBar->m_pOwner = pOwner;
        BFR_CFrameManager::InsertToolBar(toBars, pBar);
    }
}
} // namespace

// Builds a second set of bars in the container's frame for an in-place activation. The manager's
// own bar objects remain, and RestoreMainFrameBars brings them back if their windows were
// destroyed here.
BOOL BFR_CFrameManager::CreateInPlaceBars(CFrameWnd* pContainer, CFrameWnd* pInPlace)
{
    if (!pContainer || !pInPlace)
        return FALSE;
    BFR_NotifyTarget t63 = {0, pInPlace->m_hWnd, 0x475};
    RegisterNotify(63, &t63);
    CWinApp* pApp = AfxGetApp();
    CWnd* pMain = pApp ? pApp->m_pMainWnd : nullptr;
    // When the main window is hidden its bars lose their windows. The flag set below keeps
    // DetachFromMainFrame from capturing a layout without them and tells RestoreMainFrameBars that
    // there is something to rebuild.
    if (pMain && pMain->m_hWnd && !pMain->IsWindowVisible()) {
        for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
            CVelkToolBar* pBar = *m_toolBars.GetAt(i);
            if (pBar->m_hWnd) {
                // The targets go first, so that no notification is sent to a window that no longer
                // exists.
                RemoveNotifyTargets(pBar->m_hWnd);
                pBar->DestroyWindow();
            }
        }
        m_dwAttached = 1;
        m_dwBarsPutAway = 1;
    }
    // Copies left from an earlier activation are deleted before new ones are made.
    DestroyBarList(m_inPlaceToolBars, m_inPlaceToolBoxes);
    if (!m_inPlaceToolBars.IsCreated())
        m_inPlaceToolBars.Create(20, 10);
    if (!m_inPlaceToolBoxes.IsCreated())
        m_inPlaceToolBoxes.Create(20, 10);
    CopyBarLists(m_toolBars, m_toolBoxes, m_inPlaceToolBars, m_inPlaceToolBoxes, pInPlace);
    // the status bar is not one of the bars laid out in the container
    CControlBarInfo* pStatus = nullptr;
    INT_PTR nStatusAt = -1;
    if (m_pDockState)
        for (INT_PTR i = 0; i < m_pDockState->m_arrBarInfo.GetSize(); ++i) {
            CControlBarInfo* pInfo = static_cast<CControlBarInfo*>(m_pDockState->m_arrBarInfo[i]);
            if (pInfo->m_nBarID == AFX_IDW_STATUS_BAR) {
                pStatus = pInfo;
                // The index is remembered so that the record can go back to the same position and
                // the order of the state does not change.
                nStatusAt = i;
                m_pDockState->m_arrBarInfo.RemoveAt(i);
                break;
            }
        }
    const BOOL bOk = CreateBars(pContainer, m_inPlaceToolBars, m_inPlaceToolBoxes);
    // The record goes back whether or not the bars could be created, so the stored state comes out
    // as it went in.
    if (pStatus)
        m_pDockState->m_arrBarInfo.InsertAt(nStatusAt, pStatus);
    return bOk;
}

// Gives the main frame its bars again after an in-place activation has put them away, and does
// nothing when the flag is not set.
BOOL BFR_CFrameManager::RestoreMainFrameBars(CFrameWnd* pFrame)
{
    if (!m_dwBarsPutAway)
        return TRUE;
    B_CAEAR<CVelkToolBar*> bars(20, 10);
    B_CAEAR<CVelkToolBox*> boxes(10, 10);
    // The bars are copied before the originals are deleted. Then the copies move into the
    // manager's lists, which own them from there on, while the local arrays only carried the
    // pointers.
    CopyBarLists(m_toolBars, m_toolBoxes, bars, boxes, nullptr);
    DestroyBarList(m_toolBars, m_toolBoxes);
    for (UINT i = 0; i < boxes.GetSize(); ++i)
        m_toolBoxes.Add(boxes.GetAt(i));
    for (UINT i = 0; i < bars.GetSize(); ++i)
        InsertToolBar(m_toolBars, *bars.GetAt(i));
    const BOOL bOk = CreateBars(pFrame, m_toolBars, m_toolBoxes);
    m_dwBarsPutAway = 0;
    return bOk;
}

// The notification targets are removed while the window handles are still known, and then the
// copies are deleted. The manager's own bars are not touched.
BOOL BFR_CFrameManager::DestroyInPlaceBars()
{
    for (UINT i = 0; i < m_inPlaceToolBars.GetSize(); ++i)
        if (CVelkToolBar* pBar = *m_inPlaceToolBars.GetAt(i))
            if (pBar->m_hWnd)
                RemoveNotifyTargets(pBar->m_hWnd);
    DestroyBarList(m_inPlaceToolBars, m_inPlaceToolBoxes);
    return TRUE;
}

void BFR_CFrameManager::DiscardBars()
{
    // Each item is unregistered while its descriptor still holds the control, because DeleteBars
    // would take the windows away. Pages of tool boxes are passed over in this loop.
    for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
        CVelkToolBar* pBar = *m_toolBars.GetAt(i);
        if (IsToolBoxBar(pBar->m_dwBarId))
            continue;
        for (int k = 0; k < pBar->GetItemCount(); ++k) {
            const BFR_ToolItem* pItem = pBar->GetItemPtr(k);
            UnregisterItemWindows(pItem->dwCmdId, &pItem->horz, pBar->m_hWnd);
            UnregisterItemWindows(pItem->dwCmdId, &pItem->vert, pBar->m_hWnd);
        }
    }
    if (m_pDropBar)
        ClearDropMark();
    DeleteBars();
    // With the pointer null, CaptureDockState starts a new state, and CreateBars uses the default
    // layout until then.
    delete m_pDockState;
    m_pDockState = nullptr;
}

// ---------------------------------------------------------------------------
// Moving a button by drag and drop.

void BFR_CFrameManager::DropButton(CWnd* pSource, const RECT& rcButton, CPoint ptStart, const BFR_ToolItem& item)
{
    // Tracks a dragged button and carries out the drop. It ends in one of these ways: a separator
    // changes beside the button, the button moves within its bar or to another one, it is removed
    // because no bar lies under it, or nothing happens.
    CWnd* pMain = AfxGetMainWnd();
    CVelkToolBar* pSourceBar = DYNAMIC_DOWNCAST(CVelkToolBar, pSource);
    // the command's prompt and the picked button as the customise selection
    if (pMain && pMain->GetSafeHwnd())
        pMain->SendMessage(0x468, item.dwCmdId, 0);
    if (pSource && pSource->GetSafeHwnd()) {
        // The button's rectangle comes in screen coordinates, while the mark is drawn in the
        // client area of the source.
        CRect rcClient(rcButton);
        pSource->ScreenToClient(&rcClient);
        DrawDropMark(pSource, rcClient, TRUE);
    }
    CRect rcDrop(rcButton);
    {
        // The tracker changes rcDrop to the place where the button was let go. It lives in a block
        // of its own so that it is gone before the window under the drop is looked up. A cancelled
        // drag leaves the bars as they were.
        CButtonDockTracker tracker(pSource);
        if (!tracker.Track(rcDrop, ptStart))
            return;
    }
    // This is -1 when the source is no bar of this kind or does not hold the command; the steps
    // that take the button out of its bar are then skipped.
    const int nSourceIndex = pSourceBar ? pSourceBar->FindItem(item.dwCmdId) : -1;
    // the target: the first enabled bar under the middle of the overlap
    CVelkToolBar* pTarget = nullptr;
    auto hits = [&](CVelkToolBar* pBar) {
        if (!pBar || !pBar->m_hWnd || !pBar->IsWindowEnabled() || !pBar->IsWindowVisible())
            return false;
        CRect rcBar, rcCut;
        pBar->GetWindowRect(&rcBar);
        if (!rcCut.IntersectRect(&rcBar, &rcDrop))
            return false;
        // Overlapping is not enough: the window at the middle of the common area must be the bar
        // or one of its children, so a bar covered by another window there is not chosen.
        HWND hUnder = ::WindowFromPoint(rcCut.CenterPoint());
        return hUnder == pBar->m_hWnd || ::IsChild(pBar->m_hWnd, hUnder);
    };
    for (UINT i = 0; i < m_toolBars.GetSize() && !pTarget; ++i) {
        CVelkToolBar* pBar = *m_toolBars.GetAt(i);
        if (!IsToolBoxBar(pBar->m_dwBarId) && hits(pBar))
            pTarget = pBar;
    }
    for (UINT i = 0; i < m_toolBoxes.GetSize() && !pTarget; ++i) {
        // Only the current page of a tool box can be a target.
        CVelkToolBoxBar* pPage = (*m_toolBoxes.GetAt(i))->GetCurrentPageBar();
        if (hits(pPage))
            pTarget = pPage;
    }
    // the drop index counts buttons (and a floating page bar's two fixed
    // items); the records of the bar are counted apart
    int nDrop = -1, nDropItem = -1;
    if (pTarget) {
        nDrop = pTarget->GetDropIndex(rcDrop);
        const BOOL bFloatingPage = pTarget->IsKindOf(RUNTIME_CLASS(CVelkToolBoxBar)) && pTarget->IsFloating();
        if (nDrop >= 0) {
            // ButtonToItemIndex turns the button number into a record number in place. If it
            // cannot, the drop index is used, raised by 2 for a floating page and held to the
            // number of records.
            int nItem = nDrop;
            nDropItem = pTarget->ButtonToItemIndex(nItem) ? nItem
                                                           : std::min(nDrop + (bFloatingPage ? 2 : 0), pTarget->GetItemCount());
            if (bFloatingPage)
                nDrop += 2;
        }
    }
    // on its own bar: separators by the move, or nothing
    if (pTarget && pTarget == pSourceBar && nSourceIndex >= 0) {
        const CRect rcStart(rcButton);
        // Removing a separator goes before inserting one; the insert position is asked for only
        // when there is nothing to remove.
        const int nRemove = pTarget->GetSeparatorRemoveIndex(rcDrop, rcStart);
        const int nInsert = nRemove < 0 ? pTarget->GetSeparatorInsertIndex(rcDrop, rcStart) : -1;
        if (nRemove >= 0 || nInsert >= 0) {
            int nItem = nRemove >= 0 ? nRemove : nInsert;
            if (nRemove >= 0) {
                if (pTarget->ButtonToItemIndex(nItem))
                    pTarget->DeleteItem(nItem);
            } else if (pTarget->ButtonToItemIndex(nItem)) {
                // The separator is built as a record without a parent window, since it has no
                // control.
                BFR_ToolItem sep = {};
                BuildItem(0, &sep.horz, nullptr, TRUE);
                BuildItem(0, &sep.vert, nullptr, FALSE);
                pTarget->AddItem(sep, nItem);
            }
            // The separator has shifted the button, so the mark is drawn again at its present
            // place.
            const int nButton = pTarget->CommandToIndex(item.dwCmdId);
            if (nButton >= 0) {
                CRect rc;
                pTarget->GetItemRect(nButton, &rc);
                DrawDropMark(pTarget, rc, TRUE);
            }
            pTarget->UpdateMenuImages(TRUE);
            return;
        }
        // A drop directly before or behind itself moves nothing: for the button at record 3 these
        // are the positions 3 and 4.
        if (nDropItem == nSourceIndex || nDropItem == nSourceIndex + 1) {
            const int nButton = pTarget->CommandToIndex(item.dwCmdId);
            if (nButton >= 0) {
                CRect rc;
                pTarget->GetItemRect(nButton, &rc);
                DrawDropMark(pTarget, rc, TRUE);
            }
            return;
        }
    }
    // a tool box's page takes nothing before its selector
    if (pTarget && pTarget->IsKindOf(RUNTIME_CLASS(CVelkToolBoxBar)) && nDrop >= 0 && nDrop < 2)
        return;
    // leaving the source bar
    if (pSourceBar && nSourceIndex >= 0 && pTarget != pSourceBar) {
        // The command-parameter edit is dropped outside all bars here. If at most one enabled bar
        // holds it, the user is asked, and any answer but Yes leaves it where it is.
        if (item.dwCmdId == 0x8D04 && !pTarget) {
            int nEdits = 0;
            for (UINT i = 0; i < m_toolBars.GetSize(); ++i) {
                CVelkToolBar* pBar = *m_toolBars.GetAt(i);
                if (pBar->m_hWnd && pBar->IsWindowEnabled() && pBar->FindItem(0x8D04) >= 0)
                    ++nEdits;
            }
            if (nEdits <= 1) {
                bmsgSet(0x40066, 2, nullptr);
                if (bmsgDispMsgBox(0) != IDYES)
                    return;
            }
        }
    }
    if (pSourceBar && nSourceIndex >= 0) {
        BFR_ToolItem* pItem = pSourceBar->GetItemPtr(nSourceIndex);
        // The item's windows are unregistered first, because DeleteItem takes away the descriptor
        // they are found through.
        UnregisterItemWindows(item.dwCmdId, &pItem->horz, pSourceBar->m_hWnd);
        UnregisterItemWindows(item.dwCmdId, &pItem->vert, pSourceBar->m_hWnd);
        // The count of deleted records corrects the target position on the same bar: from record 2
        // to position 6 the new place is 5 after one record has gone and 4 after two, but never
        // less than 2.
        const int nGone = pSourceBar->DeleteItem(nSourceIndex);
        ClearDropMark();
        pSourceBar->UpdateMenuImages(TRUE);
        // on the same bar the place counts without the records that went
        if (pTarget == pSourceBar && nDropItem > nSourceIndex)
            nDropItem = std::max(nSourceIndex, nDropItem - nGone);
    }
    // Dropped outside all bars, the button has simply been removed.
    if (!pTarget)
        return;
    // an application-common bar takes only the main program's and the
    // third kind's commands
    if (pTarget->m_byAppCommon && !(item.dwCmdId >= 0x8100 && item.dwCmdId <= 0x9FFF)) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    BFR_ToolItem newItem = {};
    newItem.dwCmdId = item.dwCmdId;
    // The item is built anew for the target and not copied, so that its control and its
    // notification targets belong to the target bar's window.
    BuildItem(item.dwCmdId, &newItem.horz, pTarget, TRUE);
    BuildItem(item.dwCmdId, &newItem.vert, pTarget, FALSE);
    // A negative position is passed on as -1. Any other is held to the present number of records,
    // which may have shrunk when the button was taken out of the same bar.
    const int nAt = nDropItem < 0 ? -1 : std::min(nDropItem, pTarget->GetItemCount());
    pTarget->AddItem(newItem, nAt);
    const int nButton = pTarget->CommandToIndex(item.dwCmdId);
    // The mark moves to the button in its new bar, which keeps it as the chosen one in the
    // customise mode.
    if (nButton >= 0) {
        CRect rc;
        pTarget->GetItemRect(nButton, &rc);
        DrawDropMark(pTarget, rc, TRUE);
    }
    if (pMain && pMain->GetSafeHwnd())
        pMain->SendMessage(0x468, item.dwCmdId, 0);
    pTarget->UpdateMenuImages(TRUE);
}

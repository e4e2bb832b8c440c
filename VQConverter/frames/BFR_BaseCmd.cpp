// BFR_CBaseFrameManager::DoCmd: a command's text completed or replaced
// from the control that started it, and the commands the manager handles
// itself (editing in the command-parameter edit, zoom steps).
#include "BFR_CBaseFrameManager.h"
#include "BaseFrmM.h"
#include "VelkBase.h"
#include "BFR_CFrameAccess.h"
#include "BDWF_CCenter.h"
#include "VelkToolBDlg.h"
#include "NXBCOMMN/BGB_CSel.h"
#include "NXBCOMMN/bgbCmdTitle.h"
#include "NXBDRIVE/BWD_CCtrl.h"
#include <mbctype.h>
#include <memory>

// Takes a command record before it is carried out and settles its text. DoCmd picks a handler by
// command id; the handler reads the control named in the record and writes through pText, so the
// caller sees the change. TRUE hands the command on with its present text, while FALSE ends it,
// either because the work was done here or because the control gave no usable row. Handlers that
// read a combo box fetch the row first and only then put the selection back, since that step
// overwrites what the user picked.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {
enum { SRC_MENU = 1, SRC_POPUP = 2, SRC_LIST = 3, SRC_COMBO = 4, SRC_EDIT = 5, SRC_BUTTON = 6 };

// The source control: a window of the framework's map (the item controls
// are permanent objects); null when the record has none.
CWnd* SourceCtrl(const BFR_CmdLine* pCmd)
{
    return pCmd->hSourceWnd ? CWnd::FromHandlePermanent(pCmd->hSourceWnd) : nullptr;
}

// The command edit, when it has the focus.
HWND FocusedCommandEdit()
{
    HWND hEdit = BFR_CFrameAccess::Get().GetCommandEdit();
    return hEdit && ::GetFocus() == hEdit ? hEdit : nullptr;
}

// One extra byte is reserved for the terminating zero, which the length does not count. A null or
// empty window gives an empty string.
CString WindowText(HWND h)
{
    const int n = ::GetWindowTextLengthA(h);
    CString s;
    if (n > 0) {
        std::unique_ptr<char[]> buf(new char[n + 1]);
        ::GetWindowTextA(h, buf.get(), n + 1);
        s = buf.get();
    }
    return s;
}

// The typed text of an edit taken as the command (recorded in the input
// history), or the carriage return for an empty edit; the edit is emptied.
void TakeTypedText(HWND hEdit, CString* pText)
{
    const CString strTyped = WindowText(hEdit);
    if (strTyped.IsEmpty()) {
        *pText = CString('\r');
    } else {
        *pText = strTyped;
        BGB_sCSys.m_execStatus.SetInputHistory(strTyped);
    }
    ::SetWindowTextA(hEdit, "");
}

// The (a, b) pairs of tip rows 1 to 12.
const int s_tipPairs[12][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2},
                               {3, 2}, {2, 3}, {3, 3}, {2, 5}, {6, 0}, {0, 6}};
} // namespace

// Any kind other than SRC_LIST is asked as a combo box, so callers must have settled the kind
// before. A missing window and a control without a selection both give -1.
int BFR_CBaseFrameManager::SelectedRow(HWND hCtrl, DWORD dwKind)
{
    if (!hCtrl) return -1;
    const LRESULT r = ::SendMessageA(hCtrl, dwKind == SRC_LIST ? LB_GETCURSEL : CB_GETCURSEL, 0, 0);
    return r < 0 ? -1 : static_cast<int>(r);
}

// Shows the current setting again after a pick. CB_SETCURSEL sends no selection notice to the
// parent, so this does not start another command. When SelList finds no row, the control is left
// alone.
void BFR_CBaseFrameManager::PutSelectionBack(DWORD dwId, HWND hCtrl)
{
    int nSel = -1;
    if (hCtrl && SelList(dwId, &nSel)) ::SendMessageA(hCtrl, CB_SETCURSEL, (WPARAM)nSel, 0);
}

BOOL BFR_CBaseFrameManager::DoCmd(BFR_CmdLine* pCmd)
{
    if (!pCmd || !pCmd->pText) return FALSE;
    CString& text = *pCmd->pText;
    switch (pCmd->dwCmdId) {
    case 33300:
        // The byte 2 marks where the prefix ends and the original text begins; commands 34143 and
        // 34144 are built the same way.
        text = CString("dwf 101 ") + CString('\2') + text;
        return TRUE;
    case 33541: return DoEditCommand(pCmd, WM_COPY);
    case 33542: return DoEditCommand(pCmd, WM_PASTE);
    case 34329: return DoDelete(pCmd);
    case 33793: {
        CWnd* pMain = AfxGetThread() ? AfxGetThread()->m_pMainWnd : nullptr;
        std::unique_ptr<CVelkToolBDlg> pDlg(new CVelkToolBDlg(pMain, pMain));
        pDlg->DoModal();
        return FALSE;
    }
    case 33812: {
        BWD_CCtrl* pCtrl = static_cast<BWD_CCtrl*>(BGB_sCSys.m_pWndCtrl);
        if (!pCtrl) return FALSE;
        // The last character is replaced, not extended: "abc 1" becomes "abc 2". The test for an
        // empty text keeps SetAt from being given index -1.
        if (pCtrl->GetZoomUpShowMode() && !text.IsEmpty()) text.SetAt(text.GetLength() - 1, '2');
        return TRUE;
    }
    case 33829:
        // The argument is the opposite of the present state, so repeating the command switches
        // back and forth.
        text += BGB_sCSys.m_cmdState.nPaintDisp == 0 ? " 1" : " 0";
        return TRUE;
    case 33831:
        if (BDWF_CCenter* pDwf = BDWF_CCenter::Get()) pDwf->ShowToolBar(!pDwf->IsToolBarVisible(), FALSE);
        return FALSE;
    case 34104:
        text = CString("__@@cancel ") + text;
        return TRUE;
    case 34143: case 34144:
        text = CString("wick 107 ") + CString('\2') + text;
        return TRUE;
    case 34561: case 34615: return DoAttrSettings(pCmd);
    case 34594: case 34595: case 34596: return DoAttrList(pCmd);
    case 34597: return DoTipList(pCmd);
    case 34621: return DoLinePattern(pCmd);
    case 34635: return DoLayerList(pCmd);
    case 34601: return DoTextPattern(pCmd);
    case 34606: return DoHoldList(pCmd);
    case 34618: case 34619: return DoSnapList(pCmd);
    case 35592: return DoEnter(pCmd);
    case 35594:
        text = CString('\b');
        return TRUE;
    case VQ_ID_ZOOMUP: case VQ_ID_ZOOMDOWN:
        bfrZoomStep(pCmd->dwCmdId);
        return FALSE;
    case 36097: return DoRecentCommand(pCmd);
    case 36098: return DoSubCommand(pCmd);
    case 36100: return DoParamEdit(pCmd);
    // An id without a case goes on with its text untouched, so only commands that need changing
    // have to be listed.
    default: return TRUE;
    }
}

// Copy and paste act on the command edit only while it has the focus; the edit then does the work
// and the command ends. Otherwise TRUE lets the command go on with its own text.
BOOL BFR_CBaseFrameManager::DoEditCommand(BFR_CmdLine*, UINT nMsg)
{
    HWND hEdit = FocusedCommandEdit();
    if (!hEdit) return TRUE;
    ::SendMessageA(hEdit, nMsg, 0, 0);
    return FALSE;
}

BOOL BFR_CBaseFrameManager::DoDelete(BFR_CmdLine*)
{
    HWND hEdit = FocusedCommandEdit();
    if (!hEdit) return TRUE;
    DWORD dwStart = 0, dwEnd = 0;
    ::SendMessageA(hEdit, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    const CString strText = WindowText(hEdit);
    // Without a selection the character after the caret is selected, so that WM_CLEAR has
    // something to remove. With the caret at the end nothing is selected and nothing is deleted.
    if (dwStart == dwEnd && (DWORD)strText.GetLength() > dwStart) {
        // A double-byte character is removed whole, as deleting one byte would leave half of it
        // behind. A lead byte that is the last byte of the text counts as one.
        const BOOL bLead = _ismbblead((unsigned char)strText[(int)dwStart]) &&
                           (DWORD)strText.GetLength() > dwStart + 1;
        ::SendMessageA(hEdit, EM_SETSEL, dwStart, dwStart + (bLead ? 2 : 1));
        ::SendMessageA(hEdit, EM_SCROLLCARET, 0, 0);
    }
    ::SendMessageA(hEdit, WM_CLEAR, 0, 0);
    return FALSE;
}

// With figures selected, the command is replaced by one for the selection. From the menu, or with
// nothing selected, it keeps its text.
BOOL BFR_CBaseFrameManager::DoAttrSettings(BFR_CmdLine* pCmd)
{
    if (pCmd->dwSourceKind != SRC_MENU && !BGB_sCSel.GetSelFigures(BGB_sCSys.m_wCurZid).empty())
        *pCmd->pText = "@attribu 102";
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoTipList(BFR_CmdLine* pCmd)
{
    if (pCmd->dwSourceKind == SRC_MENU) return TRUE;
    if (pCmd->dwSourceKind != SRC_LIST) return FALSE;
    CWnd* pCtrl = SourceCtrl(pCmd);
    if (!pCtrl) return FALSE;
    const int nRow = SelectedRow(pCtrl->GetSafeHwnd(), SRC_LIST);
    CString& text = *pCmd->pText;
    // Row 3 appends " 0 1", the third pair. Row 13 opens the settings, and so does a list without
    // a selection, because -1 ends in the last branch as well.
    if (nRow == 0) {
        text = "@getatrex 103";
    } else if (nRow >= 1 && nRow <= 12) {
        CString strPair;
        strPair.Format(" %d %d", s_tipPairs[nRow - 1][0], s_tipPairs[nRow - 1][1]);
        text += strPair;
    } else {
        text = "#settip 101";
    }
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoTextPattern(BFR_CmdLine* pCmd)
{
    if (pCmd->dwSourceKind == SRC_MENU) return TRUE;
    if (pCmd->dwSourceKind != SRC_LIST) return FALSE;
    CWnd* pCtrl = SourceCtrl(pCmd);
    const int nRow = pCtrl ? SelectedRow(pCtrl->GetSafeHwnd(), SRC_LIST) : -1;
    if (nRow < 0 || nRow >= BGB_CWord::STYLES) return FALSE;   // no pattern of that row
    CString strNew;
    // Pattern numbers start at 1, rows at 0: row 2 appends 3.
    strNew.Format("%s %d", (LPCSTR)*pCmd->pText, nRow + 1);
    *pCmd->pText = strNew;
    return TRUE;
}

// Unlike the other lists, a menu source is refused here, since the value can only come from a row.
BOOL BFR_CBaseFrameManager::DoHoldList(BFR_CmdLine* pCmd)
{
    if (pCmd->dwSourceKind != SRC_LIST && pCmd->dwSourceKind != SRC_COMBO) return FALSE;
    CWnd* pCtrl = SourceCtrl(pCmd);
    if (!pCtrl) return FALSE;
    const int nRow = SelectedRow(pCtrl->GetSafeHwnd(), pCmd->dwSourceKind);
    if (nRow < 0 || nRow >= HOLD_ROWS) return FALSE;
    CString strValue;
    strValue.Format(" %d", s_holdRows[nRow].nValue);
    *pCmd->pText += strValue;
    PutSelectionBack(pCmd->dwCmdId, pCtrl->GetSafeHwnd());
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoSnapList(BFR_CmdLine* pCmd)
{
    const DWORD dwKind = pCmd->dwSourceKind;
    if (dwKind == SRC_MENU) return TRUE;
    if (dwKind != SRC_LIST && dwKind != SRC_COMBO && dwKind != SRC_BUTTON) return FALSE;
    CWnd* pCtrl = SourceCtrl(pCmd);
    if (!pCtrl) return FALSE;
    HWND hCtrl = pCtrl->GetSafeHwnd();
    // The button steps to the first interval larger than the present one and returns to the first
    // string when none is larger. This needs the strings in rising order. An interval that cannot
    // be read counts as 0.
    if (dwKind == SRC_BUTTON) {
        double dCur = 0.0;
        if (!GetSnapInterval(&dCur)) dCur = 0.0;
        const char* pszNext = s_snapStrings[0];
        for (int i = 0; i < 5; ++i)
            if (atof(s_snapStrings[i]) > dCur) {
                pszNext = s_snapStrings[i];
                break;
            }
        *pCmd->pText += CString(" ") + pszNext;
        return TRUE;
    }
    const int nRow = SelectedRow(hCtrl, dwKind);
    if (nRow < 0) {
        // A combo box closed without a choice would keep the keyboard, so the focus goes back to
        // the drawing.
        if (dwKind == SRC_COMBO) BFR_CFrameAccess::SetFocusToDrawing();
        return FALSE;
    }
    const UINT nLenMsg = dwKind == SRC_LIST ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
    const UINT nTextMsg = dwKind == SRC_LIST ? LB_GETTEXT : CB_GETLBTEXT;
    const LRESULT nLen = ::SendMessageA(hCtrl, nLenMsg, nRow, 0);
    if (nLen < 0) return FALSE;
    // The buffer starts zeroed, so a failed read gives an empty string instead of stray bytes.
    std::unique_ptr<char[]> buf(new char[nLen + 1]());
    ::SendMessageA(hCtrl, nTextMsg, nRow, (LPARAM)buf.get());
    const CString strRow = buf.get();
    // This row stands for a free value: the command goes on without an argument.
    if (strRow != "任意") *pCmd->pText += CString(" ") + strRow;
    if (dwKind == SRC_COMBO) PutSelectionBack(pCmd->dwCmdId, hCtrl);
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoEnter(BFR_CmdLine* pCmd)
{
    if (pCmd->dwSourceKind == SRC_MENU) BGB_sCSys.m_execStatus.bEnterFromMenu = 1;
    HWND hEdit = BFR_CFrameAccess::Get().GetCommandEdit();
    if (!hEdit) {
        *pCmd->pText = CString('\r');
        return TRUE;
    }
    TakeTypedText(hEdit, pCmd->pText);
    // Typed text goes on under the id of the parameter edit, as if it had been entered there. An
    // empty edit keeps the Enter id and sends the carriage return.
    if (*pCmd->pText != CString('\r')) pCmd->dwCmdId = 36100;
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoParamEdit(BFR_CmdLine* pCmd)
{
    CWnd* pCtrl = SourceCtrl(pCmd);
    if (!pCtrl) return FALSE;
    TakeTypedText(pCtrl->GetSafeHwnd(), pCmd->pText);
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoRecentCommand(BFR_CmdLine* pCmd)
{
    CWnd* pCtrl = SourceCtrl(pCmd);
    if (!pCtrl) return FALSE;
    const int nRow = SelectedRow(pCtrl->GetSafeHwnd(), SRC_COMBO);
    // The list may have changed since the combo box was filled, so the row is checked against its
    // present size.
    if (nRow < 0 || nRow >= s_recentCommands.GetSize()) return FALSE;
    *pCmd->pText = s_recentCommands[nRow];
    PutSelectionBack(pCmd->dwCmdId, pCtrl->GetSafeHwnd());
    return TRUE;
}

BOOL BFR_CBaseFrameManager::DoSubCommand(BFR_CmdLine* pCmd)
{
    CWnd* pCtrl = SourceCtrl(pCmd);
    if (!pCtrl) return FALSE;
    const CString strName = BGB_sCSys.m_execStatus.szCurCmd;
    int n = 0;
    std::unique_ptr<BGB_SubCmdTitle[]> records = CurrentSubCommands(&n);
    if (n <= 0) return FALSE;
    // n means that no record is the current one. Picking the current row again closes the list
    // instead of starting the same subcommand; with no current record, row n does so.
    int nCurrent = n;
    for (int i = 0; i < n; ++i)
        if (records[i].wNumber == BGB_sCSys.m_execStatus.wCurSubCmd) {
            nCurrent = i;
            break;
        }
    const int nRow = SelectedRow(pCtrl->GetSafeHwnd(), SRC_COMBO);
    if (nRow == nCurrent) {
        *pCmd->pText = "__@@subcmdlstclose";
        return TRUE;
    }
    if (nRow < 0 || nRow >= n) return FALSE;   // no row, or a row past the records
    const BYTE byType = records[nRow].byKind;
    // The kind decides the leading sign. A record of kind 2 with number 101 under the command
    // "abc" gives "#abc 101"; an unlisted kind gets no sign.
    const char* pszPrefix = byType == 1 ? "@" : byType == 2 ? "#" : byType == 3 ? "$" : "";
    pCmd->pText->Format("%s%s %d", pszPrefix, (LPCSTR)strName, (int)records[nRow].wNumber);
    return TRUE;
}

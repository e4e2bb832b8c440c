// BFR_CBaseFrameManager: the texts, lists and selected entries of the
// toolbar items of the main program's set (the hold and snap lists, the
// recent commands, sub-commands, input history, text patterns and tips).
#include "BFR_CBaseFrameManager.h"
#include "VelkBase.h"
#include "NXBCOMMN/bangle.h"
#include "NXBCOMMN/bgbCmdTitle.h"
#include "BRENORST/lscvt.h"
#include <cmath>
#include <memory>
#include <string>

// Answers three questions about a toolbar item chosen by its numeric id: SetString gives its text,
// SetList its rows and SelList the row to select, with values read from BGB_sCSys at the time of
// the call. For the lists that both SetList and SelList handle, the row numbers fit only the order
// in which SetList adds rows, so the two must be changed together. They share s_recentCommands and
// s_strSnapRemembered, which SetList updates and SelList only reads. SetList therefore has to run
// before SelList once the command or the snap interval has changed.
static LDE_CSourceInfo s_srcInfo(__FILE__);

// Row order is the list order. Row 5 has no text here because SetList puts the current hold angle
// there, and it uses the fixed index 5 for that, so rows must not be moved across it.
const BFR_HoldRow BFR_CBaseFrameManager::s_holdRows[HOLD_ROWS] = {
    {"無し", 0, 0},      {"水平", 1, 1},     {"垂直", 2, 2},     {"15°", 9, 5},       {"30, 45°", 11, 6},
    {nullptr, 4, 4},     {"任意角度", 5, 4}, {"2点角度", 6, 4},  {"図形角度", 7, 4},
};

// SetList adds entries 0 to 4, then the remembered interval in place of entry 5, then entry 6.
// SelList returns an index into this array as a row number, which is right for the first five
// because they are added in the same order.
const char* const BFR_CBaseFrameManager::s_snapStrings[SNAP_STRINGS] = {"1", "5", "10", "50", "100", "前回値", "任意"};

namespace {
const BGB_CSys_CmdState& St() { return BGB_sCSys.m_cmdState; }

// The current command's name, with "@" in front during a command interrupt;
// empty when there is no current command.
CString CurrentCommandName()
{
    CString s = BGB_sCSys.m_execStatus.szCurCmd;
    if (!s.IsEmpty() && St().bCmdInterrupt) s = CString("@") + s;
    return s;
}

// The text of the current snap interval ("%.0lf" of its value rounded
// down), empty when there is none.
CString SnapText()
{
    double d = 0.0;
    CString s;
    // Rounding down makes 7.8 give "7". SetList and SelList both compare this text with list rows,
    // so a change of format here would stop the matches.
    if (BFR_CBaseFrameManager::GetSnapInterval(&d)) s.Format("%.0lf", std::floor(d));
    return s;
}

// The tip-list row of the current tip setting.
int TipRow()
{
    const BYTE S = St().byTipStart, E = St().byTipEnd;
    // A nonzero flag overrides both bytes and gives the last row, 13.
    if (St().wTipFlag != 0) return 13;
    int r;
    // Here r is the row less one, and 0 means that E has not settled the row. For example E = 2
    // with S = 1 gives 10, so row 11 is returned; E = 2 with S = 66 gives 0 and goes on to the
    // choice by S.
    switch (E) {
    case 0: r = 0; break;
    case 2: r = (S & 0xF0) == 0 ? 10 : 0; break;
    case 16: r = (S & 0x0F) == 2 ? 9 : 0; break;
    case 32: r = (S & 0x0F) == 0 ? 11 : 0; break;
    default: r = 12; break;
    }
    if (r != 0) return r + 1;
    // Only E = 0, 2, 16 or 32 gets this far. With S = 66 and E = 2, lo is 2 and the row is 13;
    // with S = 66 and E = 0 it is 8.
    const int lo = E & 0x0F, hi = E & 0xF0;
    switch (S) {
    case 0: return 1;
    case 1: return 2;
    case 16: return 3;
    case 17: return 4;
    case 2: return (lo == 1 || lo == 2) ? 13 : 5;
    case 32: return (hi == 16 || hi == 32) ? 13 : 6;
    case 36: return (hi == 16 || hi == 32) ? 13 : 7;
    case 66: return (lo == 1 || lo == 2) ? 13 : 8;
    case 68: return 9;
    default: return 13;
    }
}
// The reference-angle text of item 34581.
CString RefAngleText()
{
    if (St().bRefAngleSetting) return "設定中";
    const double a = BGB_sCSys.GetCoordAngle(0, 1);
    CString s;
    if (BGB_sCSys.m_byAngleUnit != 1) {
        s.Format("%5.1lf°", a);
        return s;
    }
    CString strDms;
    bcmnTakeAsaUnitAngleMinSec(bclbChangeAngle(a + 90.0, 1), &strDms);
    strDms.TrimLeft();
    // degrees and minutes: the text is cut before its minutes mark
    int nCut = strDms.Find("'");
    // The minutes mark may be either of two characters. Without a mark the text is used whole, and
    // the format below puts an ASCII mark back after the cut.
    if (nCut < 0) nCut = strDms.Find("′");
    if (nCut >= 0) strDms = strDms.Left(nCut);
    s.Format("%7s'", (LPCSTR)strDms);
    return s;
}

// The text settings of item 34600: the current pattern's name, or the
// height and width of the first string style.
CString TextSettingText()
{
    const BGB_CWord& word = BGB_sCSys.m_word;
    const CString strName = word.GetPatternName(0);
    // A named pattern stands for its sizes, so its name is enough. The name "任意" goes on to the
    // sizes, as does the case where the display mode is off and the name is not shown.
    if (word.GetDispMode() && strName != "任意") return strName;
    BGB_StringStyle style{};
    word.GetStringAttr(0, &style);
    char szHeight[32] = "";
    CString strHeight, strWidth;
    // The fallback keeps the same two decimals when the conversion fails: 3.5 becomes "3.50"
    // padded to seven places.
    if (lscvtFdigit(style.height, 2, 7, ' ', szHeight, sizeof szHeight))
        strHeight = szHeight;
    else
        strHeight.Format("%7.2lf", style.height);
    strWidth.Format("%-7.2lf", style.width);   // the width stands left-aligned
    CString s;
    if (word.GetDispMode()) {
        // The padding in front of the height would leave a hole after the name, so it is removed
        // only in this form.
        strHeight.TrimLeft();
        s.Format("%s %s X %s", (LPCSTR)strName, (LPCSTR)strHeight, (LPCSTR)strWidth);
    } else {
        s.Format("%s X %s", (LPCSTR)strHeight, (LPCSTR)strWidth);
    }
    return s;
}

// The coordinate text of item 34607; FALSE without its drawing.
BOOL CoordText(CString* pText)
{
    const BGB_CSys_CmdState& s = St();
    // A zero id is not looked up. On FALSE the text stays empty, because SetString has emptied it
    // before the call.
    BGB_CZum* pZum = s.wCoordZid ? bgbZidToPtr(s.wCoordZid) : nullptr;
    if (!pZum) return FALSE;
    static const char* const s_units[] = {"", "mm", "cm", "m", "inch"};
    const int nUnit = pZum->GetUnitCode();
    // A unit code outside 1 to 4 gives no unit text, which also keeps the index inside the table.
    const char* pszUnit = nUnit >= 1 && nUnit <= 4 ? s_units[nUnit] : "";
    const char* pszNum = s.nDispPrecision == 1 ? "%9.1f" : s.nDispPrecision == 2 ? "%9.2f" : "%9.0f";
    const int nMode = BGB_sCSys.m_coordSet.GetMarumeMode();
    CString strSecond;
    strSecond.Format(CString(pszNum) + "%s", s.dCoord[1], pszUnit);
    // The first value is an angle unless nMode is 0, the second carries the length unit in both
    // cases. With nMode 0, one decimal and unit 1, the values 12.34 and 5 give 12.3mm and 5.0mm,
    // each number padded to nine places.
    if (s.bAngleDisp && nMode != 0) {
        CString strAngle;
        bcmnTakeAsaUnitAngleMinSec(s.dCoord[0], &strAngle);
        *pText = strAngle + ", " + strSecond;
    } else {
        CString strFirst;
        strFirst.Format(CString(pszNum) + "%s", s.dCoord[0], nMode == 0 ? pszUnit : "ﾟ");
        *pText = strFirst + ", " + strSecond;
    }
    return TRUE;
}

// The pending parameter of the interpreter (item 36100).
CString ParamText()
{
    const BGB_CSys_ExecStatus& e = BGB_sCSys.m_execStatus;
    CString s;
    // A type other than these four gives an empty text.
    switch (e.nParmType) {
    case 1: s.Format("%d", e.nParmInt); break;
    case 2: s.Format("%f", e.dParm[0]); break;
    case 4: s.Format("%f,%f", e.dParm[0], e.dParm[1]); break;
    case 8: s = e.strParm.c_str(); break;
    default: break;
    }
    return s;
}
} // namespace

// Gives the sub-command records of the current command, owned by the caller. The count is set only
// after the records have been read, so on failure callers get null with 0 and their loops do not
// touch the pointer.
std::unique_ptr<BGB_SubCmdTitle[]> BFR_CBaseFrameManager::CurrentSubCommands(int* pCount)
{
    *pCount = 0;
    char szTitle[64] = "";
    void* h = bgblsysGetCmdTitle(BGB_sCSys.m_execStatus.szCurCmd, szTitle);
    const int n = h ? bgblsysGetSubCmdNum(h) : 0;
    if (n <= 0) return nullptr;
    std::unique_ptr<BGB_SubCmdTitle[]> records(new (std::nothrow) BGB_SubCmdTitle[n]());
    if (!records || !bgblsysGetSubCmdTitle(h, n, records.get())) return nullptr;
    *pCount = n;
    return records;
}

// In mode 0 two different intervals have no single value: 5 and 10 give FALSE, 10 and 10 give 10.
// In other modes the second interval is taken whatever the first is. On FALSE the caller's value
// is left alone.
BOOL BFR_CBaseFrameManager::GetSnapInterval(double* pValue)
{
    double d1 = 0.0, d2 = 0.0;
    const int nMode = BGB_sCSys.m_coordSet.GetMarumeMode(&d1, &d2);
    if (nMode == 0 && d1 != d2) return FALSE;
    *pValue = d2;
    return TRUE;
}

// The high word of dwAngleDisp chooses degrees, minutes and seconds; otherwise 30 gives "30.00ﾟ".
// SetList also compares this text with row 5 to see whether the angle has changed.
CString BFR_CBaseFrameManager::HoldAngleText()
{
    CString s;
    if (HIWORD(St().dwAngleDisp) != 0)
        bcmnTakeAsaUnitAngleMinSec(St().dHoldAngle, &s);
    else
        s.Format("%5.2fﾟ", St().dHoldAngle);
    return s;
}

BOOL BFR_CBaseFrameManager::SetString(DWORD dwId, CString* pText)
{
    if (!pText) return FALSE;
    // Emptied first, so that a case with nothing to show, such as a snap without a single
    // interval, still returns TRUE with an empty text.
    pText->Empty();
    switch (dwId) {
    case 34581:
        *pText = RefAngleText();
        return TRUE;
    case 34600:
        *pText = TextSettingText();
        return TRUE;
    case 34607: return CoordText(pText);
    case 36100:
        *pText = ParamText();
        return TRUE;
    case 34618: {
        double d = 0.0;
        // The value is not rounded down here: 7.5 shows as 7.50, while its list row from SnapText
        // is "7".
        if (GetSnapInterval(&d)) pText->Format("%7.2lf", d);
        return TRUE;
    }
    case 36097: {
        char szTitle[64] = "";
        bgblsysGetCmdTitle(BGB_sCSys.m_execStatus.szCurCmd, szTitle);
        *pText = szTitle;
        return TRUE;
    }
    case 36099:
        *pText = BGB_sCSys.m_execStatus.szGuidance;
        return TRUE;
    default: return FALSE;
    }
}

// FALSE means that the list was not touched, for an unknown id as well as for a list that is still
// right.
BOOL BFR_CBaseFrameManager::SetList(DWORD dwId, CStringArray* pList)
{
    if (!pList) return FALSE;
    switch (dwId) {
    case 34601:
        pList->RemoveAll();
        // Pattern n goes to row n - 1, which SelList reverses. Name 0 is the current pattern and
        // is not a row.
        for (int n = 1; n <= 8; ++n) pList->Add(BGB_sCSys.m_word.GetPatternName(n));
        return TRUE;
    case 34606: {
        const CString strAngle = HoldAngleText();
        // the list is kept when it is already the hold list of this angle
        if (pList->GetSize() >= HOLD_ROWS && (*pList)[5] == strAngle) return FALSE;
        pList->RemoveAll();
        for (int i = 0; i < HOLD_ROWS; ++i) pList->Add(i == 5 ? strAngle : CString(s_holdRows[i].pszText));
        return TRUE;
    }
    case 34618: case 34619: {
        const CString strCur = SnapText();
        for (INT_PTR i = 0; i < pList->GetSize(); ++i)
            if ((*pList)[i] == strCur) return FALSE;
        BOOL bKnown = FALSE;
        for (const char* p : s_snapStrings)
            if (strCur == p) bKnown = TRUE;
        // An interval outside the fixed strings is remembered as row 5: 25 gives 1, 5, 10, 50,
        // 100, 25, 任意. With no interval the text is empty, which empties the memory too, and the
        // row is left out.
        if (!bKnown) s_strSnapRemembered = strCur;
        pList->RemoveAll();
        for (int i = 0; i < 5; ++i) pList->Add(s_snapStrings[i]);
        if (!s_strSnapRemembered.IsEmpty()) pList->Add(s_strSnapRemembered);
        pList->Add(s_snapStrings[6]);
        return TRUE;
    }
    case 36097: {
        const CString strName = CurrentCommandName();
        if (strName.IsEmpty()) return FALSE;
        // Runs backwards so that a removal does not shift entries still to be visited. The current
        // name is removed to be put in front again, and entries with "@" go because they belong to
        // an earlier interrupt.
        for (INT_PTR i = s_recentCommands.GetSize() - 1; i >= 0; --i)
            if (s_recentCommands[i].CompareNoCase(strName) == 0 || s_recentCommands[i].Left(1) == "@") s_recentCommands.RemoveAt(i);
        s_recentCommands.InsertAt(0, strName);
        // During an interrupt the list is not cut, so the interrupting command does not push out
        // the oldest entry. Its "@" entry goes at the next update.
        if (!St().bCmdInterrupt)
            while (s_recentCommands.GetSize() > RECENT_MAX) s_recentCommands.RemoveAt(s_recentCommands.GetSize() - 1);
        pList->RemoveAll();
        for (INT_PTR i = 0; i < s_recentCommands.GetSize(); ++i) {
            CString strEntry = s_recentCommands[i];
            if (strEntry.Left(1) == "@") strEntry = strEntry.Mid(1);
            char szTitle[64] = "";
            // Names are stored and titles are looked up on each fill; a command without a title
            // shows its name.
            pList->Add(bgblsysGetCmdTitle(strEntry, szTitle) && szTitle[0] ? CString(szTitle) : strEntry);
        }
        return TRUE;
    }
    case 36098: {
        pList->RemoveAll();
        int n = 0;
        std::unique_ptr<BGB_SubCmdTitle[]> records = CurrentSubCommands(&n);
        for (int i = 0; i < n; ++i) {
            // One byte longer than the record's field, so the copy ends in a zero even when the
            // title fills the field.
            char szTitle[sizeof records[i].szTitle + 1] = "";
            memcpy(szTitle, records[i].szTitle, sizeof records[i].szTitle);
            pList->Add(szTitle);
        }
        return TRUE;
    }
    case 36100: {
        pList->RemoveAll();
        std::string s;
        for (int i = 0; i < 20 && BGB_sCSys.m_execStatus.GetInputHistory(i, &s); ++i) pList->Add(s.c_str());
        return TRUE;
    }
    default: return FALSE;
    }
}

// A selection of -1 with TRUE means that no row is selected. In the cases worked out here, FALSE
// leaves the caller's value alone.
BOOL BFR_CBaseFrameManager::SelList(DWORD dwId, int* pSel)
{
    if (!pSel) return FALSE;
    switch (dwId) {
    case 34597:
        *pSel = TipRow();
        return TRUE;
    case 34601: {
        const CString strCur = BGB_sCSys.m_word.GetPatternName(0);
        for (int n = 1; n <= 8; ++n)
            if (strCur == BGB_sCSys.m_word.GetPatternName(n)) {
                *pSel = n - 1;
                return TRUE;
            }
        return FALSE;
    }
    case 34606:
        // The first row with the mode's group is taken; mode 4 gives row 5, the one with the
        // current angle.
        for (int i = 0; i < HOLD_ROWS; ++i)
            if (s_holdRows[i].nGroup == St().byHoldMode) {
                *pSel = i;
                return TRUE;
            }
        return FALSE;
    case 34618: case 34619: {
        const CString strCur = SnapText();
        // Must come before the next test: the remembered text can be empty too, and would then
        // match and give row 5.
        if (strCur.IsEmpty()) {
            *pSel = -1;
            return TRUE;
        }
        if (strCur == s_strSnapRemembered) {
            *pSel = 5;
            return TRUE;
        }
        for (int i = 0; i < SNAP_STRINGS; ++i)
            if (strCur == s_snapStrings[i]) {
                *pSel = i;
                return TRUE;
            }
        return FALSE;
    }
    case 36097: {
        const CString strName = CurrentCommandName();
        if (strName.IsEmpty()) {
            *pSel = -1;
            return TRUE;
        }
        // The index is also the list row, because SetList adds one row for each recent command in
        // this order. A command SetList has not yet recorded gives FALSE.
        for (INT_PTR i = 0; i < s_recentCommands.GetSize(); ++i)
            if (s_recentCommands[i].CompareNoCase(strName) == 0) {
                *pSel = static_cast<int>(i);
                return TRUE;
            }
        return FALSE;
    }
    case 36098: {
        int n = 0;
        std::unique_ptr<BGB_SubCmdTitle[]> records = CurrentSubCommands(&n);
        *pSel = -1;
        for (int i = 0; i < n; ++i)
            if (records[i].wNumber == BGB_sCSys.m_execStatus.wCurSubCmd) {
                *pSel = i;
                break;
            }
        return TRUE;
    }
    default: return SelOwnerDrawn(dwId, pSel);
    }
}

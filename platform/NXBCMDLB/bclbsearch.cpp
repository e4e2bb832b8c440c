// The drawing search and its list, conversion and print functions
// (bclbZumSearch.h).
#include "NXBCMDLB/bclbZumSearch.h"
#include <algorithm>
#include <stdio.h>
#include <shlwapi.h>
#include "cp932.h"
#include "afx/afxdlgs.h"
#include "BRENORST/lfile.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BDL_CDialog.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BOP_CJob.h"
#include "NXBCOMMN/bmsg.h"

namespace {

const char kDefaultPatterns[] = "*.qns;*.qnt;*.nxc;*.dxf";

// The values index s_ok and s_title in OnInitDialog, so a new mode needs an entry at the same
// place in both tables.
enum Mode { OPEN, LIST, CONVERT, PRINT };

// Walks whole characters from the start, because in CP932 the second byte of a two-byte character
// can equal a backslash. For 表 (95 5C) the walk ends with last = 0 while n - 1 is 1, so the result
// is false although the last byte is 5C.
bool EndsWithSlash(const CString& s)
{
    const char* p = s;
    const size_t n = (size_t)s.GetLength();
    size_t i = 0, last = (size_t)-1;
    while (i < n) {
        last = i;
        i += Cp932CharLen(p, i, n);
    }
    return n && last == n - 1 && p[n - 1] == '\\';
}

// An empty path stays empty instead of turning into the root "\", and callers rely on that to
// detect a missing folder.
CString WithSlash(const CString& s)
{
    return s.IsEmpty() || EndsWithSlash(s) ? s : s + "\\";
}

// Appends to out in the order the system returns names. The folder must already end in a
// backslash, since "*" and the names are joined straight on; a folder that cannot be opened simply
// adds nothing.
void Find(const CString& folder, const std::vector<CString>& patterns, BOOL bSub, std::vector<CString>& out)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(folder + "*", &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, "..")) continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // a link to a folder elsewhere is not entered
            if (bSub && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                Find(folder + fd.cFileName + "\\", patterns, bSub, out);
            // Folders never reach the pattern test, so one named "old.dxf" is not listed as a
            // drawing.
            continue;
        }
        for (const CString& p : patterns)
            if (::PathMatchSpecA(fd.cFileName, p)) {
                out.push_back(folder + fd.cFileName);
                // One hit is enough: with "*.qns;a*" the file a1.qns matches twice but is listed
                // once.
                break;
            }
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
}

// The drawing kind of a path by its extension: 1 Quon, 2 Velk, 3 other.
int KindOf(const CString& path)
{
    // A path without an extension yields an empty string here and so ends up as 3.
    const char* ext = ::PathFindExtensionA(path);
    if (!_stricmp(ext, ".qns") || !_stricmp(ext, ".qnt")) return 1;
    if (!_stricmp(ext, ".nxc") || !_stricmp(ext, ".nxp") || !_stricmp(ext, ".nxv")) return 2;
    return 3;
}

// One dialog serves all four modes. Search fills m_found and the list box, OnOK copies the
// selected paths to m_chosen, and the caller reads m_chosen and m_strOutDir after DoModal has
// returned, so the object has to outlive its window.
class BCLB_CZumSearchDlg : public BDL_CDialog {
public:
    BCLB_CZumSearchDlg(Mode mode, int nKind)
        : BDL_CDialog(nullptr, "NXBCMDLB.dll", 0, BCLB_IDD_ZUMSEARCH), m_mode(mode), m_nKind(nKind)
    {
        BGB_sCSys.m_userSet.GetDefDirectory(&m_strFolder, 0);
        m_strPattern = kDefaultPatterns;
        if (mode == CONVERT) m_strOutDir = m_strFolder + "Quon\\";
    }

    BOOL OnInitDialog() override
    {
        BDL_CDialog::OnInitDialog();
        SetDlgItemText(BCLB_IDC_FOLDER, m_strFolder);
        SetDlgItemText(BCLB_IDC_PATTERN, m_strPattern);
        CheckDlgButton(BCLB_IDC_SUBFOLDERS, m_bSub ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(BCLB_IDC_OUTDIR, m_strOutDir);
        const BOOL bOut = m_mode == CONVERT;
        for (int nID : {BCLB_IDC_OUTDIR, BCLB_IDC_OUTDIRLABEL})
            if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(bOut ? SW_SHOW : SW_HIDE);
        static const char* const s_ok[] = {"開く", "出力", "変換", "印刷"};
        SetDlgItemText(IDOK, s_ok[m_mode]);
        static const char* const s_title[] = {"図面検索", "図面一覧の出力", "一括変換", "連続印刷"};
        SetWindowText(s_title[m_mode]);
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == BCLB_IDC_SEARCH && HIWORD(wParam) == BN_CLICKED) {
            Search();
            return TRUE;
        }
        return BDL_CDialog::OnCommand(wParam, lParam);
    }

    void OnOK() override
    {
        // OK pressed before any search runs one first, so that there is a list whose selection can
        // be read. After that, m_found stays as the last search left it.
        if (!m_bSearched) Search();
        m_chosen.clear();
        HWND hList = ::GetDlgItem(m_hWnd, BCLB_IDC_LIST);
        int nSel = (int)::SendMessageA(hList, LB_GETSELCOUNT, 0, 0);
        // LB_GETSELCOUNT gives a negative value on error, so this test covers both that and an
        // empty selection.
        if (nSel > 0) {
            std::vector<int> items((size_t)nSel);
            nSel = (int)::SendMessageA(hList, LB_GETSELITEMS, (WPARAM)nSel, (LPARAM)items.data());
            // List positions are used directly as indices into m_found, so the list box must keep
            // the order in which Search added the paths.
            for (int i = 0; i < nSel; ++i)
                if (items[(size_t)i] >= 0 && items[(size_t)i] < (int)m_found.size())
                    m_chosen.push_back(m_found[(size_t)items[(size_t)i]]);
        }
        // With nothing chosen the message is shown and the dialog stays open, so IDOK always comes
        // with at least one path.
        if (m_chosen.empty()) {
            bmsgSet(0x405A0, 0, nullptr);
            bmsgDispMsgBox(0);
            return;
        }
        if (m_mode == CONVERT) {
            m_strOutDir = WithSlash(Text(BCLB_IDC_OUTDIR));
            // Any result other than 1 leads to an attempt to create the folder; if that fails too,
            // the user can correct the field. On success m_strOutDir ends in a backslash, which
            // the batch conversion needs when it joins file names to it.
            if (m_strOutDir.IsEmpty() || (lfileCheckPath(m_strOutDir) != 1 && !lfileCreateSubDir(m_strOutDir))) {
                bmsgSet(0x405A2, 0, (LPCSTR)m_strOutDir, nullptr);
                bmsgDispMsgBox(0);
                return;
            }
        }
        EndDialog(IDOK);
    }

    std::vector<CString> m_found, m_chosen;
    CString m_strFolder, m_strPattern, m_strOutDir;
    BOOL m_bSub = TRUE;
    BOOL m_bSearched = FALSE;

private:
    CString Text(int nID)
    {
        CString s;
        if (CWnd* p = GetDlgItem(nID)) p->GetWindowText(s);
        s.Trim();
        return s;
    }

    void Search()
    {
        m_strFolder = WithSlash(Text(BCLB_IDC_FOLDER));
        m_strPattern = Text(BCLB_IDC_PATTERN);
        if (m_strPattern.IsEmpty()) m_strPattern = kDefaultPatterns;
        m_bSub = IsDlgButtonChecked(BCLB_IDC_SUBFOLDERS) == BST_CHECKED;
        m_found = bclbFindDrawings(m_strFolder, m_strPattern, m_bSub);
        // Only kinds 1 and 2 filter. With 1, a.qns stays while b.nxc (2) and c.dxf (3) are
        // dropped; the -1 passed by the other callers keeps all hits.
        if (m_nKind == 1 || m_nKind == 2)
            m_found.erase(std::remove_if(m_found.begin(), m_found.end(),
                                         [&](const CString& p) { return KindOf(p) != m_nKind; }),
                          m_found.end());
        HWND hList = ::GetDlgItem(m_hWnd, BCLB_IDC_LIST);
        ::SendMessageA(hList, LB_RESETCONTENT, 0, 0);
        for (const CString& p : m_found) ::SendMessageA(hList, LB_ADDSTRING, 0, (LPARAM)(LPCSTR)p);
        // The range runs from index 0 to the last hit. On an empty result size() - 1 would wrap
        // round, hence the test.
        if (!m_found.empty()) ::SendMessageA(hList, LB_SELITEMRANGEEX, 0, (LPARAM)(m_found.size() - 1));
        CString count;
        count.Format("%d 件", (int)m_found.size());
        SetDlgItemText(BCLB_IDC_COUNT, count);
        m_bSearched = TRUE;
        ltraceCall("BCLB_CZumSearchDlg::Search", "%s,%s,%d=%d", (LPCSTR)m_strFolder, (LPCSTR)m_strPattern, m_bSub,
                   (int)m_found.size());
    }

    Mode m_mode;
    int m_nKind;
};

// Runs the dialog: the drawings chosen, or false when cancelled.
bool Choose(Mode mode, int nKind, BCLB_CZumSearchDlg*& pOut)
{
    // The caller owns the dialog through pOut whether the result is true or false. If DoModal
    // throws, the dialog is deleted here and pOut reset, otherwise the caller's DialogHolder would
    // delete it a second time. bgbEndModal is called on both ways out to pair with bgbBeginModal.
    pOut = new BCLB_CZumSearchDlg(mode, nKind);
    bgbBeginModal();
    INT_PTR n = IDCANCEL;
    try {
        n = pOut->DoModal();
    } catch (...) {
        bgbEndModal();
        delete pOut;
        pOut = nullptr;
        throw;
    }
    bgbEndModal();
    return n == IDOK;
}

// Declared before Choose is called, so that each later return, also after a cancel, frees the
// dialog; m_chosen is valid only as long as the holder lives.
struct DialogHolder {
    BCLB_CZumSearchDlg* p = nullptr;
    ~DialogHolder() { delete p; }
};

// The batch mode for the duration of a run.
class BatchMode {
public:
    // Saves the previous value and puts it back at the end of the scope, also when an exception
    // leaves the loop.
    explicit BatchMode(int n) : m_nOld(BGB_sCSys.m_nBatchMode) { BGB_sCSys.m_nBatchMode = n; }
    ~BatchMode() { BGB_sCSys.m_nBatchMode = m_nOld; }

private:
    int m_nOld;
};

void Report(int nDone, int nFailed)
{
    char a[16], b[16];
    _snprintf(a, sizeof a, "%d", nDone);
    _snprintf(b, sizeof b, "%d", nFailed);
    // _snprintf writes no terminator when the text fills the buffer, so the last byte is set by
    // hand.
    a[sizeof a - 1] = b[sizeof b - 1] = 0;
    bmsgSet(0x405A1, 0, a, b, nullptr);
    bmsgDispMsgBox(0);
}

CString TitleOf(const CString& path)
{
    CString name = ::PathFindFileNameA(path);
    int dot = name.ReverseFind('.');
    // Only the last extension goes: "plan.v2.qns" gives "plan.v2". A name whose only dot comes
    // first, such as ".qns", is kept whole.
    return dot > 0 ? name.Left(dot) : name;
}

} // namespace

std::vector<CString> bclbFindDrawings(const char* pszFolder, const char* pszPatterns, BOOL bSubFolders)
{
    std::vector<CString> patterns, out;
    CString all = pszPatterns ? pszPatterns : "";
    int at = 0;
    for (;;) {
        CString p = all.Tokenize(";", at);
        // Tokenize sets the position to -1 once no token is left, so this is checked before p is
        // used. "*.qns; ;*.dxf" gives two patterns, the blank one being dropped after Trim.
        if (at < 0) break;
        p.Trim();
        if (!p.IsEmpty()) patterns.push_back(p);
    }
    CString folder = WithSlash(pszFolder ? pszFolder : "");
    // An empty folder would make Find look for "*" in the current directory, so it returns no hits
    // instead.
    if (folder.IsEmpty() || patterns.empty()) return out;
    Find(folder, patterns, bSubFolders, out);
    std::sort(out.begin(), out.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    return out;
}

int bclbZumSearch()
{
    ltraceCall("bclbZumSearch");
    BCLB_CFileCtrl* pCtrl = BCLB_CFileCtrl::Current();
    // -1 means no current file control or a cancelled dialog; 0 means that drawings were chosen
    // but none could be opened.
    if (!pCtrl) return -1;
    DialogHolder dlg;
    if (!Choose(OPEN, -1, dlg.p)) return -1;
    int n = 0;
    for (const CString& p : dlg.p->m_chosen)
        if (pCtrl->Open(0, p)) ++n;
    return n;
}

int bclbZumSearch_OutputList(int nKind, bool bAskFile, bool bHead)
{
    ltraceCall("bclbZumSearch_OutputList", "%d,%d,%d", nKind, bAskFile, bHead);
    DialogHolder dlg;
    if (!Choose(LIST, nKind, dlg.p)) return -1;
    CString path = CString(BGB_sCSys.GetDir_User()) + "ZumList.txt";
    if (bAskFile) {
        CFileDialog fd(FALSE, "txt", "ZumList.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       " ﾃｷｽﾄ (*.txt)|*.txt||");
        static const char s_title[] = "図面一覧の出力";
        fd.m_ofn.lpstrTitle = s_title;
        if (fd.DoModal() != IDOK) return -1;
        path = fd.GetPathName();
    }
    // Written beside the target, so the final move stays in the same folder and a failed run
    // leaves the older list in place.
    CString temp = path + ".~list.tmp";
    // Binary mode, because the lines carry their own \r\n and text mode would write \r\r\n.
    FILE* f = fopen(temp, "wb");
    if (!f) {
        bmsgSet(0x405A2, 0, (LPCSTR)path, nullptr);
        bmsgDispMsgBox(0);
        return -1;
    }
    bool ok = true;
    int n = 0;
    if (bHead) ok = fputs("図面\tサイズ\t更新日時\r\n", f) >= 0;
    for (const CString& p : dlg.p->m_chosen) {
        WIN32_FILE_ATTRIBUTE_DATA a;
        // A drawing that has vanished since the search is left out and not counted; it does not
        // make the list fail.
        if (!::GetFileAttributesExA(p, GetFileExInfoStandard, &a)) continue;
        FILETIME local;
        SYSTEMTIME st;
        ::FileTimeToLocalFileTime(&a.ftLastWriteTime, &local);
        ::FileTimeToSystemTime(&local, &st);
        // The size comes in two 32-bit halves: high 1 and low 0 give 4294967296. The cast has to
        // come before the shift.
        unsigned long long size = ((unsigned long long)a.nFileSizeHigh << 32) | a.nFileSizeLow;
        if (fprintf(f, "%s\t%llu\t%04u/%02u/%02u %02u:%02u\r\n", (LPCSTR)p, size, st.wYear, st.wMonth, st.wDay,
                    st.wHour, st.wMinute) < 0)
            ok = false;
        ++n;
    }
    // Buffered text may reach the disk only here, so a full disk can first show up in fclose.
    if (fclose(f) != 0) ok = false;
    // the list replaces an older one only when it is complete
    if (!ok || !::MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileA(temp);
        bmsgSet(0x405A2, 0, (LPCSTR)path, nullptr);
        bmsgDispMsgBox(0);
        return -1;
    }
    return n;
}

int bclbZumSearch_BatchConv(int nKind, bool bAskEach, bool bOverwrite)
{
    ltraceCall("bclbZumSearch_BatchConv", "%d,%d,%d", nKind, bAskEach, bOverwrite);
    BCLB_CFileCtrl* pCtrl = BCLB_CFileCtrl::Current();
    if (!pCtrl) return -1;
    DialogHolder dlg;
    if (!Choose(CONVERT, -1, dlg.p)) return -1;
    // Here nKind selects the output format, not the drawings searched for; the dialog gets -1 and
    // lists all kinds.
    const char* ext = nKind == 1 ? ".qnt" : ".qns";
    int nDone = 0, nFailed = 0;
    {
        BatchMode mode(1);
        for (const CString& src : dlg.p->m_chosen) {
            CString dst = dlg.p->m_strOutDir + TitleOf(src) + ext;
            // Titles can collide within one run: a.dxf and a.nxc both become a.qns, so the second
            // meets the result of the first. Without bOverwrite or a yes from the user the
            // existing file is kept and the source counts as failed.
            if (lfileCheckPath(dst) != -1 && !bOverwrite) {
                bool bReplace = false;
                if (bAskEach) {
                    BGB_sCSys.m_nBatchMode = 0;  // the question is shown
                    bmsgSet(0x4044E, 2, (LPCSTR)dst, nullptr);
                    bReplace = bmsgDispMsgBox(0) == IDYES;
                    BGB_sCSys.m_nBatchMode = 1;
                }
                if (!bReplace) {
                    ++nFailed;
                    continue;
                }
            }
            if (pCtrl->OpenAndSaveAs(src, dst) == 0)
                ++nDone;
            else
                ++nFailed;
        }
    }
    // Called after the block, when BatchMode has already restored the earlier mode.
    Report(nDone, nFailed);
    return nDone;
}

int bclbZumSearch_BatchPrint(int nKind, bool bDialog, bool bVariant1)
{
    ltraceCall("bclbZumSearch_BatchPrint", "%d,%d,%d", nKind, bDialog, bVariant1);
    BCLB_CFileCtrl* pCtrl = BCLB_CFileCtrl::Current();
    if (!pCtrl) return -1;
    DialogHolder dlg;
    if (!Choose(PRINT, -1, dlg.p)) return -1;
    int nDone = 0, nFailed = 0;
    {
        BatchMode mode(2);
        bool bFirst = true;
        for (const CString& path : dlg.p->m_chosen) {
            // With bDialog the first file gets 1, or 3 with bVariant1, and later files get 0.
            // bFirst is cleared only by a successful print, so if the first file fails the next
            // one gets the same flags.
            int nFlags = (bFirst && bDialog) ? (1 | (bVariant1 ? 2 : 0)) : 0;
            int r = pCtrl->PrintFile(nFlags, path);
            if (r == 1) {
                ++nDone;
                bFirst = false;
            } else {
                // A cancelled print counts as failed too, while the files after it appear in
                // neither number.
                ++nFailed;
                // the user cancelled the print (or its dialog): the run ends
                if (r == 2) break;
            }
        }
    }
    Report(nDone, nFailed);
    return nDone;
}

// The drawing rules in force: the current, direct and path rules, the
// chooser of a rule file, and the conversion of old user rule files.
#include "afl/afl_hyojun.h"
#include "AGB/AGB_CSys.h"
#include "BRENORST/lfile.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include "afx/afxdlgs.h"
#include "afx/afxwin.h"
#include <cstring>
#include <memory>

namespace {

const char kConvMark[] = "_4100QA7.";

// Shows message id (kind, inserted texts) when the message service takes it.
template <class... A> void Show(DWORD id, int kind, A... texts)
{
    if (bmsgSet(id, kind, texts..., nullptr))
        bmsgDispMsgBox(0);
}

// Asks whether another rule file should be chosen for path (a yes/no
// question: only Yes chooses). -1 when the message service refuses it.
int AskOther(const CString& path)
{
    if (!bmsgSet(AFL_MSG_ASK_OTHER, 2, "\n", (LPCSTR)path, "\n", "\n", nullptr))
        return -1;
    return bmsgDispMsgBox(0) == IDYES ? 1 : 0;
}

CWnd* MainWindow()
{
    HWND h = BGB_sCSys.m_hMainWnd;
    return h && IsWindow(h) ? CWnd::FromHandle(h) : nullptr;
}

const CString& InitialPath() { return AGB_sCSys.m_strHyojunPath; }

// Step 5 of the path rules: the table rebuilds the initial-value file.
int FromTable(ZGB_CShoki* out)
{
    const CString table = aflHyojunTablePath();
    std::unique_ptr<ZGB_CShoki> fresh(new ZGB_CShoki());
    if (aflReadHyojyun(table, fresh.get(), AFL_HYT_TABLE, nullptr, 0) != AFL_READ_OK) {
        Show(AFL_MSG_NO_TABLE, 2, "\n", (LPCSTR)table, "\n", "\n");
        return 0;
    }
    out->CopyRules(*fresh);
    if (!aflWriteHyojyun(InitialPath(), out, AFL_HYT_INITIAL))
        Show(AFL_MSG_INIT_NOWRITE, 4, (LPCSTR)InitialPath(), "\n");
    return 1;
}

// The position of the extension's point in the file-name part of a path
// (-1 when the name has none; a point in a folder name does not count).
int ExtensionPoint(const CString& path)
{
    int point = -1;
    const char* p = path;
    for (int i = 0; p[i]; ++i) {
        if (IsDBCSLeadByteEx(932, (BYTE)p[i]) && p[i + 1]) {
            ++i;
            continue;
        }
        if (p[i] == '\\' || p[i] == '/' || p[i] == ':')
            point = -1;
        else if (p[i] == '.')
            point = i;
    }
    return point;
}

// The name of the converted file: "_4100QA7." before the extension, or
// "_4100QA7.asf" after a name without one.
CString ConvertedName(const CString& path)
{
    const int point = ExtensionPoint(path);
    if (point < 0)
        return path + kConvMark + "asf";
    return path.Left(point) + kConvMark + path.Mid(point + 1);
}

bool IsOld(const BCM_CVersion& v) { return bcmCompareAdjusted(v, BCM_CVersion(2, 10, 15, 27)) < 0; }

// The level of carried defaults of an old file's version (-1: none).
int CarryLevel(const BCM_CVersion& v)
{
    const DWORD ma = v.m_dwMajor, mi = v.m_dwMinor, sub = v.m_dwSub, b = v.GetAdjustedBuild();
    if (ma < 2)
        return 0;
    if (ma != 2)
        return -1;
    if (mi == 0) {
        if (sub < 5)
            return 0;
        if (sub > 5)
            return -1;
        return b < 12 ? 0 : b == 12 ? 1 : b == 13 ? 2 : b == 14 ? 3 : 4;
    }
    if (mi != 10)
        return -1;
    switch (sub) {
    case 0: return 4;
    case 1:
    case 2:
    case 3: return 6;
    case 4: return b < 6 ? 6 : b == 6 ? 7 : 8;
    case 5:
    case 6: return 8;
    case 7: return b < 12 ? 8 : 9;
    case 8: return b < 17 ? 9 : 10;
    case 11: return b < 20 ? 10 : 11;
    case 13: return b < 22 ? 11 : -1;
    default: return -1;
    }
}

// Carries selected new defaults over the read rules, from the level's step
// on.
void CarryDefaults(ZGB_CShoki& r, const ZGB_CShoki& d, int level)
{
    if (level < 0)
        return;
    if (level <= 0) {
        zgbPjidoCopyAutoJoint(r.m_pjido, d.m_pjido);
        for (int i = 0; i < 5; ++i)
            zgbSonotaSetReiR(r.m_sonota[i], zgbSonotaReiR(d.m_sonota[i]));
        zgbSonotaSetScale(r.m_sonota[4], zgbSonotaScale(d.m_sonota[4]));
    }
    const auto carry2 = [&](int at) { zgbDrawSet2(r.m_draw, at, zgbDraw2(d.m_draw, at)); };
    if (level <= 1) {
        carry2(ZGB_D2_MEIBAN);
        carry2(ZGB_D2_BOKIHIDE);
    }
    if (level <= 2) {
        carry2(ZGB_D2_DKEIJO);
        carry2(ZGB_D2_PKEIJO);
    }
    if (level <= 3) {
        carry2(ZGB_D2_BOKIIDO);
        carry2(ZGB_D2_LAYNAME);
    }
    if (level <= 4) {
        r.m_kiban = d.m_kiban;
        r.m_kibanAttr = d.m_kibanAttr;
        std::memcpy(r.m_kibanFont, d.m_kibanFont, sizeof(r.m_kibanFont));
        r.m_boki = d.m_boki;
        std::memcpy(r.m_bokiFont, d.m_bokiFont, sizeof(r.m_bokiFont));
    }
    if (level <= 6) {
        const auto paint = [](auto& to, const auto& from) {
            zgbYotoSetPaintRGB(to, zgbYotoPaintRGB(from));
            zgbYotoSetEffect(to, zgbYotoEffect(from));
            zgbYotoSetPaintFlg(to, zgbYotoPaintFlg(from));
        };
        for (int i = 0; i < 60; ++i)
            paint(r.m_pyoto[i], d.m_pyoto[i]);
        for (int i = 0; i < 20; ++i)
            paint(r.m_dyoto[i], d.m_dyoto[i]);
    }
    if (level <= 7)
        r.m_pjido.v210B.data[ZGB_PJB_COMPHIDE] = d.m_pjido.v210B.data[ZGB_PJB_COMPHIDE];
    if (level <= 8)
        zgbDrawSetFlChangeValue(r.m_draw, 1000);
    if (level <= 9)
        r.m_pjido.v210B.data[ZGB_PJB_TANHIDE] = 1;
    if (level <= 10)
        zgbKibanSetValues(r.m_kiban, 12.5, 9.6, 8.3, 9.6, 4.8);
    if (level <= 11 && zgbDrawRouteBoki(r.m_draw) != 2)
        zgbDrawSetRouteBoki(r.m_draw, r.m_draw.data[ZGB_DR_TEMPVIEW] ? 1 : 0);
}

// The user chooses a user rule file until one reads (1, path set) or the
// user declines the question (0).
int ChooseAnother(CString& path, ZGB_CShoki* out)
{
    for (;;) {
        const int yes = AskOther(path);
        if (yes != 1)
            return yes;
        CString chosen = path;
        if (!aflSelUserShokFile(chosen, 1, MainWindow()))
            continue;
        const int r = aflReadHyojyun(chosen, out, AFL_HYT_USER, nullptr, 0);
        if (r == AFL_READ_OK) {
            path = chosen;
            return 1;
        }
        if (r == AFL_READ_NOFILE)
            Show(AFL_MSG_CHOSEN_NOFILE, 4);
        else if (r == AFL_READ_NEWER)
            Show(AFL_MSG_CHOSEN_NEWER, 4, "\n");
    }
}

} // namespace

int aflGetCurHyojunData(ZGB_CShoki* out)
{
    if (!out)
        return 0;
    CString path = AGB_sCSys.m_strUserHyojunPath;
    DWORD mode = (DWORD)AGB_sCSys.m_nHyojunMode;
    const int r = mode == 1 ? aflGetDirectHyojunData(path, mode, out) : aflGetHyojunData(path, mode, out, 0);
    if (mode != (DWORD)AGB_sCSys.m_nHyojunMode)
        AGB_sCSys.m_nHyojunMode = (int)mode;
    if (path != AGB_sCSys.m_strUserHyojunPath)
        AGB_sCSys.m_strUserHyojunPath = path;
    return r;
}

int aflGetHyojunData(CString& path, DWORD& mode, ZGB_CShoki* out, BYTE keep)
{
    if (!out)
        return 0;
    // An old initial-value file is read before it is rebuilt; without rules
    // the caller's settings stay as they were.
    std::unique_ptr<ZGB_CShoki> before(new ZGB_CShoki(*out));
    const auto none = [&]() {
        out->CopyRules(*before);
        return 0;
    };
    // 1. the file of the mode
    const bool user = mode != 0;
    const CString& file = user ? path : InitialPath();
    const int r = aflReadHyojyun(file, out, user ? AFL_HYT_USER : AFL_HYT_INITIAL, nullptr, keep);
    if (r == AFL_READ_OK)
        return 1;
    // 2. what went wrong
    if (r == AFL_READ_NOFILE) {
        if (!user)
            Show(AFL_MSG_INIT_MISSING, 4, (LPCSTR)file, "\n");
    } else if (r == AFL_READ_NEWER) {
        Show(AFL_MSG_NEWER, 4, "\n");
    } else if (r == AFL_READ_OLDINIT) {
        Show(AFL_MSG_OLDINIT, 4, "\n");
    } else {
        Show(AFL_MSG_READ_ERROR, 2, "\n");
    }
    if (mode == 1) {
        // 3. another user file
        if (ChooseAnother(path, out) == 1)
            return 1;
        // 4. the initial-value file
        Show(AFL_MSG_INIT_USED, 2);
        mode = 0;
        const int ri = aflReadHyojyun(InitialPath(), out, AFL_HYT_INITIAL, nullptr, 0);
        if (ri == AFL_READ_OK)
            return 1;
        if (ri == AFL_READ_NOFILE)
            Show(AFL_MSG_INIT_MISSING, 4, (LPCSTR)InitialPath(), "\n");
        else if (ri == AFL_READ_NEWER)
            Show(AFL_MSG_NEWER, 4, "\n");
        else
            Show(AFL_MSG_READ_ERROR, 2, "\n");
    }
    // 5. the table
    return FromTable(out) ? 1 : none();
}

int aflGetDirectHyojunData(CString& pathInOut, DWORD& modeInOut, ZGB_CShoki* out)
{
    if (!out)
        return 0;
    CString path = pathInOut;
    DWORD mode = modeInOut;
    const auto done = [&](int r) {
        if (path != pathInOut)
            pathInOut = path;
        if (mode != modeInOut)
            modeInOut = mode;
        return r;
    };
    // 1.
    if (mode != 1)
        return done(aflGetHyojunData(path, mode, out, 0));
    // 2. a file without a readable head
    tagBFL_StdHead head;
    if (!aflGetHyojyunHead(path, &head)) {
        const int r = aflGetHyojunData(path, mode, out, 1);
        if (mode == 0 || !aflGetHyojyunHead(path, &head))
            return done(r);
    }
    // 3.
    BCM_CVersion version = head.version;
    if (!IsOld(version))
        return done(aflGetHyojunData(path, mode, out, 0));
    // 4. the new defaults from the initial-value file
    CString initPath = path;
    DWORD initMode = 0;
    const bool haveDefaults = aflGetHyojunData(initPath, initMode, out, 0) == 1;
    std::unique_ptr<ZGB_CShoki> defaults(new ZGB_CShoki(*out));
    // 5. where the converted rules go
    const bool inPlace = version.m_dwMajor == 2 && version.m_dwMinor == 10 && version.m_dwSub == 15;
    CString target;
    if (inPlace) {
        target = path;
    } else {
        const CString converted = ConvertedName(path);
        if (lfileCheckPath(converted) == -1) {
            target = converted;
        } else {
            tagBFL_StdHead ch;
            if (aflGetHyojyunHead(converted, &ch) && !IsOld(ch.version)) {
                path = converted;
                version = ch.version;
            }
        }
    }
    // 6.
    if (!haveDefaults) {
        aflGetHyojunData(path, mode, out, 0);
        Show(AFL_MSG_NODEFAULTS, 4, "\n", (LPCSTR)InitialPath(), "\n");
        return done(0);
    }
    // 7. the old file over the new defaults
    const int r = aflGetHyojunData(path, mode, out, 1);
    if (r == 0)
        return done(0);
    // 8.
    CarryDefaults(*out, *defaults, CarryLevel(version));
    // 9.
    if (!target.IsEmpty() && aflWriteHyojyun(target, out, AFL_HYT_USER))
        path = target;
    return done(r);
}

int aflSelUserShokFile(CString& path, BYTE kinds, CWnd* parent)
{
    static const struct {
        const char* name;
        const char* ext;
    } kKinds[3] = {{"作図規則ﾌｧｲﾙ", "asf"}, {"作図規則ﾃｰﾌﾞﾙﾌｧｲﾙ", "hyt"}, {"VELK初期値ﾌｧｲﾙ", "nxs"}};
    CString filter;
    for (int k = 0; k < 3; ++k)
        if (kinds & (1 << k)) {
            CString one;
            one.Format("%s (*.%s)|*.%s|", kKinds[k].name, kKinds[k].ext, kKinds[k].ext);
            filter += one;
        }
    if (filter.IsEmpty())
        return 0;
    filter += "|";
    ltraceCall("aflSelUserShokFile", "%s", (LPCSTR)filter);
    for (;;) {
        CFileDialog dlg(TRUE, "asf", path,
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_NONETWORKBUTTON, filter,
                        parent);
        dlg.m_ofn.lpstrTitle = "作図規則ﾌｧｲﾙの選択";
        if (dlg.DoModal() != IDOK)
            return 0;
        const CString chosen = dlg.GetPathName();
        tagBFL_StdHead head;
        if (chosen.IsEmpty() || !aflCheckHyojyunFile(chosen, &head)) {
            Show(AFL_MSG_NOT_RULES, 4);
            continue;
        }
        const int point = ExtensionPoint(chosen);
        const CString ext = point < 0 ? CString() : chosen.Mid(point + 1);
        for (int k = 0; k < 3; ++k)
            if ((kinds & (1 << k)) && head.bySubKind == k && lstrcmpiA(ext, kKinds[k].ext) == 0) {
                path = chosen;
                return 1;
            }
    }
}

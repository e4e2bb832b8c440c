// The shipped drawing rules: every usage class once in both usage tables
// of pipes and ducts, the standard pipe and joints, the automatic joints,
// the scales of the other settings and the balloon sizes.
#include "hytrules.h"
#include "afl/afl_hyojun.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include <cstring>
#include <memory>

namespace {

// Builds one fixed set of drawing rules in memory and writes it out as two files. hytShippedRules
// lays its values over a default-constructed set; hytWriteShipped fills such a set, points the
// global program folder and equipment kind at the target, writes and stamps the table, writes both
// files, then puts the globals back.
const char kFont[] = "ＭＳ ゴシック";

// Serves pipe and duct entries alike. Layer and colour are also stored as single bytes, so they
// must stay within 0 to 255; the callers below reach 66 and 16.
template <class Y> void Usage(Y& y, signed char cls, const CString& name, int layer, int color)
{
    y.SetYotoName(name);
    zgbYotoSetBunrui(y, cls);
    y.SetHyoji(1);
    y.SetLayerEx(layer, 0);
    y.fixed.layer = (BYTE)layer;
    ZGB_CColor c;
    c.SetColorNo(color);
    zgbYotoSetColor(y, c);
    y.fixed.colorNo = (BYTE)color;
    y.fixed.lineType = 1;
}

} // namespace

void hytShippedRules(ZGB_CShoki& s)
{
    s.CopyRules(ZGB_CShoki());
    // Position decides slot, layer and colour, so the order matters: class 29 comes last, at index
    // 31, which gives it layer 51 and colour 16.
    static const signed char kPipeClasses[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 29};
    // The second table starts at slot 60, so class 29 lands in slots 31 and 91.
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 32; ++i)
            Usage(s.m_pyoto[t * 60 + i], kPipeClasses[i], aflGetPipeShokBunruiName(kPipeClasses[i]), 20 + i,
                  1 + i % 16);
    aflSetPipeJointDefaults(s);
    // Must follow the joint defaults, because the second table takes its joints from the entries
    // of the first.
    for (int i = 0; i < 32; ++i)
        zgbPyCopyPipeJoint(s.m_pyoto[60 + i].fixed, s.m_pyoto[i].fixed, true);
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 7; ++i)
            Usage(s.m_dyoto[t * 20 + i], (signed char)i, aflGetDuctShokBunruiName((signed char)i), 60 + i, 1 + i);

    zgbPjidoSetAutoJoint(s.m_pjido, 1, "JNEJ", "JYOS", 50);
    zgbPjidoSetInsenColorNo(s.m_pjido, 1);
    s.m_pjido.v210B.data[ZGB_PJB_COMPHIDE] = 1;
    s.m_pjido.v210B.data[ZGB_PJB_TANHIDE] = 1;

    static const short kScales[7] = {1, 10, 20, 30, 50, 100, 200};
    for (int i = 0; i < 7; ++i) {
        zgbSonotaSetScale(s.m_sonota[i], kScales[i]);
        zgbSonotaSetReiR(s.m_sonota[i], i < 5 ? 3 : 2);
    }

    s.SetLayName(1);
    zgbDrawSet2(s.m_draw, ZGB_D2_MEIBAN, 1);
    zgbDrawSetRouteBoki(s.m_draw, 1);
    zgbDrawSetFlChangeValue(s.m_draw, 1000);
    zgbDrawSetHideWidth(s.m_draw, 2);
    zgbDrawSet2(s.m_draw, ZGB_D2_HIDEWIDTH, 2);

    static const DWORD kWidths[ZGB_LW_VALUES] = {3, 2, 1, 2, 3};
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < (t == 2 ? 60 : 20); ++i)
            for (int j = 0; j < ZGB_LW_SLOTS; ++j)
                for (int k = 0; k < ZGB_LW_VALUES; ++k)
                    zgbSetLineWidth(s.m_lineWidth, t, i, j, k, kWidths[k]);

    zgbKibanSetValues(s.m_kiban, 12.5, 9.6, 8.3, 9.6, 4.8);
    zgbRecPutText(s.m_kibanFont, sizeof(s.m_kibanFont), kFont);
    zgbRecPutText(s.m_bokiFont, sizeof(s.m_bokiFont), kFont);
    zgbRecPutText(s.m_bokiStrFont, sizeof(s.m_bokiStrFont), kFont);
    zgbRecSet<double>(s.m_bokiStr.data, 0, 2.5);
    zgbRecSet<double>(s.m_bokiStr.data, 8, 2.5);
    zgbRecSet<double>(s.m_bokiStr.data, 16, 0.5);
}

BOOL hytWriteShipped(const char* programDir)
{
    char saved[MAX_PATH];
    // The folder lookup below works from these globals, so they are swapped for the run. Failures
    // only clear ok and never return early, so the restore at the end is always reached.
    std::strcpy(saved, BGB_sCSys.m_szProgramDir);
    const WORD savedKind = BGB_sCSys.m_wEquipKind;
    lstrcpynA(BGB_sCSys.m_szProgramDir, programDir, MAX_PATH);
    BGB_sCSys.m_wEquipKind = EQUIP_KIND;
    CString dir;
    BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&dir);
    // The result goes unchecked because the call also fails when the folder already exists.
    CreateDirectoryA(dir, nullptr);
    const CString table = dir + "Hyojunch.Hyt";
    std::unique_ptr<ZGB_CShoki> s(new ZGB_CShoki());
    hytShippedRules(*s);
    // The table takes the shipped version; the writer keeps it from then on.
    BOOL ok = aflWriteHyojyun(table, s.get(), AFL_HYT_TABLE);
    if (ok) {
        const BCM_CVersion v(HYT_SHIPPED_VERSION, "");
        HANDLE h = CreateFileA(table, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        // Overwrites just the version, at byte 16 of the file the first write created.
        ok = h != INVALID_HANDLE_VALUE && SetFilePointer(h, 16, nullptr, FILE_BEGIN) == 16 &&
             WriteFile(h, &v, sizeof(v), &done, nullptr) && done == sizeof(v);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    ok = ok && aflWriteHyojyun(table, s.get(), AFL_HYT_TABLE);
    // Skipped once an earlier step has failed.
    ok = ok && aflWriteHyojyun(dir + "HYOJUNCH.NXS", s.get(), AFL_HYT_INITIAL);
    std::strcpy(BGB_sCSys.m_szProgramDir, saved);
    BGB_sCSys.m_wEquipKind = savedKind;
    return ok;
}

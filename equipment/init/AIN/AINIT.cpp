// Registration of the equipment library's start and end procedures, the
// clean-up of equipment settings on update and the data-file paths.
#include "AIN/AINIT.h"
#include "AGB/AGB_CSys.h"
#include "NXCINIT/EqCommnInit.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bcmnreg.h"
#include "NXBCOMMN/bfile.h"
#include "NXBCOMMN/binit.h"
#include "NXBCOMMN/bflsysm.h"
#include <cstring>
#include <vector>
#include "cp932.h"

// Connects the equipment library to the start-up, update and data-file services. EquipmentMainProc
// registers four start procedures with their four end procedures and then hands over to
// EqCommnMainProc; the update procedures clear settings in the registry; EquipmentConvFilePath
// turns a relative name into a full path. The three parts share no state, and the EQ_ macros give
// each build its own key, folder and names.
int EquipmentMainProc(unsigned long mode, unsigned long)
{
    // Mode 1 answers success without registering anything.
    if (mode == 1)
        return 0;
    struct Reg {
        BINIT_PROC proc;
        int group;
        int kind;
    };
    // Each start procedure and its end procedure carry the same group number: 960, 965 or 970.
    const Reg regs[8] = {
        {agblSysInit, 960, BINIT_SYS_INIT}, {agblZumInit, 965, BINIT_ZUM_INIT},
        {agblWinInit, 970, BINIT_WIN_INIT}, {afrmSysInit, 965, BINIT_SYS_INIT},
        {agblSysExit, 960, BINIT_SYS_EXIT}, {agblZumExit, 965, BINIT_ZUM_EXIT},
        {agblWinExit, 970, BINIT_WIN_EXIT}, {afrmSysExit, 965, BINIT_SYS_EXIT},
    };
    // The first refusal ends the call with -1, before EqCommnMainProc is reached.
    for (const Reg& r : regs)
        if (!binitNotifyRegist(r.proc, r.group, r.kind))
            return -1;
    EqCommnMainProc(mode, EQUIP_KIND, nullptr, 1);
    return 0;
}

int EquipmentUpdateProc(CString version, CString text, CString key)
{
    return EquipmentUpdateProcEx(version, text, key, nullptr, 0);
}

// Answers 0 only when the restore fails; a key that cannot be opened still gives 1.
int EquipmentUpdateProcEx(CString version, CString text, CString key, const CStringArray* list,
                          int flag)
{
    key += EQ_UPDATE_SUBKEY;
    std::vector<const char*> names;
    // Version "1.20" skips the restore, so text, list and flag go unused. For "2.00" ten names are
    // deleted after it, for other versions six.
    if (!(version == "1.20")) {
        if (!bflsysmRestore(key, text, list, flag))
            return 0;
        if (version == "2.00") {
            names.push_back("SubCtrlPath");
            names.push_back("Current User Stock");
            names.push_back("CompClassPath");
            names.push_back("CompClassKey");
        }
    }
    for (const char* n : {"CMF Name", "GUI Name", "MSG Name", "Command Dll Name",
                          "System File Path", "System Work Path"})
        names.push_back(n);

    HKEY hkey = bcmnregOpenKeyEx(key, nullptr);
    if (hkey) {
        // The result is ignored because a value may already be absent.
        for (const char* n : names)
            RegDeleteValueA(hkey, n);
        bcmnregCloseKey(hkey, 0);
    }
    return 1;
}

namespace {

const char* const kCommonNames[] = {
    EQ_DATA_FOLDER "\\BZI_NXS\\NEJVL_MS.NXS",
    EQ_DATA_FOLDER "\\BZI_NXS\\NEJTG_MS.NXS",
#ifdef EQUIP_SANITARY
    EQ_DATA_FOLDER "\\BZI_NXS\\SPTMS.NXS",
#else
    EQ_DATA_FOLDER "\\BZI_NXS\\APTMS.NXS",
#endif
    EQ_DATA_FOLDER "\\BZI_NXS\\FLEXMAST.NXS",
    EQ_DATA_FOLDER "\\BZI_NXS\\KANSHUMS.NXS",
    EQ_DATA_FOLDER "\\BZI_NXS\\TEIJAKMS.NXS",
#ifdef EQUIP_SANITARY
    EQ_DATA_FOLDER "\\FMEASURE.INI",
#else
    EQ_DATA_FOLDER "\\DMEASURE.INI",
#endif
};
const char* const kKiguNames[] = {
    EQ_DATA_FOLDER "\\HIROI\\KIGU_S.NXS",
    EQ_DATA_FOLDER "\\HIROI\\KIGU_A.NXS",
};
const char kHshokiName[] = EQ_DATA_FOLDER "\\HIROI\\HSHOKI.NXS";

// The comparison is case-sensitive, so the caller passes an upper-case name and the lists must
// stay in upper case.
bool IsOneOf(const CString& upper, const char* const* list, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (upper == list[i])
            return true;
    return false;
}

// A name relative to a base folder: no drive, no leading separator and no
// ".." part, so the result stays inside the folder it is joined to.
bool IsRelativeInside(const char* name)
{
    if (!name || !*name)
        return false;
    if (name[0] == '\\' || name[0] == '/')
        return false;
    char drive[_MAX_DRIVE] = {0};
    bfileSplitPath(name, drive, nullptr, nullptr, nullptr);
    if (drive[0])
        return false;
    // every part between separators (a trail byte 0x5C is no separator)
    const char* part = name;
    for (const char* p = name;; ) {
        unsigned char c = (unsigned char)*p;
        if (c == 0 || c == '\\' || c == '/') {
            // For "A\..\B" the second part starts at index 2 and ends at 4, so its length 2 and
            // two points refuse the name.
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            if (c == 0)
                break;
            part = ++p;
            continue;
        }
        p += Cp932CharLen(p);
    }
    return true;
}

} // namespace

// The first matching rule decides the base folder; a refused or unknown name gives an empty
// string.
CString EquipmentConvFilePath(const CString& name)
{
    if (!IsRelativeInside(name))
        return CString();
    char fname[_MAX_FNAME] = {0};
    char ext[_MAX_EXT] = {0};
    bfileSplitPath(name, nullptr, nullptr, fname, ext);
    CString lowerExt(ext);
    lowerExt.MakeLower();
    CString upper(name);
    upper.MakeUpper();

    if (lowerExt == EQ_DATA_EXT)
        return CString(BGB_sCSys.GetDir_EquipData()) + name;
    if (IsOneOf(upper, kCommonNames, sizeof(kCommonNames) / sizeof(kCommonNames[0])))
        return CString(BGB_sCSys.GetDir_CommonData()) + name;
    if (lowerExt == ".hri")
        return CString(BGB_sCSys.GetDir_EquipData()) + name;
    if (IsOneOf(upper, kKiguNames, sizeof(kKiguNames) / sizeof(kKiguNames[0])))
        return CString(BGB_sCSys.GetDir_CommonData()) + name;
    // Only this name is rebuilt: its folders are replaced by "Hiroi\", while fname and ext keep
    // the caller's letter case.
    if (upper == kHshokiName)
        return CString(BGB_sCSys.GetDir_User()) + "Hiroi\\" + fname + ext;
    return CString();
}

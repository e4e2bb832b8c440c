// The system object, its folders, the drawing and window registries and
// the modal bracket.
#include <windows.h>
#include <shlobj.h>
#include <string.h>
#include <stdio.h>
#include <map>
#include <vector>
#include "afx/afxstr.h"
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include "cp932.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CWin.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBCOMMN/bcmnreg.h"
#include "NXBCOMMN/BGB_CContDsp.h"

BGB_CSys BGB_sCSys;
int BGB_fSystemSetting = 0;

namespace {

// Copies src into a fixed buffer; FALSE when it does not fit.
BOOL CopyText(char* dst, size_t size, const char* src)
{
    size_t n = strlen(src);
    if (n + 1 > size)
        return FALSE;
    memcpy(dst, src, n + 1);
    return TRUE;
}

// Adds a closing backslash unless a separator is already there. An empty path fails, because a
// lone backslash would mean the root of the current drive. The walk starts at the front since a
// byte's role as lead or trail shows only from there.
BOOL EndWithBackslash(char* dir, size_t size)
{
    size_t n = strlen(dir);
    if (n == 0)
        return FALSE;
    // A trail byte 0x5C of a double-byte character is not a separator.
    BOOL endsWithSep = FALSE;
    for (size_t i = 0; i < n; ++i) {
        if (Cp932CharLen(dir, i, n) == 2) {
            ++i;
            endsWithSep = FALSE;
        } else {
            endsWithSep = (dir[i] == '\\' || dir[i] == '/');
        }
    }
    if (endsWithSep)
        return TRUE;
    // Room is needed for the backslash and the terminator: in a 260-byte buffer the longest text
    // that can be extended has 258 characters.
    if (n + 2 > size)
        return FALSE;
    dir[n] = '\\';
    dir[n + 1] = 0;
    return TRUE;
}

// Makes a folder and the folders above it.
BOOL MakeFolder(const char* dir)
{
    char buf[MAX_PATH];
    if (!CopyText(buf, sizeof(buf), dir))
        return FALSE;
    size_t n = strlen(buf);
    for (size_t i = 0; i < n; ++i) {
        if (Cp932CharLen(buf, i, n) == 2) {
            ++i;
            continue;
        }
        if (buf[i] == '\\' && i > 2) {
            buf[i] = 0;
            CreateDirectoryA(buf, nullptr);
            buf[i] = '\\';
        }
    }
    // A path with a closing backslash had its last folder made in the loop, so the creation below
    // serves paths without one. A plain file of that name gives FALSE.
    DWORD attr = GetFileAttributesA(buf);
    if (attr == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryA(buf, nullptr), attr = GetFileAttributesA(buf);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL s_bFoldersDone = FALSE;
BOOL s_bPlacementRead = FALSE;   // the main window's placement came from the registry

// The pointers are borrowed: unregistering forgets them and deletes neither drawing nor window.
struct ZumEntry {
    BGB_CZum* zum;
    std::vector<BGB_CWin*> wins;   // index = window id, entry 0 unused
};
std::map<WORD, ZumEntry> s_zums;
// Order of registration, which the map cannot tell because it sorts by id and freed ids are used
// again. Both containers must be changed together.
std::vector<WORD> s_zumOrder;

}  // namespace

BGB_CSys::BGB_CSys()
{
    m_pPrintCtrl = m_pPrintAccess = m_pDwfCenter = m_pOleState = nullptr;
    m_pFrameManager = m_pFrameManager3 = nullptr;
    m_pStatusBar = nullptr;
    m_szFrameFile[0] = 0;
    m_dwStatusBarParm = 0;
    m_pfnShellCallback = nullptr;
    m_hMainWnd = m_hFocusWnd = nullptr;
    m_bFocusRestore = 0;
    m_uPrivateClipFormat = 0;
    m_szDocName[0] = 0;
    m_nModalCount = 0;
    m_dwOpenMode = 0;
    m_nBatchMode = 0;
    m_nImportType = -1;
    m_bTemplateOpen = 0;
    memset(&m_curTemplate, 0, sizeof(m_curTemplate));
    m_bSwitching = 0;
    m_bRestoreCheck = 0;
    m_wCurZid = m_wCurWid = 0;
    // Until another kind is selected, kind 1 applies, for which GetEquipSubFolder adds nothing to
    // the folders.
    m_wEquipKind = 1;
    memset(m_byEquipOption, 0, sizeof(m_byEquipOption));
    m_byScreenMode = 0;
    m_byScreenMenu = 0;
    memset(&m_placement, 0, sizeof(m_placement));
    memset(&m_dwfBar, 0, sizeof(m_dwfBar));
    m_dwfBar.dwDockBarId = 59420;   // docked at the left
    m_dwfBar.bExpanded = 1;
    m_szMsgText[0] = 0;
    m_szCmdName[0] = 0;
    m_nCmdNumber = 0;
    m_szEquipPath[0] = 0;
    m_nErrorCount = 0;
    m_dwCmdLineValue = 0;
    m_szCmdLineText[0] = 0;
    m_bCmdLineFlag = 0;
    m_version.SetVersion(2, 11, 0, 2026, "");
    memset(&m_product, 0, sizeof(m_product));
    memset(m_szProductWord, 0, sizeof(m_szProductWord));
    memcpy(m_szProductWord, "QUON", 4);
    m_bAplLoading = 0;
    m_bLayerKeep = 0;
    m_bLayerNameLock = 0;
    m_nZumStartMode = 0;
    // Registry path relative to HKEY_CURRENT_USER, without a closing backslash; bflsysmRestore
    // puts one between it and the key.
    strcpy(m_szRegRoot, "Software\\BRENORG\\VtoQCv\\1.10");
    // Empty means not set up yet. bgbSysSetUpFolders fills these, and GetDir_VerShift can fill its
    // own folder earlier.
    m_szProgramDir[0] = m_szDataRoot[0] = m_szCommonDir[0] = m_szEquipDir[0] = 0;
    m_szUserDir[0] = m_szWorkDir[0] = m_szTempDir[0] = m_szVerShiftDir[0] = 0;
    memset(m_readProc, 0, sizeof(m_readProc));
    memset(m_writeProc, 0, sizeof(m_writeProc));
    memset(m_sabunProc, 0, sizeof(m_sabunProc));
    memset(m_byHiroiOption, 0, sizeof(m_byHiroiOption));
    m_wSaveLevel = 0;
    m_dwPrintSettings = 0;
    m_dwPrintOptions = 0;
    memset(m_wHFHistory, 0, sizeof(m_wHFHistory));
    m_szHeaderText[0] = m_szFooterText[0] = 0;
    m_nHeaderDistance = m_nFooterDistance = 0;
    m_bySampling = m_bySamplingValue = 0;
    memset(m_dPaperMargin, 0, sizeof(m_dPaperMargin));
    m_nPrintMode = 0;
}

BGB_CSys::~BGB_CSys() {}

// The names end with a backslash because callers append them to folders that end with one and use
// the result as a folder again. Kinds without a name of their own share the parent folder.
const char* BGB_CSys::GetEquipSubFolder(WORD kind)
{
    switch (kind) {
    case 5: return "Aircon\\";
    case 6: return "Sanitary\\";
    default: return "";
    }
}

void BGB_CSys::GetDir_ProgramFile_CurrentEquip(CString* out) const
{
    if (out)
        *out = CString(m_szProgramDir) + GetEquipSubFolder(m_wEquipKind);
}

void BGB_CSys::GetDir_CommonData_CurrentEquip(CString* out) const
{
    if (out)
        *out = CString(m_szCommonDir) + GetEquipSubFolder(m_wEquipKind);
}

// The kind is used directly as an array index, hence the bound check; kind 0 passes it. A null
// procedure clears the slot, and the matching getter returns null for an empty slot as well as for
// a kind out of range.
BOOL BGB_CSys::SetZumReadProc(WORD kind, BGB_ZUMREADPROC p)
{
    if (kind >= BGB_EQUIP_MAX) return FALSE;
    m_readProc[kind] = p;
    return TRUE;
}
BOOL BGB_CSys::SetZumWriteProc(WORD kind, BGB_ZUMWRITEPROC p)
{
    if (kind >= BGB_EQUIP_MAX) return FALSE;
    m_writeProc[kind] = p;
    return TRUE;
}
BOOL BGB_CSys::SetZumSabunProc(WORD kind, BGB_ZUMSABUNPROC p)
{
    if (kind >= BGB_EQUIP_MAX) return FALSE;
    m_sabunProc[kind] = p;
    return TRUE;
}
BGB_ZUMREADPROC BGB_CSys::GetZumReadProc(WORD kind) const { return kind < BGB_EQUIP_MAX ? m_readProc[kind] : nullptr; }
BGB_ZUMWRITEPROC BGB_CSys::GetZumWriteProc(WORD kind) const { return kind < BGB_EQUIP_MAX ? m_writeProc[kind] : nullptr; }
BGB_ZUMSABUNPROC BGB_CSys::GetZumSabunProc(WORD kind) const { return kind < BGB_EQUIP_MAX ? m_sabunProc[kind] : nullptr; }

void BGB_CSys::ClearEquipProcs(WORD kind)
{
    if (kind >= BGB_EQUIP_MAX) return;
    m_readProc[kind] = nullptr;
    m_writeProc[kind] = nullptr;
    m_sabunProc[kind] = nullptr;
    m_byHiroiOption[kind] = 0;
}

BOOL BGB_CSys::SetHiroiOption(WORD kind, BYTE option)
{
    if (kind >= BGB_EQUIP_MAX) return FALSE;
    m_byHiroiOption[kind] = option;
    return TRUE;
}

BYTE BGB_CSys::GetHiroiOption(WORD kind) const { return kind < BGB_EQUIP_MAX ? m_byHiroiOption[kind] : 0; }

namespace {

// The data root (ends with a backslash): the root given, else VQ_DATA_ROOT,
// else the user's application-data folder's BRENORG\VtoQCv\1.10.
BOOL ResolveDataRoot(char* base, size_t size, const char* root, BOOL bCreateAppData)
{
    char env[MAX_PATH];
    if (root && *root) {
        if (!CopyText(base, size, root)) return FALSE;
    } else {
        DWORD e = GetEnvironmentVariableA("VQ_DATA_ROOT", env, sizeof(env));
        // The call returns 0 when the variable is missing and the size needed when the buffer is
        // too small. Either way the application-data folder is used instead of a cut path.
        if (e > 0 && e < sizeof(env) && e < size) {
            strcpy(base, env);
        } else {
            char app[MAX_PATH];
            // The create flag is added only on request, so GetDir_VerShift can ask for the path
            // without making the folder.
            if (FAILED(SHGetFolderPathA(nullptr, CSIDL_APPDATA | (bCreateAppData ? CSIDL_FLAG_CREATE : 0), nullptr,
                                        0, app)))
                return FALSE;
            if (_snprintf(base, size, "%s\\BRENORG\\VtoQCv\\1.10", app) < 0)
                return FALSE;
            // An exact fit returns the size without writing a terminator. This one overwrites the
            // last character, and EndWithBackslash then fails for lack of room, so the shortened
            // path is not used.
            base[size - 1] = 0;
        }
    }
    return EndWithBackslash(base, size);
}

void ShiftFolderOf(const char* base, char* out)
{
    // sizeof counts the terminator too, 10 bytes in all, so with MAX_PATH at 260 the longest base
    // accepted has 250 characters. A longer one leaves the result empty.
    if (strlen(base) + sizeof "VerShift\\" <= MAX_PATH) {
        strcpy(out, base);
        strcat(out, "VerShift\\");
    } else {
        out[0] = 0;
    }
}

} // namespace

const char* BGB_CSys::GetDir_VerShift()
{
    // named before the folders are set up: the shift runs first at start-up
    if (!m_szVerShiftDir[0]) {
        char base[MAX_PATH];
        if (ResolveDataRoot(base, sizeof(base), nullptr, FALSE)) ShiftFolderOf(base, m_szVerShiftDir);
    }
    return m_szVerShiftDir;
}

// Works in local buffers and copies to BGB_sCSys only after all five folders exist. A failure
// therefore leaves the stored paths as they were, though folders made up to then remain on disk.
BOOL bgbSysSetUpFolders(const char* root)
{
    BGB_CSys& s = BGB_sCSys;
    char prog[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, prog, sizeof(prog));
    // A path that was cut to fit returns the full buffer size, so that value is refused along with
    // 0.
    if (n == 0 || n >= sizeof(prog))
        return FALSE;
    // Cut after the last backslash (double-byte aware).
    int cut = -1;
    for (DWORD i = 0; i < n; ++i) {
        if (Cp932CharLen(prog, i, n) == 2) { ++i; continue; }
        if (prog[i] == '\\' || prog[i] == '/') cut = (int)i;
    }
    if (cut < 0)
        return FALSE;
    prog[cut + 1] = 0;

    char base[MAX_PATH];
    if (!ResolveDataRoot(base, sizeof(base), root, TRUE))
        return FALSE;
    const char* subs[5] = {"Common\\", "Equip\\", "User\\", "Work\\", "Temp\\"};
    char* dsts[5] = {s.m_szCommonDir, s.m_szEquipDir, s.m_szUserDir, s.m_szWorkDir, s.m_szTempDir};
    char tmp[5][MAX_PATH];
    for (int i = 0; i < 5; ++i) {
        if (strlen(base) + strlen(subs[i]) + 1 > MAX_PATH)
            return FALSE;
        strcpy(tmp[i], base);
        strcat(tmp[i], subs[i]);
        if (!MakeFolder(tmp[i]))
            return FALSE;
    }
    strcpy(s.m_szProgramDir, prog);
    strcpy(s.m_szDataRoot, base);
    for (int i = 0; i < 5; ++i)
        strcpy(dsts[i], tmp[i]);
    // This folder is only named here, not created like the five above.
    ShiftFolderOf(base, s.m_szVerShiftDir);
    // Equipment keys of the kinds this system knows.
    const WORD kinds[4] = {1, 4, 5, 6};
    for (WORD k : kinds)
        bcmnregCreateEquipmentKey(k);
    // Set at the very end, so after a failed attempt bgblsysGetRegInfoAndSetPathData tries the
    // set-up again.
    s_bFoldersDone = TRUE;
    ltraceCall("bgbSysSetUpFolders", "%s", base);
    return TRUE;
}

BOOL bgblsysGetRegInfoAndSetPathData(WORD kind)
{
    BOOL ok = kind >= 1 && kind <= 16;
    // The folders come first because the equipment path below is built from m_szEquipDir. Calls
    // after a successful set-up skip this and keep the root chosen then.
    if (ok && !s_bFoldersDone)
        ok = bgbSysSetUpFolders(nullptr);
    if (ok) {
        BGB_sCSys.m_wEquipKind = kind;
        // With kind 6 the path ends in Equip\Sanitary\, with kind 4 it is the Equip folder itself.
        _snprintf(BGB_sCSys.m_szEquipPath, MAX_PATH, "%s%s", BGB_sCSys.m_szEquipDir,
                  BGB_CSys::GetEquipSubFolder(kind));
        BGB_sCSys.m_szEquipPath[MAX_PATH - 1] = 0;
        BGB_sCSys.m_userSet.Load();
        // the main window's placement, once per run (an equipment switch
        // keeps the window where it is)
        if (!s_bPlacementRead) {
            BGB_sCSys.m_userSet.LoadWndPlacement(&BGB_sCSys.m_placement);
            s_bPlacementRead = TRUE;
        }
    }
    ltraceCall("bgblsysGetRegInfoAndSetPathData", "%u", kind);
    return ok;
}

void bgbSaveWndPlacement()
{
    // Before the first read the placement holds just the zeros from the constructor, and saving
    // those would overwrite the user's stored one.
    if (s_bPlacementRead) BGB_sCSys.m_userSet.SaveWndPlacement(BGB_sCSys.m_placement);
}

namespace {
typedef void* (*DwfNewProc)();
typedef void (*DwfDeleteProc)(void*);
// Looks the function up among the exports of the running executable, so this library needs no
// link-time reference to the program. Null means the program does not export it.
FARPROC ProgramProc(const char* name)
{
    return GetProcAddress(GetModuleHandleA(nullptr), name);
}
} // namespace

void bgbMakeDwfCenter()
{
    if (BGB_sCSys.m_pDwfCenter) return;
    DwfNewProc pNew = (DwfNewProc)(void*)ProgramProc("bdwfNewCenter");
    // The object is made only when the program can also delete it, since bgbDeleteDwfCenter
    // depends on that second export.
    if (!pNew || !ProgramProc("bdwfDeleteCenter")) return;
    BGB_sCSys.m_pDwfCenter = pNew();
    ltraceCall("bgbMakeDwfCenter", "%d", BGB_sCSys.m_pDwfCenter ? 1 : 0);
}

void bgbDeleteDwfCenter()
{
    void* p = BGB_sCSys.m_pDwfCenter;
    if (!p) return;
    DwfDeleteProc pDelete = (DwfDeleteProc)(void*)ProgramProc("bdwfDeleteCenter");
    if (pDelete) pDelete(p);
    // Cleared so that a second call does nothing and bgbMakeDwfCenter can make a new object.
    BGB_sCSys.m_pDwfCenter = nullptr;
}

int bgblsysCheckEquipmentsExistence(WORD kind)
{
    ltraceCall("bgblsysCheckEquipmentsExistence", "%u", (unsigned)kind);
    long n;
    if (lscriptTake("bgblsysCheckEquipmentsExistence", &n)) return (int)n;
    return kind >= 1 && kind <= 16;
}

// --- drawing and window registries -------------------------------------------

WORD bgbRegistZum(BGB_CZum* zum)
{
    if (!zum)
        return 0;
    for (auto& e : s_zums)
        if (e.second.zum == zum)
            return e.first;
    // Takes the lowest free id from 1 to 65534; with 1 and 3 in use the answer is 2. An id kept
    // after bgbUnregistZum may therefore come to name another drawing. 0 is never given out, as it
    // reports failure.
    for (DWORD id = 1; id < 65535; ++id) {
        if (s_zums.find((WORD)id) == s_zums.end()) {
            ZumEntry e;
            e.zum = zum;
            // Fills slot 0 so that a window's id is its index and 0 can mean no window.
            e.wins.push_back(nullptr);
            s_zums[(WORD)id] = e;
            s_zumOrder.push_back((WORD)id);
            zum->SetId((WORD)id);
            return (WORD)id;
        }
    }
    return 0;
}

BOOL bgbUnregistZum(WORD zid)
{
    auto it = s_zums.find(zid);
    if (it == s_zums.end())
        return FALSE;
    s_zums.erase(it);
    for (size_t i = 0; i < s_zumOrder.size(); ++i)
        if (s_zumOrder[i] == zid) { s_zumOrder.erase(s_zumOrder.begin() + i); break; }
    // Without this the current ids would silently pass to the next drawing that receives the freed
    // id.
    if (BGB_sCSys.m_wCurZid == zid) {
        BGB_sCSys.m_wCurZid = 0;
        BGB_sCSys.m_wCurWid = 0;
    }
    return TRUE;
}

BGB_CZum* bgbZidToPtr(WORD zid)
{
    auto it = s_zums.find(zid);
    if (zid == 0 || it == s_zums.end()) {
        SetLastError(BGB_ERR_NOT_FOUND);
        return nullptr;
    }
    return it->second.zum;
}

int bgbGetZumCount() { return (int)s_zumOrder.size(); }

BGB_CZum* BGB_CSys::GetNextZum(const BGB_CZum* prev) const
{
    auto it = s_zums.begin();
    if (prev) {
        // Goes by ascending id, not by registration: after id 3 among 1, 3 and 7 comes 7. The
        // search needs only the id of prev, so the walk goes on even if prev was unregistered
        // meanwhile, as long as the object still exists.
        it = s_zums.upper_bound(prev->GetId());
    }
    return it == s_zums.end() ? nullptr : it->second.zum;
}

void BGB_CSys::SetPrintMode(int nMode)
{
    if (m_nPrintMode == nMode)
        return;
    // Stored before the notification, so procedures that read the mode see the new one. Setting
    // the same mode again notifies nobody.
    m_nPrintMode = nMode;
    bgbMsgNotify(96, (WORD)nMode, 0);
}

int bgbGetZumIds(WORD* ids, int max)
{
    int n = 0;
    for (WORD id : s_zumOrder) {
        if (ids && n < max)
            ids[n] = id;
        // Counts past max as well: with three drawings and max 2, two ids are written and 3 is
        // returned. A null array thus asks for the number alone.
        ++n;
    }
    return n;
}

WORD bgbRegistWin(BGB_CWin* win)
{
    if (!win || !win->GetZum())
        return 0;
    WORD zid = win->GetZum()->GetId();
    auto it = s_zums.find(zid);
    // Comparing the pointer matters, because a drawing that was unregistered can still carry an id
    // that now belongs to another.
    if (it == s_zums.end() || it->second.zum != win->GetZum())
        return 0;
    std::vector<BGB_CWin*>& v = it->second.wins;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] == win)
            return (WORD)i;
    // Empty slots are used first: with slots 1 and 3 filled the window gets id 2. This must follow
    // the search for the window itself, or one already registered behind a gap would be entered
    // twice.
    for (size_t i = 1; i < v.size(); ++i)
        if (!v[i]) { v[i] = win; win->SetId((WORD)i); return (WORD)i; }
    // Keeps ids within a WORD; the highest one given is 65534.
    if (v.size() >= 65535)
        return 0;
    v.push_back(win);
    win->SetId((WORD)(v.size() - 1));
    return (WORD)(v.size() - 1);
}

BOOL bgbUnregistWin(WORD zid, WORD wid)
{
    auto it = s_zums.find(zid);
    if (it == s_zums.end() || wid == 0 || wid >= it->second.wins.size() || !it->second.wins[wid])
        return FALSE;
    // The slot is emptied, not erased, because erasing would shift the later windows and change
    // their ids.
    it->second.wins[wid] = nullptr;
    if (BGB_sCSys.m_wCurZid == zid && BGB_sCSys.m_wCurWid == wid)
        BGB_sCSys.m_wCurWid = 0;
    return TRUE;
}

BGB_CWin* bgbWidToPtr(WORD zid, WORD wid)
{
    auto it = s_zums.find(zid);
    if (zid == 0 || wid == 0 || it == s_zums.end() || wid >= it->second.wins.size() || !it->second.wins[wid]) {
        SetLastError(BGB_ERR_NOT_FOUND);
        return nullptr;
    }
    return it->second.wins[wid];
}

BGB_CWin* bgbWidToPtr(BGB_CZum* zum, WORD wid)
{
    if (!zum) {
        SetLastError(BGB_ERR_NOT_FOUND);
        return nullptr;
    }
    BGB_CWin* w = bgbWidToPtr(zum->GetId(), wid);
    // Catches a drawing whose old id was given to another one, in which case the lookup finds a
    // window of that other drawing.
    if (w && w->GetZum() != zum) {
        SetLastError(BGB_ERR_NOT_FOUND);
        return nullptr;
    }
    return w;
}

int bgbGetWinIds(WORD zid, WORD* ids, int max)
{
    auto it = s_zums.find(zid);
    if (it == s_zums.end())
        return 0;
    int n = 0;
    for (size_t i = 1; i < it->second.wins.size(); ++i) {
        if (!it->second.wins[i]) continue;
        if (ids && n < max)
            ids[n] = (WORD)i;
        ++n;
    }
    return n;
}

// --- modal bracket -------------------------------------------------------------

static LDE_CSourceInfo s_srcInfo("bgb_sys");

void bgbBeginModal()
{
    // Raised before the notification, so procedures called by it already see the modal state. Each
    // call needs its bgbEndModal.
    ++BGB_sCSys.m_nModalCount;
    bgbMsgNotify(78, 0, 0);
}

void bgbEndModal()
{
    --BGB_sCSys.m_nModalCount;
    if (BGB_sCSys.m_nModalCount < 0) {
        // Put back to 0 before the error is raised, so one bgbEndModal too many does not upset the
        // count of later brackets.
        BGB_sCSys.m_nModalCount = 0;
        lsysThrowStandard(1424, s_srcInfo.GetPath());
    }
    bgbMsgNotify(79, 0, 0);
}

void BGB_CHelp::OnHelp(DWORD topic)
{
    ltraceCall("BGB_CHelp::OnHelp", "%lu", (unsigned long)topic);
    m_dwTopic = topic;
}

void BGB_CSys_ExecStatus::InitDwfToolBarInf()
{
    ltraceCall("BGB_CSys_ExecStatus::InitDwfToolBarInf", "");
    nDwfToolBarInf = 0;
}

BOOL BGB_CHelp::OnCommandHelp(LPARAM lParam, UINT nIDHelp, DWORD context)
{
    ltraceCall("BGB_CHelp::OnCommandHelp", "%ld,%u,%lu", (long)lParam, nIDHelp, (unsigned long)context);
    m_dwTopic = context;
    return TRUE;
}

void BGB_CHelp::CheckMenu()
{
    ltraceCall("BGB_CHelp::CheckMenu", "%d", m_bMenu ? 1 : 0);
    // Adds the offset at most once: 0x123 becomes 0x10123, and a value already at 0x10000 or above
    // stays. Clearing m_bMenu below makes a repeated call harmless.
    if (m_bMenu && m_dwHelpName < 0x10000) m_dwHelpName += 0x10000;
    m_bMenu = FALSE;
}

void BGB_CHelp::ShowContextTopic(DWORD context)
{
    ltraceCall("BGB_CHelp::ShowContextTopic", "0x%lX", (unsigned long)context);
    m_dwTopic = context;
}

void BGB_CSys::SetCurZid(WORD zid, WORD wid)
{
    ltraceCall("BGB_CSys::SetCurZid", "%u,%u", zid, wid);
    m_wCurZid = zid;
    m_wCurWid = wid;
    // The ids above are stored even if no such drawing is registered. Zid 0 skips the lookup,
    // which would otherwise set the last error.
    if (BGB_CZum* zum = zid ? bgbZidToPtr(zid) : nullptr) zum->SetCurWid(wid);
}

INT_PTR BGB_CContDsp::DoModal()
{
    ltraceCall("BGB_CContDsp::DoModal", "%d", m_nFlag);
    bgbBeginModal();
    // Shows no window: the answer is IDOK unless a scripted one replaces it. The modal bracket
    // still runs, so its two notifications are sent as for a real dialog.
    long answer = IDOK;
    lscriptTake("BGB_CContDsp::DoModal", &answer);
    bgbEndModal();
    return (INT_PTR)answer;
}

void bcmnGetVersion(BCM_CVersion* pVersion)
{
    if (pVersion) *pVersion = BGB_sCSys.m_version;
}

BGB_CItemState::~BGB_CItemState() = default;

void BGB_CSys::SetMarumeMode(int nMode, double a, double b, double c, double d)
{
    ltraceCall("SetMarumeMode", "%d,%g,%g,%g,%g", nMode, a, b, c, d);
    m_nMarumeMode = nMode;
    const double v[4] = {a, b, c, d};
    // A negative value keeps the stored parameter, while 0 is a real value: 0.5, -1, 0, -1 changes
    // the first and third only. The mode itself is replaced in every case.
    for (int i = 0; i < 4; ++i)
        if (v[i] >= 0)
            m_dMarumeParam[i] = v[i];
}

// The exchange of components between sub-databases and the difference
// merge of a folder (see NXCCMDLB/CIF_SubDB.h).
#include "NXCCMDLB/CIF_SubDB.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Makes paths comparable when the same file is written in different ways. When the call fails or
// the result does not fit the buffer, the text is returned as it was given.
CString FullPath(LPCSTR psz)
{
    char buf[MAX_PATH];
    char* name = nullptr;
    const DWORD n = ::GetFullPathNameA(psz, MAX_PATH, buf, &name);
    return n > 0 && n < MAX_PATH ? CString(buf) : CString(psz);
}

} // namespace

CIF_SBIE::CIF_SBIE() : m_lCopied(0), m_lSkipped(0), m_pRunDst(nullptr), m_nRunMode(0), m_nRunParts(0), m_hRunWnd(nullptr) {}

CIF_SBIE::~CIF_SBIE() = default;

// Runs with mode 0, so components already in the destination are replaced. The destination file
// may be created only when nCreate is 1.
int CIF_SBIE::Export(LPCSTR lpszSrc, LPCSTR lpszDst, LPCSTR lpszPattern, HWND hWnd, int nCreate, int nParts)
{
    return Run(lpszSrc, lpszDst, hWnd, TRUE, 0, nCreate == 1, nParts, lpszPattern);
}

// Mode 1 keeps the components the destination already has, mode 2 overwrites them. The fixed 3
// sets both part bits, so subsets and classes are carried over too.
int CIF_SBIE::Import(LPCSTR lpszSrc, LPCSTR lpszDst, HWND hWnd, int nMode, int nFlag, LPCSTR lpszPattern)
{
    if (nMode != 1 && nMode != 2)
        return CIF_ERR_PARAM;
    return Run(lpszSrc, lpszDst, hWnd, FALSE, nMode, nFlag == 1, 3, lpszPattern);
}

// Copies the matching components inside one transaction on the destination, so the run is kept as
// a whole or rolled back as a whole. Errors come back as codes; DAO exceptions raised while
// copying are turned into CIF_ERR_DAO.
int CIF_SBIE::Run(LPCSTR lpszSrc, LPCSTR lpszDst, HWND hWnd, BOOL bExport, int nMode, BOOL bCreate, int nParts,
                  LPCSTR lpszPattern)
{
    m_lCopied = m_lSkipped = 0;
    // Source and destination must be different files, because one is read while the other is
    // written. Comparing full paths also catches a relative and an absolute spelling of the same
    // file.
    if (!lpszSrc || !*lpszSrc || !lpszDst || !*lpszDst || FullPath(lpszSrc).CompareNoCase(FullPath(lpszDst)) == 0)
        return CIF_ERR_PARAM;
    CIF_SDB src(0x3FFF, 1, nullptr, 0), dst(0x3FFF, 1, nullptr, 0);
    if (!src.Open(lpszSrc, CIF_OPEN_READ))
        return CIF_ERR_SOURCE;
    if (!dst.Open(lpszDst, bCreate ? CIF_OPEN_CREATE : CIF_OPEN_WRITE))
        return CIF_ERR_DEST;
    m_pRunDst = &dst;
    m_nRunMode = bExport ? 0 : nMode;
    m_nRunParts = nParts;
    m_hRunWnd = hWnd;
    int result = CIF_OK;
    BOOL begun = FALSE, reading = FALSE;
    try {
        // one read transaction on the source for the whole run: its lock is
        // taken once, not for every query
        src.GetDatabase()->BeginTrans();
        reading = TRUE;
        result = CreateTempFiles(dst);
        // Remembers that the destination has a transaction to roll back if a later step fails or
        // throws.
        begun = result == CIF_OK;
        CStringArray members;
        if (result == CIF_OK)
            result = GetMembers(src, lpszPattern && *lpszPattern ? lpszPattern : "*", members);
        // The list holds kind and key by turns, so entries 0 and 1 are the first component, 2 and
        // 3 the second. FindComp then loads each one as the current record of the source, which is
        // what Copy reads.
        for (INT_PTR i = 0; result == CIF_OK && i + 1 < members.GetSize(); i += 2) {
            if (!src.FindComp(members[i], members[i + 1]))
                continue;
            const int r = Copy(src, dst, bExport, m_nRunMode);
            // A skipped component does not stop the run; any code other than CIF_SKIP or CIF_OK
            // ends the loop and leads to the rollback.
            if (r == CIF_SKIP)
                ++m_lSkipped;
            else if (r == CIF_OK)
                ++m_lCopied;
            else
                result = r;
        }
        if (result == CIF_OK) {
            result = CopyTempFiles(dst);
            // After a successful commit there is nothing left to roll back. If the commit throws,
            // the flag is still set and the cleanup below rolls back.
            begun = result != CIF_OK;
        }
    } catch (CDaoException* e) {
        e->Delete();
        result = CIF_ERR_DAO;
    }
    // The cleanup has its own handler, so an exception here neither escapes nor replaces the
    // result already found. The commit on the source merely ends its read transaction.
    try {
        if (begun)
            DeleteTempFiles(dst);
        if (reading)
            src.GetDatabase()->CommitTrans();
    } catch (CDaoException* e) {
        e->Delete();
    }
    // The rollback took the copied components away again, so none are reported as copied.
    if (result != CIF_OK)
        m_lCopied = 0;
    // This points to the local dst and must not outlive the call.
    m_pRunDst = nullptr;
    m_hRunWnd = nullptr;
    return result;
}

// Copies the current record of src. The update hook decides first, before anything is written;
// then the record is stored, followed by the subset and class data chosen by the part bits.
// CIF_SKIP means nothing was written, and any other hook failure becomes CIF_ERR_HOOK.
int CIF_SBIE::Copy(CIF_SDB& src, CIF_SDB& dst, BOOL bExport, int)
{
    const int sel = bExport ? UpdateExport(src) : UpdateImport(src);
    if (sel == CIF_SKIP)
        return CIF_SKIP;
    if (sel != CIF_OK)
        return CIF_ERR_HOOK;
    dst.m_strKind = src.m_strKind;
    dst.m_strKey = src.m_strKey;
    dst.m_strName = src.m_strName;
    // a component whose attributes lived in the source's own file has
    // them in the destination's now
    const BOOL own = !src.m_strAttrPath.IsEmpty() && FullPath(src.m_strAttrPath).CompareNoCase(src.GetPath()) == 0;
    // A path to some other file, or an empty one, is taken over unchanged.
    dst.m_strAttrPath = own ? dst.GetPath() : src.m_strAttrPath;
    dst.m_data.Copy(src.m_data);
    dst.PutComp();
    if (UpdateCompInfo(src, dst) != CIF_OK)
        return CIF_ERR_HOOK;
    if ((m_nRunParts & 1) && UpdateSubsetInfo(src, dst) != CIF_OK)
        return CIF_ERR_HOOK;
    if ((m_nRunParts & 2) && UpdateBunruiInfo(src, dst) != CIF_OK)
        return CIF_ERR_HOOK;
    return CIF_OK;
}

// Fills the array with kind and key pairs. The pattern is tested against the key alone, so
// components of different kinds can match together.
int CIF_SBIE::GetMembers(CIF_SDB& db, LPCSTR lpszPattern, CStringArray& members)
{
    members.RemoveAll();
    const BOOL all = lstrcmpA(lpszPattern, "*") == 0;
    for (BOOL more = db.MoveFirstComp(); more; more = db.MoveNextComp())
        if (all || cifMatchPattern(lpszPattern, db.m_strKey)) {
            members.Add(db.m_strKind);
            members.Add(db.m_strKey);
        }
    return CIF_OK;
}

// No files are made: the open transaction holds the changes, CopyTempFiles commits them and
// DeleteTempFiles rolls them back.
int CIF_SBIE::CreateTempFiles(CIF_SDB& dst)
{
    dst.GetDatabase()->BeginTrans();
    return CIF_OK;
}

int CIF_SBIE::DeleteTempFiles(CIF_SDB& dst)
{
    dst.GetDatabase()->Rollback();
    return CIF_OK;
}

int CIF_SBIE::CopyTempFiles(CIF_SDB& dst)
{
    dst.GetDatabase()->CommitTrans();
    return CIF_OK;
}

int CIF_SBIE::UpdateImport(CIF_SDB& src)
{
    // a plain import leaves the destination's own components alone
    if (m_nRunMode == 1 && m_pRunDst && m_pRunDst->HasComp(src.m_strKind, src.m_strKey))
        return CIF_SKIP;
    return CIF_OK;
}

int CIF_SBIE::UpdateExport(CIF_SDB&) { return CIF_OK; }

int CIF_SBIE::UpdateCompInfo(CIF_SDB&, CIF_SDB&) { return CIF_OK; }

// Replaces the whole member list of the key. An empty list in the source therefore clears the one
// in the destination, while a destination without the table is left as it is.
int CIF_SBIE::UpdateSubsetInfo(CIF_SDB& src, CIF_SDB& dst)
{
    if (!dst.HasTable("ｻﾌﾞｾｯﾄ"))
        return CIF_OK;
    CStringArray members;
    src.GetSubset(src.m_strKey, members);
    dst.PutSubset(src.m_strKey, members);
    return CIF_OK;
}

int CIF_SBIE::UpdateBunruiInfo(CIF_SDB& src, CIF_SDB& dst)
{
    CString name;
    if (!dst.HasTable("分類") || !src.GetClass(src.m_strKind, &name))
        return CIF_OK;
    if (m_nRunMode == 1 && dst.GetClass(src.m_strKind, nullptr))
        return CIF_OK;   // a plain import only adds classes
    dst.PutClass(src.m_strKind, name);
    return CIF_OK;
}

// ---------------------------------------------------------------------------
// Difference merge.

CIF_CSabunMerge::CIF_CSabunMerge() : m_hWnd(nullptr), m_nLetter(0) {}

CIF_CSabunMerge::~CIF_CSabunMerge() = default;

// Merges each difference file of the folder into the main sub-database of the letter. Returns 1
// when all of them were merged or there were none, and 0 for a bad argument, a missing main file
// or at least one failed merge.
int CIF_CSabunMerge::SabunMerge(LPCSTR lpszFolder, int nLetter, HWND hWnd)
{
    if (!lpszFolder || !*lpszFolder || nLetter <= 0x20 || nLetter >= 0x7F)
        return 0;
    m_hWnd = hWnd;
    m_nLetter = nLetter;
    CString folder = lpszFolder;
    if (folder.Right(1) != "\\" && folder.Right(1) != "/")
        folder += "\\";
    CString main;
    // Letter A gives SUBA.sdb as the main file and SUBA_*.sdb as its differences.
    main.Format("%sSUB%c.sdb", (LPCSTR)folder, nLetter);
    if (::GetFileAttributesA(main) == INVALID_FILE_ATTRIBUTES)
        return 0;
    CString pattern;
    pattern.Format("%sSUB%c_*.sdb", (LPCSTR)folder, nLetter);
    std::vector<std::string> diffs;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(pattern, &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                diffs.push_back(std::string(folder) + fd.cFileName);
        } while (::FindNextFileA(h, &fd));
        ::FindClose(h);
    }
    // The order of the merges matters, since a later file overwrites the same component from an
    // earlier one, and the file search promises no order. Names compare as text, so SUBA_10.sdb
    // comes before SUBA_2.sdb.
    std::sort(diffs.begin(), diffs.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    int ok = 1;
    for (const std::string& diff : diffs) {
        BOOL opened = FALSE;
        try {
            // Both objects live only inside the try block, so the files are closed again before
            // ImportStep opens them anew.
            CIF_SDB d(0x3FFF, 1, nullptr, 0), m(0x3FFF, 1, nullptr, 0);
            opened = d.Open(diff.c_str(), CIF_OPEN_READ) && m.Open(main, CIF_OPEN_WRITE);
            if (opened) {
                // the deletions are one unit on the main sub-database
                d.GetDatabase()->BeginTrans();
                m.GetDatabase()->BeginTrans();
                for (BOOL more = d.MoveFirstComp(); more; more = d.MoveNextComp())
                    if (m.FindComp(d.m_strKind, d.m_strKey))
                        DeleteAttrRecords(d.m_strKey, &m);
                m.GetDatabase()->CommitTrans();
                d.GetDatabase()->CommitTrans();
            }
        } catch (CDaoException* e) {
            e->Delete();
            opened = FALSE;
        }
        CString s = diff.c_str(), t = main;
        // A difference file is deleted only once its import has been committed. One that fails
        // stays in the folder, and the loop goes on with the next.
        if (opened && ImportStep(&s, &t) == CIF_OK)
            ::DeleteFileA(diff.c_str());
        else
            ok = 0;
    }
    m_hWnd = nullptr;
    return ok;
}

int CIF_CSabunMerge::DeleteAttrRecords(LPCSTR, CIF_SDB*) { return 1; }

int CIF_CSabunMerge::ImportStep(CString* pSrc, CString* pDst)
{
    if (!pSrc || !pDst)
        return CIF_ERR_PARAM;
    // Mode 2 lets the difference replace existing components, and flag 0 keeps the import from
    // creating a missing destination.
    CIF_SBIE exchange;
    return exchange.Import(*pSrc, *pDst, m_hWnd, 2, 0, "*");
}

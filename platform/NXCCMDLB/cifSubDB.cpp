// Component sub-databases: the open sub-database with its current
// component record, long names and key patterns (see NXCCMDLB/CIF_SubDB.h).
#include "NXCCMDLB/CIF_SubDB.h"
#include "cp932.h"
#include <vector>

namespace {

// Open sub-databases of the process, in the order they were opened.
std::vector<CIF_SDB*>& OpenList()
{
    // Holds plain pointers without owning them: Open adds an object and Close takes it out, so an
    // entry does not outlive its object.
    static std::vector<CIF_SDB*> list;
    return list;
}

// Gives the one spelling under which open sub-databases are stored and looked up. If the path
// cannot be expanded or is too long for the buffer, the text is used as given.
CString FullPath(LPCSTR psz)
{
    char buf[MAX_PATH];
    char* name = nullptr;
    const DWORD n = ::GetFullPathNameA(psz, MAX_PATH, buf, &name);
    return n > 0 && n < MAX_PATH ? CString(buf) : CString(psz);
}

void MakeField(CDaoTableDef& td, LPCSTR name, short type, long size, BOOL bZeroLength = TRUE)
{
    CDaoFieldInfo f;
    f.m_strName = name;
    f.m_nType = type;
    f.m_lSize = size;
    f.m_lAttributes = type == dbText ? dbVariableField : dbFixedField;
    // Empty strings can be allowed for text and memo fields only; other types always get FALSE.
    f.m_bAllowZeroLength = type == dbText || type == dbMemo ? bZeroLength : FALSE;
    td.CreateField(f);
}

void MakeIndex(CDaoTableDef& td, LPCSTR name, std::initializer_list<LPCSTR> fields, BOOL bPrimary)
{
    std::vector<CDaoIndexFieldInfo> f(fields.size());
    size_t i = 0;
    for (LPCSTR p : fields)
        f[i++].m_strName = p;
    CDaoIndexInfo ix;
    ix.m_strName = name;
    ix.m_pFieldInfos = f.data();
    ix.m_nFields = (short)f.size();
    ix.m_bPrimary = bPrimary;
    ix.m_bUnique = bPrimary;
    td.CreateIndex(ix);
    ix.m_pFieldInfos = nullptr;   // borrowed
}

// Shared by MakeTables and cifLgNmRegLongName, which adds the table to a sub-database that lacks
// it.
void MakeLongNameTable(CDaoDatabase* db)
{
    CDaoTableDef td(db);
    td.Create("長名称");
    MakeField(td, "部品ｷｰ", dbText, 64);
    MakeField(td, "長名称", dbText, 255);
    MakeIndex(td, "PrimaryKey", {"部品ｷｰ"}, TRUE);
    td.Append();
}

// ReadCurrent reads these columns by position, so their order must stay the same here, in the
// ST_FIND query and in ReadCurrent.
const char kSelectComp[] = "SELECT [分類], [部品ｷｰ], [名称], [属性表], [ﾃﾞｰﾀ] FROM [部品]";

} // namespace

// Nothing is opened yet; Open does that. With a database in pDb the object works on that one,
// otherwise it creates its own.
CIF_SDB::CIF_SDB(DWORD dwTables, int nOwn, CDaoDatabase* pDb, int)
    : m_dwTables(dwTables), m_nOwn(nOwn), m_pDb(nullptr), m_pGiven(pDb), m_nMode(CIF_OPEN_READ), m_pScan(nullptr),
      m_stmts{}
{
}

CIF_SDB::~CIF_SDB() { Close(); }

// Each of the low four bits of m_dwTables asks for one table, so 0x3FFF makes all four. Without
// bit 1 a new file lacks the component table and Open then refuses it.
void CIF_SDB::MakeTables()
{
    if (m_dwTables & 1) {
        CDaoTableDef td(m_pDb);
        td.Create("部品");
        MakeField(td, "分類", dbText, 64);
        MakeField(td, "部品ｷｰ", dbText, 64);
        MakeField(td, "名称", dbText, 128);
        MakeField(td, "属性表", dbText, 255);
        MakeField(td, "ﾃﾞｰﾀ", dbLongBinary, 0);
        MakeIndex(td, "PrimaryKey", {"分類", "部品ｷｰ"}, TRUE);
        td.Append();
    }
    if (m_dwTables & 2) {
        CDaoTableDef td(m_pDb);
        td.Create("分類");
        MakeField(td, "分類", dbText, 64);
        MakeField(td, "名称", dbText, 128);
        MakeIndex(td, "PrimaryKey", {"分類"}, TRUE);
        td.Append();
    }
    if (m_dwTables & 4) {
        CDaoTableDef td(m_pDb);
        td.Create("ｻﾌﾞｾｯﾄ");
        MakeField(td, "部品ｷｰ", dbText, 64);
        MakeField(td, "番号", dbLong, 4);
        MakeField(td, "子部品ｷｰ", dbText, 64);
        MakeIndex(td, "PrimaryKey", {"部品ｷｰ", "番号"}, TRUE);
        td.Append();
    }
    if (m_dwTables & 8)
        MakeLongNameTable(m_pDb);
}

BOOL CIF_SDB::Open(LPCSTR lpszPath, int nMode)
{
    // Drops whatever was open before, so one object can be opened again and again.
    Close();
    if (!lpszPath || !*lpszPath || nMode < CIF_OPEN_READ || nMode > CIF_OPEN_WRITE)
        return FALSE;
    m_nMode = nMode;
    const CString path = FullPath(lpszPath);
    try {
        if (m_pGiven) {
            m_pDb = m_pGiven;
            // A given database that is already open is used as it is; the path and mode then do
            // not reopen it.
            if (!m_pDb->IsOpen())
                m_pDb->Open(path, FALSE, nMode == CIF_OPEN_READ);
        } else {
            m_pDb = new CDaoDatabase;
            // A missing file is made only in create mode. An existing file keeps its contents in
            // that mode and is simply opened for writing.
            if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
                if (nMode != CIF_OPEN_CREATE) {
                    Close();
                    return FALSE;
                }
                m_pDb->Create(path);
                // The tables are created in one transaction, so they appear together or not at
                // all.
                m_pDb->BeginTrans();
                MakeTables();
                m_pDb->CommitTrans();
            } else
                m_pDb->Open(path, FALSE, nMode == CIF_OPEN_READ);
        }
        if (!HasTable("部品")) {
            Close();
            return FALSE;
        }
    } catch (CDaoException* e) {
        e->Delete();
        Close();
        return FALSE;
    }
    // The path is set last because IsOpen tests it: an object whose opening failed halfway does
    // not count as open.
    m_strPath = path;
    OpenList().push_back(this);
    return TRUE;
}

// Statements go before the database they were prepared on. Repeated calls do no harm, since every
// pointer is cleared, and a failed Open relies on this to clean up.
void CIF_SDB::Close()
{
    delete m_pScan;
    m_pScan = nullptr;
    for (CDaoStatement*& p : m_stmts) {
        delete p;
        p = nullptr;
    }
    auto& list = OpenList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) {
            list.erase(list.begin() + (ptrdiff_t)i);
            break;
        }
    if (m_pDb) {
        // A database created by Open is deleted; one given by the caller is never deleted, and is
        // closed only if m_nOwn is set.
        if (m_pDb != m_pGiven)
            delete m_pDb;
        else if (m_nOwn)
            m_pDb->Close();
    }
    m_pDb = nullptr;
    m_strPath.Empty();
}

BOOL CIF_SDB::IsOpen() const { return m_pDb && m_pDb->IsOpen() && !m_strPath.IsEmpty(); }

// Searches from the newest entry, so when a file is open several times the last one opened is
// returned. The caller gets a borrowed pointer that is valid until that object is closed or
// destroyed.
CIF_SDB* CIF_SDB::FindOpen(LPCSTR lpszPath)
{
    if (!lpszPath || !*lpszPath)
        return nullptr;
    const CString path = FullPath(lpszPath);
    auto& list = OpenList();
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]->m_strPath.CompareNoCase(path) == 0)
            return list[i];
    return nullptr;
}

BOOL CIF_SDB::HasTable(LPCSTR lpszTable)
{
    // Tests the database itself and not IsOpen, because Open calls this before the path is set.
    if (!m_pDb || !m_pDb->IsOpen())
        return FALSE;
    CDaoStatement st(m_pDb, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
    st.Bind(1, lpszTable);
    return st.Step();
}

// Prepares each statement on first use and keeps it until Close. The texts are picked by the ST_
// constants, so both must stay in the same order. As there is one object per text, asking for a
// statement again resets any read still running on it.
CDaoStatement& CIF_SDB::Stmt(int nWhich)
{
    static const char* const sql[ST_COUNT] = {
        "SELECT [分類], [部品ｷｰ], [名称], [属性表], [ﾃﾞｰﾀ] FROM [部品] WHERE [分類]=?1 AND [部品ｷｰ]=?2",
        "DELETE FROM [部品] WHERE [分類]=?1 AND [部品ｷｰ]=?2",
        "INSERT OR REPLACE INTO [部品] ([分類], [部品ｷｰ], [名称], [属性表], [ﾃﾞｰﾀ]) VALUES (?1, ?2, ?3, ?4, ?5)",
        "DELETE FROM [ｻﾌﾞｾｯﾄ] WHERE [部品ｷｰ]=?1",
        "INSERT INTO [ｻﾌﾞｾｯﾄ] ([部品ｷｰ], [番号], [子部品ｷｰ]) VALUES (?1, ?2, ?3)",
        "SELECT [子部品ｷｰ] FROM [ｻﾌﾞｾｯﾄ] WHERE [部品ｷｰ]=?1 ORDER BY [番号]",
        "SELECT [名称] FROM [分類] WHERE [分類]=?1",
        "INSERT OR REPLACE INTO [分類] ([分類], [名称]) VALUES (?1, ?2)",
    };
    // Throws instead of returning an error, so callers need a handler for CDaoException.
    if (!IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (!m_stmts[nWhich])
        m_stmts[nWhich] = new CDaoStatement(m_pDb, sql[nWhich]);
    m_stmts[nWhich]->Reset();
    return *m_stmts[nWhich];
}

void CIF_SDB::ReadCurrent(CDaoStatement& st)
{
    m_strKind = st.GetText(0);
    m_strKey = st.GetText(1);
    m_strName = st.GetText(2);
    m_strAttrPath = st.GetText(3);
    st.GetBlob(4, m_data);
}

// Starts a scan ordered by kind and key, replacing any earlier one. The scan has its own
// statement, so FindComp can be called meanwhile without losing the position, though it does
// overwrite the current record.
BOOL CIF_SDB::MoveFirstComp()
{
    delete m_pScan;
    m_pScan = nullptr;
    if (!IsOpen())
        return FALSE;
    m_pScan = new CDaoStatement(m_pDb, CString(kSelectComp) + " ORDER BY [分類], [部品ｷｰ]");
    return MoveNextComp();
}

BOOL CIF_SDB::MoveNextComp()
{
    if (!m_pScan)
        return FALSE;
    // At the end the scan is freed, so further calls return FALSE, and the last record read stays
    // in the members.
    if (!m_pScan->Step()) {
        delete m_pScan;
        m_pScan = nullptr;
        return FALSE;
    }
    ReadCurrent(*m_pScan);
    return TRUE;
}

// Makes the component found the current record; when there is none, the members keep their old
// values.
BOOL CIF_SDB::FindComp(LPCSTR lpszKind, LPCSTR lpszKey)
{
    CDaoStatement& st = Stmt(ST_FIND);
    st.Bind(1, lpszKind ? lpszKind : "");
    st.Bind(2, lpszKey ? lpszKey : "");
    const BOOL found = st.Step();
    if (found)
        ReadCurrent(st);
    // Ends the read at once, so that the cached statement does not stay active on the database.
    st.Reset();
    return found;
}

// Asks the same query as FindComp but leaves the current record alone, so a caller can test for a
// component while filling the members for PutComp.
BOOL CIF_SDB::HasComp(LPCSTR lpszKind, LPCSTR lpszKey)
{
    CDaoStatement& st = Stmt(ST_FIND);
    st.Bind(1, lpszKind ? lpszKind : "");
    st.Bind(2, lpszKey ? lpszKey : "");
    const BOOL found = st.Step();
    st.Reset();
    return found;
}

// Writes the current record. A row with the same kind and key is replaced, as these two form the
// primary key.
void CIF_SDB::PutComp()
{
    CDaoStatement& st = Stmt(ST_INSERT);
    st.Bind(1, m_strKind);
    st.Bind(2, m_strKey);
    st.Bind(3, m_strName);
    st.Bind(4, m_strAttrPath);
    st.BindBlob(5, m_data.GetData(), (int)m_data.GetSize());
    st.Run();
}

void CIF_SDB::DeleteComp(LPCSTR lpszKind, LPCSTR lpszKey)
{
    CDaoStatement& st = Stmt(ST_DELETE);
    st.Bind(1, lpszKind);
    st.Bind(2, lpszKey);
    st.Run();
    // The subset table is optional, and preparing a statement on a missing table would throw.
    if (HasTable("ｻﾌﾞｾｯﾄ")) {
        CDaoStatement& sub = Stmt(ST_SUBDEL);
        sub.Bind(1, lpszKey);
        sub.Run();
    }
}

long CIF_SDB::GetCompCount()
{
    if (!IsOpen())
        return 0;
    CDaoStatement st(m_pDb, "SELECT count(*) FROM [部品]");
    st.Step();
    return (long)st.GetInt(0);
}

BOOL CIF_SDB::GetClass(LPCSTR lpszKind, CString* pName)
{
    // A sub-database without the class table simply has no classes. Checking first avoids an
    // exception from Stmt.
    if (!HasTable("分類"))
        return FALSE;
    CDaoStatement& st = Stmt(ST_CLASSGET);
    st.Bind(1, lpszKind);
    const BOOL found = st.Step();
    if (found && pName)
        *pName = st.GetText(0);
    st.Reset();
    return found;
}

void CIF_SDB::PutClass(LPCSTR lpszKind, LPCSTR lpszName)
{
    CDaoStatement& st = Stmt(ST_CLASSPUT);
    st.Bind(1, lpszKind);
    st.Bind(2, lpszName ? lpszName : "");
    st.Run();
}

void CIF_SDB::GetSubset(LPCSTR lpszKey, CStringArray& members)
{
    members.RemoveAll();
    if (!HasTable("ｻﾌﾞｾｯﾄ"))
        return;
    CDaoStatement& st = Stmt(ST_SUBGET);
    st.Bind(1, lpszKey);
    while (st.Step())
        members.Add(st.GetText(0));
    st.Reset();
}

// The old rows are deleted first, so nothing is left over when the new list is shorter. The caller
// must make sure that the table exists.
void CIF_SDB::PutSubset(LPCSTR lpszKey, const CStringArray& members)
{
    CDaoStatement& del = Stmt(ST_SUBDEL);
    del.Bind(1, lpszKey);
    del.Run();
    for (INT_PTR i = 0; i < members.GetSize(); ++i) {
        CDaoStatement& add = Stmt(ST_SUBADD);
        add.Bind(1, lpszKey);
        // Numbers start at 1 and follow the array, so three members get 1, 2 and 3. GetSubset
        // sorts by this number and returns them in the same order.
        add.Bind(2, (long long)(i + 1));
        add.Bind(3, members[i]);
        add.Run();
    }
}

// ---------------------------------------------------------------------------
// Long names.

BOOL cifLgNmGetLongName(CIF_SDB* pDb, LPCSTR lpszKey, CString* pName)
{
    // Cleared before any check, so the caller never sees an old name after FALSE.
    if (pName)
        pName->Empty();
    if (!pDb || !pDb->IsOpen() || !lpszKey)
        return FALSE;
    try {
        if (!pDb->HasTable("長名称"))
            return FALSE;
        CDaoStatement st(pDb->GetDatabase(), "SELECT [長名称] FROM [長名称] WHERE [部品ｷｰ]=?1");
        st.Bind(1, lpszKey);
        if (!st.Step())
            return FALSE;
        const CString name = st.GetText(0);
        // An empty stored name counts as no name, so registering an empty one has the effect of
        // removing it for this function.
        if (name.IsEmpty())
            return FALSE;
        if (pName)
            *pName = name;
        return TRUE;
    } catch (CDaoException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL cifLgNmRegLongName(CIF_SDB* pDb, LPCSTR lpszKey, LPCSTR lpszName)
{
    // Needs a writable sub-database and a key that is not empty.
    if (!pDb || !pDb->IsOpen() || pDb->IsReadOnly() || !lpszKey || !*lpszKey)
        return FALSE;
    try {
        // The table is added on the first registration, so older callers of the file need not have
        // it.
        if (!pDb->HasTable("長名称"))
            MakeLongNameTable(pDb->GetDatabase());
        CDaoStatement st(pDb->GetDatabase(), "INSERT OR REPLACE INTO [長名称] ([部品ｷｰ], [長名称]) VALUES (?1, ?2)");
        st.Bind(1, lpszKey);
        st.Bind(2, lpszName ? lpszName : "");
        st.Run();
        return TRUE;
    } catch (CDaoException* e) {
        e->Delete();
        return FALSE;
    }
}

// ---------------------------------------------------------------------------
// Key patterns.

BOOL cifMatchPattern(LPCSTR lpszPattern, LPCSTR lpszText)
{
    // Matches the whole text, where '*' stands for any run of characters, also an empty one, and
    // '?' for exactly one. Letter case counts.
    if (!lpszPattern || !lpszText)
        return FALSE;
    const char* p = lpszPattern;
    const char* t = lpszText;
    const char* star = nullptr;   // the pattern after the last '*'
    const char* mark = nullptr;   // the text where that '*' began to match
    while (*t) {
        // Steps by whole characters of one or two bytes, so '?' takes a complete double-byte
        // character and a comparison cannot start in the middle of one.
        const size_t tl = Cp932CharLen(t);
        if (*p == '*') {
            // Only the latest '*' has to be remembered: the part before it has already matched,
            // and letting an earlier one take more could not help.
            star = ++p;
            mark = t;
            continue;
        }
        if (*p) {
            const size_t pl = Cp932CharLen(p);
            if ((*p == '?' && pl == 1) || (pl == tl && memcmp(p, t, pl) == 0)) {
                p += pl;
                t += tl;
                continue;
            }
        }
        // With no '*' to fall back on, a mismatch is final. Otherwise the search resumes one
        // character further on. For "A*C" against "ABCBC", the first C matches but text remains,
        // so the '*' grows from "B" to "BCB" and the last C completes the match.
        if (!star)
            return FALSE;
        // the last '*' takes one more character of the text
        mark += Cp932CharLen(mark);
        t = mark;
        p = star;
    }
    // The text is used up, so what remains of the pattern may consist of '*' alone: "A*" matches
    // "A", but "A?" does not.
    while (*p == '*')
        ++p;
    return *p == 0;
}

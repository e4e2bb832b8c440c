// The DAO stand-in on SQLite: errors, names, workspace and database (see
// afx/afxdao.h).
#include "daoint.h"
#include <cstdio>
#include <cstring>

// Opens, creates and closes SQLite files behind the DAO classes and turns failures into thrown
// CDaoException objects. Names and SQL come in as code page 932, pass through Utf8 on the way to
// SQLite and come back through Narrow. Statements run through Exec or Stmt; when one fails,
// ThrowSqlite picks a DAO error number and AfxThrowDaoError throws it. An open database stands in
// its workspace's m_databases, which the workspace walks to begin and end transactions on all of
// them, and Close takes it off again. m_nTrans is the nesting depth and also names the savepoints,
// so each BeginTrans needs its own CommitTrans or Rollback.
IMPLEMENT_DYNAMIC(CDaoException, CException)
IMPLEMENT_DYNAMIC(CDaoWorkspace, CObject)
IMPLEMENT_DYNAMIC(CDaoDatabase, CObject)

// ---------------------------------------------------------------------------
// Errors.

CDaoException::CDaoException() : m_scode(S_OK), m_nAfxDaoError(NO_AFX_DAO_ERROR), m_pErrorInfo(nullptr) {}
// The exception owns its error record; m_pErrorInfo is null when AfxThrowDaoException made it, and
// deleting null does nothing.
CDaoException::~CDaoException() { delete m_pErrorInfo; }

// Nothing to fetch here: AfxThrowDaoError fills m_pErrorInfo before the throw.
void CDaoException::GetErrorInfo(int) {}

BOOL CDaoException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    // The help context is zeroed before the buffer is checked, so it is set even when the result
    // is FALSE.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || !nMaxError)
        return FALSE;
    CString s;
    if (m_pErrorInfo)
        s.Format("%ld: %s", m_pErrorInfo->m_lErrorCode, (LPCSTR)m_pErrorInfo->m_strDescription);
    else
        s.Format("DAO error %d", m_nAfxDaoError);
    // Copies at most nMaxError - 1 characters and adds the ending zero, so a long message is cut
    // to the buffer.
    lstrcpynA(lpszError, s, (int)nMaxError);
    return TRUE;
}

// Throws an error that has only the class library's own number and no m_pErrorInfo;
// GetErrorMessage then shows "DAO error" and that number. The object is thrown by pointer, so the
// handler that ends the error has to delete it.
void AFXAPI AfxThrowDaoException(int nAfxDaoError, SCODE scode)
{
    CDaoException* e = new CDaoException;
    e->m_nAfxDaoError = nAfxDaoError;
    e->m_scode = scode;
    throw e;
}

// Throws an error with a DAO number and a text, which GetErrorMessage joins as "3024: Could not
// find file ...". A null description becomes an empty text.
void AFXAPI AfxThrowDaoError(long lErrorCode, LPCSTR lpszDescription)
{
    CDaoException* e = new CDaoException;
    e->m_pErrorInfo = new CDaoErrorInfo;
    e->m_pErrorInfo->m_lErrorCode = lErrorCode;
    e->m_pErrorInfo->m_strSource = "DAO.Database";
    e->m_pErrorInfo->m_strDescription = lpszDescription ? lpszDescription : "";
    e->m_scode = E_FAIL;
    throw e;
}

namespace daoint {

// Goes through UTF-16, as Windows has no direct conversion between the two code pages. Null and
// empty text both give an empty string.
std::string Utf8(LPCSTR psz)
{
    if (!psz || !*psz)
        return std::string();
    // With a length of -1 the count includes the ending zero, so w and s are made one longer than
    // the text; the resize below takes that zero off again.
    const int n = ::MultiByteToWideChar(932, 0, psz, -1, nullptr, 0);
    std::wstring w((size_t)(n > 0 ? n : 1), L'\0');
    ::MultiByteToWideChar(932, 0, psz, -1, &w[0], n);
    const int m = ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s((size_t)(m > 0 ? m : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], m, nullptr, nullptr);
    s.resize(std::strlen(s.c_str()));
    return s;
}

// The way back from UTF-8. nBytes is the length in bytes, or -1 for a zero-terminated text; null,
// zero length and a failed conversion give an empty string.
CString Narrow(const char* utf8, int nBytes)
{
    if (!utf8 || nBytes == 0)
        return CString();
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8, nBytes, nullptr, 0);
    if (n <= 0)
        return CString();
    std::wstring w((size_t)n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, nBytes, &w[0], n);
    const int m = ::WideCharToMultiByte(932, 0, w.c_str(), n, nullptr, 0, nullptr, nullptr);
    std::string s((size_t)(m > 0 ? m : 0), '\0');
    if (m > 0)
        ::WideCharToMultiByte(932, 0, w.c_str(), n, &s[0], m, nullptr, nullptr);
    // Measured again because with nBytes of -1 the count m includes the ending zero. The result
    // therefore ends at the first zero byte.
    return CString(s.c_str(), (int)std::strlen(s.c_str()));
}

// Makes an SQL identifier: a quote inside the name is doubled, so a"b becomes "a""b" and cannot
// end the identifier early. The name must already be UTF-8.
std::string Quote(const std::string& name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

std::string QuoteName(LPCSTR psz) { return Quote(Utf8(psz)); }

// The same for an SQL text value, with single quotes: it's becomes 'it''s'.
std::string Literal(const std::string& text)
{
    std::string q = "'";
    for (char c : text) {
        if (c == '\'')
            q += '\'';
        q += c;
    }
    return q + "'";
}

void CheckName(LPCSTR psz)
{
    const size_t n = psz ? std::strlen(psz) : 0;
    BOOL ok = n > 0 && n <= 64 && psz[0] != ' ';
    for (size_t i = 0; ok && i < n; ++i) {
        const unsigned char c = (unsigned char)psz[i];
        // The second byte of a double-byte character may have the code of a forbidden sign: in
        // 0x83 0x5B the 0x5B is also the code of [. Both bytes are skipped together so that such
        // names pass.
        if (Cp932IsLead(c) && i + 1 < n) {
            ++i;
            continue;
        }
        ok = c >= 0x20 && c != '.' && c != '!' && c != '`' && c != '[' && c != ']';
    }
    if (!ok) {
        CString s;
        s.Format("'%s' is not a valid name.", psz ? psz : "");
        AfxThrowDaoError(3125, s);
    }
}

// lDaoCode, if not 0, is used as the DAO number whatever rc is; with 0 the number is chosen from
// rc. db may be null once the connection is closed, and the text then comes from rc alone.
void ThrowSqlite(sqlite3* db, int rc, long lDaoCode)
{
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The message belongs to the connection and the next SQLite call may change it, so it is
    // copied first.
    CString text = Narrow(msg, -1);
    long code = lDaoCode;
    if (!code) {
        switch (rc) {
        // These two and NOTNULL are extended codes, which is why callers pass
        // sqlite3_extended_errcode: the plain code would be SQLITE_CONSTRAINT for all three and
        // end in the default case.
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY: code = 3022; break;
        case SQLITE_CONSTRAINT_NOTNULL: code = 3315; break;
        case SQLITE_READONLY: code = 3027; break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: code = 3260; break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: code = 3049; break;
        case SQLITE_CANTOPEN: code = 3051; break;
        case SQLITE_FULL: code = 3035; break;
        default: code = 3146; break;
        }
    }
    AfxThrowDaoError(code, text);
}

void Exec(sqlite3* db, const std::string& sql)
{
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqlite(db, sqlite3_extended_errcode(db), 0);
}

// A throw from the constructor means the destructor does not run, so m_p must hold nothing to
// finalize at that point.
Stmt::Stmt(sqlite3* db, const std::string& sql) : m_db(db)
{
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), (int)sql.size(), &m_p, nullptr);
    if (rc != SQLITE_OK) {
        m_p = nullptr;
        ThrowSqlite(db, sqlite3_extended_errcode(db), 0);
    }
}
Stmt::~Stmt() { sqlite3_finalize(m_p); }
bool Stmt::Step()
{
    const int rc = sqlite3_step(m_p);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    ThrowSqlite(m_db, sqlite3_extended_errcode(m_db), 0);
}
CString Stmt::Text(int i) const
{
    // The text is asked for before its length, because the call may convert the column and
    // sqlite3_column_bytes then counts the converted text. An SQL NULL gives a null pointer, which
    // Narrow turns into an empty string.
    const char* p = (const char*)sqlite3_column_text(m_p, i);
    return Narrow(p, sqlite3_column_bytes(m_p, i));
}

// Gives the table's stored name in pExact, which callers then quote into their SQL. pExact is left
// alone when the table is not found.
bool TableExists(sqlite3* db, LPCSTR pszName, std::string* pExact)
{
    Stmt st(db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?1");
    const std::string n = Utf8(pszName);
    sqlite3_bind_text(st, 1, n.c_str(), (int)n.size(), SQLITE_TRANSIENT);
    if (!st.Step())
        return false;
    if (pExact)
        *pExact = (const char*)sqlite3_column_text(st, 0);
    return true;
}

} // namespace daoint

using namespace daoint;

// ---------------------------------------------------------------------------
// Workspace.

CDaoWorkspace::CDaoWorkspace() : m_bTrans(FALSE) {}
// Databases may outlive the workspace; with m_pWorkspace cleared, their Close does not reach into
// the destroyed list.
CDaoWorkspace::~CDaoWorkspace()
{
    for (CDaoDatabase* db : m_databases)
        db->m_pWorkspace = nullptr;
}

CDaoWorkspace* CDaoWorkspace::GetDefault()
{
    static CDaoWorkspace theDefault;
    return &theDefault;
}

void CDaoWorkspace::BeginTrans()
{
    for (CDaoDatabase* db : m_databases)
        db->BeginTrans();
    m_bTrans = TRUE;
}

void CDaoWorkspace::CommitTrans()
{
    for (CDaoDatabase* db : m_databases)
        db->CommitTrans();
    m_bTrans = FALSE;
}

void CDaoWorkspace::Rollback()
{
    for (CDaoDatabase* db : m_databases)
        db->Rollback();
    m_bTrans = FALSE;
}

// ---------------------------------------------------------------------------
// Database.

CDaoDatabase::CDaoDatabase(CDaoWorkspace* pWorkspace)
    : m_pWorkspace(pWorkspace ? pWorkspace : CDaoWorkspace::GetDefault()), m_pDb(nullptr), m_bReadOnly(FALSE),
      m_nTrans(0), m_lAffected(0)
{
}

CDaoDatabase::~CDaoDatabase() { Close(); }


void CDaoDatabase::Open(LPCSTR lpszName, BOOL bExclusive, BOOL bReadOnly, LPCSTR)
{
    Close();
    if (!lpszName || !*lpszName)
        AfxThrowDaoError(3044, "No database name.");
    const DWORD attr = ::GetFileAttributesA(lpszName);
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) {
        CString s;
        s.Format("Could not find file '%s'.", lpszName);
        AfxThrowDaoError(3024, s);
    }
    // A file marked read-only is opened as such even if the caller asked for writing, and
    // m_bReadOnly then records it.
    if (attr & FILE_ATTRIBUTE_READONLY)
        bReadOnly = TRUE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(Utf8(lpszName).c_str(), &db, bReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand out a connection even when the open fails, and it has to be closed. The
        // error is then thrown with a null db, since its message can no longer be read from there.
        sqlite3_close_v2(db);
        ThrowSqlite(nullptr, rc, 3051);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    try {
        // a file that is no database fails here, not at the first query
        Exec(db, "SELECT count(*) FROM sqlite_master");
        if (bExclusive)
            Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    } catch (CDaoException*) {
        sqlite3_close_v2(db);
        throw;
    }
    // The members are set only after the checks have passed, so an Open that throws leaves the
    // object closed and off the workspace's list.
    m_pDb = db;
    m_strName = lpszName;
    m_bReadOnly = bReadOnly;
    m_nTrans = 0;
    if (m_pWorkspace)
        m_pWorkspace->m_databases.push_back(this);
}

void CDaoDatabase::Create(LPCSTR lpszName, LPCSTR, int)
{
    Close();
    if (!lpszName || !*lpszName)
        AfxThrowDaoError(3044, "No database name.");
    if (::GetFileAttributesA(lpszName) != INVALID_FILE_ATTRIBUTES)
        AfxThrowDaoError(3204, "Database already exists.");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(Utf8(lpszName).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        ThrowSqlite(nullptr, rc, 3044);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    try {
        // the database's first page is written now: the file is a database
        Exec(db, "PRAGMA application_id=1146047281");
    } catch (CDaoException*) {
        // The connection is closed before the delete so that it no longer holds the file;
        // otherwise a failed Create would leave a file that blocks the next attempt with error
        // 3204.
        sqlite3_close_v2(db);
        ::DeleteFileA(lpszName);
        throw;
    }
    m_pDb = db;
    m_strName = lpszName;
    m_bReadOnly = FALSE;
    m_nTrans = 0;
    if (m_pWorkspace)
        m_pWorkspace->m_databases.push_back(this);
}

void CDaoDatabase::Close()
{
    if (!m_pDb)
        return;
    if (m_nTrans > 0)
        sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
    m_nTrans = 0;
    // The v2 close accepts statements that are still prepared, such as those of an open recordset;
    // SQLite frees the connection when the last of them is finalized.
    sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
    if (m_pWorkspace) {
        auto& v = m_pWorkspace->m_databases;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == this) {
                v.erase(v.begin() + (ptrdiff_t)i);
                break;
            }
    }
}

void CDaoDatabase::Check(int rc, long lDaoCode) const
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        ThrowSqlite(m_pDb, rc, lDaoCode);
}

namespace {
void RequireDb(const CDaoDatabase* p)
{
    if (!p || !p->IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
}
} // namespace

short CDaoDatabase::GetTableDefCount()
{
    RequireDb(this);
    // The underscore is a wildcard in LIKE, so it is escaped: sqlite_sequence is left out, but a
    // table named sqlite2 is counted.
    Stmt st(m_pDb, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    st.Step();
    return (short)sqlite3_column_int(st, 0);
}

void CDaoDatabase::GetTableDefInfo(int nIndex, CDaoTableDefInfo& info, DWORD dwInfoOptions)
{
    RequireDb(this);
    Stmt st(m_pDb, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                   "ORDER BY rowid LIMIT 1 OFFSET ?1");
    sqlite3_bind_int(st, 1, nIndex);
    // SQLite treats a negative OFFSET as 0, so a negative index has to be refused here or it would
    // return the first table.
    if (nIndex < 0 || !st.Step())
        AfxThrowDaoError(3265, "Item not found in this collection.");
    GetTableDefInfo(st.Text(0), info, dwInfoOptions);
}

void CDaoDatabase::GetTableDefInfo(LPCSTR lpszName, CDaoTableDefInfo& info, DWORD dwInfoOptions)
{
    RequireDb(this);
    std::string exact;
    if (!TableExists(m_pDb, lpszName, &exact))
        AfxThrowDaoError(3265, "Item not found in this collection.");
    info = CDaoTableDefInfo();
    info.m_strName = Narrow(exact.c_str(), (int)exact.size());
    info.m_bUpdatable = !m_bReadOnly;
    // Counting the records may read through the whole table, so it is done only when the options
    // ask for it.
    if (dwInfoOptions & (AFX_DAO_SECONDARY_INFO | AFX_DAO_ALL_INFO)) {
        Stmt n(m_pDb, "SELECT count(*) FROM " + Quote(exact));
        n.Step();
        info.m_lRecordCount = (long)sqlite3_column_int64(n, 0);
    }
}

void CDaoDatabase::DeleteTableDef(LPCSTR lpszName)
{
    RequireDb(this);
    std::string exact;
    if (!TableExists(m_pDb, lpszName, &exact)) {
        CString s;
        s.Format("Could not find table '%s'.", lpszName ? lpszName : "");
        AfxThrowDaoError(3011, s);
    }
    Exec(m_pDb, "DROP TABLE " + Quote(exact));
}

void CDaoDatabase::Execute(LPCSTR lpszSQL, int)
{
    RequireDb(this);
    Exec(m_pDb, Utf8(lpszSQL));
    m_lAffected = (long)sqlite3_changes(m_pDb);
}

// The outermost level is a real transaction and deeper ones are savepoints. The third nested call
// finds m_nTrans at 2, opens dao2 and leaves 3; the matching end takes dao2 again from 3 - 1.
// BEGIN IMMEDIATE claims the write lock at once, which a read-only connection cannot do.
void CDaoDatabase::BeginTrans()
{
    RequireDb(this);
    char sql[32];
    if (m_nTrans == 0)
        std::strcpy(sql, m_bReadOnly ? "BEGIN" : "BEGIN IMMEDIATE");
    else
        std::snprintf(sql, sizeof sql, "SAVEPOINT dao%d", m_nTrans);
    Exec(m_pDb, sql);
    ++m_nTrans;
}

void CDaoDatabase::CommitTrans()
{
    RequireDb(this);
    if (m_nTrans <= 0)
        AfxThrowDaoError(3034, "You tried to commit or rollback a transaction without first beginning a transaction.");
    char sql[32];
    if (m_nTrans == 1)
        std::strcpy(sql, "COMMIT");
    else
        std::snprintf(sql, sizeof sql, "RELEASE dao%d", m_nTrans - 1);
    Exec(m_pDb, sql);
    // Counted down only after the statement succeeded: a commit refused because the file is busy
    // leaves the transaction open for another try or a Rollback.
    --m_nTrans;
}

void CDaoDatabase::Rollback()
{
    RequireDb(this);
    if (m_nTrans <= 0)
        AfxThrowDaoError(3034, "You tried to commit or rollback a transaction without first beginning a transaction.");
    char sql[64];
    if (m_nTrans == 1)
        std::strcpy(sql, "ROLLBACK");
    else
        std::snprintf(sql, sizeof sql, "ROLLBACK TO dao%d; RELEASE dao%d", m_nTrans - 1, m_nTrans - 1);
    // Lowered before the statement, unlike in CommitTrans: SQLite may already have rolled back by
    // itself after an error, and the level must count as ended even if Exec throws.
    --m_nTrans;
    Exec(m_pDb, sql);
}

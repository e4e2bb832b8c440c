// Prepared statements on a database's connection (see afx/afxdao.h).
#include "daoint.h"
#include <cstring>

using namespace daoint;

// Wraps one SQLite prepared statement: the constructor compiles the SQL, the Bind methods fill its
// parameters, Step moves from row to row and the getters read the current row. A failure to
// prepare, bind or step becomes a DAO exception, so callers test no return codes. The database
// object must outlive the statement, because errors are reported through it.
CDaoStatement::CDaoStatement(CDaoDatabase* pDatabase, LPCSTR lpszSQL) : m_pDatabase(pDatabase), m_pStmt(nullptr)
{
    if (!pDatabase || !pDatabase->IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    const std::string sql = Utf8(lpszSQL);
    const int rc = sqlite3_prepare_v2(pDatabase->Handle(), sql.c_str(), (int)sql.size(), &m_pStmt, nullptr);
    if (rc != SQLITE_OK) {
        m_pStmt = nullptr;
        ThrowSqlite(pDatabase->Handle(), rc, 0);
    }
}

CDaoStatement::~CDaoStatement() { sqlite3_finalize(m_pStmt); }

void CDaoStatement::Bind(int nParam, LPCSTR lpszText)
{
    int rc;
    if (!lpszText)
        rc = sqlite3_bind_null(m_pStmt, nParam);
    else {
        const std::string u = Utf8(lpszText);
        // SQLITE_TRANSIENT makes SQLite copy the text, which it must, as u ends with this block.
        rc = sqlite3_bind_text(m_pStmt, nParam, u.data(), (int)u.size(), SQLITE_TRANSIENT);
    }
    m_pDatabase->Check(rc);
}

void CDaoStatement::Bind(int nParam, long long nValue)
{
    m_pDatabase->Check(sqlite3_bind_int64(m_pStmt, nParam, nValue));
}

void CDaoStatement::BindBlob(int nParam, const void* pData, int nBytes)
{
    static const char empty = 0;
    // SQLite binds NULL for a null blob pointer, so an empty blob gets a real address to stay an
    // empty blob.
    m_pDatabase->Check(sqlite3_bind_blob(m_pStmt, nParam, nBytes > 0 ? pData : &empty, nBytes > 0 ? nBytes : 0,
                                         SQLITE_TRANSIENT));
}

BOOL CDaoStatement::Step()
{
    const int rc = sqlite3_step(m_pStmt);
    if (rc == SQLITE_ROW)
        return TRUE;
    if (rc == SQLITE_DONE)
        return FALSE;
    // Ends the failed run so that the statement can be stepped again.
    sqlite3_reset(m_pStmt);
    ThrowSqlite(m_pDatabase->Handle(), rc, 0);
}

void CDaoStatement::Run()
{
    while (Step()) {
    }
    Reset();
}

void CDaoStatement::Reset()
{
    sqlite3_reset(m_pStmt);
    // sqlite3_reset alone keeps the old bindings; after this a parameter not bound again is NULL.
    sqlite3_clear_bindings(m_pStmt);
}

BOOL CDaoStatement::IsNull(int nColumn) const { return sqlite3_column_type(m_pStmt, nColumn) == SQLITE_NULL; }

CString CDaoStatement::GetText(int nColumn) const
{
    const char* p = (const char*)sqlite3_column_text(m_pStmt, nColumn);
    return p ? Narrow(p, sqlite3_column_bytes(m_pStmt, nColumn)) : CString();
}

long long CDaoStatement::GetInt(int nColumn) const { return sqlite3_column_int64(m_pStmt, nColumn); }

void CDaoStatement::GetBlob(int nColumn, CByteArray& out) const
{
    const void* p = sqlite3_column_blob(m_pStmt, nColumn);
    // Asked for after the blob, since reading the column may convert the value and change its
    // length.
    const int n = sqlite3_column_bytes(m_pStmt, nColumn);
    out.SetSize(n);
    if (n > 0)
        std::memcpy(out.GetData(), p, (size_t)n);
}

// Inside the DAO stand-in: texts between code page 932 and UTF-8, quoting,
// SQLite statements and errors.
#pragma once
#include "afx/afxdao.h"
#include "cp932.h"
#include <sqlite3.h>
#include <string>

namespace daoint {

std::string Utf8(LPCSTR psz);
CString Narrow(const char* utf8, int nBytes);
std::string Quote(const std::string& utf8Name);
std::string QuoteName(LPCSTR psz);
std::string Literal(const std::string& utf8Text);
// A DAO name: 1 to 64 bytes, no leading blank, no control character and
// none of . ! ` [ ] (error 3125).
void CheckName(LPCSTR psz);
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc, long lDaoCode);
void Exec(sqlite3* db, const std::string& sql);
bool TableExists(sqlite3* db, LPCSTR pszName, std::string* pExact = nullptr);

class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    operator sqlite3_stmt*() const { return m_p; }
    // true for a row, false at the end; an error throws.
    bool Step();
    CString Text(int i) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_p = nullptr;
};

// A savepoint that rolls back unless released.
class Savepoint {
public:
    explicit Savepoint(sqlite3* db) : m_db(db) { Exec(db, "SAVEPOINT daoddl"); }
    ~Savepoint()
    {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK TO daoddl", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "RELEASE daoddl", nullptr, nullptr, nullptr);
        }
    }
    void Release()
    {
        Exec(m_db, "RELEASE daoddl");
        m_db = nullptr;
    }

private:
    sqlite3* m_db;
};

// The declared column type of a DAO field, and back.
std::string DeclaredType(const CDaoFieldInfo& f);
void ParseDeclaredType(const char* decl, CDaoFieldInfo& f);

} // namespace daoint

// Table definitions of the DAO stand-in (see afx/afxdao.h).
#include "daoint.h"
#include <cctype>
#include <cstdlib>
#include <cstring>

// Keeps a table's fields and indexes as a cache over SQLite's schema and turns changes to them
// into SQL. A definition begun with Create gathers both in memory until Append writes the table
// and its indexes; one from Open changes the database at once. Adding or dropping a field or index
// there clears m_bLoaded, and the next Load reads the schema again. DAO types survive the trip as
// declared column types, written by DeclaredType and read by ParseDeclaredType. SQLite index names
// are shared by the whole database, so they carry the table's name in front.
IMPLEMENT_DYNAMIC(CDaoTableDef, CObject)

using namespace daoint;

CDaoIndexInfo::CDaoIndexInfo()
    : m_pFieldInfos(nullptr), m_nFields(0), m_bPrimary(FALSE), m_bUnique(FALSE), m_bClustered(FALSE),
      m_bIgnoreNulls(FALSE), m_bRequired(FALSE), m_bForeign(FALSE), m_lDistinctCount(0), m_bCleanupFieldInfo(FALSE)
{
}

CDaoIndexInfo::~CDaoIndexInfo()
{
    // The flag says that this object owns the array. GetIndexInfo sets it; an array supplied by a
    // caller with the flag FALSE is left to that caller.
    if (m_bCleanupFieldInfo)
        delete[] m_pFieldInfos;
}

namespace daoint {

// Gives the column type to write in the SQL. SQLite keeps this text as it stands, so it also
// carries what SQLite has no place for: a dbText field of size 50 that allows empty strings
// becomes "VARCHAR ZEROLEN(50)", and a dbLong with dbAutoIncrField becomes "COUNTER". An unknown
// type throws 3259.
std::string DeclaredType(const CDaoFieldInfo& f)
{
    char size[32];
    // A size of zero or less counts as 255. Just the text and binary types use this part.
    std::snprintf(size, sizeof size, "(%ld)", f.m_lSize > 0 ? f.m_lSize : 255L);
    switch (f.m_nType) {
    case dbBoolean: return "BOOLEAN";
    case dbByte: return "TINYINT";
    case dbInteger: return "SMALLINT";
    case dbLong: return (f.m_lAttributes & dbAutoIncrField) ? "COUNTER" : "LONG";
    case dbCurrency: return "CURRENCY";
    case dbSingle: return "SINGLE";
    case dbDouble: return "DOUBLE";
    case dbDate: return "DATETIME";
    case dbText: return std::string(f.m_bAllowZeroLength ? "VARCHAR ZEROLEN" : "VARCHAR") + size;
    case dbBinary: return std::string("BINARY") + size;
    case dbLongBinary: return "LONGBLOB";
    case dbMemo: return f.m_bAllowZeroLength ? "LONGTEXT ZEROLEN" : "LONGTEXT";
    case dbGUID: return "GUID";
    default: {
        CString s;
        s.Format("Invalid field data type %d.", (int)f.m_nType);
        AfxThrowDaoError(3259, s);
    }
    }
}

// Sets type, size, attributes and the zero-length flag of f and leaves its other members alone.
// For "varchar zerolen(50)" the size is 50, the text is cut to "VARCHAR ZEROLEN", the flag is set
// and the base name is "VARCHAR". A null decl is read as an empty one and ends as dbLongBinary.
void ParseDeclaredType(const char* decl, CDaoFieldInfo& f)
{
    std::string d;
    // The cast matters: toupper is undefined for negative char values.
    for (const char* p = decl ? decl : ""; *p; ++p)
        d += (char)std::toupper((unsigned char)*p);
    long size = 0;
    const size_t paren = d.find('(');
    if (paren != std::string::npos) {
        size = std::strtol(d.c_str() + paren + 1, nullptr, 10);
        d.resize(paren);
    }
    f.m_bAllowZeroLength = d.find(" ZEROLEN") != std::string::npos;
    // With no blank in the text, find gives npos and substr takes all of it.
    const std::string base = d.substr(0, d.find(' '));
    struct Known {
        const char* name;
        short type;
        long size;
        long attr;
    };
    // A size of -1 marks the types whose size comes from the parentheses, or is 255 without them;
    // the others have a fixed one, whatever the declaration says.
    static const Known known[] = {
        {"BOOLEAN", dbBoolean, 1, dbFixedField},   {"TINYINT", dbByte, 1, dbFixedField},
        {"SMALLINT", dbInteger, 2, dbFixedField},  {"LONG", dbLong, 4, dbFixedField},
        {"COUNTER", dbLong, 4, dbFixedField | dbAutoIncrField},
        {"CURRENCY", dbCurrency, 8, dbFixedField}, {"SINGLE", dbSingle, 4, dbFixedField},
        {"DOUBLE", dbDouble, 8, dbFixedField},     {"DATETIME", dbDate, 8, dbFixedField},
        {"VARCHAR", dbText, -1, dbVariableField},  {"BINARY", dbBinary, -1, dbVariableField},
        {"LONGBLOB", dbLongBinary, 0, dbVariableField}, {"LONGTEXT", dbMemo, 0, dbVariableField},
        {"GUID", dbGUID, 16, dbFixedField},
    };
    for (const Known& k : known)
        if (base == k.name) {
            f.m_nType = k.type;
            f.m_lSize = k.size < 0 ? (size > 0 ? size : 255) : k.size;
            f.m_lAttributes = k.attr | dbUpdatableField;
            return;
        }
    // a column of another program: by SQLite's type affinity
    f.m_bAllowZeroLength = TRUE;
    f.m_lAttributes = dbUpdatableField;
    // The order of these tests decides mixed names, and INT comes first as in SQLite. "INTEGER" is
    // not in the table above, so it becomes a dbLong of 4 bytes here, while "REAL" matches none of
    // the tests and becomes dbDouble.
    if (d.find("INT") != std::string::npos) {
        f.m_nType = dbLong;
        f.m_lSize = 4;
        f.m_lAttributes |= dbFixedField;
    } else if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos ||
               d.find("TEXT") != std::string::npos) {
        f.m_nType = dbMemo;
        f.m_lSize = 0;
        f.m_lAttributes |= dbVariableField;
    } else if (d.empty() || d.find("BLOB") != std::string::npos) {
        f.m_nType = dbLongBinary;
        f.m_lSize = 0;
        f.m_lAttributes |= dbVariableField;
    } else {
        f.m_nType = dbDouble;
        f.m_lSize = 8;
        f.m_lAttributes |= dbFixedField;
    }
}

} // namespace daoint

namespace {

bool LooksNumeric(const CString& s)
{
    if (s.IsEmpty())
        return false;
    char* end = nullptr;
    std::strtod(s, &end);
    // The number must reach to the end of the text: "12.5" passes, "12 kg" does not.
    return end && *end == 0;
}

// Builds one column of a CREATE TABLE or ADD COLUMN statement. A default that reads as a number is
// written bare, such as DEFAULT 5; other text goes in as a literal. An empty default writes no
// clause.
std::string ColumnDef(const CDaoFieldInfo& f)
{
    std::string c = QuoteName(f.m_strName) + " " + DeclaredType(f);
    if (f.m_bRequired)
        c += " NOT NULL";
    if (!f.m_strDefaultValue.IsEmpty())
        c += " DEFAULT " + (LooksNumeric(f.m_strDefaultValue) ? std::string((LPCSTR)f.m_strDefaultValue)
                                                              : Literal(Utf8(f.m_strDefaultValue)));
    return c;
}

// Gives the key list in parentheses, such as (A, B DESC) for an ascending A and a descending B.
std::string FieldList(const std::vector<CDaoIndexFieldInfo>& fields)
{
    std::string s = "(";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            s += ", ";
        s += QuoteName(fields[i].m_strName);
        if (fields[i].m_bDescending)
            s += " DESC";
    }
    return s + ")";
}

// SQLite's name of an index of a table: "<table>.<index>".
std::string InnerIndexName(const CString& table, const CString& index)
{
    return Utf8(table) + "." + Utf8(index);
}

// The DAO name in an SQLite index name: what follows the last '.'.
CString OuterIndexName(const std::string& inner)
{
    const size_t dot = inner.rfind('.');
    // "Orders.ByDate" gives "ByDate"; a name with no dot, as another program may have made it, is
    // kept whole.
    const std::string s = dot == std::string::npos ? inner : inner.substr(dot + 1);
    return Narrow(s.c_str(), (int)s.size());
}

// The primary index's name in the table's CREATE statement ("CONSTRAINT
// "<name>" PRIMARY KEY"), "PrimaryKey" when it has none.
CString PrimaryName(sqlite3* db, const std::string& table)
{
    Stmt st(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?1");
    sqlite3_bind_text(st, 1, table.c_str(), (int)table.size(), SQLITE_TRANSIENT);
    if (st.Step()) {
        const char* sql = (const char*)sqlite3_column_text(st, 0);
        const char* k = sql ? std::strstr(sql, "CONSTRAINT \"") : nullptr;
        if (k) {
            std::string name;
            // The 12 steps over CONSTRAINT, the blank and the opening quote. Inside the name a
            // doubled quote stands for one quote, so a""b is read as a"b, and a single quote ends
            // it.
            for (const char* p = k + 12; *p; ++p) {
                if (*p == '"') {
                    if (p[1] != '"')
                        break;
                    ++p;
                }
                name += *p;
            }
            return Narrow(name.c_str(), (int)name.size());
        }
    }
    return CString("PrimaryKey");
}

} // namespace

// Starts closed: Create or Open must come before the other calls. The database is only referred to
// and is not deleted here.
CDaoTableDef::CDaoTableDef(CDaoDatabase* pDatabase)
    : m_pDatabase(pDatabase), m_bOpen(FALSE), m_bNew(FALSE), m_bLoaded(FALSE)
{
}

CDaoTableDef::~CDaoTableDef() { Close(); }

// The database is tested as well as the table's own flag, because it may have been closed since
// the table was opened. Load calls this, so the methods that begin with Load are covered too.
void CDaoTableDef::RequireOpen() const
{
    if (!m_bOpen || !m_pDatabase || !m_pDatabase->IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
}

// Begins a definition in memory; nothing reaches the database before Append.
void CDaoTableDef::Create(LPCSTR lpszName, long, LPCSTR, LPCSTR)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    // Checked before Close, so that a refused name leaves the present definition as it was.
    CheckName(lpszName);
    Close();
    m_strName = lpszName;
    // m_bLoaded is set although nothing was read, which keeps Load from asking SQLite about a
    // table it does not have yet and from replacing the gathered fields.
    m_bOpen = m_bNew = m_bLoaded = TRUE;
}

void CDaoTableDef::Open(LPCSTR lpszName)
{
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    Close();
    std::string exact;
    if (!lpszName || !TableExists(m_pDatabase->Handle(), lpszName, &exact)) {
        CString s;
        s.Format("Could not find table '%s'.", lpszName ? lpszName : "");
        AfxThrowDaoError(3011, s);
    }
    // Takes the spelling that TableExists gives back, not the caller's, because the sqlite_master
    // queries below compare names with regard to case.
    m_strName = Narrow(exact.c_str(), (int)exact.size());
    m_bOpen = TRUE;
    // The schema is not read here; the first method that needs it calls Load.
    m_bNew = m_bLoaded = FALSE;
}

// Writes nothing: a definition that was not appended is lost with its fields and indexes.
void CDaoTableDef::Close()
{
    m_bOpen = m_bNew = m_bLoaded = FALSE;
    m_fields.clear();
    m_indexes.clear();
    m_strName.Empty();
}

// Fills the cache in three passes: the columns, the primary index, then the other indexes. It
// gathers them in local vectors and swaps them in at the end, so an exception on the way leaves
// the old lists whole. It returns at once while the cache is current, which is always so for a new
// definition.
void CDaoTableDef::Load()
{
    RequireOpen();
    if (m_bLoaded)
        return;
    sqlite3* db = m_pDatabase->Handle();
    const std::string table = Utf8(m_strName);
    std::vector<CDaoFieldInfo> fields;
    {
        // The result columns used here are 0 position, 1 name, 2 declared type, 3 NOT NULL and 4
        // default.
        Stmt st(db, "PRAGMA table_info(" + Quote(table) + ")");
        while (st.Step()) {
            CDaoFieldInfo f;
            f.m_strName = st.Text(1);
            ParseDeclaredType((const char*)sqlite3_column_text(st, 2), f);
            f.m_bRequired = sqlite3_column_int(st, 3) != 0;
            if (sqlite3_column_type(st, 4) != SQLITE_NULL) {
                CString d = st.Text(4);
                // SQLite returns the default as SQL text, so the outer quotes go and doubled ones
                // are halved: 'O''Brien' becomes O'Brien. A number has no quotes and stays as it
                // is.
                if (d.GetLength() >= 2 && d[0] == '\'' && d[d.GetLength() - 1] == '\'') {
                    d = d.Mid(1, d.GetLength() - 2);
                    d.Replace("''", "'");
                }
                f.m_strDefaultValue = d;
            }
            f.m_nOrdinalPosition = (short)sqlite3_column_int(st, 0);
            f.m_strSourceField = f.m_strName;
            f.m_strSourceTable = m_strName;
            fields.push_back(f);
        }
    }
    std::vector<IndexDef> indexes;
    // Appends the key fields of the index named inner to x. index_xinfo is used because it gives
    // the sort direction in column 3. It also lists columns that are no part of the key, which
    // column 5 filters out; a rowid or an expression has a NULL name and is passed over.
    auto keysOf = [&](const std::string& inner, IndexDef& x) {
        Stmt st(db, "PRAGMA index_xinfo(" + Quote(inner) + ")");
        while (st.Step())
            if (sqlite3_column_int(st, 5) && sqlite3_column_type(st, 2) != SQLITE_NULL) {
                CDaoIndexFieldInfo k;
                k.m_strName = st.Text(2);
                k.m_bDescending = sqlite3_column_int(st, 3) != 0;
                x.fields.push_back(k);
            }
    };
    {
        Stmt st(db, "PRAGMA index_list(" + Quote(table) + ")");
        while (st.Step()) {
            const char* origin = (const char*)sqlite3_column_text(st, 3);
            // Origin "pk" marks the index SQLite made for the PRIMARY KEY. A table keyed by its
            // rowid through INTEGER PRIMARY KEY has no such index and so shows no primary one
            // here.
            if (origin && std::strcmp(origin, "pk") == 0) {
                IndexDef x;
                x.name = PrimaryName(db, table);
                x.bPrimary = x.bUnique = x.bRequired = TRUE;
                keysOf((const char*)sqlite3_column_text(st, 1), x);
                // Placed in front; the indexes read below follow it.
                indexes.insert(indexes.begin(), x);
            }
        }
    }
    {
        // Automatic indexes of PRIMARY KEY and UNIQUE constraints have no SQL of their own, so the
        // NULL test leaves them out and the primary index is not listed twice. Ordering by rowid
        // puts them in the order of their entries in the schema table.
        Stmt st(db, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?1 AND sql IS NOT NULL "
                    "ORDER BY rowid");
        sqlite3_bind_text(st, 1, table.c_str(), (int)table.size(), SQLITE_TRANSIENT);
        while (st.Step()) {
            const std::string inner = (const char*)sqlite3_column_text(st, 0);
            IndexDef x;
            x.name = OuterIndexName(inner);
            Stmt u(db, "SELECT \"unique\" FROM pragma_index_list(?1) WHERE name=?2");
            sqlite3_bind_text(u, 1, table.c_str(), (int)table.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(u, 2, inner.c_str(), (int)inner.size(), SQLITE_TRANSIENT);
            x.bUnique = u.Step() && sqlite3_column_int(u, 0) != 0;
            keysOf(inner, x);
            indexes.push_back(x);
        }
    }
    m_fields.swap(fields);
    m_indexes.swap(indexes);
    m_bLoaded = TRUE;
}

// Creates the indexes other than the primary one, which is part of the CREATE TABLE statement. The
// table is a parameter because SetName calls this with the new name while m_strName still holds
// the old one.
void CDaoTableDef::CreateIndexesOf(const CString& table)
{
    sqlite3* db = m_pDatabase->Handle();
    for (const IndexDef& x : m_indexes)
        if (!x.bPrimary)
            Exec(db, std::string(x.bUnique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                         Quote(InnerIndexName(table, x.name)) + " ON " + QuoteName(table) + " " + FieldList(x.fields));
}

// Writes a new definition to the database. Fields Id and Name with a primary index PK on Id give a
// statement of the form CREATE TABLE T (Id LONG, Name VARCHAR(50), CONSTRAINT PK PRIMARY KEY
// (Id)), followed by one CREATE INDEX for each other index.
void CDaoTableDef::Append()
{
    RequireOpen();
    if (!m_bNew)
        AfxThrowDaoError(3367, "Cannot append. An object with that name already exists in the collection.");
    if (m_fields.empty())
        AfxThrowDaoError(3264, "No field defined--cannot append TableDef or Index.");
    if (!m_pDatabase->CanUpdate())
        AfxThrowDaoError(3027, "Cannot update. Database or object is read-only.");
    sqlite3* db = m_pDatabase->Handle();
    if (TableExists(db, m_strName)) {
        CString s;
        s.Format("Table '%s' already exists.", (LPCSTR)m_strName);
        AfxThrowDaoError(3010, s);
    }
    std::string sql = "CREATE TABLE " + QuoteName(m_strName) + " (";
    for (size_t i = 0; i < m_fields.size(); ++i)
        sql += (i ? ", " : "") + ColumnDef(m_fields[i]);
    // The primary key has to be part of this statement, as SQLite cannot add one to an existing
    // table.
    for (const IndexDef& x : m_indexes)
        if (x.bPrimary)
            sql += ", CONSTRAINT " + QuoteName(x.name) + " PRIMARY KEY " + FieldList(x.fields);
    sql += ")";
    // Joins the table and its indexes into one unit; Release is reached only when all the
    // statements have passed.
    Savepoint sp(db);
    Exec(db, sql);
    CreateIndexesOf(m_strName);
    sp.Release();
    m_bNew = FALSE;
    // From here on the object acts as an opened table and reads back what SQLite stored: a text
    // field given size 0 now shows 255.
    m_bLoaded = FALSE;
}

void CDaoTableDef::SetName(LPCSTR lpszName)
{
    RequireOpen();
    CheckName(lpszName);
    if (m_bNew) {
        m_strName = lpszName;
        return;
    }
    // Must come before the rename, since the index names to drop and make again are taken from the
    // cache.
    Load();
    sqlite3* db = m_pDatabase->Handle();
    // A change of case alone, such as "orders" to "Orders", skips the test, which would otherwise
    // find this very table.
    if (m_strName.CompareNoCase(lpszName) != 0 && TableExists(db, lpszName)) {
        CString s;
        s.Format("Table '%s' already exists.", lpszName);
        AfxThrowDaoError(3010, s);
    }
    Savepoint sp(db);
    // Renaming a table does not rename its indexes, so they are still dropped under the old prefix
    // and then made again under the new one.
    Exec(db, "ALTER TABLE " + QuoteName(m_strName) + " RENAME TO " + QuoteName(lpszName));
    // the indexes carry the table's name in theirs
    for (const IndexDef& x : m_indexes)
        if (!x.bPrimary)
            Exec(db, "DROP INDEX " + Quote(InnerIndexName(m_strName, x.name)));
    CreateIndexesOf(lpszName);
    sp.Release();
    // Changed last, so that a failed statement leaves the object with the old name.
    m_strName = lpszName;
}

long CDaoTableDef::GetRecordCount()
{
    RequireOpen();
    if (m_bNew)
        return 0;
    Stmt st(m_pDatabase->Handle(), "SELECT count(*) FROM " + QuoteName(m_strName));
    // count(*) gives one row even for an empty table, so the result of Step needs no test.
    st.Step();
    return (long)sqlite3_column_int64(st, 0);
}

void CDaoTableDef::CreateField(LPCSTR lpszName, short nType, long lSize, long lAttributes)
{
    CDaoFieldInfo f;
    f.m_strName = lpszName;
    f.m_nType = nType;
    f.m_lSize = lSize;
    f.m_lAttributes = lAttributes;
    // Empty strings are refused by default; a caller who wants them uses the overload that takes a
    // CDaoFieldInfo.
    f.m_bAllowZeroLength = FALSE;
    CreateField(f);
}

// Adds the field to the list of a new definition, or to the table itself with ALTER TABLE. Names
// are compared without regard to case, as SQLite does with column names.
void CDaoTableDef::CreateField(CDaoFieldInfo& info)
{
    RequireOpen();
    CheckName(info.m_strName);
    DeclaredType(info);   // a type DAO does not know throws here
    Load();
    for (const CDaoFieldInfo& f : m_fields)
        if (f.m_strName.CompareNoCase(info.m_strName) == 0)
            AfxThrowDaoError(3191, "Cannot define field more than once.");
    if (m_bNew) {
        m_fields.push_back(info);
        // Positions count from 0 as in SQLite's table_info, so the third field gets 2. The value
        // in info is ignored.
        m_fields.back().m_nOrdinalPosition = (short)(m_fields.size() - 1);
        return;
    }
    Exec(m_pDatabase->Handle(), "ALTER TABLE " + QuoteName(m_strName) + " ADD COLUMN " + ColumnDef(info));
    m_bLoaded = FALSE;
}

void CDaoTableDef::DeleteField(LPCSTR lpszName)
{
    RequireOpen();
    Load();
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].m_strName.CompareNoCase(lpszName) == 0) {
            if (m_bNew)
                m_fields.erase(m_fields.begin() + (ptrdiff_t)i);
            else {
                // SQLite refuses to drop a column that belongs to the primary key or to an index,
                // so such an index has to go first.
                Exec(m_pDatabase->Handle(),
                     "ALTER TABLE " + QuoteName(m_strName) + " DROP COLUMN " + QuoteName(m_fields[i].m_strName));
                m_bLoaded = FALSE;
            }
            return;
        }
    AfxThrowDaoError(3265, "Item not found in this collection.");
}

// Keeps the index in memory for a new definition, or creates it at once on an existing table. A
// table has at most one primary index, and index names must differ in more than case.
void CDaoTableDef::CreateIndex(CDaoIndexInfo& info)
{
    RequireOpen();
    CheckName(info.m_strName);
    if (info.m_nFields <= 0 || !info.m_pFieldInfos)
        AfxThrowDaoError(3264, "No field defined--cannot append TableDef or Index.");
    Load();
    for (const IndexDef& x : m_indexes) {
        if (x.name.CompareNoCase(info.m_strName) == 0)
            AfxThrowDaoError(3284, "Index already exists.");
        if (x.bPrimary && info.m_bPrimary)
            AfxThrowDaoError(3283, "Primary key already exists.");
    }
    IndexDef x;
    x.name = info.m_strName;
    x.bPrimary = info.m_bPrimary;
    // A primary index is unique, and below required, even when the caller left those flags FALSE.
    x.bUnique = info.m_bUnique || info.m_bPrimary;
    x.bIgnoreNulls = info.m_bIgnoreNulls;
    x.bRequired = info.m_bRequired || info.m_bPrimary;
    // The fields are copied, so the caller keeps its array and may free it after the call.
    for (int i = 0; i < info.m_nFields; ++i)
        x.fields.push_back(info.m_pFieldInfos[i]);
    if (m_bNew) {
        m_indexes.push_back(x);
        return;
    }
    // Reached only for an existing table, whose primary key SQLite cannot add afterwards.
    if (x.bPrimary)
        AfxThrowDaoError(3146, "A primary index is made with its table.");
    Exec(m_pDatabase->Handle(), std::string(x.bUnique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                                    Quote(InnerIndexName(m_strName, x.name)) + " ON " + QuoteName(m_strName) + " " +
                                    FieldList(x.fields));
    m_bLoaded = FALSE;
}

void CDaoTableDef::DeleteIndex(LPCSTR lpszName)
{
    RequireOpen();
    Load();
    for (size_t i = 0; i < m_indexes.size(); ++i)
        if (m_indexes[i].name.CompareNoCase(lpszName) == 0) {
            // A new definition can still lose its primary index, as no table has been made with it
            // yet.
            if (m_bNew)
                m_indexes.erase(m_indexes.begin() + (ptrdiff_t)i);
            else if (m_indexes[i].bPrimary)
                AfxThrowDaoError(3146, "A primary index goes only with its table.");
            else {
                Exec(m_pDatabase->Handle(), "DROP INDEX " + Quote(InnerIndexName(m_strName, m_indexes[i].name)));
                m_bLoaded = FALSE;
            }
            return;
        }
    AfxThrowDaoError(3265, "Item not found in this collection.");
}

short CDaoTableDef::GetFieldCount()
{
    // Throws on a closed table instead of answering 0.
    Load();
    return (short)m_fields.size();
}

void CDaoTableDef::GetFieldInfo(int nIndex, CDaoFieldInfo& info, DWORD)
{
    Load();
    if (nIndex < 0 || nIndex >= (int)m_fields.size())
        AfxThrowDaoError(3265, "Item not found in this collection.");
    info = m_fields[(size_t)nIndex];
}

// Looks up the position without regard to case and leaves the copying to the overload by index.
void CDaoTableDef::GetFieldInfo(LPCSTR lpszName, CDaoFieldInfo& info, DWORD dw)
{
    Load();
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].m_strName.CompareNoCase(lpszName) == 0)
            return GetFieldInfo((int)i, info, dw);
    AfxThrowDaoError(3265, "Item not found in this collection.");
}

short CDaoTableDef::GetIndexCount()
{
    Load();
    return (short)m_indexes.size();
}

// Copies one index into info together with a new field array that info then owns.
void CDaoTableDef::GetIndexInfo(int nIndex, CDaoIndexInfo& info, DWORD)
{
    Load();
    if (nIndex < 0 || nIndex >= (int)m_indexes.size())
        AfxThrowDaoError(3265, "Item not found in this collection.");
    const IndexDef& x = m_indexes[(size_t)nIndex];
    // Frees the array of an earlier call, so one info can serve a whole loop. An array it does not
    // own is only replaced.
    if (info.m_bCleanupFieldInfo)
        delete[] info.m_pFieldInfos;
    info.m_strName = x.name;
    info.m_nFields = (short)x.fields.size();
    // At least one element is allocated, so the pointer is not null even for an index without
    // named key fields, such as one on an expression.
    info.m_pFieldInfos = new CDaoIndexFieldInfo[x.fields.size() ? x.fields.size() : 1];
    for (size_t i = 0; i < x.fields.size(); ++i)
        info.m_pFieldInfos[i] = x.fields[i];
    info.m_bCleanupFieldInfo = TRUE;
    info.m_bPrimary = x.bPrimary;
    info.m_bUnique = x.bUnique;
    info.m_bClustered = FALSE;
    info.m_bIgnoreNulls = x.bIgnoreNulls;
    info.m_bRequired = x.bRequired;
    info.m_bForeign = FALSE;
    info.m_lDistinctCount = 0;
}

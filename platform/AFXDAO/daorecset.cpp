// Recordsets of the DAO stand-in (see afx/afxdao.h).
//
// A table or dynaset recordset keeps the row ids of its records (in the
// order of m_strSort, else the file's) and reads a record's fields when
// they are asked for; an append-only recordset keeps nothing. New records
// are inserted by Update; the columns not set take their defaults.
#include "daoint.h"
#include <cstring>

// Reads and writes the records of one table by row id. Open splits the SQL text, copies the
// table's fields, collects the row ids and prepares the statement that reads one record. Moves and
// finds change only m_nPos; the first GetFieldValue after them fills m_values through LoadCurrent.
// A change starts with AddNew or Edit, goes on with SetFieldValue, which marks columns in
// m_changed, and is written by Update; moving away before Update drops it. A deleted record leaves
// -1 in m_rowids so that the other positions stay valid. ColumnValue converts values on the way
// out and BindValue on the way in.
IMPLEMENT_DYNAMIC(CDaoRecordset, CObject)

using namespace daoint;

namespace {

// Being noreturn lets FieldIndex end in this call without a return value.
[[noreturn]] void ThrowNotFound() { AfxThrowDaoError(3265, "Item not found in this collection."); }

bool IsIntegerType(short t) { return t == dbBoolean || t == dbByte || t == dbInteger || t == dbLong; }
// Currency and dates are stored as floating-point numbers too; ColumnValue turns them back into
// their own variant types.
bool IsRealType(short t) { return t == dbCurrency || t == dbSingle || t == dbDouble || t == dbDate; }
bool IsTextType(short t) { return t == dbText || t == dbMemo || t == dbGUID; }

// The column value as the field's DAO type.
COleVariant ColumnValue(sqlite3_stmt* st, int i, const CDaoFieldInfo& f)
{
    COleVariant v;
    // SQLite keeps a type with each value, not only with the column, so the stored kind is looked
    // at as well as the field's type.
    const int kind = sqlite3_column_type(st, i);
    if (kind == SQLITE_NULL) {
        v.SetNull();
        return v;
    }
    if (f.m_nType == dbBinary || f.m_nType == dbLongBinary) {
        const void* p = sqlite3_column_blob(st, i);
        const int n = sqlite3_column_bytes(st, i);
        return COleVariant(static_cast<const BYTE*>(p), (size_t)(n > 0 ? n : 0));
    }
    if (IsTextType(f.m_nType) || kind == SQLITE_TEXT || kind == SQLITE_BLOB) {
        const char* p = (const char*)sqlite3_column_text(st, i);
        const int n = sqlite3_column_bytes(st, i);
        // a text in a number column (of another program) stays a text
        return COleVariant(Narrow(p, n));
    }
    const sqlite3_int64 n = sqlite3_column_int64(st, i);
    const double d = sqlite3_column_double(st, i);
    switch (f.m_nType) {
    case dbBoolean: return COleVariant((short)(n != 0 ? 1 : 0), VT_BOOL);
    case dbByte: return COleVariant((BYTE)n);
    case dbInteger: return COleVariant((short)n);
    case dbLong: return COleVariant((long)n);
    case dbCurrency: {
        v.vt = VT_CY;
        // Currency is a whole number of ten-thousandths, rounded half away from zero because the
        // cast only cuts off: 12.34567 gives 123456.7, plus 0.5 is 123457.2, stored as 123457,
        // which is 12.3457. For a negative amount 0.5 is subtracted instead.
        v.cyVal.int64 = (LONGLONG)(d * 10000.0 + (d < 0 ? -0.5 : 0.5));
        return v;
    }
    case dbSingle: return COleVariant((float)d);
    case dbDate: return COleVariant::FromDate(d);
    default: return COleVariant(d);
    }
}

// Binds a value to parameter k as the field's type.
void BindValue(sqlite3* db, sqlite3_stmt* st, int k, const CDaoFieldInfo& f, const VARIANT& value)
{
    // Null and empty variants are bound as SQL NULL for any field type, before the size and
    // zero-length checks below.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY) {
        sqlite3_bind_null(st, k);
        return;
    }
    // ChangeType works in place, so it is done on a copy and the caller's value keeps its type.
    COleVariant v(value);
    if (IsIntegerType(f.m_nType)) {
        if (!v.ChangeType(VT_I4))
            AfxThrowDaoError(3421, "Data type conversion error.");
        long n = v.lVal;
        // Any nonzero value is stored as -1, the DAO value of True. A byte must lie in 0 to 255
        // and an integer in -32768 to 32767; 256 for a byte field throws 3421 rather than being
        // cut to 0. A long needs no check, as VT_I4 has the same range.
        if (f.m_nType == dbBoolean)
            n = n ? -1 : 0;
        else if ((f.m_nType == dbByte && (n < 0 || n > 255)) || (f.m_nType == dbInteger && (n < -32768 || n > 32767)))
            AfxThrowDaoError(3421, "Data type conversion error.");
        sqlite3_bind_int64(st, k, n);
    } else if (IsRealType(f.m_nType)) {
        if (!v.ChangeType(VT_R8))
            AfxThrowDaoError(3421, "Data type conversion error.");
        sqlite3_bind_double(st, k, v.dblVal);
    } else if (f.m_nType == dbBinary || f.m_nType == dbLongBinary) {
        CByteArray b;
        // A value that is not binary is stored as the bytes of its text form.
        if (!AfxVariantToBytes(v, b)) {
            const CString s = AfxVariantToString(v);
            b.SetSize(s.GetLength());
            if (s.GetLength())
                std::memcpy(b.GetData(), (LPCSTR)s, (size_t)s.GetLength());
        }
        if (f.m_nType == dbBinary && f.m_lSize > 0 && b.GetSize() > f.m_lSize)
            AfxThrowDaoError(3163, "The field is too small to accept the amount of data you attempted to add.");
        // For an empty array a non-null pointer is passed, because SQLite binds a null pointer as
        // NULL and not as a blob of length 0. SQLITE_TRANSIENT makes SQLite copy the bytes, which
        // is needed since b is gone before the statement is stepped.
        sqlite3_bind_blob(st, k, b.GetSize() ? (const void*)b.GetData() : (const void*)"", (int)b.GetSize(), SQLITE_TRANSIENT);
    } else {
        if (!v.ChangeType(VT_BSTR))
            AfxThrowDaoError(3421, "Data type conversion error.");
        // The length is counted in UTF-16 units, not bytes: a double-byte character of code page
        // 932 counts as one against m_lSize. Only dbText has this limit; a memo is not measured.
        const UINT chars = ::SysStringLen(v.bstrVal);
        if (f.m_nType == dbText && f.m_lSize > 0 && chars > (UINT)f.m_lSize)
            AfxThrowDaoError(3163, "The field is too small to accept the amount of data you attempted to add.");
        if (chars == 0 && !f.m_bAllowZeroLength && f.m_nType != dbGUID)
            AfxThrowDaoError(3315, "Field cannot be a zero-length string.");
        const std::string s = Utf8(AfxVariantToString(v));
        sqlite3_bind_text(st, k, s.c_str(), (int)s.size(), SQLITE_TRANSIENT);
    }
    (void)db;
}

// "SELECT * FROM <table> [rest]" or a bare table name: the table and the rest.
void SplitSql(LPCSTR lpszSQL, CString& table, CString& rest)
{
    CString s(lpszSQL ? lpszSQL : "");
    s.Trim();
    CString upper = s;
    upper.MakeUpper();
    // Text that does not begin with SELECT is taken whole as a table name, less one pair of
    // brackets around it.
    if (upper.Find("SELECT") != 0) {
        table = s;
        if (table.GetLength() >= 2 && table[0] == '[' && table[table.GetLength() - 1] == ']')
            table = table.Mid(1, table.GetLength() - 2);
        rest.Empty();
        return;
    }
    // Positions found in the upper-case copy are used on s, so both must have the same length. The
    // keyword is searched with a blank on each side, and its 6 characters are skipped below.
    const int from = upper.Find(" FROM ");
    if (from < 0)
        AfxThrowDaoError(3131, "Syntax error in FROM clause.");
    CString tail = s.Mid(from + 6);
    tail.TrimLeft();
    char close = 0;
    if (!tail.IsEmpty() && (tail[0] == '[' || tail[0] == '"'))
        close = tail[0] == '[' ? ']' : '"';
    int end;
    // A bracketed or quoted name may hold blanks: in "[My Table] WHERE a=1;" the closing bracket
    // is at 9, so the name is the 8 characters from 1 and the rest starts at 10. Without brackets
    // the name ends at the first blank, tab or semicolon.
    if (close) {
        end = tail.Find(close, 1);
        if (end < 0)
            AfxThrowDaoError(3131, "Syntax error in FROM clause.");
        table = tail.Mid(1, end - 1);
        ++end;
    } else {
        end = tail.FindOneOf(" \t;");
        if (end < 0)
            end = tail.GetLength();
        table = tail.Left(end);
    }
    rest = tail.Mid(end);
    rest.Trim();
    // The ending semicolon goes, because Open may add a filter and a sort order after the rest.
    if (!rest.IsEmpty() && rest[rest.GetLength() - 1] == ';')
        rest = rest.Left(rest.GetLength() - 1);
}

} // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase)
    : m_pDatabase(pDatabase), m_nPos(0), m_nEdit(EDIT_NONE), m_nType(dbOpenDynaset), m_nOptions(0), m_bOpen(FALSE),
      m_bLoaded(FALSE), m_pRead(nullptr), m_pInsert(nullptr)
{
}

CDaoRecordset::~CDaoRecordset() { Close(); }

void CDaoRecordset::Open(CDaoTableDef* pTableDef, int nOpenType, int nOptions)
{
    if (!pTableDef || !pTableDef->IsOpen() || pTableDef->IsNew())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    // A recordset made without a database takes the one of the table definition; one that has a
    // database keeps it.
    if (!m_pDatabase)
        m_pDatabase = pTableDef->m_pDatabase;
    // The brackets make SplitSql take the text as a name: a table called Selection would otherwise
    // look like the start of a SELECT.
    CString sql = "[" + pTableDef->GetName() + "]";
    Open(nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? dbOpenTable : nOpenType, sql, nOptions);
}

void CDaoRecordset::Open(int nOpenType, LPCSTR lpszSQL, int nOptions)
{
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    CString table, rest;
    SplitSql(lpszSQL, table, rest);
    CDaoTableDef td(m_pDatabase);
    td.Open(table);
    m_strTable = td.GetName();
    m_fields = td.Fields();
    // With the default type, a bare table name opens as a table and a query with anything after
    // the name opens as a dynaset.
    m_nType = nOpenType == AFX_DAO_USE_DEFAULT_TYPE ? (rest.IsEmpty() ? dbOpenTable : dbOpenDynaset) : nOpenType;
    m_nOptions = nOptions;
    if (m_nType == dbOpenSnapshot)
        m_nOptions |= dbReadOnly;
    sqlite3* db = m_pDatabase->Handle();
    const std::string qt = QuoteName(m_strTable);
    // The columns are listed in the order of m_fields, so column i of the read statement is field
    // i in LoadCurrent. For a table without fields NULL stands in, as a SELECT needs at least one
    // column.
    std::string cols;
    for (size_t i = 0; i < m_fields.size(); ++i)
        cols += (i ? ", " : "") + QuoteName(m_fields[i].m_strName);
    if (cols.empty())
        cols = "NULL";
    m_rowids.clear();
    if (!(m_nOptions & dbAppendOnly)) {
        std::string sql = "SELECT rowid FROM " + qt;
        std::string where = Utf8(rest);
        if (!m_strFilter.IsEmpty()) {
            CString upper = rest;
            upper.MakeUpper();
            const bool hasWhere = upper.Find("WHERE") == 0;
            // The filter has to go before an ORDER BY in the rest. From "WHERE a=1 ORDER BY b" and
            // the filter c=2 comes "WHERE a=1 AND (c=2) ORDER BY b"; with no WHERE in the rest the
            // filter brings its own.
            const int order = upper.Find("ORDER BY");
            if (order >= 0) {
                where = Utf8(rest.Left(order)) + (hasWhere ? " AND (" : " WHERE (") + Utf8(m_strFilter) + ") " +
                        Utf8(rest.Mid(order));
            } else
                where += (hasWhere ? " AND (" : " WHERE (") + Utf8(m_strFilter) + ")";
        }
        sql += " " + where;
        if (!m_strSort.IsEmpty())
            sql += " ORDER BY " + Utf8(m_strSort);
        Stmt st(db, sql);
        while (st.Step())
            m_rowids.push_back(sqlite3_column_int64(st, 0));
    }
    const std::string read = "SELECT " + cols + " FROM " + qt + " WHERE rowid=?1";
    if (sqlite3_prepare_v2(db, read.c_str(), (int)read.size(), &m_pRead, nullptr) != SQLITE_OK) {
        m_pRead = nullptr;
        ThrowSqlite(db, sqlite3_extended_errcode(db), 0);
    }
    // The first record is current right after Open; with no records IsBOF and IsEOF are both true.
    m_nPos = 0;
    m_values.assign(m_fields.size(), COleVariant());
    m_changed.assign(m_fields.size(), 0);
    m_nEdit = EDIT_NONE;
    m_bLoaded = FALSE;
    // Set last, so that an Open that throws on the way leaves the recordset closed.
    m_bOpen = TRUE;
}

// May be called on a recordset that was never opened, as Open and the destructor do: finalizing a
// null statement does nothing. m_insertMask can stay, since a null m_pInsert makes Update build
// the statement anew.
void CDaoRecordset::Close()
{
    sqlite3_finalize(m_pRead);
    sqlite3_finalize(m_pInsert);
    m_pRead = m_pInsert = nullptr;
    m_rowids.clear();
    m_values.clear();
    m_changed.clear();
    m_fields.clear();
    m_nEdit = EDIT_NONE;
    m_bOpen = FALSE;
    m_bLoaded = FALSE;
}

// Covers Edit and Delete, which need an existing record; an append-only recordset has no row ids,
// so it is refused here but allowed by CanAppend.
BOOL CDaoRecordset::CanUpdate() const
{
    return m_bOpen && !(m_nOptions & (dbReadOnly | dbAppendOnly)) && m_pDatabase && m_pDatabase->CanUpdate();
}

BOOL CDaoRecordset::CanAppend() const
{
    return m_bOpen && !(m_nOptions & dbReadOnly) && m_pDatabase && m_pDatabase->CanUpdate();
}

// An append-only recordset keeps m_rowids empty and so is at both ends at once.
BOOL CDaoRecordset::IsBOF() const { return m_rowids.empty() || m_nPos < 0; }
BOOL CDaoRecordset::IsEOF() const { return m_rowids.empty() || m_nPos >= (long)m_rowids.size(); }

// The one way the moves and FindNext change place. A pending AddNew or Edit is dropped without
// being written, and m_values is marked stale, to be read again only when a field is asked for.
// nPos may be -1 or the number of row ids, the places before the first and after the last record.
void CDaoRecordset::Position(long nPos)
{
    if (!m_bOpen)
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (m_nEdit != EDIT_NONE)
        CancelUpdate();
    m_nPos = nPos;
    m_bLoaded = FALSE;
}

void CDaoRecordset::MoveFirst()
{
    long p = 0;
    while (p < (long)m_rowids.size() && m_rowids[(size_t)p] < 0)
        ++p;
    if (p >= (long)m_rowids.size())
        AfxThrowDaoError(3021, "No current record.");
    Position(p);
}

void CDaoRecordset::MoveLast()
{
    long p = (long)m_rowids.size() - 1;
    while (p >= 0 && m_rowids[(size_t)p] < 0)
        --p;
    if (p < 0)
        AfxThrowDaoError(3021, "No current record.");
    Position(p);
}

void CDaoRecordset::MoveNext()
{
    if (IsEOF())
        AfxThrowDaoError(3021, "No current record.");
    long p = m_nPos + 1;
    // Steps over deleted records. From the last of three records p becomes 3, which is the end and
    // no error; only a further MoveNext throws 3021.
    while (p < (long)m_rowids.size() && m_rowids[(size_t)p] < 0)
        ++p;
    Position(p);
}

void CDaoRecordset::MovePrev()
{
    if (IsBOF())
        AfxThrowDaoError(3021, "No current record.");
    long p = m_nPos - 1;
    while (p >= 0 && m_rowids[(size_t)p] < 0)
        --p;
    Position(p);
}

// Moves one record at a time so that deleted records do not count. Going too far throws with the
// position already at the end: from the first of two records, Move(3) reaches the end in its
// second step and throws in the third. Move(0) leaves a pending edit alone.
void CDaoRecordset::Move(long lRows)
{
    for (; lRows > 0; --lRows)
        MoveNext();
    for (; lRows < 0; ++lRows)
        MovePrev();
}

// Counts the row ids held in memory, without those marked -1 by Delete; the file is not asked.
long CDaoRecordset::GetRecordCount()
{
    long n = 0;
    for (long long id : m_rowids)
        n += id >= 0;
    return n;
}

BOOL CDaoRecordset::FindFirst(LPCSTR lpszFilter)
{
    const long keep = m_nPos;
    // One before the start, so that FindNext begins at position 0. m_nPos is set directly rather
    // than through Position, so a search that finds nothing keeps the loaded values and a pending
    // edit.
    m_nPos = -1;
    if (FindNext(lpszFilter))
        return TRUE;
    m_nPos = keep;
    return FALSE;
}

// Tests the condition on one row id after another, starting behind the current record, so the hits
// come in the recordset's order and only from its own records. The cost is one lookup per record
// passed.
BOOL CDaoRecordset::FindNext(LPCSTR lpszFilter)
{
    if (!m_bOpen)
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    Stmt st(m_pDatabase->Handle(),
            "SELECT 1 FROM " + QuoteName(m_strTable) + " WHERE rowid=?1 AND (" + Utf8(lpszFilter) + ")");
    for (long p = m_nPos + 1; p < (long)m_rowids.size(); ++p) {
        if (m_rowids[(size_t)p] < 0)
            continue;
        // A statement that has been stepped must be reset before SQLite accepts a new binding.
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, m_rowids[(size_t)p]);
        if (st.Step()) {
            Position(p);
            return TRUE;
        }
    }
    return FALSE;
}

void CDaoRecordset::RequireCurrent() const
{
    if (!m_bOpen)
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    // During AddNew the record being built is in m_values and needs no place in m_rowids; Delete
    // therefore refuses that state by itself.
    if (m_nEdit == EDIT_ADD)
        return;
    // The end tests come first, as they keep the index into m_rowids in range.
    if (IsEOF() || IsBOF() || m_rowids[(size_t)m_nPos] < 0)
        AfxThrowDaoError(3021, "No current record.");
}

void CDaoRecordset::LoadCurrent()
{
    // Returns at once if the record is already read. During AddNew nothing may be read either, as
    // that would overwrite the values set so far.
    if (m_bLoaded || m_nEdit == EDIT_ADD)
        return;
    RequireCurrent();
    if (!m_pDatabase->IsOpen())
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    // An earlier read may have ended in a throw before the reset at the bottom, so the statement
    // is reset before binding too.
    sqlite3_reset(m_pRead);
    sqlite3_bind_int64(m_pRead, 1, m_rowids[(size_t)m_nPos]);
    const int rc = sqlite3_step(m_pRead);
    // The row id is on the list but its row is no longer in the table, for example after a DELETE
    // run through Execute.
    if (rc == SQLITE_DONE)
        AfxThrowDaoError(3167, "Record is deleted.");
    if (rc != SQLITE_ROW)
        ThrowSqlite(m_pDatabase->Handle(), sqlite3_extended_errcode(m_pDatabase->Handle()), 0);
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_values[i] = ColumnValue(m_pRead, (int)i, m_fields[i]);
    // Ends the read once the values are copied; a statement left on its row would keep the read
    // lock.
    sqlite3_reset(m_pRead);
    m_bLoaded = TRUE;
}

void CDaoRecordset::AddNew()
{
    if (!m_bOpen)
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (!CanAppend())
        AfxThrowDaoError(3027, "Cannot update. Database or object is read-only.");
    if (m_nEdit != EDIT_NONE)
        CancelUpdate();
    // The fields read as null until they are set. m_changed, not the null, tells Update which
    // columns to leave to their defaults.
    for (COleVariant& v : m_values)
        v.SetNull();
    m_changed.assign(m_fields.size(), 0);
    m_nEdit = EDIT_ADD;
}

void CDaoRecordset::Edit()
{
    if (!m_bOpen)
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (!CanUpdate())
        AfxThrowDaoError(3027, "Cannot update. Database or object is read-only.");
    if (m_nEdit != EDIT_NONE)
        CancelUpdate();
    // Loaded while m_nEdit is still EDIT_NONE: if there is no current record this throws and no
    // edit is begun.
    LoadCurrent();
    m_changed.assign(m_fields.size(), 0);
    m_nEdit = EDIT_EDIT;
}

// Writes the pending record and ends the edit. If a conversion, a size check or SQLite fails, the
// throw comes before m_nEdit is cleared, so the caller can correct the value and call again or use
// CancelUpdate.
void CDaoRecordset::Update()
{
    if (!m_bOpen)
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (m_nEdit == EDIT_NONE)
        AfxThrowDaoError(3020, "Update or CancelUpdate without AddNew or Edit.");
    sqlite3* db = m_pDatabase->Handle();
    const std::string qt = QuoteName(m_strTable);
    if (m_nEdit == EDIT_ADD) {
        // counters left unset take the next number
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (!m_changed[i] && (m_fields[i].m_lAttributes & dbAutoIncrField)) {
                // An empty table gives a null max, which coalesce makes 0, so the first number is
                // 1; with 41 as the highest the next is 42. Marking the field as changed puts it
                // into the INSERT.
                Stmt st(db, "SELECT coalesce(max(" + QuoteName(m_fields[i].m_strName) + "), 0) + 1 FROM " + qt);
                st.Step();
                m_values[i] = COleVariant((long)sqlite3_column_int64(st, 0));
                m_changed[i] = 1;
            }
        // one statement for the columns set, kept while they stay the same
        if (!m_pInsert || m_insertMask != m_changed) {
            sqlite3_finalize(m_pInsert);
            m_pInsert = nullptr;
            std::string cols, params;
            int k = 0;
            // Only the columns set are named, with parameters numbered without gaps: fields 0 and
            // 2 of three become ?1 and ?2. The binding loop below walks m_fields in the same
            // order, so the numbers match.
            for (size_t i = 0; i < m_fields.size(); ++i)
                if (m_changed[i]) {
                    cols += (k ? ", " : "") + QuoteName(m_fields[i].m_strName);
                    params += (k ? ", ?" : "?") + std::to_string(k + 1);
                    ++k;
                }
            // With no column set, an empty column list would be a syntax error in SQLite, so
            // DEFAULT VALUES is used.
            const std::string sql = k ? "INSERT INTO " + qt + " (" + cols + ") VALUES (" + params + ")"
                                      : "INSERT INTO " + qt + " DEFAULT VALUES";
            if (sqlite3_prepare_v2(db, sql.c_str(), (int)sql.size(), &m_pInsert, nullptr) != SQLITE_OK) {
                m_pInsert = nullptr;
                ThrowSqlite(db, sqlite3_extended_errcode(db), 0);
            }
            m_insertMask = m_changed;
        }
        sqlite3_reset(m_pInsert);
        sqlite3_clear_bindings(m_pInsert);
        int k = 0;
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_changed[i])
                BindValue(db, m_pInsert, ++k, m_fields[i], m_values[i]);
        const int rc = sqlite3_step(m_pInsert);
        // Reset before the result is checked, so the kept statement is not left in mid-run when
        // the insert fails.
        sqlite3_reset(m_pInsert);
        if (rc != SQLITE_DONE)
            ThrowSqlite(db, sqlite3_extended_errcode(db), 0);
        // The new record goes to the end of the list whatever the sort order, and m_nPos does not
        // move. An append-only recordset skips this, so a long import does not grow the list.
        if (!(m_nOptions & dbAppendOnly))
            m_rowids.push_back(sqlite3_last_insert_rowid(db));
    } else {
        std::string sets;
        int k = 0;
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_changed[i]) {
                sets += (k ? ", " : "") + QuoteName(m_fields[i].m_strName) + "=?" + std::to_string(k + 1);
                ++k;
            }
        // An Edit with no field set writes nothing. Otherwise the row id takes the parameter after
        // the values: two fields use ?1 and ?2, and the row id ?3.
        if (k) {
            Stmt st(db, "UPDATE " + qt + " SET " + sets + " WHERE rowid=?" + std::to_string(k + 1));
            k = 0;
            for (size_t i = 0; i < m_fields.size(); ++i)
                if (m_changed[i])
                    BindValue(db, st, ++k, m_fields[i], m_values[i]);
            sqlite3_bind_int64(st, k + 1, m_rowids[(size_t)m_nPos]);
            st.Step();
        }
    }
    m_nEdit = EDIT_NONE;
    // The next read goes back to the file, as m_values may hold unconverted values or those of a
    // record just added.
    m_bLoaded = FALSE;
}

// m_values still holds what was set, or the nulls of AddNew, so it must be marked stale or those
// would be read as the current record.
void CDaoRecordset::CancelUpdate()
{
    m_nEdit = EDIT_NONE;
    m_bLoaded = FALSE;
}

void CDaoRecordset::Delete()
{
    RequireCurrent();
    if (m_nEdit == EDIT_ADD)
        AfxThrowDaoError(3021, "No current record.");
    if (!CanUpdate())
        AfxThrowDaoError(3027, "Cannot update. Database or object is read-only.");
    Stmt st(m_pDatabase->Handle(), "DELETE FROM " + QuoteName(m_strTable) + " WHERE rowid=?1");
    sqlite3_bind_int64(st, 1, m_rowids[(size_t)m_nPos]);
    st.Step();
    // The slot is marked rather than removed, so m_nPos and the places after it stay right. The
    // position remains on the deleted record, where reading throws 3021 until the caller moves;
    // MoveNext goes on to the next live one.
    m_rowids[(size_t)m_nPos] = -1;
    m_nEdit = EDIT_NONE;
    m_bLoaded = FALSE;
}

short CDaoRecordset::GetFieldCount() { return (short)m_fields.size(); }

// Names are compared without regard to case; an unknown name throws 3265, so the result is a valid
// index.
int CDaoRecordset::FieldIndex(LPCSTR lpszName) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].m_strName.CompareNoCase(lpszName) == 0)
            return (int)i;
    ThrowNotFound();
}

void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& info, DWORD)
{
    if (nIndex < 0 || nIndex >= (int)m_fields.size())
        ThrowNotFound();
    info = m_fields[(size_t)nIndex];
}

void CDaoRecordset::GetFieldInfo(LPCSTR lpszName, CDaoFieldInfo& info, DWORD dw)
{
    GetFieldInfo(FieldIndex(lpszName), info, dw);
}

// The first field asked for loads the whole record, and the others then come from m_values. During
// an AddNew or Edit the values set so far are returned.
COleVariant CDaoRecordset::GetFieldValue(int nIndex)
{
    if (nIndex < 0 || nIndex >= (int)m_fields.size())
        ThrowNotFound();
    LoadCurrent();
    return m_values[(size_t)nIndex];
}

COleVariant CDaoRecordset::GetFieldValue(LPCSTR lpszName) { return GetFieldValue(FieldIndex(lpszName)); }
void CDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue) { varValue = GetFieldValue(nIndex); }
void CDaoRecordset::GetFieldValue(LPCSTR lpszName, COleVariant& varValue) { varValue = GetFieldValue(lpszName); }

void CDaoRecordset::SetFieldValue(int nIndex, const COleVariant& varValue)
{
    if (!m_bOpen)
        AfxThrowDaoException(AFX_DAO_ERROR_OBJECT_NOT_OPEN);
    if (m_nEdit == EDIT_NONE)
        AfxThrowDaoError(3020, "Update or CancelUpdate without AddNew or Edit.");
    if (nIndex < 0 || nIndex >= (int)m_fields.size())
        ThrowNotFound();
    // Kept just as given: conversion, range and size are checked only in Update, so a bad value
    // throws there and not here.
    m_values[(size_t)nIndex] = varValue;
    m_changed[(size_t)nIndex] = 1;
}

void CDaoRecordset::SetFieldValue(LPCSTR lpszName, const COleVariant& varValue)
{
    SetFieldValue(FieldIndex(lpszName), varValue);
}
void CDaoRecordset::SetFieldValue(int nIndex, LPCSTR lpszValue) { SetFieldValue(nIndex, COleVariant(lpszValue)); }
void CDaoRecordset::SetFieldValue(LPCSTR lpszName, LPCSTR lpszValue)
{
    SetFieldValue(FieldIndex(lpszName), COleVariant(lpszValue));
}
// Marks the column as changed with a null value, so Update writes NULL; a column never set would
// get its default in a new record.
void CDaoRecordset::SetFieldValueNull(int nIndex)
{
    COleVariant v;
    v.SetNull();
    SetFieldValue(nIndex, v);
}
void CDaoRecordset::SetFieldValueNull(LPCSTR lpszName) { SetFieldValueNull(FieldIndex(lpszName)); }

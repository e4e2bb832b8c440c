// The framework's DAO classes on SQLite.
//
// A DAO database here is an SQLite database file: its tables, fields,
// indexes and records are SQLite tables, columns, indexes and rows, so the
// sqlite3 command line opens a database written here. Names and texts are
// code page 932 in the program and UTF-8 in the file.
//
// How DAO's notions are stored:
//   - field types: each DAO type has its own declared column type
//     (dbBoolean "BOOLEAN", dbByte "TINYINT", dbInteger "SMALLINT", dbLong
//     "LONG", dbLong with dbAutoIncrField "COUNTER", dbCurrency "CURRENCY",
//     dbSingle "SINGLE", dbDouble "DOUBLE", dbDate "DATETIME", dbText
//     "VARCHAR(size)", dbBinary "BINARY(size)", dbLongBinary "LONGBLOB",
//     dbMemo "LONGTEXT", dbGUID "GUID"); a text field that allows empty
//     texts says so with the word "ZEROLEN" before its size. A required
//     field is NOT NULL; a default value is the column's DEFAULT. A column
//     of any other declared type reads as dbText (TEXT affinity), dbLong
//     (INTEGER), dbDouble (REAL) or dbLongBinary.
//   - indexes: an SQLite index named "<table>.<index>" (DAO names hold no
//     '.'); the primary index is the table's PRIMARY KEY constraint, named
//     by "CONSTRAINT <name>".
//   - COUNTER fields get the next value (largest + 1) when a new record
//     leaves them null.
// DAO errors are thrown as CDaoException* (caught by pointer, ended with
// Delete()); m_pErrorInfo->m_lErrorCode carries DAO's error number:
//   3024 database file not found, 3044 bad path, 3049 not a database or a
//   damaged one, 3051 cannot open (locked, read-only), 3010 table exists, 3011 object not found
//   (table, field, index), 3125 not a valid name, 3191 field defined twice,
//   3265 item not in collection (field position or name), 3020 update
//   without AddNew or Edit, 3021 no current record, 3022 duplicate value in
//   a unique index, 3027 database or recordset is read-only, 3315 field
//   cannot be empty, 3146 any other error of the database engine (its own
//   text in m_strDescription).
// Transactions: CDaoWorkspace::BeginTrans, CommitTrans and Rollback cover
// every database opened through the workspace (each database passes the
// workspace to its constructor, the default workspace otherwise).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afx.h"
#include "afx/afxdisp.h"
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Field types.
enum {
    dbBoolean = 1, dbByte = 2, dbInteger = 3, dbLong = 4, dbCurrency = 5, dbSingle = 6, dbDouble = 7,
    dbDate = 8, dbBinary = 9, dbText = 10, dbLongBinary = 11, dbMemo = 12, dbGUID = 15,
};
// Field attributes.
enum { dbFixedField = 1, dbVariableField = 2, dbAutoIncrField = 16, dbUpdatableField = 32 };
// Recordset types and options.
enum { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4 };
enum { AFX_DAO_USE_DEFAULT_TYPE = -1 };
enum { dbDenyWrite = 1, dbDenyRead = 2, dbReadOnly = 4, dbAppendOnly = 8 };
// Information levels.
enum { AFX_DAO_PRIMARY_INFO = 1, AFX_DAO_SECONDARY_INFO = 2, AFX_DAO_ALL_INFO = 4 };
// Framework error codes of a CDaoException (m_nAfxDaoError).
enum { NO_AFX_DAO_ERROR = 0, AFX_DAO_ERROR_ENGINE_INITIALIZATION = 1, AFX_DAO_ERROR_DFX_BIND = 2,
       AFX_DAO_ERROR_OBJECT_NOT_OPEN = 3 };

class CDaoDatabase;
class CDaoTableDef;

struct AFXDAO_API CDaoErrorInfo {
    long m_lErrorCode = 0;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    long m_lHelpContext = 0;
};

class AFXDAO_API CDaoException : public CException {
    DECLARE_DYNAMIC(CDaoException)
public:
    CDaoException();
    ~CDaoException() override;
    short GetErrorCount() { return m_pErrorInfo ? 1 : 0; }
    void GetErrorInfo(int nIndex);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    SCODE m_scode;
    int m_nAfxDaoError;
    CDaoErrorInfo* m_pErrorInfo;
};
// Throws a CDaoException with DAO's error number and text.
[[noreturn]] AFXDAO_API void AFXAPI AfxThrowDaoException(int nAfxDaoError = NO_AFX_DAO_ERROR, SCODE scode = S_OK);
[[noreturn]] AFXDAO_API void AFXAPI AfxThrowDaoError(long lErrorCode, LPCSTR lpszDescription);

struct AFXDAO_API CDaoFieldInfo {
    CString m_strName;
    short m_nType = 0;
    long m_lSize = 0;
    long m_lAttributes = 0;
    short m_nOrdinalPosition = 0;
    BOOL m_bRequired = FALSE;
    BOOL m_bAllowZeroLength = FALSE;
    long m_lCollatingOrder = 0;
    CString m_strForeignName;
    CString m_strSourceField;
    CString m_strSourceTable;
    CString m_strValidationRule;
    CString m_strValidationText;
    CString m_strDefaultValue;
};

struct AFXDAO_API CDaoIndexFieldInfo {
    CString m_strName;
    BOOL m_bDescending = FALSE;
};

struct AFXDAO_API CDaoIndexInfo {
    CDaoIndexInfo();
    ~CDaoIndexInfo();
    CDaoIndexInfo(const CDaoIndexInfo&) = delete;
    CDaoIndexInfo& operator=(const CDaoIndexInfo&) = delete;
    CString m_strName;
    CDaoIndexFieldInfo* m_pFieldInfos;   // m_nFields entries
    short m_nFields;
    BOOL m_bPrimary;
    BOOL m_bUnique;
    BOOL m_bClustered;
    BOOL m_bIgnoreNulls;
    BOOL m_bRequired;
    BOOL m_bForeign;
    long m_lDistinctCount;
    // Set when m_pFieldInfos was made here (freed by the destructor).
    BOOL m_bCleanupFieldInfo;
};

struct AFXDAO_API CDaoTableDefInfo {
    CString m_strName;
    BOOL m_bUpdatable = TRUE;
    long m_lAttributes = 0;
    CString m_strSrcTableName;
    CString m_strConnect;
    CString m_strValidationRule;
    CString m_strValidationText;
    long m_lRecordCount = 0;
};

class AFXDAO_API CDaoWorkspace : public CObject {
    DECLARE_DYNAMIC(CDaoWorkspace)
public:
    CDaoWorkspace();
    ~CDaoWorkspace() override;
    // The workspace of databases made without one.
    static CDaoWorkspace* GetDefault();
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    BOOL IsInTransaction() const { return m_bTrans; }

private:
    friend class CDaoDatabase;
    std::vector<CDaoDatabase*> m_databases;
    BOOL m_bTrans;
};

class AFXDAO_API CDaoDatabase : public CObject {
    DECLARE_DYNAMIC(CDaoDatabase)
public:
    explicit CDaoDatabase(CDaoWorkspace* pWorkspace = nullptr);
    ~CDaoDatabase() override;

    // Opens an existing database (lpszConnect is not used).
    virtual void Open(LPCSTR lpszName, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE, LPCSTR lpszConnect = "");
    // Makes a new database file (an existing file: error 3204).
    virtual void Create(LPCSTR lpszName, LPCSTR lpszLocale = nullptr, int dwOptions = 0);
    virtual void Close();
    BOOL IsOpen() const { return m_pDb != nullptr; }
    BOOL CanUpdate() const { return IsOpen() && !m_bReadOnly; }
    CString GetName() const { return m_strName; }

    short GetTableDefCount();
    // Tables in the order they were made (SQLite's own tables left out).
    void GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetTableDefInfo(LPCSTR lpszName, CDaoTableDefInfo& tabledefinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void DeleteTableDef(LPCSTR lpszName);
    // Runs SQL (code page 932) as it stands.
    void Execute(LPCSTR lpszSQL, int nOptions = 0);
    long GetRecordsAffected() const { return m_lAffected; }

    CDaoWorkspace* m_pWorkspace;

    // --- beyond DAO: the SQLite connection, for the stand-in's own classes.
    sqlite3* Handle() const { return m_pDb; }
    // Throws the DAO error of an SQLite result code that is not OK.
    void Check(int rc, long lDaoCode = 0) const;
    void BeginTrans();
    void CommitTrans();
    void Rollback();

protected:
    sqlite3* m_pDb;
    CString m_strName;
    BOOL m_bReadOnly;
    int m_nTrans;
    long m_lAffected;
    friend class CDaoWorkspace;
};

class AFXDAO_API CDaoTableDef : public CObject {
    DECLARE_DYNAMIC(CDaoTableDef)
public:
    explicit CDaoTableDef(CDaoDatabase* pDatabase);
    ~CDaoTableDef() override;

    // A new definition (made in the file by Append).
    virtual void Create(LPCSTR lpszName, long lAttributes = 0, LPCSTR lpszSrcTable = nullptr,
                        LPCSTR lpszConnect = nullptr);
    virtual void Append();
    virtual void Open(LPCSTR lpszName);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsNew() const { return m_bNew; }
    CString GetName() const { return m_strName; }
    // Renames the table (and its indexes).
    void SetName(LPCSTR lpszName);
    long GetRecordCount();

    void CreateField(LPCSTR lpszName, short nType, long lSize, long lAttributes = 0);
    void CreateField(CDaoFieldInfo& fieldinfo);
    void DeleteField(LPCSTR lpszName);
    void CreateIndex(CDaoIndexInfo& indexinfo);
    void DeleteIndex(LPCSTR lpszName);
    short GetFieldCount();
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetFieldInfo(LPCSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    short GetIndexCount();
    void GetIndexInfo(int nIndex, CDaoIndexInfo& indexinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

    CDaoDatabase* m_pDatabase;

    // --- beyond DAO: the definition as the stand-in keeps it.
    struct IndexDef {
        CString name;
        std::vector<CDaoIndexFieldInfo> fields;
        BOOL bPrimary = FALSE, bUnique = FALSE, bIgnoreNulls = FALSE, bRequired = FALSE;
    };
    const std::vector<CDaoFieldInfo>& Fields() { Load(); return m_fields; }

private:
    void Load();
    void RequireOpen() const;
    void CreateIndexesOf(const CString& table);
    CString m_strName;
    BOOL m_bOpen;
    BOOL m_bNew;
    BOOL m_bLoaded;
    std::vector<CDaoFieldInfo> m_fields;
    std::vector<IndexDef> m_indexes;
    friend class CDaoRecordset;
};

class AFXDAO_API CDaoRecordset : public CObject {
    DECLARE_DYNAMIC(CDaoRecordset)
public:
    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    ~CDaoRecordset() override;

    // lpszSQL: a table name, or "SELECT * FROM <table>" with an optional
    // WHERE and ORDER BY (m_strFilter and m_strSort add to it).
    virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, LPCSTR lpszSQL = nullptr, int nOptions = 0);
    virtual void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0);
    virtual void Close();
    BOOL IsOpen() const { return m_bOpen; }
    BOOL CanUpdate() const;
    BOOL CanAppend() const;

    BOOL IsBOF() const;
    BOOL IsEOF() const;
    void MoveFirst();
    void MoveNext();
    void MovePrev();
    void MoveLast();
    void Move(long lRows);
    long GetRecordCount();
    // Finds the next record (from the first for FindFirst) for which the
    // criteria (an SQL condition) hold; FALSE when none (the position is
    // kept).
    BOOL FindFirst(LPCSTR lpszFilter);
    BOOL FindNext(LPCSTR lpszFilter);

    virtual void AddNew();
    virtual void Edit();
    virtual void Update();
    virtual void CancelUpdate();
    virtual void Delete();

    short GetFieldCount();
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    void GetFieldInfo(LPCSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    COleVariant GetFieldValue(int nIndex);
    COleVariant GetFieldValue(LPCSTR lpszName);
    void GetFieldValue(int nIndex, COleVariant& varValue);
    void GetFieldValue(LPCSTR lpszName, COleVariant& varValue);
    void SetFieldValue(int nIndex, const COleVariant& varValue);
    void SetFieldValue(LPCSTR lpszName, const COleVariant& varValue);
    void SetFieldValue(int nIndex, LPCSTR lpszValue);
    void SetFieldValue(LPCSTR lpszName, LPCSTR lpszValue);
    void SetFieldValueNull(int nIndex);
    void SetFieldValueNull(LPCSTR lpszName);

    CString m_strFilter;
    CString m_strSort;
    CDaoDatabase* m_pDatabase;

private:
    enum { EDIT_NONE, EDIT_ADD, EDIT_EDIT };
    int FieldIndex(LPCSTR lpszName) const;
    void RequireCurrent() const;
    void LoadCurrent();
    void Position(long nPos);
    CString m_strTable;
    std::vector<CDaoFieldInfo> m_fields;
    std::vector<long long> m_rowids;   // records of a dynaset or table (not append-only)
    long m_nPos;                       // -1 before the first, size() after the last
    std::vector<COleVariant> m_values; // the current record, or the one being edited
    std::vector<char> m_changed;
    int m_nEdit;
    int m_nType;
    int m_nOptions;
    BOOL m_bOpen;
    BOOL m_bLoaded;
    sqlite3_stmt* m_pRead;
    sqlite3_stmt* m_pInsert;
    std::vector<char> m_insertMask;    // the columns m_pInsert sets
};

// --- beyond DAO: a prepared SQL statement on a database's connection, for
// the layers over the stand-in that run many small queries. The SQL and the
// texts bound or read are code page 932 (UTF-8 in the file); parameters
// are numbered from 1, columns from 0; SQLite's errors are thrown as DAO
// errors. The statement must go before its database closes.
class AFXDAO_API CDaoStatement {
public:
    CDaoStatement(CDaoDatabase* pDatabase, LPCSTR lpszSQL);
    ~CDaoStatement();
    CDaoStatement(const CDaoStatement&) = delete;
    CDaoStatement& operator=(const CDaoStatement&) = delete;

    // A NULL text binds SQL's null.
    void Bind(int nParam, LPCSTR lpszText);
    void Bind(int nParam, long long nValue);
    void BindBlob(int nParam, const void* pData, int nBytes);
    // TRUE for a row, FALSE at the end.
    BOOL Step();
    // Runs a statement that answers no rows, then resets it.
    void Run();
    // Ready for a new run; the bindings are cleared.
    void Reset();
    BOOL IsNull(int nColumn) const;
    CString GetText(int nColumn) const;
    long long GetInt(int nColumn) const;
    void GetBlob(int nColumn, CByteArray& out) const;

private:
    CDaoDatabase* m_pDatabase;
    sqlite3_stmt* m_pStmt;
};

// Component sub-databases and their exchange (export, import, difference
// merge) of the common command library.
//
// A sub-database is a DAO database (afx/afxdao.h: an SQLite file) with
// these tables (names as written here, code page 932):
//   "部品"     components: "分類" VARCHAR(64) the first identifying text
//              (the component's class), "部品ｷｰ" VARCHAR(64) the second,
//              the component key, "名称" VARCHAR(128), "属性表" VARCHAR(255)
//              the path of the component's attribute table (the
//              sub-database's own file when its usage attributes live in
//              it), "ﾃﾞｰﾀ" LONGBLOB; primary index "PrimaryKey" on 分類 and
//              部品ｷｰ.
//   "分類"     classes: "分類" VARCHAR(64) (primary), "名称" VARCHAR(128).
//   "ｻﾌﾞｾｯﾄ"   subset members: "部品ｷｰ", "番号" LONG, "子部品ｷｰ" VARCHAR(64).
//   "長名称"   long names: "部品ｷｰ" VARCHAR(64) (primary), "長名称"
//              VARCHAR(255).
// Other tables (the stock classes "ｽﾄｯｸ分類" of an equipment, for one)
// travel only when a caller copies them.
//
// CIF_SDB is an open sub-database together with its current component
// record (the cursor the exchange hands to its hooks). CIF_SBIE exports
// and imports components between two sub-databases; CIF_CSabunMerge
// merges the difference sub-databases of a folder into its main one.
// Every exchange runs on the destination as one unit: either all of it
// becomes the destination's or nothing does (results below).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afx.h"
#include "afx/afxdao.h"

class CIF_SDB;

// Results of the exchange.
enum {
    CIF_OK = 0,
    CIF_ERR_SOURCE = 1,     // the source cannot be opened (or is no sub-database)
    CIF_ERR_DEST = 2,       // the destination cannot be opened or made
    CIF_ERR_PARAM = 3,      // a bad argument (mode, empty path, source = destination)
    CIF_ERR_DAO = 4,        // a database error during the run; the destination is as it was
    CIF_ERR_HOOK = 5,       // a hook answered an error; the destination is as it was
};
// Answers of the selection hooks.
enum { CIF_TAKE = 0, CIF_SKIP = 4 };

// Open modes of CIF_SDB::Open.
enum { CIF_OPEN_READ = 0, CIF_OPEN_CREATE = 1, CIF_OPEN_WRITE = 2 };

class NXCCMDLB_API CIF_SDB {
public:
    // dwTables: the tables of the sub-database that it makes when it
    // creates one (bit 0 "部品", 1 "分類", 2 "ｻﾌﾞｾｯﾄ", 3 "長名称"; 0x3FFF all);
    // nOwn 1: Close closes the database (0: a database given is left open);
    // pDb: a database opened by the caller, or NULL; nOpt: reserved, 0.
    CIF_SDB(DWORD dwTables = 0x3FFF, int nOwn = 1, CDaoDatabase* pDb = nullptr, int nOpt = 0);
    virtual ~CIF_SDB();
    CIF_SDB(const CIF_SDB&) = delete;
    CIF_SDB& operator=(const CIF_SDB&) = delete;

    // CIF_OPEN_READ read-only; CIF_OPEN_CREATE read and write, a missing
    // file is made with the tables of dwTables; CIF_OPEN_WRITE read and
    // write an existing file. TRUE when open; FALSE for a missing file
    // (unless created), a file that is no database, or one that lacks the
    // table "部品".
    BOOL Open(LPCSTR lpszPath, int nMode);
    void Close();
    BOOL IsOpen() const;
    CString GetPath() const { return m_strPath; }
    CDaoDatabase* GetDatabase() const { return m_pDb; }
    BOOL IsReadOnly() const { return m_nMode == CIF_OPEN_READ; }

    // The current component record.
    CString m_strKind;      // "分類": the first identifying text
    CString m_strKey;       // "部品ｷｰ": the second (the component key)
    CString m_strName;      // "名称"
    CString m_strAttrPath;  // "属性表"
    CByteArray m_data;      // "ﾃﾞｰﾀ"

    // The components in key order (分類, then 部品ｷｰ): FALSE at the end.
    BOOL MoveFirstComp();
    BOOL MoveNextComp();
    // Makes the component of those identifying texts current; FALSE when
    // there is none (the record is left as it was).
    BOOL FindComp(LPCSTR lpszKind, LPCSTR lpszKey);
    // Writes the current record (replacing the component of its
    // identifying texts). DAO errors are thrown.
    void PutComp();
    // Removes a component (and its subset members).
    void DeleteComp(LPCSTR lpszKind, LPCSTR lpszKey);
    long GetCompCount();
    // Whether the sub-database has the component (the current record
    // stays as it is).
    BOOL HasComp(LPCSTR lpszKind, LPCSTR lpszKey);
    BOOL HasTable(LPCSTR lpszTable);

    // The class record of a class: name; FALSE when there is none.
    BOOL GetClass(LPCSTR lpszKind, CString* pName);
    void PutClass(LPCSTR lpszKind, LPCSTR lpszName);
    // The subset members of a component, in number order, and replacing them.
    void GetSubset(LPCSTR lpszKey, CStringArray& members);
    void PutSubset(LPCSTR lpszKey, const CStringArray& members);

    // The open sub-database of a path in this process (the one opened
    // last), NULL when none: the attribute tables of a sub-database work
    // on its connection while it is open, so an exchange's unit takes them
    // in.
    static CIF_SDB* FindOpen(LPCSTR lpszPath);

private:
    void ReadCurrent(CDaoStatement& st);
    void MakeTables();
    CDaoStatement& Stmt(int nWhich);
    DWORD m_dwTables;
    int m_nOwn;
    CDaoDatabase* m_pDb;
    CDaoDatabase* m_pGiven;
    CString m_strPath;
    int m_nMode;
    CDaoStatement* m_pScan;
    enum { ST_FIND, ST_DELETE, ST_INSERT, ST_SUBDEL, ST_SUBADD, ST_SUBGET, ST_CLASSGET, ST_CLASSPUT, ST_COUNT };
    CDaoStatement* m_stmts[ST_COUNT];
};

// Long names of components, kept in the table "長名称" of a sub-database.
// Get: TRUE with the name when the key has a non-empty long name. Reg:
// registers (replaces) the key's long name; FALSE on a database error or
// a read-only sub-database.
NXCCMDLB_API BOOL cifLgNmGetLongName(CIF_SDB* pDb, LPCSTR lpszKey, CString* pName);
NXCCMDLB_API BOOL cifLgNmRegLongName(CIF_SDB* pDb, LPCSTR lpszKey, LPCSTR lpszName);

// The exchange of components between two sub-databases.
//
// Export(source, destination, pattern, window, create, parts) copies the
// components whose key matches the pattern ("*" and "?" wildcards; "*"
// all) and that UpdateExport takes into the destination; create 1 makes a
// missing destination (0: a missing destination is CIF_ERR_DEST); parts
// bit 0 copies the components with their subset members and component
// information, bit 1 also their class records.
// Import(source, destination, window, mode, flag, pattern) copies the
// source's matching components that UpdateImport takes: mode 1 imports
// (a component the destination already has is left to it by the base's
// UpdateImport; class records only added), mode 2 merges (components and
// class records of the source replace the destination's); flag 1 makes a
// missing destination. Both answer a CIF_* result.
//
// Per component, in this order: the selection hook (UpdateExport or
// UpdateImport: CIF_TAKE or CIF_SKIP), the record written into the
// destination (its attribute-table path moved to the destination when it
// named the source's own file), UpdateCompInfo, UpdateSubsetInfo,
// UpdateBunruiInfo; a hook answering anything but 0 (CIF_SKIP for the
// selection hooks) ends the run with CIF_ERR_HOOK. The run on the
// destination is one transaction: CreateTempFiles begins it (SQLite's
// rollback journal keeps the destination's former state), CopyTempFiles
// makes it the destination's, DeleteTempFiles drops it.
class NXCCMDLB_API CIF_SBIE {
public:
    CIF_SBIE();
    virtual ~CIF_SBIE();

    virtual int Export(LPCSTR lpszSrc, LPCSTR lpszDst, LPCSTR lpszPattern, HWND hWnd, int nCreate, int nParts);
    virtual int Import(LPCSTR lpszSrc, LPCSTR lpszDst, HWND hWnd, int nMode, int nFlag, LPCSTR lpszPattern);
    // Copies the source's current component into the destination (the
    // steps above); 0, CIF_SKIP when the selection hook left it out, or
    // an error.
    virtual int Copy(CIF_SDB& src, CIF_SDB& dst, BOOL bExport, int nMode);
    // The keys (分類 and 部品ｷｰ, one pair after the other) of the components
    // whose key matches the pattern.
    virtual int GetMembers(CIF_SDB& db, LPCSTR lpszPattern, CStringArray& members);
    virtual int CreateTempFiles(CIF_SDB& dst);
    virtual int DeleteTempFiles(CIF_SDB& dst);
    virtual int UpdateImport(CIF_SDB& src);
    virtual int UpdateExport(CIF_SDB& src);
    virtual int CopyTempFiles(CIF_SDB& dst);
    virtual int UpdateCompInfo(CIF_SDB& src, CIF_SDB& dst);
    virtual int UpdateSubsetInfo(CIF_SDB& src, CIF_SDB& dst);
    virtual int UpdateBunruiInfo(CIF_SDB& src, CIF_SDB& dst);

    // What the last run copied and left out.
    long m_lCopied;
    long m_lSkipped;

protected:
    int Run(LPCSTR lpszSrc, LPCSTR lpszDst, HWND hWnd, BOOL bExport, int nMode, BOOL bCreate, int nParts,
            LPCSTR lpszPattern);
    CIF_SDB* m_pRunDst;     // the destination of the running exchange
    int m_nRunMode;         // 0 export, 1 or 2 the import's mode
    int m_nRunParts;
    HWND m_hRunWnd;
};

// An entry of a selection list of components (an export of the equipment
// library restricts itself to them): a NUL-terminated text.
struct tagC_SelCompList {
    char szText[32];
};
static_assert(sizeof(tagC_SelCompList) == 32, "selection entry");

// Wildcard match of a key ("*" any run, "?" one character; whole
// characters of code page 932).
NXCCMDLB_API BOOL cifMatchPattern(LPCSTR lpszPattern, LPCSTR lpszText);

// The difference merge of a folder.
//
// SabunMerge(folder, letter, window): the folder's main sub-database of the
// equipment letter ("SUB<letter>.sdb", for example "SUBA.sdb") takes in
// each of its difference sub-databases ("SUB<letter>_*.sdb"), in name
// order: for every component of a difference, DeleteAttrRecords(key,
// record) clears the component's usage attributes in the main
// sub-database (its record there, when it has one), then ImportStep(diff,
// main) imports the difference; a difference merged in is deleted, so it is
// merged once. Answers 1 when every difference (none included) was merged,
// 0 when the folder has no main sub-database or a difference could not be
// merged (that difference stays for the next attempt, and takes its
// usage attributes in again then).
class NXCCMDLB_API CIF_CSabunMerge {
public:
    CIF_CSabunMerge();
    virtual ~CIF_CSabunMerge();
    virtual int SabunMerge(LPCSTR lpszFolder, int nLetter, HWND hWnd);
    virtual int DeleteAttrRecords(LPCSTR lpszKey, CIF_SDB* pRecord);
    virtual int ImportStep(CString* pSrc, CString* pDst);

    HWND m_hWnd;      // the window of the running merge
    int m_nLetter;
};

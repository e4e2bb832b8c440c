// Usage-attribute tables of components (the equipment drawing library).
//
// A component's usage attributes are rows of the table "使用属性" of a
// database file (afx/afxdao.h), usually the component's own sub-database
// (its record names the file): "部品ｷｰ" VARCHAR(64), "番号" LONG (1, 2, 3
// ... in the component's order), "用途" VARCHAR(64), "値" VARCHAR(255);
// primary index on 部品ｷｰ and 番号. While a sub-database of that file is
// open in the process (CIF_SDB), the table works on its connection, so it
// takes part in the sub-database's running exchange.
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afx.h"
#include <vector>

class CDaoDatabase;

// One usage attribute.
struct NXZDRIVE_API ZSA_CSiyoAttrRec {
    CString m_strYoto;    // the use
    CString m_strValue;
};

// The usage attributes of one component, in their order.
class NXZDRIVE_API ZSA_CSiyoAttr {
public:
    int GetCount() const { return (int)m_recs.size(); }
    const ZSA_CSiyoAttrRec& GetAt(int i) const { return m_recs[(size_t)i]; }
    void Add(const ZSA_CSiyoAttrRec& rec) { m_recs.push_back(rec); }
    void RemoveAll() { m_recs.clear(); }

private:
    std::vector<ZSA_CSiyoAttrRec> m_recs;
};

// Open modes and options.
enum { ZSA_OPEN_READ = -1, ZSA_OPEN_WRITE = 2 };
enum { ZSA_OPT_CREATE = 16 };

class NXZDRIVE_API ZSA_CAttrTable {
public:
    ZSA_CAttrTable();
    ~ZSA_CAttrTable();
    ZSA_CAttrTable(const ZSA_CAttrTable&) = delete;
    ZSA_CAttrTable& operator=(const ZSA_CAttrTable&) = delete;

    // ZSA_OPEN_READ: the file as it allows (a missing table reads as
    // empty); ZSA_OPEN_WRITE: for changes (FALSE for a read-only file);
    // ZSA_OPT_CREATE makes a missing table. FALSE for a missing file or
    // one that is no database.
    BOOL Open(LPCSTR lpszPath, int nMode, int nOption = 0);
    void Close();
    BOOL IsOpen() const { return m_pDb != nullptr; }

    // The key's usage attributes in their order; their count (0 none, and
    // on a database error).
    int GetSiyoAttrData(LPCSTR lpszKey, ZSA_CSiyoAttr* pAttr);
    // Removes the key's usage attributes; FALSE on an error.
    BOOL Delete(LPCSTR lpszKey);
    // Adds one usage attribute of the key with its number; FALSE on an
    // error (a number the key has already included).
    BOOL RecordAdd(int nNumber, LPCSTR lpszKey, const ZSA_CSiyoAttrRec& rec);

private:
    BOOL HasTable();
    CDaoDatabase* m_pDb;
    BOOL m_bOwn;
    BOOL m_bWrite;
};

// Usage-attribute tables (see NXZDRIVE/ZSA_CAttrTable.h).
#include "NXZDRIVE/ZSA_CAttrTable.h"
#include "NXCCMDLB/CIF_SubDB.h"
#include "afx/afxdao.h"

// Reads, adds and deletes the usage attributes of parts in one database table. Open either borrows
// a database already open through CIF_SDB or opens its own, and m_bOwn records which, so that
// Close deletes only its own. The other operations need a successful Open, and those that change
// data also need m_bWrite. Database exceptions are caught in the public methods and come back as
// FALSE or 0.
ZSA_CAttrTable::ZSA_CAttrTable() : m_pDb(nullptr), m_bOwn(FALSE), m_bWrite(FALSE) {}

ZSA_CAttrTable::~ZSA_CAttrTable() { Close(); }

BOOL ZSA_CAttrTable::Open(LPCSTR lpszPath, int nMode, int nOption)
{
    Close();
    if (!lpszPath || !*lpszPath || (nMode != ZSA_OPEN_READ && nMode != ZSA_OPEN_WRITE))
        return FALSE;
    try {
        if (CIF_SDB* pSdb = CIF_SDB::FindOpen(lpszPath)) {
            m_pDb = pSdb->GetDatabase();
            m_bOwn = FALSE;
        } else {
            const DWORD attr = ::GetFileAttributesA(lpszPath);
            if (attr == INVALID_FILE_ATTRIBUTES)
                return FALSE;
            m_pDb = new CDaoDatabase;
            m_bOwn = TRUE;
            // Read-only access is used just for a read-mode open of a file marked read-only.
            // Otherwise even read mode opens for update, which lets it create the table.
            m_pDb->Open(lpszPath, FALSE, nMode == ZSA_OPEN_READ && (attr & FILE_ATTRIBUTE_READONLY));
        }
        // Taken from the database and not from nMode, since a borrowed database has its own access
        // mode.
        m_bWrite = m_pDb->CanUpdate();
        if (nMode == ZSA_OPEN_WRITE && !m_bWrite) {
            Close();
            return FALSE;
        }
        if ((nOption & ZSA_OPT_CREATE) && !HasTable()) {
            if (!m_bWrite) {
                Close();
                return FALSE;
            }
            CDaoTableDef td(m_pDb);
            td.Create("使用属性");
            td.CreateField("部品ｷｰ", dbText, 64, dbVariableField);
            td.CreateField("番号", dbLong, 4, dbFixedField);
            CDaoFieldInfo f;
            // f is reused for both text fields, which accept zero-length text; just the name and
            // size change.
            f.m_nType = dbText;
            f.m_lAttributes = dbVariableField;
            f.m_bAllowZeroLength = TRUE;
            f.m_strName = "用途";
            f.m_lSize = 64;
            td.CreateField(f);
            f.m_strName = "値";
            f.m_lSize = 255;
            td.CreateField(f);
            // The key is the part key plus the number, so a part can have many rows but each
            // number once. A repeated pair makes RecordAdd fail.
            CDaoIndexFieldInfo keys[2];
            keys[0].m_strName = "部品ｷｰ";
            keys[1].m_strName = "番号";
            CDaoIndexInfo ix;
            ix.m_strName = "PrimaryKey";
            ix.m_pFieldInfos = keys;
            ix.m_nFields = 2;
            ix.m_bPrimary = ix.m_bUnique = TRUE;
            td.CreateIndex(ix);
            // keys is a local array, so ix drops its pointer before its destructor runs.
            ix.m_pFieldInfos = nullptr;
            td.Append();
        }
    } catch (CDaoException* e) {
        e->Delete();
        // Releases a database that was created but failed to open, and leaves the object closed.
        Close();
        return FALSE;
    }
    return TRUE;
}

void ZSA_CAttrTable::Close()
{
    if (m_bOwn)
        delete m_pDb;
    m_pDb = nullptr;
    m_bOwn = FALSE;
    m_bWrite = FALSE;
}

BOOL ZSA_CAttrTable::HasTable()
{
    // Needs an open database, and exceptions pass through to the caller, so it is called inside
    // the callers' try blocks.
    CDaoStatement st(m_pDb, "SELECT 1 FROM sqlite_master WHERE type='table' AND name='使用属性'");
    return st.Step();
}

int ZSA_CAttrTable::GetSiyoAttrData(LPCSTR lpszKey, ZSA_CSiyoAttr* pAttr)
{
    if (pAttr)
        pAttr->RemoveAll();
    if (!m_pDb || !lpszKey)
        return 0;
    try {
        if (!HasTable())
            return 0;
        // The order by number gives the attributes back in the sequence set by nNumber in
        // RecordAdd.
        CDaoStatement st(m_pDb, "SELECT [用途], [値] FROM [使用属性] WHERE [部品ｷｰ]=?1 ORDER BY [番号]");
        st.Bind(1, lpszKey);
        int n = 0;
        while (st.Step()) {
            ZSA_CSiyoAttrRec rec;
            rec.m_strYoto = st.GetText(0);
            rec.m_strValue = st.GetText(1);
            if (pAttr)
                pAttr->Add(rec);
            ++n;
        }
        return n;
    } catch (CDaoException* e) {
        e->Delete();
        // Drops rows read before the failure, so that the array agrees with the returned 0.
        if (pAttr)
            pAttr->RemoveAll();
        return 0;
    }
}

BOOL ZSA_CAttrTable::Delete(LPCSTR lpszKey)
{
    if (!m_pDb || !m_bWrite || !lpszKey)
        return FALSE;
    try {
        // A missing table counts as success, because no row of the key remains either way.
        if (!HasTable())
            return TRUE;   // nothing to delete
        CDaoStatement st(m_pDb, "DELETE FROM [使用属性] WHERE [部品ｷｰ]=?1");
        st.Bind(1, lpszKey);
        st.Run();
        return TRUE;
    } catch (CDaoException* e) {
        e->Delete();
        return FALSE;
    }
}

BOOL ZSA_CAttrTable::RecordAdd(int nNumber, LPCSTR lpszKey, const ZSA_CSiyoAttrRec& rec)
{
    if (!m_pDb || !m_bWrite || !lpszKey)
        return FALSE;
    try {
        CDaoStatement st(m_pDb, "INSERT INTO [使用属性] ([部品ｷｰ], [番号], [用途], [値]) VALUES (?1, ?2, ?3, ?4)");
        st.Bind(1, lpszKey);
        st.Bind(2, (long long)nNumber);
        st.Bind(3, rec.m_strYoto);
        st.Bind(4, rec.m_strValue);
        st.Run();
        return TRUE;
    } catch (CDaoException* e) {
        e->Delete();
        return FALSE;
    }
}

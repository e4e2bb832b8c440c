// The equipment's sub-database exchange and difference merge (see
// AIF/AIF_SubExIm.h).
#include "AIF/AIF_SubExIm.h"
#include "AGB/AGB_CSys.h"
#include "NXZDRIVE/ZSA_CAttrTable.h"
#include "afx/afxdao.h"
#include <cstring>

// Exchanges components between sub-databases through the base class and then copies the
// stock-class table with DAO. During an export the selection is held in m_pSelList, from which
// UpdateExport decides whether a component is taken; UpdateCompInfo carries over usage attributes
// and long names. CopyTable builds a table under a temporary name, has CopyRecord fill it and
// swaps it in within a transaction. The difference merge at the end uses the same import in a mode
// that leaves the stock classes out.
const char* const AIF_SubExIm::kStockTable = "ｽﾄｯｸ分類";

AIF_SubExIm::AIF_SubExIm() : m_pSelList(nullptr) {}

AIF_SubExIm::~AIF_SubExIm() = default;

int AIF_SubExIm::Export(LPCSTR lpszSrc, LPCSTR lpszDst, B_CAEAR<tagC_SelCompList>* pSel, HWND hWnd)
{
    // The list stays the caller's and is only borrowed for the base call. It is reset before the
    // result is looked at, so a failed export leaves no pointer behind.
    m_pSelList = pSel;
    const int r = CIF_SBIE::Export(lpszSrc, lpszDst, "*", hWnd, 1, 3);
    m_pSelList = nullptr;
    if (r != 0)
        return r;
    CStringArray names;
    names.Add(kStockTable);
    return CopyTable(lpszSrc, lpszDst, names) ? 0 : CIF_ERR_DAO;
}

int AIF_SubExIm::Import(LPCSTR lpszSrc, LPCSTR lpszDst, HWND hWnd, int nMode, int nFlag)
{
    const int r = CIF_SBIE::Import(lpszSrc, lpszDst, hWnd, nMode, nFlag, "*");
    // The table is copied only after the components went through, so an error of the base is
    // returned unchanged.
    if (r == 0 && nMode == 1) {
        CStringArray names;
        names.Add(kStockTable);
        if (!CopyTable(lpszSrc, lpszDst, names))
            return CIF_ERR_DAO;
    }
    return r;
}

int AIF_SubExIm::UpdateImport(CIF_SDB&) { return 0; }

int AIF_SubExIm::UpdateExport(CIF_SDB& src)
{
    // Without a selection no component is taken.
    if (!m_pSelList)
        return CIF_SKIP;
    BOOL kind = FALSE, key = FALSE;
    for (UINT i = 0; i < m_pSelList->GetSize(); ++i) {
        // One byte longer than an entry, so the copy can always be ended with a NUL.
        char text[sizeof(tagC_SelCompList) + 1];
        std::memcpy(text, m_pSelList->GetAt(i)->szText, sizeof(tagC_SelCompList));
        text[sizeof(tagC_SelCompList)] = 0;   // an entry without its NUL ends at its last byte
        if (std::strcmp(text, "*") == 0)
            return 0;
        // Kinds and keys stand in one flat list, and a component needs both, though not from the
        // same entry. With "K1", "A" and "B" selected, A and B of kind K1 are taken, and A of an
        // unlisted kind K2 is skipped.
        if (src.m_strKind == text)
            kind = TRUE;
        if (src.m_strKey == text)
            key = TRUE;
    }
    return kind && key ? 0 : CIF_SKIP;
}

int AIF_SubExIm::UpdateCompInfo(CIF_SDB& src, CIF_SDB& dst)
{
    // Neither result is used, so a component without attributes or long name still counts as
    // updated.
    SubUpdCompInfoSiyoAttr(src, dst);
    SubUpdCompInfoLongName(src, dst);
    return 0;
}

int AIF_SubExIm::SubUpdCompInfoSiyoAttr(CIF_SDB& src, CIF_SDB& dst)
{
    // The attributes are read into memory in an inner block, so the source table object is gone
    // before the destination is opened. When the source has none, the function returns early and
    // the destination keeps what it has.
    const CString key = src.m_strKey;
    ZSA_CSiyoAttr attr;
    {
        ZSA_CAttrTable in;
        if (!in.Open(src.m_strAttrPath, ZSA_OPEN_READ))
            return 0;
        if (in.GetSiyoAttrData(key, &attr) <= 0)
            return 0;
    }
    ZSA_CAttrTable out;
    if (!out.Open(dst.m_strAttrPath, ZSA_OPEN_WRITE, ZSA_OPT_CREATE))
        return 0;
    // Old records go first so that they do not mix with the new ones, which are numbered from 1:
    // three attributes become 1, 2 and 3. If the deletion fails, nothing is added.
    if (out.Delete(key))
        for (int i = 0; i < attr.GetCount(); ++i)
            out.RecordAdd(i + 1, key, attr.GetAt(i));
    return 0;
}

int AIF_SubExIm::SubUpdCompInfoLongName(CIF_SDB& src, CIF_SDB& dst)
{
    CString name;
    // An empty name is not registered, so it does not replace one in the destination.
    if (cifLgNmGetLongName(&src, src.m_strKey, &name) && !name.IsEmpty())
        cifLgNmRegLongName(&dst, src.m_strKey, name);
    return 0;
}

int AIF_SubExIm::GetTableFormName(CDaoDatabase* pDb, LPCSTR lpszName, CDaoTableDefInfo* pInfo)
{
    const short n = pDb->GetTableDefCount();
    for (short i = 0; i < n; ++i) {
        CDaoTableDefInfo info;
        pDb->GetTableDefInfo(i, info);
        if (info.m_strName == lpszName) {
            // A caller that only asks whether the table exists passes null.
            if (pInfo)
                *pInfo = info;
            return 1;
        }
    }
    return 0;
}

int AIF_SubExIm::CopyTable(LPCSTR lpszSrc, LPCSTR lpszDst, const CStringArray& names)
{
    // both sub-databases close when this ends, whichever way
    CIF_SDB src(0x3FFF, 1, nullptr, 0), dst(0x3FFF, 1, nullptr, 0);
    if (!src.Open(lpszSrc, CIF_OPEN_READ) || !dst.Open(lpszDst, CIF_OPEN_CREATE))
        return 0;
    CDaoDatabase* sdb = src.GetDatabase();
    CDaoDatabase* ddb = dst.GetDatabase();
    for (INT_PTR n = 0; n < names.GetSize(); ++n) {
        const CString name = names[n];
        const CString temp = name + "~";
        // Declared outside the try block so that the handler can still close them.
        CDaoTableDef from(sdb), to(ddb);
        try {
            CDaoTableDefInfo info;
            // Tables copied before the missing name stay in the destination, and the result is
            // still 1.
            if (!GetTableFormName(sdb, name, &info))
                return 1;
            from.Open(name);
            if (GetTableFormName(ddb, temp, nullptr))
                ddb->DeleteTableDef(temp);   // left by an earlier run
            // Create only begins the definition; the indexes and fields are collected first, and
            // Append then puts the table into the database.
            to.Create(temp);
            const short nIndexes = from.GetIndexCount();
            for (short i = 0; i < nIndexes; ++i) {
                CDaoIndexInfo ix;
                from.GetIndexInfo(i, ix, AFX_DAO_PRIMARY_INFO);
                to.CreateIndex(ix);
            }
            const short nFields = from.GetFieldCount();
            for (short i = 0; i < nFields; ++i) {
                CDaoFieldInfo f;
                from.GetFieldInfo(i, f, AFX_DAO_ALL_INFO);
                to.CreateField(f);
            }
            if (nFields > 0) {
                to.Append();
                const long want = from.GetRecordCount();
                // CopyRecord also gives 0 for an empty table, so it is called only when there are
                // records; an empty table is copied as its definition alone. The count is compared
                // so that a partial copy cannot take the table's place. The error thrown here uses
                // the same clean-up as a DAO failure.
                if (want > 0 && (!CopyRecord(&from, &to) || to.GetRecordCount() != want))
                    AfxThrowDaoError(3146, "The records of the table could not be copied.");
                // the complete copy takes the table's place
                ddb->BeginTrans();
                // Deleting the old table and renaming the new one belong together: if either
                // fails, the rollback brings the old table back and the rethrown exception reaches
                // the outer handler.
                try {
                    to.Close();
                    if (GetTableFormName(ddb, name, nullptr))
                        ddb->DeleteTableDef(name);
                    CDaoTableDef swap(ddb);
                    swap.Open(temp);
                    swap.SetName(name);
                    ddb->CommitTrans();
                } catch (CDaoException*) {
                    ddb->Rollback();
                    throw;
                }
            }
            from.Close();
            to.Close();
        } catch (CDaoException* e) {
            // MFC exceptions caught by pointer must be released with Delete.
            e->Delete();
            from.Close();
            to.Close();
            // Removing the temporary table can fail as well; that exception ends here so that the
            // caller gets 0.
            try {
                if (GetTableFormName(ddb, temp, nullptr))
                    ddb->DeleteTableDef(temp);
            } catch (CDaoException* e2) {
                e2->Delete();
            }
            return 0;
        }
    }
    return 1;
}

int AIF_SubExIm::CopyRecord(CDaoTableDef* pSrc, CDaoTableDef* pDst)
{
    if (pSrc->GetRecordCount() <= 0 || pSrc->GetFieldCount() <= 0)
        return 0;
    CDaoRecordset in(pSrc->m_pDatabase), out(pDst->m_pDatabase);
    try {
        in.Open(pSrc, dbOpenDynaset, dbReadOnly);
        // Append-only, as the target is only added to and its records need not be loaded.
        out.Open(pDst, dbOpenDynaset, dbAppendOnly);
        const short n = in.GetFieldCount();
        for (; !in.IsEOF(); in.MoveNext()) {
            out.AddNew();
            // Fields are matched by position, not by name. This holds because CopyTable creates
            // them in the order of the source.
            for (short i = 0; i < n; ++i)
                out.SetFieldValue(i, in.GetFieldValue(i));
            // AddNew only prepares a record; without Update it would be dropped.
            out.Update();
        }
        in.Close();
        out.Close();
        return 1;
    } catch (CDaoException* e) {
        e->Delete();
        in.Close();
        out.Close();
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Difference merge.

AIF_CSabunMerge::AIF_CSabunMerge() = default;

AIF_CSabunMerge::~AIF_CSabunMerge() = default;

int AIF_CSabunMerge::DeleteAttrRecords(LPCSTR lpszKey, CIF_SDB* pRecord)
{
    if (!pRecord)
        return 0;
    ZSA_CAttrTable table;
    if (!table.Open(pRecord->m_strAttrPath, ZSA_OPEN_READ))
        return 0;
    const BOOL ok = table.Delete(lpszKey);
    table.Close();
    return ok ? 1 : 0;
}

int AIF_CSabunMerge::ImportStep(CString* pSrc, CString* pDst)
{
    if (!pSrc || !pDst)
        return CIF_ERR_PARAM;
    // Each step has its own exchange object, so no selection is carried from one import to the
    // next.
    AIF_SubExIm exchange;
    return exchange.Import(*pSrc, *pDst, m_hWnd, 2, 0);
}

// The difference merge of a folder of the equipment.
int agbSabunMerge(const char* folder, int letter, HWND parent)
{
    // The merge object lives for this one call, and its overrides supply the equipment's own
    // steps.
    AIF_CSabunMerge merge;
    return merge.SabunMerge(folder, letter, parent);
}

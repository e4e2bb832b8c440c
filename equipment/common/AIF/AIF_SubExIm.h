// The equipment's component sub-database exchange and difference merge.
//
// AIF_SubExIm exports the components that the user selected, with their
// usage attributes and long names, and takes the stock classes
// "ｽﾄｯｸ分類" along with an export and with a plain import (mode 1);
// AIF_CSabunMerge clears a component's usage attributes before the
// merge imports its difference. Both keep their names in the sanitary
// build.
//
// The stock-class table is copied under a name of its own ("ｽﾄｯｸ分類~")
// and takes the table's place only once it is complete: a copy that fails
// leaves the destination's table as it was, and the export or import
// reports CIF_ERR_DAO (its components stay exchanged).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "bliCAEAR.h"
#include "NXCCMDLB/CIF_SubDB.h"

class CDaoTableDef;
struct CDaoTableDefInfo;

class EQCOMMN_API AIF_SubExIm : public CIF_SBIE {
public:
    AIF_SubExIm();
    ~AIF_SubExIm() override;

    using CIF_SBIE::Export;
    using CIF_SBIE::Import;
    int UpdateImport(CIF_SDB& src) override;
    int UpdateExport(CIF_SDB& src) override;
    int UpdateCompInfo(CIF_SDB& src, CIF_SDB& dst) override;

    // The components of the selection (an entry "*" all of them) with the
    // stock classes; 0 or the base's error code.
    virtual int Export(LPCSTR lpszSrc, LPCSTR lpszDst, B_CAEAR<tagC_SelCompList>* pSel, HWND hWnd);
    // Every component; mode 1 also takes the stock classes along.
    virtual int Import(LPCSTR lpszSrc, LPCSTR lpszDst, HWND hWnd, int nMode, int nFlag);

    // The stock-class table's name.
    static const char* const kStockTable;

protected:
    // Copies the named tables (definition, indexes and records) from the
    // source sub-database to the destination, in order; a name the source
    // lacks ends the copy. 1 copied, 0 failed (both sub-databases are
    // closed again in every case).
    int CopyTable(LPCSTR lpszSrc, LPCSTR lpszDst, const CStringArray& names);
    // The records of one table into another (append-only); 1 copied, 0
    // nothing to copy or a database error.
    int CopyRecord(CDaoTableDef* pSrc, CDaoTableDef* pDst);
    // 1 when the database has a table of exactly that name (its
    // information filled), 0 not.
    int GetTableFormName(CDaoDatabase* pDb, LPCSTR lpszName, CDaoTableDefInfo* pInfo);
    int SubUpdCompInfoSiyoAttr(CIF_SDB& src, CIF_SDB& dst);
    int SubUpdCompInfoLongName(CIF_SDB& src, CIF_SDB& dst);

    B_CAEAR<tagC_SelCompList>* m_pSelList;   // while an export runs
};

class EQCOMMN_API AIF_CSabunMerge : public CIF_CSabunMerge {
public:
    AIF_CSabunMerge();
    ~AIF_CSabunMerge() override;
    // Clears the key's usage attributes in the table the record names;
    // 1 deleted, 0 not.
    int DeleteAttrRecords(LPCSTR lpszKey, CIF_SDB* pRecord) override;
    // The import of a difference: mode 2, no stock classes.
    int ImportStep(CString* pSrc, CString* pDst) override;
};

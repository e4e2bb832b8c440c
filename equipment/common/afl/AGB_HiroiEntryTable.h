// Take-off entry tables and the take-off text database, as far as the
// settings object and the drawing start and end use them.
//
// The take-off option of the base system is off in this build, so the
// settings object never fills its tables and no drawing gets a scratch
// database; the tables keep their file name and section, and ReadTable
// reads nothing (answers 0).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afxstr.h"

class EQCOMMN_API AGB_HiroiEntryTable {
public:
    AGB_HiroiEntryTable(const char* file = "", const char* section = "DefaultSection");
    void SetFileName(const char* s) { m_strFile = s; }
    void SetSectionName(const char* s) { m_strSection = s; }
    const CString& GetFileName() const { return m_strFile; }
    const CString& GetSectionName() const { return m_strSection; }
    int ReadTable();

private:
    CString m_strFile;
    CString m_strSection;
};

class EQCOMMN_API ACD_HTxtDB {
public:
    // Program folder of the current equipment + "Hiroi\HIROI.NXS".
    static CString GetMasterFilePath();
    // The scratch database of a drawing: made and removed only while the
    // take-off option is on.
    static int MakeTempDB(WORD zid);
    static int DelTempDB(WORD zid);
};

// Entries of the drawing-rule choice, the difference merge and of the
// take-off database that the
// settings object and the drawing start call. No rule file is chosen in
// this build and the take-off option is off: the rule query answers "no
// rules", the scratch databases are not made, the tables read nothing.
#include "AGB/AGB_CSys.h"
#include "NXBCOMMN/BGB_CSys.h"

AGB_HiroiEntryTable::AGB_HiroiEntryTable(const char* file, const char* section)
    : m_strFile(file), m_strSection(section)
{
}

int AGB_HiroiEntryTable::ReadTable()
{
    return 0;
}

CString ACD_HTxtDB::GetMasterFilePath()
{
    CString dir;
    BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&dir);
    return dir + "Hiroi\\HIROI.NXS";
}

int ACD_HTxtDB::MakeTempDB(WORD)
{
    return AGB_CSys::GetHiroiOption() ? 0 : 1;
}

int ACD_HTxtDB::DelTempDB(WORD)
{
    return 1;
}

int AGB_CSys::GetHiroiOption()
{
    return 0;
}

int aflGetCurHyojunData(ZGB_CShoki*)
{
    return 0;
}

void agbZmnConvBokiIdo(ZGB_CShoki*)
{
}

// The sub-database exchange is not part of this build: no merge succeeds.
int agbSabunMerge(const char*, int, HWND)
{
    return 0;
}

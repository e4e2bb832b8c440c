// Take-off entry tables and the take-off text database.
//
// AGB_HiroiEntryTable reads every keyed value of one section of a sectioned
// text file (ClbTextDB) into memory and answers look-ups with a default.
//
// ACD_HTxtDB is the take-off text database over such a file: the master
// "HIROI.NXS" in "Hiroi\" of the program folder of the current equipment,
// and one temporary copy per open drawing while the take-off option is on.
// The copies are kept in m_TempFileTable (drawing id -> path), made in the
// temporary folder of the base system with the prefix "Nxa", carried in the
// drawing's equipment records under the build's take-off tag
// (tagAGB_ZumRecPHiroiRule) and deleted at drawing end.
//
// The take-off option of the equipment kind is the base system object's
// per-kind entry (aflSetHiroiOption sets it; AGB_CSys::GetHiroiOption
// answers it; the kind's system end clears it). The settings object keeps the source of new copies (m_strHiroiMaster,
// the master path at start) and whether the user chose it (m_nHiroiInt).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "eqKind.h"
#include "afx/afxstr.h"
#include "afx/afxcoll.h"
#include "NXCCMDLB/ClbTextDB.h"

class B_CFSEQBASE;
class CWnd;

struct tagEntryValue {
    CString key;
    CString value;
};

class EQCOMMN_API AGB_HiroiEntryTable {
public:
    AGB_HiroiEntryTable(const char* file = "", const char* section = "DefaultSection");
    ~AGB_HiroiEntryTable();
    AGB_HiroiEntryTable(const AGB_HiroiEntryTable&) = delete;
    AGB_HiroiEntryTable& operator=(const AGB_HiroiEntryTable&) = delete;

    void SetFileName(const CString& s) { m_strFile = s; }
    void SetSectionName(const CString& s) { m_strSection = s; }
    const CString& GetFileName() const { return m_strFile; }
    CString GetSectionName() const { return m_strSection; }

    // Reads all keys and values of the section again; their number.
    int ReadTable();
    // 1 and the first value of key (compared exactly), or 0 and the default.
    int GetValue(const char* key, CString* out, const char* def) const;
    int GetValue(const char* key, int* out, int def) const;
    int GetValue(const char* key, double* out, double def) const;
    int GetAllData(CArray<tagEntryValue, tagEntryValue&>* out) const;
    int SetAllData(const CArray<tagEntryValue, tagEntryValue&>& in);

private:
    CString m_strFile;
    CString m_strSection;
    CArray<tagEntryValue, tagEntryValue&> m_entries;
};

// The take-off record of a drawing: length L (= file size + 12), tag, the
// file's bytes from offset 8 to L - 5, and four zero bytes.
struct tagAGB_ZumRecPHiroiRule {
    DWORD length;
    DWORD tag;
    // followed by the file and four zero bytes
};
#define AGB_HIROI_REC_EXTRA 12u

class EQCOMMN_API ACD_HTxtDB : public ClbTextDB {
public:
    // File name empty and section "DefaultSection"; when the drawing has a
    // take-off file, that file and the given section.
    ACD_HTxtDB(WORD zid, const char* section);
    ACD_HTxtDB(const ACD_HTxtDB& o);
    ACD_HTxtDB& operator=(const ACD_HTxtDB& o);
    ~ACD_HTxtDB() override;

    // Program folder of the current equipment + "Hiroi\" + "HIROI.NXS".
    static CString GetMasterFilePath();
    // True when a key that a current take-off file has is missing or empty.
    static bool IsOldHiroiFile(const char* path);
    // Adds what the file lacks from the master.
    static void ToVerUpHiroiFile(const char* path);

    // Copies the drawing's file over target (asks first when it exists);
    // 1 copied, 0 not.
    int CopyTo(CWnd* parent, WORD zid, const char* target);
    // Copies the source drawing's file over the target drawing's file.
    int CopyToZum(WORD srcZid, WORD dstZid);

    // The library's own steps (drawing start and end, the record stream).
    // The temporary file of a drawing at its start: 1 made or not needed.
    static int MakeTempDB(WORD zid);
    static int DelTempDB(WORD zid);
    // Writes the take-off record 0xE0100 (the build's tag) from the
    // drawing's file; 1 written or nothing to write.
    static int WriteToZumen(B_CFSEQBASE* seq, WORD zid, DWORD* pos);
    // Writes the file of a take-off record (whole record, length bytes
    // given) to the drawing's temporary file; 1 written.
    static int ReadFromZumen(WORD zid, const BYTE* rec, DWORD length);

    static CMap<WORD, const WORD&, CString, const CString&> m_TempFileTable;

private:
    ACD_HTxtDB();
};

// The take-off option of the build's equipment kind (0 off, 1 on).
#ifdef EQUIP_SANITARY
#  define aflSetHiroiOption sflSetHiroiOption
#endif
EQCOMMN_API void aflSetHiroiOption(int on);

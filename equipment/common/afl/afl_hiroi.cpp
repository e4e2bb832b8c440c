// Take-off entry tables and the take-off text database (see afl_hiroi.h).
#include "afl/afl_hiroi.h"
#include "AGB/AGB_CSys.h"
#include "BRENORST/lsys.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include <cstdlib>
#include <cstring>
#include <vector>

static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {


// Take-off files larger than this are not carried in a drawing.
const DWORD kMaxHiroiFile = 64u * 1024u * 1024u;

void DebugError(int line)
{
    ltraceCall("agbDebugError", "afl_hiroi %d", line);
}

// A directory of that name does not count as a file.
bool FileExists(const char* path)
{
    DWORD a = GetFileAttributesA(path);
    return path && *path && a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A unique temporary file name (the platform makes the file; it is deleted
// again at once).
bool NewTempName(CString* out)
{
    char buf[MAX_PATH];
    const char* dir = BGB_sCSys.GetDir_Temp();
    if (!dir || !*dir || !GetTempFileNameA(dir, "Nxa", 0, buf))
        return false;
    // No file exists under the name until the caller makes one, MakeTempDB by copying and
    // ReadFromZumen by creating it.
    DeleteFileA(buf);
    *out = buf;
    return true;
}

CString Get(const ClbTextDB& db, const char* section, const char* key)
{
    CString v;
    db.GetValue(section, key, &v, "");
    return v;
}

// Copies keys of a section from the master (keys the master lacks are
// left alone).
void CopyKeys(ClbTextDB& file, const ClbTextDB& master, const char* section, const char* const* keys, int n)
{
    for (int i = 0; i < n; ++i) {
        CString v;
        if (master.GetValue(section, keys[i], &v, ""))
            file.SetValue(section, keys[i], v);
    }
}

void CopySerial(ClbTextDB& file, const ClbTextDB& master, const char* name)
{
    CStringArray a;
    // A table that the master does not hold leaves the one in the file unchanged.
    if (master.GetSerialData(name, &a) > 0)
        file.SetSerialData(name, a);
}

} // namespace

void aflSetHiroiOption(int on)
{
    // The option is kept per equipment kind, and every nonzero value is stored as 1.
    BGB_sCSys.SetHiroiOption(EQUIP_KIND, on ? 1 : 0);
}

int AGB_CSys::GetHiroiOption()
{
    return BGB_sCSys.GetHiroiOption(EQUIP_KIND) ? 1 : 0;
}

// --- entry tables ---------------------------------------------------------

AGB_HiroiEntryTable::AGB_HiroiEntryTable(const char* file, const char* section)
    : m_strFile(file ? file : ""), m_strSection(section ? section : "")
{
}

AGB_HiroiEntryTable::~AGB_HiroiEntryTable()
{
    m_entries.RemoveAll();
}

int AGB_HiroiEntryTable::ReadTable()
{
    // Emptying first makes a second read replace the entries instead of adding to them.
    m_entries.RemoveAll();
    ClbTextDB db(m_strFile, m_strSection);
    CStringArray keys, values;
    int n = db.GetAllEntries(&keys, &values);
    for (int i = 0; i < n; ++i) {
        tagEntryValue e;
        e.key = keys[i];
        e.value = values[i];
        m_entries.Add(e);
    }
    return (int)m_entries.GetSize();
}

int AGB_HiroiEntryTable::GetValue(const char* key, CString* out, const char* def) const
{
    // A null key skips the loop and gets the default. Keys are compared with case, and the first
    // of several equal keys answers.
    for (INT_PTR i = 0; key && i < m_entries.GetSize(); ++i) {
        if (std::strcmp(m_entries[i].key, key) == 0) {
            if (out)
                *out = m_entries[i].value;
            return 1;
        }
    }
    if (out)
        *out = def ? def : "";
    return 0;
}

namespace {

// A number entry: its text read by parse, def where there is no entry.
template <class T, class Parse>
int NumberValue(const AGB_HiroiEntryTable& table, const char* key, T* out, T def, Parse parse)
{
    CString v;
    // The "0" is never parsed, because a missing entry returns def just below.
    if (!table.GetValue(key, &v, "0")) {
        if (out)
            *out = def;
        return 0;
    }
    // An entry that is present returns 1 even if its text is no number. "12mm" reads as 12 and
    // "abc" as 0, so the return value does not prove that the text was valid.
    if (out)
        *out = parse((const char*)v);
    return 1;
}

} // namespace

int AGB_HiroiEntryTable::GetValue(const char* key, int* out, int def) const
{
    // Base 10 is fixed, so "010" reads as 10 and not as an octal 8.
    return NumberValue(*this, key, out, def, [](const char* v) { return (int)std::strtol(v, nullptr, 10); });
}

int AGB_HiroiEntryTable::GetValue(const char* key, double* out, double def) const
{
    return NumberValue(*this, key, out, def, [](const char* v) { return std::strtod(v, nullptr); });
}

int AGB_HiroiEntryTable::GetAllData(CArray<tagEntryValue, tagEntryValue&>* out) const
{
    // A null out asks for the number of entries only.
    if (!out)
        return (int)m_entries.GetSize();
    out->RemoveAll();
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) {
        // Add takes a non-const reference, which an element of this const table cannot supply,
        // hence the local copy.
        tagEntryValue e = m_entries[i];
        out->Add(e);
    }
    return (int)out->GetSize();
}

int AGB_HiroiEntryTable::SetAllData(const CArray<tagEntryValue, tagEntryValue&>& in)
{
    // Given its own array, the function would otherwise empty the source before copying from it.
    if (&in == &m_entries)
        return (int)m_entries.GetSize();
    m_entries.RemoveAll();
    for (INT_PTR i = 0; i < in.GetSize(); ++i) {
        tagEntryValue e = in[i];
        m_entries.Add(e);
    }
    return (int)m_entries.GetSize();
}

// --- the take-off database ------------------------------------------------

CMap<WORD, const WORD&, CString, const CString&> ACD_HTxtDB::m_TempFileTable;

ACD_HTxtDB::ACD_HTxtDB() : ClbTextDB("\\DUMMY", "DefaultSection") {}

// m_TempFileTable is shared by all objects and maps a drawing to its temporary file. MakeTempDB
// and ReadFromZumen add entries and DelTempDB removes them. For a drawing without an entry, the
// object keeps the names passed to the base constructor and section is not used.
ACD_HTxtDB::ACD_HTxtDB(WORD zid, const char* section) : ClbTextDB("", "DefaultSection")
{
    CString file;
    if (m_TempFileTable.Lookup(zid, file)) {
        SetFileName(file);
        SetSectionName(section);
    }
}

ACD_HTxtDB::ACD_HTxtDB(const ACD_HTxtDB& o) : ClbTextDB(o) {}

ACD_HTxtDB& ACD_HTxtDB::operator=(const ACD_HTxtDB& o)
{
    ClbTextDB::operator=(o);
    return *this;
}

ACD_HTxtDB::~ACD_HTxtDB() {}

CString ACD_HTxtDB::GetMasterFilePath()
{
    CString dir;
    BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&dir);
    return dir + "Hiroi\\" + "HIROI.NXS";
}

// One empty value is enough to call the file old. The section 防火ダクト and the two serial tables that
// ToVerUpHiroiFile also fills are not tested here, so a file lacking only those answers false.
bool ACD_HTxtDB::IsOldHiroiFile(const char* path)
{
    ClbTextDB db(path, "DefaultSection");
    if (Get(db, "ユーザ属性値", "工事費目").IsEmpty())
        return true;
    if (Get(db, "丸ダクト板厚設定", "板厚").IsEmpty() || Get(db, "丸ダクト板厚設定", "サイズ").IsEmpty())
        return true;
    if (Get(db, "拾い方法-機器", "機器部品").IsEmpty())
        return true;
    if (Get(db, "拾い方法-複線", "立てダクト").IsEmpty() || Get(db, "拾い方法-複線", "立て配管").IsEmpty())
        return true;
    return false;
}

// Each group of keys is copied from the master only if its test finds a gap, so a complete file
// keeps its own values and the function can be run on it again.
void ACD_HTxtDB::ToVerUpHiroiFile(const char* path)
{
    ClbTextDB file(path, "DefaultSection");
    ClbTextDB master(GetMasterFilePath(), "DefaultSection");

    if (Get(file, "拾い方法-複線", "立てダクト").IsEmpty() || Get(file, "拾い方法-複線", "立て配管").IsEmpty()) {
        static const char* const k[] = {"立てダクト", "立て配管"};
        CopyKeys(file, master, "拾い方法-複線", k, 2);
    }
    // The one key 工事費目 decides for the group, so the lock and the column width are overwritten
    // along with it.
    if (Get(file, "ユーザ属性値", "工事費目").IsEmpty()) {
        static const char* const k[] = {"工事費目", "工事費目ロック", "列幅"};
        CopyKeys(file, master, "ユーザ属性値", k, 3);
    }
    // If one of the two is empty, both are taken from the master. A file with 板厚 set but サイズ empty
    // loses its own 板厚, and the pair then comes from one source.
    if (Get(file, "丸ダクト板厚設定", "板厚").IsEmpty() || Get(file, "丸ダクト板厚設定", "サイズ").IsEmpty()) {
        static const char* const k[] = {"板厚", "サイズ"};
        CopyKeys(file, master, "丸ダクト板厚設定", k, 2);
    }
    if (Get(file, "拾い方法-機器", "機器部品").IsEmpty()) {
        static const char* const k[] = {"機器部品"};
        CopyKeys(file, master, "拾い方法-機器", k, 1);
    }
    // maxRow stands for the whole section: when it is empty, all five keys are copied.
    if (Get(file, "防火ダクト", "maxRow").IsEmpty()) {
        static const char* const k[] = {"maxRow", "材質_INDEX", "材質1", "材質2", "材質3"};
        CopyKeys(file, master, "防火ダクト", k, 5);
    }
    // The null array asks for the count alone, and a table with any data is not touched.
    if (file.GetSerialData("色－線－テーブル", nullptr) == 0)
        CopySerial(file, master, "色－線－テーブル");
    if (file.GetSerialData("色－線－テーブル－拡張", nullptr) == 0)
        CopySerial(file, master, "色－線－テーブル－拡張");
}

int ACD_HTxtDB::CopyTo(CWnd*, WORD zid, const char* target)
{
    if (!target || !*target)
        return 0;
    if (FileExists(target)) {
        bmsgSet(0x4044E, 4, target, nullptr);
        if (bmsgDispMsgBox(0) == IDNO)
            return 0;
        // CopyFileA cannot replace a read-only or hidden file, so the attributes are cleared once
        // the user has agreed.
        SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    }
    CString file;
    if (!m_TempFileTable.Lookup(zid, file))
        return 0;
    return CopyFileA(file, target, FALSE) ? 1 : 0;
}

// Both drawings must already have a temporary file. Only the contents are copied, and the table
// keeps its two separate names.
int ACD_HTxtDB::CopyToZum(WORD srcZid, WORD dstZid)
{
    CString src, dst;
    if (!m_TempFileTable.Lookup(srcZid, src) || !m_TempFileTable.Lookup(dstZid, dst))
        return 0;
    return CopyFileA(src, dst, FALSE) ? 1 : 0;
}

int ACD_HTxtDB::MakeTempDB(WORD zid)
{
    // With the option off there is nothing to prepare, and that counts as success.
    if (!AGB_CSys::GetHiroiOption())
        return 1;
    CString temp;
    if (!NewTempName(&temp))
        return 0;
    CString master = GetMasterFilePath();
    CString source = AGB_sCSys.m_strHiroiMaster;
    if (!FileExists(source)) {
        // If the chosen master file is missing, m_nHiroiInt decides. At zero the user is told, the
        // setting goes back to the installed master and the call fails, so that the next call
        // starts from that master. Otherwise the installed master is used at once, with a message
        // only if a path had been set.
        if (!AGB_sCSys.m_nHiroiInt) {
            bmsgSet(EQ_MSG(0x0A601F), 4, nullptr);
            bmsgDispMsgBox(0);
            AGB_sCSys.m_strHiroiMaster = master;
            return 0;
        }
        if (!source.IsEmpty()) {
            bmsgSet(EQ_MSG(0x0A600F), 4, "\n", nullptr);
            bmsgDispMsgBox(0);
        }
        source = master;
        AGB_sCSys.m_strHiroiMaster = master;
        AGB_sCSys.m_nHiroiInt = 0;
    }
    // The table is changed only after this copy succeeds, so a failure leaves the drawing with its
    // former file.
    if (!CopyFileA(source, temp, FALSE))
        return 0;
    // The copy takes over the attributes of its source, and a read-only master would make the
    // temporary file unwritable.
    SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
    CString old;
    // The former file goes only once its successor exists. The comparison keeps the new file from
    // being deleted if the platform gave out the same name again.
    if (m_TempFileTable.Lookup(zid, old) && old != temp)
        DeleteFileA(old);
    m_TempFileTable.SetAt(zid, temp);
    // A copy of the installed master would only be filled from itself, so the pass is skipped.
    if (std::strcmp(source, master) != 0)
        ToVerUpHiroiFile(temp);
    return 1;
}

// A drawing without an entry is no error, and the answer is 1 in either case.
int ACD_HTxtDB::DelTempDB(WORD zid)
{
    CString file;
    if (m_TempFileTable.Lookup(zid, file)) {
        m_TempFileTable.RemoveKey(zid);
        DeleteFileA(file);
    }
    return 1;
}

int ACD_HTxtDB::WriteToZumen(B_CFSEQBASE* seq, WORD zid, DWORD* pos)
{
    // Set at the start, so every later exit without a written record leaves 0.
    if (pos)
        *pos = 0;
    CString file;
    // A drawing without a temporary file has no take-off data to store, which counts as success
    // with position 0.
    if (!m_TempFileTable.Lookup(zid, file))
        return 1;
    // Share mode 0 makes the open fail while another handle to the file is in use.
    HANDLE h = CreateFileA(file, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD hi = 0;
    DWORD size = GetFileSize(h, &hi);
    // The limit also keeps the sum for the record length below from overflowing.
    if (size == INVALID_FILE_SIZE || hi != 0 || size > kMaxHiroiFile) {
        CloseHandle(h);
        return 0;
    }
    // The file's bytes start at offset 8, so a file of 100 bytes fills offsets 8 to 107. The head
    // and the trailer are passed to WriteRec as zeros.
    std::vector<BYTE> rec(size + AGB_HIROI_REC_EXTRA, 0);
    DWORD got = 0;
    BOOL ok = size == 0 || (ReadFile(h, rec.data() + 8, size, &got, nullptr) && got == size);
    CloseHandle(h);
    if (!ok)
        return 0;
    if (!seq) {
        DebugError(__LINE__);
        return 0;
    }
    // Taken before the write so that it is the start of the record, and passed on only after the
    // write succeeds.
    DWORD at = seq->GetPos();
    DWORD written = 0;
    if (seq->WriteRec(rec.data(), (DWORD)rec.size(), EQ_TAG_HIROI, &written) != 0) {
        DebugError(__LINE__);
        return 0;
    }
    if (pos)
        *pos = at;
    return 1;
}

int ACD_HTxtDB::ReadFromZumen(WORD zid, const BYTE* rec, DWORD length)
{
    // The length comes from the record itself: it must hold its head and
    // trailer and lie within the bytes handed over.
    if (!rec || length < AGB_HIROI_REC_EXTRA)
        return 0;
    DWORD stated = 0;
    std::memcpy(&stated, rec, 4);
    if (stated < AGB_HIROI_REC_EXTRA || stated > length)
        return 0;
    CString file;
    // With the option off, MakeTempDB made no file, so one is set up here and entered in the
    // table, where WriteToZumen can find it. With the option on, the drawing must already have its
    // file.
    if (!AGB_CSys::GetHiroiOption()) {
        CString temp;
        if (!NewTempName(&temp))
            return 0;
        CString old;
        if (m_TempFileTable.Lookup(zid, old))
            DeleteFileA(old);
        m_TempFileTable.SetAt(zid, temp);
        file = temp;
    } else if (!m_TempFileTable.Lookup(zid, file)) {
        return 0;
    }
    // CREATE_ALWAYS empties an existing file, so its former contents are gone even if the write
    // then fails.
    HANDLE h = CreateFileA(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    // The stated length counts, not the length passed in, so bytes behind the record are ignored.
    // A record of just the head and trailer gives 0 and an empty file.
    const DWORD n = stated - AGB_HIROI_REC_EXTRA;
    DWORD put = 0;
    BOOL ok = n == 0 || (WriteFile(h, rec + 8, n, &put, nullptr) && put == n);
    // CloseHandle stands first so that it runs even after a failed write.
    ok = CloseHandle(h) && ok;
    if (!ok)
        return 0;
    // The file must be closed by now, because the update opens it again by name. It adds the
    // entries that an older drawing's data lacks.
    ToVerUpHiroiFile(file);
    return 1;
}

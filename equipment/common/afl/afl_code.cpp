// Code masters: loading the three parts of the code-master file and the
// look-ups between codes, names and numbers.
#include "afl/afl_code.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "afx/afxfile.h"
#include <cstring>

namespace {

// One range of file kinds, both ends included, with the version its files are checked against. The
// ranges do not overlap, so their order does not affect the result.
struct Expected {
    WORD from, to;
    DWORD major, minor, sub, build;
};

// AFL_CODE_FILE_KIND, 0x5F0E, falls in the entry 0x5F0E to 0x5F0F and so expects 2, 0, 3, 3.
const Expected kExpected[] = {
    {0x5101, 0x5101, 2, 0, 1, 1},   {0x5F01, 0x5F01, 2, 10, 1, 1}, {0x5F02, 0x5F06, 2, 0, 1, 1},
    {0x5F07, 0x5F07, 2, 0, 3, 3},   {0x5F08, 0x5F08, 2, 0, 1, 1},  {0x5F09, 0x5F09, 2, 0, 3, 3},
    {0x5F0A, 0x5F0B, 2, 0, 1, 1},   {0x5F0C, 0x5F0C, 2, 0, 3, 3},  {0x5F0D, 0x5F0D, 2, 0, 1, 1},
    {0x5F0E, 0x5F0F, 2, 0, 3, 3},   {0x5F10, 0x5F10, 2, 0, 1, 1},
};

CString MasterPath()
{
    CString dir;
    BGB_sCSys.GetDir_CommonData_CurrentEquip(&dir);
    // The file name is appended directly, so the folder text must already end in a backslash.
    return dir + "Bzi_nxs\\" + EQ_CODE_MASTER;
}

// Record sizes of the parts (0 usages, 1 pipes, 2 joints).
const UINT kRecSize[3] = {sizeof(tagAFL_CodeMS_Yoto), sizeof(tagAFL_CodeMS_Pipe), sizeof(tagAFL_CodeMS_Tugite)};

// The number of records of the part at the file's position.
bool ReadCount(CFile& f, WORD* count)
{
    // The whole block is read although only its first word is used, which leaves the file at the
    // first record of the part.
    BYTE block[32] = {};
    if (f.Read(block, sizeof(block)) != sizeof(block))
        return false;
    std::memcpy(count, block, sizeof(*count));
    return true;
}

// Reads part `part` of the code-master file into the list; each record's
// code and name end at the end of their fields.
template <class R> void Load(CList<R, const R&>& list, int part)
{
    CFile f;
    if (!f.Open(MasterPath(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return;
    try {
        tagBFL_StdHead head;
        if (f.Read(&head, sizeof(head)) != sizeof(head) || aflCheckFileHead(&head, AFL_CODE_FILE_KIND) != 1)
            return;
        WORD n = 0;
        // The length of an earlier part is known only from its count, so each one is read and
        // skipped in turn. For part 2 after 10 usages and 20 pipes, this passes 32 + 320 and 32 +
        // 1280 bytes, and the joints' count block lies 1664 bytes after the head.
        for (int p = 0; p < part; ++p) {
            if (!ReadCount(f, &n))
                return;
            f.Seek((LONGLONG)n * kRecSize[p], CFile::current);
        }
        if (!ReadCount(f, &n))
            return;
        for (WORD i = 0; i < n; ++i) {
            R r;
            std::memset(&r, 0, sizeof(r));
            if (f.Read(&r, sizeof(r)) != sizeof(r))
                break;
            // Without these two ends, a text that fills its field would be read on into the bytes
            // behind it by the look-ups.
            r.code[sizeof(r.code) - 1] = 0;
            r.name[sizeof(r.name) - 1] = 0;
            list.AddTail(r);
        }
    } catch (CFileException* e) {
        // The framework throws this exception by pointer, so the handler has to free it. Records
        // added before it stay in the list.
        e->Delete();
    }
}

// The first record that matches answers through out.
template <class R, class Key, class Out> int Find(const CList<R, const R&>& list, Key matches, Out out)
{
    // The search runs in file order, so of several records with the same key the first one
    // answers.
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const R& r = list.GetNext(pos);
        if (matches(r)) {
            out(r);
            return 1;
        }
    }
    // Nothing was passed to out, so the caller's variable keeps its former value.
    return 0;
}

// A null text matches no record. The comparison respects case and follows the locale's sort rules.
bool Same(const char* a, const char* b) { return a && lstrcmpA(a, b) == 0; }

template <class R> int NameOf(const CList<R, const R&>& list, const char* code, CString* name)
{
    // With a null name the call only tells whether the code exists.
    return Find(list, [&](const R& r) { return Same(code, r.code); }, [&](const R& r) { if (name) *name = r.name; });
}
template <class R> int CodeOf(const CList<R, const R&>& list, const char* name, CString* code)
{
    return Find(list, [&](const R& r) { return Same(name, r.name); }, [&](const R& r) { if (code) *code = r.code; });
}

} // namespace

int aflCheckFileHead(const tagBFL_StdHead* head, WORD kind)
{
    for (const Expected& e : kExpected)
        if (kind >= e.from && kind <= e.to) {
            const BCM_CVersion v(e.major, e.minor, e.sub, e.build, "");
            // The result is reduced to 1 or 0, which is why Load can compare it with 1.
            return bfileCheckHead(head, kind, 4, &v, nullptr, 0) ? 1 : 0;
        }
    return 0;
}

// The part number must fit the record type of the list, since Load reads records of that type's
// size. Each construction reads the file again, so one object should serve many look-ups.
AFL_CYotoCode::AFL_CYotoCode() { Load(m_list, 0); }
AFL_CPipeCode::AFL_CPipeCode() { Load(m_list, 1); }
AFL_CTugiteCode::AFL_CTugiteCode() { Load(m_list, 2); }

int AFL_CYotoCode::GetName(const char* code, CString* name) const { return NameOf(m_list, code, name); }
int AFL_CYotoCode::GetCode(const char* name, CString* code) const { return CodeOf(m_list, name, code); }

int AFL_CYotoCode::GetCode(WORD no, CString* code) const
{
    return Find(m_list, [&](const tagAFL_CodeMS_Yoto& r) { return r.no == no; },
                [&](const tagAFL_CodeMS_Yoto& r) { if (code) *code = r.code; });
}

int AFL_CYotoCode::GetFig(const char* code, BYTE* fig) const
{
    return Find(m_list, [&](const tagAFL_CodeMS_Yoto& r) { return Same(code, r.code); },
                [&](const tagAFL_CodeMS_Yoto& r) { if (fig) *fig = r.fig; });
}

int AFL_CPipeCode::GetName(const char* code, CString* name) const { return NameOf(m_list, code, name); }
int AFL_CPipeCode::GetCode(const char* name, CString* code) const { return CodeOf(m_list, name, code); }
int AFL_CTugiteCode::GetName(const char* code, CString* name) const { return NameOf(m_list, code, name); }
int AFL_CTugiteCode::GetCode(const char* name, CString* code) const { return CodeOf(m_list, name, code); }

// Set-up of the drawing-rule tests: the record tests' folders (a program
// folder of their own holding the shipped rules), files of every layout
// built from the format, and the messages a test saw.
#pragma once
#include "rec_fixture.h"
#include "afl/afl_hyojun.h"
#include "BRENORST/lfile.h"
#include "afx/afxtest.h"
#include "NXBCOMMN/bmsg.h"
#include "NXZCOMMN/ZGB_OldRecords.h"
#include <memory>
#include <string>

// The older forms that a file of an older layout carries.
struct OldParts {
    tagZGB_Pyoto_v210 pyoto[ZGB_PYOTO_COUNT];
    tagZGB_Dyoto_v210 dyoto[ZGB_DYOTO_COUNT];
    tagZGB_Pjido_v210 pjido;
    tagZGB_DrawSlb_v210B slab[8];
    ZGB_CLineWidth_v210_Old lineWidth;
    ZGB_CKiban_v210_Old kiban;
    tagZGB_CompColorWidth_v210 compCW;
    ZGB_CLineWidth_v200 lw200;
    ZGB_CLineWidthPFlg_v200 pflg;
    ZGB_CLineWidthDFlg_v200 dflg;
    // Every byte from a pattern of its own.
    void Fill(unsigned seed)
    {
        // The whole struct is handled as raw bytes, padding included, so the parts have to stay
        // plain data with no pointers or virtual functions.
        BYTE* p = (BYTE*)this;
        unsigned x = seed * 2246822519u + 7;
        for (size_t i = 0; i < sizeof(*this); ++i) {
            x = x * 1664525u + 1013904223u;
            // Values run from 1 to 200 and are never 0, so a block left out or zeroed differs from
            // a filled one; x >> 16 = 450 gives 1 + 50 = 51. The high bits are used because the
            // low bits of such a generator repeat quickly.
            p[i] = (BYTE)(1 + (x >> 16) % 200);
        }
    }
};

enum TestLayout { T_OLDEST, T_21011, T_21071, T_CURRENT };

// A rule file of any version, written block by block as the format lays it
// out (independently of the library's reader and writer).
class RuleFileBuilder {
public:
    // The version goes both into the head and into m_v, so the blocks that Body chooses match what
    // the head announces.
    RuleFileBuilder(const BCM_CVersion& v, BYTE kind, const char* tag = EQ_HEAD_TAG) : m_v(v)
    {
        tagBFL_StdHead h{};
        // Copies the tag with its terminator, so a tag passed in must be shorter than szMagic.
        std::memcpy(h.szMagic, tag, std::strlen(tag) + 1);
        // The flag only tells zero from non-zero, while bySubKind keeps the number: kind 2 gives
        // flag 1 and sub-kind 2.
        h.byFlag = kind ? 1 : 0;
        h.bySubKind = kind;
        h.version = v;
        Add(h);
    }
    static TestLayout LayoutOf(const BCM_CVersion& v)
    {
        if (bcmCompareAdjusted(v, BCM_CVersion(2, 10, 8, 13)) >= 0)
            return T_CURRENT;
        if (bcmCompareAdjusted(v, BCM_CVersion(2, 10, 7, 11)) >= 0)
            return T_21071;
        if (bcmCompareAdjusted(v, BCM_CVersion(2, 10, 1, 1)) >= 0)
            return T_21011;
        return T_OLDEST;
    }
    // Appends the object's memory image, so T must be a plain record whose in-memory size and
    // packing equal the file's.
    template <class T> RuleFileBuilder& Add(const T& a) { return Raw(&a, sizeof(a)); }
    RuleFileBuilder& Raw(const void* p, size_t n)
    {
        const BYTE* b = (const BYTE*)p;
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    RuleFileBuilder& Zeros(size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    // A text block: the length block, the record and the font area (n bytes).
    RuleFileBuilder& Text(const void* rec, size_t size, const char* font, size_t n)
    {
        // Only the first DWORD of the 16 bytes is set, and it counts record and font but not this
        // block: 48 + 16 gives 64.
        BYTE len[16] = {};
        zgbRecSet<DWORD>(len, 0, (DWORD)(size + n));
        Raw(len, 16).Raw(rec, size);
        std::string f(font);
        // Pads a short font name with zeros or cuts a long one, so the area is exactly n bytes as
        // the length block promises.
        f.resize(n, '\0');
        return Raw(f.data(), n);
    }
    // The whole body of the file's layout from the current parts of s and
    // the older forms o, with the line tables given.
    RuleFileBuilder& Body(const ZGB_CShoki& s, const OldParts& o,
                          const std::vector<tagZGB_FileLineWidthExTbl>& widths = {},
                          const std::vector<tagZGB_FileLineTypeExTbl>& types = {})
    {
        const TestLayout L = LayoutOf(m_v);
        // Thresholds on sub mean something only together with L: the same number switches on
        // different blocks in different layouts.
        const DWORD sub = m_v.m_dwSub;
        if (L != T_OLDEST) {
            ZGB_CShokExData ex = s.m_exData;
            // Set on a copy, so s stays untouched and the counts agree with the tables written
            // right after them, whatever s held.
            ex.widthCount = (WORD)widths.size();
            ex.typeCount = (WORD)types.size();
            Add(ex);
            for (const auto& w : widths)
                Add(w);
            for (const auto& t : types)
                Add(t);
        }
        const auto usages = [&](const auto& ys, const auto& olds) {
            // The arrays arrive by reference and keep their array type, which is what lets sizeof
            // yield the number of entries.
            for (size_t i = 0; i < sizeof(olds) / sizeof(olds[0]); ++i) {
                // Each entry's extension directly follows its fixed part, so the two alternate
                // through the table; the oldest layout has fixed parts only.
                Add(ys[i].fixed);
                if (L == T_21011)
                    Add(olds[i]);
                else if (L != T_OLDEST)
                    Add(ys[i].ext);
            }
        };
        usages(s.m_pyoto, o.pyoto);
        Add(s.m_phoon);
        usages(s.m_dyoto, o.dyoto);
        Add(s.m_pjido.pjido);
        if (L == T_21011)
            Add(o.pjido);
        else if (L != T_OLDEST)
            Add(s.m_pjido.v210B);
        Add(s.m_djido).Add(s.m_pboki);
        if (L == T_CURRENT && sub >= 9)
            Add(s.m_pboki2);
        Add(s.m_psleeb).Add(s.m_insert);
        if (L == T_CURRENT && sub >= 14)
            Add(s.m_insertV210);
        Raw(s.m_sonota, 5 * sizeof(ZGB_CSonota));
        // The last two of the seven entries are missing only from the oldest layout below sub 2.
        if (L != T_OLDEST || sub >= 2)
            Raw(&s.m_sonota[5], 2 * sizeof(ZGB_CSonota));
        if (L != T_OLDEST)
            Add(s.m_sonotaV210);
        Add(s.m_folder);
        if (L == T_OLDEST) {
            // The draw block grew in pieces: 152 bytes, 192 from sub 2 and 240 from sub 4. Sub 3
            // therefore writes 192 bytes, then m_drawSlb and lw200, but neither pflg nor dflg.
            Raw(s.m_draw.data, 152);
            if (sub >= 2)
                Raw(s.m_draw.data + 152, 40);
            if (sub >= 4)
                Raw(s.m_draw.data + 192, 48);
            if (sub >= 1)
                Add(s.m_drawSlb);
            if (sub >= 3)
                Add(o.lw200);
            if (sub >= 4)
                Add(o.pflg);
            if (sub >= 5)
                Add(o.dflg);
            // The oldest layout ends here; everything below belongs to the three later ones.
            return *this;
        }
        Add(s.m_draw).Add(s.m_drawSlb);
        if (L == T_21011) {
            // These 64 bytes hold their place even below sub 2, where no slab records follow them.
            Zeros(64);
            if (sub >= 2)
                Add(o.slab);
            Add(o.lineWidth);
        } else {
            Add(s.m_drawSlbV210C);
            if (L == T_CURRENT && sub >= 15)
                Add(s.m_drawSlbV2);
            Add(s.m_lineWidth);
        }
        if (L == T_CURRENT) {
            Add(s.m_kiban);
            if (sub >= 10)
                Text(&s.m_kibanAttr, 48, s.m_kibanFont, 16);
        } else {
            Add(o.kiban);
        }
        // Written for each layout that gets this far, as 16 + 32 + 16 = 64 bytes.
        Text(&s.m_boki, 32, s.m_bokiFont, 16);
        if (L == T_21071 || (L == T_21011 && sub >= 3))
            Zeros(1888);
        // Sub matters here for T_21011 alone; the two newer layouts carry the block at any sub.
        if (L != T_21011 || sub >= 4)
            Add(s.m_reibai);
        if (L == T_21011) {
            if (sub >= 5)
                Add(o.compCW);
        } else {
            Add(s.m_compCW);
        }
        if (L != T_21011 || sub >= 6)
            Add(s.m_sonotaReif);
        if (L == T_CURRENT) {
            if (sub >= 11)
                Text(&s.m_bokiStr, 128, s.m_bokiStrFont, 16);
            if (sub >= 13)
                Add(s.m_bokiStr2);
            // Three bytes are stored, not four, which is why Filled clears the fourth: it could
            // not survive a round trip.
            if (sub >= 12)
                Raw(&s.m_tappInsen, 3);
        }
        return *this;
    }
    Bytes bytes;

private:
    BCM_CVersion m_v;
};

class RuleTest : public RecTest {
protected:
    void SetUp() override
    {
        RecTest::SetUp();
        BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&m_equip);
        // Messages and traces are process-wide, so they are cleared before and after each test to
        // keep one test's boxes out of the next one's checks.
        bmsgClear();
        AfxTestClear();
    }
    void TearDown() override
    {
        AfxTestClear();
        bmsgClear();
        RecTest::TearDown();
    }
    // Joined without a separator, so m_dir has to end in a backslash.
    std::string Path(const char* name) const { return m_dir + name; }
    // Replaces an existing file. A failed ASSERT leaves only this function, so the calling test
    // runs on.
    static void Save(const std::string& path, const Bytes& b)
    {
        HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << path;
        DWORD done = 0;
        // An empty b still leaves a file of length zero, which differs from a missing file for the
        // code under test.
        if (!b.empty())
            WriteFile(h, b.data(), (DWORD)b.size(), &done, nullptr);
        CloseHandle(h);
    }
    static Bytes Load(const std::string& path)
    {
        Bytes b;
        HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // A missing file and an empty one both come back as empty Bytes, so callers can't tell
        // them apart.
        if (h == INVALID_HANDLE_VALUE)
            return b;
        b.resize(GetFileSize(h, nullptr));
        DWORD got = 0;
        if (!b.empty())
            ReadFile(h, b.data(), (DWORD)b.size(), &got, nullptr);
        CloseHandle(h);
        return b;
    }
    static std::unique_ptr<ZGB_CShoki> New() { return std::unique_ptr<ZGB_CShoki>(new ZGB_CShoki()); }
    // Settings that a rule file carries whole: varied bytes, sub-numbers of
    // 0 to 7, the pattern's second value within 8 bits, empty counts.
    std::unique_ptr<ZGB_CShoki> Filled(unsigned seed)
    {
        std::unique_ptr<ZGB_CShoki> s = New();
        Fill(*s, seed);
        s->CheckAllLayerData();
        ((BYTE*)&s->m_tappInsen)[3] = 0;
        s->m_exData.widthCount = s->m_exData.typeCount = 0;
        return s;
    }
    // The message numbers shown in boxes, in order (from the trace).
    static std::vector<DWORD> Boxes(const char* which = "bmsgDispMsgBox(")
    {
        std::vector<DWORD> ids;
        // The number is read as hexadecimal right after the prefix and ends at the first other
        // character, so "1F," gives 31; which must therefore include the opening bracket.
        for (const std::string& e : ltraceEntries(which))
            ids.push_back((DWORD)std::strtoul(e.c_str() + std::strlen(which), nullptr, 16));
        return ids;
    }
    // The first byte offset where two settings differ (-1: none).
    static long FirstDiff(const ZGB_CShoki& a, const ZGB_CShoki& b)
    {
        const BYTE* x = (const BYTE*)&a;
        const BYTE* y = (const BYTE*)&b;
        // Compares up to the end of m_tappInsen and ignores what lies behind it. Padding before
        // that point counts too, so callers must first align bytes that a file doesn't carry.
        for (size_t i = 0; i < offsetof(ZGB_CShoki, m_tappInsen) + sizeof(a.m_tappInsen); ++i)
            if (x[i] != y[i])
                return (long)i;
        return -1;
    }
    CString m_equip;  // program folder of the equipment
};

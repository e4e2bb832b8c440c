// Set-up of the record-stream tests: the equipment fixture, folders of
// their own for the program files and temporary files, a record stream
// over a memory file, and settings filled with varied values.
#pragma once
#include "eq_fixture.h"
#include "AGB/agb_rec.h"
#include "afl/afl_hiroi.h"
#include "BRENORST/lmemfile.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include <cstddef>
#include <utility>
#include <vector>

// Whole streams and single record payloads travel between the helpers in this form. Write returns
// what the program put out, Records lists it, AddRec builds a block by hand, and Read feeds a
// block back in, so a test can alter the bytes between the two directions.
typedef std::vector<BYTE> Bytes;

// A record stream over a memory file of its own.
struct MemSeq {
    // Owned here; seq only works over it, so the handle must outlive seq.
    HLMEMFILE h;
    B_CFSEQ seq;
    explicit MemSeq(const Bytes& data = Bytes())
    {
        h = lmemfileCreate(4096, 4096);
        if (!data.empty())
            lmemfileWrite(h, data.data(), (DWORD)data.size());
        lmemfileRewind(h);
        seq.Create(B_FSEQ_MEM, h, 4096, 0);
    }
    ~MemSeq()
    {
        seq.Destroy();
        lmemfileDestroy(h);
    }
    Bytes Data()
    {
        // Bytes still held in the stream's buffer would otherwise be lacking from the copy. The
        // position is put back afterwards, so the stream can be used further.
        seq.Flush();
        Bytes b(lmemfileGetSize(h));
        DWORD pos = lmemfileGetPos(h);
        lmemfileSeek(h, 0, FILE_BEGIN);
        if (!b.empty())
            lmemfileRead(h, b.data(), (DWORD)b.size());
        lmemfileSeek(h, (LONG)pos, FILE_BEGIN);
        return b;
    }
};

// (record number, total length) of each record of a block.
inline std::vector<std::pair<int, DWORD>> Records(const Bytes& b)
{
    std::vector<std::pair<int, DWORD>> out;
    size_t at = 0;
    // Fewer than 8 bytes left cannot hold a length and a tag, so a tail like that is not listed.
    while (at + 8 <= b.size()) {
        DWORD len, tag;
        std::memcpy(&len, &b[at], 4);
        std::memcpy(&tag, &b[at + 4], 4);
        out.push_back({(int)(tag - EQ_TAG_BASE), len});
        // The length counts the 8-byte header. A smaller one is still listed, but a step by it
        // would land inside the same header, or with 0 stay on the spot for ever.
        if (len < 8)
            break;
        at += len;
    }
    return out;
}

// Appends one record (payload given) to a block.
inline void AddRec(Bytes& b, DWORD tag, const Bytes& payload, DWORD len = 0)
{
    // A nonzero len is stored as it is, even if it contradicts the payload, which makes damaged
    // records possible. With len 0, a payload of 12 bytes gets the length 20.
    DWORD total = len ? len : (DWORD)payload.size() + 8;
    const BYTE* p = (const BYTE*)&total;
    b.insert(b.end(), p, p + 4);
    p = (const BYTE*)&tag;
    b.insert(b.end(), p, p + 4);
    b.insert(b.end(), payload.begin(), payload.end());
}

class RecTest : public EqTest {
protected:
    void SetUp() override
    {
        EqTest::SetUp();
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // The process id keeps test programs running at the same time out of each other's folders.
        m_dir = std::string(tmp) + "vq_h9_" + std::to_string(EQUIP_KIND) + "_" +
                std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_dir.c_str(), nullptr);
        // Saved before the overwrite below: TearDown restores from these, and the shipped files
        // are still looked up under the old program folder.
        std::strcpy(m_savedProgram, BGB_sCSys.m_szProgramDir);
        std::strcpy(m_savedTemp, BGB_sCSys.m_szTempDir);
        std::strcpy(BGB_sCSys.m_szProgramDir, (m_dir + "prog\\").c_str());
        std::strcpy(BGB_sCSys.m_szTempDir, (m_dir + "temp\\").c_str());
        CreateDirectoryA(BGB_sCSys.m_szProgramDir, nullptr);
        CreateDirectoryA(BGB_sCSys.m_szTempDir, nullptr);
        // the shipped drawing rules in the program folder of the equipment
        CString shipped = CString(m_savedProgram) + BGB_CSys::GetEquipSubFolder(EQUIP_KIND);
        CString equip;
        BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&equip);
        CreateDirectoryA(equip, nullptr);
        for (const char* f : {"Hyojunch.Hyt", "HYOJUNCH.NXS"})
            CopyFileA(shipped + f, equip + f, FALSE);
        UseShippedRules();
        m_savedVersion = AGB_sCSys.m_version;
        AGB_sCSys.m_version.SetVersion(2, 10, 9, 5400, "rec test");
        agbSetSaveLevel(0);
        aflSetHiroiOption(0);
    }
    void TearDown() override
    {
        for (WORD zid : m_zids) {
            AGB_sCSys.ZumDestroy(zid);
            ACD_HTxtDB::DelTempDB(zid);
        }
        // m_zums and m_zids run in parallel. The records went first, in the loop above, and the
        // drawings follow.
        for (size_t i = 0; i < m_zums.size(); ++i)
            DeleteDrawing(m_zums[i], m_zids[i]);
        aflSetHiroiOption(0);
        agbSetSaveLevel(0);
        agbSeqSetConvHooks(nullptr, nullptr, nullptr);
        AGB_sCSys.m_version = m_savedVersion;
        std::strcpy(BGB_sCSys.m_szProgramDir, m_savedProgram);
        std::strcpy(BGB_sCSys.m_szTempDir, m_savedTemp);
        RemoveTree(m_dir);
        EqTest::TearDown();
    }
    static void RemoveTree(const std::string& dir)
    {
        WIN32_FIND_DATAA fd;
        HANDLE f = FindFirstFileA((dir + "*").c_str(), &fd);
        if (f != INVALID_HANDLE_VALUE) {
            do {
                std::string n = fd.cFileName;
                // Following these two entries would recurse without end; continue goes on to
                // FindNextFileA.
                if (n == "." || n == "..")
                    continue;
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(dir + n + "\\");
                else {
                    // DeleteFileA refuses a read-only file.
                    SetFileAttributesA((dir + n).c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA((dir + n).c_str());
                }
            } while (FindNextFileA(f, &fd));
            // Closed before the folder is removed, since an open search can hold it.
            FindClose(f);
        }
        RemoveDirectoryA(dir.c_str());
    }
    // A drawing with an equipment record (no layer work).
    AGB_CZum* NewRecord(WORD* zidOut = nullptr, BGB_CZum** zumOut = nullptr)
    {
        WORD zid = 0;
        BGB_CZum* z = NewDrawing(&zid);
        m_zums.push_back(z);
        m_zids.push_back(zid);
        AGB_CZum* rec = new AGB_CZum(zid);
        AGB_sCSys.m_drawings.SetAtGrow(zid, rec);
        if (zidOut)
            *zidOut = zid;
        if (zumOut)
            *zumOut = z;
        return rec;
    }
    // A drawing without a record.
    BGB_CZum* NewBare(WORD* zidOut)
    {
        BGB_CZum* z = NewDrawing(zidOut);
        m_zums.push_back(z);
        m_zids.push_back(*zidOut);
        return z;
    }
    // Every stored part gets varied bytes (never zero); widths and line
    // types get valid numbers, one extended width and one extended type.
    void Fill(ZGB_CShoki& s, unsigned seed)
    {
        BYTE* p = (BYTE*)&s.m_exData;
        // The fill treats everything from m_exData to the end of m_tappInsen as one run of bytes,
        // so it depends on the member order of ZGB_CShoki. It has to come before the setters
        // below, which replace parts of it with usable values.
        const size_t n = offsetof(ZGB_CShoki, m_tappInsen) + sizeof(s.m_tappInsen) - offsetof(ZGB_CShoki, m_exData);
        unsigned x = seed * 2654435761u + 1;
        for (size_t i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            // A remainder of 0 to 254 plus 1 gives 1 to 255. The same seed gives the same bytes
            // again.
            p[i] = (BYTE)(1 + (x >> 16) % 255);
        }
        const DWORD extW = zgbRecAddLinePitch(0.85);
        // With seed 61, word 0 gets 61 % 16 = 13 and word 1 gets 68 % 16 = 4. The extended width
        // is set after the loop, which would overwrite it.
        for (int w = 0; w < ZGB_LW_WORDS; ++w)
            zgbRecSet<DWORD>(s.m_lineWidth.data, w * 4, (DWORD)((w * 7 + seed) % 16));
        zgbSetLineWidth(s.m_lineWidth, 2, 3, 4, 0, extW);
        BYTE idx[64] = {'F', 'o', 'n', 't'};
        BYTE data[2048] = {1, 2, 3};
        const WORD extT = (WORD)zgbRecAppendLineFont(idx, data);
        for (int i = 0; i < ZGB_PYOTO_COUNT; ++i)
            zgbYotoSetType(s.m_pyoto[i], (WORD)((i + seed) % 32));
        for (int i = 0; i < ZGB_DYOTO_COUNT; ++i)
            zgbYotoSetType(s.m_dyoto[i], (WORD)((i * 3 + seed) % 32));
        // Entry 7 got a plain type in the loop and is now replaced by the extended one.
        zgbYotoSetType(s.m_pyoto[7], extT);
        ((BYTE*)&s.m_draw)[ZGB_DR_OWNMODE] = 0;
        // The fill leaves no zero byte, so a name needs its terminator put in.
        for (ZGB_CPyoto& y : s.m_pyoto)
            y.fixed.name[sizeof(y.fixed.name) - 1] = 0;
        for (ZGB_CDyoto& y : s.m_dyoto)
            y.fixed.name[sizeof(y.fixed.name) - 1] = 0;
        // the eighth entry of the v2.10 other settings is reserved (not read)
        std::memset(s.m_sonotaV210.data + 224, 0, 32);
        zgbDrawSetHideWidth(s.m_draw, 5);
        zgbRecPutText(s.m_bokiFont, sizeof(s.m_bokiFont), "ABCDEFGH");
        zgbRecPutText(s.m_kibanFont, sizeof(s.m_kibanFont), "ABCDEFG");
        zgbRecPutText(s.m_bokiStrFont, sizeof(s.m_bokiStrFont), "");
    }
    Bytes Write(BGB_CZum* z, int* ok = nullptr)
    {
        MemSeq m;
        DWORD total = 0;
        int r = agblWriteZum("a.qns", z, &m.seq, 0, &total);
        if (ok)
            *ok = r;
        Bytes b = m.Data();
        EXPECT_EQ(b.size(), (size_t)total);
        return b;
    }
    int Read(BGB_CZum* z, const Bytes& b, DWORD start = 0, DWORD end = (DWORD)-1)
    {
        MemSeq m(b);
        BCM_CVersion v;
        // The default end of -1 stands for the whole block.
        return agblReadZum(nullptr, v, z, &m.seq, start, end == (DWORD)-1 ? (DWORD)b.size() : end);
    }

    std::string m_dir;
    char m_savedProgram[MAX_PATH];
    char m_savedTemp[MAX_PATH];
    BCM_CVersion m_savedVersion;
    std::vector<BGB_CZum*> m_zums;
    std::vector<WORD> m_zids;
};

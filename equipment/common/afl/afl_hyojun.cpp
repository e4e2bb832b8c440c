// The drawing-rule file: head, reader of its four layouts with their
// conversions, writer, and the conversions run after every read.
#include "afl/afl_hyojun.h"
#include "AGB/AGB_CSys.h"
#include "BRENORFG/brfgCmp.h"
#include "BRENORST/lsys.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"
#include "NXZCOMMN/ZGB_OldRecords.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Turns a complete set of drawing rules into a file of raw memory blocks and back. A read passes
// the head test, then fills a working copy of the settings block by block, converts older blocks,
// maps line widths and types to the running system's numbers and runs the version conversions;
// only then are the rules copied to the caller. The version in the head decides which blocks are
// expected, so head, reader and writer have to be changed together. A write collects head and body
// in memory and moves a finished temporary file over the target.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// Indexed by the kind byte of the head: 0 "asf", 1 "hyt", 2 "nxs". Its order must follow the
// AFL_HYT_ values.
const char* const kExt[3] = {"asf", "hyt", "nxs"};

// Sizes of the blocks of a text block's records.
const DWORD kTextLenBlock = 16;
// Bytes an older layout carries after its balloon text and skips.
const DWORD kOldSkipped = 1888;

// Version tests of the layouts.
int Cmp(const BCM_CVersion& v, DWORD major, DWORD minor, DWORD sub, DWORD build)
{
    return bcmCompareAdjusted(v, BCM_CVersion(major, minor, sub, build));
}
// The build is left out on purpose of the comparison: any build of 2.10.15 counts as the current
// version.
bool Is21015(const BCM_CVersion& v) { return v.m_dwMajor == 2 && v.m_dwMinor == 10 && v.m_dwSub == 15; }
// Looks at major, minor and sub only. 2.10.16, 2.11.0 and 3.0.0 are newer, while 2.10.15 is not,
// whatever its build; such files are refused before a layout is chosen.
bool IsNewer(const BCM_CVersion& v)
{
    if (v.m_dwMajor != 2)
        return v.m_dwMajor > 2;
    if (v.m_dwMinor != 10)
        return v.m_dwMinor > 10;
    return v.m_dwSub > 15;
}

// Ordered from old to new. Inside one layout the sub number still decides which blocks a file has,
// so ReadBody tests both.
enum Layout { OLDEST, V21011, V21071, CURRENT };

Layout LayoutOf(const BCM_CVersion& v)
{
    // The tests run from the newest layout down and the first match wins, so their order matters.
    // A 2.10.5 file fails the first two and is V21011; a 1.31.0 file fails all three and is
    // OLDEST.
    if (Cmp(v, 2, 10, 8, 13) >= 0)
        return CURRENT;
    if (Cmp(v, 2, 10, 7, 11) >= 0)
        return V21071;
    if (Cmp(v, 2, 10, 1, 1) >= 0)
        return V21011;
    return OLDEST;
}

// The body of a rule file being read, through a buffer of its own. Reads
// that the file cannot fill leave the rest of their area as it was; a read
// error (not the end of the file) makes the whole read fail.
class Body {
public:
    // If the size cannot be had, m_size stays 0 and the error flag is set, so later reads deliver
    // nothing and the caller sees the failure through Error().
    explicit Body(HANDLE h) : m_h(h), m_pos(0), m_size(0), m_bufAt(0), m_error(false), m_short(false)
    {
        LARGE_INTEGER li;
        if (GetFileSizeEx(h, &li))
            m_size = (ULONGLONG)li.QuadPart;
        else
            m_error = true;
    }
    // Copies what the file can supply and moves the position by the full n regardless, so the
    // blocks after a short one keep their offsets. Bytes beyond the end are not cleared: the
    // destination keeps its former values there, which is how missing rules retain their defaults.
    void Read(void* dst, DWORD n)
    {
        BYTE* p = (BYTE*)dst;
        const DWORD have = (DWORD)std::min<ULONGLONG>(n, Left());
        DWORD done = 0;
        while (done < have && !m_error) {
            const ULONGLONG at = m_pos + done;
            // The buffer starts wherever the last miss happened, not at a fixed boundary. With the
            // body starting at 64 it first covers 64 to 65599; a 100-byte read at 65550 takes 50
            // bytes from it, refills at 65600 and takes the other 50.
            if (at < m_bufAt || at >= m_bufAt + m_buf.size())
                Fill(at);
            // A refill that brings no bytes without an error also ends the loop; otherwise it
            // would go round forever.
            if (m_error || at >= m_bufAt + m_buf.size())
                break;
            const DWORD take = (DWORD)std::min<ULONGLONG>(have - done, m_bufAt + m_buf.size() - at);
            std::memcpy(p + done, m_buf.data() + (at - m_bufAt), take);
            done += take;
        }
        m_pos += n;
        if (done < n)
            m_short = true;
    }
    // Reads a raw memory image, so the size and padding of T are part of the file format.
    template <class T> void Take(T& area) { Read(&area, sizeof(area)); }
    void Skip(DWORD n)
    {
        m_pos += n;
        if (m_pos > m_size)
            m_short = true;
    }
    // Bytes the file still has after the position.
    ULONGLONG Left() const { return m_pos < m_size ? m_size - m_pos : 0; }
    bool Error() const { return m_error; }
    bool Short() const { return m_short; }
    void SetPos(ULONGLONG p) { m_pos = p; }

private:
    void Fill(ULONGLONG at)
    {
        // The buffer is sized for the read and then cut to the bytes received, since Read takes
        // its size as the end of the valid data. The file position is set each time, so the
        // handle's own position does not matter.
        m_buf.resize(kBuffer);
        m_bufAt = at;
        LARGE_INTEGER to;
        to.QuadPart = (LONGLONG)at;
        DWORD got = 0;
        if (!SetFilePointerEx(m_h, to, nullptr, FILE_BEGIN) || !ReadFile(m_h, m_buf.data(), kBuffer, &got, nullptr))
            m_error = true;
        m_buf.resize(got);
    }
    static const DWORD kBuffer = 0x10000;
    HANDLE m_h;
    ULONGLONG m_pos;
    ULONGLONG m_size;
    std::vector<BYTE> m_buf;
    ULONGLONG m_bufAt;
    bool m_error;
    bool m_short;
};

// A text block: the length block, the record and the font-name area.
template <class T, size_t N> void ReadText(Body& b, T& rec, char (&font)[N])
{
    // The first four bytes of the length block give the size of record and font name together.
    // Unlike Take, the record goes through a cleared local, so bytes missing from the file become
    // zero instead of keeping the old values.
    BYTE len[kTextLenBlock] = {};
    b.Read(len, sizeof(len));
    const DWORD L = zgbRecGet<DWORD>(len, 0);
    T r;
    std::memset(&r, 0, sizeof(r));
    b.Read(&r, sizeof(r));
    std::vector<BYTE> name;
    if (L > sizeof(r)) {
        const DWORD n = L - (DWORD)sizeof(r);
        // The length comes from the file, so the allocation is limited to the bytes really left.
        // The rest is skipped, which marks the read as short.
        const DWORD have = (DWORD)std::min<ULONGLONG>(n, b.Left());
        name.assign(have, 0);
        if (have)
            b.Read(name.data(), have);
        if (n > have)
            b.Skip(n - have);
    }
    // The stored name need not end in a zero byte, and it is empty when the length covers only the
    // record; this terminator makes both cases a valid string.
    name.push_back(0);
    rec = r;
    ZGB_RecText t(name.data(), N - 1);
    zgbRecPutText(font, N, t.s);
}

template <class T, size_t N> void WriteText(std::vector<BYTE>& out, const T& rec, const char (&font)[N])
{
    ZGB_RecText t(font, N - 1);
    const DWORD F = (DWORD)std::strlen(t.s);
    // Rounds up to a multiple of 8 with at least one zero after the text. A 5-character name gives
    // n = 6 + 8 - 6 = 8, with 3 zeros; a 7-character name gives n = 8 + 8 - 0 = 16, with 9 zeros,
    // because a length already a multiple of 8 still gets 8 more.
    const DWORD n = (F + 1) + 8 - ((F + 1) % 8);
    BYTE len[kTextLenBlock] = {};
    zgbRecSet<DWORD>(len, 0, (DWORD)sizeof(rec) + n);
    out.insert(out.end(), len, len + sizeof(len));
    const BYTE* r = (const BYTE*)&rec;
    out.insert(out.end(), r, r + sizeof(rec));
    out.insert(out.end(), t.s, t.s + F);
    out.insert(out.end(), n - F, 0);
}

// Appends the bytes of the object as they lie in memory, padding included. Changing a member of a
// type written here changes the file format, and the reader's Take or Read of the same block with
// it.
template <class T> void Put(std::vector<BYTE>& out, const T& area)
{
    const BYTE* p = (const BYTE*)&area;
    out.insert(out.end(), p, p + sizeof(area));
}

// count entries of a line table, read in one piece; entries beyond the end
// of the file are not read.
template <class E> std::vector<E> ReadEntries(Body& b, DWORD count)
{
    // Only whole entries that fit in the remaining bytes are allocated and read. The missing ones
    // are skipped, so a count larger than the file marks the read as short and cannot cause a huge
    // allocation.
    const DWORD n = (DWORD)std::min<ULONGLONG>(count, b.Left() / sizeof(E));
    std::vector<E> e(n);
    if (n)
        b.Read(e.data(), n * (DWORD)sizeof(E));
    if (n < count)
        b.Skip((count - n) * (DWORD)sizeof(E));
    return e;
}

// The line-width entries: each with a positive width gets the running
// system's number for it.
void ReadWidths(Body& b, DWORD count, ZGB_CLineWidthExTbl& wx)
{
    for (const tagZGB_FileLineWidthExTbl& f : ReadEntries<tagZGB_FileLineWidthExTbl>(b, count)) {
        if (!brfgIsPlus(f.width))
            continue;
        DWORD sys = f.fileNo;
        // A number is kept when the running system already has the same width under it. Otherwise
        // the width is registered and the new number is used from then on. entries and newNo grow
        // together, so an index means the same entry in both.
        if (!brfgIsEqual(zgbLineWidthValue(f.fileNo), f.width))
            sys = zgbRecAddLinePitch(f.width);
        wx.entries.push_back({f.fileNo, sys, f.width});
        wx.newNo.push_back(sys);
    }
}

// The line-type entries: each font goes into the line-font table; an entry
// the table refuses is left out.
void ReadTypes(Body& b, DWORD count, ZGB_CLineTypeExTbl& tx)
{
    for (const tagZGB_FileLineTypeExTbl& f : ReadEntries<tagZGB_FileLineTypeExTbl>(b, count)) {
        const DWORD sys = zgbRecAppendLineFont(f.index.data, f.data.data);
        if (!sys)
            continue;
        tagZGB_LineTypeEx t;
        t.oldType = f.fileNo;
        t.secondType = sys;
        std::memcpy(t.fontIndex, f.index.data, sizeof(t.fontIndex));
        std::memcpy(t.fontData, f.data.data, sizeof(t.fontData));
        tx.entries.push_back(t);
        tx.newNo.push_back(sys);
    }
}

// An older record read into a cleared buffer (what the file lacks stays
// zero) and handed to its conversion.
template <class Old, class Convert> void TakeOld(Body& b, Convert convert)
{
    Old old;
    std::memset(&old, 0, sizeof(old));
    b.Take(old);
    convert(old);
}

// One usage of a pipe or duct table in the layout of the file.
template <class Y, class Old> void ReadUsage(Body& b, Y& y, Layout layout)
{
    // The fixed part is in every layout; only the source of the extension differs. The oldest
    // files have none, so colour, line type and layer are derived from the fixed part, and the
    // rest of the extension stays as it was in the working copy.
    b.Take(y.fixed);
    if (layout == OLDEST) {
        ZGB_CColor c = zgbYotoColor(y);
        c.SetColorNo(y.fixed.colorNo);
        zgbYotoSetColor(y, c);
        // The old line type counts from 1, with 0 also accepted: a stored 3 becomes 2, and both 1
        // and 0 become 0.
        zgbYotoSetType(y, (WORD)(y.fixed.lineType ? y.fixed.lineType - 1 : 0));
        // Keeps the low 11 bits, so the layer lies between 0 and 2047.
        zgbYotoSetKroLayer(y, (WORD)(y.fixed.layer & 0x7FF));
    } else if (layout == V21011) {
        zgbYotoSetKroLayer(y, (WORD)(y.fixed.layer & 0x7FF));
        TakeOld<Old>(b, [&](const Old& old) { zgbConvYotoV210(y.ext, old); });
    } else {
        b.Take(y.ext);
    }
}

// Replaces the file's line type and width numbers by the running system's. It must run once, after
// all blocks are read and converted, as a second pass would map numbers that are already mapped.
void Renumber(ZGB_CShoki& w, Layout layout, DWORD sub, const ZGB_CLineWidthExTbl& wx,
              const ZGB_CLineTypeExTbl& tx)
{
    for (ZGB_CPyoto& y : w.m_pyoto)
        zgbYotoSetType(y, (WORD)tx.GetNewTypeNo(zgbYotoType(y)));
    for (ZGB_CDyoto& y : w.m_dyoto)
        zgbYotoSetType(y, (WORD)tx.GetNewTypeNo(zgbYotoType(y)));
    zgbDrawSetHideWidth(w.m_draw, wx.GetNewWidthNo(zgbDrawHideWidth(w.m_draw)));
    // Slab widths are mapped only when the file supplied them. In V21011 files before sub 2 the
    // array still holds the working copy's values, which do not use the file's numbering; the same
    // holds for m_compCW before sub 5.
    if (layout != V21011 || sub >= 2)
        for (tagZGB_DrawSlb_v210C& e : w.m_drawSlbV210C)
            wx.Renumber(e.data + ZGB_SLAB_WIDTH_AT, ZGB_SLAB_WIDTHS);
    wx.Renumber(w.m_lineWidth.data, 3500);
    if (layout != V21011 || sub >= 5)
        wx.Renumber(w.m_compCW.data, ZGB_COMP_WIDTHS);
}

// The body in the layout of the file's version, from offset 64.
void ReadBody(Body& b, ZGB_CShoki& w, const BCM_CVersion& v)
{
    // The statements below follow the order of the blocks in the file and must not be rearranged.
    // A block guarded by sub is absent from earlier files, and its member then keeps the value of
    // the working copy.
    const Layout layout = LayoutOf(v);
    const DWORD sub = v.m_dwSub;
    const bool cur = layout == CURRENT;
    ZGB_CLineWidthExTbl wx;
    ZGB_CLineTypeExTbl tx;

    if (layout != OLDEST) {
        ZGB_CShokExData ex;
        // Cleared first, so a file that ends inside this block gives counts of 0 for the missing
        // bytes rather than random ones.
        std::memset(&ex, 0, sizeof(ex));
        b.Take(ex);
        w.m_exData = ex;
        ReadWidths(b, ex.widthCount, wx);
        ReadTypes(b, ex.typeCount, tx);
    }
    for (int i = 0; i < ZGB_PYOTO_COUNT; ++i)
        ReadUsage<ZGB_CPyoto, tagZGB_Pyoto_v210>(b, w.m_pyoto[i], layout);
    b.Read(w.m_phoon, sizeof(w.m_phoon));
    for (int i = 0; i < ZGB_DYOTO_COUNT; ++i)
        ReadUsage<ZGB_CDyoto, tagZGB_Dyoto_v210>(b, w.m_dyoto[i], layout);

    b.Take(w.m_pjido.pjido);
    if (layout == OLDEST) {
        zgbPjidoSetInsenColorNo(w.m_pjido, w.m_pjido.pjido.data[ZGB_PJ_INSENCOLOR]);
    } else if (layout == V21011) {
        TakeOld<tagZGB_Pjido_v210>(b, [&](const tagZGB_Pjido_v210& old) {
            std::memset(&w.m_pjido.v210B, 0, sizeof(w.m_pjido.v210B));
            zgbConvPjidoV210(w.m_pjido.v210B, old);
        });
    } else {
        b.Take(w.m_pjido.v210B);
    }
    b.Take(w.m_djido);
    b.Take(w.m_pboki);
    // From here on the sub number shows which blocks were added to the current layout. A 2.10.12
    // file, for example, has m_pboki2, m_kibanAttr, m_bokiStr and m_tappInsen, but not m_bokiStr2,
    // m_insertV210 or m_drawSlbV2.
    if (cur && sub >= 9)
        b.Take(w.m_pboki2);
    b.Take(w.m_psleeb);
    b.Take(w.m_insert);
    if (cur && sub >= 14)
        b.Take(w.m_insertV210);
    b.Read(&w.m_sonota[0], 5 * sizeof(ZGB_CSonota));
    if (layout != OLDEST || sub >= 2)
        b.Read(&w.m_sonota[5], 2 * sizeof(ZGB_CSonota));
    if (layout != OLDEST)
        b.Take(w.m_sonotaV210);
    b.Take(w.m_folder);

    if (layout == OLDEST) {
        b.Read(w.m_draw.data, ZGB_DR_SDRAW_SIZE);
        if (sub >= 2)
            b.Read(w.m_draw.data + ZGB_DR_V200, ZGB_DR_V200_SIZE);
        if (sub >= 4)
            b.Read(w.m_draw.data + ZGB_DR_V200B, ZGB_DR_V200B_SIZE);
        // The old value is a signed byte, so it is widened with its sign: 0xFF becomes 0xFFFF, not
        // 0x00FF.
        if (sub >= 2)
            zgbDrawSetHideWidth(w.m_draw, (WORD)(short)(signed char)zgbDraw2(w.m_draw, ZGB_D2_HIDEWIDTH));
        if (sub >= 1)
            b.Take(w.m_drawSlb);
        // The three line-width conversions fill the same m_lineWidth one after the other, each
        // from its own block. A sub 5 file goes through all three, a sub 3 file only through the
        // first.
        if (sub >= 3)
            TakeOld<ZGB_CLineWidth_v200>(b, [&](const ZGB_CLineWidth_v200& t) { zgbConvLineWidthV200(w.m_lineWidth, t); });
        if (sub >= 4)
            TakeOld<ZGB_CLineWidthPFlg_v200>(b, [&](const ZGB_CLineWidthPFlg_v200& t) {
                zgbConvLineWidthPFlgV200(w.m_lineWidth, t);
            });
        if (sub >= 5)
            TakeOld<ZGB_CLineWidthDFlg_v200>(b, [&](const ZGB_CLineWidthDFlg_v200& t) {
                zgbConvLineWidthDFlgV200(w.m_lineWidth, t);
            });
        // The oldest layout ends here and has no line tables, so there is nothing for Renumber to
        // map.
        return;
    }

    b.Take(w.m_draw);
    b.Take(w.m_drawSlb);
    if (layout == V21011) {
        // These 64 bytes are read only to move to the next block; their content is dropped.
        BYTE ignored[64];
        b.Read(ignored, sizeof(ignored));
        if (sub >= 2)
            for (tagZGB_DrawSlb_v210C& e : w.m_drawSlbV210C)
                TakeOld<tagZGB_DrawSlb_v210B>(b, [&](const tagZGB_DrawSlb_v210B& old) { zgbConvDrawSlbV210B(e, old); });
        TakeOld<ZGB_CLineWidth_v210_Old>(b, [&](const ZGB_CLineWidth_v210_Old& old) {
            zgbConvLineWidthV210Old(w.m_lineWidth, old);
        });
    } else {
        b.Take(w.m_drawSlbV210C);
        if (cur && sub >= 15)
            for (tagZGB_DrawSlb_v2& e : w.m_drawSlbV2)
                b.Take(e);
        b.Take(w.m_lineWidth);
    }

    if (cur) {
        b.Take(w.m_kiban);
        if (sub >= 10)
            ReadText(b, w.m_kibanAttr, w.m_kibanFont);
    } else {
        TakeOld<ZGB_CKiban_v210_Old>(b, [&](const ZGB_CKiban_v210_Old& old) { zgbConvKibanOld(w, old); });
    }
    ReadText(b, w.m_boki, w.m_bokiFont);
    if (layout == V21071 || (layout == V21011 && sub >= 3))
        b.Skip(kOldSkipped);
    if (layout != V21011 || sub >= 4)
        b.Take(w.m_reibai);
    if (layout == V21011) {
        if (sub >= 5)
            TakeOld<tagZGB_CompColorWidth_v210>(b, [&](const tagZGB_CompColorWidth_v210& old) {
                std::memset(&w.m_compCW, 0, sizeof(w.m_compCW));
                zgbConvCompCWV210(w.m_compCW, old);
            });
    } else {
        b.Take(w.m_compCW);
    }
    if (layout != V21011 || sub >= 6)
        b.Take(w.m_sonotaReif);
    if (cur) {
        if (sub >= 11)
            ReadText(b, w.m_bokiStr, w.m_bokiStrFont);
        if (sub >= 13)
            b.Take(w.m_bokiStr2);
        // The file holds exactly three bytes here, so the size of the member is not used;
        // WriteBody appends the same three. This block follows that of sub 13 although it appeared
        // in sub 12.
        if (sub >= 12)
            b.Read(&w.m_tappInsen, 3);
    }
    Renumber(w, layout, sub, wx, tx);
}

// The conversions that follow every read (the sanitary build has no
// pipe-joint conversion).
void ConvertAfterRead(ZGB_CShoki& w, const BCM_CVersion& v)
{
    // The conversions test the version themselves and do nothing for files they do not concern.
    // The layer check comes last, so it sees the converted rules.
    aflCnvShokLongShort(&w, v);
#ifndef EQUIP_SANITARY
    aflCnvShokKanTugi(&w, v);
#endif
    w.CheckAllLayerData();
}

// The body of the current layout.
void WriteBody(std::vector<BYTE>& out, const ZGB_CShoki& s)
{
    ZGB_CLineWidthExTbl wx;
    ZGB_CLineTypeExTbl tx;
    // The tables are built first because their sizes go into the block that precedes them. The
    // counts are set in a copy, as the settings are const.
    zgbMakeLineWidthExTbl(s, &wx);
    zgbMakeLineTypeExTbl(s, &tx);
    ZGB_CShokExData ex = s.m_exData;
    ex.widthCount = (WORD)wx.entries.size();
    ex.typeCount = (WORD)tx.entries.size();
    Put(out, ex);
    for (const tagZGB_LineWidthEx& e : wx.entries) {
        tagZGB_FileLineWidthExTbl f = {e.oldWidth, e.secondWidth, e.pitch};
        Put(out, f);
    }
    for (const tagZGB_LineTypeEx& e : tx.entries) {
        tagZGB_FileLineTypeExTbl f;
        f.fileNo = e.oldType;
        f.sysNo = e.secondType;
        std::memcpy(f.index.data, e.fontIndex, sizeof(f.index.data));
        std::memcpy(f.data.data, e.fontData, sizeof(f.data.data));
        Put(out, f);
    }
    // From here every block is written without a guard, in the order in which ReadBody takes them
    // for sub 15. A new block needs a place in both functions and a sub test in the reader.
    for (const ZGB_CPyoto& y : s.m_pyoto)
        Put(out, y);
    Put(out, s.m_phoon);
    for (const ZGB_CDyoto& y : s.m_dyoto)
        Put(out, y);
    Put(out, s.m_pjido);
    Put(out, s.m_djido);
    Put(out, s.m_pboki);
    Put(out, s.m_pboki2);
    Put(out, s.m_psleeb);
    Put(out, s.m_insert);
    Put(out, s.m_insertV210);
    Put(out, s.m_sonota);
    Put(out, s.m_sonotaV210);
    Put(out, s.m_folder);
    Put(out, s.m_draw);
    Put(out, s.m_drawSlb);
    Put(out, s.m_drawSlbV210C);
    Put(out, s.m_drawSlbV2);
    Put(out, s.m_lineWidth);
    Put(out, s.m_kiban);
    WriteText(out, s.m_kibanAttr, s.m_kibanFont);
    WriteText(out, s.m_boki, s.m_bokiFont);
    Put(out, s.m_reibai);
    Put(out, s.m_compCW);
    Put(out, s.m_sonotaReif);
    WriteText(out, s.m_bokiStr, s.m_bokiStrFont);
    Put(out, s.m_bokiStr2);
    const BYTE* t = (const BYTE*)&s.m_tappInsen;
    out.insert(out.end(), t, t + 3);
}

bool EqualNoCase(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

// Writes the bytes to a temporary file beside path and moves it over path;
// a read-only file (which could not be created anew) is not replaced.
bool WriteReplacing(const char* path, const std::vector<BYTE>& bytes)
{
    const DWORD attr = GetFileAttributesA(path);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    char tmp[MAX_PATH * 2];
    // The process id keeps two programs writing the same target apart. The file lies in the
    // target's folder, so the later move stays on one volume. A negative or full-size result means
    // the name was cut or lacks its terminator, and both are refused.
    const int n = _snprintf(tmp, sizeof(tmp), "%s.~%lu.tmp", path, (unsigned long)GetCurrentProcessId());
    if (n < 0 || n >= (int)sizeof(tmp))
        return false;
    HANDLE h = CreateFileA(tmp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    // A write that stores fewer bytes than asked counts as failed, even if the call itself
    // succeeds.
    bool ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &done, nullptr) && done == bytes.size();
    // CloseHandle stands first so that it runs even after a failed write. The file was opened
    // without sharing and has to be closed before it can be moved or deleted.
    ok = CloseHandle(h) && ok;
    if (ok && !MoveFileExA(tmp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ok = false;
    if (!ok)
        DeleteFileA(tmp);
    return ok;
}

} // namespace

// --- head -------------------------------------------------------------------

int aflGetHyojyunHead(const char* path, tagBFL_StdHead* head)
{
    if (!path || !head)
        lsysThrowStandard(__LINE__, __FILE__);
    if (!bfileCheckDriveAccess(path))
        return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    const int ok = aflGetHyojyunHead(h, head);
    CloseHandle(h);
    return ok;
}

// Reads into a local head, so the caller's head is unchanged when fewer than 64 bytes come. The
// handle is left behind the head after a success.
int aflGetHyojyunHead(HANDLE file, tagBFL_StdHead* head)
{
    if (!head)
        lsysThrowStandard(__LINE__, __FILE__);
    DWORD got = 0;
    tagBFL_StdHead h;
    if (!ReadFile(file, &h, sizeof(h), &got, nullptr) || got != sizeof(h))
        return 0;
    *head = h;
    return 1;
}

int aflIsHyojunHead(tagBFL_StdHead head)
{
    // Each comparison includes the terminating zero, so a longer text that merely begins with the
    // tag does not match.
    const bool tag = std::memcmp(head.szMagic, EQ_HEAD_TAG_OLD, sizeof(EQ_HEAD_TAG_OLD)) == 0 ||
                     std::memcmp(head.szMagic, EQ_HEAD_TAG, sizeof(EQ_HEAD_TAG)) == 0;
    return tag && head.bySubKind <= AFL_HYT_INITIAL ? 1 : 0;
}

int aflCheckHyojyunFile(const char* path, tagBFL_StdHead* head)
{
    tagBFL_StdHead h;
    if (!aflGetHyojyunHead(path, &h))
        return 0;
    if (head)
        *head = h;
    return aflIsHyojunHead(h);
}

int aflCheckHyojyunFile(HANDLE file, tagBFL_StdHead* head)
{
    tagBFL_StdHead h;
    if (!aflGetHyojyunHead(file, &h))
        return 0;
    // Handed over before the tag is judged, so a caller can look at a foreign head even though the
    // result is 0.
    if (head)
        *head = h;
    return aflIsHyojunHead(h);
}

// --- reading ----------------------------------------------------------------

int aflReadHyojyun(const char* path, ZGB_CShoki* settings, BYTE kind, tagBFL_StdHead* head, BYTE keep)
{
    if (!path || !settings)
        lsysThrowStandard(__LINE__, __FILE__);
    tagBFL_StdHead h;
    if (!aflCheckHyojyunFile(path, &h))
        return AFL_READ_NOFILE;
    if (head)
        *head = h;
    const BCM_CVersion v = h.version;
    if (IsNewer(v))
        return AFL_READ_NEWER;
    // A table is accepted only from version 2.10.15; unlike the other kinds it is not converted
    // from older layouts.
    if (kind == AFL_HYT_TABLE && !Is21015(v))
        return AFL_READ_NOFILE;

    // All reading and converting is done on this object, so a failure at any point leaves the
    // caller's settings untouched. It starts from the defaults, or from the caller's values with
    // keep 1, and these show through wherever the file has no data.
    ZGB_CShoki* work = new ZGB_CShoki();
    if (keep == 1)
        *work = *settings;
    int result = AFL_READ_FAILED;
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        tagBFL_StdHead fh;
        // The kind is tested on the head read through the handle that also supplies the body. A
        // rule file of another kind therefore gives AFL_READ_FAILED, not AFL_READ_NOFILE.
        if (aflGetHyojyunHead(f, &fh) && fh.bySubKind == kind) {
            Body b(f);
            // Body counts from the start of the file, so the head has to be stepped over
            // explicitly.
            b.SetPos(sizeof(tagBFL_StdHead));
            ReadBody(b, *work, v);
            if (!b.Error()) {
                ConvertAfterRead(*work, v);
                settings->CopyRules(*work);
                result = kind == AFL_HYT_INITIAL && !Is21015(v) ? AFL_READ_OLDINIT : AFL_READ_OK;
                // A file that ends early is reported but still counts as read; the result set
                // above is not changed.
                if (b.Short()) {
                    ltraceCall("aflReadHyojyun", "short %s", path);
                    if (bmsgSet(AFL_MSG_SHORT, 4, path, nullptr))
                        bmsgDispStsBar();
                }
            }
        }
        CloseHandle(f);
    }
    delete work;
    return result;
}

int aflReadShokTbl(tagAFL_CShoki* out)
{
    if (!out)
        lsysThrowStandard(__LINE__, __FILE__);
    // The head is filled as soon as it passes the test, so out->head may have changed although the
    // result is 0; out->shoki changes only on success.
    return aflReadHyojyun(aflHyojunTablePath(), &out->shoki, AFL_HYT_TABLE, &out->head, 0) == AFL_READ_OK ? 1 : 0;
}

CString aflHyojunTablePath()
{
    CString dir;
    BGB_sCSys.GetDir_ProgramFile_CurrentEquip(&dir);
    return dir + "Hyojunch.Hyt";
}

// --- writing ----------------------------------------------------------------

int aflWriteHyojyun(const char* path, const ZGB_CShoki* settings, BYTE kind)
{
    if (!path || !settings)
        lsysThrowStandard(__LINE__, __FILE__);
    if (!bfileCheckDriveAccess(path))
        return 0;
    // Compares the last three characters without regard to case and does not look for a dot. Kinds
    // above 2 have no entry in kExt and skip the test.
    if (kind <= AFL_HYT_INITIAL) {
        const size_t n = std::strlen(path);
        if (n < 3 || !EqualNoCase(path + n - 3, kExt[kind]))
            return 0;
    }
    // The version of the shipped table, read before the target is touched.
    tagBFL_StdHead table;
    BCM_CVersion version;
    // The reader chooses its layout by this version, while WriteBody knows only the current one.
    // If the table's head cannot be used, the default version record is written.
    if (aflCheckHyojyunFile(aflHyojunTablePath(), &table))
        version = table.version;

    tagBFL_StdHead head{};
    std::memcpy(head.szMagic, EQ_HEAD_TAG, sizeof(EQ_HEAD_TAG));
    head.byFlag = kind != AFL_HYT_USER ? 1 : 0;
    head.bySubKind = kind;
    head.version = version;

    std::vector<BYTE> bytes;
    Put(bytes, head);
    WriteBody(bytes, *settings);
    return WriteReplacing(path, bytes) ? 1 : 0;
}

// --- conversions after a read -----------------------------------------------

int aflCnvShokLongShortOK(const BCM_CVersion& v)
{
    // The limit itself is included: rules of 1.31.0 build 625 are still converted.
    return Cmp(v, 1, 31, 0, 625) <= 0 ? 1 : 0;
}

int aflCnvShokLongShort(ZGB_CShoki* settings, const BCM_CVersion& v)
{
    if (!settings || !aflCnvShokLongShortOK(v))
        return 0;
    zgbDrawLongShort(settings->m_draw);
    return 1;
}

#ifndef EQUIP_SANITARY
int aflCnvShokKanTugi(ZGB_CShoki* settings, const BCM_CVersion& v)
{
    // Here the limit is excluded: rules of 2.10.3 build 4 are left alone, older ones lose their
    // own pipe and joint entries to the defaults.
    if (!settings || Cmp(v, 2, 10, 3, 4) >= 0)
        return 0;
    aflSetPipeJointDefaults(*settings);
    return 1;
}
#endif

void aflSetPipeJointDefaults(ZGB_CShoki& s)
{
    // The cast keeps the float rounding, about 0.3000000119. A plain 0.3 would be a different
    // double and fail an exact comparison with it.
    static const ZGB_PipeSpec kPipe = {'A', "配管用炭素鋼鋼管", "PSGP", "SGP", "GP", (double)0.3f};
    static const ZGB_JointSpec kScrewed = {'A', "ねじ込み継手", "JNEJ"};
    static const ZGB_JointSpec kDrain = {'A', "ドレネジ継手", "JDRN"};
    // Only the first 60 usages are set, overwriting what they held; later usages keep their
    // values. The joint depends on the classification already stored in the usage, so that must be
    // in place before the call.
    for (int i = 0; i < 60; ++i) {
        ZGB_CPyoto& y = s.m_pyoto[i];
        zgbPySetJoint(y, zgbYotoBunrui(y) == 24 ? kDrain : kScrewed);
        zgbPySetPipe(y, kPipe);
    }
}

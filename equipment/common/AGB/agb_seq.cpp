// The equipment record stream of a drawing: writing and reading the
// tagged records of the drawing's settings (see agb_rec.h).
#include "AGB/agb_rec.h"
#include "AGB/AGB_CSys.h"
#include "afl/afl_hiroi.h"
#include "BRENORST/lsys.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXZCOMMN/ZGB_OldRecords.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include <cstddef>
#include <cstring>
#include <vector>

// Turns a drawing's settings into a sequence of tagged records and back. Writing walks
// kWriteOrder, has MakePayload build each payload for the save level in force and hands it to the
// stream, which adds the head. Reading makes two passes over the same block: the first finds the
// Version record, the second checks each record against MinLength and lets TakeRecord copy or
// convert it into the drawing's m_shoki. Tables of extended widths and types, read early in the
// second pass, give later records the numbers valid in this system. Conversions for older blocks
// hang on three file-wide hooks, which have to be installed before a read or write to take effect.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

typedef std::vector<BYTE> Bytes;

// The three hooks are shared by the reads and writes of all drawings. While one is null, its step
// is simply left out.
AGB_SEQRECPROC s_recHook = nullptr;
AGB_SEQAFTERPROC s_afterHook = nullptr;
AGB_SEQOLDWRITEPROC s_oldWriteHook = nullptr;

int Fail(int line)
{
    // The traced number is the source line of the failing check, which tells the many failure
    // exits apart. The 0 returned is the failure result of the read and write procedures, so
    // callers write "return Fail(__LINE__)".
    ltraceCall("agbDebugError", "agb_seq %d", line);
    return 0;
}

// Write order of the records.
const int kWriteOrder[] = {
    AGB_REC_VERSION, AGB_REC_EXPAND_WIDTH, AGB_REC_EXPAND_TYPE, AGB_REC_PYOTO, AGB_REC_PHOON,
    AGB_REC_DYOTO, AGB_REC_PJIDO, AGB_REC_DJIDO, AGB_REC_PBOKI, AGB_REC_PSLEEB, AGB_REC_INSERT,
    AGB_REC_SONOTA, AGB_REC_FOLDER, AGB_REC_DRAW, AGB_REC_DRAWSLB, AGB_REC_SONOTA_V200,
    AGB_REC_DRAW_V200, AGB_REC_LINEWIDTH, AGB_REC_DRAW_V200B, AGB_REC_LINEWIDTH_PFLG,
    AGB_REC_LINEWIDTH_DFLG, AGB_REC_HIROI, AGB_REC_PYOTO_V210, AGB_REC_DYOTO_V210,
    AGB_REC_PJIDO_V210, AGB_REC_SONOTA_V210, AGB_REC_DRAWSLB_V210, AGB_REC_LINEWIDTH_V210,
    AGB_REC_BOKI_V210, AGB_REC_KIBAN_V210, AGB_REC_DRAWSLB_V210B, AGB_REC_REIBAI_V210,
    AGB_REC_COMPCW_V210, AGB_REC_SONOTA_REIF, AGB_REC_PYOTO_V210B, AGB_REC_DYOTO_V210B,
    AGB_REC_PJIDO_V210B, AGB_REC_DRAWSLB_V210C, AGB_REC_LINEWIDTH_V210B, AGB_REC_COMPCW_V210B,
    AGB_REC_KIBAN_ATTR, AGB_REC_PBOKI2, AGB_REC_BOKISTR, AGB_REC_TAPPINSEN, AGB_REC_BOKISTR2,
    AGB_REC_INSERT_V210, AGB_REC_DRAWSLB_V2,
};
// A record missing from the list is not written, even if MakePayload has a case for it; the count
// guards against losing one. The order matters too: the two expansion tables stand before the
// records whose numbers they translate, and newer forms come after older ones, so that on reading
// the newer form has the last word.
static_assert(sizeof(kWriteOrder) / sizeof(kWriteOrder[0]) == 47, "47 records");

// Smallest total length a record must have to be read (its fixed payload
// and head); 0 for records without a reader.
DWORD MinLength(int no)
{
    // The lengths include the 8-byte head. AGB_REC_SONOTA, for example, needs 208: 8 for the head
    // and the 200 bytes TakeRecord copies. TakeRecord copies fixed sizes without checking again,
    // so a size enlarged there must be raised here as well.
    switch (no) {
    case AGB_REC_PYOTO: return 16328;
    case AGB_REC_PHOON: return 2888;
    case AGB_REC_DYOTO: return 2568;
    case AGB_REC_PJIDO: return 48;
    case AGB_REC_DJIDO: return 40;
    case AGB_REC_PBOKI: return 104;
    case AGB_REC_PSLEEB: return 16;
    case AGB_REC_INSERT: return 64;
    case AGB_REC_SONOTA: return 208;
    case AGB_REC_FOLDER: return 728;
    case AGB_REC_DRAW: return 160;
    case AGB_REC_VERSION: return 260;
    case AGB_REC_DRAWSLB: return 40;
    case AGB_REC_SONOTA_V200: return 88;
    case AGB_REC_DRAW_V200: return 48;
    case AGB_REC_LINEWIDTH: return 2808;
    case AGB_REC_DRAW_V200B: return 56;
    case AGB_REC_LINEWIDTH_PFLG: return 488;
    case AGB_REC_LINEWIDTH_DFLG: return 328;
    case AGB_REC_PYOTO_V210: return 3848;
    case AGB_REC_DYOTO_V210: return 1288;
    case AGB_REC_PJIDO_V210: return 136;
    case AGB_REC_SONOTA_V210: return 264;
    case AGB_REC_LINEWIDTH_V210: return 11208;
    // Only the fixed area counts here and in the other records that end in a font name. A record
    // without the name is still accepted, and TakeText then leaves the font empty.
    case AGB_REC_BOKI_V210: return 40;
    case AGB_REC_KIBAN_V210: return 40;
    // The head alone is enough, because the table may have no entries.
    case AGB_REC_EXPAND_WIDTH: return 8;
    case AGB_REC_EXPAND_TYPE: return 8;
    case AGB_REC_DRAWSLB_V210B: return 520;
    case AGB_REC_REIBAI_V210: return 72;
    case AGB_REC_COMPCW_V210: return 8 + sizeof(tagZGB_CompColorWidth_v210);
    case AGB_REC_SONOTA_REIF: return 264;
    case AGB_REC_PYOTO_V210B: return 3848;
    case AGB_REC_DYOTO_V210B: return 1288;
    case AGB_REC_PJIDO_V210B: return 136;
    case AGB_REC_DRAWSLB_V210C: return 1032;
    case AGB_REC_LINEWIDTH_V210B: return 25608;
    case AGB_REC_COMPCW_V210B: return 520;
    case AGB_REC_KIBAN_ATTR: return 56;
    case AGB_REC_PBOKI2: return 24;
    case AGB_REC_BOKISTR: return 136;
    case AGB_REC_TAPPINSEN: return 12;
    case AGB_REC_BOKISTR2: return 136;
    case AGB_REC_INSERT_V210: return 488;
    case AGB_REC_DRAWSLB_V2: return 4104;
    case AGB_REC_HIROI: return AGB_HIROI_REC_EXTRA;
    // The reader passes over a record with 0 here. AGB_REC_DRAWSLB_V210 is such a case: it has a
    // number but neither a length nor a reader.
    default: return 0;
    }
}

void Append(Bytes& b, const void* p, size_t n)
{
    const BYTE* c = (const BYTE*)p;
    b.insert(b.end(), c, c + n);
}

// A fixed part followed by its text and 1..8 zero bytes, so that text and
// padding fill a multiple of 8.
void AppendText(Bytes& b, const char* area, size_t areaSize)
{
    // One byte less than the area is offered as text, so an area filled to its last byte still
    // yields a bounded text.
    ZGB_RecText t(area, areaSize - 1);
    size_t n = std::strlen(t.s);
    Append(b, t.s, n);
    // A text of 5 characters gets 3 zeros and one of 8 gets 8 more, so at least one zero follows
    // the text and the reader finds its end inside the record.
    b.insert(b.end(), 8 - (n % 8), 0);
}

// An area written as it stands where the level allows it (false: the
// record is not written).
bool AppendIf(Bytes& b, bool allowed, const void* p, size_t n)
{
    if (!allowed)
        return false;
    Append(b, p, n);
    return true;
}

// The bytes in memory are the bytes in the file. Changing the size or layout of a type passed here
// changes the record format, and with it the lengths in MinLength and the copies in TakeRecord.
template <class T> bool AppendArea(Bytes& b, bool allowed, const T& area)
{
    return AppendIf(b, allowed, &area, sizeof(area));
}

// A fixed area followed by its font name.
template <class T, size_t N> bool AppendArea(Bytes& b, bool allowed, const T& area, const char (&font)[N])
{
    if (!AppendArea(b, allowed, area))
        return false;
    AppendText(b, font, N);
    return true;
}

// The text after a fixed part: read up to the record's end, cut to the
// area and NUL-terminated.
void TakeText(const BYTE* p, size_t n, char* area, size_t areaSize)
{
    std::memset(area, 0, areaSize);
    size_t i = 0;
    // The bound i + 1 < areaSize keeps the last byte of the area at the zero set above: an area of
    // 32 bytes takes at most 31 characters. The text also ends at the first zero or at the end of
    // the record, whichever comes first.
    while (i < n && i + 1 < areaSize && p[i])
        ++i;
    std::memcpy(area, p, i);
}

// Values from 1 to 254 are kept; anything else, such as 0 or 300, becomes 1, since the older
// format has just one byte for it.
BYTE Compat(int v) { return (BYTE)((v >= 1 && v <= 254) ? v : 1); }

// v2.00 compatible bytes of a usage image: colour number, line type + 1,
// layer.
template <class Y> void PutCompat(BYTE* img, size_t at, const Y& y)
{
    const int colorNo = zgbYotoColor(y).GetColorNo();
    const WORD type = zgbYotoType(y);
    img[at] = (BYTE)((colorNo >= 1 && colorNo <= 255) ? colorNo : 1);
    // The type is stored one higher, so type 0 becomes 1 and type 254 becomes 255. Type 255 and
    // above do not fit the byte and are stored as 1, which TakeCompat reads back as type 0.
    img[at + 1] = (BYTE)(type < 255 ? type + 1 : 1);
    img[at + 2] = Compat(y.fixed.layer);
}

// The reverse of PutCompat for colour and line type. The present colour is fetched first and only
// its number is changed. A type byte of 0 is taken as type 0 instead of being counted down below
// zero.
template <class Y> void TakeCompat(Y& y, const BYTE* img, size_t at)
{
    ZGB_CColor c = zgbYotoColor(y);
    c.SetColorNo(img[at]);
    zgbYotoSetColor(y, c);
    zgbYotoSetType(y, (WORD)(img[at + 1] ? img[at + 1] - 1 : 0));
}

// What the records of one read share. The two tables start empty and are filled when their
// expansion records arrive, so a record that stands before them in the block keeps its stored
// numbers.
struct ReadCtx {
    AGB_CZum* rec;
    WORD zid;
    tagAGB_SeqFlags flags;
    ZGB_CLineWidthExTbl wx;
    ZGB_CLineTypeExTbl tx;
};

void RenumberWidths(ReadCtx& c, BYTE* base, size_t count) { c.wx.Renumber(base, count); }

// Must run once after each copy of stored types: a second run would take numbers already
// translated for old ones and translate them again. With an empty table the types stay as stored.
template <class Y> void RenumberTypes(ReadCtx& c, Y* y, int n)
{
    if (c.tx.IsEmpty())
        return;
    for (int i = 0; i < n; ++i)
        zgbYotoSetType(y[i], (WORD)c.tx.GetNewTypeNo(zgbYotoType(y[i])));
}

void RenumberSlab(ReadCtx& c, BYTE* entry) { RenumberWidths(c, entry + ZGB_SLAB_WIDTH_AT, ZGB_SLAB_WIDTHS); }

// The older fixed parts of all usages, in usage order, each with its v2.00
// compatible bytes where its colour number stands.
template <class Y, size_t N> void AppendFixed(Bytes& b, const Y (&y)[N])
{
    for (const Y& e : y) {
        // The compatible bytes go into a copy, so writing leaves the settings of the drawing
        // unchanged.
        auto img = e.fixed;
        PutCompat((BYTE*)&img, offsetof(decltype(Y::fixed), colorNo), e);
        Append(b, &img, sizeof(img));
    }
}

template <class Y, size_t N> void TakeFixed(Y (&y)[N], const BYTE* p)
{
    const size_t size = sizeof(y[0].fixed);
    for (size_t i = 0; i < N; ++i) {
        // The whole fixed part is copied first, then its compatible bytes are applied through
        // TakeCompat. Extensions read later in the block by TakeExts replace the usage's ext as a
        // whole.
        std::memcpy(&y[i].fixed, p + i * size, size);
        // the name is compared and handed on as a text: it ends in its area
        y[i].fixed.name[sizeof(y[i].fixed.name) - 1] = 0;
        TakeCompat(y[i], p + i * size, offsetof(decltype(Y::fixed), colorNo));
    }
}

// The v2.10 extensions of all usages, in usage order.
template <class Y, size_t N> bool AppendExts(Bytes& b, bool allowed, const Y (&y)[N])
{
    if (!allowed)
        return false;
    for (const Y& e : y)
        Append(b, &e.ext, sizeof(e.ext));
    return true;
}

template <class Y, size_t N> void TakeExts(ReadCtx& c, Y (&y)[N], const BYTE* p)
{
    static_assert(sizeof(y[0].ext) == 32, "32-byte extensions");
    for (size_t i = 0; i < N; ++i)
        std::memcpy(&y[i].ext, p + i * 32, 32);
    RenumberTypes(c, y, (int)N);
}

// --- writers --------------------------------------------------------------

// The payload of record no (false: the record is not written).
bool MakePayload(AGB_CZum* rec, BGB_CZum* zum, int no, WORD L, const ZGB_CLineWidthExTbl& wx,
                 const ZGB_CLineTypeExTbl& tx, Bytes& b)
{
    const ZGB_CShoki& s = rec->m_shoki;
    // Levels 2 and 3 write older formats; any other value, 0 included, counts as the current one.
    // Records tied to cur are left out at both old levels, those testing L == 2 only at the
    // oldest.
    const bool cur = L != 2 && L != 3;
    // The caller passes the same buffer for each record, so the last payload has to go first.
    b.clear();
    switch (no) {
    case AGB_REC_VERSION: {
        // The drawing's record is given the running system's version, while the block gets the
        // copy v, which at level 2 claims to be 1.31.6.700. Only the copy may be changed for an
        // old format.
        BCM_CVersion v = AGB_sCSys.m_version;
        rec->m_version = v;
        if (L == 2)
            v.SetVersion(1, 31, 6, 700, AGB_sCSys.m_version.GetText());
        // The top bit of m_wLayer is kept and the lower 15 bits come from the drawing. The reader
        // masks the stored layer with the same 0x7FFF.
        rec->m_wLayer = (WORD)((rec->m_wLayer & 0x8000) | (zum->GetCurrentLayer() & 0x7FFF));
        // 252 bytes and the head make the 260 that MinLength asks for. The version stands at 0,
        // the converted flag at 48 and the layer word at 50; the version pass of agblReadZum reads
        // them at the same offsets.
        b.assign(252, 0);
        std::memcpy(b.data(), &v, sizeof(v));
        b[48] = rec->m_nConverted == 1 ? 1 : 0;
        zgbRecSet<WORD>(b.data(), 50, rec->GetCurrentLayer());
        return true;
    }
    case AGB_REC_EXPAND_WIDTH:
        // Without extended widths the record is left out altogether, and the reader's table then
        // stays empty, which means no renumbering.
        if (!cur || wx.entries.empty())
            return false;
        Append(b, wx.entries.data(), wx.entries.size() * sizeof(tagZGB_LineWidthEx));
        return true;
    case AGB_REC_EXPAND_TYPE:
        if (!cur || tx.entries.empty())
            return false;
        Append(b, tx.entries.data(), tx.entries.size() * sizeof(tagZGB_LineTypeEx));
        return true;
    case AGB_REC_PYOTO: AppendFixed(b, s.m_pyoto); return true;
    case AGB_REC_PHOON: return AppendArea(b, true, s.m_phoon);
    case AGB_REC_DYOTO: AppendFixed(b, s.m_dyoto); return true;
    case AGB_REC_PJIDO: {
        // The changes for the file are made in a copy. The older colour byte is derived from the
        // colour in v210B, with 1 standing in for a number outside 1 to 255.
        tagZGB_Pjido img = s.m_pjido.pjido;
        img.data[ZGB_PJ_CLEARED] = 0;
        int no36 = ZGB_CColor(zgbRecGet<DWORD>(s.m_pjido.v210B.data, 0)).GetColorNo();
        img.data[ZGB_PJ_INSENCOLOR] = (BYTE)((no36 >= 1 && no36 <= 255) ? no36 : 1);
        if (L == 2)
            img.data[ZGB_PJ_OLDLEVEL] = 0;
        Append(b, &img, sizeof(img));
        return true;
    }
    case AGB_REC_DJIDO: return AppendArea(b, true, s.m_djido);
    case AGB_REC_PBOKI: return AppendArea(b, true, s.m_pboki);
    case AGB_REC_PSLEEB: return AppendArea(b, true, s.m_psleeb);
    case AGB_REC_INSERT: return AppendArea(b, true, s.m_insert);
    // Only entries 0 to 4 go here; entries 5 and 6 follow in AGB_REC_SONOTA_V200, which level 2
    // does not write.
    case AGB_REC_SONOTA: Append(b, s.m_sonota, 5 * sizeof(ZGB_CSonota)); return true;
    case AGB_REC_FOLDER: return AppendArea(b, true, s.m_folder);
    case AGB_REC_DRAW: {
        Append(b, &s.m_draw, ZGB_DR_SDRAW_SIZE);
        // Any value other than 0 is stored as 1.
        b[ZGB_DR_ROUTE] = ((const BYTE*)&s.m_draw)[ZGB_DR_ROUTE] ? 1 : 0;
        return true;
    }
    case AGB_REC_DRAWSLB: return AppendArea(b, cur, s.m_drawSlb);
    case AGB_REC_SONOTA_V200:
        if (L == 2)
            return false;
        Append(b, &s.m_sonota[5], 2 * sizeof(ZGB_CSonota));
        return true;
    case AGB_REC_DRAW_V200: {
        if (L == 2)
            return false;
        Append(b, zgbDrawV200(s.m_draw), ZGB_DR_V200_SIZE);
        DWORD hw = zgbDrawHideWidth(s.m_draw);
        // Only a hide width below 16 is put in this byte: 15 is stored as 15, while 16 or more is
        // stored as 0.
        b[11] = (BYTE)(hw < 16 ? hw : 0);
        return true;
    }
    case AGB_REC_LINEWIDTH:
        if (!cur)
            return false;
        // The older table holds just value 0 of each slot: 20 usages for tables 0 and 1 each and
        // 60 for table 2, so 100 usages times ZGB_LW_SLOTS entries of 4 bytes. The loop order is
        // the file layout and must not change.
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < (t == 2 ? 60 : 20); ++i)
                for (int j = 0; j < ZGB_LW_SLOTS; ++j) {
                    DWORD w = zgbLineWidth(s.m_lineWidth, t, i, j, 0);
                    Append(b, &w, 4);
                }
        return true;
    case AGB_REC_DRAW_V200B: return AppendIf(b, cur, (const BYTE*)&s.m_draw + ZGB_DR_V200B, ZGB_DR_V200B_SIZE);
    case AGB_REC_LINEWIDTH_PFLG: return AppendIf(b, cur, s.m_lineWidth.data + ZGB_LW_PFLG, 480);
    case AGB_REC_LINEWIDTH_DFLG: return AppendIf(b, cur, s.m_lineWidth.data + ZGB_LW_DFLG, 320);
    case AGB_REC_SONOTA_V210: return AppendArea(b, cur, s.m_sonotaV210);
    case AGB_REC_BOKI_V210: return AppendArea(b, cur, s.m_boki, s.m_bokiFont);
    case AGB_REC_KIBAN_V210: return AppendArea(b, cur, s.m_kiban);
    case AGB_REC_REIBAI_V210: return AppendArea(b, cur, s.m_reibai);
    case AGB_REC_SONOTA_REIF: return AppendArea(b, cur, s.m_sonotaReif);
    case AGB_REC_PYOTO_V210B: return AppendExts(b, cur, s.m_pyoto);
    case AGB_REC_DYOTO_V210B: return AppendExts(b, cur, s.m_dyoto);
    case AGB_REC_PJIDO_V210B: return AppendArea(b, cur, s.m_pjido.v210B);
    case AGB_REC_DRAWSLB_V210C: return AppendArea(b, cur, s.m_drawSlbV210C);
    case AGB_REC_LINEWIDTH_V210B: return AppendArea(b, cur, s.m_lineWidth);
    case AGB_REC_COMPCW_V210B: return AppendArea(b, cur, s.m_compCW);
    case AGB_REC_KIBAN_ATTR: return AppendArea(b, cur, s.m_kibanAttr, s.m_kibanFont);
    // Unlike the newer records around it, this one is written at the old save levels too.
    case AGB_REC_PBOKI2: return AppendArea(b, true, s.m_pboki2);
    case AGB_REC_BOKISTR: return AppendArea(b, cur, s.m_bokiStr, s.m_bokiStrFont);
    case AGB_REC_TAPPINSEN: return AppendArea(b, cur, s.m_tappInsen);
    case AGB_REC_BOKISTR2: return AppendArea(b, cur, s.m_bokiStr2);
    case AGB_REC_INSERT_V210: return AppendArea(b, cur, s.m_insertV210);
    case AGB_REC_DRAWSLB_V2: return AppendArea(b, cur, s.m_drawSlbV2);
    default:
        // The records of older versions are never written.
        return false;
    }
}

// A fixed area followed by its font name (m: the payload's length, at least
// the area's).
template <class T, size_t N> void TakeArea(T& area, const BYTE* p, DWORD m, char (&font)[N])
{
    // The length left for the font is an unsigned difference and would wrap to a huge number if m
    // were below the area's size. The MinLength check made before TakeRecord rules that out.
    std::memcpy(&area, p, sizeof(area));
    TakeText(p + sizeof(area), m - sizeof(area), font, N);
}

// A table of extended line widths or types as many whole entries as the
// payload holds, each with the number it is given in this system
// (newNo(entry)).
template <class Tbl, class NewNo> void TakeExTable(Tbl& t, const BYTE* p, DWORD m, NewNo newNo)
{
    // The division drops an incomplete entry at the end. With entries of 16 bytes, for instance, a
    // payload of 40 would give 2 entries and leave 8 bytes unread.
    const DWORD k = m / sizeof(t.entries[0]);
    t.entries.resize(k);
    t.newNo.resize(k);
    if (k)
        std::memcpy(t.entries.data(), p, k * sizeof(t.entries[0]));
    for (DWORD i = 0; i < k; ++i)
        t.newNo[i] = newNo(t.entries[i]);
}

// --- readers --------------------------------------------------------------

// Takes one record r (head included, n bytes, n at least MinLength).
void TakeRecord(ReadCtx& c, int no, const BYTE* r, DWORD n)
{
    // Data goes straight into the live settings, one record at a time, so a read that fails later
    // leaves the earlier records applied. Older forms are converted into the same members the
    // newer forms fill, which makes the order of the records in the block decide which one stays.
    ZGB_CShoki& s = c.rec->m_shoki;
    const BYTE* p = r + 8;
    const DWORD m = n - 8;
    switch (no) {
    case AGB_REC_PYOTO: TakeFixed(s.m_pyoto, p); break;
    case AGB_REC_PHOON: std::memcpy(s.m_phoon, p, sizeof(s.m_phoon)); break;
    case AGB_REC_DYOTO: TakeFixed(s.m_dyoto, p); break;
    case AGB_REC_PJIDO: {
        std::memcpy(&s.m_pjido.pjido, p, 40);
        s.m_pjido.pjido.data[ZGB_PJ_CLEARED] = 0;
        // The older colour number is set in the newer colour field. If AGB_REC_PJIDO_V210B
        // follows, it replaces v210B completely and with it this colour.
        zgbPjidoSetInsenColorNo(s.m_pjido, p[ZGB_PJ_INSENCOLOR]);
        break;
    }
    case AGB_REC_DJIDO: std::memcpy(&s.m_djido, p, 32); break;
    case AGB_REC_PBOKI: std::memcpy(&s.m_pboki, p, 96); break;
    case AGB_REC_PSLEEB: std::memcpy(&s.m_psleeb, p, 8); break;
    case AGB_REC_INSERT: std::memcpy(&s.m_insert, p, 56); break;
    case AGB_REC_SONOTA: std::memcpy(s.m_sonota, p, 200); break;
    case AGB_REC_FOLDER: std::memcpy(s.m_folder, p, 720); break;
    case AGB_REC_DRAW: {
        BYTE* d = (BYTE*)&s.m_draw;
        // Saved before the copy overwrites it, because a record whose own-mode byte is 2 must
        // leave the drawing's present route setting as it was.
        const BYTE route = d[ZGB_DR_ROUTE];
        std::memcpy(d, p, ZGB_DR_SDRAW_SIZE);
        if (p[ZGB_DR_OWNMODE] == 2)
            d[ZGB_DR_ROUTE] = route;
        break;
    }
    case AGB_REC_DRAWSLB: std::memcpy(&s.m_drawSlb, p, 32); break;
    case AGB_REC_SONOTA_V200:
        std::memcpy(&s.m_sonota[5], p, 80);
        // A stored value of 0.0 in entries 5 and 6 is replaced by 2.0; other values stay as read.
        for (int i = 5; i < 7; ++i)
            if (zgbSonotaReiR(s.m_sonota[i]) == 0.0)
                zgbSonotaSetReiR(s.m_sonota[i], 2.0);
        break;
    case AGB_REC_DRAW_V200: {
        std::memcpy((BYTE*)&s.m_draw + ZGB_DR_V200, p, ZGB_DR_V200_SIZE);
        // The hide width is a width number like those in the tables, so it has to be translated
        // too when the block brought extended widths.
        DWORD hw = p[11];
        if (!c.wx.IsEmpty())
            hw = c.wx.GetNewWidthNo(hw);
        zgbDrawSetHideWidth(s.m_draw, hw);
        break;
    }
    case AGB_REC_LINEWIDTH: zgbConvLineWidthV200(s.m_lineWidth, *(const ZGB_CLineWidth_v200*)p); break;
    case AGB_REC_DRAW_V200B: std::memcpy((BYTE*)&s.m_draw + ZGB_DR_V200B, p, ZGB_DR_V200B_SIZE); break;
    case AGB_REC_LINEWIDTH_PFLG: zgbConvLineWidthPFlgV200(s.m_lineWidth, *(const ZGB_CLineWidthPFlg_v200*)p); break;
    case AGB_REC_LINEWIDTH_DFLG: zgbConvLineWidthDFlgV200(s.m_lineWidth, *(const ZGB_CLineWidthDFlg_v200*)p); break;
    case AGB_REC_PYOTO_V210:
    case AGB_REC_DYOTO_V210: {
        const bool pipe = no == AGB_REC_PYOTO_V210;
        const int count = pipe ? ZGB_PYOTO_COUNT : ZGB_DYOTO_COUNT;
        for (int i = 0; i < count; ++i)
            zgbConvYotoV210(pipe ? s.m_pyoto[i].ext.data : s.m_dyoto[i].ext.data, p + i * 32);
        if (pipe)
            RenumberTypes(c, s.m_pyoto, ZGB_PYOTO_COUNT);
        else
            RenumberTypes(c, s.m_dyoto, ZGB_DYOTO_COUNT);
        break;
    }
    case AGB_REC_PJIDO_V210: zgbConvPjidoV210(s.m_pjido.v210B, *(const tagZGB_Pjido_v210*)p); break;
    case AGB_REC_SONOTA_V210:
        // An entry is taken only if its five floats at offsets 4, 8, 12, 16 and 20 are all
        // nonzero. A single zero leaves the entry already in the settings.
        for (int i = 0; i < 7; ++i) {
            const BYTE* e = p + i * 32;
            bool all = true;
            for (int f = 0; f < 5; ++f)
                all = all && zgbRecGet<float>(e, 4 + f * 4) != 0.0f;
            if (all)
                std::memcpy(s.m_sonotaV210.data + i * 32, e, 32);
        }
        break;
    case AGB_REC_LINEWIDTH_V210:
        // Conversion fills the current table first and renumbering then works on that result. In
        // the other order the conversion would overwrite the translated numbers.
        zgbConvLineWidthV210Old(s.m_lineWidth, *(const ZGB_CLineWidth_v210_Old*)p);
        RenumberWidths(c, s.m_lineWidth.data, 3500);
        break;
    case AGB_REC_BOKI_V210:
        TakeArea(s.m_boki, p, m, s.m_bokiFont);
        break;
    case AGB_REC_KIBAN_V210: std::memcpy(&s.m_kiban, p, 32); break;
    case AGB_REC_EXPAND_WIDTH:
        TakeExTable(c.wx, p, m, [](const tagZGB_LineWidthEx& e) {
            // The pitch is registered in this system, which answers with the number to use here.
            // On 0 the old number is kept.
            DWORD nn = zgbRecAddLinePitch(e.pitch);
            return nn ? nn : e.oldWidth;
        });
        break;
    case AGB_REC_EXPAND_TYPE:
        TakeExTable(c.tx, p, m, [](const tagZGB_LineTypeEx& e) {
            DWORD nn = zgbRecAppendLineFont(e.fontIndex, e.fontData);
            return nn ? nn : e.oldType;
        });
        break;
    case AGB_REC_DRAWSLB_V210B:
        for (int i = 0; i < 8; ++i) {
            zgbConvDrawSlbV210B(s.m_drawSlbV210C[i], ((const tagZGB_DrawSlb_v210B*)p)[i]);
            RenumberSlab(c, s.m_drawSlbV210C[i].data);
        }
        break;
    case AGB_REC_REIBAI_V210: std::memcpy(&s.m_reibai, p, 64); break;
    case AGB_REC_COMPCW_V210:
        zgbConvCompCWV210(s.m_compCW, *(const tagZGB_CompColorWidth_v210*)p);
        RenumberWidths(c, s.m_compCW.data, ZGB_COMP_WIDTHS);
        break;
    case AGB_REC_SONOTA_REIF: std::memcpy(&s.m_sonotaReif, p, 256); break;
    case AGB_REC_PYOTO_V210B: TakeExts(c, s.m_pyoto, p); break;
    case AGB_REC_DYOTO_V210B: TakeExts(c, s.m_dyoto, p); break;
    case AGB_REC_PJIDO_V210B: std::memcpy(&s.m_pjido.v210B, p, 128); break;
    case AGB_REC_DRAWSLB_V210C:
        for (int i = 0; i < 8; ++i) {
            // An entry whose first byte is 0 is passed over and the slab keeps what it had, for
            // example what an earlier AGB_REC_DRAWSLB_V210B in the block gave it.
            if (p[i * 128] == 0)
                continue;
            std::memcpy(s.m_drawSlbV210C[i].data, p + i * 128, 128);
            RenumberSlab(c, s.m_drawSlbV210C[i].data);
        }
        break;
    case AGB_REC_LINEWIDTH_V210B:
        std::memcpy(&s.m_lineWidth, p, sizeof(s.m_lineWidth));
        RenumberWidths(c, s.m_lineWidth.data, 3500);
        break;
    case AGB_REC_COMPCW_V210B:
        std::memcpy(&s.m_compCW, p, 512);
        RenumberWidths(c, s.m_compCW.data, ZGB_COMP_WIDTHS);
        break;
    case AGB_REC_KIBAN_ATTR:
        TakeArea(s.m_kibanAttr, p, m, s.m_kibanFont);
        break;
    case AGB_REC_PBOKI2: std::memcpy(&s.m_pboki2, p, 16); break;
    case AGB_REC_BOKISTR:
        TakeArea(s.m_bokiStr, p, m, s.m_bokiStrFont);
        break;
    case AGB_REC_TAPPINSEN: std::memcpy(&s.m_tappInsen, p, 4); break;
    case AGB_REC_BOKISTR2: std::memcpy(&s.m_bokiStr2, p, 128); break;
    case AGB_REC_INSERT_V210: std::memcpy(&s.m_insertV210, p, 480); break;
    case AGB_REC_DRAWSLB_V2: std::memcpy(s.m_drawSlbV2, p, sizeof(s.m_drawSlbV2)); break;
    // This payload does not belong to the settings: the whole record, head included, goes to
    // ACD_HTxtDB under the drawing's id.
    case AGB_REC_HIROI: ACD_HTxtDB::ReadFromZumen(c.zid, r, n); break;
    default: break;
    }
}

// Reads the next record of the sequence into the memory file and from it
// into r: 0 a record, 1 the end, -1 a failure.
int NextRecord(B_CFSEQ* seq, B_CMFIL& mem, Bytes& r)
{
    DWORD size = 0;
    int rc = seq->ReadRec(&mem, &size);
    if (rc != 0)
        return rc;
    // The size must cover at least the head, since the length and the tag are read from r without
    // further checks, and the memory file must hold exactly that many bytes.
    if (size < B_FSEQ_HEAD || mem.GetSize() != size)
        return -1;
    r.resize(size);
    mem.Seek(0, FILE_BEGIN);
    if (!mem.Read(r.data(), size, nullptr))
        return -1;
    // The length stated in the head has to agree with the bytes delivered; a difference counts as
    // damage and ends the read.
    DWORD stated = 0;
    std::memcpy(&stated, r.data(), 4);
    return stated == size ? 0 : -1;
}

// The upper 16 bits must be those of EQ_TAG_BASE and the lower 16 are the record number. A foreign
// tag gives -1, which the read loops pass over without failing.
int NoFromTag(DWORD tag)
{
    if ((tag & 0xFFFF0000u) != EQ_TAG_BASE)
        return -1;
    return (int)(tag & 0xFFFF);
}

// NextRecord, with the number of the record read (-1: not an equipment
// record).
int NextNumbered(B_CFSEQ* seq, B_CMFIL& mem, Bytes& r, int& no)
{
    const int rc = NextRecord(seq, mem, r);
    if (rc == 0) {
        DWORD tag = 0;
        std::memcpy(&tag, r.data() + 4, 4);
        no = NoFromTag(tag);
    }
    return rc;
}

} // namespace

// --- versions -------------------------------------------------------------

bool agbSeqNotNewer(const BCM_CVersion& v, DWORD major, DWORD minor, DWORD sub, DWORD build)
{
    return bcmCompareAdjusted(v, BCM_CVersion(major, minor, sub, build)) <= 0;
}

tagAGB_SeqFlags agbSeqVersionFlags(const BCM_CVersion& v)
{
    tagAGB_SeqFlags f;
    f.T = v.GetMajor() == 2 && v.GetMinor() == 10;
    // Thresholds F1 to F5 are taken in the block's own line, 2.10 or 2.00. Version 2.10.9.2700 is
    // compared with 2.10.9.x: it is newer than 2611 and 2623, so F1 and F2 are false, but F3 to F5
    // are true. Against 2.0.9.x all five would be false.
    const DWORD m = f.T ? 10 : 0;
    f.P = agbSeqNotNewer(v, 2, 0, 7, 1306);
    f.S = agbSeqNotNewer(v, 2, 0, 8, 1403);
    f.F1 = agbSeqNotNewer(v, 2, m, 9, 2611);
    f.F2 = agbSeqNotNewer(v, 2, m, 9, 2623);
    f.F3 = agbSeqNotNewer(v, 2, m, 9, 2820);
    f.F4 = agbSeqNotNewer(v, 2, m, 9, 3920);
    f.F5 = agbSeqNotNewer(v, 2, m, 9, 5312);
    return f;
}

#ifndef EQUIP_SANITARY
void agbSeqNoVersion(AGB_CZum* rec)
{
    // This version lies below all thresholds of agbSeqVersionFlags, so a block without a Version
    // record gets every flag except T.
    rec->m_version.SetVersion(1, 20, 4, 508, "");
}
#endif

// The level lives in the base system object and not per drawing, so it holds for later writes of
// any drawing until it is set again.
void agbSetSaveLevel(WORD level) { BGB_sCSys.m_wSaveLevel = level; }
WORD agbGetSaveLevel() { return BGB_sCSys.m_wSaveLevel; }

void agbSeqSetConvHooks(AGB_SEQRECPROC record, AGB_SEQAFTERPROC after, AGB_SEQOLDWRITEPROC oldWrite)
{
    // All three are replaced together; passing null for one removes it.
    s_recHook = record;
    s_afterHook = after;
    s_oldWriteHook = oldWrite;
}

// --- writing --------------------------------------------------------------

int agblWriteZum(const char* file, BGB_CZum* zum, B_CFSEQ* seq, DWORD start, DWORD* total)
{
    if (total)
        *total = 0;
    // With the equipment block switched off for this kind of file, writing nothing counts as
    // success and the total stays 0.
    if (AGB_sCSys.m_dwNoEquipBlock && file && bflzumCheckExtention(file, 0) == 2)
        return 1;
    if (!seq || seq->Seek((LONG)start, FILE_BEGIN) != 0)
        return Fail(__LINE__);
    AGB_CZum* rec = AGB_sCSys.ZidToPtr(zum);
    if (!rec)
        lsysThrowStandard(__LINE__, __FILE__);

    const WORD L = BGB_sCSys.m_wSaveLevel;
    ZGB_CLineWidthExTbl wx;
    ZGB_CLineTypeExTbl tx;
    // Both tables are gathered from the settings before the first record, because their records
    // are written ahead of those that use the numbers.
    zgbMakeLineWidthExTbl(rec->m_shoki, &wx);
    zgbMakeLineTypeExTbl(rec->m_shoki, &tx);

    Bytes payload, buf;
    DWORD sum = 0;
    for (int no : kWriteOrder) {
        DWORD written = 0;
        if (no == AGB_REC_HIROI) {
            // ACD_HTxtDB writes to the stream by itself, so the length is taken from the stream
            // position before and after.
            DWORD at = seq->GetPos(), pos = 0;
            if (!ACD_HTxtDB::WriteToZumen(seq, rec->m_wZid, &pos))
                return Fail(__LINE__);
            written = seq->GetPos() - at;
        } else {
            if (!MakePayload(rec, zum, no, L, wx, tx, payload))
                continue;
            // The hook gets the payload without its head and may change bytes in place; it cannot
            // change the size.
            if (L == 2 && s_oldWriteHook)
                s_oldWriteHook(rec, no, payload.data(), (DWORD)payload.size());
            // Eight bytes are reserved for the head, so the size passed to WriteRec is the full
            // record length that MinLength and NextRecord also count in.
            buf.assign(8, 0);
            buf.insert(buf.end(), payload.begin(), payload.end());
            if (seq->WriteRec(buf.data(), (DWORD)buf.size(), EQ_TAG(no), &written) != 0)
                return Fail(__LINE__);
        }
        // The total is brought up to date after each record, so after a failure it still tells how
        // much was completed.
        sum += written;
        if (total)
            *total = sum;
    }
    return 1;
}

// Writes the complete block just as agblWriteZum does, not only the changes.
int agblSabunZum(const char* file, BGB_CZum* zum, B_CFSEQ* seq, DWORD start, DWORD* total)
{
    return agblWriteZum(file, zum, seq, start, total);
}

// --- reading --------------------------------------------------------------

int agblReadZum(const char*, BCM_CVersion&, BGB_CZum* zum, B_CFSEQ* seq, DWORD a, DWORD b)
{
    // This start value means there is no block to read, and that is a success with the settings
    // untouched.
    if (a == 0xFFFFFFFFu)
        return 1;
    B_CMFIL mem;
    if (!mem.Create(1024, 1024))
        return Fail(__LINE__);
    if (!seq || b < a || seq->Seek((LONG)a, FILE_BEGIN) != 0)
        return Fail(__LINE__);
    AGB_CZum* rec = AGB_sCSys.ZidToPtr(zum);
    if (!rec)
        lsysThrowStandard(__LINE__, __FILE__);

    // Nothing is read past the block's end: the stream's limit is cut to it
    // for the read (a record running past it fails).
    struct LimitGuard {
        B_CFSEQ* s;
        DWORD saved;
        ~LimitGuard() { s->SetLimit(saved); }
    } guard{seq, seq->GetLimit()};
    // A limit already tighter than the block's end is left alone. The guard puts the old limit
    // back on every way out, failures included.
    if (guard.saved == 0xFFFFFFFFu || guard.saved > b)
        seq->SetLimit(b);

    // Version pass.
    Bytes r;
    bool hadVersion = false;
    // The layer the drawing has now serves as the fallback when the block has no Version record.
    WORD storedLayer = rec->GetCurrentLayer();
    while (seq->GetPos() < b) {
        int no = -1;
        int rc = NextNumbered(seq, mem, r, no);
        if (rc < 0)
            return Fail(__LINE__);
        if (rc == 1)
            break;
        // The search goes on past other records, so the Version record need not stand first,
        // though the writer puts it there.
        if (no != AGB_REC_VERSION)
            continue;
        if (r.size() < MinLength(AGB_REC_VERSION))
            return Fail(__LINE__);
        BCM_CVersion v;
        std::memcpy(&v, r.data() + 8, sizeof(v));
        // The text comes from the file and may lack its end, so its last byte is forced to zero.
        v.m_szText[BCM_CVersion::TEXT_SIZE - 1] = 0;
        rec->m_version = v;
        rec->m_nConverted = r[8 + 48] == 1 ? 1 : 0;
        storedLayer = (WORD)(zgbRecGet<WORD>(r.data() + 8, 50) & 0x7FFF);
        hadVersion = true;
        break;
    }
    if (!hadVersion)
        agbSeqNoVersion(rec);

    ReadCtx c;
    c.rec = rec;
    c.zid = rec->m_wZid;
    // The flags depend on the version settled above and go to each call of the record hook, which
    // is why the version needs a pass of its own before any other record is taken.
    c.flags = agbSeqVersionFlags(rec->m_version);

    // Record pass.
    if (seq->Seek((LONG)a, FILE_BEGIN) != 0)
        return Fail(__LINE__);
    // The version pass may have run to the end of the block; the stream's error state is reset
    // before the same records are read again.
    seq->ClearError();
    while (seq->GetPos() < b) {
        int no = -1;
        int rc = NextNumbered(seq, mem, r, no);
        if (rc < 0)
            return Fail(__LINE__);
        if (rc == 1)
            break;
        const DWORD need = no < 0 ? 0 : MinLength(no);
        if (need == 0 || no == AGB_REC_VERSION)
            continue;  // no reader: passed over by its length
        if (r.size() < need)
            return Fail(__LINE__);
        // Both calls see the same unchanged record bytes: phase 0 while the settings are still as
        // before the record, phase 1 when TakeRecord has applied it.
        if (s_recHook)
            s_recHook(rec, 0, no, r.data(), (DWORD)r.size(), c.flags);
        TakeRecord(c, no, r.data(), (DWORD)r.size());
        if (s_recHook)
            s_recHook(rec, 1, no, r.data(), (DWORD)r.size(), c.flags);
    }

    // Runs once all records are in, so it can work on the complete settings.
    if (s_afterHook)
        s_afterHook(rec, rec->m_version, c.flags, hadVersion ? TRUE : FALSE);
    // The stored layer is set last, after the hook, and not at all in open mode 2, where the
    // drawing's current layer is left alone.
    if (BGB_sCSys.m_dwOpenMode != 2)
        rec->SetCurrentLayer(storedLayer);
    return 1;
}

// --- the procedures the base libraries call --------------------------------

int agblReadZum(WORD zid, void* stream, DWORD size)
{
    BGB_CZum* zum = bgbZidToPtr(zid);
    B_CFSEQ* seq = (B_CFSEQ*)stream;
    if (!zum || !seq)
        return Fail(__LINE__);
    const DWORD* fv = zum->GetFileVersion();
    BCM_CVersion ver(fv[0], fv[1], fv[2], fv[3]);
    const DWORD a = seq->GetPos();
    // Keeps a + size from wrapping round. At position 0xFFFFFF00 there is room for 255 bytes, so a
    // size of 256 fails.
    if (size > 0xFFFFFFFFu - a)
        return Fail(__LINE__);
    return agblReadZum(zum->GetPath(), ver, zum, seq, a, a + size);
}

int agblWriteZum(WORD zid, void* stream)
{
    BGB_CZum* zum = bgbZidToPtr(zid);
    B_CFSEQ* seq = (B_CFSEQ*)stream;
    if (!zum || !seq)
        return Fail(__LINE__);
    DWORD total = 0;
    // The block starts wherever the caller has positioned the stream; the total is needed only for
    // the call and is not passed on.
    return agblWriteZum(zum->GetPath(), zum, seq, seq->GetPos(), &total);
}

int agblSabunZum(WORD zid, void* stream)
{
    return agblWriteZum(zid, stream);
}

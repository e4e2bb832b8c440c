// The native drawing reader and writer (Quon drawings and templates).
#include "NXBZLINK/bzl.h"
#include "NXBOLE/bolestg.h"
#include "NXBZLINK/BFL_CZum.h"
#include "NXBZLINK/BFL_CZumReadOvserver.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBCOMMN/bfile.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBGENRL/BRC_CRasCtrl.h"
#include "BRENORST/ltrace.h"
#include "BRENORST/lfile.h"
#include "NXBZLINK/bzlReadScope.h"
#include "cp932.h"
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>
#include <cstdio>

namespace {

// ---- little writers and a bounds-checked cursor

struct Buf {
    std::vector<BYTE> b;
    void Put(const void* p, size_t n) { b.insert(b.end(), (const BYTE*)p, (const BYTE*)p + n); }
    void DW(DWORD v) { Put(&v, 4); }
    void W(WORD v) { Put(&v, 2); }
    void B(BYTE v) { Put(&v, 1); }
    // A text is its length in four bytes and then its characters, with no terminator: "AB" takes 6
    // bytes, an empty text 4.
    void Str(const std::string& s) { DW((DWORD)s.size()); Put(s.data(), s.size()); }
    void Str(const char* s) { Str(std::string(s ? s : "")); }
};

// Reads values in sequence from a record. The first read that does not fit clears ok, and from
// then on each read gives zero or an empty text, so a parser can read a whole run of fields and
// test ok once before using them.
struct Cur {
    const BYTE* p;
    DWORD n;
    DWORD at;
    bool ok;
    Cur(const std::vector<BYTE>& v, DWORD start) : p(v.data()), n((DWORD)v.size()), at(start), ok(start <= v.size()) {}
    bool Get(void* out, DWORD k)
    {
        // While ok holds, at is never past n, so n - at cannot wrap; comparing at + k with n
        // could, for a large k.
        if (!ok || k > n - at) return ok = false;
        memcpy(out, p + at, k);
        at += k;
        return true;
    }
    DWORD DW() { DWORD v = 0; Get(&v, 4); return v; }
    WORD W() { WORD v = 0; Get(&v, 2); return v; }
    BYTE B() { BYTE v = 0; Get(&v, 1); return v; }
    std::string Str(DWORD max = 0x100000)
    {
        DWORD k = DW();
        // The stored length is checked against the bytes left before a string of that size is
        // made.
        if (!ok || k > max || k > n - at) { ok = false; return std::string(); }
        std::string s((const char*)p + at, k);
        at += k;
        return s;
    }
};

// Copies a text into a fixed field, cut where a code page 932 character ends.
void CopyText(char* dst, size_t cap, const std::string& src)
{
    // An embedded zero ends the text early. With cap 4 and two double-byte characters the first
    // fits, but the second would need 4 bytes where 3 are free, so 2 bytes and the terminator are
    // written. The cap must be at least 1.
    size_t n = 0, stop = src.find('\0');
    size_t len = stop == std::string::npos ? src.size() : stop;
    while (n < len) {
        size_t w = Cp932CharLen(src.data(), n, len);
        if (n + w > cap - 1) break;
        n += w;
    }
    memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// ---- the drawing record (184 bytes)

void PutZumRecord(BGB_CZum* zum, BYTE rec[184], DWORD grpBase)
{
    // WriteAll calls this twice, first to hold the place and then with the final group base. Bytes
    // without a field go out as zero.
    memset(rec, 0, 184);
    auto dw = [&](int off, DWORD v) { memcpy(rec + off, &v, 4); };
    dw(0, 184);
    dw(4, BZL_REC_ZUM);
    dw(8, zum->GetEquipKind());
    const tagRAREA& pa = zum->GetPaperArea();
    // Width and height are stored in internal units beside the full area at offset 112;
    // ApplyZumRecord takes the area alone.
    dw(36, (DWORD)zum->ToInternal(pa.right - pa.left));
    dw(40, (DWORD)zum->ToInternal(pa.top - pa.bottom));
    BGB_Fraction f = zum->GetZumenScale();
    dw(76, (DWORD)f.numer);
    dw(80, (DWORD)f.denom);
    rec[84] = (BYTE)zum->GetPaperSize();
    rec[85] = (BYTE)zum->GetRangeKind();
    rec[86] = zum->GetPaperPlacement();
    // Sheets are numbered from 1 in the file: index 2 is stored as 3, and ReadAll takes the 1 off
    // again.
    WORD curSheet = (WORD)(zum->IndexOfSheet(zum->GetCurrentSheet()) + 1);
    memcpy(rec + 88, &curSheet, 2);
    memcpy(rec + 112, &pa, sizeof(pa));
    dw(176, grpBase);
}

// Checks length, scale and area before the first setter runs, so a refused record leaves the
// drawing's settings untouched. A record longer than 184 bytes is accepted and its tail ignored.
bool ApplyZumRecord(BGB_CZum* zum, const std::vector<BYTE>& v, DWORD* grpBase)
{
    if (v.size() < 184) return false;
    const BYTE* rec = v.data();
    DWORD equip, numer, denom;
    memcpy(&equip, rec + 8, 4);
    memcpy(&numer, rec + 76, 4);
    memcpy(&denom, rec + 80, 4);
    memcpy(grpBase, rec + 176, 4);
    tagRAREA pa;
    memcpy(&pa, rec + 112, sizeof(pa));
    // Read as signed numbers, so 0xFFFFFFFF counts as -1 and is refused along with zero.
    if ((long)numer <= 0 || (long)denom <= 0) return false;
    // A value that is not a number differs from itself, so these comparisons keep such coordinates
    // out of the paper area.
    if (!(pa.left == pa.left && pa.right == pa.right && pa.top == pa.top && pa.bottom == pa.bottom)) return false;
    zum->SetEquipKind((WORD)equip);
    zum->SetZumenScale((long)numer, (long)denom);
    // Stored as one byte and read back signed: 255 becomes -1, and a negative size leaves the
    // present paper size alone.
    signed char ps = (signed char)rec[84];
    if (ps >= 0) zum->SetPaperSize(ps);
    int rk = rec[85];
    // An unknown range kind becomes 0, while a placement outside 1 to 4 is passed over and the
    // present one stays.
    zum->SetRangeKind(rk <= 3 ? rk : 0);
    if (rec[86] >= 1 && rec[86] <= 4) zum->SetPaperPlacement(rec[86]);
    zum->SetPaperArea(pa);
    return true;
}

// ---- the document record: texts, history, printed count (12 bytes before the end)

void PutDocRecord(BGB_CZum* zum, Buf& out)
{
    // The fields carry no tags, so their order here and in ApplyDocRecord must stay the same. The
    // first four bytes are filled with the record's size once everything is in.
    Buf b;
    b.DW(0);
    b.DW(BZL_REC_DOC);
    b.Str(zum->GetZumenName());
    b.Str(zum->GetNumber());
    b.Str(zum->GetAuthorName());
    for (int k = 1; k <= 4; ++k) b.Str(zum->GetDrawingKey(k));
    b.Str(zum->GetSourcePath());
    b.B(zum->GetHistoryKeeping());
    // Bit 0 is the history mark and bit 1 the still mark, so a drawing with both stores 3.
    b.B((BYTE)((zum->IsHistWritten() ? 1 : 0) | (zum->IsStill() ? 2 : 0)));
    b.W(0);
    b.DW(zum->GetHistoryOption());
    b.DW((DWORD)zum->GetVersionNo());
    b.DW((DWORD)zum->GetHistCount());
    for (int i = 0; i < zum->GetHistCount(); ++i) {
        const BGB_ZumHist* h = zum->GetHistAt(i);
        b.DW(h->edition);
        b.Str(h->name);
        b.Str(h->date);
        b.Str(h->time);
        b.Str(h->comment);
    }
    b.DW(zum->GetPrintedCount());
    b.DW(0);
    b.DW(0);
    DWORD size = (DWORD)b.b.size();
    memcpy(b.b.data(), &size, 4);
    out.Put(b.b.data(), b.b.size());
}

bool ApplyDocRecord(BGB_CZum* zum, const std::vector<BYTE>& v)
{
    // Starts at 8, behind the size and the kind; a record shorter than that fails at once.
    Cur c(v, 8);
    std::string name = c.Str(), number = c.Str(), author = c.Str(), keys[4];
    for (auto& k : keys) k = c.Str();
    std::string src = c.Str();
    BYTE keep = c.B(), flags = c.B();
    c.W();
    DWORD opt = c.DW();
    DWORD ver = c.DW();
    DWORD nHist = c.DW();
    // An entry takes at least 20 bytes, four for the edition and four for each of its four text
    // lengths. With 100 bytes left, a count above 5 is refused before memory is taken for it.
    if (!c.ok || nHist > (v.size() - c.at) / 20) return false;
    std::vector<BGB_ZumHist> hist(nHist);
    for (auto& h : hist) {
        memset(&h, 0, sizeof(h));
        h.edition = c.DW();
        CopyText(h.name, sizeof(h.name), c.Str());
        CopyText(h.date, sizeof(h.date), c.Str());
        CopyText(h.time, sizeof(h.time), c.Str());
        CopyText(h.comment, sizeof(h.comment), c.Str());
    }
    DWORD printed = c.DW();
    c.DW();
    c.DW();
    // The setters begin only here, after the whole record has been read, so a broken one changes
    // nothing in the drawing.
    if (!c.ok) return false;
    zum->SetZumenName(name.c_str());
    zum->SetNumber(number.c_str());
    zum->SetAuthorName(author.c_str());
    for (int k = 0; k < 4; ++k) zum->SetDrawingKey(keys[k].c_str(), k + 1);
    zum->SetSourcePath(src.c_str());
    zum->SetHistoryKeeping(keep);
    zum->SetHistoryOption(opt);
    zum->SetVersionNo((int)ver);
    zum->ClearHist();
    for (auto& h : hist) zum->SetZumHist(h);
    zum->SetHistWritten((flags & 1) != 0);
    zum->SetStill((flags & 2) != 0);
    zum->SetPrintedCount(printed);
    return true;
}

// ---- the layer record: current and active layer, layers that differ from a fresh one

void PutLayerRecord(BGB_CZum* zum, Buf& out)
{
    Buf b;
    b.DW(0);
    b.DW(BZL_REC_LAYER);
    b.W(zum->GetCurrentLayer());
    b.W(zum->GetActiveLayer());
    // The entries are gathered apart because their count, which is known only after the loop,
    // stands before them.
    Buf items;
    DWORD n = 0;
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) {
        // Layer keys run from 0x2000: index 5 is key 0x2005. ApplyLayerRecord subtracts the same
        // base.
        WORD key = (WORD)(0x2000 + i);
        const char* name = zum->GetLayerName(key);
        BYTE sts = zum->GetLayerSts(key), tp = zum->GetLayerTplt(key);
        // A layer with no name and the show and edit bits in both states is left out.
        // ApplyLayerRecord starts its tables from these same values, so the two must be changed
        // together.
        if (!*name && sts == (BGB_LAYER_SHOW | BGB_LAYER_EDIT) && tp == (BGB_LAYER_SHOW | BGB_LAYER_EDIT)) continue;
        items.W(key);
        items.B(sts);
        items.B(tp);
        items.Str(name);
        ++n;
    }
    b.DW(n);
    b.Put(items.b.data(), items.b.size());
    DWORD size = (DWORD)b.b.size();
    memcpy(b.b.data(), &size, 4);
    out.Put(b.b.data(), b.b.size());
}

bool ApplyLayerRecord(BGB_CZum* zum, const std::vector<BYTE>& v)
{
    Cur c(v, 8);
    WORD cur = c.W(), act = c.W();
    DWORD n = c.DW();
    if (!c.ok || n > BGB_LAYER_KEYS) return false;
    std::vector<const char*> names(BGB_LAYER_KEYS, nullptr);
    std::vector<std::string> store(BGB_LAYER_KEYS);
    std::vector<BYTE> sts(BGB_LAYER_KEYS, BGB_LAYER_SHOW | BGB_LAYER_EDIT);
    std::vector<BOOL> used(BGB_LAYER_KEYS, FALSE);
    std::vector<BYTE> tplt(BGB_LAYER_KEYS, BGB_LAYER_SHOW | BGB_LAYER_EDIT);
    for (DWORD i = 0; i < n; ++i) {
        WORD key = c.W();
        BYTE s = c.B(), tp = c.B();
        std::string name = c.Str(BGB_LAYER_NAME_MAX);
        // The key is tested before it becomes an index into the tables. If a key comes twice, the
        // later entry wins.
        if (!c.ok || !bgbIsLayerKey(key)) return false;
        int idx = key - 0x2000;
        store[idx] = name;
        sts[idx] = s;
        tplt[idx] = tp;
    }
    if (!bgbIsLayerKey(cur) || !bgbIsLayerKey(act)) return false;
    // The pointers are taken after the last name is stored, since assigning to a string can move
    // its characters; store must outlive the SetLayerTable call.
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) names[i] = store[i].c_str();
    zum->SetLayerTable(names.data(), sts.data());
    // The template keeps its bytes: used layers are those marked used.
    for (int i = 0; i < BGB_LAYER_KEYS; ++i) used[i] = (tplt[i] & BGB_LAYER_USED) != 0;
    bool fresh = true;
    for (int i = 0; i < BGB_LAYER_KEYS; ++i)
        if (tplt[i] != (BGB_LAYER_SHOW | BGB_LAYER_EDIT)) fresh = false;
    if (!fresh) zum->LayerTpltInit(used.data());
    zum->SetCurrentLayer(cur);
    zum->SetActiveLayer(act);
    return true;
}

// ---- sheets

#pragma pack(push, 1)
struct SheetRec {
    // The layout is the file's own: fields are packed and copied as bytes, so changing one changes
    // the format. The sizes add up as 8 + 32 + 8 + 4 + 8 = 60.
    DWORD size;
    DWORD kind;
    char name[32];
    LONG numer;
    LONG denom;
    BYTE ownScale;
    BYTE colorEnabled;
    WORD reserved;
    DWORD color;
    // ReadAll does not use this count; the figures of a sheet are the groups that follow its
    // record.
    DWORD nTop;
};
#pragma pack(pop)
static_assert(sizeof(SheetRec) == 60, "sheet record is 60 bytes");

// ---- scripted failure of a write (tests): fail once the stream passes
// the byte position queued under "bzlZumWriteFailAt".

struct FailPoint {
    // Stays -1 when no position is queued, and Hit then never fires. The test for a negative value
    // comes before the cast, which would turn it into a huge position.
    long at = -1;
    FailPoint()
    {
        long v;
        if (lscriptTake("bzlZumWriteFailAt", &v)) at = v;
    }
    bool Hit(B_CFSEQBASE& s) const { return at >= 0 && s.GetPos() >= (DWORD)at; }
};

// Writes in one pass and goes back at the end for what is known only then: the group base, the end
// and the figure count. Returns 1 when all went out. The path only tells a template from a
// drawing, so it must be the target's name, not that of the temporary file.
int WriteAll(B_CFSEQ& seq, const char* path, BGB_CZum* zum, const FailPoint& fp)
{
    BFL_ZumHead head;
    BFL_CZum::InitHead(&head, BFL_CZum::CheckExtention(path, 0) == 2 ? 2 : 1);
    head.equipKind = zum->GetEquipKind();
    if (seq.Write(&head, sizeof(head)) != 0) return 0;

    DWORD grpStart = bfigGetNextGrpNo(zum);
    BYTE zrec[184];
    PutZumRecord(zum, zrec, grpStart);
    DWORD zrecAt = seq.GetPos();
    if (seq.Write(zrec, sizeof(zrec)) != 0) return 0;

    Buf doc;
    PutDocRecord(zum, doc);
    PutLayerRecord(zum, doc);
    if (seq.Write(doc.b.data(), (DWORD)doc.b.size()) != 0) return 0;

    BFG_CNodeSeq ns(&seq, 1);
    // Groups are numbered from the drawing's next free number. Starting at 10 and writing 4
    // groups, the final drawing record carries 14.
    ns.SetGrpBase(grpStart);
    DWORD figures = 0;
    // A figure that the default handler writes is written here at once;
    // with the trace on, whose entries name every send, each is sent.
    const bool direct = !ltraceIsEnabled();
    // Returns 0 for success, like WriteNode and unlike WriteAll itself.
    auto write = [&](B_FigNode* n) -> int {
        if (direct && !bobjGetFigHandler(n->Kind()) && !lscriptPending("bobjDefHandler")) {
            if (ns.WriteNode(n) == 0) return 0;
            SetLastError(0x21000002);
            return B_OBJ_FAIL;
        }
        return bobjSend(n, B_MSG_WRITE, &ns);
    };
    for (int i = 0; i < zum->GetSheetCount(); ++i) {
        BGB_CSheet* s = zum->GetSheetAt(i);
        SheetRec sr;
        memset(&sr, 0, sizeof(sr));
        sr.size = sizeof(sr);
        sr.kind = BZL_REC_SHEET;
        // At most 31 bytes are copied into the zeroed record, so the name stays terminated.
        strncpy(sr.name, s->GetSheetName(), sizeof(sr.name) - 1);
        BGB_Fraction f = s->GetScale();
        sr.numer = f.numer;
        sr.denom = f.denom;
        sr.ownScale = s->HasOwnScale() ? 1 : 0;
        sr.colorEnabled = s->IsEnableColor(true) ? 1 : 0;
        sr.color = s->GetColor(true)[0];
        sr.nTop = s->GetFigureCount();
        if (seq.Write(&sr, sizeof(sr)) != 0) return 0;
        BFG_CWalkTop walk(s);
        while (B_FigNode* n = walk.Next()) {
            if (write(n) != 0) return 0;
            ++figures;
            if (fp.Hit(seq)) return 0;
        }
    }

    // The drawing's raster images (a block only when it has some).
    if (bgnlClipCopyRaster(zum, &seq, nullptr) < 0) return 0;

    // Component section (this model has no components: an empty section).
    DWORD comp[4] = {16, BZL_REC_COMP, 0, 0};
    if (seq.Write(comp, sizeof(comp)) != 0) return 0;

    // Equipment blocks.
    // Blocks of the kinds the reader takes (0 to BGB_EQUIP_MAX - 1).
    std::vector<WORD> kinds;
    for (WORD k : zum->GetEquipKinds())
        if (k < BGB_EQUIP_MAX) kinds.push_back(k);
    // Adds the kinds that have a loaded writer but no stored block; the search keeps a kind from
    // being written twice.
    for (WORD k = 0; k < BGB_EQUIP_MAX; ++k)
        if (BGB_sCSys.GetZumWriteProc(k) && std::find(kinds.begin(), kinds.end(), k) == kinds.end()) kinds.push_back(k);
    for (WORD k : kinds) {
        DWORD at = seq.GetPos();
        // The header holds the place with length 0 and carries the kind in its low 16 bits. Its
        // real length is put in after the data.
        DWORD eh[4] = {16, BZL_REC_EQUIP | k, 0, 0};
        if (seq.Write(eh, sizeof(eh)) != 0) return 0;
        // A loaded writer takes precedence over the stored block, which is written as it stands
        // only when the kind has none.
        BGB_ZUMWRITEPROC wp = BGB_sCSys.GetZumWriteProc(k);
        if (wp) {
            DWORD total = 0;
            if (wp(zum->GetPath(), zum, &seq, seq.GetPos(), &total) != 1) {
                bmsgSet(BZL_MSG_EQUIP, 4, "", nullptr);
                return 0;
            }
        } else {
            const std::vector<BYTE>* raw = zum->GetEquipBlock(k);
            if (raw && !raw->empty() && seq.Write(raw->data(), (DWORD)raw->size()) != 0) return 0;
        }
        DWORD endAt = seq.GetPos();
        // The length leaves out the 16-byte header: a block begun at 1000 and ended at 1516 holds
        // 500 bytes.
        DWORD m = endAt - at - 16;
        if (m == 0) {
            // Nothing written: the header is taken back.
            if (seq.Seek((LONG)at, FILE_BEGIN) != 0) return 0;
            continue;
        }
        eh[2] = m;
        if (seq.Seek((LONG)at, FILE_BEGIN) != 0 || seq.Write(eh, sizeof(eh)) != 0 ||
            seq.Seek((LONG)endAt, FILE_BEGIN) != 0)
            return 0;
    }
    if (fp.Hit(seq)) return 0;

    // The OLE items (a record only when the drawing has some).
    {
        std::vector<BYTE> items;
        // Collected in memory first, because the header carries the size and no record is written
        // for an empty result.
        if (!boleWriteItems(zum, &items)) return 0;
        if (!items.empty()) {
            DWORD oh[4] = {16, BZL_REC_OLE, (DWORD)items.size(), 0};
            if (seq.Write(oh, sizeof(oh)) != 0 || seq.Write(items.data(), (DWORD)items.size()) != 0) return 0;
        }
    }

    DWORD endRec[4] = {16, BZL_REC_END, 0, 0};
    if (seq.Write(endRec, sizeof(endRec)) != 0) return 0;
    // Noted before the stream goes back to the drawing record and the head, which move its
    // position.
    DWORD end = seq.GetPos();

    // The drawing record gets its group-number base, the head its end.
    PutZumRecord(zum, zrec, grpStart + ns.GetGrpCount());
    head.endRec = end;
    head.figureCount = figures;
    if (seq.Seek((LONG)zrecAt, FILE_BEGIN) != 0 || seq.Write(zrec, sizeof(zrec)) != 0) return 0;
    if (seq.Seek(0, FILE_BEGIN) != 0 || seq.Write(&head, sizeof(head)) != 0) return 0;
    // The window goes out with the stream's Destroy, which reports a write
    // that failed; the file is not forced onto the disk here: the move over
    // the target that follows replaces it in one step.
    return seq.Seek((LONG)end, FILE_BEGIN) == 0 ? 1 : 0;
}

int Broken(const char* path)
{
    bmsgSet(BZL_MSG_BROKEN, 4, path, nullptr);
    return 0;
}

// Walks the records by kind until the end record and returns 1, or 0 with a message set. A failure
// may leave the drawing half filled; bzlZumRead then empties it.
int ReadAll(B_CFSEQ& seq, const char* path, BGB_CZum* zum)
{
    DWORD first = 0, end = 0;
    if (BFL_CZum::CheckHead(&seq, &first, &end) != 0) return Broken(path);
    BFL_ZumHead head;
    // CheckHead hands out only the record range, so the head is read again for its version and
    // equipment kind.
    seq.Seek(0, FILE_BEGIN);
    seq.Read(&head, sizeof(head), nullptr);
    const tagBFL_StdHead* sh = (const tagBFL_StdHead*)head.stdHead;
    seq.Seek((LONG)first, FILE_BEGIN);
    // From here on, the length checks measure against the end named in the head, not the size of
    // the file.
    seq.SetLimit(end);
    // Set before the records are read, because ReadEquipBlock passes this version to the equipment
    // readers.
    zum->SetFileVersion(sh->version.m_dwMajor, sh->version.m_dwMinor, sh->version.m_dwSub, sh->version.m_dwBuild);
    zum->SetEquipKind(head.equipKind);

    BFG_CSeqNode node(&seq);
    BGB_CSheet* cur = nullptr;
    bool loading = false, sawEnd = false;
    BOOL still = FALSE;
    WORD curSheetNo = 0;
    std::vector<BYTE> rec;
    std::vector<BYTE> oleItems;
    bool sawOle = false;
    int result = 1;
    while (!sawEnd) {
        DWORD size = 0;
        DWORD kind = seq.GetRecKind(&size);
        if (kind == B_FSEQ_NOREC) {
            if (first == end) break;  // a fresh head without records is an empty drawing
            result = Broken(path);
            break;
        }
        if (kind == BZL_REC_ZUM) {
            DWORD base = 0;
            // ApplyZumRecord has made sure of 184 bytes before the sheet number is taken from
            // offset 88 below.
            if (seq.ReadRecVec(rec) != 0 || !ApplyZumRecord(zum, rec, &base)) { result = Broken(path); break; }
            memcpy(&curSheetNo, rec.data() + 88, 2);
            // The load is opened once, even if a second drawing record comes; the flag makes the
            // end call after the loop match it, on failure too.
            if (!loading) {
                bfigStartOfLoad(zum, base);
                loading = true;
            }
        } else if (kind == BZL_REC_DOC) {
            if (seq.ReadRecVec(rec) != 0 || !ApplyDocRecord(zum, rec)) { result = Broken(path); break; }
            still = zum->IsStill();
        } else if (kind == BZL_REC_LAYER) {
            if (seq.ReadRecVec(rec) != 0 || !ApplyLayerRecord(zum, rec)) { result = Broken(path); break; }
        } else if (kind == BZL_REC_SHEET) {
            SheetRec sr;
            if (size < sizeof(sr) || seq.ReadRecVec(rec) != 0) { result = Broken(path); break; }
            memcpy(&sr, rec.data(), sizeof(sr));
            sr.name[sizeof(sr.name) - 1] = 0;
            // The new sheet receives the groups that follow, until the next sheet record.
            cur = binitSheetCreate(zum, 0, sr.name);
            if (sr.ownScale) {
                BGB_Fraction f{sr.numer, sr.denom};
                if (!cur->SetScale(&f)) { result = Broken(path); break; }
            }
            if (sr.colorEnabled) cur->SetColor(sr.color);
            // Must be set before the sheet's groups are read, since the same node reader serves
            // all sheets.
            node.SetScale(cur->GetScale());
        } else if (kind == BFG_REC_GROUP) {
            // A group ahead of the first sheet has nowhere to go; it is skipped whole and the walk
            // goes on.
            if (!cur) {
                if (!bfigSkipGroup(&seq)) { result = Broken(path); break; }
                continue;
            }
            if (!bobjSequential(cur, &node, 1, nullptr)) { result = Broken(path); break; }
        } else if (kind == BZL_REC_COMP) {
            DWORD ch[4];
            if (size != 16 || seq.Read(ch, 16, nullptr) != 0 || ch[2] > seq.GetLimit() - seq.GetPos() ||
                seq.Seek((LONG)ch[2], FILE_CURRENT) != 0) {
                result = Broken(path);
                break;
            }
        } else if ((kind & 0xFFFF0000u) == BZL_REC_EQUIP) {
            DWORD eh[4];
            // The record's own size covers just the header; the third number gives the data behind
            // it, checked against what is left before memory is taken.
            if (size != 16 || seq.Read(eh, 16, nullptr) != 0 || eh[2] > seq.GetLimit() - seq.GetPos()) {
                result = Broken(path);
                break;
            }
            WORD k = (WORD)(kind & 0xFFFF);
            DWORD at = seq.GetPos(), m = eh[2];
            if (k >= BGB_EQUIP_MAX) {
                // A kind this system has no place for: the block is passed over whole.
                seq.Seek((LONG)(at + m), FILE_BEGIN);
                continue;
            }
            std::vector<BYTE> raw(m);
            if (m && seq.Read(raw.data(), m, nullptr) != 0) { result = Broken(path); break; }
            // Kept even when a reader follows, so that a drawing saved while the kind has no
            // writer gets these bytes back unchanged.
            zum->SetEquipBlock(k, raw.data(), m);
            BGB_ZUMREADPROC rp = BGB_sCSys.GetZumReadProc(k);
            if (rp) {
                // The reader goes over the same bytes again from the stream, fenced to this block.
                if (BFL_CZum::ReadEquipBlock(rp, path, zum, &seq, at, at + m) != 1) {
                    bmsgSet(BZL_MSG_EQUIP, 4, path, nullptr);
                    result = 0;
                    break;
                }
            }
            // The reader may have stopped anywhere in the block; the next record begins behind it.
            seq.Seek((LONG)(at + m), FILE_BEGIN);
        } else if (kind == BRC_REC_BLOCK) {
            // A drawing without a raster control (not registered) has no
            // place for the images: the block is checked and passed over.
            const BOOL ok = bgnlGetRasCtrl(zum->GetId()) ? bgnlPasteRaster(zum, &seq, nullptr, 0) == 0
                                                         : bgnlPasteRasterGetArea(&seq, nullptr);
            if (!ok) { result = Broken(path); break; }
        } else if (kind == BZL_REC_OLE) {
            DWORD oh[4];
            // A second OLE record is refused, as its items would replace the first ones.
            if (sawOle || size != 16 || seq.Read(oh, 16, nullptr) != 0 || oh[2] > seq.GetLimit() - seq.GetPos()) {
                result = Broken(path);
                break;
            }
            oleItems.resize(oh[2]);
            if (oh[2] && seq.Read(oleItems.data(), oh[2], nullptr) != 0) { result = Broken(path); break; }
            sawOle = true;
        } else if (kind == BZL_REC_END) {
            sawEnd = true;
        } else {
            // Kinds of later versions are passed over.
            if (seq.SkipRec() != 0) { result = Broken(path); break; }
        }
    }
    if (loading) bfigEndOfLoad(zum);
    // the items once their figures are there
    if (result == 1 && sawOle && !boleReadItems(zum, oleItems.data(), (DWORD)oleItems.size())) result = Broken(path);
    if (result == 1) {
        // What was read marked the drawing changed; the marks of the file stand.
        zum->SetStill(still);
        // A drawing without sheet records gets one sheet, so there is one to make current.
        if (zum->GetSheetCount() == 0) binitSheetCreate(zum, 1, nullptr);
        // Number 3 is index 2; 0 means none was stored and takes the first sheet, as does a number
        // that finds no sheet.
        BGB_CSheet* c = zum->GetSheetAt(curSheetNo ? curSheetNo - 1 : 0);
        zum->SetCurrentSheet(c ? c : zum->GetSheetAt(0));
    }
    return result;
}

// Runs before a read, so nothing of the old drawing mixes with the new one, and again after a
// failed read to drop what was built.
void ResetDrawing(BGB_CZum* zum)
{
    if (BRC_CRasCtrl* ras = bgnlGetRasCtrl(zum->GetId())) ras->Clear();
    zum->DeleteAllSheets();
    zum->ClearEquipBlocks();
    zum->ClearHist();
}

}  // namespace

// Replaces the drawing's content with the file's and returns 1 or 0. A file that is too new or
// cannot be opened is turned away before the reset, so the drawing keeps its content; a failure
// later leaves it emptied.
int bzlZumRead(const char* path, BGB_CZum* zum, int mode)
{
    ltraceCall("bzlZumRead", "%s", path ? path : "");
    if (!path || !zum) return 0;
    if (bflIvZumIsIllegalVersion(path)) {
        // Mode 0 asks the observer for a message as well as the mark.
        BFL_CZumReadOvserver::ReportIllegal(mode == 0);
        bmsgSet(BZL_MSG_ILLEGAL, 4, path, nullptr);
        return 0;
    }
    HANDLE h = lcfileOpenRead(path, FILE_FLAG_SEQUENTIAL_SCAN);
    if (h == INVALID_HANDLE_VALUE) {
        bmsgSet(BZL_MSG_OPEN, 4, path, nullptr);
        return 0;
    }
    ResetDrawing(zum);
    int r;
    {
        // The drawing is built from the file: its setters announce nothing
        // while it is read.
        BZL_CReadScope scope(h);
        B_CFSEQ seq;
        r = seq.Create(B_FSEQ_FILE, h, 0x10000, 0) ? ReadAll(seq, path, zum) : Broken(path);
    }
    if (r != 1) {
        ResetDrawing(zum);
        return 0;
    }
    // Building the drawing leaves change marks behind; they are cleared only after a full read,
    // when drawing and file agree.
    zum->SetChanged(FALSE);
    zum->SetHeadChanged(FALSE);
    zum->SetPaperChanged(FALSE);
    zum->SetOtherChanged(FALSE);
    zum->UndoReset(0);
    boleLoadItems(zum->GetId());
    return 1;
}

// Writes to a temporary file beside the target and moves it over the target only when the write,
// the stream's Destroy and the closing of the handle have all succeeded. Until that move the old
// drawing stays whole.
int bzlZumWrite(const char* path, BGB_CZum* zum)
{
    ltraceCall("bzlZumWrite", "%s", path ? path : "");
    if (!path || !*path || !zum) return 0;
    FailPoint fp;
    // A read-only drawing is never replaced.
    DWORD attr = GetFileAttributesA(path);
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
        bmsgSet(BZL_MSG_WRITE, 4, path, nullptr);
        return 0;
    }
    // Nor is a drawing that another process has locked. A target that no
    // one holds is locked for the time of the write, so that no other
    // process takes it meanwhile.
    char holder[BFL_LOCK_HOLDER_MAX + 1] = "";
    int lock = BFL_CZum::IsLocked(path, holder);
    if (lock == -2) return 0;
    bool tookLock = false;
    if (lock == 0 || lock == -1) {
        // Taken also when the target does not exist yet. A lock this process already held, code 2,
        // is left alone and is not released at the end.
        tookLock = BFL_CZum::Lock(path) != FALSE;
        // another process made its lock just now; any other failure (no
        // such folder) is the write's to report
        if (!tookLock && GetLastError() == ERROR_SHARING_VIOLATION) lock = 1;
    }
    if (lock != 0 && lock != -1 && lock != 2) {
        holder[BFL_LOCK_HOLDER_MAX] = 0;
        // The holder is empty when another process made its lock after the IsLocked call or its
        // text could not be read; the message then names no one.
        if (holder[0])
            bmsgSet(BZL_MSG_LOCKED, 4, path, holder, nullptr);
        else
            bmsgSet(BZL_MSG_LOCKED_ANON, 4, path, nullptr);
        return 0;
    }
    struct Unlock {
        const char* path;
        bool on;
        ~Unlock()
        {
            // Runs on each way out, also when an exception passes, but only for a lock taken here.
            if (on) BFL_CZum::UnlockIfMine(path);
        }
    } unlock{path, tookLock};
    char tmp[MAX_PATH * 2];
    snprintf(tmp, sizeof(tmp), "%s.~%lu.tmp", path, (unsigned long)GetCurrentProcessId());
    // The temporary file is made new, never an old one cut to nothing: a
    // file system may take a file cut to nothing for one rewritten in
    // place and write all of it out when its handle closes, at once and
    // inside the save. One left by an earlier process of the same id goes
    // first.
    auto create = [&] {
        return CreateFileA(tmp, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    };
    HANDLE h = create();
    // The error code is looked at right after the failed create, before another system call can
    // change it. One retry is made, and only if the old file could be deleted.
    if (h == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) &&
        DeleteFileA(tmp))
        h = create();
    if (h == INVALID_HANDLE_VALUE) {
        bmsgSet(BZL_MSG_WRITE, 4, path, nullptr);
        return 0;
    }
    int ok;
    try {
        B_CFSEQ seq;
        // a window of 256 KB: the file goes out in few, large writes
        ok = seq.Create(B_FSEQ_FILE, h, 0x40000, 0) ? WriteAll(seq, path, zum, fp) : 0;
        // Destroy writes out what the window still holds, so its failure makes the whole save
        // fail.
        if (!seq.Destroy()) ok = 0;
    } catch (...) {
        // An equipment writer raised: the target stays as it was.
        CloseHandle(h);
        DeleteFileA(tmp);
        throw;
    }
    // Must come before the move: the file was opened without sharing, and the open handle would
    // block it.
    if (!CloseHandle(h)) ok = 0;
    if (ok && !MoveFileExA(tmp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) ok = 0;
    if (!ok) {
        DeleteFileA(tmp);
        // A message set deeper down, such as one naming an equipment block, is kept; the general
        // one is used only when there is none.
        if (!bmsgGetSts()) bmsgSet(BZL_MSG_WRITE, 4, path, nullptr);
        return 0;
    }
    return 1;
}

int bzlZumLink(BGB_CZum* zum) { return zum ? 1 : 0; }

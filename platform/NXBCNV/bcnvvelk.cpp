// Velk drawings: head, family, version checks, import into the Quon model,
// and the view rate of imported drawings.
#include "NXBCNV/bcnv.h"
#include "NXBCNV/BCN_CVelkTable.h"
#include "NXBCNV/BFG_CVelkSeqNode.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/bmsg.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBCOMMN/BCO_CComp.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/bcnvsink.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBZLINK/BFL_CZum.h"
#include "BRENORST/lfile.h"
#include "BRENORST/ltrace.h"
#include <cmath>
#include "NXBZLINK/bzlReadScope.h"
#include "bcnvext.h"
#include "NXBCNV/bcnvdxf.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

// All eight bytes are compared, the closing zero included, so a longer word with the same start
// does not match.
const char kMagic[8] = {'C', 'A', 'D', 'V', 'E', 'L', 'K', 0};

int CompareVersion(const BFL_CVelkVersion& a, const BFL_CVelkVersion& b)
{
    const DWORD x[4] = {a.GetMajor(), a.GetMinor(), a.GetSub(), a.GetBuild()};
    const DWORD y[4] = {b.GetMajor(), b.GetMinor(), b.GetSub(), b.GetBuild()};
    for (int i = 0; i < 4; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    return 0;
}

BFL_CVelkVersion MakeVersion(DWORD ma, DWORD mi, DWORD sub, DWORD build)
{
    BFL_CVelkVersion v;
    v.SetMajor(ma);
    v.SetMinor(mi);
    v.SetSub(sub);
    v.SetBuild(build);
    return v;
}


// Runs before the records are read and again after a failure, so that a broken file leaves no
// half-read sheets, equipment blocks or texts behind.
void ResetDrawing(BGB_CZum* zum)
{
    zum->DeleteAllSheets();
    zum->ClearEquipBlocks();
    zum->ClearCnvTexts();
}

// The open-drawing callbacks of the equipment libraries.
struct OpenVelkLibrary {
    WORD kind;
    const char* module;
    const char* proc;
};
const OpenVelkLibrary kOpenVelkLibraries[] = {
    {5, "NXACOMMN.dll", "agbZmnOpenVelkCallBack"},
    {6, "NXSCOMMN.dll", "sgbZmnOpenVelkCallBack"},
};
// Callbacks set through bcnvSetOpenVelkProc, by equipment kind; a null entry means the library is
// looked up instead.
BCNV_OPENVELKPROC s_openVelkProc[BGB_EQUIP_MAX];

// A registered callback comes before the library's own. GetModuleHandle does not load anything, so
// the fallback finds only a library already in the process; without one the answer is null and
// HandOver does nothing.
BCNV_OPENVELKPROC OpenVelkProc(WORD kind)
{
    if (kind >= BGB_EQUIP_MAX)
        return nullptr;
    if (s_openVelkProc[kind])
        return s_openVelkProc[kind];
    for (const OpenVelkLibrary& l : kOpenVelkLibraries)
        if (l.kind == kind)
            if (HMODULE m = GetModuleHandleA(l.module))
                return (BCNV_OPENVELKPROC)(void*)GetProcAddress(m, l.proc);
    return nullptr;
}

// Hands the imported drawing to its equipment library and keeps the
// settings texts it gives.
void HandOver(BGB_CZum* zum, WORD kind)
{
    BCNV_OPENVELKPROC proc = OpenVelkProc(kind);
    if (!proc)
        return;
    BOP_CallBackParmOxel parm(zum);
    // The result is only traced; the texts in parm are taken over whatever it says.
    const bool appended = proc(&parm);
    ltraceCall("bcnvOpenVelkCallBack", "%u,%d,%d", kind, appended ? 1 : 0, (int)parm.GetCount());
    for (INT_PTR i = 0; i < parm.GetCount(); ++i) {
        const BOP_COxelEntry* e = parm.GetAt(i);
        const std::string text = (LPCSTR)e->text;
        // Only the first line of the text is traced. Without a newline, find gives npos and substr
        // returns the whole text.
        ltraceCall("bcnvCnvText", "%d,%d,%u,%s", e->n1, e->n2, (unsigned)text.size(),
                   text.substr(0, text.find('\n')).c_str());
        zum->AddCnvText(e->n1, e->n2, text.c_str());
    }
}

// Reads the records of one Velk drawing into zum. The head must be filled and seq must stand just
// behind it before Run is called. rec is one buffer reused for each record, whose fields start at
// byte 8, so pointers into it last only until the next read.
struct Import {
    B_CFSEQ& seq;
    BGB_CZum* zum;
    const BCN_CVelkTable* table;
    BFL_StdVelkHead head;
    std::vector<BYTE> rec;

    BGB_CSheet* FindSheet(const char* name, DWORD flags, LONG numer, LONG denom)
    {
        BGB_Fraction f{numer, denom};
        return zum->FindSheet(name, (flags & BCNV_SHEET_USEZUMSCALE) != 0, &f);
    }

    bool ApplyZum(bool& loading)
    {
        // The last field read below ends at byte 180, inside this minimum.
        if (rec.size() < 184) return false;
        const BYTE* p = rec.data();
        DWORD equip, w, h, numer, denom, base;
        memcpy(&equip, p + 8, 4);
        memcpy(&w, p + 36, 4);
        memcpy(&h, p + 40, 4);
        memcpy(&numer, p + 76, 4);
        memcpy(&denom, p + 80, 4);
        memcpy(&base, p + 176, 4);
        // The cast makes values from 0x80000000 up negative, so they are refused together with
        // zero.
        if ((LONG)numer <= 0 || (LONG)denom <= 0) return false;
        // The head's kind comes first and the record's fills in only for 0. It is stored in the
        // head because Equip and, after Run, HandOver take it from there.
        if (head.byEquip == 0) head.byEquip = (BYTE)equip;
        // Tested again because the kind may have just come from the record, while bcnvImport saw
        // only the head.
        if (head.byEquip >= BGB_EQUIP_MAX) return false;   // no equipment kind of this system
        int rk = p[85];
        zum->SetRangeKind(rk <= 3 ? rk : 0);
        zum->SetZumenScale((LONG)numer, (LONG)denom);
        signed char ps = (signed char)p[84];
        // A negative size leaves the drawing's paper size as it is.
        if (ps >= 0) zum->SetPaperSize(ps);
        double f = zum->GetUnitsPerDrawingUnit();
        // The sizes are divided into drawing units: with f = 100, a width of 42000 becomes 420. If
        // either side is 0 the paper area stays as it was.
        if (w && h) zum->SetPaperArea(tagRAREA{0, 0, w / f, h / f});
        // The load is started once, even if more drawing records follow; loading tells Run that it
        // has to be ended.
        if (base && !loading) {
            bfigStartOfLoad(zum, base);
            loading = true;
        }
        return true;
    }

    bool Sheet(BGB_CSheet*& cur, BFG_CVelkSeqNode& node, bool colorRecord)
    {
        if (rec.size() < 56) return false;
        const BYTE* p = rec.data();
        // The 32 name bytes may come without a terminator, so a 33rd byte closes the string.
        char name[33];
        memcpy(name, p + 8, 32);
        name[32] = 0;
        LONG numer, denom;
        DWORD flags, color;
        memcpy(&numer, p + 40, 4);
        memcpy(&denom, p + 44, 4);
        memcpy(&flags, p + 48, 4);
        memcpy(&color, p + 52, 4);
        bool useZum = (flags & BCNV_SHEET_USEZUMSCALE) != 0;
        // A sheet that uses the drawing's scale may carry any numbers here, as its own scale is
        // then not applied.
        if (!useZum && (numer <= 0 || denom <= 0)) return false;
        BGB_CSheet* s = FindSheet(name, flags, numer, denom);
        // A colour record makes no sheet. If none matches, cur becomes null and Run skips the
        // figures that follow until a sheet is found or made.
        if (colorRecord) {
            cur = s;
            if (!s) return true;
            if (flags & BCNV_SHEET_COLOR)
                s->SetColor(table->VelkToQuon_Color(color));
            else
                s->SetDisableColor();
            return true;
        }
        if (!s) {
            s = binitSheetCreate(zum, 1, nullptr);
            s->SetSheetName(name, 1, 0);
            BGB_Fraction fr{numer, denom};
            s->SetScale(useZum ? nullptr : &fr);
        }
        // Here only the low byte counts, as a colour number, while a sheet colour record passes
        // the whole value, which can also be RGB.
        if (flags & BCNV_SHEET_COLOR)
            s->SetColor(table->VelkToQuon_ColorNo((BYTE)(color & 0xFF)));
        else
            s->SetDisableColor();
        node.SetScale(s->GetScale());
        cur = s;
        return true;
    }

    // The record holds a count and then, for each name, a layer, a length and that many bytes
    // without a terminator. A broken entry fails the import, though the names before it have been
    // set by then.
    bool LayerNames()
    {
        size_t at = 8;
        auto get = [&](void* out, size_t k) {
            if (k > rec.size() - at) return false;
            memcpy(out, rec.data() + at, k);
            at += k;
            return true;
        };
        DWORD n;
        // 0x10000 is the number of different values a WORD layer can take.
        if (!get(&n, 4) || n > 0x10000) return false;
        for (DWORD i = 0; i < n; ++i) {
            WORD layer, len;
            if (!get(&layer, 2) || !get(&len, 2) || len > rec.size() - at) return false;
            std::string name((const char*)rec.data() + at, len);
            at += len;
            zum->SetLayerName(table->VelkToQuon_Layer(layer), name.c_str());
        }
        return true;
    }

    // Unlike the records read into rec, this one has a size of 16 for its head alone; the block
    // follows it, with its length in eh[2].
    bool Equip(DWORD size)
    {
        DWORD eh[4] = {};
        if (size != 16 || seq.Read(eh, 16, nullptr) != 0) return false;
        DWORD at = seq.GetPos(), m = eh[2];
        // Checked before the buffer is made, so a length beyond the end of the file never leads to
        // an allocation.
        if (m > seq.GetSize() - at) return false;
        std::vector<BYTE> raw(m);
        if (m && seq.Read(raw.data(), m, nullptr) != 0) return false;
        WORD kind = head.byEquip;
        // The raw bytes are kept even when no read procedure exists for the kind.
        zum->SetEquipBlock(kind, raw.data(), m);
        BGB_ZUMREADPROC rp = kind < BGB_EQUIP_MAX ? BGB_sCSys.GetZumReadProc(kind) : nullptr;
        if (rp) {
            // The procedure gets the stream and the range at to at + m, and so goes over bytes
            // already read above.
            int ok = BFL_CZum::ReadEquipBlock(rp, zum->GetPath(), zum, &seq, at, at + m);
            // Puts the stream at the end of the block wherever the procedure stopped, so that the
            // next record is found.
            seq.Seek((LONG)(at + m), FILE_BEGIN);
            if (ok != 1) {
                // This message is set here so that Run keeps it and does not report a broken file
                // instead.
                bmsgSet(BCNV_MSG_EQUIP, 4, "", nullptr);
                return false;
            }
        }
        return true;
    }

    // 0 read, -1 failed (message set).
    int Run(const char* path)
    {
        BFG_CVelkSeqNode node(2, &seq, head.version, table, zum);
        BGB_CSheet* cur = nullptr;
        bool loading = false, end = false, ok = true;
        while (ok && !end) {
            DWORD size = 0;
            DWORD kind = seq.GetRecKind(&size);
            switch (kind) {
            // Running out of records before the end record is a failure, so a file cut short is
            // not taken for a whole one.
            case B_FSEQ_NOREC:
                ok = false;
                break;
            case BCNV_REC_ZUM:
                ok = seq.ReadRecVec(rec) == 0 && ApplyZum(loading);
                break;
            case BCNV_REC_SHEET:
            case BCNV_REC_SHEETCOLOR:
                ok = seq.ReadRecVec(rec) == 0 && Sheet(cur, node, kind == BCNV_REC_SHEETCOLOR);
                break;
            case BCNV_REC_PAPER: {
                ok = seq.ReadRecVec(rec) == 0 && rec.size() >= 12;
                if (!ok) break;
                DWORD ps;
                memcpy(&ps, rec.data() + 8, 4);
                // Numbers above 12 and those that are no standard paper become 8; 20, for example,
                // gives 8.
                zum->SetPaperSize((signed char)(ps <= 12 && bgbIsStdPaper((int)ps) ? ps : 8));
                break;
            }
            case BCNV_REC_LAYERNAME:
                ok = seq.ReadRecVec(rec) == 0 && LayerNames();
                break;
            case BCNV_REC_EQUIP:
                ok = Equip(size);
                break;
            case BCNV_REC_COMP: {
                // The block is stepped over, not read: 16 bytes of head and then ch[2] bytes, once
                // these are known to lie within the file.
                DWORD ch[4];
                ok = size == 16 && seq.Read(ch, 16, nullptr) == 0 && ch[2] <= seq.GetSize() - seq.GetPos() &&
                     seq.Seek((LONG)ch[2], FILE_CURRENT) == 0;
                break;
            }
            case BCNV_REC_FIGURE:
                // Without a current sheet a figure has nowhere to go and is skipped, which is not
                // an error.
                if (cur)
                    ok = bobjVelkSequential(cur, &node, 1, 0) != nullptr;
                else
                    ok = seq.SkipRec() == 0;
                break;
            case BCNV_REC_END:
                end = true;
                break;
            default:
                // Records of other kinds are skipped, so they do not fail the import.
                ok = seq.SkipRec() == 0;
                break;
            }
        }
        // Comes before the error return so that a started load is ended on failure too.
        if (loading) bfigEndOfLoad(zum);
        if (!ok) {
            // A more exact message set by an earlier step is kept.
            if (!bmsgGetSts()) bmsgSet(BCNV_MSG_BROKEN, 4, path, nullptr);
            return -1;
        }
        // A file without sheets still gives a drawing with one sheet, which the next line needs
        // for its GetSheetAt(0).
        if (zum->GetSheetCount() == 0) binitSheetCreate(zum, 1, nullptr);
        if (!zum->GetCurrentSheet()) zum->SetCurrentSheet(zum->GetSheetAt(0));
        zum->SetActiveLayer(zum->GetCurrentLayer());
        return 0;
    }
};

}  // namespace

// A null proc brings back the library lookup in OpenVelkProc; a kind out of range is ignored.
void bcnvSetOpenVelkProc(WORD kind, BCNV_OPENVELKPROC proc)
{
    if (kind < BGB_EQUIP_MAX)
        s_openVelkProc[kind] = proc;
}

BOOL BFL_CVelkZumen::ReadHead(const char* path, BFL_StdVelkHead* head)
{
    if (!path || !head) return FALSE;
    *head = BFL_StdVelkHead();
    // A file shorter than the head fails here. *head may have been written to even when the answer
    // is FALSE, so use it only after TRUE.
    BOOL ok = lcfileReadHead(path, (void*)head, sizeof(*head)) == (int)sizeof(*head);
    return ok && memcmp(head->szMagic, kMagic, 8) == 0 && head->wKind == BCNV_VELK_KIND_DRAWING;
}

BOOL BFL_CVelkZumen::IsVelkFamily(const char* path)
{
    BFL_StdVelkHead head;
    return ReadHead(path, &head);
}

WORD BFL_CVelkZumen::GetZumEquipNum(const char* path)
{
    BFL_StdVelkHead head;
    // 0 is also the answer for a file that is not a Velk drawing.
    return ReadHead(path, &head) ? head.byEquip : 0;
}

// Both ends belong to the range, and either pointer may be null.
void bcnvGetTreatableVersions(BFL_CVelkVersion* minVersion, BFL_CVelkVersion* maxVersion)
{
    if (minVersion) *minVersion = MakeVersion(1, 0, 0, 0);
    if (maxVersion) *maxVersion = MakeVersion(3, 99, 99, 9999);
}

// Sub and build are dropped: 3.5 becomes 305 and 3.12 becomes 312.
int bcnvVersionNo(const BFL_CVelkVersion& v) { return (int)(v.GetMajor() * 100 + v.GetMinor()); }

// The reason for a FALSE is left in the last error, which SetMessage turns into a message, so
// nothing may disturb it in between. Versions are compared only when versionCheck is 3, and a null
// bound leaves that end open.
BOOL BFL_CVelkHeader::Check(const BFL_StdVelkHead* head, WORD kind, int versionCheck,
                            const BFL_CVelkVersion* minVersion, const BFL_CVelkVersion* maxVersion, int)
{
    if (!head || memcmp(head->szMagic, kMagic, 8) != 0 || head->wKind != kind) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    if (versionCheck == 3) {
        if ((minVersion && CompareVersion(head->version, *minVersion) < 0) ||
            (maxVersion && CompareVersion(head->version, *maxVersion) > 0)) {
            SetLastError(ERROR_REVISION_MISMATCH);
            return FALSE;
        }
    }
    return TRUE;
}

// FALSE for an error code without a message of its own; bcnvImport then sets a general one.
BOOL BFL_CVelkHeader::SetMessage(DWORD errorCode, const char*)
{
    switch (errorCode) {
    case ERROR_BAD_FORMAT: return bmsgSet(BCNV_MSG_NOTVELK, 4, "", nullptr) != 0;
    case ERROR_REVISION_MISMATCH: return bmsgSet(BCNV_MSG_VERSION, 4, "", nullptr) != 0;
    default: return FALSE;
    }
}

// TRUE only for a Velk drawing newer than the converter can read, such as 4.0. A file of another
// family, or one that cannot be read, gives FALSE.
BOOL BFL_CVlekIllegal::IsIllegal(const char* path)
{
    BFL_StdVelkHead head;
    if (!BFL_CVelkZumen::ReadHead(path, &head)) return FALSE;
    BFL_CVelkVersion maxV;
    bcnvGetTreatableVersions(nullptr, &maxV);
    return CompareVersion(head.version, maxV) > 0;
}

// A file whose first bytes are those of a DXF file.
static BOOL IsDxfFile(const char* path)
{
    char head[4096];
    // A null path gives -1 and so FALSE; a file shorter than the buffer is judged by the bytes it
    // has.
    const int got = path ? lcfileReadHead(path, head, sizeof(head)) : -1;
    return got >= 0 && bcnvIsDxf(head, (DWORD)got);
}

// The content decides the type, not the file name. A native drawing gives -1 without a message,
// and other files give -1 with one.
int bcnvGetImportType(const char* path)
{
    if (BFL_CVelkZumen::IsVelkFamily(path)) return BCNV_IMPORT_VELK;
    if (IsDxfFile(path)) return BCNV_IMPORT_DXF;
    // Quon drawings need no import; the converter imports nothing else.
    if (!BFL_CZum::IsNativeFamily(path)) {
        // The extension only selects the message: a file named .dxf without DXF content gets its
        // own. The last dot counts, so a.dxf.txt is not such a name.
        const char* dot = path ? strrchr(path, '.') : nullptr;
        if (dot && _stricmp(dot, ".dxf") == 0)
            bmsgSet(BCNV_MSG_DXF_NOTDXF, 4, path, nullptr);
        else
            bmsgSet(BCNV_MSG_NOTVELK, 4, path ? path : "", nullptr);
    }
    return -1;
}

// Gives 0 after an import and -1 on failure, with *pVersion set to -1 at the start. The DXF branch
// returns on its own; the Velk branch checks the head, empties the drawing, runs the records and
// then hands the drawing to its equipment library.
int bcnvImport(int type, const char* path, BGB_CZum* zum, int* pVersion, void*)
{
    ltraceCall("bcnvImport", "%d,%s", type, path ? path : "");
    if (pVersion) *pVersion = -1;
    if (!zum || !path) return -1;
    if (type == BCNV_IMPORT_DXF) {
        if (bcnvImportDxfFile(path, zum, pVersion) != 0) return -1;
        // An imported drawing has not been saved as a Quon drawing yet.
        zum->UndoReset(0);
        zum->SetChanged(TRUE);
        return 0;
    }
    if (type != BCNV_IMPORT_VELK) {
        bmsgSet(BCNV_MSG_NOTVELK, 4, path, nullptr);
        return -1;
    }
    HANDLE h = lcfileOpenRead(path, FILE_FLAG_SEQUENTIAL_SCAN);
    if (h == INVALID_HANDLE_VALUE) {
        bmsgSet(BCNV_MSG_NOTVELK, 4, path, nullptr);
        return -1;
    }
    int r = -1;
    {
        BZL_CReadScope scope(h);
        // Declared after scope, so the stream is destroyed before the scope over its handle.
        B_CFSEQ seq;
        Import im{seq, zum, bcnvGetCurrentTable(BCNV_IMPORT_VELK), {}, {}};
        // a window of 256 KB: the drawing comes in few, large reads
        if (!seq.Create(B_FSEQ_FILE, h, 0x40000, 0) || seq.Read(&im.head, sizeof(im.head), nullptr) != 0) {
            bmsgSet(BCNV_MSG_NOTVELK, 4, path, nullptr);
        } else {
            BFL_CVelkVersion minV, maxV;
            bcnvGetTreatableVersions(&minV, &maxV);
            if (!BFL_CVelkHeader::Check(&im.head, BCNV_VELK_KIND_DRAWING, 3, &minV, &maxV, 3)) {
                if (!BFL_CVelkHeader::SetMessage(GetLastError())) bmsgSet(0x21110016, 4, path, nullptr);
            } else if (im.head.byEquip >= BGB_EQUIP_MAX) {
                // An equipment kind this system has no place for: its block
                // could be neither read nor written.
                bmsgSet(BCNV_MSG_BROKEN, 4, path, nullptr);
            } else {
                ResetDrawing(zum);
                r = im.Run(path);
                if (r == 0) {
                    // Taken after Run, since ApplyZum may have filled in a kind that the head left
                    // at 0.
                    zum->SetEquipKind(im.head.byEquip);
                    zum->SetSourcePath(path);
                    zum->SetVersionNo(bcnvVersionNo(im.head.version));
                    zum->SetFileVersion(im.head.version.GetMajor(), im.head.version.GetMinor(),
                                        im.head.version.GetSub(), im.head.version.GetBuildReal());
                    if (pVersion) *pVersion = bcnvVersionNo(im.head.version);
                    // Comes last, when the equipment kind, path and version are already set for
                    // the callback to find.
                    HandOver(zum, im.head.byEquip);
                }
            }
        }
    }
    if (r != 0) {
        // A refused head gets here too, so the drawing is emptied even though no record was read.
        // A file that cannot be opened returns earlier and leaves it alone.
        ResetDrawing(zum);
        return -1;
    }
    // An imported drawing has not been saved as a Quon drawing yet.
    zum->UndoReset(0);
    zum->SetChanged(TRUE);
    return 0;
}

// TRUE only when the scale and paper area were changed. FALSE also covers a drawing without
// figures, a paper without size and figures that already lie on the paper.
BOOL bcnvSetViewRate(BGB_CZum* zum, int)
{
    if (!zum) return FALSE;
    tagRAREA ext;
    if (!bcnvZumExtent(zum, ext)) return FALSE;
    BGB_Fraction sc = zum->GetZumenScale();
    const tagRAREA& pa = zum->GetPaperArea();
    double perDen = (double)sc.numer / sc.denom;
    double pw = (pa.right - pa.left) * perDen, ph = (pa.top - pa.bottom) * perDen;  // paper at 1:1
    if (pw <= 0 || ph <= 0) return FALSE;
    double w = ext.right - ext.left, h = ext.top - ext.bottom;
    // Position counts as well as size: small figures lying outside the paper still lead to a new
    // area.
    if (ext.left >= pa.left && ext.right <= pa.right && ext.bottom >= pa.bottom && ext.top <= pa.top) return FALSE;
    // At 1/100 a paper area 42000 wide is 420 at 1:1. Figures 100000 wide need more than 200,
    // which covers 84000, so d is 500 if the height fits as well.
    long d = bcnvScaleToFit(w, h, pw, ph);
    zum->SetZumenScale(1, d);
    // The paper's lower left corner moves to that of the figures, and its size grows with d: 420
    // at 500 is 210000 wide.
    zum->SetPaperArea(tagRAREA{ext.left, ext.bottom, ext.left + pw * d, ext.bottom + ph * d});
    return TRUE;
}

BOOL bcnvSetViewRate(WORD zid, int flag) { return bcnvSetViewRate(bgbZidToPtr(zid), flag); }

static void Extend(tagRAREA& a, double x, double y)
{
    if (x < a.left) a.left = x;
    if (x > a.right) a.right = x;
    if (y < a.bottom) a.bottom = y;
    if (y > a.top) a.top = y;
}

// Siblings are walked by the loop and children by recursion, so the call depth follows the nesting
// and not the number of figures. Each case checks the value count before it reads, and a figure
// with too few values adds nothing itself.
static void ExtentOf(const B_FigNode* n, tagRAREA& a)
{
    for (; n; n = n->next) {
        const B_FigGeom& g = n->geom;
        switch (n->Kind()) {
        case B_FIGKIND_CIRCLE: case B_FIGKIND_ARC:
            // An arc counts as its full circle, so the box can be larger than the arc drawn.
            if (g.size() >= 3) { Extend(a, g[0] - g[2], g[1] - g[2]); Extend(a, g[0] + g[2], g[1] + g[2]); }
            break;
        case B_FIGKIND_TEXT:
            // Only the line from the text's point up by g[2] counts; its width and angle do not.
            if (g.size() >= 3) { Extend(a, g[0], g[1]); Extend(a, g[0], g[1] + g[2]); }
            break;
        case B_FIGKIND_RASTER:
            if (g.size() >= 4) { Extend(a, g[0], g[1]); Extend(a, g[0] + g[2], g[1] + g[3]); }
            break;
        default:
            // Values are taken in pairs, and an odd one at the end is left out.
            for (size_t i = 0; i + 1 < g.size(); i += 2) Extend(a, g[i], g[i + 1]);
            break;
        }
        ExtentOf(n->child, a);
    }
}

BOOL bcnvZumExtent(BGB_CZum* zum, tagRAREA& ext)
{
    // The box starts inside out so that the first point sets all four sides. If no point comes,
    // left stays above right and the return gives FALSE; a single point is enough for TRUE.
    ext = tagRAREA{1e300, 1e300, -1e300, -1e300};
    if (!zum) return FALSE;
    for (int i = 0; i < zum->GetSheetCount(); ++i) ExtentOf((const B_FigNode*)zum->GetSheetAt(i)->GetFirstTop(), ext);
    return ext.left <= ext.right;
}

long bcnvScaleToFit(double w, double h, double pw, double ph)
{
    static const long steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
    // Both sides must fit at the same step: 500 x 300 on 420 x 297 fails at 1 and gives 2. The
    // steps must stay in rising order for the first match to be the smallest.
    for (long s : steps)
        if (w <= pw * s && h <= ph * s) return s;
    return steps[sizeof(steps) / sizeof(steps[0]) - 1];
}

int BCO_CVelk::ReadCompBlock(const char* file, const BFL_CVelkVersion&, BGB_CZum* zum, B_CFSEQBASE* reader,
                             const BCN_CCnvVelk*, DWORD start, DWORD end, int, DWORD)
{
    ltraceCall("BCO_CVelk::ReadCompBlock", "%u,%lu,%lu", zum ? zum->GetId() : 0, (unsigned long)start,
               (unsigned long)end);
    // The section is read with a default BCM_CVersion; the Velk version and the conversion object
    // passed in are not used.
    return bcompReadZumCompSection(file, BCM_CVersion(), zum, reader, start, end);
}

// Only traces the call, with 0 for a null drawing, and changes nothing.
void bcifSkipGenerateLayerforConvVelk(BGB_CZum* zum)
{
    ltraceCall("bcifSkipGenerateLayerforConvVelk", "%u", zum ? zum->GetId() : 0);
}

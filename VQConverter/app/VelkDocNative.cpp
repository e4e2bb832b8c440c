// OLE native data of a drawing: the document's serialisation through an
// archive, and the Quon V1 writer and reader of the payload (see
// VelkOleSerialize.h).
#include "VelkDoc.h"
#include <cmath>
#include <cstring>
#include <vector>
#include "VelkBase.h"
#include "VelkOleSerialize.h"
#include "NXBCOMMN/BCO_CComp.h"
#include "NXBCOMMN/bcmnCoord.h"
#include "NXBDRIVE/bfig.h"
#include "NXBDRIVE/bobj.h"
#include "NXBDRIVE/BFG_CNodeSeq.h"
#include "NXBGENRL/BRC_CRasCtrl.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include "NXBOLE/BOL_CCntr.h"
#include "NXBOLE/BOL_ClipSheet.h"

// Turns a drawing into the length-prefixed byte block that an OLE container keeps, and rebuilds a
// drawing from such a block. Serialize leads to a store or a load, and both pass the payload
// through a memory file so that the serializers work on a seekable sequence. The writer emits a
// head, the drawing record, sheets each followed by their figures, raster data, a component
// section and an end record. The reader takes records by kind until one ends the run, and puts
// figures on the sheet read last. The drawing record must directly follow the head, because the
// writer goes back to that fixed offset to fill in the final group number.
static LDE_CSourceInfo s_srcInfo(__FILE__);

namespace {

// Copying bytes lets a field sit at an offset that is not aligned for a DWORD.
void PutDW(BYTE* rec, int off, DWORD v) { memcpy(rec + off, &v, 4); }
DWORD GetDW(const BYTE* rec, int off)
{
    DWORD v;
    memcpy(&v, rec + off, 4);
    return v;
}


// The component section: its header, the section, the header again with
// the section's length.
template <class Writer>
bool WriteCompSection(B_CFSEQ& seq, Writer&& write)
{
    DWORD at = seq.GetPos();
    DWORD h[4] = {16, VELK_NATIVE_REC_COMP, 0, 0};
    // The length in this first header is still zero, since it is known only after the callback has
    // written the section. A negative result from the callback counts as failure.
    if (seq.Write(h, sizeof(h)) != 0 || write() < 0) return false;
    DWORD end = seq.GetPos();
    // The length leaves out the 16 header bytes: a header at 1000 and an end at 1500 give 484.
    h[2] = end - at - 16;
    // The last seek returns to the end, otherwise the next record would overwrite the section.
    return seq.Seek((LONG)at, FILE_BEGIN) == 0 && seq.Write(h, sizeof(h)) == 0 && seq.Seek((LONG)end, FILE_BEGIN) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Heads

BOOL VelkNativeIsQuonHead(const BYTE* head)
{
    // The buffer must hold a whole tagBFL_StdHead. Save relies on VELK_NATIVE_HEAD being the size
    // of that structure as well.
    const tagBFL_StdHead* h = reinterpret_cast<const tagBFL_StdHead*>(head);
    return memcmp(h->szMagic, BFL_MAGIC_QUON, sizeof(BFL_MAGIC_QUON)) == 0 && bfileCheckHead(h, 0);
}

BOOL VelkNativeIsVelkHead(const BYTE* head)
{
    return memcmp(head, BFL_MAGIC_CADVELK, sizeof(BFL_MAGIC_CADVELK)) == 0;
}

// Returns a new, rewound memory file without the length word. The caller owns it and must destroy
// it; null means a short archive, a length below one head, or no memory file.
HLMEMFILE VelkNativeReadArchive(CArchive& ar)
{
    DWORD n = 0;
    if (ar.Read(&n, 4) != 4 || n < VELK_NATIVE_HEAD) return nullptr;
    HLMEMFILE h = lmemfileCreate(10240, 0x200000);
    if (!h) return nullptr;
    // The length is taken only as far as the archive holds bytes: the
    // payload is read in pieces, so a length beyond the data costs nothing.
    std::vector<BYTE> buf(0x10000);
    DWORD left = n;
    while (left) {
        // A length of 150000 is read as 65536, 65536 and 18928 bytes.
        UINT k = left < buf.size() ? left : (UINT)buf.size();
        UINT got = ar.Read(buf.data(), k);
        // A short read is a failure, so a truncated payload never reaches a serializer.
        if (got != k || !lmemfileWrite(h, buf.data(), got)) {
            lmemfileDestroy(h);
            return nullptr;
        }
        left -= got;
    }
    lmemfileRewind(h);
    return h;
}

// The same layout taken from global memory: a four-byte length, then the payload. Ownership of the
// result passes to the caller, while hGlobal stays with its owner.
HLMEMFILE VelkNativeReadGlobal(HGLOBAL hGlobal)
{
    if (!hGlobal) return nullptr;
    SIZE_T size = ::GlobalSize(hGlobal);
    const BYTE* p = static_cast<const BYTE*>(::GlobalLock(hGlobal));
    if (!p) return nullptr;
    HLMEMFILE h = nullptr;
    DWORD n = 0;
    if (size >= 4) memcpy(&n, p, 4);
    // Testing size first keeps size - 4 from wrapping below zero. A block of 1000 bytes accepts
    // lengths up to 996, and bytes after the payload are ignored.
    if (size >= 4 && n >= VELK_NATIVE_HEAD && n <= size - 4) {
        h = lmemfileCreate(10240, 0x200000);
        if (h && !lmemfileWrite(h, p + 4, n)) {
            lmemfileDestroy(h);
            h = nullptr;
        }
        if (h) lmemfileRewind(h);
    }
    ::GlobalUnlock(hGlobal);
    return h;
}

// The window and the container are looked up through zum, so zum must be declared before them in
// the class. An unknown drawing id leaves all three null, which callers catch with IsComplete.
VelkNativeTarget::VelkNativeTarget(WORD wZid)
    : zum(bgbZidToPtr(wZid)), win(zum ? bgbWidToPtr(zum, zum->GetCurWid()) : nullptr),
      cntr(zum ? boleGetCCntr(wZid) : nullptr)
{
}

// The bytes read include the size and kind words, so the VNZ_ offsets are the same here as in the
// writer. Any other record size is refused.
BOOL VelkNativeReadZumRecord(B_CFSEQ& seq, DWORD size, BYTE rec[VELK_NATIVE_ZUMREC])
{
    return size == VELK_NATIVE_ZUMREC && seq.Read(rec, VELK_NATIVE_ZUMREC, nullptr) == 0;
}

BOOL VelkNativeReadCompHeader(B_CFSEQ& seq, DWORD size, DWORD* pStart, DWORD* pEnd)
{
    DWORD h[4];
    if (size != 16 || seq.Read(h, sizeof(h), nullptr) != 0) return FALSE;
    DWORD at = seq.GetPos(), end = seq.GetLimit() < seq.GetSize() ? seq.GetLimit() : seq.GetSize();
    // The length is compared with the remaining space instead of being added to the position, as a
    // huge value would wrap. With 4000 as position and 5000 as end, lengths up to 1000 pass.
    if (at > end || h[2] > end - at) return FALSE;
    *pStart = at;
    *pEnd = at + h[2];
    return TRUE;
}

BGB_CSheet* VelkNativeMakeSheet(BGB_CZum* zum, const BOL_ClipSheet& cs, int bCurrent)
{
    BGB_CSheet* s = binitSheetCreate(zum, bCurrent, nullptr);
    if (!s) return nullptr;
    s->SetSheetName(cs.m_szName, 1, 0);
    s->SetScale(cs.m_bUseZumScale ? nullptr : &cs.m_scale);
    if (cs.m_bColor)
        s->SetColor(cs.m_dwColor);
    else
        s->SetDisableColor();
    return s;
}

// ---------------------------------------------------------------------------
// The serializers

BOOL CVelkOleSerialize::Load(WORD, HLMEMFILE) { return FALSE; }
// These base versions refuse the work; a format overrides what it supports.
BOOL CVelkOleSerialize::Save(WORD, HLMEMFILE) { return FALSE; }
void CVelkOleSerialize::WriteSize(CArchive&, DWORD) {}

void CVelkOleSerialize_Quon_V1::WriteSize(CArchive& ar, DWORD dwSize)
{
    // The size written here is the word that VelkNativeReadArchive takes first.
    if (!ar.IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
    ar << dwSize;
}

// Writes the payload into the caller's memory file. Any failing step returns FALSE and may leave a
// partial payload, so the caller must discard the file then.
BOOL CVelkOleSerialize_Quon_V1::Save(WORD wZid, HLMEMFILE hFile)
{
    VelkNativeTarget t(wZid);
    const DWORD* clip = t.cntr ? t.cntr->GetClipcopyState() : nullptr;
    if (!t.IsComplete() || !clip || !hFile) return FALSE;
    BGB_CZum* zum = t.zum;
    BGB_CWin* win = t.win;
    BOL_CCntr* cntr = t.cntr;
    B_CFSEQ seq;
    if (!seq.Create(B_FSEQ_MEM, hFile, 0x10000, 0)) return FALSE;
    BFG_CNodeSeq ns(&seq, 2);
    DWORD grpStart = bfigGetNextGrpNo(zum);
    ns.SetGrpBase(grpStart);

    tagBFL_StdHead head;
    bfileSetHead(&head, 0, 0);
    head.version = BCM_CVersion(1, 0, 0, BGB_sCSys.m_version.GetBuild(), "");
    if (seq.Write(&head, sizeof(head)) != 0) return FALSE;

    const BGB_CoordRec& coord = zum->GetCoordRec();
    const tagRAREA& paper = zum->GetPaperArea();
    BYTE rec[VELK_NATIVE_ZUMREC] = {};
    PutDW(rec, 0, VELK_NATIVE_ZUMREC);
    PutDW(rec, 4, VELK_NATIVE_REC_ZUM);
    PutDW(rec, VNZ_EQUIP, BGB_sCSys.m_wEquipKind);
    PutDW(rec, VNZ_PAPERW, (DWORD)zum->ToInternal(paper.right - paper.left));
    // Height is top minus bottom because the drawing's y axis points up, unlike that of the RECT
    // further down.
    PutDW(rec, VNZ_PAPERH, (DWORD)zum->ToInternal(paper.top - paper.bottom));
    BGB_Fraction sc = zum->GetZumenScale();
    PutDW(rec, VNZ_NUMER, (DWORD)sc.numer);
    PutDW(rec, VNZ_DENOM, (DWORD)sc.denom);
    rec[VNZ_PAPERSIZE] = (BYTE)zum->GetPaperSize();
    rec[VNZ_RANGE] = (BYTE)zum->GetRangeKind();

    tagRAREA native{};
    RECT rc = {0, 0, 0, 0};
    tagPT origin{};
    int zoom = win->GetZrat();
    // The native area has three sources: a cut area, the whole paper for a window copy, or the
    // area the container already holds for the window.
    if (cntr->IsCutArea()) {
        tagRAREA cut;
        cntr->GetCutArea(&cut);
        BOL_CCntr::CutAreaToNativeArea(cut, &native);
        cntr->NativeAreaToRect(native, &rc);
        bcmnRealToIntPt(coord, tagRPT{native.left, native.top}, &origin);
    } else if (clip[2] && clip[3]) {
        // A copy of a window area: the paper at the zoom ratio of the copy.
        // The source window keeps its own zoom ratio and origin.
        native = paper;
        bcmnRealToIntPt(coord, tagRPT{native.left, native.top}, &origin);
        cntr->NativeAreaToRect(native, &rc);
        double r = cntr->GetClipcopyZrat();
        // Converting a double beyond the int range is undefined, so a ratio of 3000000000 becomes
        // 2147483647. A NaN fails the comparison and ends there too.
        zoom = r < 2147483647.0 ? (int)r : 2147483647;
        cntr->SetInitialRect(rc, 1);
        cntr->SetActivationRect(rc);
    } else {
        cntr->GetNativeArea(win->GetId(), &native);
        win->GetOrigin(&origin.x, &origin.y);
        rc = cntr->GetInitialRect();
    }
    memcpy(rec + VNZ_AREA, &native, sizeof(native));
    memcpy(rec + VNZ_RECT, &rc, sizeof(rc));
    memcpy(rec + VNZ_ORIGIN, &origin, sizeof(origin));
    PutDW(rec, VNZ_ZOOM, (DWORD)zoom);
    PutDW(rec, VNZ_GRPBASE, grpStart);
    // This first copy reserves the place of the record; its group number is replaced once all
    // figures are written.
    if (seq.Write(rec, sizeof(rec)) != 0) return FALSE;

    if (cntr->IsExistSelFig() || cntr->IsExistRas()) {
        for (const BOL_SelElem* e = cntr->PopSelFig(1); e; e = cntr->PopSelFig(0)) {
            // An entry without a figure stands for a sheet. It has to come before its figures, as
            // the reader assigns figures to the latest sheet.
            if (!e->figure) {
                BOL_ClipSheet cs;
                cs.Set(e->sheet);
                if (cs.Store(&seq) != 0) return FALSE;
            } else {
                if (bobjSend(e->figure, B_MSG_WRITE, &ns) != 0) return FALSE;
                // The next record must be appended at the end, wherever writing the figure left
                // the position.
                if (seq.Seek(0, FILE_END) != 0) return FALSE;
            }
        }
        cntr->DecNativeCnt();
        if (cntr->IsExistRas() && bgnlClipCopyRaster(zum, &seq, &native) < 0) return FALSE;
        cntr->DecRasCnt();
        std::vector<DWORD> codes;
        cntr->CreateCompCodeListFromSelFig(&codes);
        if (!WriteCompSection(seq, [&] {
                return bcompWriteZumCompSectionArray(codes.data(), (int)codes.size(), zum, &seq);
            }))
            return FALSE;
    } else {
        for (int i = 0; i < zum->GetSheetCount(); ++i) {
            BGB_CSheet* sheet = zum->GetSheetAt(i);
            BOL_ClipSheet cs;
            cs.Set(sheet);
            if (cs.Store(&seq) != 0) return FALSE;
            BFG_CWalkTop walk(sheet);
            while (B_FigNode* n = walk.Next())
                if (bobjSend(n, B_MSG_WRITE, &ns) != 0) return FALSE;
        }
        if (bgnlClipCopyRaster(zum, &seq, &zum->GetCoordRange()) < 0) return FALSE;
        if (!WriteCompSection(seq, [&] { return bcompWriteZumCompSection(zum, &seq); })) return FALSE;
    }

    // The stored number is the first one free after the written groups: a start of 12 and 5 groups
    // give 17. Load hands it to bfigStartOfLoad and stops at a zero.
    PutDW(rec, VNZ_GRPBASE, grpStart + ns.GetGrpCount());
    DWORD end = seq.GetPos();
    if (seq.Seek((LONG)VELK_NATIVE_HEAD, FILE_BEGIN) != 0 || seq.Write(rec, sizeof(rec)) != 0 ||
        seq.Seek((LONG)end, FILE_BEGIN) != 0)
        return FALSE;
    DWORD endRec[4] = {16, VELK_NATIVE_REC_END, 0, 0};
    if (seq.Write(endRec, sizeof(endRec)) != 0) return FALSE;
    return seq.Flush() == 0;
}

// Applies a drawing record as the readers of native data do (the
// coordinate range, the window's zoom ratio and origin, the scale, the
// paper size and area, the container's native area and initial
// rectangle). FALSE for a record the drawing cannot take.
BOOL VelkNativeApplyZumRecord(BGB_CZum* zum, BGB_CWin* win, BOL_CCntr* cntr, const BYTE* rec)
{
    int range = rec[VNZ_RANGE];
    // The byte is unsigned, so one upper bound is enough; larger values leave the drawing's range
    // kind alone.
    if (range <= 3) zum->SetRangeKind(range);
    int zoom = (int)GetDW(rec, VNZ_ZOOM);
    if (zoom >= 1) win->SetZrat(zoom);
    tagPT origin;
    memcpy(&origin, rec + VNZ_ORIGIN, sizeof(origin));
    win->SetOrigin(origin.x, origin.y);
    LONG numer = (LONG)GetDW(rec, VNZ_NUMER), denom = (LONG)GetDW(rec, VNZ_DENOM);
    if (numer > 0 && denom > 0) zum->SetZumenScale(numer, denom);
    // Read as signed, a stored 255 becomes -1 and leaves the paper size unchanged.
    signed char ps = (signed char)rec[VNZ_PAPERSIZE];
    if (ps >= 0) zum->SetPaperSize(ps);
    DWORD w = GetDW(rec, VNZ_PAPERW), h = GetDW(rec, VNZ_PAPERH);
    double f = zum->GetUnitsPerDrawingUnit();
    tagRAREA paper;
    BOOL havePaper = FALSE;
    if (w && h) {
        // Undoes the writer's conversion: at 100 units per drawing unit, a width of 42000 becomes
        // 420.
        paper = tagRAREA{0, 0, w / f, h / f};
        havePaper = TRUE;
    } else {
        tagRAREA std;
        if (bgbGetStdPaper(ps == 8 ? 1 : ps, &std)) {
            const tagRAREA& cur = zum->GetPaperArea();
            // Without stored dimensions the standard paper is enlarged by the scale, so the scale
            // must be applied before this. A right edge of 420 at denominator 50 gives 21000, plus
            // the current left edge.
            BGB_Fraction sc = zum->GetZumenScale();
            paper = tagRAREA{std.left + cur.left, std.bottom + cur.bottom, std.right * sc.denom + cur.left,
                             std.top * sc.denom + cur.bottom};
            havePaper = TRUE;
        }
    }
    if (havePaper) zum->SetPaperArea(paper);
    tagRAREA native;
    memcpy(&native, rec + VNZ_AREA, sizeof(native));
    // The area is raw bytes from the payload and may hold NaN or infinity; one such value leaves
    // the container's area as it was.
    if (std::isfinite(native.left) && std::isfinite(native.bottom) && std::isfinite(native.right) &&
        std::isfinite(native.top))
        cntr->SetNativeArea(win->GetId(), &native);
    RECT rc;
    memcpy(&rc, rec + VNZ_RECT, sizeof(rc));
    cntr->SetInitialRect(rc, 1);
    return TRUE;
}

BOOL CVelkOleSerialize_Quon_V1::Load(WORD wZid, HLMEMFILE hFile)
{
    VelkNativeTarget t(wZid);
    if (!t.IsComplete() || !hFile) return FALSE;
    BGB_CZum* zum = t.zum;
    BYTE head[VELK_NATIVE_HEAD];
    // This reads the head again, so the caller must have rewound the file.
    if (lmemfileRead(hFile, head, sizeof(head)) != sizeof(head)) return FALSE;
    B_CFSEQ seq;
    if (!seq.Create(B_FSEQ_MEM, hFile, 0x10000, 0)) return FALSE;
    BFG_CSeqNode node(&seq, 0x4000000C);
    BGB_CSheet* cur = nullptr;
    BOOL ok = TRUE, loading = FALSE, done = FALSE;
    while (ok && !done) {
        DWORD size = 0;
        switch (seq.GetRecKind(&size)) {
        case VELK_NATIVE_REC_ZUM: {
            BYTE rec[VELK_NATIVE_ZUMREC];
            // A break leaves only the switch; ok and done are what end the loop.
            if (!VelkNativeReadZumRecord(seq, size, rec)) {
                ok = FALSE;
                break;
            }
            VelkNativeApplyZumRecord(zum, t.win, t.cntr, rec);
            DWORD base = GetDW(rec, VNZ_GRPBASE);
            if (!base) {
                done = TRUE;
                break;
            }
            // A later drawing record must not start a second load, since bfigEndOfLoad runs once
            // at the end.
            if (!loading) loading = bfigStartOfLoad(zum, base);
            break;
        }
        case VELK_NATIVE_REC_SHEET: {
            BOL_ClipSheet cs;
            if (cs.Load(&seq) != 0) {
                ok = FALSE;
                break;
            }
            // A sheet with the same name and scale is reused, so its figures join those already
            // there. A new one is made only if none matches.
            BGB_CSheet* s = zum->FindSheet(cs.m_szName, cs.m_bUseZumScale, &cs.m_scale);
            if (!s && !(s = VelkNativeMakeSheet(zum, cs, 1))) {
                ok = FALSE;
                break;
            }
            if (cs.m_bColor)
                s->SetColor(cs.m_dwColor);
            else
                s->SetDisableColor();
            // The node needs the sheet's scale before the figures that follow are read.
            node.SetScale(s->GetScale());
            cur = s;
            break;
        }
        case VELK_NATIVE_REC_FIGURE:
            // Figures that come before any sheet have no place to go and are skipped.
            ok = cur ? bobjSequential(cur, &node, 1, nullptr) != nullptr : bfigSkipGroup(&seq);
            break;
        case VELK_NATIVE_REC_RASTER:
            ok = bgnlPasteRaster(zum, &seq, nullptr, 1) == 0;
            break;
        case VELK_NATIVE_REC_COMP: {
            DWORD at, end;
            ok = VelkNativeReadCompHeader(seq, size, &at, &end) &&
                 bcompReadZumCompSection(nullptr, BCM_CVersion(1, 10, 0, 1045, ""), zum, &seq, at, end) == 0;
            break;
        }
        default:
            // the end record, and any kind this reader does not know, end it
            done = TRUE;
            break;
        }
    }
    // This closing work runs after a failure too. What was read before the failure stays in the
    // drawing.
    if (loading) bfigEndOfLoad(zum);
    zum->UndoReset(0);
    zum->SecureReset();
    node.End();
    bobjSend(zum, B_MSG_PLACEMENT, (void*)1);
    return ok;
}

// ---------------------------------------------------------------------------
// The document's native data

void CVelkDoc::Serialize(CArchive& ar)
{
    // Store and load find the drawing through the archive's document and return FALSE without one.
    if (!ar.m_pDocument) ar.m_pDocument = this;
    VelkRunFiltered([&]() -> BOOL { return SerializeNativeData(ar, &m_dwNativeVersion); });
}

BOOL CVelkDoc::SerializeNativeData(CArchive& ar, DWORD* pdwVersion)
{
    return ar.IsStoring() ? StoreNativeData(ar, pdwVersion) : LoadNativeData(ar, pdwVersion);
}

BOOL CVelkDoc::StoreNativeData(CArchive& ar, DWORD* pdwVersion)
{
    CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, ar.m_pDocument);
    BGB_CZum* zum = pDoc ? pDoc->GetZum() : nullptr;
    if (!zum || !pdwVersion || *pdwVersion != 1) return FALSE;
    HLMEMFILE h = lmemfileCreate(10240, 0x200000);
    if (!h) return FALSE;
    BOOL bOk = FALSE;
    CVelkOleSerialize_Quon_V1 serializer;
    try {
        if (serializer.Save(pDoc->GetZumId(), h) && lmemfileGetSize(h) > 0) {
            DWORD n = lmemfileGetSize(h);
            if (const void* p = lmemfileLock(h)) {
                // The archive receives nothing until the whole payload exists in memory, so a
                // failed Save leaves no half-written block in it.
                serializer.WriteSize(ar, n);
                ar.Write(p, n);
                lmemfileUnlock(h);
                bOk = TRUE;
            }
        }
    } catch (...) {
        // The archive can throw while the memory is locked, so it is unlocked and destroyed before
        // the exception goes on.
        lmemfileUnlock(h);
        lmemfileDestroy(h);
        throw;
    }
    lmemfileDestroy(h);
    return bOk;
}

BOOL CVelkDoc::LoadNativeData(CArchive& ar, DWORD* pdwVersion)
{
    CVelkDoc* pDoc = DYNAMIC_DOWNCAST(CVelkDoc, ar.m_pDocument);
    if (!pDoc || !pDoc->GetZum() || !pdwVersion) return FALSE;
    HLMEMFILE h = VelkNativeReadArchive(ar);
    if (!h) return FALSE;
    BOOL bOk = FALSE;
    BYTE head[VELK_NATIVE_HEAD];
    if (lmemfileRead(h, head, sizeof(head)) == sizeof(head)) {
        // The head was read only to choose a reader, which then reads it again from the start.
        lmemfileRewind(h);
        CVelkOleSerialize_Quon_V1 quon;
        BCIF_COleSerialize_Velk velk;
        CVelkOleSerialize* chosen = nullptr;
        if (VelkNativeIsQuonHead(head))
            chosen = &quon;
        else if (VelkNativeIsVelkHead(head))
            chosen = &velk;
        *pdwVersion = 1;
        // A head of neither kind loads nothing and gives FALSE.
        bOk = chosen ? chosen->Load(pDoc->GetZumId(), h) : FALSE;
    }
    lmemfileDestroy(h);
    return bOk;
}

// Drawings: names, flags, scale, paper and range, history, equipment blocks.
#include "NXBCOMMN/BGB_CZum.h"
#include "zumnotify.h"
#include "zumtext.h"
#include "NXBCOMMN/bgbNotify.h"
#include "NXBCOMMN/BGB_CSys.h"
#include "NXBCOMMN/BCO_CComp.h"
#include "NXBLIBRY/B_CFSEQ.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>

// Holds the state of a drawing: header texts, paper, coordinate range, scale, edition history and
// data blocks per equipment kind. Setters for header and paper data store the value, raise the
// header or paper flag and call MarkChanged, which also records an undo step; several then send a
// notification through Notify and zumNotify. The getters for the current paper answer from the
// active sheet group when there is one and from the drawing otherwise. Sheet groups, the component
// object and the temporary history file belong to the drawing and go with it.
void zumNotify(DWORD id, WORD w1, WORD w2) { bgbMsgNotify(id, w1, w2); }

// ---- undo

void BGB_CZumUndo::UndoReset(int) { m_nChanges = 0; }

BOOL BGB_CZumUndo::IsModified() const
{
    const BGB_CZum* z = static_cast<const BGB_CZum*>(this);
    // The undo count alone does not decide: after UndoReset the drawing still counts as modified
    // while its changed flag is set.
    return m_nChanges != 0 || z->IsChanged();
}

// ---- paper, range and display data

double bgbRangeWidth(int kind)
{
    static const double w[4] = {4e6, 4e7, 4e8, 4e9};
    return (kind >= 0 && kind < 4) ? w[kind] : 0.0;
}

BGB_CZumDispPrint::BGB_CZumDispPrint()
    : m_paperSize(3), m_placement(1), m_paperArea{0, 0, 420, 297}, m_range{-2e6, -2e6, 2e6, 2e6}, m_margin{0, 0, 0, 0},
      m_dsp{0, {0, 0}, {0, 0}}, m_redraw{0, 0, 0}, m_pActiveGrp(nullptr),
      m_sheetCtl(static_cast<BGB_CZum*>(this))
{
    // Derives the coordinate record from the range set just above, 2e6 - (-2e6) = 4e6, so the two
    // agree from the start; this is the width of range kind 0.
    bcmnMakeCoordRec(m_range.right - m_range.left, &m_coord);
}

BGB_CZumDispPrint::~BGB_CZumDispPrint()
{
    for (BGB_CSheetGrp* g : m_groups)
        delete g;
}

signed char BGB_CZumDispPrint::GetCurPaperSize() const
{
    return m_pActiveGrp ? m_pActiveGrp->GetPaperSize() : m_paperSize;
}

const tagRAREA& BGB_CZumDispPrint::GetCurPaperArea() const
{
    return m_pActiveGrp ? m_pActiveGrp->GetPaperArea() : m_paperArea;
}

// Writes four doubles in the order left, bottom, right, top. With bSheet the active sheet group's
// area is used if there is one; without it the drawing's own area is given even while a group is
// active.
BOOL BGB_CZumDispPrint::GetPaperArea(double* pArea, BOOL bSheet) const
{
    if (!pArea)
        return FALSE;
    const tagRAREA& a = bSheet ? GetCurPaperArea() : m_paperArea;
    pArea[0] = a.left;
    pArea[1] = a.bottom;
    pArea[2] = a.right;
    pArea[3] = a.top;
    return TRUE;
}

double BGB_CZumDispPrint::GetActivePaperScaleRate() const
{
    return m_pActiveGrp ? m_pActiveGrp->GetPaperScaleRate() : 1.0;
}

BGB_Fraction BGB_CZumDispPrint::GetActivePaperScale() const
{
    return m_pActiveGrp ? m_pActiveGrp->GetPaperScale(TRUE, TRUE) : BGB_Fraction{1, 1};
}

BGB_CSheetGrp* BGB_CZumDispPrint::AddSheetGrp()
{
    BGB_CSheetGrp* g = new BGB_CSheetGrp(static_cast<BGB_CZum*>(this));
    // The list owns the group and the destructor deletes it, so the caller must not delete the
    // returned pointer.
    m_groups.push_back(g);
    return g;
}

BOOL BGB_CZumDispPrint::SetActiveSheetGrp(BGB_CSheetGrp* grp)
{
    // Only a group from this drawing's own list is accepted, since the pointer is used later
    // without a check. Null is allowed and switches back to the drawing's own paper.
    if (grp) {
        bool mine = false;
        for (BGB_CSheetGrp* g : m_groups)
            mine = mine || g == grp;
        if (!mine)
            return FALSE;
    }
    m_pActiveGrp = grp;
    return TRUE;
}

int BGB_CZumDispPrint::GetRangeKind() const
{
    double w = m_range.right - m_range.left;
    // The width is cut to whole millions before it is matched: 4e7 gives 40 and so kind 1. A width
    // that matches no case is reported as kind 0.
    long long k = (long long)(w / 1e6);
    switch (k) {
    case 4: return 0;
    case 40: return 1;
    case 400: return 2;
    case 4000: return 3;
    default: return 0;
    }
}

long BGB_CZumDispPrint::ToInternal(double v) const
{
    // Adding 0.5 before floor rounds halves upwards for negative values too, so -2.5 becomes -2.
    // The limits are applied while the value is still a double, because converting one that does
    // not fit into a 32-bit long is undefined.
    double r = std::floor(v * BGB_ZUM_UNITS_PER_MM + 0.5);
    if (r > 2147483647.0) r = 2147483647.0;
    if (r < -2147483648.0) r = -2147483648.0;
    return (long)r;
}

void BGB_CZumDispPrint::SetPrintMargin(double top, double bottom, double left, double right)
{
    m_margin[0] = top; m_margin[1] = bottom; m_margin[2] = left; m_margin[3] = right;
}

void BGB_CZumDispPrint::GetPrintMargin(double* top, double* bottom, double* left, double* right) const
{
    if (top) *top = m_margin[0];
    if (bottom) *bottom = m_margin[1];
    if (left) *left = m_margin[2];
    if (right) *right = m_margin[3];
}

// ---- the drawing

BGB_CZum::BGB_CZum()
    : m_wZid(0), m_wCurWid(0), m_wEquip(0), m_histKeep(0), m_histOption(0), m_scale{1, 1},
      m_bChanged(FALSE), m_bHeadChanged(FALSE), m_bPaperChanged(FALSE), m_bOtherChanged(FALSE),
      m_bReadOnly(FALSE), m_bStill(FALSE), m_bEmptyFile(FALSE), m_bHistWritten(FALSE), m_bDiscard(FALSE),
      m_bSkipOnce(FALSE), m_nReadNest(0), m_fileVer{0, 0, 0, 0}, m_nVersionNo(-1), m_dwPrinted(0), m_dwNextGrp(1)
{
    static LONG s_serial = 0;
    // The increment returns the new value, so the first drawing gets serial 1, and drawings made
    // on different threads do not share a number.
    m_dwSerial = (DWORD)InterlockedIncrement(&s_serial);
}

BGB_CZum::~BGB_CZum()
{
    // The sheets (and through them the figures) go before the other parts.
    DeleteAllSheets();
    if (!m_histFile.empty())
        DeleteFileA(m_histFile.c_str());
    delete m_pComp;
}

void BGB_CZum::SetDanmenInfo(const char* name, int kind, double angle)
{
    m_danmenName = name ? name : "";
    m_nDanmenKind = kind;
    m_dDanmenAngle = angle;
}

void BGB_CZum::SetWorkFiles(BOOL flag, const char* first, const char* second, const char* third)
{
    m_bWorkFiles = flag;
    m_workFiles[0] = first ? first : "";
    m_workFiles[1] = second ? second : "";
    m_workFiles[2] = third ? third : "";
}

const char* BGB_CZum::GetWorkFileName(int k) const
{
    return k >= 1 && k <= 3 ? m_workFiles[k - 1].c_str() : "";
}

BCO_CComp* BGB_CZum::CreateComp()
{
    // Made on the first call and returned again by later ones; the drawing keeps ownership and
    // deletes it in its destructor.
    if (!m_pComp) m_pComp = new BCO_CComp;
    return m_pComp;
}

int BGB_CSide::GetKindOfPlan(const BGB_CZum* zum)
{
    return zum ? zum->GetPlanKind() : 0;
}

BOOL BGB_CSide::GetDanmenInf(const BGB_CZum* zum, BGB_DanmenInf* out)
{
    if (!zum || zum->GetPlanKind() != 2 || !out) return FALSE;
    out->name = zum->GetDanmenName();
    out->kind = zum->GetDanmenKind();
    out->angle = zum->GetDanmenAngle();
    const BGB_CZum* src = zum->GetDanmenSourceZid() ? bgbZidToPtr(zum->GetDanmenSourceZid()) : nullptr;
    // Linked means that the source id still resolves to another drawing whose plan kind is 1; a
    // source that has been closed or points back to this drawing does not count.
    out->bLinked = src && src != zum && src->GetPlanKind() == 1;
    return TRUE;
}

std::vector<WORD> BGB_CSide::GetDanmenZids(const BGB_CZum* plan)
{
    std::vector<WORD> out;
    if (!plan || !plan->GetId()) return out;
    // One extra element keeps the buffer non-empty even when no drawing is registered.
    std::vector<WORD> ids((size_t)bgbGetZumCount() + 1);
    int n = bgbGetZumIds(ids.data(), (int)ids.size());
    for (int i = 0; i < n; ++i) {
        const BGB_CZum* z = bgbZidToPtr(ids[i]);
        if (z && z != plan && z->GetPlanKind() == 2 && z->GetDanmenSourceZid() == plan->GetId()) out.push_back(ids[i]);
    }
    // Sorted so that the result does not depend on the order in which the ids were listed.
    std::sort(out.begin(), out.end());
    return out;
}

// A first word of 0 stands for this drawing's own id, so callers can leave it out.
void BGB_CZum::Notify(DWORD id, WORD w1, WORD w2) { zumNotify(id, w1 ? w1 : m_wZid, w2); }

void BGB_CZum::MarkChanged()
{
    // A changed drawing is no longer an untouched new one: it must not be
    // closed without a question in place of the next drawing opened.
    m_bChanged = TRUE;
    m_bStill = FALSE;
    AddUndoStep();
}

void BGB_CZum::SetZumenName(const char* s)
{
    m_zumenName = s ? s : "";
    m_bHeadChanged = TRUE;
    MarkChanged();
}

void BGB_CZum::SetNumber(const char* s)
{
    m_number = s ? s : "";
    m_bHeadChanged = TRUE;
    MarkChanged();
}

void BGB_CZum::SetAuthorName(const char* s)
{
    m_author = s ? s : "";
    m_bHeadChanged = TRUE;
    m_bStill = FALSE;
    MarkChanged();
    Notify(1071);
}

void BGB_CZum::SetHistoryKeeping(BYTE b)
{
    m_histKeep = b;
    m_bHeadChanged = TRUE;
    m_bStill = FALSE;
    MarkChanged();
    // Switching keeping off takes back the entry marked as written, but not the only one left.
    // Clearing the mark makes this happen once: with three entries the first call leaves two, and
    // a second call still leaves two.
    if (b == 0 && m_bHistWritten && m_hist.size() > 1) {
        m_bHistWritten = FALSE;
        m_hist.pop_back();
    }
}

void BGB_CZum::SetHistoryOption(DWORD v)
{
    m_histOption = v;
    m_bHeadChanged = TRUE;
    m_bStill = FALSE;
    MarkChanged();
}

BOOL BGB_CZum::SetDrawingKey(const char* s, int k)
{
    if (k < 1 || k > 4) return FALSE;
    std::string v = s ? s : "";
    // The limit is 30 bytes, not characters, and a double-byte character is not split: one
    // single-byte character followed by fifteen double-byte ones is 31 bytes and is cut to 29.
    zumCutText(v, 30);
    m_keys[k - 1] = v;
    m_bHeadChanged = TRUE;
    m_bStill = FALSE;
    MarkChanged();
    return TRUE;
}

const char* BGB_CZum::GetDrawingKey(int k) const
{
    return (k >= 1 && k <= 4) ? m_keys[k - 1].c_str() : "";
}

BOOL BGB_CZum::SetPaperSize(signed char size, BOOL /*sheetOnly*/)
{
    if (size < 0) return FALSE;
    // This is the drawing's own size; GetCurPaperSize goes on returning the size of the active
    // sheet group while there is one.
    m_paperSize = size;
    m_bPaperChanged = TRUE;
    m_bStill = FALSE;
    MarkChanged();
    Notify(1010);
    Notify(1012);
    return TRUE;
}

BOOL BGB_CZum::SetPaperPlacement(BYTE code)
{
    if (code < 1 || code > 4) return FALSE;
    m_placement = code;
    m_bPaperChanged = TRUE;
    m_bStill = FALSE;
    MarkChanged();
    Notify(1016);
    return TRUE;
}

void BGB_CZum::SetPaperArea(const tagRAREA& a)
{
    m_paperArea = a;
    m_bPaperChanged = TRUE;
    MarkChanged();
}

BOOL BGB_CZum::SetRangeKind(int kind)
{
    double w = bgbRangeWidth(kind);
    // A width of exactly 0.0 is the mark for an unknown kind, and leaving here keeps the flags and
    // the range untouched.
    if (w == 0.0) return FALSE;
    m_bPaperChanged = TRUE;
    MarkChanged();
    return SetCoordSize(w);
}

BOOL BGB_CZum::SetCoordSize(double s)
{
    // Built in a local record so that a refused size leaves the old coordinates and range in
    // place. The change flags are not touched here; SetRangeKind sets them before it calls this
    // method.
    BGB_CoordRec rec;
    if (!bcmnMakeCoordRec(s, &rec)) return FALSE;
    m_coord = rec;
    m_range = tagRAREA{rec.lower, rec.lower, rec.upper, rec.upper};
    Notify(1018);
    m_redraw[0] = 1;
    m_redraw[1] = 1;
    m_redraw[2] = 0;
    return TRUE;
}

void BGB_CZum::SetCurZrat(int zrat)
{
    m_dsp.zrat = zrat;
    Notify(1067);
}

void BGB_CZum::SetCurOrigin(LONG x, LONG y)
{
    m_dsp.origin[0] = x;
    m_dsp.origin[1] = y;
    Notify(1068);
}

BOOL BGB_CZum::SetZumenScale(long numer, long denom)
{
    if (numer <= 0 || denom <= 0) return FALSE;
    m_scale = BGB_Fraction{numer, denom};
    m_bHeadChanged = TRUE;
    MarkChanged();
    return TRUE;
}

// Writes a header and one record for each history entry to a temporary file named after the
// drawing's id. The path is remembered only after everything has succeeded, so m_histFile is
// either empty or names a complete file, which the destructor deletes.
BOOL BGB_CZum::CreateHistFile()
{
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%s~hist%u.tmp", BGB_sCSys.GetDir_Temp(), (unsigned)m_wZid);
    // The old file has another name only if the id or the temporary directory has changed; under
    // the same name CREATE_ALWAYS simply replaces it.
    if (!m_histFile.empty() && m_histFile != path)
        DeleteFileA(m_histFile.c_str());
    m_histFile.clear();
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    BYTE head[BGB_HIST_HEAD] = {};
    memcpy(head, "QUONHIST", 8);
    const DWORD sizes[2] = {BGB_HIST_HEAD, B_FSEQ_HEAD + BGB_HIST_BLOCK + 256};
    memcpy(head + 8, sizes, sizeof sizes);
    const DWORD count = (DWORD)m_hist.size();
    memcpy(head + BGB_HIST_COUNT_AT, &count, 4);
    BOOL ok = FALSE;
    {
        // The inner block ends the life of the sequence object before the file handle it writes
        // through is closed.
        B_CFSEQBASE seq;
        if (seq.Create(B_FSEQ_FILE, h, 0x10000, 0) && seq.Write(head, sizeof head) == 0) {
            ok = TRUE;
            for (const BGB_ZumHist& e : m_hist) {
                // Zeroed so that gaps between the fields do not carry stray stack bytes. The
                // edition is at 0, the name at 4, the date at 45 and the time at 54, which leaves
                // 41 bytes for the name and 9 for the date; a longer field would be overwritten by
                // the next copy.
                BYTE rec[BGB_HIST_BLOCK + 256] = {};
                memcpy(rec, &e.edition, 4);
                memcpy(rec + 4, e.name, sizeof e.name);
                memcpy(rec + 45, e.date, sizeof e.date);
                memcpy(rec + 54, e.time, sizeof e.time);
                memcpy(rec + BGB_HIST_BLOCK, e.comment, sizeof e.comment);
                if (seq.WriteRecParts(BGB_HIST_KIND, rec, sizeof rec) != 0) {
                    ok = FALSE;
                    break;
                }
            }
        }
        // Runs after a failed write as well, and its own failure also rejects the file.
        if (!seq.Destroy()) ok = FALSE;
    }
    // Must come before the deletion below: the file was opened without sharing, so it could not be
    // deleted while the handle is open.
    CloseHandle(h);
    if (!ok) {
        DeleteFileA(path);
        return FALSE;
    }
    m_histFile = path;
    return TRUE;
}

BOOL BGB_CZum::GetZumHist(BGB_ZumHist* out) const
{
    if (m_hist.empty()) return FALSE;
    if (out) *out = m_hist.back();
    return TRUE;
}

void BGB_CZum::SetZumHist(const BGB_ZumHist& h)
{
    BGB_ZumHist e = h;
    // Fields that come without their ending NUL are cut where a character ends.
    std::string f;
    f.assign(h.name, strnlen(h.name, sizeof(h.name)));
    zumCopyField(e.name, sizeof(e.name), f.c_str());
    f.assign(h.date, strnlen(h.date, sizeof(h.date)));
    zumCopyField(e.date, sizeof(e.date), f.c_str());
    f.assign(h.time, strnlen(h.time, sizeof(h.time)));
    zumCopyField(e.time, sizeof(e.time), f.c_str());
    f.assign(h.comment, strnlen(h.comment, sizeof(h.comment)));
    zumCopyField(e.comment, sizeof(e.comment), f.c_str());
    // Only the last entry is compared. If it has edition 3, setting edition 3 again replaces it,
    // while setting edition 4 appends a new entry.
    if (!m_hist.empty() && m_hist.back().edition == e.edition)
        m_hist.back() = e;
    else
        m_hist.push_back(e);
    m_bHeadChanged = TRUE;
    MarkChanged();
}

DWORD BGB_CZum::GetNextEdition(BOOL* hasPrev) const
{
    if (hasPrev) *hasPrev = !m_hist.empty();
    // Counts on from the last entry, not from the number of entries, so the numbering survives
    // gaps; an empty history starts at 1.
    return m_hist.empty() ? 1 : m_hist.back().edition + 1;
}

BOOL BGB_CZum::RemoveLastHist()
{
    if (m_hist.empty()) return FALSE;
    m_hist.pop_back();
    return TRUE;
}

const BGB_ZumHist* BGB_CZum::GetHistAt(int i) const
{
    // The pointer leads into the history vector and may become invalid as soon as an entry is
    // added or removed.
    return (i >= 0 && i < (int)m_hist.size()) ? &m_hist[i] : nullptr;
}

void BGB_CZum::SetFileVersion(DWORD ma, DWORD mi, DWORD sub, DWORD build)
{
    m_fileVer[0] = ma; m_fileVer[1] = mi; m_fileVer[2] = sub; m_fileVer[3] = build;
}

void BGB_CZum::SetEquipBlock(WORD kind, const BYTE* data, DWORD size)
{
    if (!data || size == 0) {
        // Empty data removes the kind altogether, so GetEquipBlock then returns null instead of an
        // empty block.
        m_equip.erase(kind);
        return;
    }
    m_equip[kind].assign(data, data + size);
}

const std::vector<BYTE>* BGB_CZum::GetEquipBlock(WORD kind) const
{
    auto it = m_equip.find(kind);
    return it == m_equip.end() ? nullptr : &it->second;
}

std::vector<WORD> BGB_CZum::GetEquipKinds() const
{
    std::vector<WORD> v;
    for (auto& p : m_equip) v.push_back(p.first);
    return v;
}

BGB_CZum* bgbZumNew(void) { return new BGB_CZum(); }

void bgbZumDelete(BGB_CZum* zum) { delete zum; }

const char* BGB_CZum::GetAplLayerName(WORD kind) const
{
    auto it = m_aplLayerNames.find(kind);
    return it == m_aplLayerNames.end() ? "" : it->second.c_str();
}

void BGB_CZum::SetAplLayerName(WORD kind, const char* name, int)
{
    if (name && *name)
        m_aplLayerNames[kind] = name;
    else
        m_aplLayerNames.erase(kind);
}

void* BGB_CZum::GetEquipSettings(WORD kind) const
{
    auto it = m_equipSettings.find(kind);
    return it == m_equipSettings.end() ? nullptr : it->second;
}

// Only the pointer is stored. Replacing or erasing it does not free the old settings, so their
// lifetime is up to the caller.
void BGB_CZum::SetEquipSettings(WORD kind, void* p)
{
    if (p)
        m_equipSettings[kind] = p;
    else
        m_equipSettings.erase(kind);
}

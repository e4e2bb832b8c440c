// Extended line widths and types of the equipment record stream, and the
// process's line-pitch and line-font tables they are numbered in.
#include "NXZCOMMN/ZGB_RecFields.h"
#include <cmath>
#include <cstring>

namespace {

// Standard widths in millimetres of width numbers 0..15.
const double kStdWidth[ZGB_LW_STD_COUNT] = {0.0,  0.13, 0.18, 0.25, 0.35, 0.5,  0.7,  1.0,
                                            1.4,  2.0,  0.1,  0.15, 0.2,  0.3,  0.4,  0.6};

// Upper limits of the two process-wide tables; an entry beyond them is refused with number 0.
const size_t kMaxPitches = 4096;
const size_t kMaxFonts = 1024;

// The vector is built on first use, so it is ready even when called during the start-up of other
// static objects. Entries are only appended, because a number is derived from the position and
// must stay valid.
std::vector<double>& Pitches()
{
    static std::vector<double> v;
    return v;
}

struct Font {
    BYTE index[64];
    BYTE data[2048];
};
std::vector<Font>& Fonts()
{
    static std::vector<Font> v;
    return v;
}

// entries and newNo are parallel lists; the search stops at the end of the shorter one. The first
// match gives the new number, and a number without a match comes back unchanged.
template <class E> DWORD NewOf(const std::vector<E>& entries, const std::vector<DWORD>& newNo, DWORD old,
                               DWORD E::*field)
{
    for (size_t i = 0; i < entries.size() && i < newNo.size(); ++i)
        if (entries[i].*field == old)
            return newNo[i];
    return old;
}

} // namespace

DWORD ZGB_CLineWidthExTbl::GetNewWidthNo(DWORD old) const
{
    return NewOf(entries, newNo, old, &tagZGB_LineWidthEx::oldWidth);
}

void ZGB_CLineWidthExTbl::Renumber(BYTE* words, size_t count) const
{
    if (IsEmpty())
        return;
    // Each word is mapped once, in place. With 20 mapped to 21 and 21 to 22, a word 20 becomes 21
    // and is not carried on to 22.
    for (size_t i = 0; i < count; ++i)
        zgbRecSet<DWORD>(words, i * 4, GetNewWidthNo(zgbRecGet<DWORD>(words, i * 4)));
}

DWORD ZGB_CLineTypeExTbl::GetNewTypeNo(DWORD old) const
{
    return NewOf(entries, newNo, old, &tagZGB_LineTypeEx::oldType);
}

DWORD zgbRecAddLinePitch(double pitch)
{
    // A NaN never compares equal to itself, so the duplicate search below could not find it again.
    if (!std::isfinite(pitch))
        return 0;
    std::vector<double>& v = Pitches();
    // Equal pitches share one number. Numbers follow the 16 standard widths, so the first pitch
    // registered gets 16 and the next different one 17.
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == pitch)
            return (DWORD)(ZGB_LW_STD_COUNT + i);
    // Checked after the search, so a pitch already registered is still found when the table is
    // full.
    if (v.size() >= kMaxPitches)
        return 0;
    v.push_back(pitch);
    return (DWORD)(ZGB_LW_STD_COUNT + v.size() - 1);
}

BOOL zgbRecLinePitch(DWORD no, double* pitch)
{
    const std::vector<double>& v = Pitches();
    // The lower bound is tested first because the subtraction is unsigned and would wrap for a
    // standard number.
    if (no < ZGB_LW_STD_COUNT || no - ZGB_LW_STD_COUNT >= v.size())
        return FALSE;
    if (pitch)
        *pitch = v[no - ZGB_LW_STD_COUNT];
    return TRUE;
}

double zgbLineWidthValue(DWORD no)
{
    if (no < ZGB_LW_STD_COUNT)
        return kStdWidth[no];
    // A number that is neither standard nor registered has width 0.0.
    double p = 0.0;
    return zgbRecLinePitch(no, &p) ? p : 0.0;
}

DWORD zgbRecAppendLineFont(const BYTE index[64], const BYTE data[2048])
{
    std::vector<Font>& v = Fonts();
    // Both blocks must match for a font to be shared; the same index with different data gets its
    // own number.
    for (size_t i = 0; i < v.size(); ++i)
        if (!std::memcmp(v[i].index, index, 64) && !std::memcmp(v[i].data, data, 2048))
            return (DWORD)(ZGB_LT_STD_COUNT + i);
    if (v.size() >= kMaxFonts)
        return 0;
    Font f;
    std::memcpy(f.index, index, 64);
    std::memcpy(f.data, data, 2048);
    v.push_back(f);
    return (DWORD)(ZGB_LT_STD_COUNT + v.size() - 1);
}

BOOL zgbRecLineFont(DWORD no, BYTE index[64], BYTE data[2048])
{
    const std::vector<Font>& v = Fonts();
    if (no < ZGB_LT_STD_COUNT || no - ZGB_LT_STD_COUNT >= v.size())
        return FALSE;
    // Either buffer may be null when the caller needs just the other block or a check that the
    // number exists.
    if (index)
        std::memcpy(index, v[no - ZGB_LT_STD_COUNT].index, 64);
    if (data)
        std::memcpy(data, v[no - ZGB_LT_STD_COUNT].data, 2048);
    return TRUE;
}

void zgbMakeLineWidthExTbl(const ZGB_CShoki& shoki, ZGB_CLineWidthExTbl* out)
{
    // newNo stays empty here, and until it is filled GetNewWidthNo returns every number unchanged.
    out->entries.clear();
    out->newNo.clear();
    // An extended number without a registered pitch has no width to carry.
    auto add = [out](DWORD w) {
        double pitch = 0.0;
        if (w < ZGB_LW_STD_COUNT || !zgbRecLinePitch(w, &pitch))
            return;
        // Each width is listed once, in the order of its first use.
        for (const tagZGB_LineWidthEx& e : out->entries)
            if (e.oldWidth == w)
                return;
        tagZGB_LineWidthEx e;
        // Clears padding and the fields not set below, so that no stray stack bytes remain in the
        // entry.
        std::memset(&e, 0, sizeof(e));
        e.oldWidth = w;
        e.secondWidth = w;
        e.pitch = pitch;
        out->entries.push_back(e);
    };
    // Collects from the line width table, the draw settings, the slab records and the component
    // widths. A width kept elsewhere would need its own call of add to get into the table.
    for (int n = 0; n < ZGB_LW_WORDS; ++n)
        add(zgbRecGet<DWORD>(shoki.m_lineWidth.data, zgbLineWidthWordOffset(n)));
    add(zgbDrawHideWidth(shoki.m_draw));
    for (const tagZGB_DrawSlb_v210C& e : shoki.m_drawSlbV210C)
        for (int n = 0; n < ZGB_SLAB_WIDTHS; ++n)
            add(zgbRecGet<DWORD>(e.data, ZGB_SLAB_WIDTH_AT + (size_t)n * 4));
    for (int n = 0; n < ZGB_COMP_WIDTHS; ++n)
        add(zgbRecGet<DWORD>(shoki.m_compCW.data, (size_t)n * 4));
}

void zgbMakeLineTypeExTbl(const ZGB_CShoki& shoki, ZGB_CLineTypeExTbl* out)
{
    out->entries.clear();
    out->newNo.clear();
    // An extended number without a registered font has no font to carry.
    auto add = [out](DWORD t) {
        if (t < ZGB_LT_STD_COUNT)
            return;
        for (const tagZGB_LineTypeEx& e : out->entries)
            if (e.oldType == t)
                return;
        tagZGB_LineTypeEx e;
        std::memset(&e, 0, sizeof(e));
        e.oldType = t;
        e.secondType = t;
        // The lookup fills the font blocks of the entry directly; if it fails, the entry is
        // dropped before being added.
        if (!zgbRecLineFont(t, e.fontIndex, e.fontData))
            return;
        out->entries.push_back(e);
    };
    for (int i = 0; i < ZGB_PYOTO_COUNT; ++i)
        add(zgbYotoType(shoki.m_pyoto[i]));
    for (int i = 0; i < ZGB_DYOTO_COUNT; ++i)
        add(zgbYotoType(shoki.m_dyoto[i]));
}

// Conversions of the older settings records into the current parts.
#include "NXZCOMMN/ZGB_OldRecords.h"
#include "NXZCOMMN/ZGB_RecFields.h"
#include <cstring>

// Carries older settings records over into the current layouts, copying bytes at fixed offsets and
// rearranging words where the layouts differ. Each function fills just the part its source covers,
// so several may be applied to one target. The first one works on a local copy, so source and
// target may overlap; it leaves colour 0 alone and marks others, 5 becoming 0x11000005.
void zgbConvYotoV210(BYTE* v210B, const BYTE* v210)
{
    BYTE e[20];
    std::memcpy(e, v210, sizeof(e));
    const DWORD col = zgbRecGet<DWORD>(e, ZGB_YX_COLOR);
    if (col)
        zgbRecSet<DWORD>(e, ZGB_YX_COLOR, col | 0x11000000u);
    std::memcpy(v210B, e, sizeof(e));
}

void zgbConvPjidoV210(tagZGB_Pjido_v210B& to, const tagZGB_Pjido_v210& from)
{
    // These two bytes keep the target's own values, so they must be set before the call.
    const BYTE comp = to.data[ZGB_PJB_COMPHIDE], tan = to.data[ZGB_PJB_TANHIDE];
    std::memcpy(to.data, from.data, sizeof(to.data));
    to.data[ZGB_PJB_COMPHIDE] = comp;
    to.data[ZGB_PJB_TANHIDE] = tan;
}

void zgbConvDrawSlbV210B(tagZGB_DrawSlb_v210C& to, const tagZGB_DrawSlb_v210B& from)
{
    // Copies the length of the older record; anything beyond it in the target is left alone.
    std::memcpy(to.data, from.data, sizeof(from.data));
}

void zgbConvCompCWV210(tagZGB_CompColorWidth_v210B& to, const tagZGB_CompColorWidth_v210& from)
{
    // Widens 16-bit widths to 32 bits: width 3 is read at byte 6 and written at byte 12.
    for (int i = 0; i < ZGB_COMP_WIDTHS; ++i)
        zgbRecSet<DWORD>(to.data, (size_t)i * 4, zgbRecGet<WORD>(from.data, (size_t)i * 2));
    std::memcpy(to.data + ZGB_COMP_COLOR_AT, from.data + 2 * ZGB_COMP_WIDTHS, 12 * 4);
}

namespace {
// Every slot of the table in order (ducts 1, ducts 2, pipes), with value k
// of each slot taken from the next 32-bit word of src.
void TakeSlots(ZGB_CLineWidth_v210& to, const BYTE* src, int values)
{
    // n counts source words across all loops, so the loop order is the record's layout and must
    // not change. With values 1, only value 0 of a slot is written.
    size_t n = 0;
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < (t == 2 ? 60 : 20); ++i)
            for (int j = 0; j < ZGB_LW_SLOTS; ++j)
                for (int k = 0; k < values; ++k, ++n)
                    zgbSetLineWidth(to, t, i, j, k, zgbRecGet<DWORD>(src, n * 4));
}
} // namespace

void zgbConvLineWidthV200(ZGB_CLineWidth_v210& to, const ZGB_CLineWidth_v200& from) { TakeSlots(to, from.data, 1); }

void zgbConvLineWidthPFlgV200(ZGB_CLineWidth_v210& to, const ZGB_CLineWidthPFlg_v200& from)
{
    std::memcpy(to.data + ZGB_LW_PFLG, from.data, sizeof(from.data));
}

void zgbConvLineWidthDFlgV200(ZGB_CLineWidth_v210& to, const ZGB_CLineWidthDFlg_v200& from)
{
    std::memcpy(to.data + ZGB_LW_DFLG, from.data, sizeof(from.data));
}

void zgbConvLineWidthV210Old(ZGB_CLineWidth_v210& to, const ZGB_CLineWidth_v210_Old& from) { TakeSlots(to, from.data, 4); }

void zgbConvKibanOld(ZGB_CShoki& s, const ZGB_CKiban_v210_Old& from)
{
    // The source holds the two parts back to back, with the attributes directly after m_kiban.
    std::memcpy(&s.m_kiban, from.data, sizeof(s.m_kiban));
    std::memcpy(&s.m_kibanAttr, from.data + sizeof(s.m_kiban), sizeof(s.m_kibanAttr));
}

// What the equipment library asks of the drawing object and of the base
// system object beyond their common members.
//
// The drawing model carries some of these per drawing (a derived drawing's
// source, the second change mark, the own-layer-names flag, the
// application layer names and the equipment settings pointer per kind, the
// plan kind with the cross-section source, the level record). Each drawing
// accessor below uses the member when the drawing model has it and
// otherwise answers what a drawing without that information means: not
// derived, no marks, no names of its own, no levels. The system object's
// switches (layer keeping, layer-name lock, drawing-start mode) are read
// as they stand.
#pragma once
#include <windows.h>
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBCOMMN/BGB_CSys.h"
#if __has_include("NXBCOMMN/BGB_CSel.h")
#  include "NXBCOMMN/BGB_CSel.h"
#endif

namespace agbBase {

// Source drawing id of a derived drawing; 0 when the drawing is not derived.
template <class Z> WORD SourceZid(Z* z)
{
    if constexpr (requires { z->GetSourceMark(); z->GetSourceZid(); })
        return z && z->GetSourceMark() ? (WORD)z->GetSourceZid() : (WORD)0;
    else
        return 0;
}

template <class Z> WORD ChangeMark2(Z* z)
{
    if constexpr (requires { z->GetChangeMark2(); })
        return z ? (WORD)z->GetChangeMark2() : (WORD)0;
    else
        return 0;
}
template <class Z> void SetChangeMark2(Z* z, WORD v)
{
    if constexpr (requires { z->SetChangeMark2(v); })
        if (z) z->SetChangeMark2(v);
}

template <class Z> BOOL OwnLayerNames(Z* z)
{
    if constexpr (requires { z->GetOwnLayerNames(); })
        return z && z->GetOwnLayerNames() ? TRUE : FALSE;
    else
        return FALSE;
}

template <class Z> BOOL HasAplLayerName(Z* z, WORD kind)
{
    if constexpr (requires { z->GetAplLayerName(kind); }) {
        const char* s = z ? z->GetAplLayerName(kind) : nullptr;
        return s && *s;
    } else
        return FALSE;
}
template <class Z> void SetAplLayerName(Z* z, WORD kind, const char* name)
{
    if constexpr (requires { z->SetAplLayerName(kind, name, 0); })
        if (z) z->SetAplLayerName(kind, name, 0);
}

template <class Z> void SetEquipSettings(Z* z, WORD kind, void* p)
{
    if constexpr (requires { z->SetEquipSettings(kind, p); })
        if (z) z->SetEquipSettings(kind, p);
}

// Plan kind (2: a cross-section) and the source of a cross-section.
template <class Z> int PlanKind(Z* z)
{
    if constexpr (requires { z->GetPlanKind(); })
        return z ? z->GetPlanKind() : 0;
    else
        return 0;
}
template <class Z> WORD DanmenSourceZid(Z* z)
{
    if constexpr (requires { z->GetDanmenSourceZid(); })
        return z ? (WORD)z->GetDanmenSourceZid() : (WORD)0;
    else
        return 0;
}

// Level record: upper level, ceiling level, storey-height priority.
template <class Z> bool HasLevels(Z* z)
{
    if constexpr (requires { z->GetLevelRec(); })
        return z && z->GetLevelRec() != nullptr;
    else
        return false;
}
template <class Z> double UpperLevel(Z* z)
{
    if constexpr (requires { z->GetLevelRec()->upper; })
        return z && z->GetLevelRec() ? z->GetLevelRec()->upper : 0.0;
    else
        return 0.0;
}
template <class Z> void SetUpperLevel(Z* z, double v)
{
    if constexpr (requires { z->GetLevelRec()->upper = v; })
        if (z && z->GetLevelRec()) z->GetLevelRec()->upper = v;
}
template <class Z> double CeilLevel(Z* z)
{
    if constexpr (requires { z->GetLevelRec()->ceil; })
        return z && z->GetLevelRec() ? z->GetLevelRec()->ceil : 0.0;
    else
        return 0.0;
}
template <class Z> void SetCeilLevel(Z* z, double v)
{
    if constexpr (requires { z->GetLevelRec()->ceil = v; })
        if (z && z->GetLevelRec()) z->GetLevelRec()->ceil = v;
}
template <class Z> int KaidakaPriority(Z* z)
{
    if constexpr (requires { z->GetLevelRec()->kaidakaPriority; })
        return z && z->GetLevelRec() ? z->GetLevelRec()->kaidakaPriority : 0;
    else
        return 0;
}
template <class Z> void SetKaidakaPriority(Z* z, int v)
{
    if constexpr (requires { z->GetLevelRec()->kaidakaPriority = v; })
        if (z && z->GetLevelRec()) z->GetLevelRec()->kaidakaPriority = v;
}

// Switches of the system object.
inline BOOL LayerKeep(const BGB_CSys& s) { return s.m_bLayerKeep ? TRUE : FALSE; }
inline BOOL LayerNameLock(const BGB_CSys& s) { return s.m_bLayerNameLock ? TRUE : FALSE; }
inline int ZumStartMode(const BGB_CSys& s) { return s.m_nZumStartMode; }

// Names a figure type in the base selection object (when the base
// libraries have one).
inline void SetFigName(const char* name, WORD type)
{
#if __has_include("NXBCOMMN/BGB_CSel.h")
    BGB_sCSel.SetFigName(name, type, 0);
#else
    (void)name;
    (void)type;
#endif
}

} // namespace agbBase

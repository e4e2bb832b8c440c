// Small value types of the drawing driver that parameter records carry
// whole: a space point, the standard attribute of a form, a polyline form
// with its point block, and the settings of an end symbol. All inline.
#pragma once
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include "NXBCOMMN/BBATR_Attr.h"

// A point in space, in drawing units.
struct tagRPT3 {
    double x;
    double y;
    double z;
};
static_assert(sizeof(tagRPT3) == 24, "tagRPT3 is three doubles");

// The standard attribute of a form: its kind and its colour, line type,
// line width and layer.
class B_CStdAttr {
public:
    explicit B_CStdAttr(int nKind = 0) : m_nKind(nKind) {}
    int m_nKind;
    BYTE m_byColor = 0;
    BYTE m_byLineType = 0;
    BYTE m_byLineWidth = 0;
    BYTE m_byLayer = 0;
};

// A polyline form: its standard attribute, the point count, the first
// point's number, the growth of the point block and the block itself
// (malloc'd; whoever holds the form frees it).
class B_CFormPolyBase {
public:
    explicit B_CFormPolyBase(int nKind = 0) : m_attr(nKind) {}
    // This form becomes a copy of the other (a block of its own), with the
    // standard attribute of the kind given. The old block is freed.
    BOOL Copy(const B_CFormPolyBase& src, int nKind)
    {
        if (&src == this)
            return TRUE;
        tagRPT* p = nullptr;
        if (src.m_pPoints && src.m_nCount > 0) {
            p = static_cast<tagRPT*>(std::malloc(sizeof(tagRPT) * (size_t)src.m_nCount));
            if (!p)
                return FALSE;
            std::memcpy(p, src.m_pPoints, sizeof(tagRPT) * (size_t)src.m_nCount);
        }
        Free();
        m_attr = src.m_attr;
        m_attr.m_nKind = nKind;
        m_nCount = p ? src.m_nCount : 0;
        m_nFirst = src.m_nFirst;
        m_nGrow = src.m_nGrow;
        m_pPoints = p;
        return TRUE;
    }
    void Free()
    {
        std::free(m_pPoints);
        m_pPoints = nullptr;
        m_nCount = 0;
    }
    B_CStdAttr m_attr;
    int m_nCount = 0;
    int m_nFirst = 1;
    int m_nGrow = 10;
    tagRPT* m_pPoints = nullptr;
};

// The settings of an end symbol (kind, size, angle, fill).
class B_CIfTip {
public:
    B_CIfTip() = default;
    void Set(const B_CIfTip& src) { *this = src; }
    int m_nKind = 0;
    double m_dSize = 0;
    double m_dAngle = 0;
    BYTE m_byFill = 0;
};

// Plain attribute and geometry records of the drawing model.
//
// A figure carries four attributes: layer (a layer key, see BGB_CZumLayer.h),
// colour, line type and line width. Colours are 32-bit values: the low byte
// is a colour number of the drawing's colour table, or, with the flag
// BBATR_COLOR_RGB set, the low 24 bits are an RGB value.
#pragma once
#include <windows.h>

// Area of a drawing in drawing units (millimetres on the drawing).
struct tagRAREA {
    double left;
    double bottom;
    double right;
    double top;
};
static_assert(sizeof(tagRAREA) == 32, "tagRAREA is four doubles");

// A point in drawing units.
struct tagRPT {
    double x;
    double y;
};

// A scale as a fraction (numerator : denominator, e.g. 1 : 100).
struct BGB_Fraction {
    long numer;
    long denom;
};

typedef WORD  BBATR_Layer;     // layer key (0x400 | n) * 8 + s
typedef DWORD BBATR_Color;     // colour number, or RGB with BBATR_COLOR_RGB
typedef WORD  BBATR_LineType;  // line-type number (0 solid)
typedef WORD  BBATR_LineWidth; // line-width number

#define BBATR_COLOR_RGB 0x01000000UL

// The standard attribute set of a figure.
struct BBATR_StdAttr {
    BBATR_Layer     layer;
    WORD            reserved;
    BBATR_Color     color;
    BBATR_LineType  lineType;
    BBATR_LineWidth lineWidth;
};
static_assert(sizeof(BBATR_StdAttr) == 12, "standard attribute record is 12 bytes");

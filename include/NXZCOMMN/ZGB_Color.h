// Colour words of the equipment settings.
//
// A colour word is 32 bits: a colour number of the standard colour table
// (1 to 255) as a positive value, or an RGB colour, marked by the top bit
// (the word is then negative) with the RGB value in its low 24 bits.
// Colour number 256 stands for "an RGB colour of the user's choice": setting
// it gives an RGB colour word (black until an RGB value is applied), every
// other number gives its table colour; numbers outside 1 to 256 are taken
// as colour 1.
//
// The standard table: 1 to 16 are the sixteen usual display colours (in
// the order white, red, yellow, green, cyan, blue, magenta, grey, silver,
// maroon, olive, dark green, teal, navy, purple, black); 17 to 255 are a
// grey ramp. GetRGB answers the RGB value of either kind of word.
#pragma once
#include <windows.h>
#include "bapi.h"

#define ZGB_COLOR_RGB_FLAG 0x80000000UL
#define ZGB_COLOR_USER_NO  256

class NXZCOMMN_API ZGB_CColor {
public:
    ZGB_CColor() : m_dwColor(1) {}
    explicit ZGB_CColor(DWORD word) : m_dwColor(word) {}

    void SetColorNo(int no);
    // The colour number: the table number, or 256 for an RGB colour.
    int GetColorNo() const;
    BOOL IsRGB() const { return (LONG)m_dwColor < 0; }
    // Makes the word an RGB colour of value rgb (low 24 bits).
    void SetRGB(COLORREF rgb) { m_dwColor = ZGB_COLOR_RGB_FLAG | (rgb & 0xFFFFFF); }
    COLORREF GetRGB() const;
    DWORD GetWord() const { return m_dwColor; }
    void SetWord(DWORD w) { m_dwColor = w; }

    // RGB value of a table colour number (1..255); 0 for other numbers.
    static COLORREF TableRGB(int no);

private:
    DWORD m_dwColor;
};
static_assert(sizeof(ZGB_CColor) == 4, "colour word");

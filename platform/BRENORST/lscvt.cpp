// Number-to-text conversion (see lscvt.h).
#include "BRENORST/lscvt.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Writes a finite number as decimal text, padded on the left to a width.
BOOL lscvtFdigit(double value, int decimals, int width, int fill, char* out, size_t size)
{
    if (!out || !size) return FALSE;
    out[0] = 0;
    if (!std::isfinite(value)) return FALSE;
    if (decimals < 0) decimals = 0;
    if (decimals > 15) decimals = 15;
    // Holds the largest double, with 309 digits before the point and 15 after.
    char text[400];
    int n = std::snprintf(text, sizeof text, "%.*f", decimals ? decimals : 6, value);
    if (n < 0 || n >= (int)sizeof text) return FALSE;
    std::string s = text;
    // decimals 0 means up to six places without trailing zeros: 2.5 gives "2.500000", then "2.5".
    if (!decimals && s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // Drops the sign of a rounded zero: -0.001 with two decimals gives "0.00".
    if (s == "-0" || s.find_first_not_of("-0.") == std::string::npos) {
        if (s[0] == '-') s.erase(0, 1);
    }
    if (width > (int)s.size()) s.insert(0, (size_t)(width - (int)s.size()), (char)fill);
    // On failure out stays the empty string set at the start.
    if (s.size() + 1 > size) return FALSE;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return TRUE;
}

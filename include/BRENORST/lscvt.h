// Number-to-text conversion of the base libraries.
//
// lscvtFdigit (value, decimals, width, fill, out, size): the value in
// decimal notation with the given number of decimals (0: as many as it
// needs, at most six, without trailing zeros; a value that rounds to zero
// is "0", never "-0"), right-aligned in a field of width characters
// filled on the left with the fill character (a longer text is not cut).
// FALSE when out cannot hold the text and its ending NUL (out is then "").
#pragma once
#include <windows.h>
#include "bapi.h"

BRENORST_API BOOL lscvtFdigit(double value, int decimals, int width, int fill, char* out, size_t size);

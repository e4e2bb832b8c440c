// Which module a procedure's code lies in (private to NXBCOMMN).
#pragma once
#include <windows.h>

// TRUE when the code lies outside the program's own module and outside
// this library (the procedure belongs to an equipment library), and when
// no loaded module holds it any more.
BOOL bgbIsAplCode(const void* code);

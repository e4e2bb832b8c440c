// Take-off entry tables and the take-off text database (declared in
// afl_hiroi.h).
#pragma once
#include "afl/afl_hiroi.h"

// The drawing rules shipped with the equipment library: the rule table
// "Hyojunch.Hyt" and the initial-value file "HYOJUNCH.NXS" of the program
// folder of each equipment kind (equipment/data). hytgen writes them; a
// test checks that the files in the tree are what it writes.
#pragma once
#include "NXZCOMMN/ZGB_CShoki.h"

// The version of the shipped files.
#define HYT_SHIPPED_VERSION 2, 10, 15, 27

// The shipped rules.
void hytShippedRules(ZGB_CShoki& s);
// Writes both files of the build's kind into the equipment's folder below
// programDir (which ends with "\"); TRUE when both were written.
BOOL hytWriteShipped(const char* programDir);

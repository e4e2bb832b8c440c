// Call trace and scripted answers of the platform layers.
//
// The layers that stand in for the base libraries record the calls that
// the system makes of them ("name(arguments)") when the trace is on, and
// let a test script the answer of a call, or its failure, in advance.
//
//  - The trace is off until ltraceEnable(TRUE), or until a process starts
//    with VQ_TRACE_FILE set: then every entry is also appended, one line
//    each, to that file (for tests that drive a whole program).
//  - Scripted answers are queued per call name and taken first in, first
//    out. A process started with VQ_SCRIPT_FILE set reads its answers from
//    that file: one "name answer [last-error]" per line (numbers decimal or
//    0x hexadecimal; lines beginning with '#' are skipped), and is
//    unattended from the start (lscriptSetUnattended).
//  - Modal loops and message boxes take their answers from here, and a
//    layer that finds no answer where a person would have to answer fails
//    instead of blocking (see lscriptRequire).
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "bapi.h"

BRENORST_API void ltraceEnable(BOOL on);
BRENORST_API BOOL ltraceIsEnabled();
BRENORST_API void ltraceClear();
// Records "name(text)" where text is printf-formatted from fmt (may be null).
BRENORST_API void ltraceCall(const char* name, const char* fmt = nullptr, ...);
BRENORST_API std::vector<std::string> ltraceEntries(const char* prefix = nullptr);
// Index of the first entry at or after `from` that starts with `prefix`; -1 if none.
BRENORST_API int ltraceFind(const char* prefix, int from = 0);
// Runs fn(arg) while holding the trace's lock: a test of a caller that must
// never wait for the lock (an exception filter) holds it with this.
BRENORST_API void ltraceRunLocked(void (*fn)(void*), void* arg);

// Queues one answer for the call `name` (and the last error it leaves).
BRENORST_API void lscriptPush(const char* name, long answer, DWORD lastError = 0);
// Takes the next answer queued for `name`: TRUE and *answer (the last error
// is set to the scripted value); FALSE when none is queued.
BRENORST_API BOOL lscriptTake(const char* name, long* answer);
BRENORST_API BOOL lscriptPending(const char* name);
BRENORST_API void lscriptClear();
// Turns on "no person here": from then on lscriptRequire fails for a call
// that has no answer queued. Test runners turn it on; the program never does.
BRENORST_API void lscriptSetUnattended(BOOL on);
BRENORST_API BOOL lscriptIsUnattended();
// For calls that would wait for a person: answers TRUE with the queued
// answer; FALSE when none is queued. When unattended and nothing is queued
// it records "UNANSWERED(name)" in the trace and raises the standard
// exception, so a test fails at once instead of hanging.
BRENORST_API BOOL lscriptRequire(const char* name, long* answer);

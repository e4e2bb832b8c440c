// The trace for callers that must not wait for its lock (private to
// BRENORST): exception filters, which may run while this thread holds the
// lock, and on a stack overflow with almost no stack left.
#pragma once
#include <windows.h>

// Records the entry (already formatted, at most 63 bytes are kept) without
// waiting: at once when the lock is free, otherwise (and always when
// smallStack) into a small store of fixed slots that joins the trace at
// the next traced call. smallStack: no heap, no lock, no file.
void ltraceRecordNoWait(const char* entry, bool smallStack);
// Takes a scripted answer when the lock is free at once; FALSE otherwise.
BOOL lscriptTakeNoWait(const char* name, long* answer);
// Moves the stored entries into the trace (and its file); wait: FALSE
// leaves them stored when the lock is not free at once.
void ltraceFlushStored(bool wait);

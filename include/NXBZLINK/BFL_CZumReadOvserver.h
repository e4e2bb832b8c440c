// Read observer of the native reader, and the illegal-version test.
//
// An observer lives around an open; the native reader reports to the
// innermost one that the drawing it refused is illegal: a Quon drawing
// written by a newer version of the system than the running one (its
// head's version is newer, or the same with a higher adjusted build).
// The message flag tells whether the caller should show the illegal-version
// dialog: it is set for reads in mode 0 and clear for reads in mode 1
// (batch opens).
#pragma once
#include <windows.h>
#include "bapi.h"

class NXBZLINK_API BFL_CZumReadOvserver {
public:
    BFL_CZumReadOvserver();
    ~BFL_CZumReadOvserver();
    BFL_CZumReadOvserver(const BFL_CZumReadOvserver&) = delete;
    BFL_CZumReadOvserver& operator=(const BFL_CZumReadOvserver&) = delete;

    BOOL IsInjusticeZum() const { return m_bIllegal; }
    BOOL IsMessageFlag() const { return m_bMessage; }
    void ClearStatus() { m_bIllegal = m_bMessage = FALSE; }
    // Hands the report on to the observer around this one (when there is
    // one) and clears it here: an open inside another leaves the report
    // to its caller.
    void PassOut();

    // Called by the reader.
    static void ReportIllegal(BOOL bMessage);

private:
    BOOL m_bIllegal;
    BOOL m_bMessage;
    BFL_CZumReadOvserver* m_pOuter;
};

// TRUE when the file is a Quon drawing written by a newer version.
NXBZLINK_API BOOL bflIvZumIsIllegalVersion(const char* path);

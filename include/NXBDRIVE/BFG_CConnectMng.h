// The connection group of the drawing driver: figures made or changed
// between Begin and End belong to one connection group, whose figure
// links the driver settles at End. This model keeps no links between
// figures, so a group is a bracket: Begin and End nest (End of a group
// that was not begun does nothing), the destructor ends a group still
// begun, and both are recorded in the trace ("BFG_CConnectMng::Begin(
// restart)", "BFG_CConnectMng::End()").
#pragma once
#include <windows.h>
#include "bapi.h"

class NXBDRIVE_API BFG_CConnectMng {
public:
    explicit BFG_CConnectMng(int restart = 0);
    ~BFG_CConnectMng();
    BFG_CConnectMng(const BFG_CConnectMng&) = delete;
    BFG_CConnectMng& operator=(const BFG_CConnectMng&) = delete;
    void Begin();
    void End();
    // Groups begun and not yet ended, in the whole process.
    static int GetDepth();

private:
    int m_nRestart;
    BOOL m_bBegun;
};

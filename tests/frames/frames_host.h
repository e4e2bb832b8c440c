// The frames test host: the program's MDI main frame (menu and
// accelerator table 128) with its document template, in the test's own
// process, for the frame sets that a converter-mode start never loads.
//
//   CFramesHost& host = CFramesHost::Get();
//   host.Start();                    // data folders, template, main frame
//   host.Facade().Initialize();      // the base manager and its frame set
//   host.Facade().ChangeFrameSet(1); // the main program's set, attached
//   ...
//   host.Stop();                     // releases the sets, the frame goes
//
// The data root is a folder of the process's own below the temporary
// folder, emptied by Start, so the user's ".FRM" and "ACCEL.DAT" files of
// one test program are its own. The shipped program has no way to reach
// any of this: it lives only in the frames tests.
#pragma once
#include <windows.h>
#include "VelkBase.h"
#include "VelkApp.h"
#include "VelkMainFrm.h"
#include "BFR_CFrameAccess.h"
#include "BFR_CFrameManager.h"

class CFramesHost {
public:
    static CFramesHost& Get();

    // The main frame, shown at (0, 0) 1200 x 900, and the program's
    // document template; the facade starts without frame sets.
    BOOL Start();
    // Releases the frame sets (ChangeFrameSet(0), Terminate) and destroys
    // the frame.
    void Stop();
    BOOL IsStarted() const { return m_pFrame != nullptr; }

    CVelkMainFrame* Frame() const { return m_pFrame; }
    BFR_CFrameAccess& Facade() const { return BFR_CFrameAccess::Get(); }
    BFR_CFrameManager* Active() const { return Facade().GetActiveManager(); }
    BFR_CFrameManager* Base() const { return Facade().GetBaseManager(); }
    // The user's frame file and the data folders of this process.
    CString FrameFile() const;
    CString UserFolder() const { return BGB_sCSys.GetDir_User(); }
    // Deletes the user's ".FRM" and "ACCEL.DAT".
    void RemoveUserFiles() const;
    // Sends and posts pending messages (posted notifications included).
    static void Pump();

private:
    CFramesHost() = default;
    CVelkMainFrame* m_pFrame = nullptr;
};

// The command library's temporary display figures (the driver's sets of
// bdsptemp.h): a set made from one form or a list of forms is shown in
// every window of its drawing at once (the windows are repainted), and
// deleting it repaints them again. Each call is recorded in the trace:
// "bclbDspTempFig(zid,forms)=handle" and "bclbDspTempDel(handle)".
#pragma once
#include <windows.h>
#include "bapi.h"
#include "NXBDRIVE/bdsptemp.h"
#include "NXBDRIVE/bfrm.h"

// The handle of the new set (of copies of the forms); NULL without display
// information or forms.
NXBCMDLB_API void* bclbDspTempFig(WORD zid, const BDP_CTempInf* pInf, const B_CForm* pForm);
NXBCMDLB_API void* bclbDspTempFig(WORD zid, const BDP_CTempInf* pInf, B_CFormList* pForms);
// FALSE for a handle that names no live set (nothing happens then).
NXBCMDLB_API BOOL bclbDspTempDel(void* handle);

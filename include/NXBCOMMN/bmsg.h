// Message service of the base libraries.
//
// bmsgSet(id, kind, text, ..., NULL) prepares message id: its text comes
// from the message table (placeholders %1 .. %9 take the inserted texts in
// order; texts with no placeholder are left out); a number that has no
// entry gets a plain text of ours naming the number, followed by the
// inserted texts. The kind is kept (bmsgGetKind). The entry gives the
// buttons; every message that asks a question has a question's buttons in
// its entry, and kind 2 (a question) gets Yes/No for an entry that shows
// only OK and for a number without an entry; every other kind of a number
// without an entry shows OK. The call answers nonzero when the message was
// prepared (0 for the id 0) and leaves a pending status: 1 for a box, 2 for
// a status-bar text.
//
// bmsgDispMsgBox(flag) shows the prepared message in a message box and
// answers the button (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7); flag 1 makes
// the box system-modal. In job mode of the operation manager, in the
// batch modes 1..3 and in the open modes 1..3 of the system object no box
// appears: the answer is the message's default button. Otherwise a
// scripted answer under "bmsgDispMsgBox" is taken (tests), and a process
// without a person (lscriptIsUnattended) fails at once without one.
// Every display is recorded in the trace as
//   bmsgDispMsgBox(0xID,text)=answer   bmsgDispStsBar(0xID,text)
// and clears the pending status; the current message number stays until
// the next bmsgSet or bmsgClear.
#pragma once
#include <windows.h>
#include "bapi.h"

NXBCOMMN_API int bmsgSet(DWORD id, int kind, const char* text = nullptr, ...);
NXBCOMMN_API int bmsgDispMsgBox(int flag);
NXBCOMMN_API void bmsgDispStsBar();
// 0 nothing pending, 1 a box, 2 a status-bar text.
NXBCOMMN_API int bmsgGetSts();
NXBCOMMN_API DWORD bmsgGetMsgNo();
NXBCOMMN_API int bmsgGetKind();
// The text of the prepared message (empty when none).
NXBCOMMN_API const char* bmsgGetText();
NXBCOMMN_API void bmsgClear();
// The button style a message number is shown with (MB_* bits).
NXBCOMMN_API UINT bmsgGetStyle(DWORD id, int kind);

// The message box of the start-up time: text, caption and MB_* style as
// given (flag 1 makes it system-modal). The same rules as bmsgDispMsgBox:
// no box in job, batch or open modes (the default button answers), a
// scripted answer under "BdlInitTimeMessageBox", and a process without a
// person fails at once without one. Recorded in the trace as
//   BdlInitTimeMessageBox(text,0xSTYLE)=answer
NXBCOMMN_API int BdlInitTimeMessageBox(const char* text, const char* caption, UINT style, int flag);

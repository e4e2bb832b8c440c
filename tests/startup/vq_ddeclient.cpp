// A DDE client in a process of its own for the DDE server tests:
//   vq_ddeclient <server window (hex)> <service> <topic> <command> [noinit]
// initiates a conversation with the server window, posts one execute
// request with the command text, waits for its acknowledgement and ends
// the conversation. With "noinit" it posts the execute request without an
// initiation. Exit codes: 0 done, 2 no answer to the initiation, 3 no
// acknowledgement of the execute request, 1 bad arguments.
#include <windows.h>
#include <dde.h>
#include <cstdlib>
#include <cstring>

static HWND g_hServer = nullptr;
static bool g_bInitAck = false;
static bool g_bExecAck = false;
static bool g_bTerminated = false;

static LRESULT CALLBACK ClientProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    switch (m) {
    case WM_DDE_ACK:
        if (!g_bInitAck) {
            g_bInitAck = true;
            g_hServer = (HWND)w;
            GlobalDeleteAtom(LOWORD(l));
            GlobalDeleteAtom(HIWORD(l));
        } else {
            UINT_PTR lo = 0, hi = 0;
            UnpackDDElParam(WM_DDE_ACK, l, &lo, &hi);
            FreeDDElParam(WM_DDE_ACK, l);
            GlobalFree((HGLOBAL)hi);
            g_bExecAck = true;
        }
        return 0;
    case WM_DDE_TERMINATE:
        g_bTerminated = true;
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

static bool PumpUntil(const bool& flag, DWORD ms)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (!flag && GetTickCount() - start < ms) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (!flag) MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return flag;
}

int WINAPI WinMain(HINSTANCE hInst, HINSTANCE, LPSTR, int)
{
    if (__argc < 5) return 1;
    HWND hTarget = (HWND)(UINT_PTR)strtoul(__argv[1], nullptr, 16);
    const char* pszService = __argv[2];
    const char* pszTopic = __argv[3];
    const char* pszCommand = __argv[4];
    bool bNoInit = __argc > 5 && strcmp(__argv[5], "noinit") == 0;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = ClientProc;
    wc.hInstance = hInst;
    wc.lpszClassName = "VqDdeClient";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowA("VqDdeClient", "", 0, 0, 0, 0, 0, nullptr, nullptr, hInst, nullptr);

    if (bNoInit) {
        g_bInitAck = true;
        g_hServer = hTarget;
    } else {
        ATOM aService = GlobalAddAtomA(pszService);
        ATOM aTopic = GlobalAddAtomA(pszTopic);
        SendMessageA(hTarget, WM_DDE_INITIATE, (WPARAM)hWnd, MAKELPARAM(aService, aTopic));
        GlobalDeleteAtom(aService);
        GlobalDeleteAtom(aTopic);
        if (!g_bInitAck) return 2;
    }
    // the block is larger than the text: what follows its zero is no text
    size_t n = strlen(pszCommand) + 1;
    HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n + 16);
    char* p = (char*)GlobalLock(hData);
    memset(p, 'X', n + 16);
    memcpy(p, pszCommand, n);
    GlobalUnlock(hData);
    PostMessageA(g_hServer, WM_DDE_EXECUTE, (WPARAM)hWnd, (LPARAM)hData);
    if (!PumpUntil(g_bExecAck, 30000)) return 3;
    if (!bNoInit) {
        PostMessageA(g_hServer, WM_DDE_TERMINATE, (WPARAM)hWnd, 0);
        PumpUntil(g_bTerminated, 5000);
    }
    DestroyWindow(hWnd);
    return 0;
}

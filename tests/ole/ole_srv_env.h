// The test OLE server (vq_olesrv) registered in the test prefix for one
// test program, and what the item tests read of its objects: the picture
// state in an item's storage, the colour an item draws, messages served
// until something happened.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <cstring>
#include <functional>
#include <string>
#include "afx/afxole.h"

namespace oletest {

// The class of the test server's picture objects.
inline const char* TestServerClsidText() { return "{7E1F3C52-9A4B-4D6E-8C21-3B5A7D9E0F14}"; }
inline CLSID TestServerClsid()
{
    CLSID c;
    ::CLSIDFromString(L"{7E1F3C52-9A4B-4D6E-8C21-3B5A7D9E0F14}", &c);
    return c;
}

// Runs vq_olesrv with the arguments and waits for it; its exit code.
inline int RunServer(const std::string& args)
{
    std::string cmd = "vq_olesrv.exe " + args;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -2;
    ::CloseHandle(pi.hThread);
    DWORD r = ::WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = (DWORD)-1;
    if (r == WAIT_OBJECT_0) ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
    return (int)code;
}

// The class registered for the life of the object (a test suite).
struct TestServerRegistration {
    TestServerRegistration() { ok = RunServer(std::string("/RegServer ") + TestServerClsidText()) == 0; }
    ~TestServerRegistration() { RunServer(std::string("/UnregServer ") + TestServerClsidText()); }
    bool ok;
};

// Serves this thread's messages until the condition holds or the time is
// up; whether it held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (done()) return true;
        if (::GetTickCount() - start >= ms) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// The test server's record in a storage ("VQPicture": colour, counter,
// extent); false when there is none.
struct PictureState {
    DWORD color = 0, counter = 0;
    LONG cx = 0, cy = 0;
};
inline bool ReadPictureState(LPSTORAGE stg, PictureState* out)
{
    if (!stg) return false;
    IStream* s = nullptr;
    if (FAILED(stg->OpenStream(L"VQPicture", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) return false;
    BYTE rec[20] = {};
    ULONG got = 0;
    s->Read(rec, sizeof rec, &got);
    s->Release();
    if (got != sizeof rec || memcmp(rec, "VQPC", 4) != 0) return false;
    memcpy(&out->color, rec + 4, 4);
    memcpy(&out->counter, rec + 8, 4);
    memcpy(&out->cx, rec + 12, 4);
    memcpy(&out->cy, rec + 16, 4);
    return true;
}

// The colour near the corner of what the item draws into a 64 x 64 bitmap
// on white; CLR_INVALID when it drew nothing.
inline COLORREF DrawnColor(COleClientItem* item)
{
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 64, 64);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT rc = {0, 0, 64, 64};
    ::FillRect(dc, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    CDC cdc;
    cdc.Attach(dc);
    BOOL drawn = item->Draw(&cdc, &rc);
    cdc.Detach();
    COLORREF c = drawn ? ::GetPixel(dc, 6, 6) : CLR_INVALID;
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    return c;
}

}  // namespace oletest

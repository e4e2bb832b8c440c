// Real message boxes in tests: a watcher of the boxes that the calling
// thread shows. It learns of each box when it is activated (a CBT hook of
// the thread); once the box runs its own message loop (a timer of the
// thread), it records the buttons the box really has (its visible button
// controls, by id) and its texts, and presses a button: the one asked for
// when the box has it, otherwise the box's OK or Cancel, so that a box never
// waits for a person. The test then checks what was shown.
//
// The layers let a box appear only when the process is attended; a test
// that wants the real box turns "unattended" off while the watcher lives.
#pragma once
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "BRENORST/ltrace.h"

namespace vqbox {

struct Shown {
    std::vector<int> buttons;   // control ids (IDOK, IDCANCEL, IDYES, IDNO, ...), in window order
    std::string text;           // the texts of its static controls, one after the other
    int pressed = 0;
};

class Watcher {
public:
    explicit Watcher(int press) : m_press(press), m_wasUnattended(lscriptIsUnattended())
    {
        Self() = this;
        lscriptSetUnattended(FALSE);
        m_hook = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
    }
    ~Watcher()
    {
        if (m_timer) KillTimer(nullptr, m_timer);
        if (m_hook) UnhookWindowsHookEx(m_hook);
        lscriptSetUnattended(m_wasUnattended);
        Self() = nullptr;
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool Hooked() const { return m_hook != nullptr; }
    std::vector<Shown> boxes;

private:
    static Watcher*& Self()
    {
        static Watcher* w = nullptr;
        return w;
    }
    static BOOL CALLBACK Collect(HWND h, LPARAM p)
    {
        Shown& s = *(Shown*)p;
        char cls[32] = "";
        GetClassNameA(h, cls, sizeof(cls));
        // The box itself is not shown yet when it is activated: the
        // controls' own style tells which of them it shows.
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE)) return TRUE;
        if (lstrcmpiA(cls, "Button") == 0) s.buttons.push_back(GetDlgCtrlID(h));
        if (lstrcmpiA(cls, "Static") == 0) {
            char t[1024] = "";
            GetWindowTextA(h, t, sizeof(t));
            s.text += t;
        }
        return TRUE;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l)
    {
        try {
            Watcher* self = Self();
            if (code == HCBT_ACTIVATE && self) self->Note((HWND)w);
        } catch (...) {
        }
        return CallNextHookEx(nullptr, code, w, l);
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        try {
            if (Watcher* self = Self()) self->TakeAll();
        } catch (...) {
        }
    }
    void Note(HWND box)
    {
        char cls[32] = "";
        GetClassNameA(box, cls, sizeof(cls));
        if (lstrcmpA(cls, "#32770") != 0 || std::find(m_seen.begin(), m_seen.end(), box) != m_seen.end()) return;
        m_seen.push_back(box);
        m_waiting.push_back(box);
        if (!m_timer) m_timer = SetTimer(nullptr, 0, 20, Tick);
    }
    void TakeAll()
    {
        std::vector<HWND> boxes;
        boxes.swap(m_waiting);
        for (HWND b : boxes)
            if (IsWindow(b)) Take(b);
    }
    void Take(HWND box)
    {
        Shown s;
        EnumChildWindows(box, Collect, (LPARAM)&s);
        auto has = [&](int id) { return std::find(s.buttons.begin(), s.buttons.end(), id) != s.buttons.end(); };
        s.pressed = has(m_press) ? m_press : has(IDCANCEL) ? IDCANCEL : IDOK;
        boxes.push_back(s);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(s.pressed, BN_CLICKED), (LPARAM)GetDlgItem(box, s.pressed));
    }

    int m_press;
    BOOL m_wasUnattended;
    HHOOK m_hook = nullptr;
    UINT_PTR m_timer = 0;
    std::vector<HWND> m_seen, m_waiting;
};

}  // namespace vqbox

// CVelkOleState: the application's OLE state object, stored in the system
// object for the base OLE library, and the handler of the main frame's OLE
// item requests (WM_USER+0x12C).
#pragma once
#include <windows.h>
#include "afx/afx.h"

class CVelkOleHeld {
public:
    virtual ~CVelkOleHeld() = default;
};

class CVelkOleState {
public:
    CVelkOleState();
    ~CVelkOleState();

    // Slot of the system object set, notification 50 broadcast.
    void Register();

    // Answers 0 for every handled code and 1 for codes outside the table.
    int OnOleItemRequest(int nCode, void* pRecord);

    BYTE GetFlag() const { return m_byFlag; }
    void SetFlag(BYTE b) { m_byFlag = b; }
    void DeleteHeldObject();
    CVelkOleHeld* GetHeldObject() const { return m_pHeld; }

    // Registration of the drawing type as an OLE server (register and
    // unregister starts).
    static void UpdateServerRegistry(CDocTemplate* pTemplate, BOOL bRegister);

private:
    double m_area[4];
    CVelkOleHeld* m_pHeld = nullptr;
    BYTE m_byFlag = 1;
    DWORD m_dw[2] = {0, 0};
};

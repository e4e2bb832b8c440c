// Attribute describers: objects that turn one attribute record of a figure
// into lines of readable text (the attribute dump of a figure).
//
// Every describer registers itself when it is made and leaves the registry
// when it is destroyed; a library contributes describers as static objects.
// bcmDebugFigAttr asks every registered describer, in the order they were
// made, and collects the lines of each one that takes the attribute.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "afx/afxstr.h"

// What the drawing driver tells about one attribute record.
struct tagBFG_AttrInf {
    DWORD no;     // attribute number
    DWORD size;   // bytes of the record
};

// The most lines one describer may write.
#define BCM_DEBUG_MAXLINES 64

class NXBCOMMN_API BCM_CDebugFigAttr {
public:
    BCM_CDebugFigAttr();
    virtual ~BCM_CDebugFigAttr();
    BCM_CDebugFigAttr(const BCM_CDebugFigAttr&) = delete;
    BCM_CDebugFigAttr& operator=(const BCM_CDebugFigAttr&) = delete;
    // Formats lines 0, 1, ... of the record into lines (room for
    // BCM_DEBUG_MAXLINES); the number written, 0 when this describer does
    // not take the attribute. kind is the figure kind (its low 16 bits
    // count); reserved is not read.
    virtual int Describe(const BYTE* record, const tagBFG_AttrInf& info, DWORD kind, DWORD reserved,
                         CString* lines) = 0;
};

// The describers registered now, in the order they were made.
NXBCOMMN_API std::vector<BCM_CDebugFigAttr*> bcmDebugFigAttrList();
// The lines of every describer that takes the record, in registry order.
NXBCOMMN_API std::vector<CString> bcmDebugFigAttr(const BYTE* record, const tagBFG_AttrInf& info, DWORD kind);

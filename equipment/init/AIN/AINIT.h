// Exported procedures of the equipment start-up library (undecorated names
// at ordinals 1000 to 1005).
#pragma once
#include <windows.h>
#include "bapi.h"
#include "afx/afxstr.h"

class CStringArray;

extern "C" {
EQINIT_API int EquipmentMainProc(unsigned long mode, unsigned long second);
EQINIT_API int CheckSabunExistence(unsigned short zid);
EQINIT_API void ClearSabunExistence(unsigned short zid);
EQINIT_API int EquipmentUpdateProc(CString version, CString text, CString key);
EQINIT_API int EquipmentUpdateProcEx(CString version, CString text, CString key,
                                     const CStringArray* list, int flag);
}
// Not extern "C" (it answers a class object), yet exported under its bare
// name only, so that the export table holds nothing beside the ordinals
// 1000 to 1005: the function's symbol is that name (an assembler label),
// the module definition file exports it, and importers name it the same
// way (their import reference gets the platform's prefix added, hence the
// label without the leading underscore there).
#if defined(NXAINIT_BUILD) || defined(NXSINIT_BUILD)
CString EquipmentConvFilePath(const CString& name) __asm__("_EquipmentConvFilePath");
#else
EQINIT_API CString EquipmentConvFilePath(const CString& name) __asm__("EquipmentConvFilePath");
#endif

/*
 * Compares the module that holds a code address with the running executable and with the module
 * holding bgbIsAplCode itself, leaving the modules' reference counts unchanged.
 */
#include "bgbmodule.h"

BOOL bgbIsAplCode(const void* code)
{
    HMODULE mod = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)code, &mod))
        return TRUE;   // its module is gone: never call it again
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&bgbIsAplCode, &self);
    return mod != GetModuleHandleA(nullptr) && mod != self;
}

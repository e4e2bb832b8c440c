// The component store of a drawing.
//
// While a drawing is open its components are kept in a temporary file of
// the store's own; the store holds that file open (not shared for writing
// or deleting) from OpenFileTemp to CloseFileTemp, so the file can be
// moved or deleted only after the store let it go. The drawing owns its
// store (BGB_CZum::CreateComp).
#pragma once
#include <windows.h>
#include <string>
#include "bapi.h"

class NXBCOMMN_API BCO_CComp {
public:
    BCO_CComp();
    ~BCO_CComp();
    BCO_CComp(const BCO_CComp&) = delete;
    BCO_CComp& operator=(const BCO_CComp&) = delete;

    // Opens (creating it when missing) the temporary file at path; FALSE
    // when it cannot be opened. An open file is closed first.
    BOOL OpenFileTemp(const char* path);
    void CloseFileTemp();
    BOOL IsFileTempOpen() const { return m_hTemp != INVALID_HANDLE_VALUE; }
    const char* GetFileTempPath() const { return m_path.c_str(); }

private:
    HANDLE m_hTemp;
    std::string m_path;
};

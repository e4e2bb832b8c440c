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

// Component sections of OLE native data: the components of a drawing, or
// of the components its selected figures use, as the record stream
// carries them after the section's 16-byte header {16, 4, m, 0}. This
// model keeps no components, so the writers write nothing (and answer 0
// bytes); the reader passes over the section's m bytes, from start to
// end: -1 when end lies before start or beyond the data (the stream is
// left where it was), else 0 with the stream at end. Recorded in the
// trace.
class B_CFSEQBASE;
class BGB_CZum;
class BCM_CVersion;
NXBCOMMN_API int bcompWriteZumCompSection(BGB_CZum* zum, B_CFSEQBASE* writer);
NXBCOMMN_API int bcompWriteZumCompSectionArray(const DWORD* codes, int count, BGB_CZum* zum, B_CFSEQBASE* writer);
NXBCOMMN_API int bcompReadZumCompSection(const char* file, const BCM_CVersion& version, BGB_CZum* zum,
                                         B_CFSEQBASE* reader, DWORD start, DWORD end);

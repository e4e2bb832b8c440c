// The component store of a drawing (see BCO_CComp.h).
#include "NXBCOMMN/BCO_CComp.h"
#include "BRENORST/ltrace.h"
#include "NXBCOMMN/BGB_CZum.h"
#include "NXBLIBRY/B_CFSEQ.h"

// INVALID_HANDLE_VALUE, not null, marks the closed state, because that is what CreateFileA returns
// on failure.
BCO_CComp::BCO_CComp() : m_hTemp(INVALID_HANDLE_VALUE) {}

BCO_CComp::~BCO_CComp()
{
    CloseFileTemp();
}

BOOL BCO_CComp::OpenFileTemp(const char* path)
{
    // The earlier file is closed before the path is checked, so a failed call leaves the store
    // closed, not on the old file.
    CloseFileTemp();
    if (!path || !*path) return FALSE;
    // OPEN_ALWAYS keeps the contents of an existing file and creates a missing one. Others may
    // read the file meanwhile but not write it.
    m_hTemp = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hTemp == INVALID_HANDLE_VALUE) return FALSE;
    m_path = path;
    return TRUE;
}

void BCO_CComp::CloseFileTemp()
{
    // Lets OpenFileTemp and the destructor call this without checking whether a file is open.
    if (m_hTemp == INVALID_HANDLE_VALUE) return;
    ltraceCall("BCO_CComp::CloseFileTemp");
    ::CloseHandle(m_hTemp);
    m_hTemp = INVALID_HANDLE_VALUE;
}

int bcompWriteZumCompSection(BGB_CZum* zum, B_CFSEQBASE*)
{
    ltraceCall("bcompWriteZumCompSection", "%u", zum ? zum->GetId() : 0);
    return 0;
}

int bcompWriteZumCompSectionArray(const DWORD*, int count, BGB_CZum* zum, B_CFSEQBASE*)
{
    ltraceCall("bcompWriteZumCompSectionArray", "%d,%u", count, zum ? zum->GetId() : 0);
    return 0;
}

int bcompReadZumCompSection(const char*, const BCM_CVersion&, BGB_CZum* zum, B_CFSEQBASE* reader, DWORD start,
                            DWORD end)
{
    ltraceCall("bcompReadZumCompSection", "%u,%lu,%lu", zum ? zum->GetId() : 0, (unsigned long)start,
               (unsigned long)end);
    // The section must end within both the data and the reader's limit, where 0xFFFFFFFF stands
    // for no limit.
    if (!reader || end < start || end > reader->GetSize() || (reader->GetLimit() != 0xFFFFFFFF && end > reader->GetLimit()))
        return -1;
    return reader->Seek((LONG)end, FILE_BEGIN) == 0 ? 0 : -1;
}

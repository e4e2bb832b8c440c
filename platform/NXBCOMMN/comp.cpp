// The component store of a drawing (see BCO_CComp.h).
#include "NXBCOMMN/BCO_CComp.h"
#include "BRENORST/ltrace.h"

BCO_CComp::BCO_CComp() : m_hTemp(INVALID_HANDLE_VALUE) {}

BCO_CComp::~BCO_CComp()
{
    CloseFileTemp();
}

BOOL BCO_CComp::OpenFileTemp(const char* path)
{
    CloseFileTemp();
    if (!path || !*path) return FALSE;
    m_hTemp = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hTemp == INVALID_HANDLE_VALUE) return FALSE;
    m_path = path;
    return TRUE;
}

void BCO_CComp::CloseFileTemp()
{
    if (m_hTemp == INVALID_HANDLE_VALUE) return;
    ltraceCall("BCO_CComp::CloseFileTemp");
    ::CloseHandle(m_hTemp);
    m_hTemp = INVALID_HANDLE_VALUE;
}

// CFile over a Win32 handle, its status, and CMemFile.
#include "afx/afxfile.h"
#include "afx/afxadv.h"
#include <string.h>
#include <stdlib.h>

// Wraps a Win32 file handle and offers the same calls over memory. Open() reports failure by its
// result and pError, while the later operations throw a CFileException carrying the system code
// and m_strFileName. Close() and Abort() both empty the object so that it can be opened again.
// CMemFile works on a buffer with a size and a position, and gets its memory through Alloc(),
// Realloc() and Free(); CSharedFile supplies these from global memory, so the finished block can
// be handed on as an HGLOBAL.
const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

// Passes the error on twice, as the mapped cause and as the raw code. The caller hands in the code
// because a later system call could overwrite the last error.
[[noreturn]] void throwOs(DWORD err, const CString& name)
{
    AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(err)), static_cast<LONG>(err), name);
}

} // namespace

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

// The handle stays the caller's as far as the destructor goes: it is not closed there. An explicit
// Close() or Abort() does close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// A constructor has no result to return, so the failure that Open() stores in the local e is
// thrown as a new exception on the heap.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Abort() ignores a failing CloseHandle(), whereas Close() would throw, which a destructor
    // must not do.
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) Abort();
}

// A file already open is closed first, even if the new open then fails. On failure the handle
// stays invalid, and without pError the FALSE result is the only sign.
BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_hFile != INVALID_HANDLE_VALUE) Abort();
    m_strFileName = lpszFileName;
    DWORD access = 0;
    // The two low bits hold the access mode; the combination that matches none of the three is
    // refused before the system is asked.
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
        if (pError) {
            pError->m_cause = CFileException::genericException;
            pError->m_lOsError = ERROR_INVALID_PARAMETER;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    DWORD share = 0;
    // An unknown sharing value keeps share at 0, the strictest setting: nobody else may open the
    // file.
    switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: break;
    }
    SECURITY_ATTRIBUTES sa = { sizeof(sa), nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE };
    DWORD create = OPEN_EXISTING;
    // With modeCreate an existing file is emptied unless modeNoTruncate is given too. Without
    // modeCreate the file must exist, and modeNoTruncate has no effect.
    if (nOpenFlags & modeCreate) create = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attrs = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osNoBuffer) attrs |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough) attrs |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) attrs |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) attrs |= FILE_FLAG_SEQUENTIAL_SCAN;
    HANDLE h = CreateFileA(lpszFileName, access, share, &sa, create, attrs, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = GetLastError();
        if (pError) {
            pError->m_lOsError = static_cast<LONG>(err);
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(err));
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    // the full path, as the framework keeps it
    char full[MAX_PATH];
    LPSTR part = nullptr;
    // On success n is the length without the closing zero; for a path that does not fit it is the
    // size needed. In that case, or on failure, the name stays as the caller gave it and the open
    // still succeeds.
    DWORD n = GetFullPathNameA(lpszFileName, MAX_PATH, full, &part);
    if (n > 0 && n < MAX_PATH) m_strFileName = full;
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero = {}, pos = {};
    // A move by zero bytes from the current place changes nothing and reports where the file
    // pointer stands.
    if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) throwOs(GetLastError(), m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

// Cuts after the last of the three separators: "C:\dir/a.txt" and "C:a.txt" both give "a.txt". A
// name without separators leaves i at -1 and comes back whole.
CString CFile::GetFileName() const
{
    CString path = GetFilePath();
    int i = path.ReverseFind('\\');
    int j = path.ReverseFind('/');
    if (j > i) i = j;
    int k = path.ReverseFind(':');
    if (k > i) i = k;
    return i >= 0 ? path.Mid(i + 1) : path;
}

// Only the last extension goes: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty title.
CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

// Changes just the stored name, which GetFileName() and later exceptions use. The open file is
// neither renamed nor reopened.
void CFile::SetFilePath(LPCSTR lpszNewName)
{
    m_strFileName = lpszNewName;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER off, pos = {};
    off.QuadPart = lOff;
    // An unknown origin has been mapped to FILE_END above, so it must be caught here before the
    // pointer moves.
    if (nFrom > end || !SetFilePointerEx(m_hFile, off, &pos, method))
        throwOs(nFrom > end ? ERROR_INVALID_PARAMETER : GetLastError(), m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

// SetEndOfFile() cuts or extends at the file pointer, so the pointer has to go there first. It is
// put back if the old place lies before the new end: from 10 with length 100 it returns to 10,
// with length 4 it stays at 4.
void CFile::SetLength(ULONGLONG dwNewLen)
{
    ULONGLONG keep = GetPosition();
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile)) throwOs(GetLastError(), m_strFileName);
    if (keep < dwNewLen) Seek(static_cast<LONGLONG>(keep), begin);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(m_hFile, &size)) throwOs(GetLastError(), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

// At the end of the file the result is smaller than nCount, or 0, and no exception is thrown;
// callers must check the count.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &got, nullptr)) throwOs(GetLastError(), m_strFileName);
    return got;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    DWORD put = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &put, nullptr)) throwOs(GetLastError(), m_strFileName);
    // a short write means the disk is full
    if (put != nCount) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // The system takes each 64-bit number in two halves: position 0x100000005 goes as low 5 and
    // high 1.
    ULARGE_INTEGER p, c;
    p.QuadPart = dwPos;
    c.QuadPart = dwCount;
    if (!LockFile(m_hFile, p.LowPart, p.HighPart, c.LowPart, c.HighPart)) throwOs(GetLastError(), m_strFileName);
}

// Windows wants the very range that was locked; part of it, or two adjoining ranges in one call,
// will not do.
void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    ULARGE_INTEGER p, c;
    p.QuadPart = dwPos;
    c.QuadPart = dwCount;
    if (!UnlockFile(m_hFile, p.LowPart, p.HighPart, c.LowPart, c.HighPart)) throwOs(GetLastError(), m_strFileName);
}

// Closes without reporting errors. The ownership flag goes with the handle, so the destructor has
// nothing more to do.
void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::Flush()
{
    if (m_hFile == INVALID_HANDLE_VALUE) return;
    if (!FlushFileBuffers(m_hFile)) throwOs(GetLastError(), m_strFileName);
}

void CFile::Close()
{
    BOOL ok = TRUE;
    DWORD err = 0;
    if (m_hFile != INVALID_HANDLE_VALUE) {
        ok = CloseHandle(m_hFile);
        if (!ok) err = GetLastError();
    }
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    // The name is saved because the object is emptied before the throw. Even after a failed close
    // the file counts as closed, and a second Close() does nothing.
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (!ok) throwOs(err, name);
}

// -- status --------------------------------------------------------------------------

namespace {

BOOL fillStatus(const WIN32_FILE_ATTRIBUTE_DATA& d, LPCSTR fullName, CFileStatus& s)
{
    s.m_ftCreation = d.ftCreationTime;
    s.m_ftLastWrite = d.ftLastWriteTime;
    s.m_ftLastAccess = d.ftLastAccessTime;
    s.m_ctime = CTime(d.ftCreationTime);
    s.m_mtime = CTime(d.ftLastWriteTime);
    s.m_atime = CTime(d.ftLastAccessTime);
    ULARGE_INTEGER size;
    // The size is joined from its halves: high 1 and low 0 make 4294967296 bytes.
    size.LowPart = d.nFileSizeLow;
    size.HighPart = d.nFileSizeHigh;
    s.m_size = size.QuadPart;
    // Only the low eight attribute bits fit; SetStatus() takes the higher ones from the file
    // itself.
    s.m_attribute = static_cast<BYTE>(d.dwFileAttributes & 0xFF);
    s.m_padding = 0;
    lstrcpynA(s.m_szFullName, fullName ? fullName : "", MAX_PATH);
    return TRUE;
}

// The time to put back: the exact one read when the CTime was not changed.
FILETIME chooseTime(const CTime& t, const FILETIME& exact)
{
    FILETIME ft;
    // A CTime counts whole seconds and a FILETIME steps of 100 nanoseconds, so converting an
    // unchanged time back would lose the fraction. An exact time of zero counts as not read.
    if ((exact.dwLowDateTime || exact.dwHighDateTime) && CTime(exact) == t) return exact;
    t.GetAsFileTime(ft);
    return ft;
}

} // namespace

// The status is reset first, so a failure leaves no values of an earlier file. The handle's data
// is moved into the structure used for names, and fillStatus() serves both forms.
BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus{};
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(m_hFile, &info)) return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA d;
    d.dwFileAttributes = info.dwFileAttributes;
    d.ftCreationTime = info.ftCreationTime;
    d.ftLastAccessTime = info.ftLastAccessTime;
    d.ftLastWriteTime = info.ftLastWriteTime;
    d.nFileSizeHigh = info.nFileSizeHigh;
    d.nFileSizeLow = info.nFileSizeLow;
    return fillStatus(d, m_strFileName, rStatus);
}

BOOL PASCAL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus{};
    if (!lpszFileName || !*lpszFileName) return FALSE;
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(lpszFileName, MAX_PATH, full, nullptr);
    // A path too long for the buffer is reported as FALSE, the same as a missing file.
    if (n == 0 || n >= MAX_PATH) return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(full, GetFileExInfoStandard, &d)) return FALSE;
    return fillStatus(d, full, rStatus);
}

// Times are set before attributes, since the new attributes may make the file read-only.
void PASCAL CFile::SetStatus(LPCSTR lpszFileName, const CFileStatus& status)
{
    DWORD attrs = GetFileAttributesA(lpszFileName);
    if (attrs == INVALID_FILE_ATTRIBUTES) throwOs(GetLastError(), lpszFileName);
    // a read-only file cannot take new times: the flag is cleared while
    // they are set, and put back if setting them fails
    bool cleared = false;
    if (attrs & FILE_ATTRIBUTE_READONLY) cleared = SetFileAttributesA(lpszFileName, attrs & ~FILE_ATTRIBUTE_READONLY) != 0;
    // A modification time of zero means that all three times stay as they are, even if the other
    // two are given.
    if (status.m_mtime.GetTime() != 0) {
        // The right to write attributes is enough for setting times, and the backup flag lets a
        // directory be opened as well.
        HANDLE h = CreateFileA(lpszFileName, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        BOOL ok = h != INVALID_HANDLE_VALUE;
        DWORD err = ok ? 0 : GetLastError();
        if (ok) {
            FILETIME w = chooseTime(status.m_mtime, status.m_ftLastWrite);
            // A missing access or creation time takes the modification time.
            FILETIME a = status.m_atime.GetTime() ? chooseTime(status.m_atime, status.m_ftLastAccess) : w;
            FILETIME c = status.m_ctime.GetTime() ? chooseTime(status.m_ctime, status.m_ftCreation) : w;
            ok = SetFileTime(h, &c, &a, &w);
            if (!ok) err = GetLastError();
            CloseHandle(h);
        }
        if (!ok) {
            // err was saved earlier because this call may change the last error.
            if (cleared) SetFileAttributesA(lpszFileName, attrs);
            throwOs(err, lpszFileName);
        }
    }
    // the low byte comes from the status, the rest stays as it was
    DWORD newAttrs = (static_cast<DWORD>(status.m_attribute) & 0xFF) | (attrs & ~static_cast<DWORD>(0xFF));
    // FILE_ATTRIBUTE_NORMAL is valid only alone: 0xA0 becomes 0x20 here. With no attribute left,
    // the next line uses it to say so.
    if (newAttrs & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL)) newAttrs &= ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
    if (newAttrs == 0) newAttrs = FILE_ATTRIBUTE_NORMAL;
    // If the read-only flag was cleared above, the disk no longer matches attrs, so the attributes
    // are written even when newAttrs equals attrs.
    if ((newAttrs != attrs || cleared) && !SetFileAttributesA(lpszFileName, newAttrs))
        throwOs(GetLastError(), lpszFileName);
}

void PASCAL CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName)
{
    if (!MoveFileA(lpszOldName, lpszNewName)) throwOs(GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCSTR lpszFileName)
{
    if (!DeleteFileA(lpszFileName)) throwOs(GetLastError(), lpszFileName);
}

// -- CMemFile ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE)
{
}

// The buffer remains the caller's and must outlive its use here. The members are set to empty
// first because Attach() looks at the old buffer.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr), m_bAutoDelete(FALSE)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    // a fixed buffer holds its whole size; a growing one starts empty
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
}

// Hands over the buffer without freeing it; memory that came from Alloc() is then the receiver's
// to release.
BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    return p;
}

// These calls belong together: what Alloc() or Realloc() returns must be fit for Free(), so a
// class that changes one has to change the others to match.
BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return static_cast<BYTE*>(realloc(lpMem, nBytes)); }
BYTE* CMemFile::Memcpy(BYTE* t, const BYTE* s, SIZE_T n) { return static_cast<BYTE*>(memcpy(t, s, n)); }
void CMemFile::Free(BYTE* lpMem) { free(lpMem); }

// The buffer grows in whole steps: from 0 in steps of 1024, a length of 1500 gives 2048. A step of
// 0 marks a fixed buffer and throws. The members change only after the memory has been obtained,
// so a failure leaves the old buffer and its contents in use.
void CMemFile::GrowFile(SIZE_T dwNewLen)
{
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowMemoryException();
    SIZE_T n = m_nBufferSize;
    while (n < dwNewLen) {
        SIZE_T next = n + m_nGrowBytes;
        // The sum has wrapped round; without this test the loop could go on with a small n.
        if (next < n) AfxThrowMemoryException();
        n = next;
    }
    BYTE* p;
    if (m_lpBuffer && !m_bAutoDelete) {
        // a caller's buffer is never reallocated: copy to memory of our own
        p = Alloc(n);
        if (p && m_nFileSize) Memcpy(p, m_lpBuffer, m_nFileSize);
    } else {
        p = m_lpBuffer ? Realloc(m_lpBuffer, n) : Alloc(n);
    }
    if (!p) AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = n;
    m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }
ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

// The offset is added to 0, the position or the file size, according to nFrom. A result below 0
// throws badSeek and leaves the position as it was.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = nFrom == begin ? 0 : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                                          : static_cast<LONGLONG>(m_nFileSize);
    LONGLONG n = base + lOff;
    if (nFrom > end || n < 0 || n > static_cast<LONGLONG>(static_cast<SIZE_T>(-1)))
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<SIZE_T>(n);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > static_cast<SIZE_T>(-1)) AfxThrowMemoryException();
    SIZE_T n = static_cast<SIZE_T>(dwNewLen);
    if (n > m_nBufferSize) GrowFile(n);
    // The bytes between the old and new length may be uninitialized, or left from before the file
    // was shortened, so they are cleared.
    if (n > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    if (m_nPosition > n) m_nPosition = n;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // A position at or beyond the end gives 0 bytes; the test also keeps the subtraction below
    // from wrapping.
    if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
    SIZE_T n = m_nFileSize - m_nPosition;
    if (n > nCount) n = nCount;
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

// Room is made before anything is changed, so a failed growth leaves contents and position alone.
// With size 4 and position 10, writing 3 bytes clears bytes 4 to 9, stores 10 to 12 and makes the
// size 13.
void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0) return;
    SIZE_T e = m_nPosition + nCount;
    if (e < m_nPosition) AfxThrowMemoryException();
    if (e > m_nBufferSize) GrowFile(e);
    // writing beyond the end leaves zeros in the gap
    if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = e;
    if (e > m_nFileSize) m_nFileSize = e;
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CMemFile::Flush() {}

// Leaves an empty file that owns its memory and grows by 1024, whatever it was before; an attached
// buffer is let go but not freed.
void CMemFile::Close()
{
    m_nGrowBytes = 1024;
    m_nPosition = m_nBufferSize = m_nFileSize = 0;
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_bAutoDelete = TRUE;
}

void CMemFile::Abort()
{
    Close();
}

// -- CSharedFile ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags), m_hGlobalMemory(nullptr), m_bAllowGrow(TRUE)
{
}

// Inside a base destructor calls reach the base's own Free(), which would give global memory to
// free().
CSharedFile::~CSharedFile()
{
    // the block goes here: CMemFile's destructor must not free it again
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// The block stays locked while the file uses it, so that m_lpBuffer remains valid.
BYTE* CSharedFile::Alloc(SIZE_T nBytes)
{
    HGLOBAL h = ::GlobalAlloc(m_nAllocFlags, nBytes);
    if (!h) return nullptr;
    BYTE* p = static_cast<BYTE*>(::GlobalLock(h));
    if (!p) {
        ::GlobalFree(h);
        return nullptr;
    }
    m_hGlobalMemory = h;
    return p;
}

BYTE* CSharedFile::Realloc(BYTE* lpMem, SIZE_T nBytes)
{
    if (!lpMem || !m_hGlobalMemory) return Alloc(nBytes);
    ::GlobalUnlock(m_hGlobalMemory);
    // The block may move, so the address from the old lock is void afterwards and a new lock
    // supplies the next one.
    HGLOBAL h = ::GlobalReAlloc(m_hGlobalMemory, nBytes, GMEM_MOVEABLE);
    if (!h) {
        // the old block stays the file's, locked as before
        ::GlobalLock(m_hGlobalMemory);
        return nullptr;
    }
    m_hGlobalMemory = h;
    return static_cast<BYTE*>(::GlobalLock(h));
}

// The handle is what gets freed; lpMem is merely tested. Clearing the handle makes a second call
// harmless.
void CSharedFile::Free(BYTE* lpMem)
{
    if (!lpMem || !m_hGlobalMemory) return;
    ::GlobalUnlock(m_hGlobalMemory);
    ::GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

// The receiver gets the block unlocked and has to free it. If shrinking fails, the larger block is
// returned; an empty file returns its block at full size, or null if it never had one. The file
// forgets the block and can be written afresh.
HGLOBAL CSharedFile::Detach()
{
    HGLOBAL h = m_hGlobalMemory;
    SIZE_T len = m_nFileSize;
    if (h) {
        ::GlobalUnlock(h);
        // the block is handed on at the file's length
        if (len && len < ::GlobalSize(h))
            if (HGLOBAL shrunk = ::GlobalReAlloc(h, len, GMEM_MOVEABLE)) h = shrunk;
    }
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return h;
}

// The file takes over the block and will free it, unless Detach() gives it away first. A null
// handle just leaves the file empty.
void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow)
{
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_hGlobalMemory = hGlobalMemory;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    m_bAllowGrow = bAllowGrow;
    // With a step of 0, GrowFile() throws when a write needs more than the block holds.
    if (!bAllowGrow) m_nGrowBytes = 0;
    if (!hGlobalMemory) return;
    m_lpBuffer = static_cast<BYTE*>(::GlobalLock(hGlobalMemory));
    if (!m_lpBuffer) {
        // The handle is dropped before the throw, so after a failed lock the block is still the
        // caller's.
        m_hGlobalMemory = nullptr;
        AfxThrowMemoryException();
    }
    // The file's length is the size of the whole block, which the system may have rounded up
    // beyond what was asked for.
    m_nBufferSize = m_nFileSize = ::GlobalSize(hGlobalMemory);
}

// CFile, CMemFile, CFileStatus and CArchive.
//
// CFile is a Win32 file handle. Failures of Read, Write, Seek, SetLength,
// Flush and of the opening constructor throw CFileException (with the
// Win32 error); Open answers FALSE and fills the given CFileException.
//
// CMemFile keeps the file in one heap block that grows by nGrowBytes
// (rounded up); a memory file over a caller's buffer (nGrowBytes 0) does
// not grow: writing past its end throws CMemoryException. Alloc, Realloc,
// Free and GrowFile are virtual so memory files over other memory derive
// from it.
//
// CArchive buffers the reads or writes of one file (nBufSize bytes) in the
// framework's byte order (little-endian). A CString is stored with its
// length first: one byte below 0xFF; else 0xFF and a WORD below 0xFFFF;
// else 0xFF, 0xFFFF and a DWORD. Loading also accepts the wide form
// (0xFF, 0xFFFE, then the length in UTF-16 units) and converts it to code
// page 932. The length read from a file is not trusted: the text is read
// in pieces, so a length beyond the file's end ends in
// CArchiveException::endOfFile, not in a huge allocation. Reading past
// the end throws CArchiveException::endOfFile; storing on a loading
// archive throws readOnly, loading on a storing one writeOnly.
// An archive not closed is flushed when it is destroyed (unless
// bNoFlushOnDelete); errors of that flush are swallowed.
#pragma once
#include <windows.h>
#include "afx/afxcmd.h"
#include "afx/afxexcept.h"
#include "afx/afxtime.h"

class CDocument;

struct AFX_API CFileStatus
{
    CTime m_ctime;           // creation
    CTime m_mtime;           // last write
    CTime m_atime;           // last access
    ULONGLONG m_size;
    BYTE m_attribute;        // CFile::Attribute
    BYTE m_padding;
    char m_szFullName[MAX_PATH];

    // The exact file times read by GetStatus. SetStatus puts them back as
    // they were when the CTime values above were not changed, so a status
    // read and put back keeps the stamps to the tick, not only to the second.
    FILETIME m_ftCreation;
    FILETIME m_ftLastWrite;
    FILETIME m_ftLastAccess;
};

class AFX_API CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20
    };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    static const HANDLE hFileNull;

    CFile();
    explicit CFile(HANDLE hFile);
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    operator HANDLE() const { return m_hFile; }

    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    virtual ULONGLONG GetPosition() const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCSTR lpszNewName);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetLength() const;
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    // Closes without throwing.
    virtual void Abort();
    virtual void Flush();
    virtual void Close();

    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }

    BOOL GetStatus(CFileStatus& rStatus) const;
    static BOOL PASCAL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);
    static void PASCAL SetStatus(LPCSTR lpszFileName, const CFileStatus& status);
    static void PASCAL Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
    static void PASCAL Remove(LPCSTR lpszFileName);

    HANDLE m_hFile;

protected:
    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};

class AFX_API CMemFile : public CFile
{
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    // Takes a caller's buffer (not freed by the file; grows only with
    // nGrowBytes > 0, then it is copied to memory of the file's own).
    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the block to the caller (who frees it with free() when the
    // file allocated it) and leaves the file empty and closed.
    BYTE* Detach();

    ULONGLONG GetPosition() const override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void Abort() override;
    void Flush() override;
    void Close() override;

protected:
    virtual BYTE* Alloc(SIZE_T nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
    virtual BYTE* Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(SIZE_T dwNewLen);

    UINT m_nGrowBytes;
    SIZE_T m_nPosition;
    SIZE_T m_nBufferSize;
    SIZE_T m_nFileSize;
    BYTE* m_lpBuffer;
    BOOL m_bAutoDelete;
};

class AFX_API CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    // Nothing left in the buffer (loading).
    BOOL IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax; }
    CFile* GetFile() const { return m_pFile; }
    UINT GetObjectSchema() { UINT n = m_nObjectSchema; m_nObjectSchema = (UINT)-1; return n; }
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Reads up to nMax bytes; fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Writes the buffer out (storing) or drops what is buffered (loading:
    // the file is moved back to the first byte not yet taken).
    void Flush();
    void Close();
    // Closes without writing the buffer out and without throwing.
    void Abort();

    // Writes the text as it is (no line end added).
    void WriteString(LPCSTR lpsz);
    // Reads one line up to "\n" (kept, as "\n"; a "\r\n" ends in "\n") into
    // lpsz of nMax bytes with the ending zero; null at the end of the file.
    LPSTR ReadString(LPSTR lpsz, UINT nMax);
    // Reads one line without its line end; FALSE at the end of the file.
    BOOL ReadString(CString& rString);

    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    CArchive& operator<<(BYTE by) { return WriteRaw(&by, 1); }
    CArchive& operator<<(WORD w) { return WriteRaw(&w, 2); }
    CArchive& operator<<(LONG l) { return WriteRaw(&l, 4); }
    CArchive& operator<<(DWORD dw) { return WriteRaw(&dw, 4); }
    CArchive& operator<<(float f) { return WriteRaw(&f, 4); }
    CArchive& operator<<(double d) { return WriteRaw(&d, 8); }
    CArchive& operator<<(LONGLONG n) { return WriteRaw(&n, 8); }
    CArchive& operator<<(ULONGLONG n) { return WriteRaw(&n, 8); }
    CArchive& operator<<(int i) { return WriteRaw(&i, 4); }
    CArchive& operator<<(short w) { return WriteRaw(&w, 2); }
    CArchive& operator<<(char ch) { return WriteRaw(&ch, 1); }
    CArchive& operator<<(unsigned u) { return WriteRaw(&u, 4); }
    CArchive& operator<<(bool b) { BYTE by = b ? 1 : 0; return WriteRaw(&by, 1); }
    CArchive& operator<<(const CString& str);
    // A text is stored as a CString (not as the bool a pointer would become).
    CArchive& operator<<(LPCSTR lpsz) { return *this << CString(lpsz); }
    CArchive& operator<<(LPCWSTR lpsz) { return *this << CString(lpsz); }

    CArchive& operator>>(BYTE& by) { return ReadRaw(&by, 1); }
    CArchive& operator>>(WORD& w) { return ReadRaw(&w, 2); }
    CArchive& operator>>(LONG& l) { return ReadRaw(&l, 4); }
    CArchive& operator>>(DWORD& dw) { return ReadRaw(&dw, 4); }
    CArchive& operator>>(float& f) { return ReadRaw(&f, 4); }
    CArchive& operator>>(double& d) { return ReadRaw(&d, 8); }
    CArchive& operator>>(LONGLONG& n) { return ReadRaw(&n, 8); }
    CArchive& operator>>(ULONGLONG& n) { return ReadRaw(&n, 8); }
    CArchive& operator>>(int& i) { return ReadRaw(&i, 4); }
    CArchive& operator>>(short& w) { return ReadRaw(&w, 2); }
    CArchive& operator>>(char& ch) { return ReadRaw(&ch, 1); }
    CArchive& operator>>(unsigned& u) { return ReadRaw(&u, 4); }
    CArchive& operator>>(bool& b) { BYTE by; ReadRaw(&by, 1); b = by != 0; return *this; }
    CArchive& operator>>(CString& str);

    // The document being saved or loaded (set by the document before it
    // serializes).
    CDocument* m_pDocument;

protected:
    CArchive& WriteRaw(const void* p, UINT n);
    // Reads exactly n bytes or throws endOfFile.
    CArchive& ReadRaw(void* p, UINT n);
    void FillBuffer(UINT nAtLeast);
    [[noreturn]] void ThrowArchive(int cause) const;

    UINT m_nMode;
    int m_nBufSize;
    CFile* m_pFile;
    BYTE* m_lpBufStart;
    BYTE* m_lpBufCur;
    BYTE* m_lpBufMax;
    BOOL m_bUserBuf;
    UINT m_nObjectSchema;
};

// Record streams and their memory files.
//
// B_CFSEQ is the one record stream of the system. It reads and writes a
// sequence of records over a file handle (mode 1) or a memory file of
// BRENORST (mode 2). Every record starts with two DWORDs: its total size in
// bytes (the 8-byte head included) and its kind; the payload follows.
//
// Reading is checked: a record whose size is below its 8-byte head, or that
// runs past the end of the data (or past the limit set with SetLimit), ends
// reading with a failure (GetError answers B_FSEQ_ERR_BADREC or
// B_FSEQ_ERR_TRUNC), and no read goes beyond the data. The end of the data
// exactly at a record boundary is the plain end (GetRecKind answers
// B_FSEQ_NOREC and GetError 0).
//
// The stream keeps a buffer of the size given to Create for file handles,
// so that records are read and written in large blocks; Destroy (and the
// destructor) writes what the buffer still holds. The stream never closes
// or frees the handle it works on.
//
// Results: the operations answer 0 on success and -1 on failure, as the
// callers test them; ReadRec also answers 1 at the end of the data.
#pragma once
#include <windows.h>
#include <vector>
#include "bapi.h"
#include "BRENORST/lmemfile.h"

#define B_FSEQ_FILE 1
#define B_FSEQ_MEM  2

#define B_FSEQ_HEAD  8u           // size of a record head
#define B_FSEQ_NOREC 0xFFFFFFFFu  // GetRecKind at the end or after a failure

#define B_FSEQ_ERR_NONE   0
#define B_FSEQ_ERR_BADREC 1   // a record size below its head
#define B_FSEQ_ERR_TRUNC  2   // a record (or head) running past the data
#define B_FSEQ_ERR_IO     3   // the file or memory file failed
#define B_FSEQ_ERR_NOTOPEN 4  // no handle

// A memory file object over a BRENORST memory file.
class NXBLIBRY_API B_CMFIL {
public:
    B_CMFIL();
    ~B_CMFIL();
    B_CMFIL(const B_CMFIL&) = delete;
    B_CMFIL& operator=(const B_CMFIL&) = delete;

    // Non-zero on success.
    BOOL Create(DWORD dwInitial, DWORD dwGrow);
    BOOL Destroy();
    // Takes over (Attach) or gives back (Detach) a handle without freeing it.
    void Attach(HLMEMFILE h);
    HLMEMFILE Detach();
    HLMEMFILE GetHandle() const { return m_h; }

    DWORD GetSize() const;
    DWORD GetPos() const;
    BOOL Seek(LONG lOffset, DWORD dwOrigin);
    // Reads n bytes; with pdwRead the bytes read go there and fewer at the
    // end are no failure; without it all n bytes must be read.
    BOOL Read(void* pBuf, DWORD n, DWORD* pdwRead);
    BOOL Write(const void* pBuf, DWORD n);
    // Empties the file and writes the bytes given (none for NULL); the
    // position is 0 afterwards.
    BOOL Init(const void* pData, DWORD n);

private:
    HLMEMFILE m_h;
    BOOL m_bOwn;
};

class NXBLIBRY_API B_CFSEQBASE {
public:
    B_CFSEQBASE();
    virtual ~B_CFSEQBASE();
    B_CFSEQBASE(const B_CFSEQBASE&) = delete;
    B_CFSEQBASE& operator=(const B_CFSEQBASE&) = delete;

    // mode B_FSEQ_FILE: handle is a Win32 file HANDLE; B_FSEQ_MEM: an
    // HLMEMFILE. bufSize is the file buffer (at least 4096 is used).
    // Reading and writing start at the handle's present position.
    BOOL Create(int mode, void* handle, DWORD bufSize, DWORD flags);
    BOOL Destroy();
    BOOL IsCreated() const { return m_mode != 0; }
    int GetMode() const { return m_mode; }

    // Plain bytes.
    int Write(const void* pBuf, DWORD n);
    // Reads n bytes; with pdwRead fewer at the end are allowed.
    int Read(void* pBuf, DWORD n, DWORD* pdwRead);
    int Seek(LONG lOffset, DWORD dwOrigin);
    DWORD GetPos() const { return m_pos; }
    DWORD GetSize() const { return m_mode == B_FSEQ_MEM ? lmemfileGetSize((HLMEMFILE)m_handle) : m_size; }
    int Flush();

    // Records. WriteRec fills the first 8 bytes of buf (size, kind) and
    // writes the whole record; *pdwWritten receives the bytes written.
    int WriteRec(void* buf, DWORD total, DWORD kind, DWORD* pdwWritten);
    // Writes a record from its head values and a separate payload.
    int WriteRecParts(DWORD kind, const void* payload, DWORD n);
    // Kind of the next record without reading it (its size to *pdwSize);
    // B_FSEQ_NOREC at the end of the data or when the record is malformed.
    DWORD GetRecKind(DWORD* pdwSize = nullptr);
    // Reads the next record whole (head included) into the memory file
    // (emptied first, position 0 afterwards): 0 a record, 1 the end, -1 a
    // failure.
    int ReadRec(B_CMFIL* pMem, DWORD* pdwSize);
    // Reads the next record whole into buf (cap bytes): a record larger
    // than cap is a failure and is not consumed.
    int ReadRecBuf(void* buf, DWORD cap, DWORD* pdwSize);
    // Reads the next record into a vector (head included).
    int ReadRecVec(std::vector<BYTE>& out);
    // Passes over the next record.
    int SkipRec();
    // Reads the next record in place: its bytes (head included; its size
    // to *pdwSize) stay valid until the next call on the stream. A file
    // stream answers them in its window, without a copy; a record larger
    // than the window, and every record of a memory file, is read into a
    // buffer the stream keeps for the next one. NULL at the end (GetError
    // 0) and on a failure (GetError tells).
    const BYTE* ReadRecPtr(DWORD* pdwSize);
    // Room for n bytes at the present position in a file stream's window:
    // the position moves past them at once, and the caller fills all n
    // bytes before the next call on the stream. NULL when the window has
    // no such room (a memory file, more bytes than the window holds, a
    // failure): the bytes then go through Write.
    BYTE* WriteRoom(DWORD n);

    // Reading ends at this position (B_FSEQ_NOREC there); 0xFFFFFFFF: none.
    void SetLimit(DWORD end) { m_limit = end; }
    DWORD GetLimit() const { return m_limit; }
    DWORD GetError() const { return m_err; }
    void ClearError() { m_err = B_FSEQ_ERR_NONE; }

private:
    int Fail(DWORD err) { if (!m_err) m_err = err; return -1; }
    DWORD DataEnd() const;
    int RawRead(void* p, DWORD n, DWORD* got);
    int RawWrite(const void* p, DWORD n);
    int FlushWindow();
    // Makes the window of a file stream take writes at the position with
    // room for n bytes: a window being appended to writes its bytes up to
    // the file's last page boundary and keeps the rest at its front (the
    // file is then written in whole pages, each once); any other is
    // written out and starts anew at the position. 0, or -1 a failure.
    int MakeRoom(DWORD n);
    // Reads the window anew from the file, starting at position at.
    int FillWindow(DWORD at);
    // The window holds the n bytes from position at.
    bool InWindow(DWORD at, DWORD n) const
    {
        return at >= m_bufPos && at - m_bufPos <= m_bufLen && n <= m_bufLen - (at - m_bufPos);
    }

    int m_mode;
    void* m_handle;
    DWORD m_pos;
    DWORD m_size;
    DWORD m_limit;
    DWORD m_err;
    // file window
    std::vector<BYTE> m_buf;
    DWORD m_bufPos;
    DWORD m_bufLen;
    BOOL m_dirty;
    // records read in place that the window cannot hold
    std::vector<BYTE> m_rec;
};

class NXBLIBRY_API B_CFSEQ : public B_CFSEQBASE {
public:
    B_CFSEQ() {}
    ~B_CFSEQ() override {}
};

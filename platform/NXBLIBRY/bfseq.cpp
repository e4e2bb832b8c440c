// Record streams over files and memory files, and the memory file object.
#include "NXBLIBRY/B_CFSEQ.h"
#include <windows.h>
#include <cstring>
#include <algorithm>

// ---- memory file object

B_CMFIL::B_CMFIL() : m_h(nullptr), m_bOwn(FALSE) {}

B_CMFIL::~B_CMFIL() { Destroy(); }

// Gives up the previous handle first, so an object can be created again. Ownership is taken only
// if the new handle exists.
BOOL B_CMFIL::Create(DWORD dwInitial, DWORD dwGrow)
{
    Destroy();
    m_h = lmemfileCreate(dwInitial, dwGrow);
    m_bOwn = m_h != nullptr;
    return m_h != nullptr;
}

// Destroys the memory file only if this object owns it; an attached handle is just forgotten. With
// nothing to destroy the result is TRUE.
BOOL B_CMFIL::Destroy()
{
    BOOL ok = TRUE;
    if (m_h && m_bOwn) ok = lmemfileDestroy(m_h);
    m_h = nullptr;
    m_bOwn = FALSE;
    return ok;
}

// The caller keeps ownership of h and must keep it alive while it is attached here.
void B_CMFIL::Attach(HLMEMFILE h)
{
    Destroy();
    m_h = h;
    m_bOwn = FALSE;
}

// Hands the handle out without destroying it. If it came from Create, destroying it is now up to
// the caller.
HLMEMFILE B_CMFIL::Detach()
{
    HLMEMFILE h = m_h;
    m_h = nullptr;
    m_bOwn = FALSE;
    return h;
}

DWORD B_CMFIL::GetSize() const { return m_h ? lmemfileGetSize(m_h) : 0; }
DWORD B_CMFIL::GetPos() const { return m_h ? lmemfileGetPos(m_h) : 0; }

BOOL B_CMFIL::Seek(LONG lOffset, DWORD dwOrigin)
{
    return m_h && lmemfileSeek(m_h, lOffset, dwOrigin) != (DWORD)-1;
}

// A short read counts differently by pdwRead: asking for 16 bytes with 10 left gives TRUE and
// *pdwRead = 10, but FALSE if pdwRead is null.
BOOL B_CMFIL::Read(void* pBuf, DWORD n, DWORD* pdwRead)
{
    if (!m_h) return FALSE;
    DWORD got = lmemfileRead(m_h, pBuf, n);
    if (got == (DWORD)-1) return FALSE;
    if (pdwRead) {
        *pdwRead = got;
        return TRUE;
    }
    return got == n;
}

BOOL B_CMFIL::Write(const void* pBuf, DWORD n)
{
    return m_h && lmemfileWrite(m_h, pBuf, n);
}

// Replaces the whole content and leaves the position at the start. Null data or a zero n leaves an
// empty file, which is how ReadRec clears its target.
BOOL B_CMFIL::Init(const void* pData, DWORD n)
{
    if (!m_h) return FALSE;
    if (!lmemfileReset(m_h)) return FALSE;
    if (pData && n && !lmemfileWrite(m_h, pData, n)) return FALSE;
    return lmemfileRewind(m_h);
}

// ---- record stream

namespace {

// The window of the last file stream that ended, kept for the next one of
// the same size: a window of 256 KB is a block of its own in the process's
// heap, which would otherwise be taken from the system, faulted in page by
// page and given back with every stream. The largest window up to 1 MB
// stays; a taken one is zero-filled again, as a new one is.
const size_t kKeptWindowMax = 0x100000;
// Guards the one kept window, which all file streams of the process share.
SRWLOCK g_keptLock = SRWLOCK_INIT;
std::vector<BYTE>& KeptWindow()
{
    // never destroyed: a stream may end after this module's statics
    static std::vector<BYTE>* kept = new std::vector<BYTE>;
    return *kept;
}

// Only an exact size match is reused. The zero-fill runs after the lock is released, since the
// swapped buffer then belongs to this stream alone.
void TakeWindow(std::vector<BYTE>& buf, size_t size)
{
    AcquireSRWLockExclusive(&g_keptLock);
    if (KeptWindow().size() == size) buf.swap(KeptWindow());
    ReleaseSRWLockExclusive(&g_keptLock);
    if (buf.size() == size)
        memset(buf.data(), 0, size);
    else
        buf.assign(size, 0);
}

// The larger of the two windows is kept and the other one is freed below: with 4 KB kept, a 64 KB
// window takes its place, and a later 4 KB window is dropped.
void KeepWindow(std::vector<BYTE>& buf)
{
    if (buf.size() <= kKeptWindowMax) {
        AcquireSRWLockExclusive(&g_keptLock);
        if (KeptWindow().size() < buf.size()) buf.swap(KeptWindow());
        ReleaseSRWLockExclusive(&g_keptLock);
    }
    buf.clear();
    buf.shrink_to_fit();
}

// Writes n bytes at position at of the file.
bool WriteAt(HANDLE h, DWORD at, const BYTE* p, DWORD n)
{
    LARGE_INTEGER lp;
    lp.QuadPart = at;
    DWORD done = 0;
    return SetFilePointerEx(h, lp, nullptr, FILE_BEGIN) && WriteFile(h, p, n, &done, nullptr) && done == n;
}

}  // namespace

// For a file stream m_buf mirrors m_bufLen file bytes starting at m_bufPos, and m_dirty tells that
// some of them are not yet written. m_pos is the stream's own position and may lie outside that
// window.
B_CFSEQBASE::B_CFSEQBASE()
    : m_mode(0), m_handle(nullptr), m_pos(0), m_size(0), m_limit(0xFFFFFFFF), m_err(0),
      m_bufPos(0), m_bufLen(0), m_dirty(FALSE)
{
}

B_CFSEQBASE::~B_CFSEQBASE() { Destroy(); }

// Opens the stream at the handle's current position, not at the start. m_mode is set only at the
// end, so a failed call leaves the stream closed.
BOOL B_CFSEQBASE::Create(int mode, void* handle, DWORD bufSize, DWORD /*flags*/)
{
    Destroy();
    m_err = 0;
    m_limit = 0xFFFFFFFF;
    if (mode == B_FSEQ_MEM) {
        HLMEMFILE h = (HLMEMFILE)handle;
        if (!h) return FALSE;
        m_size = lmemfileGetSize(h);
        m_pos = lmemfileGetPos(h);
    } else if (mode == B_FSEQ_FILE) {
        HANDLE h = (HANDLE)handle;
        if (!h || h == INVALID_HANDLE_VALUE) return FALSE;
        LARGE_INTEGER sz;
        // Positions and sizes are held in 32 bits, so a file of 4 GB or more is refused.
        if (!GetFileSizeEx(h, &sz) || sz.HighPart != 0) return FALSE;
        LARGE_INTEGER zero{}, cur{};
        if (!SetFilePointerEx(h, zero, &cur, FILE_CURRENT)) return FALSE;
        m_size = sz.LowPart;
        m_pos = cur.LowPart;
        TakeWindow(m_buf, std::max<DWORD>(bufSize, 4096));
        m_bufPos = 0;
        m_bufLen = 0;
        m_dirty = FALSE;
    } else {
        return FALSE;
    }
    m_mode = mode;
    m_handle = handle;
    return TRUE;
}

// Writes pending bytes and detaches from the handle without closing it. Window reads and writes
// leave the system's file pointer elsewhere, so it is moved to m_pos for whoever uses the handle
// next. FALSE means that pending bytes could not be written.
BOOL B_CFSEQBASE::Destroy()
{
    BOOL ok = TRUE;
    if (m_mode == B_FSEQ_FILE) {
        ok = FlushWindow() == 0;
        if (ok) {
            // Leave the handle at the stream's position.
            LARGE_INTEGER p;
            p.QuadPart = m_pos;
            SetFilePointerEx((HANDLE)m_handle, p, nullptr, FILE_BEGIN);
        }
        KeepWindow(m_buf);
    }
    m_rec.clear();
    m_rec.shrink_to_fit();
    m_mode = 0;
    m_handle = nullptr;
    m_pos = m_size = 0;
    m_bufPos = m_bufLen = 0;
    m_dirty = FALSE;
    return ok;
}

// Writes the whole valid part of the window, even if only a few bytes changed. On failure m_dirty
// stays set.
int B_CFSEQBASE::FlushWindow()
{
    if (m_mode != B_FSEQ_FILE || !m_dirty) return 0;
    if (!WriteAt((HANDLE)m_handle, m_bufPos, m_buf.data(), m_bufLen)) return Fail(B_FSEQ_ERR_IO);
    m_dirty = FALSE;
    return 0;
}

// Moves the window so that writing can go on at m_pos; n is the number of bytes that must fit in
// one piece.
int B_CFSEQBASE::MakeRoom(DWORD n)
{
    if (m_mode == B_FSEQ_FILE && m_dirty && m_pos == m_bufPos + m_bufLen) {
        const DWORD page = 0x1000;
        DWORD keep = m_pos & (page - 1);
        // When appending, only whole pages are written and the tail is kept, so the next write
        // starts on a page boundary. With a 16384-byte window at 0 holding 10000 bytes and n =
        // 8000, keep is 1808 and cut is 8192; the window then starts at 8192 with 1808 bytes,
        // still dirty.
        if (keep < m_bufLen && keep + n <= (DWORD)m_buf.size()) {
            DWORD cut = m_bufLen - keep;
            if (!WriteAt((HANDLE)m_handle, m_bufPos, m_buf.data(), cut)) return Fail(B_FSEQ_ERR_IO);
            memmove(m_buf.data(), m_buf.data() + cut, keep);
            m_bufPos += cut;
            m_bufLen = keep;
            return 0;
        }
    }
    if (FlushWindow() != 0) return -1;
    // Otherwise the window starts empty at m_pos. Nothing is read in, so it holds only what is
    // written next.
    m_bufPos = m_pos;
    m_bufLen = 0;
    return 0;
}

// Goes further than FlushWindow: for a file it also has the system write its own buffers to the
// device.
int B_CFSEQBASE::Flush()
{
    if (!m_mode) return Fail(B_FSEQ_ERR_NOTOPEN);
    if (FlushWindow() != 0) return -1;
    if (m_mode == B_FSEQ_FILE && !FlushFileBuffers((HANDLE)m_handle)) return Fail(B_FSEQ_ERR_IO);
    return 0;
}

// Loads the window from position at. Pending bytes are written first because the read overwrites
// them. At or past m_size nothing is read and the window ends up empty.
int B_CFSEQBASE::FillWindow(DWORD at)
{
    if (FlushWindow() != 0) return -1;
    LARGE_INTEGER lp;
    lp.QuadPart = at;
    DWORD r = 0;
    DWORD want = at < m_size ? (DWORD)std::min<unsigned long long>(m_buf.size(), (unsigned long long)m_size - at) : 0;
    if (!SetFilePointerEx((HANDLE)m_handle, lp, nullptr, FILE_BEGIN) ||
        (want && !ReadFile((HANDLE)m_handle, m_buf.data(), want, &r, nullptr))) {
        // The buffer may be partly overwritten, so the window is emptied to keep those bytes from
        // being served.
        m_bufPos = m_bufLen = 0;
        return Fail(B_FSEQ_ERR_IO);
    }
    m_bufPos = at;
    m_bufLen = r;
    return 0;
}

// Reads up to n bytes and advances m_pos. Reaching the end is no error here: *got is just smaller
// than n, and the callers decide what that means.
int B_CFSEQBASE::RawRead(void* p, DWORD n, DWORD* got)
{
    *got = 0;
    if (m_mode == B_FSEQ_MEM) {
        HLMEMFILE h = (HLMEMFILE)m_handle;
        // The handle has a position of its own that others can move, so it is set before each
        // access.
        if (lmemfileSeek(h, (LONG)m_pos, FILE_BEGIN) == (DWORD)-1) return Fail(B_FSEQ_ERR_IO);
        DWORD r = lmemfileRead(h, p, n);
        if (r == (DWORD)-1) return Fail(B_FSEQ_ERR_IO);
        m_pos += r;
        *got = r;
        return 0;
    }
    BYTE* out = (BYTE*)p;
    while (n > 0 && m_pos < m_size) {
        if (m_pos >= m_bufPos && m_pos < m_bufPos + m_bufLen) {
            DWORD k = std::min(n, m_bufPos + m_bufLen - m_pos);
            memcpy(out, m_buf.data() + (m_pos - m_bufPos), k);
            out += k;
            n -= k;
            m_pos += k;
            *got += k;
            continue;
        }
        if (FillWindow(m_pos) != 0) return -1;
        // The file is shorter than m_size says; without this exit the loop would fill forever.
        if (m_bufLen == 0) break;
    }
    return 0;
}

int B_CFSEQBASE::RawWrite(const void* p, DWORD n)
{
    if (m_mode == B_FSEQ_MEM) {
        HLMEMFILE h = (HLMEMFILE)m_handle;
        if (lmemfileSeek(h, (LONG)m_pos, FILE_BEGIN) == (DWORD)-1 || !lmemfileWrite(h, p, n))
            return Fail(B_FSEQ_ERR_IO);
        m_pos += n;
        m_size = lmemfileGetSize(h);
        return 0;
    }
    const BYTE* in = (const BYTE*)p;
    DWORD cap = (DWORD)m_buf.size();
    while (n > 0) {
        // m_pos may equal the end of the valid bytes, which is an append, but may not lie beyond
        // it: the gap would otherwise be written out with whatever the buffer held.
        bool inWindow = m_pos >= m_bufPos && m_pos <= m_bufPos + m_bufLen && m_pos < m_bufPos + cap;
        if (!inWindow && MakeRoom(1) != 0) return -1;
        DWORD off = m_pos - m_bufPos;
        DWORD k = std::min(n, cap - off);
        memcpy(m_buf.data() + off, in, k);
        m_bufLen = std::max(m_bufLen, off + k);
        m_dirty = TRUE;
        in += k;
        n -= k;
        m_pos += k;
        if (m_pos > m_size) m_size = m_pos;
    }
    return 0;
}

int B_CFSEQBASE::Write(const void* pBuf, DWORD n)
{
    if (!m_mode) return Fail(B_FSEQ_ERR_NOTOPEN);
    if (n == 0) return 0;
    // Catches a 32-bit wrap: at 0xFFFFFFF0 a write of 0x20 bytes would end at 0x10.
    if (m_pos + n < m_pos) return Fail(B_FSEQ_ERR_IO);
    return RawWrite(pBuf, n);
}

// As in B_CMFIL::Read, a short read is a failure only without pdwRead. The position has moved past
// the bytes read even then.
int B_CFSEQBASE::Read(void* pBuf, DWORD n, DWORD* pdwRead)
{
    if (!m_mode) return Fail(B_FSEQ_ERR_NOTOPEN);
    DWORD got = 0;
    if (RawRead(pBuf, n, &got) != 0) return -1;
    if (pdwRead) {
        *pdwRead = got;
        return 0;
    }
    return got == n ? 0 : Fail(B_FSEQ_ERR_TRUNC);
}

// Computes in 64 bits so that negative and too large targets can be refused. A position past the
// end is accepted, and the window is left as it is.
int B_CFSEQBASE::Seek(LONG lOffset, DWORD dwOrigin)
{
    if (!m_mode) return Fail(B_FSEQ_ERR_NOTOPEN);
    if (m_mode == B_FSEQ_MEM) m_size = lmemfileGetSize((HLMEMFILE)m_handle);
    long long base = dwOrigin == FILE_BEGIN ? 0 : dwOrigin == FILE_CURRENT ? (long long)m_pos : (long long)m_size;
    long long np = base + lOffset;
    if (np < 0 || np > 0xFFFFFFFFLL) return Fail(B_FSEQ_ERR_IO);
    m_pos = (DWORD)np;
    return 0;
}

DWORD B_CFSEQBASE::DataEnd() const
{
    // A memory file may grow through its handle while the stream is open.
    if (m_mode == B_FSEQ_MEM) return std::min(lmemfileGetSize((HLMEMFILE)m_handle), m_limit);
    return std::min(m_size, m_limit);
}

// total includes the head, and the first two DWORDs of buf are overwritten with size and kind, so
// the caller must leave them free.
int B_CFSEQBASE::WriteRec(void* buf, DWORD total, DWORD kind, DWORD* pdwWritten)
{
    if (pdwWritten) *pdwWritten = 0;
    if (!buf || total < B_FSEQ_HEAD) return Fail(B_FSEQ_ERR_BADREC);
    DWORD* head = (DWORD*)buf;
    head[0] = total;
    head[1] = kind;
    if (Write(buf, total) != 0) return -1;
    if (pdwWritten) *pdwWritten = total;
    return 0;
}

// Here n is the payload alone and the head is added, hence the check that the sum does not wrap.
// Head and payload are two writes, so a failing second one leaves a head without its payload.
int B_CFSEQBASE::WriteRecParts(DWORD kind, const void* payload, DWORD n)
{
    if (n > 0xFFFFFFFFu - B_FSEQ_HEAD) return Fail(B_FSEQ_ERR_BADREC);
    DWORD head[2] = {n + B_FSEQ_HEAD, kind};
    if (Write(head, sizeof(head)) != 0) return -1;
    return n ? Write(payload, n) : 0;
}

// Looks at the next record without moving past it; the size given includes the head. B_FSEQ_NOREC
// with m_err at zero means the end of the data, otherwise an error. Once m_err is set no further
// record is reported.
DWORD B_CFSEQBASE::GetRecKind(DWORD* pdwSize)
{
    // the common case: a whole, sound head in a file stream's window
    if (m_mode == B_FSEQ_FILE && !m_err) {
        DWORD end = std::min(m_size, m_limit);
        if (m_pos < end && end - m_pos >= B_FSEQ_HEAD && InWindow(m_pos, B_FSEQ_HEAD)) {
            const BYTE* p = m_buf.data() + (m_pos - m_bufPos);
            DWORD head[2];
            memcpy(head, p, sizeof(head));
            if (head[0] >= B_FSEQ_HEAD && head[0] <= end - m_pos) {
                if (pdwSize) *pdwSize = head[0];
                return head[1];
            }
        }
    }
    if (pdwSize) *pdwSize = 0;
    if (!m_mode) {
        Fail(B_FSEQ_ERR_NOTOPEN);
        return B_FSEQ_NOREC;
    }
    if (m_err) return B_FSEQ_NOREC;
    DWORD end = DataEnd();
    if (m_pos >= end) return B_FSEQ_NOREC;
    if (end - m_pos < B_FSEQ_HEAD) {
        Fail(B_FSEQ_ERR_TRUNC);
        return B_FSEQ_NOREC;
    }
    DWORD head[2];
    DWORD at = m_pos, got = 0;
    if (m_mode == B_FSEQ_FILE && InWindow(m_pos, sizeof(head))) {
        memcpy(head, m_buf.data() + (m_pos - m_bufPos), sizeof(head));
        got = sizeof(head);
    } else if (RawRead(head, sizeof(head), &got) != 0) {
        return B_FSEQ_NOREC;
    }
    // RawRead has advanced over the head; going back makes this a mere look and lets the readers
    // take the record whole.
    m_pos = at;
    if (got != sizeof(head)) {
        Fail(B_FSEQ_ERR_TRUNC);
        return B_FSEQ_NOREC;
    }
    if (head[0] < B_FSEQ_HEAD) {
        Fail(B_FSEQ_ERR_BADREC);
        return B_FSEQ_NOREC;
    }
    // A record may not reach past the end of the data: a size of 100 with 60 bytes left is
    // truncated. The readers rely on this before they allocate or skip by that size.
    if (head[0] > end - m_pos) {
        Fail(B_FSEQ_ERR_TRUNC);
        return B_FSEQ_NOREC;
    }
    if (pdwSize) *pdwSize = head[0];
    return head[1];
}

// Returns 0 for a record, 1 at the end and -1 on error, as the other int record readers do. The
// memory file must already exist; it receives the record with its head and is left at position 0.
int B_CFSEQBASE::ReadRec(B_CMFIL* pMem, DWORD* pdwSize)
{
    if (pdwSize) *pdwSize = 0;
    DWORD size = 0;
    if (GetRecKind(&size) == B_FSEQ_NOREC) return m_err ? -1 : 1;
    if (!pMem || !pMem->GetHandle()) return Fail(B_FSEQ_ERR_IO);
    if (!pMem->Init(nullptr, 0)) return Fail(B_FSEQ_ERR_IO);
    BYTE chunk[4096];
    DWORD left = size;
    while (left) {
        DWORD k = std::min<DWORD>(left, sizeof(chunk));
        if (Read(chunk, k, nullptr) != 0) return -1;
        if (!pMem->Write(chunk, k)) return Fail(B_FSEQ_ERR_IO);
        left -= k;
    }
    if (!pMem->Seek(0, FILE_BEGIN)) return Fail(B_FSEQ_ERR_IO);
    if (pdwSize) *pdwSize = size;
    return 0;
}

int B_CFSEQBASE::ReadRecBuf(void* buf, DWORD cap, DWORD* pdwSize)
{
    if (pdwSize) *pdwSize = 0;
    DWORD size = 0;
    if (GetRecKind(&size) == B_FSEQ_NOREC) return m_err ? -1 : 1;
    // Neither the position nor m_err changes here, so the record can still be read with a larger
    // buffer or skipped.
    if (size > cap) return -1;
    if (Read(buf, size, nullptr) != 0) return -1;
    if (pdwSize) *pdwSize = size;
    return 0;
}

int B_CFSEQBASE::ReadRecVec(std::vector<BYTE>& out)
{
    out.clear();
    DWORD size = 0;
    if (GetRecKind(&size) == B_FSEQ_NOREC) return m_err ? -1 : 1;
    out.resize(size);
    if (Read(out.data(), size, nullptr) != 0) {
        out.clear();
        return -1;
    }
    return 0;
}

// Only the position moves; the payload is not read.
int B_CFSEQBASE::SkipRec()
{
    DWORD size = 0;
    if (GetRecKind(&size) == B_FSEQ_NOREC) return m_err ? -1 : 1;
    m_pos += size;
    return 0;
}

// Avoids a copy where the record fits the window, else reads it into m_rec. The pointer belongs to
// the stream and holds only until a later call moves the window, reuses m_rec or ends the stream.
const BYTE* B_CFSEQBASE::ReadRecPtr(DWORD* pdwSize)
{
    if (pdwSize) *pdwSize = 0;
    DWORD size = 0;
    if (GetRecKind(&size) == B_FSEQ_NOREC) return nullptr;
    const BYTE* p;
    if (m_mode == B_FSEQ_FILE && size <= m_buf.size()) {
        if (!InWindow(m_pos, size)) {
            // the window moves to start at the record
            if (FillWindow(m_pos) != 0) return nullptr;
            if (m_bufLen < size) {
                // the file ended under the stream
                Fail(B_FSEQ_ERR_TRUNC);
                return nullptr;
            }
        }
        p = m_buf.data() + (m_pos - m_bufPos);
        m_pos += size;
    } else {
        // m_rec only grows between records, so its size can exceed that of the current one;
        // *pdwSize is the length to use.
        if (m_rec.size() < size) m_rec.resize(size);
        if (Read(m_rec.data(), size, nullptr) != 0) return nullptr;
        p = m_rec.data();
    }
    if (pdwSize) *pdwSize = size;
    return p;
}

// Reserves n bytes in the window for the caller to fill in place. They count as written at once,
// so they must be filled before another call can flush or move the window. Null comes back for a
// memory stream, for an n that is zero or larger than the window, and on a write error.
BYTE* B_CFSEQBASE::WriteRoom(DWORD n)
{
    DWORD cap = (DWORD)m_buf.size();
    if (m_mode != B_FSEQ_FILE || n == 0 || n > cap || m_pos + n < m_pos) return nullptr;
    if (!(m_pos >= m_bufPos && m_pos - m_bufPos <= m_bufLen && n <= cap - (m_pos - m_bufPos)) && MakeRoom(n) != 0)
        return nullptr;
    DWORD off = m_pos - m_bufPos;
    if (off + n > m_bufLen) m_bufLen = off + n;
    m_dirty = TRUE;
    m_pos += n;
    if (m_pos > m_size) m_size = m_pos;
    return m_buf.data() + off;
}

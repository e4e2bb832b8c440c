// CArchive: buffered reading and writing of one file.
#include "afx/afxfile.h"
#include <string.h>
#include <string>

// Moves bytes between a CFile and its callers through one buffer, in one direction fixed by the
// mode. Read and Write do the byte work; the raw, count, string and line methods are built on
// them. They share m_lpBufCur and m_lpBufMax: when loading these bound the bytes read ahead but
// not yet taken, when storing they bound the free room. Bytes stored may sit in the buffer until
// Flush, Close or the destructor sends them on, and Close lets go of the file without closing it.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(nullptr), m_nMode(nMode), m_nBufSize(nBufSize < 128 ? 128 : nBufSize), m_pFile(pFile),
      m_lpBufStart(nullptr), m_lpBufCur(nullptr), m_lpBufMax(nullptr), m_bUserBuf(lpBuf != nullptr),
      m_nObjectSchema(static_cast<UINT>(-1))
{
    if (!pFile) AfxThrowInvalidArgException();
    // A caller's buffer under 128 bytes is left unused: with nBufSize 64, m_nBufSize becomes 128
    // and a heap buffer of that size is taken, since the other methods rely on m_nBufSize bytes
    // being there.
    if (lpBuf && nBufSize >= 128) {
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
    } else {
        m_bUserBuf = FALSE;
        m_lpBufStart = new BYTE[m_nBufSize];
    }
    m_lpBufCur = m_lpBufStart;
    // storing: free room up to the end; loading: nothing read yet
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
}

CArchive::~CArchive()
{
    // Close can throw from the final write, and an exception must not leave a destructor. With
    // bNoFlushOnDelete set, bytes still in the buffer are dropped.
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        } catch (...) {
        }
    }
    // Close leaves the buffer allocated, so Abort has to run on both paths to free it.
    Abort();
}

void CArchive::Abort()
{
    if (m_lpBufStart && !m_bUserBuf) delete[] m_lpBufStart;
    m_lpBufStart = m_lpBufCur = m_lpBufMax = nullptr;
    m_pFile = nullptr;
}

void CArchive::Close()
{
    if (!m_pFile) return;
    Flush();
    m_pFile = nullptr;
}

void CArchive::ThrowArchive(int cause) const
{
    AfxThrowArchiveException(cause, m_pFile ? static_cast<LPCSTR>(m_pFile->GetFilePath()) : nullptr);
}

void CArchive::Flush()
{
    if (!m_pFile) return;
    if (IsStoring()) {
        if (m_lpBufCur != m_lpBufStart) {
            UINT n = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
            // The cursor goes back before the write, so if Write throws, a later Flush, such as
            // the destructor's, does not send the same bytes again.
            m_lpBufCur = m_lpBufStart;
            m_pFile->Write(m_lpBufStart, n);
        }
        m_pFile->Flush();
    } else {
        // give back what was read ahead but not taken
        LONGLONG ahead = m_lpBufMax - m_lpBufCur;
        // Puts the file position where the caller has got to: with 4096 bytes buffered and 100
        // taken, it seeks back 3996.
        if (ahead) m_pFile->Seek(-ahead, CFile::current);
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
    }
}

// Asks the file for all the free room, so one call may bring in far more than nAtLeast. At end of
// file it returns quietly with less, so the caller must compare the pointers afterwards. nAtLeast
// must not exceed m_nBufSize.
void CArchive::FillBuffer(UINT nAtLeast)
{
    // keep what is left, then read to fill
    UINT left = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    if (left && m_lpBufCur != m_lpBufStart) memmove(m_lpBufStart, m_lpBufCur, left);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + left;
    while (static_cast<UINT>(m_lpBufMax - m_lpBufStart) < nAtLeast) {
        UINT room = static_cast<UINT>(m_nBufSize - (m_lpBufMax - m_lpBufStart));
        UINT got = m_pFile->Read(m_lpBufMax, room);
        if (got == 0) break;
        m_lpBufMax += got;
    }
}

// Returns a short count at end of file instead of throwing; ReadRaw turns that into an exception.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!m_pFile) ThrowArchive(CArchiveException::genericException);
    if (!IsLoading()) ThrowArchive(CArchiveException::writeOnly);
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_lpBufCur == m_lpBufMax) {
            UINT want = nMax - done;
            // Reached only with an empty buffer, so the order of bytes holds. With a 4096-byte
            // buffer holding 100, a read of 10000 copies 100 and then asks the file for 9900
            // directly.
            if (want >= static_cast<UINT>(m_nBufSize)) {
                // large reads go straight to the caller
                UINT got = m_pFile->Read(out + done, want);
                if (got == 0) break;
                done += got;
                continue;
            }
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax) break;
        }
        UINT n = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (n > nMax - done) n = nMax - done;
        memcpy(out + done, m_lpBufCur, n);
        m_lpBufCur += n;
        done += n;
    }
    return done;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (!m_pFile) ThrowArchive(CArchiveException::genericException);
    if (!IsStoring()) ThrowArchive(CArchiveException::readOnly);
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    while (nMax) {
        UINT room = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        // A buffer that is exactly full stays unwritten until more data comes or Flush runs. It
        // must go out before a large remainder is written directly, or the bytes would land out of
        // order.
        if (room == 0) {
            UINT n = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
            m_lpBufCur = m_lpBufStart;
            m_pFile->Write(m_lpBufStart, n);
            if (nMax >= static_cast<UINT>(m_nBufSize)) {
                m_pFile->Write(in, nMax);
                return;
            }
            continue;
        }
        UINT n = room < nMax ? room : nMax;
        memcpy(m_lpBufCur, in, n);
        m_lpBufCur += n;
        in += n;
        nMax -= n;
    }
}

CArchive& CArchive::WriteRaw(const void* p, UINT n)
{
    Write(p, n);
    return *this;
}

CArchive& CArchive::ReadRaw(void* p, UINT n)
{
    if (Read(p, n) != n) ThrowArchive(CArchiveException::endOfFile);
    return *this;
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // 0xFFFF is the mark for a longer count, so 0xFFFE takes 2 bytes while 0xFFFF itself takes 6:
    // the mark and then a DWORD.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<DWORD>(dwCount);
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD dw;
    *this >> dw;
    return dw;
}

// -- strings ---------------------------------------------------------------------------

CArchive& CArchive::operator<<(const CString& str)
{
    DWORD n = static_cast<DWORD>(str.GetLength());
    // Length 10 takes one byte, 300 takes 0xFF and a WORD, and 0xFFFE or more takes 0xFF, 0xFFFF
    // and a DWORD. 0xFFFE is kept out of the WORD form because operator>> reads that value as the
    // mark for wide text.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << n;
    }
    Write(static_cast<LPCSTR>(str), n);
    return *this;
}

CArchive& CArchive::operator>>(CString& str)
{
    bool wide = false;
    DWORD n;
    BYTE b;
    *this >> b;
    n = b;
    if (b == 0xFF) {
        WORD w;
        *this >> w;
        if (w == 0xFFFE) {
            // wide text follows: its length comes again, in UTF-16 units
            wide = true;
            *this >> b;
            n = b;
            if (b == 0xFF) {
                *this >> w;
                n = w;
                if (w == 0xFFFF) *this >> n;
            }
        } else if (w == 0xFFFF) {
            *this >> n;
        } else {
            n = w;
        }
    }
    // read in pieces: the length is only believed as far as the data goes
    std::string bytes;
    const DWORD unit = wide ? 2 : 1;
    // Without this check a wide length of 0x80000000 would wrap to a total of 0 when doubled.
    if (n > 0xFFFFFFFFu / unit) ThrowArchive(CArchiveException::badIndex);
    DWORD total = n * unit;
    char piece[4096];
    while (bytes.size() < total) {
        DWORD k = total - static_cast<DWORD>(bytes.size());
        if (k > sizeof(piece)) k = sizeof(piece);
        ReadRaw(piece, k);
        bytes.append(piece, k);
    }
    if (!wide) {
        str = CString(bytes.data(), static_cast<int>(bytes.size()));
    } else {
        std::wstring ws(n, L'\0');
        if (n) memcpy(&ws[0], bytes.data(), total);
        str = ws.c_str();
    }
    return *this;
}

void CArchive::WriteString(LPCSTR lpsz)
{
    if (lpsz) Write(lpsz, static_cast<UINT>(strlen(lpsz)));
}

// nMax counts the terminator. Returns null when no character could be read, though lpsz then still
// holds an empty string.
LPSTR CArchive::ReadString(LPSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0) return nullptr;
    UINT n = 0;
    bool any = false;
    while (n + 1 < nMax) {
        char ch;
        if (Read(&ch, 1) != 1) break;
        any = true;
        if (ch == '\r') {
            // "\r\n" ends the line as "\n"; a lone "\r" stays
            char next;
            if (Read(&next, 1) == 1) {
                if (next == '\n') {
                    lpsz[n++] = '\n';
                    break;
                }
                // Puts back the byte after a lone "\r". Stepping back works because a one-byte
                // read comes through the buffer, which holds at least 128 bytes, and so leaves the
                // cursor just past that byte.
                --m_lpBufCur;
            }
            lpsz[n++] = ch;
            continue;
        }
        lpsz[n++] = ch;
        if (ch == '\n') break;
    }
    lpsz[n] = 0;
    return any ? lpsz : nullptr;
}

BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    std::string line;
    bool any = false;
    for (;;) {
        char ch;
        if (Read(&ch, 1) != 1) break;
        any = true;
        if (ch == '\n') break;
        line += ch;
    }
    // Drops the "\r" of a "\r\n" ending, also on a last line that lacks "\n". An empty line still
    // returns TRUE; FALSE means there was nothing left to read.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rString = CString(line.data(), static_cast<int>(line.size()));
    return any ? TRUE : FALSE;
}

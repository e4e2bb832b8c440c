// ZIP packages of the DWF classes (BDWF_Lib.h): stored and deflated entries
// over zlib, the traditional ZIP encryption, no ZIP64, no multi-disk
// archives. Everything a package says about sizes and offsets is checked
// against the bytes at hand before it is used.
#include "NXBDRIVE/BDWF_Lib.h"
#include <zlib.h>
#include <cstring>
#include <random>

namespace {

// The record signatures as little-endian numbers: 0x04034b50 lies in the file as the bytes 50 4B
// 03 04.
const DWORD kLocalSig = 0x04034b50;
const DWORD kCentralSig = 0x02014b50;
const DWORD kEndSig = 0x06054b50;

// Built byte by byte, so neither the alignment of `at` nor the byte order of the machine matters.
// There is no range check: the caller must know that at + 4 bytes exist.
DWORD Get32(const std::string& b, size_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24);
}
WORD Get16(const std::string& b, size_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
    return (WORD)(p[0] | (p[1] << 8));
}
void Put32(std::string& b, DWORD v)
{
    for (int i = 0; i < 4; ++i) b.push_back((char)((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& b, WORD v)
{
    b.push_back((char)(v & 0xFF));
    b.push_back((char)(v >> 8));
}

// The traditional encryption's key state.
struct Keys {
    // The starting values are fixed by the ZIP format. The state depends on every byte passed
    // through so far, so each entry needs a fresh Keys made from the password.
    DWORD k0 = 305419896, k1 = 591751049, k2 = 878082192;
    explicit Keys(const std::string& password)
    {
        for (unsigned char c : password) Update(c);
    }
    static DWORD Crc(DWORD crc, unsigned char c)
    {
        static DWORD table[256];
        static bool made = false;
        if (!made) {
            for (DWORD n = 0; n < 256; ++n) {
                DWORD v = n;
                for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
                table[n] = v;
            }
            made = true;
        }
        return table[(crc ^ c) & 0xFF] ^ (crc >> 8);
    }
    void Update(unsigned char c)
    {
        // The order matters: k1 takes in the new k0, and k2 the top byte of the new k1.
        k0 = Crc(k0, c);
        k1 = (k1 + (k0 & 0xFF)) * 134775813u + 1;
        k2 = Crc(k2, (unsigned char)(k1 >> 24));
    }
    unsigned char Stream() const
    {
        WORD t = (WORD)((k2 & 0xFFFF) | 2);
        return (unsigned char)(((t * (t ^ 1)) >> 8) & 0xFF);
    }
    unsigned char Decrypt(unsigned char c)
    {
        // Both directions feed the plain byte to Update(), which keeps the reader's state in step
        // with the writer's. Feeding the cipher byte here would garble everything after the first
        // byte.
        unsigned char p = c ^ Stream();
        Update(p);
        return p;
    }
    unsigned char Encrypt(unsigned char p)
    {
        unsigned char c = p ^ Stream();
        Update(p);
        return c;
    }
};

bool Deflate(const std::string& in, std::string& out)
{
    z_stream z{};
    // Negative window bits give a raw deflate stream without zlib's header and checksum, as ZIP
    // entries require; Inflate() uses the same value.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound() covers the worst case, so a single call with Z_FINISH can complete. The extra
    // bytes also keep &out[0] valid.
    out.resize(deflateBound(&z, (uLong)in.size()) + 16);
    z.next_in = (Bytef*)in.data();
    z.avail_in = (uInt)in.size();
    z.next_out = (Bytef*)&out[0];
    z.avail_out = (uInt)out.size();
    int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

// Inflates exactly `size` bytes; anything else is a damaged entry.
bool Inflate(const char* in, size_t inLen, size_t size, std::string& out)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    // The whole output is allocated up front from the size the package states, so bdwfZipRead
    // tests that size against its limits first.
    out.assign(size, '\0');
    z.next_in = (Bytef*)in;
    z.avail_in = (uInt)inLen;
    char dummy;
    // zlib wants a non-null output pointer even when there is no room behind it; for an empty
    // entry `dummy` supplies one and is not written to.
    z.next_out = size ? (Bytef*)&out[0] : (Bytef*)&dummy;
    z.avail_out = (uInt)size;
    int r = inflate(&z, Z_FINISH);
    // Data longer than `size` runs out of room before Z_STREAM_END, and shorter data fails the
    // total_out test.
    bool ok = r == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    return ok;
}

DWORD DosTime()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    WORD date = (WORD)(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
    // Seconds are kept in steps of two to fit five bits: 10:20:30 gives 10 * 2048 + 20 * 32 + 15 =
    // 21135.
    WORD time = (WORD)((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    return ((DWORD)date << 16) | time;
}

} // namespace

std::string bdwfZipWrite(const std::vector<BDWF_CZipEntry>& entries, const std::string& prefix,
                         const std::string& password)
{
    std::string out = prefix;
    std::string central;
    const DWORD stamp = DosTime();
    std::random_device rd;
    for (const BDWF_CZipEntry& e : entries) {
        const DWORD crc = crc32(0, (const Bytef*)e.data.data(), (uInt)e.data.size());
        std::string body;
        WORD method = 0;
        // Deflated data is kept only when it is really shorter, so tiny, empty or already packed
        // entries are stored as they are.
        if (e.bDeflate && Deflate(e.data, body) && body.size() < e.data.size()) {
            method = 8;
        } else {
            body = e.data;
        }
        WORD flags = 0x0800;   // names in UTF-8
        if (!password.empty()) {
            flags |= 1;
            Keys k(password);
            std::string enc;
            enc.reserve(body.size() + 12);
            // The encryption header is 12 bytes, 11 random ones and a check byte, encrypted ahead
            // of the body with the same running keys. It counts as compressed size: a body of 100
            // bytes is recorded as 112.
            for (int i = 0; i < 11; ++i) enc.push_back((char)k.Encrypt((unsigned char)(rd() & 0xFF)));
            // The top byte of the CRC lets a reader notice most wrong passwords before it unpacks
            // anything.
            enc.push_back((char)k.Encrypt((unsigned char)(crc >> 24)));
            for (char c : body) enc.push_back((char)k.Encrypt((unsigned char)c));
            body.swap(enc);
        }
        // Taken before the local header is written and including the prefix, so offsets count from
        // the start of the whole output.
        const DWORD offset = (DWORD)out.size();
        Put32(out, kLocalSig);
        Put16(out, 20);
        Put16(out, flags);
        Put16(out, method);
        // The time is in the low half of the stamp and so comes before the date, as the format has
        // it.
        Put32(out, stamp);
        Put32(out, crc);
        Put32(out, (DWORD)body.size());
        Put32(out, (DWORD)e.data.size());
        Put16(out, (WORD)e.name.size());
        Put16(out, 0);
        out += e.name;
        out += body;

        Put32(central, kCentralSig);
        Put16(central, 20);
        Put16(central, 20);
        Put16(central, flags);
        Put16(central, method);
        Put32(central, stamp);
        Put32(central, crc);
        Put32(central, (DWORD)body.size());
        Put32(central, (DWORD)e.data.size());
        Put16(central, (WORD)e.name.size());
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0);
        Put32(central, offset);
        central += e.name;
    }
    const DWORD cdOffset = (DWORD)out.size();
    out += central;
    Put32(out, kEndSig);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, (WORD)entries.size());
    Put16(out, (WORD)entries.size());
    Put32(out, (DWORD)central.size());
    Put32(out, cdOffset);
    Put16(out, 0);
    return out;
}

int bdwfZipRead(const std::string& b, const std::string& password, std::vector<BDWF_CZipEntry>& entries,
                bool* pbEncrypted)
{
    entries.clear();
    if (pbEncrypted) *pbEncrypted = false;
    if (b.size() > (size_t)BDWF_MAX_FILE) return BDWF_READ_TOO_LARGE;
    if (b.size() < 22) return BDWF_READ_BAD_ZIP;
    // the end record: the last one whose comment reaches the end exactly
    size_t end = std::string::npos;
    // The end record is 22 bytes plus a comment of at most 65535, so the search need not go
    // further back.
    const size_t lowest = b.size() >= 22 + 65535 ? b.size() - 22 - 65535 : 0;
    for (size_t at = b.size() - 22;; --at) {
        // In a file of 1000 bytes with a comment of 20, the record is found at 958, as 958 + 22 +
        // 20 = 1000. The length test passes over signature bytes that merely occur inside a
        // comment.
        if (Get32(b, at) == kEndSig && at + 22 + Get16(b, at + 20) == b.size()) {
            end = at;
            break;
        }
        if (at == lowest) break;
    }
    if (end == std::string::npos) return BDWF_READ_BAD_ZIP;
    const WORD disk = Get16(b, end + 4), cdDisk = Get16(b, end + 6);
    const WORD countDisk = Get16(b, end + 8), count = Get16(b, end + 10);
    const DWORD cdSize = Get32(b, end + 12), cdOffsetRaw = Get32(b, end + 16);
    // All ones in these fields are the ZIP64 marker for a value kept elsewhere.
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffsetRaw == 0xFFFFFFFF) return BDWF_READ_TOO_LARGE;
    if (disk != 0 || cdDisk != 0 || countDisk != count) return BDWF_READ_BAD_ZIP;
    if (count > BDWF_MAX_ENTRIES) return BDWF_READ_TOO_LARGE;
    if (cdSize > end) return BDWF_READ_BAD_ZIP;
    const size_t cdStart = end - cdSize;
    // offsets counted from the file or from the package after a prefix
    if (cdOffsetRaw > cdStart) return BDWF_READ_BAD_ZIP;
    // With a prefix of 12 bytes and the directory at 512, a stored offset of 500 gives base 12 and
    // one of 512 gives base 0. The local header offsets are then shifted by the same base.
    const size_t base = cdStart - cdOffsetRaw;

    size_t at = cdStart;
    size_t total = 0;
    for (WORD i = 0; i < count; ++i) {
        // `at` never passes `end`, because each step is checked against the remaining bytes first;
        // the unsigned subtraction relies on that.
        if (end - at < 46 || Get32(b, at) != kCentralSig) return BDWF_READ_BAD_ZIP;
        const WORD flags = Get16(b, at + 8), method = Get16(b, at + 10);
        const DWORD crc = Get32(b, at + 16), csize = Get32(b, at + 20), usize = Get32(b, at + 24);
        const WORD nlen = Get16(b, at + 28), xlen = Get16(b, at + 30), clen = Get16(b, at + 32);
        const DWORD local = Get32(b, at + 42);
        if (csize == 0xFFFFFFFF || usize == 0xFFFFFFFF || local == 0xFFFFFFFF) return BDWF_READ_TOO_LARGE;
        if (end - at - 46 < (size_t)nlen + xlen + clen) return BDWF_READ_BAD_ZIP;
        if (nlen == 0) return BDWF_READ_BAD_ZIP;
        if (nlen > BDWF_MAX_NAME) return BDWF_READ_TOO_LARGE;
        BDWF_CZipEntry e;
        e.name = b.substr(at + 46, nlen);
        if (e.name.find('\0') != std::string::npos) return BDWF_READ_BAD_ZIP;
        at += 46 + (size_t)nlen + xlen + clen;

        if (usize > (DWORD)BDWF_MAX_ENTRY) return BDWF_READ_TOO_LARGE;
        // The sum is tested after each entry, before its data is unpacked, so many small entries
        // cannot together expand past the limit.
        total += usize;
        if (total > (size_t)BDWF_MAX_FILE) return BDWF_READ_TOO_LARGE;
        if (method != 0 && method != 8) return BDWF_READ_BAD_ZIP;
        if (flags & 0x0040) return BDWF_READ_BAD_ZIP;   // strong encryption
        // the local header and the data, inside the bytes before the directory
        const size_t lh = base + local;
        if (lh < base || lh > cdStart || cdStart - lh < 30 || Get32(b, lh) != kLocalSig) return BDWF_READ_BAD_ZIP;
        // The name and extra lengths come from the local header, since its extra field may differ
        // from the directory's. Sizes and CRC are taken from the directory.
        const size_t data = lh + 30 + Get16(b, lh + 26) + Get16(b, lh + 28);
        if (data > cdStart || cdStart - data < csize) return BDWF_READ_BAD_ZIP;
        const char* p = b.data() + data;
        size_t n = csize;
        std::string plain;
        if (flags & 1) {
            // Set before the password is looked at, so a caller who gave none can learn that one
            // is needed.
            if (pbEncrypted) *pbEncrypted = true;
            if (password.empty()) return BDWF_READ_WRONG_PASSWORD;
            if (n < 12) return BDWF_READ_BAD_ZIP;
            Keys k(password);
            plain.resize(n);
            for (size_t j = 0; j < n; ++j) plain[j] = (char)k.Decrypt((unsigned char)p[j]);
            const unsigned char check = (unsigned char)plain[11];
            // With flag 8 the CRC was not known when the encryption header was written, so the
            // check byte is the high byte of the local header's time instead.
            const unsigned char want = (flags & 8) ? (unsigned char)(Get16(b, lh + 10) >> 8) : (unsigned char)(crc >> 24);
            if (check != want) return BDWF_READ_WRONG_PASSWORD;
            plain.erase(0, 12);
            p = plain.data();
            n = plain.size();
        }
        if (method == 0) {
            if (n != usize) return BDWF_READ_BAD_ZIP;
            e.data.assign(p, n);
            e.bDeflate = false;
        } else if (!Inflate(p, n, usize, e.data)) {
            // The check byte lets about one wrong password in 256 through. Such a password shows
            // up here or at the CRC, so damage in an encrypted entry is reported as a wrong
            // password too.
            return (flags & 1) ? BDWF_READ_WRONG_PASSWORD : BDWF_READ_BAD_ZIP;
        }
        if (crc32(0, (const Bytef*)e.data.data(), (uInt)e.data.size()) != crc)
            return (flags & 1) ? BDWF_READ_WRONG_PASSWORD : BDWF_READ_BAD_ZIP;
        // Names are compared byte for byte, and a second entry of the same name rejects the
        // package, so a lookup by name has one answer.
        for (const BDWF_CZipEntry& o : entries)
            if (o.name == e.name) return BDWF_READ_BAD_ZIP;
        entries.push_back(std::move(e));
    }
    return BDWF_READ_OK;
}

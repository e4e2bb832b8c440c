// CFile, file status, CMemFile, CArchive and the framework exceptions.
#include <gtest/gtest.h>
#include "afx/afx.h"
#include "BRENORST/ltrace.h"
#include "BRENORST/lsys.h"
#include <string>
#include <vector>

namespace {

// A folder of this test's own under the temporary folder, with a
// double-byte name whose trail byte is 0x5C.
class AfxCoreFile : public ::testing::Test
{
protected:
    // Holds no trailing separator, so path() and TearDown add the backslash themselves. The name
    // ends in byte 0x5C, so code that tests the last byte for a backslash would wrongly think one
    // is there.
    CString dir;
    void SetUp() override
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // GetTempPathA returns its path with a trailing backslash, so the format puts none after
        // %s. The process id keeps test programs that run at the same time out of each other's
        // folder.
        dir.Format("%safx_core_file_%lu_表", tmp, GetCurrentProcessId());
        CreateDirectoryA(dir, nullptr);
    }
    void TearDown() override
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(dir + "\\*", &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                // Skips the entries "." and "..", which a wildcard search also returns.
                if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    // DeleteFileA refuses a read-only file, and the time stamp test leaves one
                    // behind, so the attribute is cleared first.
                    SetFileAttributesA(dir + "\\" + fd.cFileName, FILE_ATTRIBUTE_NORMAL);
                    DeleteFileA(dir + "\\" + fd.cFileName);
                }
            } while (FindNextFileA(h, &fd));
            // An open search handle keeps the folder in use, so it is closed before
            // RemoveDirectoryA, which also needs the folder to be empty.
            FindClose(h);
        }
        RemoveDirectoryA(dir);
    }
    CString path(LPCSTR name) const { return dir + "\\" + name; }
};

// Runs f and gives back the m_cause of the E* it throws, or -100 when nothing is thrown. E has to
// be named by the caller while F is deduced. An exception of an unrelated type is not caught here
// and goes on to the test.
template <class E, class F>
int causeOf(F f)
{
    int cause = -100;
    try {
        f();
    } catch (E* e) {
        // The cause is copied out first because Delete may free the object.
        cause = e->m_cause;
        e->Delete();
    }
    return cause;
}

// Reads the whole content from the start and leaves the position at the end, so a Write after this
// call appends.
std::string memBytes(CMemFile& f)
{
    std::string r(static_cast<size_t>(f.GetLength()), '\0');
    f.SeekToBegin();
    if (!r.empty()) f.Read(&r[0], static_cast<UINT>(r.size()));
    return r;
}

} // namespace

TEST_F(AfxCoreFile, FilesOpenReadWriteAndReportErrors)
{
    CFile f;
    CFileException fe;
    // A failed Open reports through fe and a FALSE result, without throwing, and leaves f fit for
    // the next Open below. The constructor has no result to return, so the same missing file makes
    // it throw.
    EXPECT_FALSE(f.Open(path("none.dat"), CFile::modeRead, &fe));
    EXPECT_EQ(CFileException::fileNotFound, fe.m_cause);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, fe.m_lOsError);
    char text[512];
    ASSERT_TRUE(fe.GetErrorMessage(text, sizeof(text)));
    EXPECT_NE(nullptr, strstr(text, "none.dat"));
    EXPECT_EQ(CFileException::fileNotFound,
              causeOf<CFileException>([&] { CFile g(path("none.dat"), CFile::modeRead); }));

    // The file name is 83 5C followed by ".dat". A split at the last 0x5C byte would yield ".dat"
    // as the name and an empty title, which the next checks rule out.
    ASSERT_TRUE(f.Open(path("ソ.dat"), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(CString("ソ.dat"), f.GetFileName());
    EXPECT_EQ(CString("ソ"), f.GetFileTitle());
    EXPECT_EQ(path("ソ.dat"), f.GetFilePath());
    f.Write("hello world", 11);
    EXPECT_EQ(11u, f.GetLength());
    EXPECT_EQ(6u, f.Seek(6, CFile::begin));
    char buf[16] = {};
    // Asks for 16 bytes with only 11 - 6 = 5 left: a short read returns the count and is no error.
    // The zeroed buffer supplies the end of the string, and the next read at the end returns 0.
    EXPECT_EQ(5u, f.Read(buf, 16));
    EXPECT_STREQ("world", buf);
    EXPECT_EQ(0u, f.Read(buf, 16));
    // Cuts the file to "hello" while the position is still 11, past the new end. The size of 5 is
    // seen again in the status after the rename.
    f.SetLength(5);
    EXPECT_EQ(5u, f.GetLength());
    EXPECT_EQ(5u, f.SeekToEnd());
    f.Close();
    EXPECT_EQ(CFile::hFileNull, f.m_hFile);

    // a second writer is refused by an exclusive open
    CFile a(path("ソ.dat"), CFile::modeRead | CFile::shareExclusive);
    CFile b;
    // This open shares everything and only wants to read, yet it fails because the sharing mode of
    // a, opened first, decides too.
    EXPECT_FALSE(b.Open(path("ソ.dat"), CFile::modeRead | CFile::shareDenyNone, &fe));
    EXPECT_EQ(CFileException::sharingViolation, fe.m_cause);
    // The exclusive handle would make the rename below fail, so it is closed first.
    a.Close();

    CFile::Rename(path("ソ.dat"), path("表.dat"));
    CFileStatus st;
    EXPECT_FALSE(CFile::GetStatus(path("ソ.dat"), st));
    ASSERT_TRUE(CFile::GetStatus(path("表.dat"), st));
    EXPECT_EQ(5u, st.m_size);
    CFile::Remove(path("表.dat"));
    EXPECT_EQ(CFileException::fileNotFound, causeOf<CFileException>([&] { CFile::Remove(path("表.dat")); }));
}

TEST_F(AfxCoreFile, StatusPutBackKeepsExactTimeStamps)
{
    CString p = path("stamp.dat");
    {
        CFile f(p, CFile::modeCreate | CFile::modeWrite);
        f.Write("x", 1);
        // a write time with a fraction of a second
        FILETIME ft;
        // The fields run year, month, day of week, day: this is 3 February 2001, 04:05:06.789.
        // SystemTimeToFileTime ignores the day of week, so the 0 there does no harm.
        SYSTEMTIME sys = { 2001, 2, 0, 3, 4, 5, 6, 789 };
        SystemTimeToFileTime(&sys, &ft);
        // FILETIME counts steps of 100 ns, so this adds 123.4 microseconds, a part that neither
        // SYSTEMTIME nor a time in whole seconds can hold.
        ft.dwLowDateTime += 1234;
        // Set after the write, which would otherwise leave its own time, and while the handle is
        // still open for writing.
        SetFileTime(f.m_hFile, &ft, &ft, &ft);
    }
    CFileStatus before;
    ASSERT_TRUE(CFile::GetStatus(p, before));
    {
        CFile f(p, CFile::modeWrite | CFile::modeNoTruncate);
        // Without this step the "y" would overwrite the "x" and the size would stay 1 instead of
        // 2.
        f.SeekToEnd();
        f.Write("y", 1);
    }
    // Puts the old times back over those of the second write. The size in the status is not
    // applied: the file keeps its 2 bytes.
    CFile::SetStatus(p, before);
    CFileStatus after;
    ASSERT_TRUE(CFile::GetStatus(p, after));
    // The exact stamp is compared in both halves, since m_mtime alone would also match if the
    // fraction of a second were lost.
    EXPECT_EQ(before.m_ftLastWrite.dwLowDateTime, after.m_ftLastWrite.dwLowDateTime);
    EXPECT_EQ(before.m_ftLastWrite.dwHighDateTime, after.m_ftLastWrite.dwHighDateTime);
    EXPECT_EQ(before.m_mtime, after.m_mtime);
    EXPECT_EQ(2u, after.m_size);

    // a changed time is put as given (to the second), with the read-only flag
    CFileStatus changed = before;
    // The copy still carries the old m_ftLastWrite, so the two times now disagree. SetStatus has
    // to notice that and let the changed m_mtime win.
    changed.m_mtime = CTime(2010, 6, 7, 8, 9, 10);
    changed.m_attribute |= CFile::readOnly;
    CFile::SetStatus(p, changed);
    ASSERT_TRUE(CFile::GetStatus(p, after));
    EXPECT_EQ(changed.m_mtime, after.m_mtime);
    EXPECT_TRUE(after.m_attribute & CFile::readOnly);
}

TEST(AfxCoreMemFile, GrowsFixedBuffersRefuseToAndGapsAreZero)
{
    CMemFile m(16);
    m.Write("abc", 3);
    // Seeking past the end does not lengthen the file by itself. The write at 6 does, and fills
    // bytes 3 to 5 with zeros, for a length of 7.
    m.Seek(6, CFile::begin);
    m.Write("z", 1);
    EXPECT_EQ(std::string("abc\0\0\0z", 7), memBytes(m));
    std::string big(1000, 'q');
    // memBytes left the position at 7, so the block is appended: 7 + 1000 = 1007. One write needs
    // far more than a single growth step of 16.
    m.Write(big.data(), 1000);
    EXPECT_EQ(1007u, m.GetLength());
    EXPECT_EQ(CFileException::badSeek, causeOf<CFileException>([&] { m.Seek(-1, CFile::begin); }));
    m.SetLength(2);
    EXPECT_EQ(std::string("ab"), memBytes(m));

    BYTE fixed[4] = { 1, 2, 3, 4 };
    // No growth step is given, so the file works directly in the caller's array, counts all 4
    // bytes as content and cannot get longer.
    CMemFile f(fixed, 4);
    EXPECT_EQ(4u, f.GetLength());
    BYTE b[8];
    EXPECT_EQ(4u, f.Read(b, 8));
    f.SeekToBegin();
    f.Write("\x09", 1);
    EXPECT_EQ(9, fixed[0]);
    bool refused = false;
    try {
        // The position is 1 after the single byte written above, so these 5 bytes would need 6 and
        // only 4 exist.
        f.Write("12345", 5);
    } catch (CMemoryException* e) {
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);

    // a caller's buffer that may grow is copied, never reallocated
    BYTE own[2] = { 7, 8 };
    CMemFile g(own, 2, 64);
    g.Write("abcd", 4);
    EXPECT_EQ(7, own[0]);
    // Detach hands the block to the caller, who releases it with free. The file is empty
    // afterwards and no longer owns the memory.
    BYTE* p = g.Detach();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ('a', p[0]);
    free(p);
    EXPECT_EQ(0u, g.GetLength());
}

TEST(AfxCoreArchive, ValuesAndStringsRoundTrip)
{
    // These lengths sit on the edges of the length prefix: 1 byte up to 254, 3 bytes from 255 to
    // 0xFFFD, 7 bytes from 0xFFFE on. 0xFFFE leaves the 3-byte form early because that value marks
    // wide text.
    const int lengths[] = { 0, 1, 254, 255, 0xFFFD, 0xFFFE, 0xFFFF, 70000 };
    CMemFile f;
    {
        // The 128-byte buffer is smaller than most of the strings, so they have to cross it. The
        // block ends the archive, which flushes it before the length is checked.
        CArchive ar(&f, CArchive::store, 128);
        EXPECT_TRUE(ar.IsStoring());
        ar << static_cast<BYTE>(1) << static_cast<WORD>(2) << static_cast<LONG>(-3) << static_cast<DWORD>(4)
           << 1.5f << 2.25 << static_cast<LONGLONG>(-6) << 7 << static_cast<short>(-8) << 'c' << 9u << true;
        for (int n : lengths) ar << CString('s', n);
        ar << CString("表ソ");
        ar << "text";  // a literal goes in as a string
    }
    // The plain values take 43 bytes, the eight prefixes 30, their text 267112 and the last two
    // strings 5 each: 267195 in all.
    EXPECT_EQ(static_cast<ULONGLONG>(1 + 2 + 4 + 4 + 4 + 8 + 8 + 4 + 2 + 1 + 4 + 1 + (1 + 1 + 1 + 3 + 3 + 7 + 7 + 7) +
                                     (0 + 1 + 254 + 255 + 0xFFFD + 0xFFFE + 0xFFFF + 70000) + 1 + 4 + 1 + 4),
              f.GetLength());
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load, 128);
    EXPECT_TRUE(ar.IsLoading());
    BYTE by; WORD w; LONG l; DWORD dw; float fl; double d; LONGLONG ll; int i; short s; char c; unsigned u; bool bo;
    // The stream holds no type marks, so values have to be read in the order and with the types
    // they were written.
    ar >> by >> w >> l >> dw >> fl >> d >> ll >> i >> s >> c >> u >> bo;
    EXPECT_EQ(1, by); EXPECT_EQ(2, w); EXPECT_EQ(-3, l); EXPECT_EQ(4u, dw);
    EXPECT_EQ(1.5f, fl); EXPECT_EQ(2.25, d); EXPECT_EQ(-6, ll); EXPECT_EQ(7, i);
    EXPECT_EQ(-8, s); EXPECT_EQ('c', c); EXPECT_EQ(9u, u); EXPECT_TRUE(bo);
    for (int n : lengths) {
        CString str;
        ar >> str;
        EXPECT_EQ(n, str.GetLength());
        EXPECT_EQ(CString('s', n), str);
    }
    CString j;
    ar >> j;
    EXPECT_EQ(CString("表ソ"), j);
    ar >> j;
    EXPECT_EQ(CString("text"), j);
    EXPECT_EQ(CArchiveException::endOfFile, causeOf<CArchiveException>([&] { ar >> by; }));
    EXPECT_EQ(CArchiveException::writeOnly, causeOf<CArchiveException>([&] { CArchive a(&f, CArchive::store); a >> by; }));
    EXPECT_EQ(CArchiveException::readOnly, causeOf<CArchiveException>([&] { ar << by; }));
}

TEST(AfxCoreArchive, LoadingTrustsNoLengthAndReadsWideText)
{
    // A cause of -1 stands for a load that succeeds, which causeOf reports as -100. A null text
    // means the string is not looked at after the failure.
    struct Case { std::string data; int cause; const char* text; };
    // The wide form is FF FE FF, then a count of characters, not bytes: 02 is followed by 41 00
    // and 68 88. A count of 3 with one character behind it ends as endOfFile.
    const Case cases[] = {
        { std::string("\x03" "ab", 3), CArchiveException::endOfFile, nullptr },
        { std::string("\xFF\xFF\xFF\xFF\xFF\xFFxyz", 9), CArchiveException::endOfFile, nullptr },  // 4 GB claimed
        { std::string("\xFF\x05", 2), CArchiveException::endOfFile, nullptr },
        { std::string("\xFF\xFE\xFF\x02" "A\x00\x68\x88", 8), -1, "A表" },  // wide form
        { std::string("\xFF\xFE\xFF\x03" "A\x00", 6), CArchiveException::endOfFile, nullptr },
    };
    for (const Case& c : cases) {
        CMemFile f;
        f.Write(c.data.data(), static_cast<UINT>(c.data.size()));
        f.SeekToBegin();
        CArchive ar(&f, CArchive::load);
        CString s;
        int cause = causeOf<CArchiveException>([&] { ar >> s; });
        EXPECT_EQ(c.cause == -1 ? -100 : c.cause, cause) << c.data.size();
        if (c.text) {
            EXPECT_EQ(CString(c.text), s);
        }
    }
}

TEST_F(AfxCoreFile, ArchiveLinesAndFlushGiveBackUnreadBytes)
{
    CString p = path("lines.txt");
    {
        CFile f(p, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        // WriteString puts out the bare text with no length prefix, so the file is 11 bytes: 4 for
        // the first line, 2, 1, and 4 for "last".
        ar.WriteString("表\r\nb\n\nlast");
    }  // flushed when the archive ends
    CFile f(p, CFile::modeRead);
    {
        CArchive ar(&f, CArchive::load, 128);
        std::vector<std::string> lines;
        CString line;
        while (ar.ReadString(line)) lines.push_back(static_cast<LPCSTR>(line));
        // Both line endings are taken off, an empty line counts as a line, and the last one is
        // returned although no newline ends it.
        EXPECT_EQ((std::vector<std::string>{ "表", "b", "", "last" }), lines);
    }
    f.SeekToBegin();
    {
        CArchive ar(&f, CArchive::load);
        char buf[8];
        // Unlike the CString form, the buffer form keeps the newline, while the carriage return is
        // dropped. Four bytes of the file become three in the buffer.
        EXPECT_STREQ("表\n", ar.ReadString(buf, sizeof(buf)));
        ar.Close();  // the file stands after the bytes taken, not after the buffer
    }
    EXPECT_EQ(4u, f.GetPosition());
    char tiny[3];
    f.SeekToBegin();
    // Declared after f and so destroyed before it, which lets the archive still reach its file
    // when it ends.
    CArchive ar(&f, CArchive::load);
    EXPECT_STREQ("表", ar.ReadString(tiny, sizeof(tiny)));  // cut at the buffer size
}

namespace {

// Counts destructor runs, so a test can tell an exception that leaks from one freed twice. It
// relies on the virtual destructor of CException to be counted when deleted through a base
// pointer.
struct CountedException : CException
{
    static int ended;
    ~CountedException() override { ++ended; }
};
int CountedException::ended = 0;

} // namespace

TEST(AfxCoreException, CatchMacrosDeleteOnceAndPassOn)
{
    CountedException::ended = 0;
    int reached = 0;
    TRY {
        throw new CountedException;
    }
    // CountedException is no CFileException, so this handler is passed over and the base class
    // handler after it takes the object.
    CATCH(CFileException, e) {
        reached = 1;
    }
    AND_CATCH(CException, e) {
        reached = 2;
    }
    END_CATCH
    EXPECT_EQ(2, reached);
    EXPECT_EQ(1, CountedException::ended);

    // a handler that deletes the object itself does not free it twice
    TRY {
        throw new CountedException;
    }
    CATCH_ALL(e) {
        e->Delete();
    }
    END_CATCH_ALL
    EXPECT_EQ(2, CountedException::ended);

    // thrown on: alive until the outer handler ends
    TRY {
        TRY {
            throw new CountedException;
        }
        CATCH_ALL(e) {
            // The same object goes on to the outer handler, so leaving the inner one must not
            // delete it. The count stays at 2 there and becomes 3 after the outer END_CATCH.
            THROW_LAST();
        }
        END_CATCH_ALL
    }
    CATCH(CountedException, e) {
        EXPECT_EQ(2, CountedException::ended);
        reached = 3;
    }
    END_CATCH
    EXPECT_EQ(3, reached);
    EXPECT_EQ(3, CountedException::ended);

    // the memory exception is one static object: never deleted
    for (int k = 0; k < 2; ++k) {
        // Thrown twice because a deletion after the first round would leave the second one with a
        // dead object.
        TRY {
            AfxThrowMemoryException();
        }
        CATCH(CMemoryException, e) {
            EXPECT_FALSE(e->m_bAutoDelete);
            reached = 4;
        }
        END_CATCH
    }
    EXPECT_EQ(4, reached);
    // other types pass through untouched
    EXPECT_THROW({
        TRY { throw 5; }
        CATCH_ALL(e) { reached = 5; }
        END_CATCH_ALL
    }, int);
    // CATCH_ALL takes CException pointers only, so the int went past it and its handler never set
    // 5.
    EXPECT_EQ(4, reached);
}

TEST(AfxCoreException, ReportErrorTakesAScriptedAnswer)
{
    lscriptClear();
    ltraceEnable(TRUE);
    ltraceClear();
    // Script, trace and this switch are global, so they are cleared before use and the switches
    // set back at the end. While it is on, a message box without a scripted answer throws.
    lscriptSetUnattended(TRUE);
    CFileException fe(CFileException::accessDenied, ERROR_ACCESS_DENIED, "a.qns");
    // One answer is queued and the first ReportError uses it up, which is why the second call,
    // further down, throws.
    lscriptPush("AfxMessageBox", IDRETRY);
    EXPECT_EQ(IDRETRY, fe.ReportError(MB_RETRYCANCEL));
    ASSERT_EQ(1u, ltraceEntries("AfxMessageBox").size());
    EXPECT_NE(std::string::npos, ltraceEntries("AfxMessageBox")[0].find("a.qns"));
    // nobody answers: the test fails at once instead of waiting
    EXPECT_THROW(fe.ReportError(), LSYS_CStdException);
    lscriptSetUnattended(FALSE);
    ltraceEnable(FALSE);
}

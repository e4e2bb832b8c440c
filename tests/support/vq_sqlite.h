// Queries on a database file through SQLite's own interface, for tests that
// check what the DAO classes and the layers over them wrote. The path and
// the SQL are code page 932 (the tests' texts); SQLite keeps UTF-8, and
// the answer comes back in code page 932: the rows' columns joined by '|',
// the rows by ';', a null as "NULL", an error as "<message>".
// Link the sqlite3 target. Beside it: a test's database file names and
// whole-file reads and writes, for the tests that damage database files.
#pragma once
#include <windows.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace vqsql {

// A file in the temporary folder, named after the test program's purpose,
// the process and a tag.
inline std::string TempPath(const char* purpose, const char* tag)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + purpose + "_" + std::to_string(GetCurrentProcessId()) + "_" + tag + ".sdb";
}

inline std::vector<BYTE> ReadAll(const std::string& path)
{
    std::vector<BYTE> v;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return v;
    v.resize(GetFileSize(h, nullptr));
    DWORD n = 0;
    ReadFile(h, v.data(), (DWORD)v.size(), &n, nullptr);
    v.resize(n);
    CloseHandle(h);
    return v;
}

inline void WriteAll(const std::string& path, const std::vector<BYTE>& v)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(h, v.data(), (DWORD)v.size(), &n, nullptr);
    CloseHandle(h);
}

inline std::string Convert(const std::string& s, UINT from, UINT to)
{
    if (s.empty())
        return s;
    const int n = MultiByteToWideChar(from, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring w((size_t)n, L'\0');
    MultiByteToWideChar(from, 0, s.data(), (int)s.size(), &w[0], n);
    const int m = WideCharToMultiByte(to, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out((size_t)m, '\0');
    WideCharToMultiByte(to, 0, w.data(), n, &out[0], m, nullptr, nullptr);
    return out;
}

inline std::string Query(const std::string& path932, const char* sql932)
{
    sqlite3* db = nullptr;
    const std::string path = Convert(path932, 932, CP_UTF8), sql = Convert(sql932, 932, CP_UTF8);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "<no file>";
    }
    std::string out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        out = std::string("<") + sqlite3_errmsg(db) + ">";
    } else {
        bool first = true;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!first)
                out += ";";
            first = false;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                out += (i ? "|" : "") + std::string(t ? (const char*)t : "NULL");
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return Convert(out, CP_UTF8, 932);
}

} // namespace vqsql

// The PDFs of the test environment's printers: the queues VQPDF (default)
// and VQPAPER print through cups-pdf into $VQ_PDF_DIR (tools/testenv.sh),
// each PDF named after its job's title. Tests give their jobs titles of
// their own (Title) and read a PDF's pages and page size (Read).
#pragma once
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vqpdf {

// The folder as the Unix side names it ("" outside the test environment).
inline std::string UnixDir()
{
    const char* p = std::getenv("VQ_PDF_DIR");
    std::string s = p ? p : "";
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// The same folder for Win32 calls (drive Z: is the Unix root).
inline std::string WinPath(const std::string& unixPath)
{
    std::string s = "Z:" + unixPath;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// A job title no other test of the run uses.
inline std::string Title(const char* tag)
{
    static int s_n = 0;
    char buf[96];
    std::snprintf(buf, sizeof buf, "vq_%s_%lu_%d", tag, GetCurrentProcessId(), ++s_n);
    return buf;
}

// Waits for the PDF of a job title (cups-pdf writes it a moment after
// the job, Ghostscript a while longer for a large one): its Unix path once
// the file is complete (it ends with its "%%EOF"), or "" when none came
// within the time.
inline std::string WaitFor(const std::string& title, int seconds = 30)
{
    std::string path = UnixDir() + title + ".pdf";
    std::string win = WinPath(path);
    for (int i = 0; i < seconds * 10; ++i) {
        HANDLE h = CreateFileA(win.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            char tail[32] = {};
            DWORD n = 0;
            LARGE_INTEGER size = {};
            GetFileSizeEx(h, &size);
            if (size.QuadPart > 16) {
                LARGE_INTEGER at;
                at.QuadPart = size.QuadPart - 16;
                SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
                ReadFile(h, tail, 16, &n, nullptr);
            }
            CloseHandle(h);
            if (std::string(tail, n).find("%%EOF") != std::string::npos) return path;
        }
        Sleep(100);
    }
    return "";
}

// What pdfinfo says of a PDF: pages and the first page's size in points.
struct Info {
    bool ok = false;
    int pages = 0;
    double width = 0, height = 0;
    int rotation = 0;
    // width and height as they show on the page (rotation applied)
    bool Landscape() const { return ((rotation / 90) % 2 ? height > width : width > height); }
    // the page size in millimetres, rounded
    int WidthMm() const { return (int)(width * 25.4 / 72.0 + 0.5); }
    int HeightMm() const { return (int)(height * 25.4 / 72.0 + 0.5); }
};

// Reads the page objects of a PDF as cups-pdf writes them (Ghostscript,
// PDF 1.2: page dictionaries in plain text): the values pdfinfo prints as
// "Pages", "Page size" and "Page rot". (pdfinfo itself cannot run from a
// test: a Unix child takes the Wine process that started it down with it
// under this Wine.)
inline Info Read(const std::string& unixPath)
{
    Info info;
    if (unixPath.empty()) return info;
    HANDLE h = CreateFileA(WinPath(unixPath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return info;
    std::string pdf;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) pdf.append(buf, n);
    CloseHandle(h);
    bool first = true;
    for (size_t at = 0; (at = pdf.find("/Type", at)) != std::string::npos; at += 5) {
        size_t p = at + 5;
        while (p < pdf.size() && (pdf[p] == ' ' || pdf[p] == '\r' || pdf[p] == '\n')) ++p;
        if (pdf.compare(p, 5, "/Page") != 0 || (p + 5 < pdf.size() && pdf[p + 5] == 's')) continue;
        ++info.pages;
        if (!first) continue;
        first = false;
        size_t end = pdf.find(">>", p);
        std::string dict = pdf.substr(p, end == std::string::npos ? std::string::npos : end - p);
        size_t mb = dict.find("/MediaBox");
        double x0, y0, x1, y1;
        if (mb != std::string::npos && std::sscanf(dict.c_str() + mb + 9, " [%lf %lf %lf %lf", &x0, &y0, &x1, &y1) == 4) {
            info.width = x1 - x0;
            info.height = y1 - y0;
            info.ok = true;
        }
        size_t rot = dict.find("/Rotate");
        if (rot != std::string::npos) info.rotation = std::atoi(dict.c_str() + rot + 7);
    }
    return info;
}

} // namespace vqpdf

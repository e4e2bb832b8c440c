// DWF packages made by the tests: outlines of pages and markups, written
// with the package layer's own maker, and raw ZIP packages for the
// damaged and hostile ones.
#pragma once
#include <windows.h>
#include <string>
#include "NXBDRIVE/BDWF_Lib.h"

namespace dwftest {

// Pages of 420 x 297 (the first made by AutoCAD), each with a streaming
// graphics resource and `markups` markups with vector resources and
// texts that need escaping.
inline BDWF_COutline Outline(int pages, int markups)
{
    BDWF_COutline o;
    o.objectId = "pkg-1";
    for (int p = 0; p < pages; ++p) {
        BDWF_CPageData pg;
        pg.id = "page-" + std::to_string(p + 1);
        pg.name = "平面図 " + std::to_string(p + 1);
        // Page 1 names AutoCAD as its creator and later pages name VQ, so one package gives both
        // answers of a check on the creator.
        pg.creator = p == 0 ? "AutoCAD 2004" : "VQ";
        pg.width = 420;
        pg.height = 297;
        pg.streamHref = "com.autodesk.dwf.ePlot_" + std::to_string(p + 1) + "/sheet.w2d";
        pg.extents = {10, 20, 400, 280};
        pg.bHasExtents = true;
        for (int m = 0; m < markups; ++m) {
            BDWF_CMarkupData mk;
            mk.id = pg.id + "-m" + std::to_string(m + 1);
            mk.name = "指摘 <" + std::to_string(m + 1) + "> & \"確認\"";
            // The status runs 0, 1, 2, 3 and starts again: a page's second markup has 1 and its
            // fifth 0. Tests that change a first or second markup to 3 therefore see a real
            // change.
            mk.status = m % 4;
            mk.text[0] = "設計者";
            mk.text[1] = "2026/12/01";
            mk.text[2] = "作成\n確認依頼";
            mk.text[3] = "注記 " + std::to_string(m + 1);
            // Markups stand side by side, 30 units apart: the second has m = 1 and spans x from 80
            // to 100.
            mk.rect = {50.0 + m * 30, 60, 70.0 + m * 30, 90};
            mk.vectorHref = "com.autodesk.dwf.eMarkup_" + pg.id + "_" + std::to_string(m + 1) + "/markup.w2d";
            pg.markups.push_back(mk);
        }
        o.pages.push_back(pg);
    }
    return o;
}

inline std::string Bytes(const BDWF_COutline& o, const std::string& password = "")
{
    return BDWF_CPackage::Make(o, password).Serialize();
}

inline bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS fails on an existing read-only file, so the attribute is cleared first. The
    // call's failure on a file not yet there does no harm and is ignored.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    // A write that stores fewer bytes than given also counts as failed.
    bool ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &n, nullptr) && n == bytes.size();
    CloseHandle(h);
    return ok;
}

// A file that cannot be opened, a failed read and an empty file give the same empty string, so
// callers cannot tell them apart by the result.
inline std::string ReadFileBytes(const std::string& path)
{
    std::string s;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return s;
    DWORD size = GetFileSize(h, nullptr), n = 0;
    s.resize(size);
    if (size && !ReadFile(h, &s[0], size, &n, nullptr)) s.clear();
    CloseHandle(h);
    return s;
}

// A package of raw entries after the DWF header.
inline std::string Raw(const std::vector<BDWF_CZipEntry>& entries, const std::string& header = "(DWF V06.00)")
{
    return bdwfZipWrite(entries, header, "");
}

// The text goes in unescaped, which lets a caller pass unclosed or otherwise broken elements.
inline std::string Manifest(const std::string& sections)
{
    return "<?xml version=\"1.0\"?><dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\"><dwf:Sections>" + sections +
           "</dwf:Sections></dwf:Manifest>";
}

inline std::string Section(const char* type, const std::string& href)
{
    return std::string("<dwf:Section type=\"") + type + "\" name=\"s\" objectId=\"o\"><dwf:Resources>"
           "<dwf:Resource role=\"descriptor\" href=\"" + href + "\"/></dwf:Resources></dwf:Section>";
}

// Extra elements follow the Paper element inside the page, so a caller can add resources or even a
// second Paper.
inline std::string Page(const std::string& extra = "", const std::string& paper = "width=\"420\" height=\"297\"")
{
    return "<ePlot:Page xmlns:ePlot=\"DWF-ePlot:1.2\" name=\"P\" objectId=\"p1\"><ePlot:Paper " + paper + "/>" +
           extra + "</ePlot:Page>";
}

} // namespace dwftest

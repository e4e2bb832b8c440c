// Velk drawing generator: a Velk drawing described in memory, its sample
// content, and its encoding as a Velk drawing file (see
// docs/file-formats.md). Used by the velkgen tool, the tests and the
// benchmark.
#pragma once
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace velkgen {

enum : DWORD { VK_LINE = 1, VK_ARC, VK_CIRCLE, VK_POLYLINE, VK_POLYGON, VK_TEXT, VK_RASTER };

struct Figure {
    DWORD kind = VK_LINE;
    WORD layer = 0, type = 0, width = 1;
    DWORD color = 1;               // colour number, or RGB with bit 31
    std::vector<double> geom;      // angles in degrees
    std::string text;
};

struct Sheet {
    std::string name;
    LONG numer = 1, denom = 100;
    bool useZumScale = true;
    bool colorEnabled = false;
    BYTE colorNo = 0;
    // A sheet colour record after the sheet (colour data, bit 30 flags).
    bool colorRecord = false;
    DWORD colorData = 0;
    std::vector<Figure> figures;
};

struct Drawing {
    BYTE equip = 5;
    DWORD version[4] = {1, 10, 0, 1045};
    const char* addInfo = "velkgen";
    LONG numer = 1, denom = 100;
    signed char paperSize = 3;
    DWORD paperRecord = 3;          // the paper record's size (8 and others are free)
    double paperW = 420, paperH = 297;  // millimetres of the paper area
    BYTE rangeKind = 1;
    DWORD grpBase = 1;
    std::vector<std::pair<WORD, std::string>> layerNames;
    std::vector<Sheet> sheets;
    std::vector<std::vector<BYTE>> equipRecords;  // whole records (8-byte heads filled here)
};

inline uint32_t Next(uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// A sample: two sheets (the second with its own scale and colour), layer
// names, an equipment block of two records, and `figures` figures cycling
// through every Velk kind with varying codes.
inline Drawing Sample(DWORD figures, uint32_t seed = 1, BYTE equip = 5)
{
    Drawing d;
    d.equip = equip;
    d.layerNames = {{1, "\x95\xc7"}, {2, "\x94\x7a\x8a\xc7"}, {17, "dim"}};
    Sheet a;
    a.name = "\x95\xbd\x96\xca\x90\x7d";  // 平面図
    Sheet b;
    b.name = "detail";
    b.useZumScale = false;
    b.numer = 1;
    b.denom = 20;
    b.colorEnabled = true;
    b.colorNo = 3;
    b.colorRecord = true;
    b.colorData = 0x80000000u | 0x336699;
    uint32_t s = seed;
    for (DWORD i = 0; i < figures; ++i) {
        Figure f;
        f.kind = VK_LINE + i % 7;
        f.layer = (WORD)(Next(s) % 40);
        f.type = (WORD)(Next(s) % 8);
        f.width = (WORD)(1 + Next(s) % 8);
        f.color = (i % 5 == 4) ? (0x80000000u | (Next(s) & 0xFFFFFF)) : 1 + Next(s) % 16;
        double x = (double)(Next(s) % 40000) / 10.0, y = (double)(Next(s) % 28000) / 10.0;
        switch (f.kind) {
        case VK_LINE: f.geom = {x, y, x + 10, y + 5}; break;
        case VK_ARC: f.geom = {x, y, 5.0 + i % 7, 30, 120}; break;
        case VK_CIRCLE: f.geom = {x, y, 2.5}; break;
        case VK_POLYLINE: f.geom = {x, y, x + 1, y + 2, x + 3, y}; break;
        case VK_POLYGON: f.geom = {x, y, x + 4, y, x + 4, y + 4, x, y + 4}; break;
        case VK_TEXT:
            f.geom = {x, y, 3.5, 90};
            f.text = "\x95\xb6\x8e\x9a " + std::to_string(i);  // 文字
            break;
        default:
            f.geom = {x, y, 8, 6, 2, 2};
            f.text = std::string(16, (char)i);
            break;
        }
        ((i % 3 == 2) ? b : a).figures.push_back(std::move(f));
    }
    d.sheets = {a, b};
    for (const char* p : {"equipment version", "pipe usages"}) {
        std::vector<BYTE> r(8 + strlen(p));
        // The generator's own records: no equipment library knows their
        // tag, so every reader passes them over by their length.
        DWORD size = (DWORD)r.size(), tag = 0xD0012;
        memcpy(r.data(), &size, 4);
        memcpy(r.data() + 4, &tag, 4);
        memcpy(r.data() + 8, p, strlen(p));
        d.equipRecords.push_back(r);
    }
    return d;
}

struct Out {
    std::vector<BYTE> b;
    void Put(const void* p, size_t n) { b.insert(b.end(), (const BYTE*)p, (const BYTE*)p + n); }
    void DW(DWORD v) { Put(&v, 4); }
    void W(WORD v) { Put(&v, 2); }
};

inline std::vector<BYTE> Encode(const Drawing& d)
{
    Out o;
    BYTE head[64] = {};
    memcpy(head, "CADVELK", 7);
    WORD kind = 3;
    memcpy(head + 8, &kind, 2);
    head[11] = d.equip;
    memcpy(head + 16, d.version, 16);
    strncpy((char*)head + 32, d.addInfo, 31);
    o.Put(head, 64);

    BYTE zr[184] = {};
    DWORD v;
    v = 184; memcpy(zr, &v, 4);
    v = 1; memcpy(zr + 4, &v, 4);
    v = d.equip; memcpy(zr + 8, &v, 4);
    v = (DWORD)(d.paperW * 100 + 0.5); memcpy(zr + 36, &v, 4);
    v = (DWORD)(d.paperH * 100 + 0.5); memcpy(zr + 40, &v, 4);
    memcpy(zr + 76, &d.numer, 4);
    memcpy(zr + 80, &d.denom, 4);
    zr[84] = (BYTE)d.paperSize;
    zr[85] = d.rangeKind;
    memcpy(zr + 176, &d.grpBase, 4);
    o.Put(zr, 184);

    o.DW(12); o.DW(5); o.DW(d.paperRecord);

    Out names;
    names.DW((DWORD)d.layerNames.size());
    for (auto& ln : d.layerNames) {
        names.W(ln.first);
        names.W((WORD)ln.second.size());
        names.Put(ln.second.data(), ln.second.size());
    }
    o.DW(8 + (DWORD)names.b.size()); o.DW(7); o.Put(names.b.data(), names.b.size());

    for (const Sheet& s : d.sheets) {
        BYTE sr[56] = {};
        v = 56; memcpy(sr, &v, 4);
        v = 2; memcpy(sr + 4, &v, 4);
        strncpy((char*)sr + 8, s.name.c_str(), 31);
        memcpy(sr + 40, &s.numer, 4);
        memcpy(sr + 44, &s.denom, 4);
        DWORD flags = (s.useZumScale ? 0x80000000u : 0) | (s.colorEnabled ? 0x40000000u : 0);
        memcpy(sr + 48, &flags, 4);
        sr[52] = s.colorNo;
        o.Put(sr, 56);
        for (const Figure& f : s.figures) {
            DWORD n = (DWORD)f.geom.size(), m = (DWORD)f.text.size();
            o.DW(32 + n * 8 + m); o.DW(0x50002);
            o.DW(f.kind); o.W(f.layer); o.W(f.type); o.W(f.width); o.W(0); o.DW(f.color);
            o.DW(n); o.Put(f.geom.data(), n * 8);
            o.DW(m); o.Put(f.text.data(), m);
        }
        if (s.colorRecord) {
            memcpy(sr + 52, &s.colorData, 4);
            v = 6; memcpy(sr + 4, &v, 4);
            o.Put(sr, 56);
        }
    }
    o.DW(16); o.DW(4); o.DW(0); o.DW(0);  // an empty component block
    DWORD m = 0;
    for (auto& r : d.equipRecords) m += (DWORD)r.size();
    o.DW(16); o.DW(8); o.DW(m); o.DW(0);
    for (auto& r : d.equipRecords) o.Put(r.data(), r.size());
    o.DW(16); o.DW(3); o.DW(0); o.DW(0);
    return o.b;
}

inline bool Write(const char* path, const Drawing& d)
{
    std::vector<BYTE> b = Encode(d);
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    BOOL ok = WriteFile(h, b.data(), (DWORD)b.size(), &done, nullptr) && done == b.size();
    return CloseHandle(h) && ok;
}

}  // namespace velkgen

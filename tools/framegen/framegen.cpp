// The generator of a built-in frame set (see BFR_FrameGen.h). Built and
// run on the build machine; the module's table source is linked in.
#include "BFR_FrameGen.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

// Both sorts are stable, so entries that compare equal keep the order the table source gave them
// and the same tables yield the same output.
void bfrgenSortEntries(BFR_GenFrameSet& set)
{
    std::stable_sort(set.groups.begin(), set.groups.end(),
                     [](const BFR_FmtGroup& a, const BFR_FmtGroup& b) { return a.dwId < b.dwId; });
    // Drops at most one leading '@', '#' or '$', so "@Open" and "Open" both compare as "Open" and
    // the id decides between them.
    auto bare = [](const std::string& s) {
        return !s.empty() && (s[0] == '@' || s[0] == '#' || s[0] == '$') ? s.substr(1) : s;
    };
    std::stable_sort(set.commands.begin(), set.commands.end(), [&](const BFR_FmtCommand& a, const BFR_FmtCommand& b) {
        // strcmp compares by byte value, not by locale, so upper case sorts before lower case and
        // the build machine's language settings have no effect.
        int c = std::strcmp(bare(a.strText).c_str(), bare(b.strText).c_str());
        return c != 0 ? c < 0 : a.dwId < b.dwId;
    });
}

BFR_Bytes bfrgenResource(const BFR_GenFrameSet& set)
{
    // The array counts from 0 while chunks count from 1: chunks[3] holds chunk 4, the dock state.
    // The order of these assignments therefore fixes what each chunk number means.
    BFR_Bytes chunks[BFR_CHUNKS];
    chunks[0] = bfrfmtEncodeMenuChunk(set.menus);
    chunks[1] = bfrfmtEncodeToolBarChunk(set.toolBars);
    chunks[2] = bfrfmtEncodeToolBoxChunk(set.toolBoxes);
    chunks[3] = bfrfmtEncodeDockChunk(set.dockState);
    chunks[4] = bfrfmtEncodeAccelChunk(set.accels);
    chunks[5] = bfrfmtEncodeCommandChunk(set.groups, set.commands);
    BFR_Bytes out = bfrfmtMakeStdHead(set.strMagic.c_str(), 7, 1, set.version, set.strVersionText.c_str());
    BFR_Bytes blob = bfrfmtEncodeBlob(set.wKind, chunks);
    out.insert(out.end(), blob.begin(), blob.end());
    return out;
}

namespace {

// Digits 0 to 9, 3 x 5 pixels, one row a nibble (bit 2 the left pixel).
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Put16 and Put32 emit the low byte first by shifting, so the bitmap's fields are little-endian
// whatever the byte order of the build machine.
void Put16(std::string& s, uint16_t w)
{
    s.push_back(static_cast<char>(w));
    s.push_back(static_cast<char>(w >> 8));
}

void Put32(std::string& s, uint32_t dw)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>(dw >> (8 * i)));
}

} // namespace

BFR_Bytes bfrgenButtonBitmap(uint32_t id)
{
    const int W = 16, H = 15;
    // 0 black, 4 navy, 7 silver (the button face), 8 gray, 15 white
    uint8_t px[H][W];
    // Each byte of px is a palette index, not a colour; the array is packed to 4 bits a pixel only
    // at the end.
    std::memset(px, 7, sizeof px);
    for (int x = 1; x < W - 1; ++x) {
        px[1][x] = 15;
        px[H - 2][x] = 8;
    }
    // Runs after the horizontal edges and so settles the shared corners: bottom left ends up
    // white, top right gray.
    for (int y = 1; y < H - 1; ++y) {
        px[y][1] = 15;
        px[y][W - 2] = 8;
    }
    // Only the last four digits are drawn, without leading zeros: 12345 shows 2345, and 10007
    // shows 7.
    std::string digits = std::to_string(id % 10000);
    const int n = static_cast<int>(digits.size());
    // Four digits fit only without the gap column. With n = 4 the width is 4 * 3 - 1 = 11 and x0 =
    // 2, so the digits fill columns 2 to 13, just inside the frame.
    const int cw = n > 3 ? 3 : 4;   // pixels a digit takes
    int x0 = (W - (n * cw - 1)) / 2;
    const int y0 = 5;
    for (int d = 0; d < n; ++d)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[digits[d] - '0'][row] & (4 >> col)) {
                    int x = x0 + d * cw + col;
                    // Odd ids are navy and even ids black, which helps tell neighbouring buttons
                    // apart.
                    if (x > 1 && x < W - 2)
                        px[y0 + row][x] = (id & 1) ? 4 : 0;
                }
    static const uint8_t palette[16][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    // 16 pixels at 4 bits make 8 bytes, already a multiple of 4 as BMP rows must be, so no padding
    // is written. A different W would need this worked out again.
    const uint32_t rowBytes = 8;
    const uint32_t bits = rowBytes * H;
    // File header, info header and 16 palette entries: 14 + 40 + 64 = 118. With 120 bytes of
    // pixels the file is 238 bytes long.
    const uint32_t offBits = 14 + 40 + 16 * 4;
    std::string s;
    s += "BM";
    Put32(s, offBits + bits);
    Put32(s, 0);
    Put32(s, offBits);
    Put32(s, 40);
    Put32(s, W);
    Put32(s, H);
    Put16(s, 1);
    Put16(s, 4);
    Put32(s, 0);
    Put32(s, bits);
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, 16);
    Put32(s, 0);
    // BMP palette entries are stored blue, green, red and a zero byte, the reverse of the table
    // above.
    for (const auto& c : palette) {
        s.push_back(static_cast<char>(c[2]));
        s.push_back(static_cast<char>(c[1]));
        s.push_back(static_cast<char>(c[0]));
        s.push_back(0);
    }
    // A positive height in the header means bottom-up rows, so the last row goes first. In each
    // byte the high nibble is the left pixel.
    for (int y = H - 1; y >= 0; --y)
        for (int x = 0; x < W; x += 2)
            s.push_back(static_cast<char>((px[y][x] << 4) | px[y][x + 1]));
    return BFR_Bytes(s.begin(), s.end());
}

bool bfrgenScriptBitmaps(const std::string& path, std::set<uint32_t>& ids)
{
    std::ifstream f(path);
    if (!f)
        return false;
    std::string line;
    while (std::getline(f, line)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] < '0' || line[i] > '9')
            continue;
        size_t j = line.find_first_not_of("0123456789", i);
        // At most five digits are accepted, which covers 16-bit resource ids and keeps std::stoul
        // below from overflowing.
        if (j == std::string::npos || j - i > 5 || (line[j] != ' ' && line[j] != '\t'))
            continue;
        // The type must be exactly BITMAP, in capitals, and end at a blank or the end of the line,
        // so a longer word that starts the same way is skipped.
        size_t k = line.find_first_not_of(" \t", j);
        if (k == std::string::npos || line.compare(k, 6, "BITMAP") != 0 ||
            (k + 6 < line.size() && line[k + 6] != ' ' && line[k + 6] != '\t'))
            continue;
        ids.insert(static_cast<uint32_t>(std::stoul(line.substr(i, j - i))));
    }
    return true;
}

// If the file cannot be opened, the stream is already in a failed state, the write does nothing
// and the result is false.
static bool WriteAll(const std::string& path, const BFR_Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [SCRIPT...]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    BFR_GenFrameSet set;
    // The scripts are read before the set is built, because the table source relies on
    // moduleBitmaps being complete. Ids from several scripts gather in the one set.
    for (int i = 2; i < argc; ++i)
        if (!bfrgenScriptBitmaps(argv[i], set.moduleBitmaps)) {
            std::fprintf(stderr, "framegen: cannot read %s\n", argv[i]);
            return 1;
        }
    if (!bfrgenBuildFrameSet(set)) {
        std::fprintf(stderr, "framegen: the frame set could not be built\n");
        return 1;
    }
    bfrgenSortEntries(set);
    ::mkdir(dir.c_str(), 0777);
    ::mkdir((dir + "/bmp").c_str(), 0777);
    // The mkdir results are not checked, since the directories normally exist on a repeated run; a
    // directory that is really absent makes this write fail.
    if (!WriteAll(dir + "/FrameData.bin", bfrgenResource(set)))
        return 1;
    std::string rc = "// Made by the build's frame-set generator: the built-in frame set and its button bitmaps.\n";
    rc += "FrameData FRAME \"" + dir + "/FrameData.bin\"\n";
    for (uint32_t id : set.bitmaps) {
        std::string name = dir + "/bmp/" + std::to_string(id) + ".bmp";
        if (!WriteAll(name, bfrgenButtonBitmap(id)))
            return 1;
        rc += std::to_string(id) + " BITMAP \"" + name + "\"\n";
    }
    // The script is written under a temporary name and renamed last, so FrameRes.rc is replaced
    // only after the resource and each bitmap it names have been written.
    std::ofstream f(dir + "/FrameRes.rc.new", std::ios::trunc);
    f << rc;
    // Closing flushes the buffer, so the test of f below also catches errors that appear only at
    // that point.
    f.close();
    if (!f || std::rename((dir + "/FrameRes.rc.new").c_str(), (dir + "/FrameRes.rc").c_str()) != 0)
        return 1;
    return 0;
}

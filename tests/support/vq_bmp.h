// Writes 32-bit pixels (rows from the top) as a BMP file, for looking at
// what a test of the display saw.
#pragma once
#include <windows.h>

namespace vqtest {

inline bool SaveBmp32(const char* path, int w, int h, const void* pixels)
{
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = -h;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    DWORD bytes = (DWORD)w * (DWORD)h * 4;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + bytes;
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD n;
    bool ok = WriteFile(f, &fh, sizeof fh, &n, nullptr) && WriteFile(f, &ih, sizeof ih, &n, nullptr) &&
              WriteFile(f, pixels, bytes, &n, nullptr);
    CloseHandle(f);
    return ok;
}

} // namespace vqtest

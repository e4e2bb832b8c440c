// hytgen FOLDER: writes the shipped drawing rules of the build's equipment
// kind ("Hyojunch.Hyt" and "HYOJUNCH.NXS") into FOLDER\<equipment>\.
#include "hytrules.h"
#include <windows.h>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hytgen FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    if (dir.empty() || dir.back() != '\\')
        dir += '\\';
    if (!hytWriteShipped(dir.c_str())) {
        std::fprintf(stderr, "hytgen: the rules could not be written into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}

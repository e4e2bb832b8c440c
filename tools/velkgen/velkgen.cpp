// velkgen: writes a sample Velk drawing.
//   velkgen OUT.nxc [figures (1000)] [seed (1)] [equipment kind (5)]
#include "velkgen.h"
#include <cstdio>
#include <cstdlib>

// Writes a generated sample drawing to the given path, with defaults for omitted arguments. Exits
// with 2 without a path and 1 when writing fails. The equipment kind keeps only its low byte, so
// 261 becomes 5.
int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: velkgen OUT.nxc [figures] [seed] [equipment kind]\n");
        return 2;
    }
    DWORD figures = argc > 2 ? (DWORD)strtoul(argv[2], nullptr, 10) : 1000;
    uint32_t seed = argc > 3 ? (uint32_t)strtoul(argv[3], nullptr, 10) : 1;
    BYTE equip = argc > 4 ? (BYTE)strtoul(argv[4], nullptr, 10) : 5;
    if (!velkgen::Write(argv[1], velkgen::Sample(figures, seed, equip))) {
        fprintf(stderr, "velkgen: cannot write %s\n", argv[1]);
        return 1;
    }
    printf("%s: %lu figures\n", argv[1], (unsigned long)figures);
    return 0;
}

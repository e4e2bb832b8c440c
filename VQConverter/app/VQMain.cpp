// Entry of the program.
//
// The application object and its start-up are not in the program yet, so
// the program says so and ends with exit code 1.
#include <windows.h>
#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    std::fputs("VQConverter: the application start-up is not built yet\n", stderr);
    return 1;
}

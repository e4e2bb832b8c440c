// Entry of every test executable: no error boxes of the system, so that a
// crashing test ends instead of waiting for a click, and no person at the
// keyboard: a modal box or dialog that a test did not answer in advance
// fails at once instead of waiting.
#include <windows.h>
#include <gtest/gtest.h>
#include "BRENORST/ltrace.h"

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    lscriptSetUnattended(TRUE);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

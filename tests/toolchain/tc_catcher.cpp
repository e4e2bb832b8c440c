#include <stdexcept>
#include <string>

extern "C" __declspec(dllimport) void tcThrow(int code);

// Calls into the other DLL and catches what it throws: answers the length
// of the message, or -1 when nothing was caught.
extern "C" __declspec(dllexport) int tcCatch(int code)
{
    try {
        tcThrow(code);
    } catch (const std::runtime_error& e) {
        return (int)std::string(e.what()).size();
    }
    return -1;
}

// Lets the exception pass on to the caller of this DLL.
extern "C" __declspec(dllexport) void tcPass(int code)
{
    tcThrow(code);
}

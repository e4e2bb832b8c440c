/*
 * Throws a std::runtime_error subclass that carries the given code, or returns normally for zero.
 */
#include <stdexcept>
#include <string>

struct TcError : std::runtime_error {
    int code;
    TcError(const char* w, int c) : std::runtime_error(w), code(c) {}
};

extern "C" __declspec(dllexport) void tcThrow(int code)
{
    if (code != 0)
        throw TcError("thrown in tc_thrower", code);
}

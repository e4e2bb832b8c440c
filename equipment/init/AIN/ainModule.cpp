// Module object of the equipment start-up library: sets the C locale when
// the library is loaded, as every module of the system does.
#include <clocale>

namespace {
struct AinModule {
    AinModule() { std::setlocale(LC_ALL, "Japanese"); }
} s_ainModule;
}

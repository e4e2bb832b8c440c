// Module object of the equipment library: sets the C locale when the
// library is loaded, as every module of the system does.
#include <clocale>

namespace {
struct AgbModule {
    AgbModule() { std::setlocale(LC_ALL, "Japanese"); }
} s_agbModule;
}

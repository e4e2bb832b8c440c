// Module object of the figure-handler plug-in: sets the C locale when the
// library is loaded, as every module of the system does.
#include <clocale>

namespace {
struct BhdModule {
    BhdModule() { std::setlocale(LC_ALL, "Japanese"); }
} s_bhdModule;
}

// Linked into every GoogleTest program (tulsk_add_test): the process environment the tests run in,
// set before main so that it also holds when a program is run by hand. SDL's audio is the silent
// dummy driver (the child processes a test starts inherit it).
#include <cstdlib>

namespace {
const bool kEnvironmentSet = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace

// Linked into the ui test programs that check the program's additions to the engine (scroll bar
// art, the widget and rich-text script methods): installed before main, as the start-up does.
#include "EngineAdditions.h"

namespace {
const bool kInstalled = [] {
    install_engine_additions();
    return true;
}();
} // namespace

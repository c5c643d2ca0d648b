#pragma once
// Installs the program's additions into the engine's hooks: the scroll bar art of every extension
// scroll view and the script methods of the widget and rich-text additions. Call once at start,
// before the first scroll view and the first Lua state; calling it again changes nothing.
void install_engine_additions();

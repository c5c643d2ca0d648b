#pragma once
// How runtime code (the game-server connection's dialogs, the SDK glue's logout) restarts the
// client softly without knowing which scene the client starts with: the start-up installs the
// restart, and runtime code only asks for it.
#include <functional>

// Installs the restart (the director's soft restart at the client's first scene); an empty
// function removes it.
void zw_set_soft_restart(std::function<void()> restart);
// Restarts the client softly with the installed restart; without one it only logs. Main thread.
void zw_restart_softly();

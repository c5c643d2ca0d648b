#pragma once
// What the connection, the HTTP requests and the download queue need from the engine around them:
// the main-thread queue, a per-frame update, the dialogs and the ways out of a session. The engine
// implementation is the default; tests install their own.
#include <functional>

class NetServices {
public:
    virtual ~NetServices() = default;
    // Runs fn later on the main thread (the scheduler's queue of functions). Any thread may call it.
    virtual void performFunctionInMainThread(std::function<void()> fn) = 0;
    // Calls update every frame on the main thread until unscheduled; one update per target.
    virtual void scheduleUpdate(void* target, std::function<void(float)> update) = 0;
    virtual void unscheduleUpdate(void* target) = 0;
    // The native two-button dialog: OK runs onOK, the other button onCancel, later on the main thread.
    virtual void messageBox2(const char* message, const char* title, const char* okText,
                             const char* cancelText, std::function<void()> onOK,
                             std::function<void()> onCancel) = 0;
    // The engine's one-button message box.
    virtual void messageBox(const char* message, const char* title) = 0;
    // Restarts the client softly at the patch check scene.
    virtual void restartSoftly() = 0;
    // Ends the director (the application quits).
    virtual void endDirector() = 0;
};

// The services in use: the installed ones, else the engine's.
NetServices* netServices();
// Installs services (tests); null goes back to the engine's.
void setNetServices(NetServices* services);


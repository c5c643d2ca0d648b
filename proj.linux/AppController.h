#pragma once
#include "platform/CCGLViewSDL.h"

// The launch sequence of the process around the engine application: the device services come up
// before the engine starts (the dialogs, libcurl, the SDK aggregator, the notifications' badge).
// It also makes app_controller_life_cycle the window's life-cycle handler.
void app_controller_launch();

// The device's life-cycle forwards: focus lost pauses the director; focus gained resumes it, then
// shows the channel's tool bar and starts its analytics session; minimise runs the application's
// applicationDidEnterBackground, then hides the tool bar and stops the session; restore clears the
// badge, then runs applicationWillEnterForeground.
void app_controller_life_cycle(cocos2d::AppLifeCycleEvent event);
// The application is about to end (its main loop has returned): observers of the application's
// notifications hear it.
void app_controller_will_terminate();

#pragma once
// The launch sequence of the process around the engine application: the device services come up
// before the engine starts (the dialogs, libcurl, the SDK aggregator, the notifications' badge).
void app_controller_launch();
// The application is about to end (its main loop has returned): observers of the application's
// notifications hear it.
void app_controller_will_terminate();

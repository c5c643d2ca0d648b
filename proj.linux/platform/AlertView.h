#pragma once
// The Linux stand-in for the device's alert views (what MessageBox2 and MessageBox show). With a GL display
// (window or offscreen) the dialog is drawn over the running scene and answered by touch or click;
// without one it is only recorded. Either way tests can list the dialogs and press their buttons.
//
// For automated runs, TULSK_DIALOG_ANSWER=ok or =cancel makes every dialog press that button by
// itself in the next frame (a one-button notice presses its only button either way); unset, a
// dialog waits for the player.
#include <string>
#include <vector>

#include "math/CCGeometry.h"

namespace platform {

struct ShownAlert {
    int id = 0;
    bool hasTitle = false;
    std::string title;
    bool hasMessage = false;
    std::string message;
    // 2 for a MessageBox2 alert; 1 for a MessageBox notice, whose only button is okText.
    int buttonCount = 2;
    std::string okText;      // button 0
    std::string cancelText;  // button 1 (empty with one button)
    // -1 while waiting; then the pressed button.
    int answer = -1;
    // Whether it was drawn over the scene (a GL display was there when it was shown).
    bool overlay = false;
};

class AlertViews {
public:
    // Makes MessageBox2 and MessageBox show their alerts here. Call once at start-up.
    static void install();

    // Every dialog shown since start-up (or the last clear), oldest first.
    static std::vector<ShownAlert> shown();
    // The dialogs still waiting for an answer, oldest first.
    static std::vector<ShownAlert> waiting();
    // Presses a button (0 = the OK text, 1 = the cancel text) of a waiting dialog, as the player
    // would: the dialog goes and its callback runs later on the main thread. False when the dialog
    // is not waiting or has no such button (a one-button notice has only 0). Main thread.
    static bool press(int id, int buttonIndex);
    // Presses a button of the newest waiting dialog.
    static bool pressNewest(int buttonIndex);
    // Forgets all dialogs (tests); waiting ones are closed without an answer.
    static void clear();
    // Where the drawn dialog's button lies, in scene coordinates; empty when no dialog is drawn
    // (as of the last frame).
    static cocos2d::Rect drawnButtonRect(int buttonIndex);
};

} // namespace platform

#pragma once
// The framed panel the battle HUD's panels share: a nine-slice background, placement of children by
// the background's corners and edges, a touch hit test, and show/hide.

#include "cocos2d.h"
#include "extensions/GUI/CCScale9Sprite.h"

class BattlefieldPanel : public cocos2d::Node {
public:
    BattlefieldPanel();
    virtual ~BattlefieldPanel();

    virtual void show();
    virtual void hide();
    virtual bool isShow();

    // Builds the background: the panel image stretched to `size`, anchored at `anchor`. A missing
    // image still gives a background of that size (drawn as nothing), so placement keeps working.
    bool initWithConfig(const cocos2d::Size& size, const cocos2d::Vec2& anchor);

    // A point offset by (x, y) from the background's place named by `anchor`: its first character
    // picks x ("l", "c", "r"), its second y ("b", "c", "t"); any other character leaves that axis
    // alone, and a null or empty name gives (x, y). Coordinates are truncated toward zero.
    cocos2d::Vec2 getPoint(int x, int y, const char* anchor);

    // The touch lies on or inside the background's rectangle.
    bool containsTouch(cocos2d::Touch* touch);

    cocos2d::extension::Scale9Sprite* getBackground() const { return _background; }

protected:
    // From now on, while the panel is shown, it takes the touches that land on it: a tap on an open
    // panel never reaches the buttons under it. Panels that are never drawn (the dock) leave it out.
    void takeTouchesOnIt();

    cocos2d::extension::Scale9Sprite* _background;
};

#pragma once
// One king skill button of the HUD's skill bar: the skill's icon (bright when usable, grey while
// cooling down, a lock when the slot has no skill), the cooldown overlay after a cast, and the
// skill tip while the skill waits for its target.
#include <cstdint>
#include <functional>
#include <string>

#include "2d/CCMenuItem.h"

namespace cocos2d {
class Sprite;
}
class BattlefieldSkillInfoPanel;
struct skill;

class SkillButton : public cocos2d::MenuItem {
public:
    // The tag and local z-order of the cooldown overlay among the button's children.
    static constexpr int COOLDOWN_TAG = 1001;
    static constexpr int COOLDOWN_Z = 10;

    static SkillButton* create(int index, int icon, const std::function<void(cocos2d::Ref*)>& callback);
    using cocos2d::MenuItem::init;
    bool init(int index, int icon, const std::function<void(cocos2d::Ref*)>& callback);

    // Adds the node centred on the button, moved by (dx, dy).
    void addChildAtCenter(cocos2d::Node* node, float dx, float dy);
    // Shows the bright (enabled) or grey icon of the skill, or the lock when there is no skill.
    void updateSkillImage(bool enabled);
    // Null texts are stored as empty.
    void setInfo(int icon, const char* name, const char* description);
    // Greys the icon and lays a new countdown over it (replacing a running one); the bright icon
    // returns when the skill's cooldown reaches 0.
    void startCooldown(skill* s);
    // Shows the skill tip in the running scene, or takes it away.
    void showInfoPanelStatus(bool show);

    void onEnter() override;
    // Stops listening to the battle and takes the tip away.
    void onExit() override;

    // The battle's king skill events; the user data is the button.
    static void onEvent(int32_t type, int32_t a, int32_t b, void* data, void* user);

    int getIndex() const { return _index; }
    int getIcon() const { return _icon; }
    const std::string& getSkillName() const { return _name; }
    const std::string& getSkillDescription() const { return _description; }
    cocos2d::Sprite* getImage() const { return _image; }
    BattlefieldSkillInfoPanel* getInfoPanel() const { return _tipPanel; }

protected:
    SkillButton() = default;
    ~SkillButton() override;

    int _index = 0;
    int _icon = 0;
    std::string _name;
    std::string _description;
    cocos2d::Sprite* _image = nullptr;
    // Retained while shown: it lives in the running scene, which may drop it first.
    BattlefieldSkillInfoPanel* _tipPanel = nullptr;
};

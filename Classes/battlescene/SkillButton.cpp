/*
 * A menu item for one king skill slot, built from a background, a frame and a skill image. The
 * image swaps between enabled and disabled art, and a cooldown overlay restores the enabled art
 * when it finishes. While on stage the item listens to three battle events and acts only on those
 * whose first argument equals its slot index: want-target opens the tip panel over the running
 * scene, and cancel or target closes it. The tip is retained separately, so onExit and the
 * destructor both detach and release it.
 */
#include "SkillButton.h"

#include <cstdio>

#include "2d/CCScene.h"
#include "2d/CCSprite.h"
#include "base/CCDirector.h"
#include "BattlefieldSkillInfoPanel.h"
#include "SkillButtonCooldown.h"
#include "battlefield/event.h"

using namespace cocos2d;

namespace {

// onEnter and onExit walk this same list, so every handler registered here is also unregistered.
const int32_t kSkillEvents[] = {BATTLE_EVENT_KING_CANCEL, BATTLE_EVENT_KING_TARGET,
                                BATTLE_EVENT_KING_WANT_TARGET};

}  // namespace

SkillButton* SkillButton::create(int index, int icon, const std::function<void(Ref*)>& callback)
{
    auto* button = new SkillButton();
    if (!button->init(index, icon, callback)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

SkillButton::~SkillButton()
{
    if (_tipPanel) {
        _tipPanel->removeFromParent();
        _tipPanel->release();
    }
}

bool SkillButton::init(int index, int icon, const std::function<void(Ref*)>& callback)
{
    if (!MenuItem::initWithCallback(callback)) return false;
    _index = index;
    Sprite* background = Sprite::create("battlefield/ui/gui_ingame_bg_skill_07.png");
    // The content size comes from the background, and addChildAtCenter centres by it, so it is set
    // before any child is added.
    if (background) setContentSize(background->getContentSize());
    Sprite* frame = Sprite::create("battlefield/ui/gui_ingame_bg_skill_12.png");
    if (frame) addChildAtCenter(frame, 0, 0);
    if (background) addChildAtCenter(background, 0, 0);
    _icon = icon;
    _image = nullptr;
    updateSkillImage(true);
    _tipPanel = nullptr;
    return true;
}

void SkillButton::addChildAtCenter(Node* node, float dx, float dy)
{
    if (!node) return;
    const Size& size = getContentSize();
    node->setPosition(Vec2(size.width / 2 + dx, size.height / 2 + dy));
    addChild(node);
}

void SkillButton::updateSkillImage(bool enabled)
{
    if (_image) {
        _image->removeFromParentAndCleanup(true);
        _image = nullptr;
    }
    // An icon below 1 shows the lock image; otherwise the file is lord/skill/<icon>_0.png when
    // enabled and _1.png when disabled, e.g. icon 12 disabled gives 12_1.png.
    if (_icon < 1) {
        _image = Sprite::create("lord/gui_common_icon_lock_01.png");
    } else {
        char name[64];
        std::snprintf(name, sizeof name, "lord/skill/%d_%d.png", _icon, enabled ? 0 : 1);
        _image = Sprite::create(name);
    }
    if (_image) addChildAtCenter(_image, 0, 0);
}

void SkillButton::setInfo(int icon, const char* name, const char* description)
{
    _icon = icon;
    _name = name ? name : "";
    _description = description ? description : "";
    updateSkillImage(true);
}

void SkillButton::startCooldown(skill* s)
{
    updateSkillImage(false);
    // Only one overlay exists at a time: one still under COOLDOWN_TAG is removed before the new
    // one is added.
    if (Node* running = getChildByTag(COOLDOWN_TAG)) running->removeFromParentAndCleanup(true);
    auto* cooldown = SkillButtonCooldown::createWithSkill(s, "battlefield/ui/gui_ingame_bg_skill_11.png",
                                                          [this]() { updateSkillImage(true); });
    if (!cooldown) return;
    addChildAtCenter(cooldown, 0, 0);
    cooldown->setLocalZOrder(COOLDOWN_Z);
    cooldown->setTag(COOLDOWN_TAG);
}

void SkillButton::showInfoPanelStatus(bool show)
{
    if (show) {
        // No second tip opens while one is shown, and none opens without an image whose sprite
        // frame it could show.
        if (_tipPanel || !_image) return;
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) return;
        auto* panel = BattlefieldSkillInfoPanel::create();
        if (!panel) return;
        panel->retain();
        _tipPanel = panel;
        scene->addChild(panel);
        panel->setValue(_name, _image->getSpriteFrame(), _description);
        return;
    }
    if (_tipPanel) {
        // The member is cleared before removal, so it never points at a released panel.
        BattlefieldSkillInfoPanel* panel = _tipPanel;
        _tipPanel = nullptr;
        panel->removeFromParent();
        panel->release();
    }
}

void SkillButton::onEnter()
{
    // The button itself is the user pointer that onEvent casts back.
    for (int32_t type : kSkillEvents) event_register(type, &SkillButton::onEvent, this);
    MenuItem::onEnter();
}

void SkillButton::onExit()
{
    MenuItem::onExit();
    for (int32_t type : kSkillEvents) event_unregister(type, &SkillButton::onEvent, this);
    // A tip left behind would stay over whatever the scene shows next.
    showInfoPanelStatus(false);
}

void SkillButton::onEvent(int32_t type, int32_t a, int32_t, void*, void* user)
{
    auto* button = static_cast<SkillButton*>(user);
    // Events without a user pointer, or for another slot, are ignored.
    if (!button || a != button->_index) return;
    if (type == BATTLE_EVENT_KING_WANT_TARGET) button->showInfoPanelStatus(true);
    else if (type == BATTLE_EVENT_KING_CANCEL || type == BATTLE_EVENT_KING_TARGET) button->showInfoPanelStatus(false);
}

// The on-screen figure of one battle unit (or king, or a hero shown by the scripts): an armature
// assembled from the unit's look, one looping base action with one-shot actions over it by
// priority, left/right facing, the points where effects and numbers go, and the title bar.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "2d/CCNode.h"
#include "cocostudio/CocoStudio.h"

#include "battlefield/battle_types.h"

// Values of effect_position (the battle core's type).
enum {
    EFFECT_POSITION_HEAD = 0,
    EFFECT_POSITION_BASE = 1,
    EFFECT_POSITION_HEADPOINT = 2,
};

class TitleBar;

class RoleSprite : public cocos2d::Node {
public:
    // When false, showNumber shows nothing (the HUD's name-hiding switch keeps it in step).
    static bool _isNumberShow;

    // force: 0 or 1 for the two sides of a battle (with a title bar), -1 for a figure without one.
    // The look is copied. NULL when the sprite cannot be set up.
    static RoleSprite* create(Appearance* look, int force);
    using cocos2d::Node::init;
    bool init(Appearance* look, int force);

    // Rebuilds the figure from the stored look (the caller removes the previous armature first).
    void updateAppearance();
    // Shows another body, or the look's own when body is 0; scaleDelta is in percent.
    void changeBody(int body, int scaleDelta);
    // The sheet that holds the frame of a weapon, or "" when none does.
    static std::string findWeaponFile(int weaponId, const char* weaponType);

    void setBaseAction(const std::string& name);
    void play(const std::string& name, int priority);
    void onMovementEvent(cocostudio::Armature* armature, cocostudio::MovementEventType type,
                         const std::string& movement);
    // 0 normal, 1 white, 2 grey.
    void setShader(int kind);

    void turnRight();
    void turnLeft();
    // 1 when facing left, else 0.
    int getDirection();
    void setOpacity(GLubyte opacity) override;
    bool containPoint(float x, float y);

    // Points in the sprite's own coordinates.
    cocos2d::Vec2 getHitPoint(effect_position where);
    cocos2d::Vec2 getAttackPoint();
    // The frame the "head" bone shows (the unit's portrait), or NULL.
    cocos2d::SpriteFrame* getHead();

    void setID(int id) { _id = id; }
    int getID() const { return _id; }

    // Title bar forwarding; without a title bar these do nothing or answer defaults.
    // The node's own name stays reachable beside the unit's name.
    using cocos2d::Node::getName;
    using cocos2d::Node::setName;
    void setHP(int64_t hp, int64_t hpMax);
    void setPower(int power);
    void setName(const char* name);
    void hideName(bool hide);
    int64_t getHP();
    int64_t getHPMax();
    int getPower();
    std::string getName();
    int getQuality();

    // flags: the core's result codes (bit 0 critical, bit 1 blocked, bit 7 healing).
    void showNumber(int64_t value, bool heal, int flags);

    // Scaling goes to the base node that holds the armature.
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScaleZ(float scaleZ) override;
    float getScaleZ() const override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY) override;
    void updateBarPosition();

    void onEnter() override;
    void onExit() override;

    // Read access for the battle scene and tests.
    TitleBar* getTitleBar() const { return _titleBar; }
    cocostudio::Armature* getArmature() const { return _armature; }
    cocos2d::Node* getBaseNode() const { return _baseNode; }
    const std::string& getBaseAction() const { return _baseAction; }
    int getCurrentPriority() const { return _currentPriority; }
    int getForce() const { return _force; }
    int getDisplayedBody() const { return _displayedBody; }
    int getShaderKind() const { return _shaderKind; }
    const Appearance& getAppearance() const { return _appearance; }

    // The quality colours of unit names, index = quality 0 to 7.
    static const cocos2d::Color4B kQualityColors[8];
    // True for the bodies drawn by an armature named after the body id, without skin or mount.
    static bool isNamedBody(int body);

protected:
    RoleSprite();
    ~RoleSprite() override;

private:
    static void loadAnimation(const std::string& name, const std::string& kind);
    static void loadSkin(const std::string& name);
    static cocostudio::Armature* createModeWithSkin(const std::string& bone, const std::string& skin);
    static void changeSkin(cocostudio::Armature* armature, const std::string& skin);
    static std::string findFlagFile(int flagId);
    cocos2d::Vec2 bonePoint(const char* bone, bool* found);
    float facingScale() const;
    void bindMovementCallback();

    TitleBar* _titleBar = nullptr;
    cocostudio::Armature* _armature = nullptr;
    cocos2d::Node* _baseNode = nullptr;
    std::string _baseAction;
    int32_t _currentPriority = 0;
    int32_t _force = 0;
    int32_t _id = 0;
    Appearance _appearance{};
    int32_t _displayedBody = 0;
    int32_t _shaderKind = 0;
};

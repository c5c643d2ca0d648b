/*
 * Builds and drives a battle unit's figure from a copied look. The armature is loaded from
 * per-kind ExportJson folders and dressed with skin, mount, weapon and banner displays, which are
 * found through lazily built frame indexes. It sits in a base node that carries facing and scale.
 * Actions run by priority: play drops anything below _currentPriority, the base action loops at
 * -100, and the movement-complete callback lowers the priority and returns to the base action.
 * When force is 0 or above, a title bar follows the head point and receives the HP, power and name
 * calls.
 */
#include "RoleSprite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"

#include "BattleShaders.h"
#include "HPBar.h"
#include "Number.h"
#include "TitleBar.h"
#include "battlefield/timing.h"
#include "cccp.h"

using namespace cocos2d;
using namespace cocostudio;

// Shared by every sprite; showNumber returns at once while it is false.
bool RoleSprite::_isNumberShow = true;

const Color4B RoleSprite::kQualityColors[8] = {
    Color4B(204, 197, 194, 255), Color4B(204, 197, 194, 255), Color4B(255, 255, 255, 255),
    Color4B(177, 237, 33, 255),  Color4B(124, 239, 255, 255), Color4B(255, 114, 223, 255),
    Color4B(255, 108, 89, 255),  Color4B(255, 222, 75, 255),
};

namespace {

// Frame name -> sheet name, per weapon type; filled by the first lookup of each type.
std::map<std::string, std::map<std::string, std::string>>& weaponFrameIndex()
{
    // Shared by all sprites: the outer key is the weapon type, and the inner map goes from a frame
    // name such as "12.png" to the sheet folder holding it.
    static std::map<std::string, std::map<std::string, std::string>> index;
    return index;
}

// Frame name -> sheet name for unit banners; filled by the first banner lookup.
std::map<std::string, std::string>& flagFrameIndex()
{
    static std::map<std::string, std::string> index;
    return index;
}

// Output longer than 63 characters is cut off by snprintf.
std::string format(const char* fmt, int value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

// Enters every frame name of a sheet's property list into an index, pointing at the sheet.
void indexSheetFrames(const std::string& plist, const std::string& sheet, std::map<std::string, std::string>& index)
{
    FileUtils* files = FileUtils::getInstance();
    // Only the plist's top-level "frames" dictionary is used; each of its keys is a frame name.
    ValueMap dict = files->getValueMapFromFile(files->fullPathForFilename(plist));
    auto frames = dict.find("frames");
    if (frames == dict.end() || frames->second.getType() != Value::Type::MAP) {
        log("RoleSprite: sheet \"%s\" lists no frames", plist.c_str());
        return;
    }
    // A frame name already in the index is pointed at this sheet instead, so later sheets win.
    for (const auto& entry : frames->second.asValueMap()) index[entry.first] = sheet;
}

// Zero counts as positive, so a zero scale yields 1.
float signOf(float v) { return v < 0 ? -1.0f : 1.0f; }

// Names from a look (they come with the battle's setup) become parts of file paths: one that
// could leave its folder names no file.
bool safeFileName(const std::string& name)
{
    // Rejects any slash, any backslash and the exact name "..", so a name can only pick a folder
    // directly under its kind folder.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "..";
}

DisplayData* findDisplay(BoneData* boneData, const std::string& name)
{
    if (!boneData) return nullptr;
    for (DisplayData* display : boneData->displayDataList)
        if (display && display->displayName == name) return display;
    return nullptr;
}

bool hasMovement(Armature* armature, const std::string& name)
{
    if (!armature || !armature->getAnimation()) return false;
    AnimationData* data = armature->getAnimation()->getAnimationData();
    // True only when the animation data holds a movement of that name; play uses this to skip
    // unknown names.
    return data && data->getMovement(name) != nullptr;
}

}  // namespace

RoleSprite::RoleSprite() = default;
RoleSprite::~RoleSprite() = default;

RoleSprite* RoleSprite::create(Appearance* look, int force)
{
    auto* sprite = new (std::nothrow) RoleSprite();
    if (sprite && sprite->init(look, force)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool RoleSprite::init(Appearance* look, int force)
{
    // Only a null look or a failed Node::init ends setup; a missing armature still lets init
    // return true.
    if (!look || !Node::init()) return false;
    setCascadeOpacityEnabled(true);
    _force = force;
    // -101 is below the -100 used for base actions, so the first base action set always plays.
    _currentPriority = -101;
    _appearance = *look;
    // The texts are our own copies; make sure they end inside their arrays.
    _appearance.mounts_type[APPEARANCE_TEXT_LEN - 1] = '\0';
    _appearance.weapon_type[APPEARANCE_TEXT_LEN - 1] = '\0';

    _baseNode = Node::create();
    addChild(_baseNode);
    // The base node sits 40 to the left when facing right; turnLeft moves it to +40.
    _baseNode->setPosition(Vec2(-40, 0));

    updateAppearance();
    // Runs after the armature exists, giving it the body's facing scale.
    turnRight();

    if (force >= 0) {
        _titleBar = TitleBar::createWithForce(force);
        if (_titleBar) {
            addChild(_titleBar);
            // Placed once here; the scale setters and changeBody move it again through
            // updateBarPosition.
            _titleBar->setPosition(getHitPoint(EFFECT_POSITION_HEADPOINT));
        }
    }
    return true;
}

bool RoleSprite::isNamedBody(int body)
{
    // Two fixed id ranges whose armature is named by the id itself.
    return (body >= 105901 && body <= 105999) || (body >= 106001 && body <= 106099);
}

void RoleSprite::loadAnimation(const std::string& name, const std::string& kind)
{
    if (!safeFileName(name)) {
        log("RoleSprite: no file for \"%s\"", name.c_str());
        return;
    }
    // For example, kind "mode" and name "105950" load
    // battlefield/role/mode/105950/105950.ExportJson.
    ArmatureDataManager::getInstance()->addArmatureFileInfo("battlefield/role/" + kind + "/" + name + "/" + name +
                                                            ".ExportJson");
}

void RoleSprite::loadSkin(const std::string& name) { loadAnimation(name, "skin"); }

Armature* RoleSprite::createModeWithSkin(const std::string& bone, const std::string& skin)
{
    // An empty bone name gives null, and so does a name whose armature data is absent after
    // loading.
    if (bone.empty()) return nullptr;
    loadAnimation(bone, "mode");
    if (!ArmatureDataManager::getInstance()->getArmatureData(bone)) {
        log("RoleSprite: no armature \"%s\"", bone.c_str());
        return nullptr;
    }
    Armature* armature = Armature::create(bone);
    if (!armature) return nullptr;
    // With an empty skin the armature keeps its own displays.
    if (!skin.empty()) {
        loadSkin(skin);
        changeSkin(armature, skin);
    }
    return armature;
}

void RoleSprite::changeSkin(Armature* armature, const std::string& skin)
{
    if (!armature) return;
    loadSkin(skin);
    ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(skin);
    if (!data) {
        log("RoleSprite: no skin \"%s\"", skin.c_str());
        return;
    }
    // Each skin bone with a same-named bone in the target adds its displays at indexes 0, 1, 2 and
    // onwards in list order; bones missing on either side are skipped.
    for (const std::string& name : data->boneNames) {
        BoneData* boneData = data->getBoneData(name);
        Bone* bone = boneData ? armature->getBone(boneData->name) : nullptr;
        if (!bone) continue;
        int i = 0;
        for (DisplayData* display : boneData->displayDataList) bone->addDisplay(display, i++);
    }
}

std::string RoleSprite::findWeaponFile(int weaponId, const char* weaponType)
{
    // A null type becomes the empty string, which passes the name check.
    const std::string type = weaponType ? weaponType : "";
    auto& index = weaponFrameIndex();
    if (!safeFileName(type)) return "";
    // The scan runs only while the type has no entry; once any sheet yields frames, later calls go
    // straight to the lookup.
    if (index.find(type) == index.end()) {
        FileUtils* files = FileUtils::getInstance();
        // For type "axe" the sheets are weapon_axe, then weapon_axe001 up to weapon_axe099, each
        // with its plist at battlefield/role/weapon/<sheet>/<sheet>0.plist.
        for (int n = 0; n < 100; ++n) {
            char sheet[160], plist[400];
            if (n == 0) {
                std::snprintf(sheet, sizeof sheet, "weapon_%s", type.c_str());
            } else {
                std::snprintf(sheet, sizeof sheet, "weapon_%s%03d", type.c_str(), n);
            }
            std::snprintf(plist, sizeof plist, "battlefield/role/weapon/%s/%s0.plist", sheet, sheet);
            if (!files->isFileExist(plist)) {
                // The unnumbered sheet is optional; the numbered ones end at the first gap.
                if (n == 0) continue;
                break;
            }
            // A frame name that an earlier numbered sheet already entered is overwritten by the
            // later sheet.
            std::map<std::string, std::string> frames;
            indexSheetFrames(plist, sheet, frames);
            // A sheet without frames does not make the type known (it is looked for again).
            for (const auto& frame : frames) index[type][frame.first] = frame.second;
        }
    }
    auto frames = index.find(type);
    if (frames == index.end()) return "";
    // Weapon 7 looks for frame "7.png"; no match gives the empty string.
    auto sheet = frames->second.find(format("%d.png", weaponId));
    return sheet == frames->second.end() ? "" : sheet->second;
}

std::string RoleSprite::findFlagFile(int flagId)
{
    auto& index = flagFrameIndex();
    if (index.empty()) {
        // This entry marks the index as built even when no sheet exists, so the folder scan runs
        // only once; banner 0 maps to the empty sheet name.
        index["0.png"] = "";
        FileUtils* files = FileUtils::getInstance();
        // Banner sheets run from sp_flag_001 upwards and stop at the first missing plist or after
        // 099.
        for (int n = 1; n < 100; ++n) {
            const std::string sheet = format("sp_flag_%03d", n);
            const std::string plist = "battlefield/role/flag/" + sheet + "/" + sheet + "0.plist";
            if (!files->isFileExist(plist)) break;
            indexSheetFrames(plist, sheet, index);
        }
    }
    auto found = index.find(format("%d.png", flagId));
    return found == index.end() ? "" : found->second;
}

void RoleSprite::updateAppearance()
{
    // changeBody compares against this to choose between rebuilding and re-skinning.
    _displayedBody = _appearance.body_id;
    std::string bone, skin, mount;
    // Named bodies use only their own armature. Others take the bone from
    // role_bone_from_appearance, the body id as skin and the mount id as a second skin; ids below
    // 1 mean none.
    if (isNamedBody(_appearance.body_id)) {
        bone = format("%d", _appearance.body_id);
    } else {
        bone = role_bone_from_appearance(&_appearance);
        if (_appearance.body_id >= 1) skin = format("%d", _appearance.body_id);
        if (_appearance.mounts_id >= 1) mount = format("%d", _appearance.mounts_id);
    }

    _armature = createModeWithSkin(bone, skin);
    // A failed build leaves _armature null, and each later step checks it before use.
    if (_armature) _baseNode->addChild(_armature);

    // The mount is a skin laid over the body armature.
    if (!mount.empty()) changeSkin(_armature, mount);

    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (_appearance.weapon_id >= 1 && _armature) {
        // The main bone is "weapon1", or "weapon" when that is missing; "weapon2" is optional.
        Bone* first = _armature->getBone("weapon1");
        if (!first) first = _armature->getBone("weapon");
        Bone* second = _armature->getBone("weapon2");
        const std::string sheet = findWeaponFile(_appearance.weapon_id, _appearance.weapon_type);
        if (!sheet.empty()) {
            loadAnimation(sheet, "weapon");
            ArmatureData* data = manager->getArmatureData(sheet);
            if (!data) log("RoleSprite: no weapon armature \"%s\"", sheet.c_str());
            if (data && first) {
                // The first bone shows "<id>.png" from the sheet's weapon1 bone and the second
                // "<id>_0.png" from its weapon2 bone, both as display 0.
                DisplayData* display = findDisplay(data->getBoneData("weapon1"), format("%d.png", _appearance.weapon_id));
                if (display) first->addDisplay(display, 0);
            }
            if (data && second) {
                DisplayData* display = findDisplay(data->getBoneData("weapon2"), format("%d_0.png", _appearance.weapon_id));
                if (display) second->addDisplay(display, 0);
            }
        }
    }

    if (_appearance.flag >= 1 && _armature && _armature->getBone("flag")) {
        const std::string sheet = findFlagFile(_appearance.flag);
        if (!sheet.empty()) {
            loadAnimation(sheet, "flag");
            ArmatureData* data = manager->getArmatureData(sheet);
            DisplayData* display = data ? findDisplay(data->getBoneData("flag"), format("%d.png", _appearance.flag)) : nullptr;
            if (display) _armature->getBone("flag")->addDisplay(display, 0);
            else log("RoleSprite: no banner %d in \"%s\"", _appearance.flag, sheet.c_str());
        }
    }

    // When idle1 exists it is played again at priority 100, which passes any raised priority, and
    // play skips it if already running. When idle1 is missing, the armature's first movement
    // becomes the base action.
    setBaseAction("idle1");

    if (_armature && _armature->getAnimation() && _armature->getAnimation()->getAnimationData()) {
        AnimationData* data = _armature->getAnimation()->getAnimationData();
        if (data->getMovement(_baseAction)) {
            play(_baseAction, 100);
        } else if (!data->movementNames.empty()) {
            setBaseAction(data->movementNames.front());
        }
    }
    // Each new armature needs the callback bound again.
    bindMovementCallback();
}

void RoleSprite::bindMovementCallback()
{
    if (!_armature || !_armature->getAnimation()) return;
    _armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature* armature, MovementEventType type, const std::string& movement) {
            onMovementEvent(armature, type, movement);
        });
}

void RoleSprite::changeBody(int body, int scaleDelta)
{
    if (body == 0) body = _appearance.body_id;

    bool rescale = false;
    // Three cases. A named new body swaps in its own armature. With both the current and the new
    // body skinned, only the skin changes. With a named body shown and a skinned one wanted, the
    // figure is rebuilt from the look.
    if (isNamedBody(body)) {
        // Without an armature there is no facing to keep: the new one faces right at scale 1.
        float sx = 1, sy = 1, sz = 1;
        if (_armature) {
            sx = _armature->getScaleX();
            sy = _armature->getScaleY();
            sz = _armature->getScaleZ();
            _armature->removeFromParent();
            _armature = nullptr;
        }
        _armature = createModeWithSkin(format("%d", body), "");
        if (_armature) {
            _baseNode->addChild(_armature);
            // Only the sign of the old scale is kept, so the new armature faces the same way at
            // magnitude 1; an old X of -0.5 gives -1.
            _armature->setScaleX(signOf(sx));
            _armature->setScaleY(signOf(sy));
            _armature->setScaleZ(signOf(sz));
            updateBarPosition();
            rescale = true;
        }
    } else if (!isNamedBody(_displayedBody)) {
        // Only the skin changes; the armature, its facing and the base node scale stay as they
        // are.
        if (_armature) changeSkin(_armature, format("%d", body));
    } else {
        float sx = 1, sy = 1;
        if (_armature) {
            sx = _armature->getScaleX();
            sy = _armature->getScaleY();
            _armature->removeFromParent();
            _armature = nullptr;
        }
        updateAppearance();
        // The rebuilt armature gets magnitude 0.5 with the old facing sign; an old X of -1 gives
        // -0.5.
        if (_armature) _armature->setScale(0.5f * signOf(sx), 0.5f * signOf(sy));
        updateBarPosition();
        rescale = true;
    }

    // Applied only after a new armature: a delta of 25 adds 0.25 to the base node's X and Y, e.g.
    // 1.0 becomes 1.25.
    if (rescale && scaleDelta != 0) {
        const double d = scaleDelta / 100.0;
        const float x = getScaleX(), y = getScaleY();
        setScaleX(float(x + d));
        setScaleY(float(y + d));
    }

    bindMovementCallback();
    _displayedBody = body;
}

void RoleSprite::setBaseAction(const std::string& name)
{
    // Setting the same name again does nothing, so a looping base action is not restarted.
    if (name == _baseAction) return;
    _baseAction = name;
    play(name, -100);
}

void RoleSprite::play(const std::string& name, int priority)
{
    const bool same = name == _baseAction;
    // Anything below the current priority is dropped; an equal priority may replace the running
    // action.
    if (priority < _currentPriority) return;
    // The base action resets the priority to -100 so any one-shot can interrupt it; other names
    // hold their priority until their movement completes.
    _currentPriority = same ? -100 : priority;
    // The base action loops (-1) except "dead1"; one-shots and "dead1" play once (0).
    const int loop = (same && name != "dead1") ? -1 : 0;

    if (_armature) {
        ArmatureAnimation* animation = _armature->getAnimation();
        // Re-playing the base action while it already runs is skipped, so its loop does not
        // restart.
        const bool alreadyPlaying = same && animation && animation->getCurrentMovementID() == name;
        // A name the armature lacks plays nothing; the priority above stays raised.
        if (!alreadyPlaying && hasMovement(_armature, name)) animation->play(name, -1, loop);
    }
    // New displays need the program again.
    if (_shaderKind != 0) setShader(_shaderKind);
}

void RoleSprite::onMovementEvent(Armature*, MovementEventType type, const std::string& movement)
{
    // Only a completed one-shot returns to the base action; completion of the base action itself,
    // such as "dead1", changes nothing.
    if (type != COMPLETE || movement == _baseAction) return;
    // Lowered first, so the play call below cannot be refused by a priority above 100.
    _currentPriority = -101;
    play(_baseAction, 100);
}

void RoleSprite::setShader(int kind)
{
    _shaderKind = kind;
    if (!_armature) return;
    // Any kind other than 1 or 2 gets the default position-texture-colour program.
    GLProgram* program = kind == 2   ? get_gray_program()
                         : kind == 1 ? get_white_program()
                                     : GLProgramCache::getInstance()->getGLProgram(
                                           GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // Only each bone's current display node gets the program, which is why play reapplies it.
    for (const auto& entry : _armature->getBoneDic()) {
        Node* display = entry.second->getDisplayRenderNode();
        if (display && program) display->setGLProgram(program);
    }
}

float RoleSprite::facingScale() const
{
    // Bodies 105901 to 105999 are drawn at full size and all others at half; facing only flips the
    // X sign.
    return (_appearance.body_id >= 105901 && _appearance.body_id <= 105999) ? 1.0f : 0.5f;
}

void RoleSprite::turnRight()
{
    if (_armature) _armature->setScale(facingScale(), facingScale());
    _baseNode->setPosition(Vec2(-40, 0));
}

void RoleSprite::turnLeft()
{
    if (_armature) _armature->setScale(-facingScale(), facingScale());
    _baseNode->setPosition(Vec2(40, 0));
}

// Facing is read from the sign of the armature's X scale, which turnLeft makes negative.
int RoleSprite::getDirection() { return (_armature && _armature->getScaleX() < 0) ? 1 : 0; }

void RoleSprite::setOpacity(GLubyte opacity)
{
    // The title bar keeps its own opacity.
    if (_armature) _armature->setOpacity(opacity);
}

bool RoleSprite::containPoint(float x, float y) { return _armature && _armature->getBoneAtPoint(x, y); }

Vec2 RoleSprite::bonePoint(const char* name, bool* found)
{
    *found = false;
    Bone* bone = _armature ? _armature->getBone(name) : nullptr;
    if (!bone || !bone->getWorldInfo()) return Vec2::ZERO;
    *found = true;
    const BaseData* info = bone->getWorldInfo();
    // World info is in armature space; it is taken to world space and back into this node's space,
    // so the base node's offset and scale are included.
    return convertToNodeSpace(_armature->convertToWorldSpace(Vec2(info->x, info->y)));
}

Vec2 RoleSprite::getHitPoint(effect_position where)
{
    const char* bone = where == EFFECT_POSITION_HEAD ? "head" : where == EFFECT_POSITION_HEADPOINT ? "headpoint" : nullptr;
    if (bone) {
        bool found = false;
        Vec2 p = bonePoint(bone, &found);
        if (found) return p;
    }
    // Any other position, or a missing bone, falls back to the base node's position, (-40,0) or
    // (40,0) depending on facing.
    return _baseNode ? _baseNode->getPosition() : Vec2::ZERO;
}

Vec2 RoleSprite::getAttackPoint()
{
    bool found = false;
    Vec2 p = bonePoint("effectpoint", &found);
    // Without an "effectpoint" bone, attacks start 50 above the origin.
    return found ? p : Vec2(0, 50);
}

SpriteFrame* RoleSprite::getHead()
{
    Bone* bone = _armature ? _armature->getBone("head") : nullptr;
    // Any display type other than a sprite gives null.
    if (!bone || bone->getDisplayRenderNodeType() != CS_DISPLAY_SPRITE) return nullptr;
    auto* sprite = dynamic_cast<Sprite*>(bone->getDisplayRenderNode());
    return sprite ? sprite->getSpriteFrame() : nullptr;
}

void RoleSprite::setHP(int64_t hp, int64_t hpMax)
{
    if (_titleBar) _titleBar->setHP(hp, hpMax);
}

void RoleSprite::setPower(int power)
{
    if (_titleBar) _titleBar->setPower(power);
}

void RoleSprite::setName(const char* name)
{
    if (_titleBar) _titleBar->setName(name, _appearance.quality);
}

void RoleSprite::hideName(bool hide)
{
    if (!_titleBar || !_titleBar->getNameLabel() || !_titleBar->getHPBar()) return;
    // A fallen unit keeps its name hidden.
    if (_titleBar->getHPBar()->getValue() > 0) _titleBar->getNameLabel()->setVisible(!hide);
}

int64_t RoleSprite::getHP()
{
    return (_titleBar && _titleBar->getHPBar()) ? _titleBar->getHPBar()->getValue() : 0;
}

int64_t RoleSprite::getHPMax()
{
    // Without a title bar the maximum is 1; with a bar but no HP bar it is 0.
    if (!_titleBar) return 1;
    return _titleBar->getHPBar() ? _titleBar->getHPBar()->getMax() : 0;
}

int RoleSprite::getPower() { return _titleBar ? _titleBar->getPower() : 0; }

std::string RoleSprite::getName()
{
    return (_titleBar && _titleBar->getNameLabel()) ? _titleBar->getNameLabel()->getString() : "";
}

int RoleSprite::getQuality() { return _titleBar ? _titleBar->getQuality() : 0; }

void RoleSprite::showNumber(int64_t value, bool heal, int flags)
{
    if (!_isNumberShow) return;
    // Heal codes (HEAL_NORMAL, HEAL_CRITICAL) carry bit 7; both kinds mark a critical one in bit 0.
    const bool healing = (flags & HEAL_NORMAL) != 0;
    const bool critical = (flags & HURT_CRITICAL) != 0;
    // Order of precedence: healing, then critical, then blocked, else plain hurt; critical numbers
    // are drawn at size 48 and others at 24.
    const char* kind = healing ? "health" : critical ? "crit" : (flags & HURT_BLOCKED) ? "block" : "hurt";
    Number* number = Number::create(value, kind, heal, false, critical ? 48 : 24);
    Node* parent = getParent();
    // A sprite that is not on a stage shows no number.
    if (!number || !parent) return;

    Vec2 p = Vec2::ZERO;
    // Without a "body" bone the number starts at the origin; otherwise critical numbers start at
    // the head point and others at the head.
    if (_armature && _armature->getBone("body"))
        p = getHitPoint(critical ? EFFECT_POSITION_HEADPOINT : EFFECT_POSITION_HEAD);
    // The number becomes the parent's child one z-order above this sprite, so the point is moved
    // into the parent's space.
    p = parent->convertToNodeSpace(convertToWorldSpace(p));
    parent->addChild(number, getLocalZOrder() + 1);

    // Spread numbers that land together; the system generator, never the battle's.
    const int dx = int(std::rand() / 2147483647.0 * 50) % 50 - 25;
    const int dy = int(std::rand() / 2147483647.0 * 20) % 20 - 10;
    if (critical) {
        number->setPosition(Vec2(p.x + dx, p.y + dy));
        // A critical number waits 0.3 s in all, shrinks to half size over 0.3 s and removes
        // itself; others rise 100 over 0.75 s and then go.
        number->runAction(Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.2f),
                                           ScaleTo::create(0.3f, 0.5f), RemoveSelf::create(), nullptr));
    } else {
        // The node's own scale (scaling the figure goes to the base node, so this is normally 1).
        number->setPosition(Vec2(p.x + dx, p.y + 100 * _scaleX + dy));
        number->runAction(Sequence::create(MoveBy::create(0.75f, Vec2(0, 100)), RemoveSelf::create(), nullptr));
    }
}

void RoleSprite::setScaleX(float scaleX)
{
    // Only the base node scales, so the title bar, a direct child of this node, keeps its size;
    // the bar is then moved to the new head point.
    if (_baseNode) _baseNode->setScaleX(scaleX);
    updateBarPosition();
}

float RoleSprite::getScaleX() const { return _baseNode ? _baseNode->getScaleX() : 1.0f; }

void RoleSprite::setScaleY(float scaleY)
{
    if (_baseNode) _baseNode->setScaleY(scaleY);
    updateBarPosition();
}

float RoleSprite::getScaleY() const { return _baseNode ? _baseNode->getScaleY() : 1.0f; }

void RoleSprite::setScaleZ(float scaleZ)
{
    if (_baseNode) _baseNode->setScaleZ(scaleZ);
    updateBarPosition();
}

float RoleSprite::getScaleZ() const { return _baseNode ? _baseNode->getScaleZ() : 1.0f; }

void RoleSprite::setScale(float scale)
{
    if (_baseNode) _baseNode->setScale(scale, scale);
    updateBarPosition();
}

void RoleSprite::setScale(float scaleX, float scaleY)
{
    if (_baseNode) _baseNode->setScale(scaleX, scaleY);
    updateBarPosition();
}

void RoleSprite::updateBarPosition()
{
    if (!_titleBar) return;
    Vec2 p = getHitPoint(EFFECT_POSITION_HEADPOINT);
    Vec2 world = convertToWorldSpace(p);
    // Keep the bar below the top edge of the visible area.
    const float top = cccp(0, 0, "ct").y - 100;
    if (world.y > top) {
        world.y = top;
        p.y = convertToNodeSpace(world).y;
    }
    _titleBar->setPosition(p);
}

void RoleSprite::onEnter() { Node::onEnter(); }

void RoleSprite::onExit() { Node::onExit(); }

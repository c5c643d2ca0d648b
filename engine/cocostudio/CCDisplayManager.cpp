/*
 * Keeps the list of DecorativeDisplays for one bone and tracks which of them is shown. init builds
 * the list from the bone data through DisplayFactory, and addDisplay replaces or appends entries
 * from display data or from ready nodes. changeDisplayWithIndex and changeDisplayWithName pick the
 * shown entry. setCurrentDecorativeDisplay then retains that entry's node as _displayRenderNode,
 * links a child armature to the bone and records the type that updateDisplay, getBoundingBox and
 * containPoint switch on. _displayIndex is -1 while nothing is shown, and removeDisplay keeps it
 * on the same entry.
 */
#include "cocostudio/CCDisplayManager.h"

#include "2d/CCParticleSystem.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCDisplayFactory.h"
#include "cocostudio/CCSkin.h"
#include "cocostudio/CCTransformHelp.h"

using namespace cocos2d;

namespace cocostudio {

DisplayManager* DisplayManager::create(Bone* bone)
{
    auto* manager = new DisplayManager();
    // A failed init (a null bone) deletes the manager and returns null.
    if (manager->init(bone)) {
        manager->autorelease();
        return manager;
    }
    delete manager;
    return nullptr;
}

DisplayManager::DisplayManager()
: _currentDecoDisplay(nullptr), _displayRenderNode(nullptr), _displayType(CS_DISPLAY_MAX), _displayIndex(-1),
  _forceChangeDisplay(false), _visible(true), _bone(nullptr)
{
}

DisplayManager::~DisplayManager()
{
    // Displays that scripts still hold must not point back at the bone that is going away.
    for (auto* deco : _decoDisplayList) {
        Node* display = deco->getDisplay();
        if (auto* skin = dynamic_cast<Skin*>(display)) {
            if (skin->getBone() == _bone) skin->setBone(nullptr);
        } else if (auto* armature = dynamic_cast<Armature*>(display)) {
            if (armature->getParentBone() == _bone) armature->setParentBone(nullptr);
        }
    }
    // Clearing the list releases the decorative displays; the next line drops the manager's own
    // retain on the shown node.
    _decoDisplayList.clear();
    CC_SAFE_RELEASE_NULL(_displayRenderNode);
}

bool DisplayManager::init(Bone* bone)
{
    if (bone == nullptr) {
        cocos2d::log("DisplayManager::init: the bone is null");
        return false;
    }
    _bone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void DisplayManager::initDisplayList(BoneData* boneData)
{
    // Cleared first, so a second call replaces the list rather than adding to it.
    _decoDisplayList.clear();
    if (!boneData) return;
    for (auto* displayData : boneData->displayDataList) {
        DecorativeDisplay* decoDisplay = DecorativeDisplay::create();
        // Here the bone data's records are retained and shared, unlike addDisplay with data, which
        // copies through DisplayFactory::addDisplay.
        decoDisplay->setDisplayData(displayData);
        DisplayFactory::createDisplay(_bone, decoDisplay);
        _decoDisplayList.pushBack(decoDisplay);
    }
}

void DisplayManager::addDisplay(DisplayData* displayData, int index)
{
    if (!displayData || !readyOrIgnored(_bone != nullptr, "DisplayManager::addDisplay")) return;
    DecorativeDisplay* decoDisplay = nullptr;
    // With two displays, index 1 replaces the second one, while -1 or 5 appends a third one at
    // position 2.
    if (index >= 0 && index < _decoDisplayList.size()) {
        decoDisplay = _decoDisplayList.at(index);
    } else {
        decoDisplay = DecorativeDisplay::create();
        _decoDisplayList.pushBack(decoDisplay);
    }
    DisplayFactory::addDisplay(_bone, decoDisplay, displayData);
    // The shown display was replaced: show the new one.
    if (index == _displayIndex) {
        // Resetting to -1 gets past the equal-index early return in changeDisplayWithIndex, so the
        // replaced node is fetched and retained again.
        _displayIndex = -1;
        changeDisplayWithIndex(index, false);
    }
}

void DisplayManager::addDisplay(Node* display, int index)
{
    if (!display || !readyOrIgnored(_bone != nullptr, "DisplayManager::addDisplay")) return;
    DecorativeDisplay* decoDisplay = nullptr;
    if (index >= 0 && index < _decoDisplayList.size()) {
        decoDisplay = _decoDisplayList.at(index);
    } else {
        decoDisplay = DecorativeDisplay::create();
        _decoDisplayList.pushBack(decoDisplay);
    }

    DisplayData* displayData = nullptr;
    if (auto* skin = dynamic_cast<Skin*>(display)) {
        skin->setBone(_bone);
        auto* sdd = SpriteDisplayData::create();
        sdd->displayName = skin->getDisplayName();
        sdd->skinData = skin->getSkinData();
        displayData = sdd;
        // The pivot from the texture data sets the skin's anchor point.
        DisplayFactory::initSpriteDisplay(_bone, decoDisplay, skin->getDisplayName(), skin);
        // The skin keeps the offset of the display it replaces.
        if (auto* old = dynamic_cast<SpriteDisplayData*>(decoDisplay->getDisplayData())) {
            skin->setSkinData(old->skinData);
            sdd->skinData = old->skinData;
        }
    } else if (dynamic_cast<ParticleSystem*>(display)) {
        displayData = ParticleDisplayData::create();
        // Detached and stopped the same way the factory treats a particle display; it is then
        // parented to the armature without becoming its child.
        display->removeFromParent();
        display->cleanup();
        if (Armature* armature = _bone->getArmature()) display->setParent(armature);
    } else if (auto* armature = dynamic_cast<Armature*>(display)) {
        auto* add = ArmatureDisplayData::create();
        add->displayName = armature->getName();
        displayData = add;
        armature->setParentBone(_bone);
    } else {
        displayData = DisplayData::create();
    }
    decoDisplay->setDisplay(display);
    decoDisplay->setDisplayData(displayData);

    // Same re-show step as in the data overload.
    if (index == _displayIndex) {
        _displayIndex = -1;
        changeDisplayWithIndex(index, false);
    }
}

void DisplayManager::removeDisplay(int index)
{
    // An index outside the list is ignored.
    if (index < 0 || index >= _decoDisplayList.size()) return;
    // If 3 is shown and 1 is removed, the index drops to 2, which is still the same entry.
    if (index == _displayIndex) {
        setCurrentDecorativeDisplay(nullptr);
        _displayIndex = -1;
    } else if (index < _displayIndex) {
        --_displayIndex;
    }
    _decoDisplayList.erase(index);
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int index) const
{
    if (index < 0 || index >= _decoDisplayList.size()) return nullptr;
    return _decoDisplayList.at(index);
}

void DisplayManager::changeDisplayWithIndex(int index, bool force)
{
    // An index past the list (a frame naming a display the bone lacks) hides the display.
    if (index >= _decoDisplayList.size()) index = -1;
    // Any index below -1 hides the display as well.
    if (index < -1) index = -1;
    // The force flag is stored even when the index is unchanged.
    _forceChangeDisplay = force;
    if (_displayIndex == index) return;
    _displayIndex = index;
    if (_displayIndex < 0) {
        setCurrentDecorativeDisplay(nullptr);
        return;
    }
    setCurrentDecorativeDisplay(_decoDisplayList.at(_displayIndex));
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force)
{
    // The first entry with a matching name wins; with no match the shown display stays as it is.
    for (ssize_t i = 0; i < _decoDisplayList.size(); ++i) {
        DisplayData* data = _decoDisplayList.at(i)->getDisplayData();
        if (data && data->displayName == name) {
            changeDisplayWithIndex(int(i), force);
            return;
        }
    }
}

void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* decoDisplay)
{
    if (_displayRenderNode) {
        // An armature leaving the display is unlinked from the bone as its child armature.
        if (dynamic_cast<Armature*>(_displayRenderNode)) _bone->setChildArmature(nullptr);
        _displayRenderNode->release();
        _displayRenderNode = nullptr;
    }
    _currentDecoDisplay = decoDisplay;
    // An entry whose node is empty leaves nothing shown and the type at CS_DISPLAY_MAX.
    _displayRenderNode = decoDisplay ? decoDisplay->getDisplay() : nullptr;
    if (_displayRenderNode) {
        if (auto* armature = dynamic_cast<Armature*>(_displayRenderNode)) {
            _bone->setChildArmature(armature);
            armature->setParentBone(_bone);
        } else if (auto* particle = dynamic_cast<ParticleSystem*>(_displayRenderNode)) {
            particle->resetSystem();
        }
        // Retained so the shown node lives while it is shown, even if its entry swaps nodes.
        _displayRenderNode->retain();
        // A newly shown node takes the manager's remembered visibility.
        _displayRenderNode->setVisible(_visible);
        _displayType = decoDisplay->getDisplayData() ? decoDisplay->getDisplayData()->displayType : CS_DISPLAY_MAX;
        _bone->updateColor();
    } else {
        _displayType = CS_DISPLAY_MAX;
    }
}

void DisplayManager::setVisible(bool visible)
{
    // Remembered, so nodes shown later get the same visibility.
    _visible = visible;
    if (_displayRenderNode) _displayRenderNode->setVisible(visible);
}

Rect DisplayManager::getBoundingBox() const
{
    if (!_displayRenderNode) return Rect::ZERO;
    switch (_displayType) {
    case CS_DISPLAY_SPRITE:
        return static_cast<Skin*>(_displayRenderNode)->getBoundingBoxInArmature();
    case CS_DISPLAY_ARMATURE: {
        auto* armature = static_cast<Armature*>(_displayRenderNode);
        Rect inChild = armature->getBoundingBoxInArmature();
        // An empty child box stays zero rather than being mapped to a point.
        if (inChild.equals(Rect::ZERO)) return Rect::ZERO;
        // The child's box is in its own space; its node-to-parent transform and then the bone's
        // transform carry it into this armature's space.
        return TransformHelp::transformRect(inChild, _bone->getNodeToArmatureTransform() *
                                                         armature->getNodeToParentTransform());
    }
    // Particle systems and other nodes report no box.
    default:
        return Rect::ZERO;
    }
}

Size DisplayManager::getContentSize() const
{
    return _displayRenderNode ? _displayRenderNode->getContentSize() : Size::ZERO;
}

Vec2 DisplayManager::getAnchorPointInPoints() const
{
    return _displayRenderNode ? _displayRenderNode->getAnchorPointInPoints() : Vec2::ZERO;
}

Vec2 DisplayManager::getAnchorPoint() const
{
    return _displayRenderNode ? _displayRenderNode->getAnchorPoint() : Vec2::ZERO;
}

bool DisplayManager::containPoint(const Vec2& point) const
{
    // Only the shown display counts, and only a sprite display is hit-tested.
    if (!_visible || _displayIndex < 0 || !_displayRenderNode || _displayType != CS_DISPLAY_SPRITE) return false;
    auto* skin = static_cast<Skin*>(_displayRenderNode);
    // The edges count as inside: with a 40 by 20 skin, local (40, 0) is a hit.
    Vec2 local = skin->convertToNodeSpace(point);
    const Size& size = skin->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

} // namespace cocostudio

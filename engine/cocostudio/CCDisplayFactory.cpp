/*
 * Builds the node for a bone's display from its display data and keeps that node in step with the
 * bone each frame. addDisplay copies the data into a new record of the matching kind, gives it to
 * the DecorativeDisplay and calls createDisplay. createDisplay switches on the display type to
 * make a skin, a nested armature or a particle system and stores it with setDisplay. updateDisplay
 * runs per frame on the bone's shown node and acts on the type the bone reports for it.
 */
#include "cocostudio/CCDisplayFactory.h"

#include "2d/CCParticleSystem.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "cocostudio/CCArmatureDefine.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCDecorativeDisplay.h"
#include "cocostudio/CCSkin.h"

using namespace cocos2d;

namespace cocostudio {

void DisplayFactory::addDisplay(Bone* bone, DecorativeDisplay* decoDisplay, DisplayData* displayData)
{
    // The new record has the same concrete kind as the source, so the virtual copy picks the
    // matching override.
    DisplayData* copy = nullptr;
    switch (displayData->displayType) {
    case CS_DISPLAY_SPRITE: copy = new SpriteDisplayData(); break;
    case CS_DISPLAY_ARMATURE: copy = new ArmatureDisplayData(); break;
    case CS_DISPLAY_PARTICLE: copy = new ParticleDisplayData(); break;
    default: copy = new DisplayData(); break;
    }
    copy->copy(displayData);
    decoDisplay->setDisplayData(copy);
    // new leaves the count at one and setDisplayData retains it, so this release leaves the
    // decorative display as its only holder.
    copy->release();
    createDisplay(bone, decoDisplay);
}

void DisplayFactory::createDisplay(Bone* bone, DecorativeDisplay* decoDisplay)
{
    switch (decoDisplay->getDisplayData()->displayType) {
    case CS_DISPLAY_SPRITE: createSpriteDisplay(bone, decoDisplay); break;
    case CS_DISPLAY_ARMATURE: createArmatureDisplay(bone, decoDisplay); break;
    case CS_DISPLAY_PARTICLE: createParticleDisplay(bone, decoDisplay); break;
    default: break;
    }
}

void DisplayFactory::createSpriteDisplay(Bone* bone, DecorativeDisplay* decoDisplay)
{
    auto* displayData = static_cast<SpriteDisplayData*>(decoDisplay->getDisplayData());
    std::string textureName = DisplayData::changeDisplayToTexture(displayData->displayName);
    // A frame missing from the sheets leaves the display empty: the bone shows nothing.
    Skin* skin = textureName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(textureName + ".png");
    // Set even when the skin is null, so a node from an earlier display is released and the
    // display becomes empty.
    decoDisplay->setDisplay(skin);
    if (!skin) return;
    skin->setBone(bone);
    initSpriteDisplay(bone, decoDisplay, displayData->displayName, skin);
    Armature* armature = bone->getArmature();
    // Data at VERSION_COMBINED or later carries the skin's own offset in the display data; older
    // data uses the bone's rest pose instead.
    if (armature && armature->getArmatureData() && armature->getArmatureData()->dataVersion >= VERSION_COMBINED)
        skin->setSkinData(displayData->skinData);
    else if (bone->getBoneData())
        skin->setSkinData(*bone->getBoneData());
}

void DisplayFactory::initSpriteDisplay(Bone*, DecorativeDisplay*, const std::string& displayName, Skin* skin)
{
    std::string textureName = DisplayData::changeDisplayToTexture(displayName);
    // Without texture data the skin keeps its anchor point unchanged.
    if (TextureData* textureData = ArmatureDataManager::getInstance()->getTextureData(textureName))
        skin->setAnchorPoint(Vec2(textureData->pivotX, textureData->pivotY));
}

void DisplayFactory::createArmatureDisplay(Bone* bone, DecorativeDisplay* decoDisplay)
{
    auto* displayData = static_cast<ArmatureDisplayData*>(decoDisplay->getDisplayData());
    const std::string& name = displayData->displayName;
    // The armatures holding the bone, from its own outwards.
    int levels = 0;
    // Each step moves to the armature that holds the current one's parent bone, and the walk ends
    // at an armature with no parent bone. A chain of 17 armatures pushes levels to 17, which
    // exceeds 16 and stops.
    for (Armature* outer = bone->getArmature(); outer;
         outer = outer->getParentBone() ? outer->getParentBone()->getArmature() : nullptr) {
        if (outer->getName() == name || ++levels > kMaxArmatureNesting) {
            log("Armature \"%s\" inside \"%s\" would nest without end or past %d levels; the display is left empty",
                name.c_str(), bone->getArmature()->getName().c_str(), kMaxArmatureNesting);
            decoDisplay->setDisplay(nullptr);
            return;
        }
    }
    decoDisplay->setDisplay(Armature::create(name, bone));
}

void DisplayFactory::createParticleDisplay(Bone* bone, DecorativeDisplay* decoDisplay)
{
    auto* displayData = static_cast<ParticleDisplayData*>(decoDisplay->getDisplayData());
    // A null system falls through to setDisplay, which leaves the display empty.
    ParticleSystem* system = ParticleSystemQuad::create(displayData->plist);
    if (system) {
        // Taking it off any parent and calling cleanup stops its scheduled updates, so
        // updateDisplay has to step it with update(dt).
        system->removeFromParent();
        system->cleanup();
        // Parented to the armature (for its world position) without being its child.
        if (Armature* armature = bone->getArmature()) system->setParent(armature);
    }
    decoDisplay->setDisplay(system);
}

void DisplayFactory::updateDisplay(Bone* bone, float dt, bool dirty)
{
    (void)dirty;
    // No shown node, nothing to drive.
    Node* display = bone->getDisplayRenderNode();
    if (!display) return;
    switch (bone->getDisplayRenderNodeType()) {
    case CS_DISPLAY_SPRITE:
        // Skins read the bone's transform when drawn.
        break;
    case CS_DISPLAY_PARTICLE: {
        // The particle system is placed by the bone's transform as an additional transform and is
        // then stepped by hand, because it was taken off the scheduler.
        Mat4 transform = bone->getNodeToArmatureTransform();
        display->setAdditionalTransform(&transform);
        display->update(dt);
        break;
    }
    case CS_DISPLAY_ARMATURE: {
        auto* armature = static_cast<Armature*>(display);
        // The child armature is sorted and advanced here with the parent's dt.
        armature->sortAllChildren();
        armature->update(dt);
        break;
    }
    default: {
        // Any other node is drawn through its additional transform: the bone's.
        Mat4 transform = bone->getNodeToArmatureTransform();
        display->setAdditionalTransform(&transform);
        break;
    }
    }
}

} // namespace cocostudio

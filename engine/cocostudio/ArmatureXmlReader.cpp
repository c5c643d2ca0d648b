/*
 * Parses an exported armature XML document with tinyxml2 into armature, animation and texture data
 * that the caller receives in a DecodedDocument. decodeXmlArmatureDocument reads the root's
 * version and the position scale into an XmlReadState, then decodes armatures first and then
 * animations, which look up each armature's bones to find parents, and finally atlas textures.
 * Each decode helper creates its object with new and fills it from attributes, which keep defaults
 * when missing or malformed. It adds the children and gives up its own reference to each child
 * after the add. Movement frames are given in the armature's space and are moved into the parent
 * bone's space by pairing each bone frame with the parent frame that covers it in time.
 */
#include "cocostudio/ArmatureXmlReader.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include <tinyxml2.h>

#include "base/ccMacros.h"
#include "cocostudio/CCTransformHelp.h"
#include "cocostudio/DataReaderLimits.h"

using namespace cocos2d;
using namespace cocostudio::datareader;
using tinyxml2::XMLElement;

namespace cocostudio {

namespace {

// From this version of the exporting tool on, positions and pivots are written for the engine's
// axes under their own attribute names.
constexpr float kToolVersionWithEnginePositions = 2.0f;

// The blend types of the exporting tool that change how a frame is drawn.
enum XmlBlendType { kBlendNormal = 0, kBlendMultiply = 3, kBlendScreen = 5, kBlendAdd = 8 };

struct XmlReadState {
    // Without a version attribute the reader assumes the newer tool and reads the engine-axis
    // attribute names.
    float toolVersion = kToolVersionWithEnginePositions;
    float positionScale = 1.0f;
    bool enginePositions() const { return toolVersion >= kToolVersionWithEnginePositions; }
};

const char* textAttr(const XMLElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    // A missing attribute reads as an empty string, so names and parent names are never null.
    return value ? value : "";
}

// A number attribute that is there and finite; anything else leaves `out` as it was.
bool floatAttr(const XMLElement* element, const char* name, float* out)
{
    float value = 0;
    // NaN and infinite values are turned away here, so they do not reach the fields this fills.
    if (element->QueryFloatAttribute(name, &value) != tinyxml2::XML_SUCCESS || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool intAttr(const XMLElement* element, const char* name, int* out)
{
    return element->QueryIntAttribute(name, out) == tinyxml2::XML_SUCCESS;
}

// "twE": "NaN" is no easing (linear); the tool's 2 is the engine's ease-in-out sine.
bool easingAttr(const XMLElement* element, tweenfunc::TweenType* out)
{
    const char* text = element->Attribute("twE");
    if (!text) return false;
    // The literal NaN is checked before the integer query, which would fail on it and leave the
    // easing unset.
    if (std::string(text) == "NaN") {
        *out = tweenfunc::Linear;
        return true;
    }
    int easing = 0;
    if (!intAttr(element, "twE", &easing)) return false;
    *out = easing == 2 ? tweenfunc::Sine_EaseInOut : clampEasing(easing);
    return true;
}

DisplayData* decodeDisplay(const XMLElement* displayXml)
{
    int isArmature = 0;
    // A missing or unreadable flag stays 0, so the display becomes a sprite.
    intAttr(displayXml, "isArmature", &isArmature);
    if (isArmature) {
        auto* display = new ArmatureDisplayData();
        display->displayName = textAttr(displayXml, "name");
        return display;
    }
    auto* display = new SpriteDisplayData();
    display->displayName = textAttr(displayXml, "name");
    return display;
}

BoneData* decodeBone(const XMLElement* boneXml)
{
    auto* boneData = new BoneData();
    boneData->name = textAttr(boneXml, "name");
    boneData->parentName = textAttr(boneXml, "parent");
    // A bone that names itself as its parent would make the armature's bone tree a loop.
    if (boneData->parentName == boneData->name) boneData->parentName.clear();
    int z = 0;
    // A missing z leaves the bone's default; a present one is clamped to plus or minus kMaxZOrder.
    if (intAttr(boneXml, "z", &z)) boneData->zOrder = clampInt(z, -kMaxZOrder, kMaxZOrder);
    for (const XMLElement* d = boneXml->FirstChildElement("d"); d; d = d->NextSiblingElement("d")) {
        DisplayData* display = decodeDisplay(d);
        boneData->addDisplayData(display);
        // The reference from new is given up right after the add, as in every decode loop below.
        display->release();
    }
    return boneData;
}

ArmatureData* decodeArmature(const XMLElement* armatureXml)
{
    auto* armatureData = new ArmatureData();
    armatureData->name = textAttr(armatureXml, "name");
    for (const XMLElement* b = armatureXml->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        BoneData* boneData = decodeBone(b);
        armatureData->addBoneData(boneData);
        boneData->release();
    }
    return armatureData;
}

// A frame's position in the armature's space, y up, at the reader's position scale, and its
// skews in radians. A bone's frame and its parent's are read alike, so that turning the one into
// the other's space keeps the scale.
void readPlacement(const XMLElement* frameXml, const XmlReadState& state, BaseData* node)
{
    bool engine = state.enginePositions();
    // x and y are multiplied by the scale even when their attribute is missing, so a prior value
    // is scaled too. y is negated only when read, turning the file's y-down value into y up; kY is
    // negated likewise, while kX keeps its sign.
    floatAttr(frameXml, engine ? "cocos2d_x" : "x", &node->x);
    if (floatAttr(frameXml, engine ? "cocos2d_y" : "y", &node->y)) node->y = -node->y;
    node->x *= state.positionScale;
    node->y *= state.positionScale;
    float skew = 0;
    if (floatAttr(frameXml, "kX", &skew)) node->skewX = CC_DEGREES_TO_RADIANS(skew);
    if (floatAttr(frameXml, "kY", &skew)) node->skewY = CC_DEGREES_TO_RADIANS(-skew);
}

void readBlend(const XMLElement* frameXml, FrameData* frameData)
{
    int blendType = 0;
    // A missing bd leaves the blend function untouched; any number other than add, multiply or
    // screen, normal included, becomes premultiplied alpha.
    if (!intAttr(frameXml, "bd", &blendType)) return;
    switch (blendType) {
    case kBlendAdd:
        frameData->blendFunc = {GL_SRC_ALPHA, GL_ONE};
        break;
    case kBlendMultiply:
        frameData->blendFunc = {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
        break;
    case kBlendScreen:
        frameData->blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
        break;
    default:
        frameData->blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        break;
    }
}

// A colour transform: multipliers in percent, offsets in percent of a channel.
void readColorTransform(const XMLElement* frameXml, FrameData* frameData)
{
    const XMLElement* color = frameXml->FirstChildElement("colorTransform");
    if (!color) return;
    auto channel = [color](const char* multiplier, const char* offset) {
        int percent = 100, shift = 0;
        intAttr(color, multiplier, &percent);
        intAttr(color, offset, &shift);
        // Each channel is 2.55 times the clamped offset plus the clamped multiplier, cut to
        // 0..255: a=50 with aM=20 gives 51 + 50 = 101. A colorTransform with neither attribute
        // gives 100.
        double value = 2.55 * double(clampInt(shift, -1000, 1000)) + double(clampInt(percent, -1000, 1000));
        return clampInt(int(value), 0, 255);
    };
    frameData->a = channel("a", "aM");
    frameData->r = channel("r", "rM");
    frameData->g = channel("g", "gM");
    frameData->b = channel("b", "bM");
    frameData->isUseColorInfo = true;
}

FrameData* decodeFrame(const XMLElement* frameXml, const XMLElement* parentFrameXml, const XmlReadState& state)
{
    auto* frameData = new FrameData();
    frameData->strMovement = textAttr(frameXml, "mov");
    frameData->strEvent = textAttr(frameXml, "evt");
    frameData->strSound = textAttr(frameXml, "sd");
    frameData->strSoundEffect = textAttr(frameXml, "sdE");
    bool tween = true;
    // isTween changes only when tweenFrame parses as a boolean.
    if (frameXml->QueryBoolAttribute("tweenFrame", &tween) == tinyxml2::XML_SUCCESS) frameData->isTween = tween;

    readPlacement(frameXml, state, frameData);
    floatAttr(frameXml, "cX", &frameData->scaleX);
    floatAttr(frameXml, "cY", &frameData->scaleY);
    int number = 0;
    // One scratch int serves dr, dI and z, and each field is set only when its own attribute
    // parses. dI is stored without clamping.
    if (intAttr(frameXml, "dr", &number)) frameData->duration = clampFrames(number);
    if (intAttr(frameXml, "dI", &number)) frameData->displayIndex = number;
    if (intAttr(frameXml, "z", &number)) frameData->zOrder = clampInt(number, -kMaxZOrder, kMaxZOrder);
    floatAttr(frameXml, "twR", &frameData->tweenRotate);
    readBlend(frameXml, frameData);
    readColorTransform(frameXml, frameData);
    easingAttr(frameXml, &frameData->tweenEasing);

    if (parentFrameXml) {
        // The file gives every frame in the armature's space; the bone lives in its parent's.
        BaseData parent;
        // The parent's frame goes through the same readPlacement, so both share one scale and axis
        // convention before transformFromParent.
        readPlacement(parentFrameXml, state, &parent);
        TransformHelp::transformFromParent(*frameData, parent);
    }
    return frameData;
}

int durationAttr(const XMLElement* frameXml)
{
    int duration = 0;
    intAttr(frameXml, "dr", &duration);
    // A missing or unreadable dr counts as 0 before clamping.
    return clampFrames(duration);
}

MovementBoneData* decodeMovementBone(const XMLElement* movBoneXml, const XMLElement* parentXml,
                                     const XmlReadState& state)
{
    auto* movBoneData = new MovementBoneData();
    movBoneData->name = textAttr(movBoneXml, "name");
    float value = 0;
    if (floatAttr(movBoneXml, "sc", &value))
        movBoneData->scale = clampFloat(value, -kMaxMovementScale, kMaxMovementScale);
    // A positive delay is shifted down by one before the clamp to -1..1: dl 0.3 becomes -0.7, and
    // dl 1.5 becomes 0.5.
    if (floatAttr(movBoneXml, "dl", &value))
        movBoneData->delay = clampFloat(value > 0 ? value - 1 : value, -1.0f, 1.0f);

    std::vector<const XMLElement*> parentFrames;
    if (parentXml) {
        for (const XMLElement* f = parentXml->FirstChildElement("f"); f; f = f->NextSiblingElement("f"))
            parentFrames.push_back(f);
    }
    // The parent's frame covering each of the bone's frames: frames are laid end to end, so the
    // parent's list is walked once alongside the bone's.
    size_t parentIndex = 0;
    int parentStart = 0, parentDuration = 0;
    const XMLElement* parentFrame = nullptr;
    int total = 0;
    for (const XMLElement* f = movBoneXml->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        // The parent frame advances until its span [parentStart, parentStart + parentDuration)
        // holds the bone frame's start. With parent durations 10 and 5 and bone durations 4, 8 and
        // 6, the bone frames at 0 and 4 pair with the first parent frame and the one at 12 with
        // the second. The one at 18 lies past every span and keeps the last parent frame, because
        // the list is used up. A zero-length parent frame is passed over at once.
        while (parentIndex < parentFrames.size() &&
               (!parentFrame || total < parentStart || total >= parentStart + parentDuration)) {
            parentFrame = parentFrames[parentIndex++];
            parentStart += parentDuration;
            parentDuration = durationAttr(parentFrame);
        }
        FrameData* frameData = decodeFrame(f, parentFrame, state);
        // frameID is the frame's start, the sum of the earlier durations; the running total goes
        // through clampFrames after each frame.
        frameData->frameID = total;
        total = clampFrames(total + frameData->duration);
        movBoneData->duration = float(total);
        movBoneData->addFrameData(frameData);
        frameData->release();
    }
    // Both run only after every frame has been added, over the whole frame list.
    unwrapRotations(movBoneData);
    closeWithLastFrame(movBoneData);
    return movBoneData;
}

MovementData* decodeMovement(const XMLElement* movementXml, ArmatureData* armatureData, const XmlReadState& state)
{
    auto* movementData = new MovementData();
    movementData->name = textAttr(movementXml, "name");
    int number = 0;
    if (intAttr(movementXml, "dr", &number)) movementData->duration = clampFrames(number);
    if (intAttr(movementXml, "to", &number)) movementData->durationTo = clampFrames(number);
    if (intAttr(movementXml, "drTW", &number)) movementData->durationTween = clampFrames(number);
    if (intAttr(movementXml, "lp", &number)) movementData->loop = number != 0;
    easingAttr(movementXml, &movementData->tweenEasing);

    // The first entry of each bone name: a parent is found by name among them.
    std::unordered_map<std::string, const XMLElement*> bonesByName;
    // emplace keeps the first element of each name, so a repeated bone name does not replace it
    // here.
    for (const XMLElement* b = movementXml->FirstChildElement("b"); b; b = b->NextSiblingElement("b"))
        bonesByName.emplace(textAttr(b, "name"), b);

    for (const XMLElement* b = movementXml->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        std::string boneName = textAttr(b, "name");
        // A bone name repeated within one movement is decoded only the first time.
        if (movementData->getMovementBoneData(boneName)) continue;
        BoneData* boneData = armatureData ? armatureData->getBoneData(boneName) : nullptr;
        const XMLElement* parentXml = nullptr;
        if (boneData && !boneData->parentName.empty()) {
            auto found = bonesByName.find(boneData->parentName);
            // A bone whose parent lookup finds its own element gets no parent frames.
            if (found != bonesByName.end() && found->second != b) parentXml = found->second;
        }
        MovementBoneData* movBoneData = decodeMovementBone(b, parentXml, state);
        movementData->addMovementBoneData(movBoneData);
        movBoneData->release();
    }
    return movementData;
}

ContourData* decodeContour(const XMLElement* contourXml)
{
    auto* contourData = new ContourData();
    for (const XMLElement* v = contourXml->FirstChildElement("con_vt"); v; v = v->NextSiblingElement("con_vt")) {
        Vec2 vertex;
        floatAttr(v, "x", &vertex.x);
        floatAttr(v, "y", &vertex.y);
        // Contour y is flipped to y up like frame positions, but the position scale is not
        // applied.
        vertex.y = -vertex.y;
        contourData->addVertex(vertex);
    }
    return contourData;
}

TextureData* decodeTexture(const XMLElement* textureXml, const XmlReadState& state)
{
    auto* textureData = new TextureData();
    textureData->name = textAttr(textureXml, "name");
    bool engine = state.enginePositions();
    float px = 0, py = 0, width = 0, height = 0;
    floatAttr(textureXml, engine ? "cocos2d_pX" : "pX", &px);
    floatAttr(textureXml, engine ? "cocos2d_pY" : "pY", &py);
    floatAttr(textureXml, "width", &width);
    floatAttr(textureXml, "height", &height);
    // The pivot is given in pixels from the image's top-left corner; an image of no size keeps the
    // middle.
    if (width != 0) textureData->pivotX = px / width;
    // Pivots are fractions of the image size, with y measured from the bottom: pX 20 and pY 20 in
    // an 80 by 80 image give 0.25 and 0.75.
    if (height != 0) textureData->pivotY = (height - py) / height;
    for (const XMLElement* c = textureXml->FirstChildElement("con"); c; c = c->NextSiblingElement("con")) {
        ContourData* contourData = decodeContour(c);
        textureData->addContourData(contourData);
        contourData->release();
    }
    return textureData;
}

} // namespace

bool decodeXmlArmatureDocument(const char* text, size_t size, DataInfo* dataInfo, DecodedDocument* out,
                               ArmatureData* (*findArmature)(const std::string& name))
{
    tinyxml2::XMLDocument document;
    // A parse failure, like a root with none of the three sections below, logs and returns false
    // with nothing added to out.
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        log("cocostudio: \"%s\" is no XML document (%s); nothing loaded", dataInfo->filename.c_str(),
            document.ErrorStr());
        return false;
    }
    const XMLElement* root = document.RootElement();
    const XMLElement* armatures = root ? root->FirstChildElement("armatures") : nullptr;
    const XMLElement* animations = root ? root->FirstChildElement("animations") : nullptr;
    const XMLElement* atlas = root ? root->FirstChildElement("TextureAtlas") : nullptr;
    if (!armatures && !animations && !atlas) {
        log("cocostudio: \"%s\" holds no armatures, animations or texture atlas; nothing loaded",
            dataInfo->filename.c_str());
        return false;
    }
    XmlReadState state;
    // The version is read before any section is decoded, since every placement and pivot read
    // depends on it.
    floatAttr(root, "version", &state.toolVersion);
    state.positionScale = DataReaderHelper::getPositionReadScale();

    if (armatures) {
        for (const XMLElement* a = armatures->FirstChildElement("armature"); a; a = a->NextSiblingElement("armature"))
            out->armatures.push_back(decodeArmature(a));
    }
    if (animations) {
        for (const XMLElement* a = animations->FirstChildElement("animation"); a;
             a = a->NextSiblingElement("animation")) {
            std::string name = textAttr(a, "name");
            ArmatureData* armatureData = nullptr;
            // Armatures decoded from this document are searched first, and a later one with the
            // same name wins; findArmature is asked only when none match.
            for (ArmatureData* candidate : out->armatures) {
                if (candidate->name == name) armatureData = candidate;
            }
            if (!armatureData && findArmature) armatureData = findArmature(name);
            // Without an armature no bone has a known parent, so every frame stays in the
            // armature's space.
            if (!armatureData)
                log("cocostudio: \"%s\": no armature \"%s\" for its animation; its bones keep the armature's space",
                    dataInfo->filename.c_str(), name.c_str());
            auto* animationData = new AnimationData();
            animationData->name = name;
            for (const XMLElement* m = a->FirstChildElement("mov"); m; m = m->NextSiblingElement("mov")) {
                MovementData* movementData = decodeMovement(m, armatureData, state);
                animationData->addMovement(movementData);
                movementData->release();
            }
            // The AnimationData keeps its reference from new and goes to out, as do the armatures
            // and textures, so the caller holds each one's reference.
            out->animations.push_back(animationData);
        }
    }
    if (atlas) {
        for (const XMLElement* t = atlas->FirstChildElement("SubTexture"); t; t = t->NextSiblingElement("SubTexture"))
            out->textures.push_back(decodeTexture(t, state));
    }
    return true;
}

} // namespace cocostudio

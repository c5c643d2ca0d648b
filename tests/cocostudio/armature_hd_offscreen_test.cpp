// An armature of three nested bones whose skins and frames are turned through their skew pairs,
// its sheet trimmed and found in an "hd" folder at content scale 2, drawn offscreen on the
// start-up's view: each part lies where the bone chain, the skin's turn and the frame's trim put
// it, and the picture is written for a developer to look at.
#include <cmath>
#include <string>

#include "../render/render_fixture.h"
#include "captured_pixels.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "offscreen_director.h"
#include "temp_folder.h"
#include <gtest/gtest.h>

using namespace cocos2d;
using namespace cocostudio;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;
constexpr float kTurn = 1.07267725f; // the skew pair of the skins: kX = -kY

// One part: its bone (rest pose and key frame, in the parent's space; turns in radians, clockwise),
// its skin, and its frame in the sheet (pixels of the hd image: the trimmed rectangle, its offset
// from the untrimmed centre, y up, and the untrimmed size).
struct Part {
    const char* bone;
    const char* parent;
    Vec2 restPosition;
    float restTurn;
    float frameTurn;
    Vec2 skinPosition;
    float skinTurn;
    const char* frameName;
    Rect trimmed;
    Vec2 offset;
    Size source;
    fixture::RGBA colour;
};

const Part kParts[] = {
    {"hip", "", {0, 0}, 0.0f, 0.2f, {0, 20}, -kTurn, "torso", {0, 0, 60, 88}, {6, -8}, {80, 120}, {220, 40, 40, 255}},
    {"thigh",
     "hip",
     {0, -40},
     0.1f,
     0.5f,
     {0, -25},
     kTurn,
     "thigh",
     {64, 0, 40, 100},
     {-4, 6},
     {48, 112},
     {40, 200, 40, 255}},
    {"shin",
     "thigh",
     {0, -50},
     0.0f,
     -0.4f,
     {0, -20},
     -0.5f,
     "shin",
     {108, 0, 32, 80},
     {0, -4},
     {40, 88},
     {40, 80, 230, 255}},
};

std::string num(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.8g", double(v));
    return text;
}

// The export document: bones nest hip > thigh > shin, frames turn them through their skew pairs.
std::string exportDocument()
{
    std::string bones, frames, textures;
    for (const Part& p : kParts) {
        if (!bones.empty()) {
            bones += ",";
            frames += ",";
            textures += ",";
        }
        bones += std::string("{\"name\": \"") + p.bone + "\", \"parent\": \"" + p.parent +
                 "\", \"x\": " + num(p.restPosition.x) + ", \"y\": " + num(p.restPosition.y) +
                 ", \"kX\": " + num(p.restTurn) + ", \"kY\": " + num(-p.restTurn) +
                 ", \"cX\": 1, \"cY\": 1, \"z\": 0, \"effectbyskeleton\": true, " + "\"display_data\": [{\"name\": \"" +
                 p.frameName + ".png\", \"displayType\": 0, \"skin_data\": " + "[{\"x\": " + num(p.skinPosition.x) +
                 ", \"y\": " + num(p.skinPosition.y) + ", \"kX\": " + num(p.skinTurn) +
                 ", \"kY\": " + num(-p.skinTurn) + ", \"cX\": 1, \"cY\": 1}]}]}";
        std::string key = "\"x\": 0, \"y\": 0, \"kX\": " + num(p.frameTurn) + ", \"kY\": " + num(-p.frameTurn) +
                          ", \"cX\": 1, \"cY\": 1, \"z\": 0, \"dI\": 0, \"tweenFrame\": true";
        frames += std::string("{\"name\": \"") + p.bone + "\", \"dl\": 0, \"frame_data\": [{\"fi\": 0, " + key +
                  "}, {\"fi\": 10, " + key + "}]}";
        textures += std::string("{\"name\": \"") + p.frameName + "\", \"width\": " + num(p.source.width / 2) +
                    ", \"height\": " + num(p.source.height / 2) + ", \"pX\": 0.5, \"pY\": 0.5}";
    }
    return "{\"content_scale\": 1, \"armature_data\": [{\"name\": \"walker\", \"version\": 1.6, \"bone_data\": [" +
           bones + "]}], \"animation_data\": [{\"name\": \"walker\", \"mov_data\": [{\"name\": \"walk\", \"dr\": 10, " +
           "\"lp\": true, \"to\": 0, \"drTW\": 10, \"twE\": 0, \"mov_bone_data\": [" + frames +
           "]}]}], \"texture_data\": [" + textures + "], \"config_file_path\": [\"walker0.plist\"]}";
}

// The sheet at `scale` (2: the hd sheet in pixels; 1: the plain one, in magenta, which must not
// be used at content scale 2).
void writeSheet(const TempFolder& dir, const std::string& folder, float scale)
{
    auto s = [scale](float v) { return num(v * scale / 2); };
    std::string frames;
    for (const Part& p : kParts) {
        frames += std::string("<key>") + p.frameName + ".png</key><dict><key>frame</key><string>{{" +
                  s(p.trimmed.origin.x) + "," + s(p.trimmed.origin.y) + "},{" + s(p.trimmed.size.width) + "," +
                  s(p.trimmed.size.height) + "}}</string><key>offset</key><string>{" + s(p.offset.x) + "," +
                  s(p.offset.y) + "}</string><key>rotated</key><false/><key>sourceSize</key><string>{" +
                  s(p.source.width) + "," + s(p.source.height) + "}</string></dict>";
    }
    dir.write(folder + "walker0.plist",
              fixture::plist("<key>frames</key><dict>" + frames +
                             "</dict><key>metadata</key><dict><key>format</key>"
                             "<integer>2</integer><key>textureFileName</key><string>walker0.png</string></dict>"));
    int side = int(160 * scale / 2);
    fixture::writePng(dir, folder + "walker0.png", side, side, [scale](int x, int y) {
        for (const Part& p : kParts) {
            Rect r(p.trimmed.origin.x * scale / 2, p.trimmed.origin.y * scale / 2, p.trimmed.size.width * scale / 2,
                   p.trimmed.size.height * scale / 2);
            if (r.containsPoint(Vec2(x + 0.5f, y + 0.5f)))
                return scale == 2 ? p.colour : fixture::RGBA{255, 0, 255, 255};
        }
        return fixture::RGBA{0, 0, 0, 0};
    });
}

// A clockwise turn by r radians, the armature's convention for a skew pair (r, -r).
Vec2 turn(const Vec2& v, float r)
{
    return Vec2(std::cos(r) * v.x + std::sin(r) * v.y, -std::sin(r) * v.x + std::cos(r) * v.y);
}

struct Placed {
    Vec2 origin;
    float turn;
};

// Where the middle of each part's trimmed image lies in the armature's space: each bone's pose is
// its rest pose plus its key frame, placed in its parent's space; the skin sits in its bone's
// space, turned; the trimmed image sits at its offset (points) from the untrimmed middle.
Vec2 expectedMiddle(const Part& part)
{
    std::vector<const Part*> chain;
    for (const Part* p = &part; p;) {
        chain.insert(chain.begin(), p);
        const Part* parent = nullptr;
        for (const Part& q : kParts)
            if (std::string(q.bone) == p->parent) parent = &q;
        p = parent;
    }
    Placed bone{{0, 0}, 0};
    for (const Part* p : chain) {
        bone.origin = bone.origin + turn(p->restPosition, bone.turn);
        bone.turn += p->restTurn + p->frameTurn;
    }
    Vec2 inBone = part.skinPosition + turn(part.offset / 2, part.skinTurn);
    return bone.origin + turn(inBone, bone.turn);
}

class ArmatureHdOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("TulskMobile", kWidth, kHeight);
        if (!view) GTEST_SKIP() << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(Size(1280, 768), Rect(160, 64, 960, 640));
        Director::getInstance()->setContentScaleFactor(2);
        FileUtils::setResourceRoot(dir.path());
        FileUtils::getInstance()->setSearchResolutionsOrder({"hd", ""});
        FileUtils::getInstance()->purgeCachedEntries();
        writeSheet(dir, "units/hd/", 2);
        writeSheet(dir, "units/", 1);
        dir.write("units/walker.ExportJson", exportDocument());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        for (int i = 0; i < 2; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    }

    void TearDown() override
    {
        FileUtils::getInstance()->setSearchResolutionsOrder({""});
        ArmatureDataManager::destroyInstance();
        Director::destroyInstance();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
    TempFolder dir;
};

} // namespace

TEST_F(ArmatureHdOffscreenTest, NestedTurnedPartsLieWhereTheirBonesPutThem)
{
    ArmatureDataManager::getInstance()->addArmatureFileInfo("units/walker.ExportJson");
    Armature* walker = Armature::create("walker");
    ASSERT_NE(walker, nullptr);
    const Vec2 at(640, 384); // the middle of the visible area
    walker->setPosition(at);
    scene->addChild(walker);
    walker->getAnimation()->play("walk");
    captured::drawFramesToScreenshot(view, kWidth, kHeight, 4,
                                     std::string(TULSK_BINARY_DIR) + "/armature_nested_hd_scale2.png");
    const auto& pixels = view->getCapturedPixels();

    for (const Part& part : kParts) {
        Vec2 middle = at + expectedMiddle(part);
        // The visible area starts at (160, 64) of the design; the captured frame is read from its
        // bottom row up.
        float x = middle.x - 160, y = middle.y - 64;
        EXPECT_TRUE(captured::pixelNear(pixels, kWidth, kHeight, x, y, part.colour.r, part.colour.g, part.colour.b, 12))
            << part.bone;
        // The skin's own transform agrees: its middle in the armature's space.
        Bone* bone = walker->getBone(part.bone);
        ASSERT_NE(bone, nullptr);
        auto* skin = dynamic_cast<Skin*>(bone->getDisplayRenderNode());
        ASSERT_NE(skin, nullptr) << part.bone;
        EXPECT_EQ(skin->getContentSize(), part.source / 2) << part.bone << ": the untrimmed size in points";
        Vec3 centre(skin->getContentSize().width / 2 + part.offset.x / 2,
                    skin->getContentSize().height / 2 + part.offset.y / 2, 0);
        Vec3 inArmature;
        skin->getNodeToArmatureTransform().transformPoint(centre, &inArmature);
        EXPECT_NEAR(inArmature.x, expectedMiddle(part).x, 0.01) << part.bone;
        EXPECT_NEAR(inArmature.y, expectedMiddle(part).y, 0.01) << part.bone;
    }
}

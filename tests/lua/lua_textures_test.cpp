/*
 * Exercises the engine's Lua bindings for textures, sprites, frames, animations, batch nodes,
 * labels, particles, clipping and transitions against a generated resource folder. SetUp writes a
 * 64 x 32 solid image and a plist that splits it into two 32 x 32 frames, roots the file system at
 * that folder, installs a 960 x 640 null view and starts a scene kept in the Lua global `scene`.
 * Each test's Lua chunk returns one `and` chain, so a single false check turns the whole result
 * from "true". TearDown empties the shared caches so no test sees another's textures or frames.
 */
#include "lua_scene_fixture.h"

#include "../render/render_fixture.h"
#include "platform/CCGLView.h"

using namespace cocos2d;

namespace {

// A resource root with a 64 x 32 image, a two-frame sheet of it and a particle file; a null
// display so textures and sizes work without drawing.
class LuaTexturesTest : public LuaSceneTest {
protected:
    // The files are written first, and then FileUtils is destroyed and re-rooted at the folder, so
    // the new instance starts with this folder as its root.
    void SetUp() override
    {
        LuaSceneTest::SetUp();
        fixture::solidPng(dir, "ui/atlas.png", 64, 32, {200, 100, 50, 255});
        std::string sheetFrames;
        for (int i = 0; i < 2; ++i) {
            // Frame i starts at x = i * 32 and is 32 wide: f0 covers {0,0} to {32,32} and f1
            // covers {32,0} to {64,32}, which together tile the 64 x 32 image.
            sheetFrames += "<key>f" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{" +
                      std::to_string(i * 32) + ",0},{32,32}}</string><key>offset</key><string>{0,0}</string>"
                      "<key>sourceSize</key><string>{32,32}</string></dict>";
        }
        dir.write("ui/atlas.plist", fixture::plist("<key>frames</key><dict>" + sheetFrames +
                                                   "</dict><key>metadata</key><dict><key>format</key><integer>1"
                                                   "</integer><key>textureFileName</key><string>atlas.png</string>"
                                                   "</dict>"));
        FileUtils::destroyInstance();
        FileUtils::setResourceRoot(dir.path());
        auto* director = Director::getInstance();
        // The director uses the TextureCache singleton, so the textures that scripts load are the
        // same ones TearDown removes.
        director->setTextureCache(TextureCache::getInstance());
        auto* view = GLView::createNull("textures", Size(960, 640));
        director->setOpenGLView(view);
        // With the design size equal to the frame size under EXACT_FIT, sizes read in scripts
        // match the image's pixel sizes.
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::EXACT_FIT);
        eval("scene = cc.Scene:create() cc.Director:getInstance():runWithScene(scene)");
        frames(2); // the frame after runWithScene has no elapsed time; the next enters the scene
    }
    void TearDown() override
    {
        // The frame, animation and texture caches are singletons that outlive the fixture, so they
        // are cleared here before the base fixture tears down.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        AnimationCache::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
        LuaSceneTest::TearDown();
        // FileUtils is destroyed last so the next test's SetUp builds a fresh instance with its
        // own root.
        FileUtils::destroyInstance();
    }

    // Holds the generated image and plist for the length of one test.
    TempFolder dir;
};

} // namespace

TEST_F(LuaTexturesTest, TexturesSpritesAndFrames)
{
    // Loading the same path again returns the cached texture. setSpriteFrame replaces the 16 x 16
    // rect with the frame's 8 x 8 rect, so the width becomes 8. The clone is independent of the
    // original, so setting its rect to width 4 leaves the original at 8.
    EXPECT_EQ("true", eval(R"(
        local cache = cc.Director:getInstance():getTextureCache()
        local texture = cache:addImage("ui/atlas.png")
        local size = texture:getContentSize()
        local sprite = cc.Sprite:createWithTexture(texture, cc.rect(0, 0, 16, 16))
        local whole = cc.Sprite:createWithTexture(texture)
        local fromFile = cc.Sprite:create("ui/atlas.png", cc.rect(32, 0, 32, 32))
        fromFile:setFlippedX(true)
        local frame = cc.SpriteFrame:create("ui/atlas.png", cc.rect(0, 0, 8, 8))
        local copy = frame:clone()
        copy:setRect(cc.rect(8, 8, 4, 4))
        sprite:setSpriteFrame(frame)
        return texture:getPixelsWide() == 64 and texture:getPixelsHigh() == 32 and size.width == 64
            and cache:getTextureForKey("ui/atlas.png") == texture
            and whole:getContentSize().width == 64 and fromFile:getTextureRect().x == 32
            and fromFile:isFlippedX() and not fromFile:isFlippedY()
            and sprite:getContentSize().width == 8 and sprite:isFrameDisplayed(frame)
            and copy:getRect().width == 4 and frame:getRect().width == 8
            and sprite:getTexture() == texture and frame:getTexture() == texture
            and cc.Texture2D:getDefaultAlphaPixelFormat() ~= nil
    )"));
}

TEST_F(LuaTexturesTest, SpriteFrameCacheAnimationsAndAnimate)
{
    // Two frames at 0.1 s each give 0.2 s, and the check uses > 0.19 to allow for float error.
    // `built` has two frames at 0.5 s, giving 1 s. A single AnimationFrame worth 2 delay units at
    // 0.25 s gives 0.5 s. `sprite` is global so the later evals can reach it.
    EXPECT_EQ("true", eval(R"(
        local frames = cc.SpriteFrameCache:getInstance()
        frames:addSpriteFrames("ui/atlas.plist")
        local f0 = frames:getSpriteFrame("f0.png")
        local f1 = frames:getSpriteFrameByName("f1.png")
        local animation = cc.Animation:createWithSpriteFrames({f0, f1}, 0.1)
        cc.AnimationCache:getInstance():addAnimation(animation, "walk")
        sprite = cc.Sprite:createWithSpriteFrameName("f0.png")
        scene:addChild(sprite)
        sprite:runAction(cc.Animate:create(cc.AnimationCache:getInstance():getAnimation("walk")))
        local built = cc.Animation:create()
        built:addSpriteFrame(f0)
        built:addSpriteFrameWithFile("ui/atlas.png")
        built:setDelayPerUnit(0.5)
        local fromFrames = cc.Animation:create({cc.AnimationFrame:create(f0, 2)}, 0.25)
        return f0 ~= nil and f1:getRect().x == 32 and animation:getDuration() > 0.19
            and #animation:getFrames() == 2 and built:getDuration() == 1 and fromFrames:getDuration() == 0.5
            and frames:getSpriteFrame("nothing.png") == nil
    )"));
    // After 20 frames the non-repeating Animate is expected to have finished on its last frame,
    // f1, whose rect starts at x 32.
    frames(20);
    EXPECT_EQ("true", eval("return sprite:getSpriteFrame():getRect().x == 32"));
    eval("cc.SpriteFrameCache:getInstance():removeSpriteFrameByName('f1.png') "
         "cc.AnimationCache:getInstance():removeAnimation('walk')");
    // After removal by name, both caches return nil for those names.
    EXPECT_EQ("true", eval("return cc.SpriteFrameCache:getInstance():getSpriteFrame('f1.png') == nil and "
                           "cc.AnimationCache:getInstance():getAnimation('walk') == nil"));
}

TEST_F(LuaTexturesTest, AsyncImageLoadingAnswersAScriptFunctionOnTheMainThread)
{
    // One load succeeds and one names a missing file. Each callback appends either the texture's
    // width or tostring of its argument, so the missing file adds "nil".
    eval(R"(
        loaded = {}
        local cache = cc.Director:getInstance():getTextureCache()
        cache:addImageAsync("ui/atlas.png", function(texture) loaded[#loaded + 1] = texture and texture:getPixelsWide() end)
        cache:addImageAsync("ui/missing.png", function(texture) loaded[#loaded + 1] = tostring(texture) end)
    )");
    // The test keeps stepping frames until both callbacks have run, because the results reach the
    // script during frames. The limit is 300 tries with a 5 ms sleep each.
    for (int i = 0; i < 300 && eval("return #loaded") != "2"; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Completion order is not fixed, so the results are sorted as strings: "64" sorts before
    // "nil".
    std::string result = eval("table.sort(loaded, function(a, b) return tostring(a) < tostring(b) end) "
                              "return table.concat(loaded, ',')");
    EXPECT_EQ("64,nil", result);
}

TEST_F(LuaTexturesTest, BatchNodesLabelAtlasesLabelsAndShaders)
{
    // A 100 x 16 image holds ten 10 x 16 glyphs starting at '0'.
    fixture::solidPng(dir, "ui/digits.png", 100, 16, {255, 255, 255, 255});
    // Four characters of 10 points give "4567" a width of 40. A LabelAtlas whose image is missing
    // comes back as nil. The program check accepts either nil or a cc.GLProgram.
    EXPECT_EQ("true", eval(R"(
        local batch = cc.SpriteBatchNode:create("ui/atlas.png", 10)
        local child = cc.Sprite:createWithTexture(batch:getTexture(), cc.rect(0, 0, 8, 8))
        batch:addChild(child)
        local digits = cc.LabelAtlas:create("123", "ui/digits.png", 10, 16, string.byte("0"))
        digits:setString("4567")
        local label = cc.Label:createWithSystemFont("hi", "WenQuanYi Micro Hei", 20)
        label:enableShadow()
        label:enableShadow(cc.c4b(0, 0, 0, 255), cc.size(2, -2))
        label:setMaxLineWidth(200)
        label:setHorizontalAlignment(cc.TEXT_ALIGNMENT_CENTER)
        local program = cc.GLProgramCache:getInstance():getGLProgram("ShaderPositionTextureColor")
        return batch:getChildrenCount() == 1 and digits:getString() == "4567"
            and digits:getContentSize().width == 40 and label:getMaxLineWidth() == 200
            and label:getHorizontalAlignment() == cc.TEXT_ALIGNMENT_CENTER
            and cc.LabelAtlas:create("1", "ui/none.png", 10, 16, 48) == nil
            and (program == nil or tolua.type(program) == "cc.GLProgram")
    )"));
}

TEST_F(LuaTexturesTest, ParticlesClippingDrawNodesStreaksNineSlicesAndTransitions)
{
    EXPECT_EQ("true", eval(R"(
        local particles = cc.ParticleSystemQuad:create()
        particles:setTotalParticles(20)
        particles:setDuration(cc.PARTICLE_DURATION_INFINITY)
        particles:setEmissionRate(100)
        particles:setLife(1)
        particles:setStartColor(cc.c4f(1, 0, 0, 1))
        particles:setPositionType(cc.POSITION_TYPE_GROUPED)
        scene:addChild(particles)
        local stencil = cc.DrawNode:create()
        stencil:drawPolygon({cc.p(0, 0), cc.p(50, 0), cc.p(50, 50), cc.p(0, 50)}, 4, cc.c4f(1, 1, 1, 1), 0,
            cc.c4f(0, 0, 0, 0))
        stencil:drawDot(cc.p(10, 10), 5, cc.c4f(1, 1, 1, 1))
        stencil:drawSegment(cc.p(0, 0), cc.p(10, 10), 1, cc.c4f(1, 0, 0, 1))
        local clip = cc.ClippingNode:create(stencil)
        clip:setInverted(true)
        clip:setAlphaThreshold(0.5)
        scene:addChild(clip)
        local streak = cc.MotionStreak:create(0.5, 1, 8, cc.c3b(255, 255, 255), "ui/atlas.png")
        scene:addChild(streak)
        local nine = cc.Scale9Sprite:create("ui/atlas.png", cc.rect(0, 0, 64, 32), cc.rect(8, 8, 48, 16))
        nine:setPreferredSize(cc.size(200, 100))
        local fade = cc.TransitionFade:create(0.2, cc.Scene:create(), cc.c3b(0, 0, 0))
        particlesRef = particles
        return particles:getTotalParticles() == 20 and particles:getStartColor().r == 1
            and particles:getPositionType() == cc.POSITION_TYPE_GROUPED
            and clip:getStencil() == stencil and clip:isInverted() and clip:getAlphaThreshold() == 0.5
            and streak ~= nil and nine:getPreferredSize().width == 200 and nine:getCapInsets().x == 8
            and tolua.type(fade) == "cc.TransitionFade"
    )"));
    frames(10);
    // The emitter has an infinite duration and emits 100 per second, so after 10 frames it should
    // be active and hold live particles.
    EXPECT_EQ("true", eval("return particlesRef:getParticleCount() > 0 and particlesRef:isActive()"));
    // A polygon that claims 4 points but supplies only one must be rejected with a non-empty
    // message.
    EXPECT_NE("", rejectionOf(
                      "cc.DrawNode:create():drawPolygon({cc.p(0, 0)}, 4, cc.c4f(1, 1, 1, 1), 0, cc.c4f(0, 0, 0, 0))"));
    // A 0.1 s fade is given 20 frames to finish, after which the running scene is a plain cc.Scene
    // rather than the transition.
    eval("cc.Director:getInstance():replaceScene(cc.TransitionFade:create(0.1, cc.Scene:create()))");
    frames(20);
    EXPECT_EQ("cc.Scene", eval("return tolua.type(cc.Director:getInstance():getRunningScene())"));
}

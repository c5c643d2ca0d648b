// Texture atlases as 3.2 screens use them: a cc.TextureAtlas filled, rearranged and drawn from a
// draw handler; a cc.AtlasNode laid out from a tile image; cc.LabelAtlas as an atlas node; the
// atlas record a sprite batch node keeps of its sprites; and a particle batch node's atlas. The
// frames are kept as "lua_atlas_*.png" in the build folder for a developer to look at.
#include "lua_offscreen_fixture.h"

#include "renderer/CCTextureAtlas.h"

namespace {

// Two cells of 16 x 16: red on the left, green on the right.
void writeCells(const TempFolder& dir)
{
    fixture::writePng(dir, "cells.png", 32, 16, [](int x, int) {
        return x < 16 ? fixture::RGBA{255, 0, 0, 255} : fixture::RGBA{0, 255, 0, 255};
    });
}

// Lua helpers: q(n) is a quad marked n (its bottom-left x), xs(atlas) lists the marks of the quads
// in use, cell(x, y, w, h, u0, u1) a white quad showing the texture from u0 to u1.
const char* kQuadHelpers = R"(
    function q(n)
        local v = {vertices = {x = n, y = 0, z = 0}, colors = {r = 255, g = 255, b = 255, a = 255}, texCoords = {u = 0, v = 0}}
        return {tl = v, bl = v, tr = v, br = v}
    end
    function xs(atlas)
        local out = {}
        for i, quad in ipairs(atlas:getQuads()) do out[i] = tostring(quad.bl.vertices.x) end
        return table.concat(out, ' ')
    end
    function cell(x, y, w, h, u0, u1)
        local white = {r = 255, g = 255, b = 255, a = 255}
        local function v(px, py, u, t) return {vertices = {x = px, y = py, z = 0}, colors = white, texCoords = {u = u, v = t}} end
        return {bl = v(x, y, u0, 1), br = v(x + w, y, u1, 1), tl = v(x, y + h, u0, 0), tr = v(x + w, y + h, u1, 0)}
    end
)";

class LuaAtlasTest : public LuaOffscreenTest {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        if (!view) return;
        writeCells(dir);
        fixture::solidPng(dir, "blue.png", 16, 16, {0, 0, 255, 255});
        eval(kQuadHelpers);
    }
};

// One step of rearranging an atlas of capacity 6 and the marks of the quads in use after it.
struct AtlasStep {
    const char* call;
    const char* marks;
};

const AtlasStep kSteps[] = {
    {"atlas:updateQuad(q(5), 2)", "0 0 5"},
    {"atlas:insertQuad(q(1), 0)", "1 0 0 5"},
    // Every quad from the index up moves, the last one too.
    {"atlas:insertQuads({q(7), q(8)}, 1, 2)", "1 7 8 0 0 5"},
    {"atlas:removeQuadAtIndex(1)", "1 8 0 0 5"},
    // A block moved down and back up: the quads between close up in order.
    {"atlas:moveQuadsFromIndex(3, 2, 0)", "0 5 1 8 0"},
    {"atlas:moveQuadsFromIndex(0, 2, 3)", "1 8 0 0 5"},
    {"atlas:insertQuadFromIndex(4, 0)", "5 1 8 0 0"},
    {"atlas:removeQuadsAtIndex(1, 2)", "5 0 0"},
    // The tail copied further up; the count in use stays.
    {"atlas:moveQuadsFromIndex(0, 2)", "5 0 5"},
    {"atlas:increaseTotalQuadsWith(2)", "5 0 5 0 0"},
    {"atlas:fillWithEmptyQuadsFromIndex(0, 1)", "0 0 5 0 0"},
    {"atlas:resizeCapacity(2)", "0 0"},
    {"atlas:resizeCapacity(4)", "0 0"},
};

// Calls that reach outside the atlas (capacity 4, two quads in use): each is logged and changes
// nothing.
const char* const kBadCalls[] = {
    "atlas:updateQuad(q(1), 4)",
    "atlas:updateQuad(q(1), -1)",
    "atlas:insertQuad(q(1), 4)",
    "atlas:insertQuads({q(1), q(2), q(3)}, 0, 3)",
    "atlas:insertQuads({q(1)}, 0, 2)",
    "atlas:insertQuadFromIndex(0, 2)",
    "atlas:removeQuadAtIndex(2)",
    "atlas:removeQuadsAtIndex(1, 2)",
    "atlas:moveQuadsFromIndex(0, 3, 0)",
    "atlas:moveQuadsFromIndex(1, 1, 2)",
    "atlas:moveQuadsFromIndex(3, 0)",
    "atlas:moveQuadsFromIndex(0, 3)",
    "atlas:fillWithEmptyQuadsFromIndex(3, 2)",
    "atlas:increaseTotalQuadsWith(3)",
    "atlas:increaseTotalQuadsWith(-1)",
    "atlas:resizeCapacity(-1)",
    "atlas:drawNumberOfQuads(5)",
    "atlas:drawNumberOfQuads(1, -1)",
};

} // namespace

TEST_F(LuaAtlasTest, ATextureAtlasKeepsItsQuadsInOrderAndRefusesWhatReachesOutside)
{
    EXPECT_EQ("cc.TextureAtlas 6 0 true", eval(R"(
        atlas = cc.TextureAtlas:create('cells.png', 6)
        atlas:retain()
        return table.concat({tolua.type(atlas), atlas:getCapacity(), atlas:getTotalQuads(),
            tostring(atlas:getTexture() == cc.Director:getInstance():getTextureCache():addImage('cells.png'))}, ' '))"));
    for (const auto& step : kSteps) EXPECT_EQ(step.marks, eval(std::string(step.call) + " return xs(atlas)")) << step.call;
    EXPECT_EQ("4 2", eval("return atlas:getCapacity() .. ' ' .. atlas:getTotalQuads()"));
    for (const char* call : kBadCalls) {
        logCapture.clear();
        EXPECT_EQ("0 0 4", eval(std::string(call) + " return xs(atlas) .. ' ' .. atlas:getCapacity()")) << call;
        EXPECT_TRUE(logContains("out of range") || logContains("asked for")) << call;
    }
    // A quad reads back as it was written, corner by corner.
    EXPECT_EQ("10 20 3 | 1 2 3 4 | 0.25 0.75 | 11", eval(R"(
        local quad = cell(10, 20, 1, 1, 0.25, 0.5)
        quad.bl.vertices.z = 3
        quad.bl.colors = {r = 1, g = 2, b = 3, a = 4}
        quad.bl.texCoords = {u = 0.25, v = 0.75}
        atlas:updateQuad(quad, 1)
        local back = atlas:getQuads()[2]
        local v = back.bl
        return table.concat({v.vertices.x, v.vertices.y, v.vertices.z}, ' ') .. ' | ' ..
            table.concat({v.colors.r, v.colors.g, v.colors.b, v.colors.a}, ' ') .. ' | ' ..
            v.texCoords.u .. ' ' .. v.texCoords.v .. ' | ' .. back.tr.vertices.x)"));
    EXPECT_EQ("nil", eval("atlas:release() return tostring(cc.TextureAtlas:create('missing.png', 4))"));
    EXPECT_EQ("nil", eval(R"(
        local tex = cc.Director:getInstance():getTextureCache():addImage('cells.png')
        return tostring(cc.TextureAtlas:createWithTexture(tex, -1)))"));
}

TEST_F(LuaAtlasTest, AnAtlasDrawsFromADrawHandlerInDrawingOrder)
{
    // A board drawing two cells of an atlas, scaled up, under a blue sprite that covers its left
    // half: the sprite is added after the board, so it must cover it.
    eval(R"(
        local tex = cc.Director:getInstance():getTextureCache():addImage('cells.png')
        atlas = cc.TextureAtlas:createWithTexture(tex, 4)
        atlas:retain()
        atlas:insertQuad(cell(0, 0, 100, 100, 0, 0.5), 0)
        atlas:insertQuad(cell(100, 0, 100, 100, 0.5, 1), 1)
        board = cc.GLNode:create()
        board:setPosition(300, 200)
        scene:addChild(board)
        board:registerScriptDrawHandler(function(transform)
            kmGLPushMatrix()
            kmGLLoadMatrix(transform)
            atlas:drawQuads()
            atlas:drawNumberOfQuads(1, 1)
            kmGLPopMatrix()
        end)
        local cover = cc.Sprite:create('blue.png')
        cover:setAnchorPoint(0, 0)
        cover:setPosition(300, 200)
        cover:setScale(3)
        scene:addChild(cover)
    )");
    screenshot("lua_atlas_draw_handler.png");
    EXPECT_TRUE(near(320, 220, 0, 0, 255));    // the sprite, drawn after the board
    EXPECT_TRUE(near(370, 280, 255, 0, 0));    // the red cell outside the sprite
    EXPECT_TRUE(near(450, 250, 0, 255, 0));    // the green cell
    EXPECT_TRUE(near(520, 250, 0, 0, 0));      // nothing past the atlas
    eval("atlas:release()");
}

namespace {

// A node of C++ code that draws an atlas from its draw(): the quads go through the renderer's queue.
class AtlasDrawingNode : public cocos2d::Node {
public:
    explicit AtlasDrawingNode(cocos2d::TextureAtlas* atlas) : _atlas(atlas) { _atlas->retain(); }
    ~AtlasDrawingNode() override { _atlas->release(); }
    void draw(cocos2d::Renderer*, const cocos2d::Mat4&, uint32_t) override { _atlas->drawQuads(); }

private:
    cocos2d::TextureAtlas* _atlas;
};

} // namespace

TEST_F(LuaAtlasTest, AnAtlasDrawnFromANodesDrawIsQueuedInOrder)
{
    using namespace cocos2d;
    Texture2D* tex = TextureCache::getInstance()->addImage("cells.png");
    TextureAtlas* atlas = TextureAtlas::createWithTexture(tex, 2);
    V3F_C4B_T2F_Quad quad{};
    const Color4B white(255, 255, 255, 255);
    quad.bl = {Vec3(0, 0, 0), white, Tex2F(0.5f, 1)};
    quad.br = {Vec3(100, 0, 0), white, Tex2F(1, 1)};
    quad.tl = {Vec3(0, 100, 0), white, Tex2F(0.5f, 0)};
    quad.tr = {Vec3(100, 100, 0), white, Tex2F(1, 0)};
    atlas->updateQuad(&quad, 0);
    auto* node = new AtlasDrawingNode(atlas);
    node->setPosition(600, 300);
    Director::getInstance()->getRunningScene()->addChild(node);
    node->release();
    // A sprite after it covers its lower-left corner.
    Sprite* cover = Sprite::create("blue.png");
    cover->setAnchorPoint(Vec2::ZERO);
    cover->setPosition(600, 300);
    Director::getInstance()->getRunningScene()->addChild(cover);
    screenshot("lua_atlas_node_draw.png");
    EXPECT_TRUE(near(605, 305, 0, 0, 255));
    EXPECT_TRUE(near(660, 360, 0, 255, 0));
    // Changing the atlas between frames shows in the next frame.
    atlas->removeAllQuads();
    screenshot("lua_atlas_node_draw_empty.png");
    EXPECT_TRUE(near(660, 360, 0, 0, 0));
}

TEST_F(LuaAtlasTest, AnAtlasNodeDrawsItsQuadsToDraw)
{
    EXPECT_EQ("cc.AtlasNode 3 3 true 255 128 0", eval(R"(
        node = cc.AtlasNode:create('cells.png', 16, 16, 3)
        local atlas = node:getTextureAtlas()
        atlas:updateQuad(cell(0, 0, 16, 16, 0, 0.5), 0)
        atlas:updateQuad(cell(16, 0, 16, 16, 0.5, 1), 1)
        atlas:updateQuad(cell(32, 0, 16, 16, 0, 0.5), 2)
        node:setPosition(400, 300)
        node:setScale(4)
        node:setColor(cc.c3b(255, 128, 0))
        node:updateAtlasValues()
        scene:addChild(node)
        local c = node:getColor()
        return table.concat({tolua.type(node), node:getQuadsToDraw(), atlas:getTotalQuads(),
            tostring(node:getTexture() == atlas:getTexture()), c.r, c.g, c.b}, ' '))"));
    screenshot("lua_atlas_node.png");
    EXPECT_TRUE(near(432, 332, 255, 0, 0));
    EXPECT_TRUE(near(496, 332, 0, 255, 0));
    EXPECT_TRUE(near(560, 332, 255, 0, 0));
    // Two quads to draw: the third is not drawn.
    eval("node:setQuadsToDraw(2)");
    screenshot("lua_atlas_node_two.png");
    EXPECT_TRUE(near(560, 332, 0, 0, 0));
    EXPECT_TRUE(near(496, 332, 0, 255, 0));
    // More quads than the atlas holds draws what it holds; opacity and blending follow 3.2.
    EXPECT_EQ("true false 770 771", eval(R"(
        node:setQuadsToDraw(100)
        local before = node:isOpacityModifyRGB()
        node:setOpacityModifyRGB(false)
        node:setBlendFunc({src = 770, dst = 771})
        local b = node:getBlendFunc()
        return table.concat({tostring(before), tostring(node:isOpacityModifyRGB()), b.src, b.dst}, ' '))"));
    drawFrames(2);
    EXPECT_EQ("nil nil", eval(R"(
        return tostring(cc.AtlasNode:create('missing.png', 16, 16, 1)) .. ' ' ..
            tostring(cc.AtlasNode:create('cells.png', 0, 16, 1)))"));
}

TEST_F(LuaAtlasTest, ALabelAtlasIsAnAtlasNodeWithAQuadPerCharacter)
{
    fixture::writePng(dir, "digits.png", 40, 8, [](int x, int) {
        return x / 8 % 2 == 0 ? fixture::RGBA{255, 255, 255, 255} : fixture::RGBA{255, 0, 0, 255};
    });
    EXPECT_EQ("cc.LabelAtlas 3 3 3 0.20 0.40 16", eval(R"(
        label = cc.LabelAtlas:create('012', 'digits.png', 8, 8, 48)
        local atlas = label:getTextureAtlas()
        local quads = atlas:getQuads()
        return table.concat({tolua.type(label), label:getQuadsToDraw(), atlas:getTotalQuads(), atlas:getCapacity(),
            string.format('%.2f', quads[2].bl.texCoords.u), string.format('%.2f', quads[2].br.texCoords.u),
            quads[3].bl.vertices.x}, ' '))"));
    // Longer text grows the atlas; a quad spoiled by hand comes back with updateAtlasValues.
    EXPECT_EQ("5 5 0 8", eval(R"(
        label:setString('01234')
        local atlas = label:getTextureAtlas()
        atlas:updateQuad(q(99), 1)
        label:updateAtlasValues()
        local quads = atlas:getQuads()
        return table.concat({label:getQuadsToDraw(), atlas:getCapacity(), quads[1].bl.vertices.x,
            quads[2].bl.vertices.x}, ' '))"));
    eval("label:setPosition(300, 300) label:setScale(4) scene:addChild(label)");
    screenshot("lua_atlas_label.png");
    EXPECT_TRUE(near(316, 316, 255, 255, 255));   // '0' white
    EXPECT_TRUE(near(348, 316, 255, 0, 0));       // '1' red
    // All of 3.2's initialisers, and the class resolving AtlasNode's methods.
    EXPECT_EQ("true true 2 1", eval(R"(
        local ok1 = label:initWithString('34', 'digits.png', 8, 8, 48)
        local tex = cc.Director:getInstance():getTextureCache():addImage('digits.png')
        local ok2 = label:initWithString('4', tex, 8, 8, 48)
        return table.concat({tostring(ok1), tostring(ok2), tostring(cc.LabelAtlas.getQuadsToDraw == cc.AtlasNode.getQuadsToDraw and 2),
            label:getQuadsToDraw()}, ' '))"));
}

TEST_F(LuaAtlasTest, ASpriteBatchNodeRecordsItsSpritesQuadsInDrawingOrder)
{
    EXPECT_EQ("2 0 1 3 4 | 5 4", eval(R"(
        batch = cc.SpriteBatchNode:create('cells.png')
        batch:setPosition(200, 100)
        scene:addChild(batch)
        local tex = batch:getTexture()
        local function sprite(x, y, z, parent)
            local s = cc.Sprite:createWithTexture(tex, cc.rect(0, 0, 16, 16))
            s:setPosition(x, y)
            ;(parent or batch):addChild(s, z)
            return s
        end
        a = sprite(100, 50, 0)
        b = sprite(10, 10, -1)
        c = sprite(5, 5, 1, a)
        d = sprite(0, 0, -1, a)
        e = sprite(300, 50, 2)
        batch:visit()
        return table.concat({a:getAtlasIndex(), b:getAtlasIndex(), d:getAtlasIndex(), c:getAtlasIndex(),
            e:getAtlasIndex()}, ' ') .. ' | ' .. batch:getTextureAtlas():getTotalQuads() .. ' ' ..
            batch:highestAtlasIndexInChild(e))"));
    // Quads are in the batch node's space: a's 16 x 16 quad around (100, 50); c inside a.
    EXPECT_EQ("92 42 | 89 39 | true", eval(R"(
        local quads = batch:getTextureAtlas():getQuads()
        local qa, qc = quads[a:getAtlasIndex() + 1], quads[c:getAtlasIndex() + 1]
        return qa.bl.vertices.x .. ' ' .. qa.bl.vertices.y .. ' | ' .. qc.bl.vertices.x .. ' ' .. qc.bl.vertices.y ..
            ' | ' .. tostring(a:getTextureAtlas() == batch:getTextureAtlas()))"));
    // Moving a parent moves its children's quads; hiding collapses a quad; colour shows at once.
    eval(R"(
        a:setPosition(120, 50)
        e:setVisible(false)
        b:setColor(cc.c3b(255, 0, 0))
    )");
    drawFrames(2);
    EXPECT_EQ("112 109 | 0 0 | 255 0 0", eval(R"(
        local quads = batch:getTextureAtlas():getQuads()
        local qa, qc, qe, qb = quads[a:getAtlasIndex() + 1], quads[c:getAtlasIndex() + 1], quads[e:getAtlasIndex() + 1], quads[b:getAtlasIndex() + 1]
        return qa.bl.vertices.x .. ' ' .. qc.bl.vertices.x .. ' | ' .. qe.tr.vertices.x .. ' ' .. qe.tr.vertices.y ..
            ' | ' .. qb.bl.colors.r .. ' ' .. qb.bl.colors.g .. ' ' .. qb.bl.colors.b)"));
    screenshot("lua_atlas_batch.png");
    // The sprites still draw themselves where they are.
    EXPECT_TRUE(near(320, 150, 255, 0, 0));
    EXPECT_TRUE(near(210, 110, 255, 0, 0));
    // Reordering puts the record in the new order; removal closes the gap.
    EXPECT_EQ("0 1 2 3 | 0 1 2 | 3 nil -1", eval(R"(
        b:retain()
        b:setLocalZOrder(5)
        batch:visit()
        local order = table.concat({d:getAtlasIndex(), a:getAtlasIndex(), c:getAtlasIndex(), e:getAtlasIndex()}, ' ')
        a:removeChild(c, true)
        batch:visit()
        local after = table.concat({d:getAtlasIndex(), a:getAtlasIndex(), e:getAtlasIndex()}, ' ')
        batch:removeChild(b, true)
        return order .. ' | ' .. after .. ' | ' .. batch:getTextureAtlas():getTotalQuads() .. ' ' ..
            tostring(b:getBatchNode()) .. ' ' .. b:getAtlasIndex())"));
    eval("b:release()");
}

TEST_F(LuaAtlasTest, TheBatchNodesAtlasCallsKeepTheirBookkeeping)
{
    EXPECT_EQ("29 40 | 0 0 | 1 2 | 3 | 2 3 4", eval(R"(
        batch = cc.SpriteBatchNode:create('cells.png')
        scene:addChild(batch)
        local tex = batch:getTexture()
        local function sprite() return cc.Sprite:createWithTexture(tex, cc.rect(0, 0, 16, 16)) end
        local atlas = batch:getTextureAtlas()
        local before = atlas:getCapacity()
        batch:increaseAtlasCapacity()
        local grown = atlas:getCapacity()
        -- Appended without being a child, then inserted by index.
        loose = sprite()
        loose:retain()
        batch:appendChild(loose)
        inserted = sprite()
        inserted:retain()
        inserted:setPosition(50, 60)
        batch:insertQuadFromSprite(inserted, 0)
        local q = atlas:getQuads()[1]
        local first = loose:getAtlasIndex() .. ' ' .. inserted:getAtlasIndex()
        -- A child given its index by z, without a quad of its own.
        tile = sprite()
        batch:addSpriteWithoutQuad(tile, 2, 7)
        local tileInfo = tile:getTag() == 7 and (tile:getAtlasIndex() - 1) .. ' ' .. atlas:getTotalQuads() or 'no'
        -- Indexes rebuilt in drawing order from 2: parent, then its child.
        parent = sprite()
        batch:addChild(parent)
        child = sprite()
        parent:addChild(child, 1)
        local nextIndex = batch:rebuildIndexInOrder(parent, 2)
        return before .. ' ' .. grown .. ' | ' .. first .. ' | ' .. tileInfo .. ' | ' .. batch:atlasIndexForChild(child, 1) ..
            ' | ' .. parent:getAtlasIndex() .. ' ' .. child:getAtlasIndex() .. ' ' .. nextIndex)"));
    // Leaving the atlas: the sprite and its children forget the batch node.
    EXPECT_EQ("nil nil -1 -1 | nil", eval(R"(
        batch:removeSpriteFromAtlas(parent)
        local r = tostring(parent:getBatchNode()) .. ' ' .. tostring(child:getTextureAtlas()) .. ' ' ..
            parent:getAtlasIndex() .. ' ' .. child:getAtlasIndex()
        batch:removeSpriteFromAtlas(loose)
        loose:release()
        inserted:release()
        return r .. ' | ' .. tostring(loose:getBatchNode()))"));
    // A sprite's own index and atlas, and updateTransform writing its quad in place.
    EXPECT_EQ("3 true 30", eval(R"(
        local s = cc.Sprite:createWithTexture(batch:getTexture(), cc.rect(0, 0, 16, 16))
        local atlas = cc.TextureAtlas:createWithTexture(batch:getTexture(), 4)
        s:setTextureAtlas(atlas)
        s:setAtlasIndex(3)
        s:setPosition(38, 8)
        s:setDirty(true)
        s:updateTransform()
        return s:getAtlasIndex() .. ' ' .. tostring(s:getTextureAtlas() == atlas) .. ' ' .. atlas:getQuads()[4].bl.vertices.x)"));
    // A wrong index is logged and changes nothing; the batch keeps its atlas when given none.
    logCapture.clear();
    EXPECT_EQ("true", eval(R"(
        local atlas = batch:getTextureAtlas()
        local total = atlas:getTotalQuads()
        batch:insertQuadFromSprite(cc.Sprite:createWithTexture(batch:getTexture()), total + 5)
        batch:setTextureAtlas(cc.TextureAtlas:createWithTexture(batch:getTexture(), 2))
        local replaced = batch:getTextureAtlas() ~= atlas
        return tostring(atlas:getTotalQuads() == total and replaced))"));
    EXPECT_TRUE(logContains("insertQuadFromSprite"));
}

TEST_F(LuaAtlasTest, AParticleBatchNodesAtlasHoldsItsChildrensParticles)
{
    eval(R"(
        function still(total, x)
            local p = cc.ParticleSystemQuad:createWithTotalParticles(total)
            p:setTexture(cc.Director:getInstance():getTextureCache():addImage('blue.png'))
            p:setDuration(-1) p:setLife(100) p:setLifeVar(0) p:setSpeed(0) p:setSpeedVar(0)
            p:setGravity(cc.p(0, 0)) p:setStartSize(16) p:setStartSizeVar(0) p:setEndSize(-1)
            p:setStartColor(cc.c4f(1, 1, 1, 1)) p:setStartColorVar(cc.c4f(0, 0, 0, 0))
            p:setEndColor(cc.c4f(1, 1, 1, 1)) p:setEndColorVar(cc.c4f(0, 0, 0, 0))
            p:setEmissionRate(1000) p:setPosition(x, 300) p:setPosVar(cc.p(10, 10))
            return p
        end
        batch = cc.ParticleBatchNode:create('blue.png', 10)
        scene:addChild(batch)
        a = still(20, 400)
        b = still(10, 800)
        batch:addChild(a)
        batch:addChild(b, -1)
        atlas = batch:getTextureAtlas()
        sizes = atlas:getTotalQuads() .. ' ' .. atlas:getCapacity()
    )");
    drawFrames(5);
    EXPECT_EQ("30 30 | 10 0 | 30 true", eval(R"(
        local quads = atlas:getQuads()
        local live = 0
        for _, quad in ipairs(quads) do if quad.tr.vertices.x ~= quad.bl.vertices.x then live = live + 1 end end
        -- A system reserved at the front without becoming a child.
        local loose = still(5, 0)
        batch:insertChild(loose, 0)
        return sizes .. ' | ' .. a:getAtlasIndex() .. ' ' .. b:getAtlasIndex() .. ' | ' .. live .. ' ' ..
            tostring(batch:getTextureAtlas() == atlas))"));
    screenshot("lua_atlas_particles.png");
    EXPECT_TRUE(near(400, 300, 0, 0, 255));
    EXPECT_EQ("20 0 0", eval(R"(
        local atlas = batch:getTextureAtlas()
        batch:removeChild(b, true)
        local afterRemove = atlas:getTotalQuads() .. ' ' .. a:getAtlasIndex()
        batch:removeAllChildrenWithCleanup(true)
        return afterRemove .. ' ' .. atlas:getTotalQuads())"));
}

TEST_F(LuaAtlasTest, SpritesAndTheirBatchNodeForgetEachOtherWhenOneGoes)
{
    using namespace cocos2d;
    Texture2D* tex = TextureCache::getInstance()->addImage("cells.png");
    const Rect cellRect(0, 0, 16, 16);
    Sprite* kept = Sprite::createWithTexture(tex, cellRect);
    kept->retain();
    Sprite* child = Sprite::createWithTexture(tex, cellRect);
    kept->addChild(child);

    // Emptied: the sprites no longer point at it.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(tex);
    batch->addChild(kept);
    EXPECT_EQ(2, batch->getTextureAtlas()->getTotalQuads());
    EXPECT_EQ(batch, child->getBatchNode());
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(nullptr, kept->getBatchNode());
    EXPECT_EQ(0, batch->getTextureAtlas()->getTotalQuads());

    // Destroyed while the sprites live on.
    auto* owner = new SpriteBatchNode();
    ASSERT_TRUE(owner->initWithTexture(tex, 4));
    owner->addChild(kept);
    EXPECT_EQ(owner, child->getBatchNode());
    owner->release();
    EXPECT_EQ(nullptr, kept->getBatchNode());
    EXPECT_EQ(nullptr, child->getBatchNode());
    EXPECT_EQ(nullptr, kept->getTextureAtlas());
    EXPECT_EQ(Sprite::INDEX_NOT_INITIALIZED, child->getAtlasIndex());

    // A sprite recorded without being a child goes away: its quad goes with it.
    auto* loose = new Sprite();
    ASSERT_TRUE(loose->initWithTexture(tex, cellRect));
    batch->appendChild(kept);
    batch->appendChild(loose);
    EXPECT_EQ(3u, batch->getDescendants().size());
    loose->release();
    EXPECT_EQ(2u, batch->getDescendants().size());
    EXPECT_EQ(2, batch->getTextureAtlas()->getTotalQuads());
    batch->removeSpriteFromAtlas(kept);
    kept->release();
}

namespace {

// A batch-node call that reaches outside the atlas, and the name its log line carries.
struct BadBatchCall {
    const char* call;
    const char* logged;
};

const BadBatchCall kBadBatchCalls[] = {
    {"batch:insertQuadFromSprite(loose, -1)", "insertQuadFromSprite"},
    {"batch:insertQuadFromSprite(loose, batch:getTextureAtlas():getTotalQuads() + 1)", "insertQuadFromSprite"},
    {"batch:rebuildIndexInOrder(placed, -1)", "rebuildIndexInOrder"},
    {"batch:atlasIndexForChild(loose, 0)", "atlasIndexForChild"},
    {"particles:insertChild(system, -1)", "insertChild"},
    {"particles:insertChild(system, particles:getTextureAtlas():getTotalQuads() + 1)", "insertChild"},
};

} // namespace

TEST_F(LuaAtlasTest, BatchNodesRefuseIndexesOutsideTheirAtlas)
{
    eval(R"(
        batch = cc.SpriteBatchNode:create('cells.png')
        batch:retain()
        placed = cc.Sprite:createWithTexture(batch:getTexture(), cc.rect(0, 0, 16, 16))
        batch:addChild(placed)
        loose = cc.Sprite:createWithTexture(batch:getTexture(), cc.rect(0, 0, 16, 16))
        loose:retain()
        particles = cc.ParticleBatchNode:create('blue.png', 4)
        particles:retain()
        system = cc.ParticleSystemQuad:createWithTotalParticles(3)
        system:setTexture(particles:getTexture())
        system:retain()
        function sizes()
            return batch:getTextureAtlas():getTotalQuads() .. ' ' .. placed:getAtlasIndex() .. ' ' ..
                tostring(loose:getBatchNode()) .. ' ' .. particles:getTextureAtlas():getTotalQuads()
        end
    )");
    const std::string before = eval("return sizes()");
    EXPECT_EQ("1 0 nil 0", before);
    for (const auto& bad : kBadBatchCalls) {
        logCapture.clear();
        EXPECT_EQ(before, eval(std::string(bad.call) + " return sizes()")) << bad.call;
        EXPECT_TRUE(logContains(bad.logged)) << bad.call;
    }
    eval("batch:release() loose:release() particles:release() system:release()");
}

TEST_F(LuaAtlasTest, ALabelAtlasCutsItsCellsInPixelsOfTheContentScale)
{
    fixture::solidPng(dir, "wide.png", 80, 16, {255, 255, 255, 255});
    struct ScaleGuard {
        ScaleGuard() { cocos2d::Director::getInstance()->setContentScaleFactor(2); }
        ~ScaleGuard() { cocos2d::Director::getInstance()->setContentScaleFactor(1); }
    } scale;
    // Items of 4 x 8 points are 8 x 16 pixels of the image.
    EXPECT_EQ("0.10 0.20 8 8", eval(R"(
        local label = cc.LabelAtlas:create('01', 'wide.png', 4, 8, 48)
        local quad = label:getTextureAtlas():getQuads()[2]
        local size = label:getContentSize()
        return string.format('%.2f %.2f ', quad.bl.texCoords.u, quad.br.texCoords.u) .. size.width .. ' ' .. size.height)"));
}

namespace {

// A label "123" four times enlarged at (400, 300), made one way at one content scale. The char
// map's image has ten cells of 16 x 24 pixels ('0' to '9'), each its own colour; its property list
// gives those cells in pixels of the image.
struct CharMapCase {
    const char* name;
    float contentScale;
    const char* create;
    int letterW, letterH; // points
};

void PrintTo(const CharMapCase& c, std::ostream* os) { *os << c.name; }

const CharMapCase kCharMapCases[] = {
    {"ListScale1", 1, "cc.LabelAtlas:_create('123', 'digits.plist')", 16, 24},
    // The list's pixels are half as many points: the cells stay whole, the letters half as large.
    {"ListScale2", 2, "cc.LabelAtlas:_create('123', 'digits.plist')", 8, 12},
    {"ImageScale2", 2, "cc.LabelAtlas:_create('123', 'digits.png', 8, 12, 48)", 8, 12},
};

fixture::RGBA digitColour(int digit)
{
    return {(unsigned char)(digit * 25), (unsigned char)(255 - digit * 25), (unsigned char)(digit % 2 * 255), 255};
}

class LuaCharMapLabels : public LuaAtlasTest, public ::testing::WithParamInterface<CharMapCase> {};

} // namespace

TEST_P(LuaCharMapLabels, ShowTheRightCellsAtTheRightSize)
{
    const CharMapCase& c = GetParam();
    fixture::writePng(dir, "digits.png", 160, 24, [](int x, int) { return digitColour(x / 16); });
    dir.write("digits.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>version</key><integer>1</integer><key>textureFilename</key><string>digits.png</string>"
              "<key>itemWidth</key><integer>16</integer><key>itemHeight</key><integer>24</integer>"
              "<key>firstChar</key><integer>48</integer></dict></plist>");
    cocos2d::Director::getInstance()->setContentScaleFactor(c.contentScale);
    const std::string size = eval("label = " + std::string(c.create) + R"(
        label:setAnchorPoint(cc.p(0, 0))
        label:setPosition(400, 300)
        label:setScale(4)
        scene:addChild(label)
        local s = label:getContentSize()
        return s.width .. 'x' .. s.height)");
    EXPECT_EQ(std::to_string(3 * c.letterW) + "x" + std::to_string(c.letterH), size);
    screenshot(std::string("lua_charmap_label_") + c.name + ".png");
    // The middle of each letter and a point a little inside its left edge show its digit's cell.
    for (int i = 0; i < 3; ++i) {
        const fixture::RGBA want = digitColour(i + 1);
        const float left = 400 + 4.0f * float(c.letterW * i);
        const float middleY = 300 + 2.0f * float(c.letterH);
        for (float x : {left + 3, left + 2.0f * float(c.letterW)})
            EXPECT_TRUE(near(x, middleY, want.r, want.g, want.b)) << "letter " << i;
    }
    // Nothing beyond the third letter.
    EXPECT_TRUE(near(400 + 12.0f * float(c.letterW) + 4, 300 + 2.0f * float(c.letterH), 0, 0, 0));
    cocos2d::Director::getInstance()->setContentScaleFactor(1);
}

INSTANTIATE_TEST_SUITE_P(CharMaps, LuaCharMapLabels, ::testing::ValuesIn(kCharMapCases),
                         [](const ::testing::TestParamInfo<CharMapCase>& info) {
                             return std::string(info.param.name);
                         });

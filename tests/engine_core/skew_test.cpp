// Skew as the engine defines it: skewX leans a node vertically, skewY horizontally. The numbers are
// the engine's own for a 200 x 100 node at (100, 100) with its anchor at (0, 0).
#include "engine_fixture.h"

using namespace cocos2d;

namespace {

struct SkewCase {
    const char* name;
    float skewX;
    float skewY;
    Vec2 mapped;  // where the node point (10, 20) lands in the scene
    Rect box;     // the bounding box in the parent
};

const SkewCase kSkewCases[] = {
    {"skewX10", 10, 0, Vec2(110.000f, 121.763f), Rect(100, 100, 200, 135.265f)},
    {"skewYMinus15", 0, -15, Vec2(104.641f, 120.000f), Rect(73.205f, 100, 226.795f, 100)},
    {"both", 10, -15, Vec2(104.641f, 121.763f), Rect(73.205f, 100, 226.795f, 135.265f)},
    {"none", 0, 0, Vec2(110, 120), Rect(100, 100, 200, 100)},
};

class SkewTest : public EngineTest, public ::testing::WithParamInterface<SkewCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = runScene();
        node = Node::create();
        node->setContentSize(Size(200, 100));
        node->setAnchorPoint(Vec2::ZERO);
        node->setPosition(100, 100);
        scene->addChild(node);
    }

    void expectSkewed(const SkewCase& c, const char* how)
    {
        Vec2 world = node->convertToWorldSpace(Vec2(10, 20));
        EXPECT_NEAR(c.mapped.x, world.x, 1e-3) << how;
        EXPECT_NEAR(c.mapped.y, world.y, 1e-3) << how;
        Vec2 back = node->convertToNodeSpace(world);
        EXPECT_NEAR(10, back.x, 1e-3) << how;
        EXPECT_NEAR(20, back.y, 1e-3) << how;
        Rect box = node->getBoundingBox();
        EXPECT_NEAR(c.box.origin.x, box.origin.x, 1e-3) << how;
        EXPECT_NEAR(c.box.origin.y, box.origin.y, 1e-3) << how;
        EXPECT_NEAR(c.box.size.width, box.size.width, 1e-3) << how;
        EXPECT_NEAR(c.box.size.height, box.size.height, 1e-3) << how;
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

} // namespace

TEST_P(SkewTest, SettersConversionsAndBoundingBox)
{
    node->setSkewX(GetParam().skewX);
    node->setSkewY(GetParam().skewY);
    expectSkewed(GetParam(), "setters");
}

TEST_P(SkewTest, SkewToAndSkewByEndWhereTheSettersPut)
{
    const SkewCase& c = GetParam();
    node->runAction(SkewTo::create(0.5f, c.skewX, c.skewY));
    step(0.25f, 4);
    EXPECT_EQ(0, node->getNumberOfRunningActions());
    expectSkewed(c, "SkewTo");

    node->setSkewX(0);
    node->setSkewY(0);
    node->runAction(SkewBy::create(0.5f, c.skewX, c.skewY));
    step(0.25f, 4);
    expectSkewed(c, "SkewBy");
}

INSTANTIATE_TEST_SUITE_P(Skews, SkewTest, ::testing::ValuesIn(kSkewCases),
                         [](const ::testing::TestParamInfo<SkewCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, SkewOfAChildFollowsItsParent)
{
    // A skewed parent carries its child: the child's origin at (50, 0) in the parent rises by
    // tan(45) * 50 with skewX 45, and moves not at all sideways.
    auto* scene = runScene();
    auto* parent = Node::create();
    parent->setSkewX(45);
    scene->addChild(parent);
    auto* child = Node::create();
    child->setPosition(50, 0);
    parent->addChild(child);
    Vec2 world = child->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(50, world.x, 1e-4);
    EXPECT_NEAR(50, world.y, 1e-4);
}

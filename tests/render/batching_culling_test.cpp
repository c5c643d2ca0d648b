// The renderer's batching and culling change how many draw calls a frame takes and what is
// submitted, never the picture: frames are compared pixel for pixel with frames drawn one quad per
// call in order, and with culling off. The screen is the start-up's: a 1280 x 768 design whose
// visible 960 x 640 lie at (160, 64).
#include <functional>
#include <random>

#include "../support/captured_pixels.h"
#include "render_fixture.h"

using namespace cocos2d;

namespace {

const Rect kVisible(160, 64, 960, 640);

// Queues an empty custom command: the renderer draws everything gathered before it, so quads on
// either side can never share a draw call.
class Barrier : public Node {
public:
    CREATE_FUNC(Barrier);
    void draw(Renderer* renderer, const Mat4&, uint32_t) override
    {
        _command.init(_globalZOrder);
        renderer->addCommand(&_command);
    }

private:
    CustomCommand _command;
};

class StartupScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::destroyInstance();
        auto* director = Director::getInstance();
        director->setTextureCache(TextureCache::getInstance());
        view = GLViewSDL::create(DisplayMode::OFFSCREEN, "batching", Rect(0, 0, 960, 640));
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        director->setOpenGLView(view);
        view->setDesignResolutionSize(Size(1280, 768), kVisible);
        FileUtils::setResourceRoot(dir.path());
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);  // no elapsed time yet: skipped
    }

    void TearDown() override
    {
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }

    // An 8 x 8 texture of one colour (premultiplied by its alpha), made once per index.
    Texture2D* texture(int index, unsigned char alpha = 255)
    {
        const std::string key = "/batching_test_" + std::to_string(index) + "_" + std::to_string(alpha);
        if (Texture2D* t = TextureCache::getInstance()->getTextureForKey(key)) return t;
        std::vector<unsigned char> px(8 * 8 * 4);
        for (size_t p = 0; p < px.size(); p += 4) {
            px[p] = static_cast<unsigned char>((30 + index * 97 % 220) * alpha / 255);
            px[p + 1] = static_cast<unsigned char>((30 + index * 57 % 220) * alpha / 255);
            px[p + 2] = static_cast<unsigned char>((30 + index * 31 % 220) * alpha / 255);
            px[p + 3] = alpha;
        }
        auto* image = new Image();
        EXPECT_TRUE(image->initWithRawData(px.data(), ssize_t(px.size()), 8, 8, 8, true));
        Texture2D* t = TextureCache::getInstance()->addImage(image, key);
        image->release();
        return t;
    }

    // Draws one frame; answers its pixels.
    std::vector<unsigned char> frame()
    {
        view->captureNextFrame();
        Director::getInstance()->mainLoop(1.0f / 60);
        return view->getCapturedPixels();
    }
    ssize_t drawCalls() const { return Director::getInstance()->getRenderer()->getDrawnBatches(); }
    ssize_t drawnQuads() const { return Director::getInstance()->getRenderer()->getDrawnVertices() / 4; }

    // How many pixels differ; the first difference is named in *where.
    static int differences(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, std::string* where)
    {
        if (a.size() != b.size() || a.empty()) {
            *where = "frames of " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes";
            return -1;
        }
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
                if (n++ == 0) where->assign("first at pixel " + std::to_string(i / 4));
            }
        return n;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

// ---------------------------------------------------------------- batching

struct SceneCase {
    const char* name;
    int sprites;
    int textures;
    float minSize, maxSize;  // quad sides in points
    bool rotated;
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

const SceneCase kSceneCases[] = {
    {"OneTextureOverlapping", 400, 1, 6, 60, false},
    {"ThreeTexturesOverlapping", 400, 3, 6, 60, true},
    {"FiftyTexturesSmall", 1500, 50, 3, 12, false},
    {"FiftyTexturesDense", 3000, 50, 2, 6, false},
    {"MixedSizesWithLargeQuads", 300, 7, 4, 700, true},
};

class BatchingPictureTest : public StartupScreenTest, public ::testing::WithParamInterface<SceneCase> {
protected:
    // Random sprites over the visible area (a fixed seed), half of them partly transparent so
    // that a change of order would change the colours. Answers 3.2's draw calls for them: one per
    // run of consecutive sprites of one texture.
    int build(bool barriers)
    {
        const SceneCase& c = GetParam();
        std::mt19937 rng(20240611u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int runs = 0;
        int previous = -1;
        for (int i = 0; i < c.sprites; ++i) {
            const int t = int(rng() % unsigned(c.textures));
            const unsigned char alpha = (rng() & 1) ? 255 : 150;
            Sprite* sprite = Sprite::createWithTexture(texture(t, alpha));
            // Sizes spread evenly on a log scale between the case's bounds.
            const float size = c.minSize * std::pow(c.maxSize / c.minSize, unit(rng));
            sprite->setScale(size / 8.0f, size / 8.0f * (0.5f + unit(rng)));
            if (c.rotated && (rng() % 3 == 0)) sprite->setRotation(unit(rng) * 360.0f);
            sprite->setPosition(Vec2(kVisible.origin.x + 20 + unit(rng) * (kVisible.size.width - 40),
                                     kVisible.origin.y + 20 + unit(rng) * (kVisible.size.height - 40)));
            if (barriers && i > 0) scene->addChild(Barrier::create());
            scene->addChild(sprite);
            if (t != previous || alpha != 255) ++runs;  // each alpha is a texture of its own
            previous = alpha == 255 ? t : -1;
        }
        return runs;
    }
};

TEST_P(BatchingPictureTest, DrawsWhatDrawingInOrderDrawsInNoMoreCallsThanConsecutiveJoining)
{
    build(true);
    const auto inOrder = frame();
    const ssize_t inOrderCalls = drawCalls();
    EXPECT_EQ(inOrderCalls, GetParam().sprites);

    scene->removeAllChildren();
    const int consecutiveRuns = build(false);
    const auto batched = frame();
    std::string where;
    EXPECT_EQ(differences(inOrder, batched, &where), 0) << where;
    EXPECT_LE(drawCalls(), consecutiveRuns);
    EXPECT_EQ(drawnQuads(), GetParam().sprites);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BatchingPictureTest, ::testing::ValuesIn(kSceneCases),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

TEST_F(StartupScreenTest, SpritesSideBySideShareOneCallPerTexture)
{
    // 5,000 sprites of 4 x 4 points tiling the visible area, textures alternating from one sprite
    // to the next: one draw call per texture; with a single texture, one call.
    struct Case {
        int textures;
        ssize_t calls;
    };
    for (Case c : {Case{1, 1}, Case{50, 50}}) {
        SCOPED_TRACE(std::to_string(c.textures) + " textures");
        scene->removeAllChildren();
        for (int i = 0; i < 5000; ++i) {
            Sprite* sprite = Sprite::createWithTexture(texture(i % c.textures));
            sprite->setScale(0.5f);
            sprite->setPosition(Vec2(kVisible.origin.x + 2 + 4 * (i % 240), kVisible.origin.y + 2 + 4 * (i / 240)));
            scene->addChild(sprite);
        }
        frame();
        EXPECT_EQ(drawCalls(), c.calls);
        EXPECT_EQ(drawnQuads(), 5000);
    }
}

// ---------------------------------------------------------------- the length of a draw call

// Queues its quads (in world coordinates) as one quad command.
class QuadRun : public Node {
public:
    static QuadRun* create(Texture2D* texture, std::vector<V3F_C4B_T2F_Quad> quads)
    {
        auto* run = new QuadRun();
        run->init();
        run->_texture = texture;
        run->_quads = std::move(quads);
        run->autorelease();
        return run;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t) override
    {
        GLProgram* program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        _command.init(_globalZOrder, _texture->getName(), program, BlendFunc::ALPHA_PREMULTIPLIED, _quads.data(),
                      ssize_t(_quads.size()), transform);
        renderer->addCommand(&_command);
    }

private:
    Texture2D* _texture = nullptr;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _command;
};

// Draws a texture atlas's quads from inside the renderer's run, as a script's draw handler does.
class AtlasDraw : public Node {
public:
    static AtlasDraw* create(TextureAtlas* atlas)
    {
        auto* node = new AtlasDraw();
        node->init();
        node->_atlas = atlas;
        atlas->retain();
        node->autorelease();
        return node;
    }
    ~AtlasDraw() override { _atlas->release(); }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override
    {
        _command.init(_globalZOrder);
        _command.func = [this] { _atlas->drawQuads(); };
        renderer->addCommand(&_command);
    }

private:
    TextureAtlas* _atlas = nullptr;
    CustomCommand _command;
};

TEST_F(StartupScreenTest, NoDrawCallTakesMoreThanTheVertexLimit)
{
    // 38,400 quads of 4 x 4 points tiling the visible area, each of its own colour: 153,600
    // vertices of one texture, which batching would join into one call.
    std::vector<V3F_C4B_T2F_Quad> quads;
    for (int i = 0; i < 240 * 160; ++i) {
        const float x = kVisible.origin.x + 4.0f * float(i % 240), y = kVisible.origin.y + 4.0f * float(i / 240);
        V3F_C4B_T2F_Quad q;
        q.bl.vertices = Vec3(x, y, 0);
        q.br.vertices = Vec3(x + 4, y, 0);
        q.tl.vertices = Vec3(x, y + 4, 0);
        q.tr.vertices = Vec3(x + 4, y + 4, 0);
        q.bl.texCoords = Tex2F(0, 1);
        q.br.texCoords = Tex2F(1, 1);
        q.tl.texCoords = Tex2F(0, 0);
        q.tr.texCoords = Tex2F(1, 0);
        const Color4B colour(GLubyte(i * 37), GLubyte(i * 11 + i / 256), GLubyte(i / 151), 255);
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = colour;
        quads.push_back(q);
    }
    const size_t limit = Renderer::kMaxVerticesPerDraw;
    ASSERT_EQ(limit, 65536u);
    Texture2D* tex = texture(0);

    // The picture drawn in runs of 1,000 quads, none joined to the next.
    for (size_t first = 0; first < quads.size(); first += 1000) {
        const size_t end = std::min(quads.size(), first + 1000);
        scene->addChild(QuadRun::create(
            tex, std::vector<V3F_C4B_T2F_Quad>(quads.begin() + ptrdiff_t(first), quads.begin() + ptrdiff_t(end))));
        scene->addChild(Barrier::create());
    }
    const std::vector<unsigned char> expected = frame();
    EXPECT_EQ(drawCalls(), 39);

    // One quad command: four vertices a quad, at most 65,536 a call.
    scene->removeAllChildren();
    scene->addChild(QuadRun::create(tex, quads));
    std::string where;
    EXPECT_EQ(differences(frame(), expected, &where), 0) << where;
    EXPECT_EQ(drawCalls(), 3);
    EXPECT_EQ(drawnQuads(), 38400);

    // A texture atlas drawn at once: six vertices a quad, so 10,922 quads a call.
    auto* atlas = TextureAtlas::createWithTexture(tex, ssize_t(quads.size()));
    ASSERT_NE(atlas, nullptr);
    atlas->insertQuads(quads.data(), 0, ssize_t(quads.size()));
    scene->removeAllChildren();
    scene->addChild(AtlasDraw::create(atlas));
    const std::vector<unsigned char> fromAtlas = frame();
    EXPECT_EQ(drawCalls(), 4);
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawnVertices(), 38400 * 6);
    EXPECT_EQ(differences(fromAtlas, expected, &where), 0) << where;
}

// ---------------------------------------------------------------- batching while queueing

struct QueueCase {
    const char* name;
    bool layers;    // half-transparent colour layers between the sprites (custom commands)
    bool clipping;  // a clipping node in the middle (a group of its own)
    bool globalZ;   // some sprites at other global z orders (the queue gets sorted)
};

void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

const QueueCase kQueueCases[] = {
    {"SpritesOnly", false, false, false},
    {"ColourLayersBetween", true, false, false},
    {"ClippingInTheMiddle", true, true, false},
    {"GlobalZ", true, false, true},
};

class QueueBatchingTest : public StartupScreenTest, public ::testing::WithParamInterface<QueueCase> {
protected:
    // Overlapping sprites of 3 textures, half of them partly transparent, so that any change of
    // order shows; the layers and the clipped sprites overlap them too.
    void build()
    {
        const QueueCase& c = GetParam();
        std::mt19937 rng(20261213u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        auto place = [&](Node* node) {
            node->setPosition(Vec2(kVisible.origin.x + 20 + unit(rng) * (kVisible.size.width - 40),
                                   kVisible.origin.y + 20 + unit(rng) * (kVisible.size.height - 40)));
        };
        auto sprite = [&](int i) {
            Sprite* s = Sprite::createWithTexture(texture(int(rng() % 3u), (rng() & 1) ? 255 : 150));
            s->setScale(1.0f + unit(rng) * 6.0f);
            place(s);
            if (c.globalZ && i % 97 == 5) s->setGlobalZOrder((i & 1) ? 1.0f : -1.0f);
            return s;
        };
        Node* parent = scene;
        for (int i = 0; i < 600; ++i) {
            if (c.layers && i % 50 == 25) {
                auto* layer = LayerColor::create(Color4B(200, 40, 90, 120), 90 + unit(rng) * 200, 60 + unit(rng) * 200);
                place(layer);
                parent->addChild(layer);
            }
            if (c.clipping && i == 300) {
                auto* stencil = DrawNode::create();
                Vec2 corners[4] = {Vec2(300, 150), Vec2(900, 150), Vec2(900, 600), Vec2(300, 600)};
                stencil->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
                auto* clipper = ClippingNode::create(stencil);
                scene->addChild(clipper);
                parent = clipper;
            }
            if (c.clipping && i == 400) parent = scene;
            parent->addChild(sprite(i));
        }
    }
};

TEST_P(QueueBatchingTest, DrawsWhatBatchingAtRenderDrawsInTheSameCalls)
{
    build();
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setBatchingWhileQueueing(false);
    const auto atRender = frame();
    const ssize_t calls = drawCalls();
    const ssize_t quads = drawnQuads();
    renderer->setBatchingWhileQueueing(true);
    // Three frames: after a frame whose queue had to be sorted, the next ones batch at render.
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const auto queued = frame();
        std::string where;
        EXPECT_EQ(differences(atRender, queued, &where), 0) << where;
        EXPECT_EQ(drawCalls(), calls);
        EXPECT_EQ(drawnQuads(), quads);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, QueueBatchingTest, ::testing::ValuesIn(kQueueCases),
                         [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- culling

TEST_F(StartupScreenTest, NodesOffScreenAreNotSubmittedAndThePictureStaysTheSame)
{
    fixture::solidPng(dir, "red.png", 40, 30, {230, 40, 40, 255});
    fixture::writePng(dir, "frame.png", 30, 30, [](int x, int y) {
        const bool edge = x < 10 || x >= 20 || y < 10 || y >= 20;
        return edge ? fixture::RGBA{40, 40, 220, 255} : fixture::RGBA{240, 240, 60, 255};
    });
    int onScreen = 0;   // quads whose box reaches into the visible rectangle: submitted
    int offScreen = 0;  // the others
    auto sprite = [&](const Vec2& at, float rotation, bool shows) {
        Sprite* s = Sprite::create("red.png");
        s->setPosition(at);
        s->setRotation(rotation);
        scene->addChild(s);
        (shows ? onScreen : offScreen) += 1;
        return s;
    };
    // Inside, straddling each edge, outside each edge (in the design area beyond the visible
    // rectangle and far away), and turned so that only a corner reaches in.
    sprite(Vec2(400, 300), 0, true);
    sprite(Vec2(kVisible.getMinX(), 300), 0, true);
    sprite(Vec2(kVisible.getMaxX() + 19, 300), 0, true);
    sprite(Vec2(500, kVisible.getMinY() - 14), 0, true);
    sprite(Vec2(500, kVisible.getMaxY() + 14), 0, true);
    sprite(Vec2(kVisible.getMinX() - 21, 300), 0, false);
    sprite(Vec2(kVisible.getMaxX() + 21, 300), 0, false);
    sprite(Vec2(500, kVisible.getMinY() - 16), 0, false);
    sprite(Vec2(500, kVisible.getMaxY() + 16), 0, false);
    sprite(Vec2(-3000, -3000), 0, false);
    sprite(Vec2(kVisible.getMinX() - 22, kVisible.getMinY() - 10), 45, true);
    // A sprite whose content size was set smaller than its picture: the picture decides.
    Sprite* shrunk = sprite(Vec2(kVisible.getMinX() - 10, 200), 0, true);
    shrunk->setContentSize(Size(1, 1));
    // A sprite off screen whose child is on screen: the child is still drawn.
    Sprite* parent = sprite(Vec2(kVisible.getMinX() - 100, 400), 0, false);
    Sprite* child = Sprite::create("red.png");
    child->setPosition(Vec2(150, 15));
    parent->addChild(child);
    ++onScreen;
    // Labels and nine-slice sprites, on and off screen.
    for (float x : {600.0f, kVisible.getMaxX() + 300.0f}) {
        const bool shows = x < kVisible.getMaxX();
        Label* label = Label::createWithSystemFont("culled?", "DejaVu Sans", 24);
        label->setPosition(Vec2(x, 500));
        scene->addChild(label);
        auto* nine = extension::Scale9Sprite::create(Rect(10, 10, 10, 10), "frame.png");
        ASSERT_NE(nine, nullptr);
        nine->setContentSize(Size(120, 60));
        nine->setPosition(Vec2(x, 200));
        scene->addChild(nine);
        (shows ? onScreen : offScreen) += 1 + 9;
    }

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setCullingEnabled(false);
    const auto all = frame();
    const ssize_t allQuads = drawnQuads();
    renderer->setCullingEnabled(true);
    const auto culled = frame();
    std::string where;
    EXPECT_EQ(differences(all, culled, &where), 0) << where;
    EXPECT_EQ(drawnQuads(), onScreen);
    EXPECT_EQ(allQuads, onScreen + offScreen);
    captured::saveScreenshot(culled, view->getCapturedWidth(), view->getCapturedHeight(), "render_culling.png");
}

TEST_F(StartupScreenTest, AKeptAnswerFollowsMovesQuadsVisibleAreasAndCullingSwitches)
{
    // A still sprite keeps its answer from frame to frame; each step here changes what the answer
    // must be in one way, and the frame after it must draw (1) or skip (0) the sprite.
    fixture::solidPng(dir, "red.png", 40, 30, {230, 40, 40, 255});
    Node* holder = Node::create();
    scene->addChild(holder);
    Sprite* s = Sprite::create("red.png");
    ASSERT_NE(s, nullptr);
    holder->addChild(s);
    Renderer* renderer = Director::getInstance()->getRenderer();
    const float left = kVisible.getMinX();
    struct Step {
        const char* what;
        std::function<void()> change;
        ssize_t quads;
    };
    const Step steps[] = {
        {"inside", [&] { s->setPosition(Vec2(400, 300)); }, 1},
        {"moved far away", [&] { s->setPosition(Vec2(-3000, -3000)); }, 0},
        {"still", [] {}, 0},
        {"its parent moved it back", [&] { holder->setPosition(Vec2(3400, 3300)); }, 1},
        {"still again", [] {}, 1},
        // A narrow picture at the right of its box, the box reaching 1 point in: off screen until
        // the picture widens, which moves no node.
        {"narrow picture", [&] {
             holder->setPosition(Vec2::ZERO);
             s->setPosition(Vec2(left - 19, 300));
             s->setTextureRect(Rect(0, 0, 4, 30), false, Size(40, 30));
         }, 0},
        {"picture widened", [&] { s->setTextureRect(Rect(0, 0, 40, 30), false, Size(40, 30)); }, 1},
        {"culling off", [&] { renderer->setCullingEnabled(false); }, 1},
        {"moved away while culling is off", [&] { s->setPosition(Vec2(left - 100, 300)); }, 1},
        {"culling on", [&] { renderer->setCullingEnabled(true); }, 0},
        {"visible area widened to the whole design", [&] { view->setDesignResolutionSize(Size(1280, 768), Rect(0, 0, 1280, 768)); }, 1},
        {"visible area narrowed back", [&] { view->setDesignResolutionSize(Size(1280, 768), kVisible); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        frame();
        EXPECT_EQ(drawnQuads(), step.quads);
    }
}

TEST_F(StartupScreenTest, NothingIsCulledWhileTheProjectionIsNotTheScreens)
{
    // Drawing into a texture uses a projection of its own: there the screen's rectangle says
    // nothing about what shows.
    Renderer* renderer = Director::getInstance()->getRenderer();
    frame();
    renderer->clear();  // as a frame begins
    Mat4 offScreen;
    Mat4::createTranslation(-5000, -5000, 0, &offScreen);
    EXPECT_FALSE(renderer->checkVisibility(offScreen, Size(10, 10)));
    auto* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    Mat4 other;
    Mat4::createOrthographicOffCenter(-6000, 0, -6000, 0, -1, 1, &other);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, other);
    EXPECT_TRUE(renderer->checkVisibility(offScreen, Size(10, 10)));
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    EXPECT_FALSE(renderer->checkVisibility(offScreen, Size(10, 10)));
    renderer->clean();
}

} // namespace

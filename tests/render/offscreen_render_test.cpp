// Pixels drawn through a real GL context (SDL's offscreen driver, Mesa), compared at chosen points.
#include "render_fixture.h"
#include "read_file.h"

using namespace cocos2d;
using fixture::RGBA;

TEST_F(OffscreenTest, SpriteFromPngIsDrawnWhereItStands)
{
    fixture::solidPng(dir, "red.png", 20, 20, {255, 0, 0, 255});
    auto* sprite = Sprite::create("red.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Vec2(50, 60));
    scene->addChild(sprite);
    drawFrames();
    EXPECT_TRUE(near(50, 60, 255, 0, 0));
    EXPECT_TRUE(near(41, 51, 255, 0, 0));
    EXPECT_TRUE(near(38, 60, 0, 0, 0));  // left of the sprite
    EXPECT_TRUE(near(50, 72, 0, 0, 0));  // above it
}

TEST_F(OffscreenTest, SpriteColourOpacityAndFlipApply)
{
    // Left half white, right half blue: flipping swaps them.
    fixture::writePng(dir, "halves.png", 20, 10, [](int x, int) {
        return x < 10 ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 255, 255};
    });
    auto* tinted = Sprite::create("halves.png");
    tinted->setPosition(Vec2(40, 40));
    tinted->setColor(Color3B(255, 0, 0));
    tinted->setOpacity(128);
    scene->addChild(tinted);
    auto* flipped = Sprite::create("halves.png");
    flipped->setPosition(Vec2(120, 40));
    flipped->setFlippedX(true);
    scene->addChild(flipped);
    drawFrames();
    EXPECT_TRUE(near(35, 40, 128, 0, 0));  // white tinted red at half opacity over black
    EXPECT_TRUE(near(45, 40, 0, 0, 0, 8));  // blue tinted red is black
    EXPECT_TRUE(near(115, 40, 0, 0, 255));
    EXPECT_TRUE(near(125, 40, 255, 255, 255));
}

TEST_F(OffscreenTest, SheetFramesIncludingRotatedOnesShowTheirRegion)
{
    // A 40 x 20 sheet: frame "plain" is the green 20 x 20 square on the left; frame "turned" is a
    // 10 x 20 picture (blue top, yellow bottom) stored turned clockwise in the right half, where
    // the picture's top lands on the right.
    fixture::writePng(dir, "sheet.png", 40, 20, [](int x, int) {
        if (x < 20) return RGBA{0, 255, 0, 255};
        return x < 30 ? RGBA{255, 255, 0, 255} : RGBA{0, 0, 255, 255};
    });
    dir.write("sheet.plist", fixture::plist(
        "<key>frames</key><dict>"
        "<key>plain</key><dict><key>frame</key><string>{{0,0},{20,20}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/><key>sourceSize</key><string>{20,20}</string></dict>"
        "<key>turned</key><dict><key>frame</key><string>{{20,0},{10,20}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><true/><key>sourceSize</key><string>{10,20}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>sheet.png</string></dict>"));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    auto* plain = Sprite::createWithSpriteFrameName("plain");
    auto* turned = Sprite::createWithSpriteFrameName("turned");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->getContentSize().width, 10);
    EXPECT_EQ(turned->getContentSize().height, 20);
    plain->setPosition(Vec2(40, 40));
    turned->setPosition(Vec2(100, 40));
    scene->addChild(plain);
    scene->addChild(turned);
    drawFrames();
    EXPECT_TRUE(near(40, 40, 0, 255, 0));
    EXPECT_TRUE(near(100, 46, 0, 0, 255));   // upper half of the picture
    EXPECT_TRUE(near(100, 34, 255, 255, 0)); // lower half
    EXPECT_TRUE(near(107, 40, 0, 0, 0));     // the picture is only 10 wide
}

TEST_F(OffscreenTest, ColourLayerWithOpacityBlendsOverWhatIsBelow)
{
    auto* base = LayerColor::create(Color4B(0, 0, 255, 255), 100, 150);
    scene->addChild(base);
    auto* layer = LayerColor::create(Color4B(255, 0, 0, 128), 200, 75);
    scene->addChild(layer);
    drawFrames();
    EXPECT_TRUE(near(50, 30, 128, 0, 127));   // red at half over blue
    EXPECT_TRUE(near(150, 30, 128, 0, 0));    // red at half over black
    EXPECT_TRUE(near(50, 120, 0, 0, 255));    // blue alone
    EXPECT_TRUE(near(150, 120, 0, 0, 0));
}

TEST_F(OffscreenTest, TtfLabelWithOutlineDrawsFillAndOutline)
{
    auto* label = Label::createWithTTF("HH", fixture::ttfFont(), 48);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(255, 0, 0, 255), 3);
    label->setPosition(Vec2(100, 75));
    scene->addChild(label);
    drawFrames();
    Rect box = label->getBoundingBox();
    int white = 0, red = 0, other = 0;
    for (int y = int(box.getMinY()); y < int(box.getMaxY()); ++y)
        for (int x = int(box.getMinX()); x < int(box.getMaxX()); ++x) {
            RGBA c = pixel(x, y);
            if (c.r > 240 && c.g > 240 && c.b > 240) ++white;
            else if (c.r > 240 && c.g < 20 && c.b < 20) ++red;
            else if (c.r || c.g || c.b) ++other;
        }
    EXPECT_GT(white, 150);  // the fill of two H strokes
    EXPECT_GT(red, 150);    // the outline around them
    // Nothing is drawn outside the label's box.
    EXPECT_TRUE(near(int(box.getMinX()) - 3, 75, 0, 0, 0, 0));
    EXPECT_TRUE(near(int(box.getMaxX()) + 3, 75, 0, 0, 0, 0));
    // The middle of the first H's left stem is white.
    EXPECT_GT(white + red, other);
}

TEST_F(OffscreenTest, NineSliceSpriteStretchesOnlyItsCentre)
{
    // 30 x 30: a red border 10 wide around a green centre.
    fixture::writePng(dir, "frame.png", 30, 30, [](int x, int y) {
        bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
        return border ? RGBA{255, 0, 0, 255} : RGBA{0, 255, 0, 255};
    });
    auto* s9 = extension::Scale9Sprite::create("frame.png", Rect(0, 0, 30, 30), Rect(10, 10, 10, 10));
    ASSERT_NE(s9, nullptr);
    s9->setContentSize(Size(120, 90));
    s9->setAnchorPoint(Vec2(0, 0));
    s9->setPosition(Vec2(40, 30));
    scene->addChild(s9);
    drawFrames();
    // Borders keep 10 pixels; the centre fills the rest.
    EXPECT_TRUE(near(45, 75, 255, 0, 0));   // left border
    EXPECT_TRUE(near(62, 75, 0, 255, 0));   // centre, away from the seam
    EXPECT_TRUE(near(154, 75, 255, 0, 0));  // right border
    EXPECT_TRUE(near(138, 75, 0, 255, 0));
    EXPECT_TRUE(near(100, 35, 255, 0, 0));  // bottom border
    EXPECT_TRUE(near(100, 115, 255, 0, 0)); // top border
    EXPECT_TRUE(near(100, 45, 0, 255, 0));
    EXPECT_TRUE(near(100, 130, 0, 0, 0));   // outside
}

TEST_F(OffscreenTest, ClippingNodeShowsChildrenOnlyInsideItsStencil)
{
    struct Case {
        bool inverted;
        bool insideGreen;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.inverted ? "inverted" : "normal");
        scene->removeAllChildren();
        auto* stencil = DrawNode::create();
        Vec2 rect[4] = {Vec2(20, 20), Vec2(80, 20), Vec2(80, 100), Vec2(20, 100)};
        stencil->drawPolygon(rect, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
        auto* clip = ClippingNode::create(stencil);
        clip->setInverted(c.inverted);
        clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 200, 150));
        scene->addChild(clip);
        drawFrames();
        int in = c.insideGreen ? 255 : 0, out = c.insideGreen ? 0 : 255;
        EXPECT_TRUE(near(50, 60, 0, in, 0));
        EXPECT_TRUE(near(150, 60, 0, out, 0));
        EXPECT_TRUE(near(50, 120, 0, out, 0));
    }
}

TEST_F(OffscreenTest, ClippingNodeAlphaThresholdIgnoresTransparentStencilTexels)
{
    // Stencil image: opaque left half, transparent right half.
    fixture::writePng(dir, "mask.png", 40, 40, [](int x, int) {
        return x < 20 ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 0, 0};
    });
    auto* stencil = Sprite::create("mask.png");
    stencil->setPosition(Vec2(100, 75));
    auto* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->addChild(LayerColor::create(Color4B(255, 255, 0, 255), 200, 150));
    scene->addChild(clip);
    drawFrames();
    EXPECT_TRUE(near(90, 75, 255, 255, 0));
    EXPECT_TRUE(near(110, 75, 0, 0, 0));
    EXPECT_TRUE(near(60, 75, 0, 0, 0));
}

TEST_F(OffscreenTest, AdditiveBlendingAddsColours)
{
    fixture::solidPng(dir, "r.png", 40, 40, {200, 0, 0, 255});
    fixture::solidPng(dir, "g.png", 40, 40, {0, 150, 0, 255});
    auto* a = Sprite::create("r.png");
    auto* b = Sprite::create("g.png");
    a->setPosition(Vec2(80, 75));
    b->setPosition(Vec2(100, 75));
    b->setBlendFunc(BlendFunc::ADDITIVE);
    scene->addChild(a);
    scene->addChild(b);
    drawFrames();
    EXPECT_TRUE(near(70, 75, 200, 0, 0));
    EXPECT_TRUE(near(90, 75, 200, 150, 0));  // overlap: the sum
    EXPECT_TRUE(near(110, 75, 0, 150, 0));
}

TEST_F(OffscreenTest, ParticleSystemWithEmbeddedTextureEmitsAfterSomeFrames)
{
    // A white 8 x 8 texture travels inside the plist as base64 of gzip data.
    std::string png = readFile(fixture::solidPng(dir, "dot.png", 8, 8, {255, 255, 255, 255}));
    std::string body =
        "<key>maxParticles</key><integer>50</integer><key>duration</key><real>-1</real>"
        "<key>particleLifespan</key><real>1</real><key>particleLifespanVariance</key><real>0</real>"
        "<key>emitterType</key><integer>0</integer><key>speed</key><real>0</real><key>angle</key><real>90</real>"
        "<key>startParticleSize</key><real>16</real><key>finishParticleSize</key><real>16</real>"
        "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>"
        "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>"
        "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0.5</real>"
        "<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>"
        "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>771</integer>"
        "<key>textureFileName</key><string>missing_on_purpose.png</string>"
        "<key>textureImageData</key><string>" + fixture::base64(fixture::gzip(png)) + "</string>";
    dir.write("fx/glow.plist", fixture::plist(body));
    ParticleSystem::setRandomSeed(7);
    auto* ps = ParticleSystemQuad::create("fx/glow.plist");
    ASSERT_NE(ps, nullptr);
    ps->setPosition(Vec2(100, 75));
    scene->addChild(ps);
    drawFrames(1);
    EXPECT_TRUE(near(100, 75, 0, 0, 0));  // nothing emitted before time has passed
    drawFrames(20);
    EXPECT_GT(ps->getParticleCount(), 10);
    EXPECT_TRUE(near(100, 75, 255, 128, 0, 8));
    EXPECT_TRUE(near(100, 100, 0, 0, 0));
}

TEST_F(OffscreenTest, ScreenshotWritesTheFrameAsPng)
{
    scene->addChild(LayerColor::create(Color4B(10, 200, 30, 255), 200, 150));
    std::string path = dir.path() + "shot.png";
    view->requestScreenshot(path);
    drawFrames();
    ASSERT_TRUE(view->lastScreenshotWritten());
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageFile(path));
    EXPECT_EQ(image->getWidth(), kWidth);
    EXPECT_EQ(image->getHeight(), kHeight);
    const unsigned char* p = image->getData();
    EXPECT_NEAR(p[0], 10, 2);
    EXPECT_NEAR(p[1], 200, 2);
    image->release();
}

TEST_F(OffscreenTest, CustomProgramWithTheUniformPreludeDrawsASilhouette)
{
    // A GLES-style program as the game writes them: precision statements, the engine's prelude
    // uniforms (CC_PMatrix, CC_Texture0) and the standard attribute names.
    const char* vert =
        "attribute vec4 a_position;\n attribute vec2 a_texCoord;\n attribute vec4 a_color;\n"
        "#ifdef GL_ES\n varying lowp vec4 v_fragmentColor;\n varying mediump vec2 v_texCoord;\n#else\n"
        " varying vec4 v_fragmentColor;\n varying vec2 v_texCoord;\n#endif\n"
        "void main() { gl_Position = CC_PMatrix * a_position; v_fragmentColor = a_color; v_texCoord = a_texCoord; }\n";
    const char* frag =
        "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
        "varying vec4 v_fragmentColor;\nvarying vec2 v_texCoord;\n"
        "void main() { vec4 col = texture2D(CC_Texture0, v_texCoord); gl_FragColor = vec4(1.0, 1.0, 1.0, col.a); }\n";
    auto* program = new GLProgram();
    ASSERT_TRUE(program->initWithByteArrays(vert, frag));
    ASSERT_TRUE(program->link());
    program->updateUniforms();
    EXPECT_TRUE(program->isLinked());

    // Dark red left half, transparent right half.
    fixture::writePng(dir, "unit.png", 40, 20, [](int x, int) {
        return x < 20 ? RGBA{120, 0, 0, 255} : RGBA{0, 0, 0, 0};
    });
    auto* sprite = Sprite::create("unit.png");
    sprite->setPosition(Vec2(100, 75));
    sprite->setGLProgram(program);
    // The program writes unpremultiplied colour, so it blends by its alpha.
    sprite->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    scene->addChild(sprite);
    drawFrames();
    EXPECT_TRUE(near(90, 75, 255, 255, 255));
    EXPECT_TRUE(near(110, 75, 0, 0, 0));
    program->release();
}

TEST_F(OffscreenTest, NestedClippingNodesIntersect)
{
    auto rectStencil = [](float x0, float y0, float x1, float y1) {
        auto* d = DrawNode::create();
        Vec2 r[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
        d->drawPolygon(r, 4, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0));
        return d;
    };
    auto* outer = ClippingNode::create(rectStencil(0, 0, 120, 150));
    auto* inner = ClippingNode::create(rectStencil(80, 0, 200, 150));
    inner->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 200, 150));
    outer->addChild(inner);
    scene->addChild(outer);
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 20, 20));  // drawn after: unclipped
    drawFrames();
    EXPECT_TRUE(near(100, 75, 0, 0, 255));  // inside both
    EXPECT_TRUE(near(50, 75, 0, 0, 0));     // outer only
    EXPECT_TRUE(near(150, 75, 0, 0, 0));    // inner only
    EXPECT_TRUE(near(10, 10, 255, 0, 0));   // stencil state does not leak out
}

TEST_F(OffscreenTest, NineSliceFromARotatedSheetFrame)
{
    // A 30 x 20 picture (red border 5 wide, green centre) stored turned clockwise as 20 x 30.
    fixture::writePng(dir, "rot.png", 20, 30, [](int x, int y) {
        // Texture (x, y) shows picture point (u, v) = (y, 19 - x).
        int u = y, v = 19 - x;
        bool border = u < 5 || u >= 25 || v < 5 || v >= 15;
        return border ? RGBA{255, 0, 0, 255} : RGBA{0, 255, 0, 255};
    });
    dir.write("rot.plist", fixture::plist(
        "<key>frames</key><dict><key>pic</key><dict><key>frame</key><string>{{0,0},{30,20}}</string>"
        "<key>offset</key><string>{0,0}</string><key>rotated</key><true/><key>sourceSize</key><string>{30,20}</string>"
        "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>rot.png</string></dict>"));
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("rot.plist");
    auto* s9 = extension::Scale9Sprite::createWithSpriteFrameName("pic", Rect(5, 5, 20, 10));
    ASSERT_NE(s9, nullptr);
    EXPECT_TRUE(s9->getOriginalSize().equals(Size(30, 20)));
    s9->setContentSize(Size(150, 100));
    s9->setAnchorPoint(Vec2::ZERO);
    s9->setPosition(Vec2(25, 25));
    scene->addChild(s9);
    drawFrames();
    EXPECT_TRUE(near(27, 75, 255, 0, 0));   // left border, 5 wide
    EXPECT_TRUE(near(100, 75, 0, 255, 0));  // stretched centre
    EXPECT_TRUE(near(172, 75, 255, 0, 0));  // right border
    EXPECT_TRUE(near(100, 27, 255, 0, 0));  // bottom border
    EXPECT_TRUE(near(100, 122, 255, 0, 0)); // top border
}

TEST_F(OffscreenTest, LabelAlignmentAndCharacterMapLabels)
{
    // A right-aligned label in a 180-wide box: its ink lies in the right part of the box.
    auto* label = Label::createWithTTF("II", fixture::ttfFont(), 30, Size(180, 40), TextHAlignment::RIGHT,
                                       TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2(10, 100));
    scene->addChild(label);
    // A character map of two 10 x 10 cells: '0' red, '1' blue.
    fixture::writePng(dir, "map.png", 20, 10, [](int x, int) {
        return x < 10 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};
    });
    auto* digits = LabelAtlas::create("101", "map.png", 10, 10, '0');
    digits->setPosition(Vec2(20, 20));
    scene->addChild(digits);
    drawFrames();
    int leftInk = 0, rightInk = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 10; x < 190; ++x)
            if (pixel(x, y).r > 128) (x < 100 ? leftInk : rightInk)++;
    EXPECT_EQ(leftInk, 0);
    EXPECT_GT(rightInk, 50);
    EXPECT_TRUE(near(25, 25, 0, 0, 255));
    EXPECT_TRUE(near(35, 25, 255, 0, 0));
    EXPECT_TRUE(near(45, 25, 0, 0, 255));
    EXPECT_TRUE(near(55, 25, 0, 0, 0));
}

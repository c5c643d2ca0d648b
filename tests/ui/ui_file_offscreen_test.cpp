// UI files of the editor drawn offscreen with real pixels, as a screen shows them: the 480 x 320
// design scaled by 2 into the 960 x 640 visible area at (160, 64) of the 1280 x 768 frame. Each
// frame is kept as "ui_file_<name>.png" in the build folder for a developer to look at; one pixel
// check per file is what can be computed.
#include "../render/render_fixture.h"
#include "cocostudio/CocoStudio.h"
#include "offscreen_director.h"
#include "read_file.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using namespace cocos2d::ui;
using namespace cocostudio;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
const Vec2 kOrigin(160, 64);
constexpr float kScale = 2;

class UiFileOffscreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = makeOffscreenDirector("ui files", kWidth, kHeight);
        ASSERT_NE(view, nullptr) << "SDL's offscreen driver gave no GL context";
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
        FileUtils::setResourceRoot(dir.path());
        fixture::solidPng(dir, "red.png", 100, 40, {220, 40, 40, 255});
        fixture::solidPng(dir, "green.png", 100, 40, {40, 200, 40, 255});
        fixture::solidPng(dir, "grey.png", 100, 40, {128, 128, 128, 255});
        fixture::solidPng(dir, "box.png", 30, 30, {240, 240, 240, 255});
        fixture::solidPng(dir, "cross.png", 20, 20, {20, 20, 160, 255});
        fixture::solidPng(dir, "icon.png", 24, 24, {250, 200, 0, 255});
        fixture::writePng(dir, "digits.png", 160, 24, [](int x, int y) {
            // Ten glyphs, each a bar whose height grows with the digit.
            int digit = x / 16;
            bool ink = (x % 16) >= 4 && (x % 16) < 12 && y >= 20 - 2 * digit;
            return ink ? fixture::RGBA{255, 220, 80, 255} : fixture::RGBA{0, 0, 0, 0};
        });
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.0f / 60);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    void TearDown() override
    {
        ActionManagerEx::destroyInstance();
        GUIReader::destroyInstance();
        Director::destroyInstance();
        TextureCache::getInstance()->removeAllTextures();
    }

    Widget* show(const std::string& name)
    {
        dir.write(name, readFile(std::string(TULSK_SOURCE_DIR) + "/tests/ui/ui_files/" + name));
        Widget* root = GUIReader::getInstance()->widgetFromJsonFile(name.c_str());
        if (!root) return nullptr;
        root->setAnchorPoint(Vec2::ZERO);
        root->setPosition(kOrigin);
        root->setScale(kScale);
        scene->addChild(root);
        return root;
    }
    void drawFrames(int frames, const std::string& name)
    {
        for (int i = 0; i < frames; ++i) {
            if (i == frames - 1) {
                view->captureNextFrame();
                view->requestScreenshot(std::string(TULSK_BINARY_DIR) + "/ui_file_" + name + ".png");
            }
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        ASSERT_EQ(int(view->getCapturedPixels().size()), kWidth * kHeight * 4);
    }
    // The pixel at a point of the 480 x 320 design.
    bool near(float dx, float dy, int r, int g, int b, int tolerance = 10) const
    {
        int x = int(kOrigin.x + dx * kScale), y = int(kOrigin.y + dy * kScale);
        const unsigned char* p = &view->getCapturedPixels()[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        bool ok = std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
        if (!ok) ADD_FAILURE() << "at (" << dx << ", " << dy << "): " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        return ok;
    }

    TempFolder dir;
    GLViewSDL* view = nullptr;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(UiFileOffscreenTest, PanelWithButtons)
{
    ASSERT_NE(show("panel_buttons.json"), nullptr);
    drawFrames(2, "panel_buttons");
    near(80, 90, 220, 40, 40);   // the OK button's face, left of its title
    near(20, 150, 30, 40, 90);   // the panel's background
}

TEST_F(UiFileOffscreenTest, SliderAndLoadingBar)
{
    ASSERT_NE(show("forms.json"), nullptr);
    drawFrames(2, "forms");
    near(280, 120, 220, 40, 40);  // the bar fills 60 % from the right
    near(200, 120, 20, 20, 20);
}

TEST_F(UiFileOffscreenTest, ListAndPages)
{
    ASSERT_NE(show("list_pages.json"), nullptr);
    drawFrames(2, "list_pages");
    near(110, 280, 220, 40, 40, 12);  // the first item, red, at the top of the list
    near(250, 160, 200, 80, 40);      // the first page
}

TEST_F(UiFileOffscreenTest, NestedLayouts)
{
    ASSERT_NE(show("layouts.json"), nullptr);
    drawFrames(2, "layouts");
    near(20, 160, 60, 60, 140);   // the left half, between its rows
    near(470, 150, 40, 140, 40);  // the right panel beside its scroll view
}

TEST_F(UiFileOffscreenTest, RelativeAlignments)
{
    ASSERT_NE(show("relative.json"), nullptr);
    drawFrames(2, "relative");
    near(370, 40, 220, 40, 40);  // the OK button in the bottom-right corner, left of its title
    near(30, 60, 70, 110, 160);  // the nested panel at the bottom left
}

TEST_F(UiFileOffscreenTest, AnimationHalfway)
{
    ASSERT_NE(show("animation.json"), nullptr);
    Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_NE(ActionManagerEx::getInstance()->playActionByName("animation.json", "Animation0"), nullptr);
    drawFrames(31, "animation");
    near(100, 100, 0, 0, 0);      // the star has left its first place
    near(200, 100, 146, 72, 72, 16);  // and stands halfway, half faded and tinted
}

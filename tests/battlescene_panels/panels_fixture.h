#pragma once
// A headless director at the game's design resolution (1280 x 768 shown through a 960 x 640 visible
// area at (160, 64)), a temporary resource root with fonts, and builders of the small images the
// panels load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_folder.h"
#include "../render/render_fixture.h"
#include "armature_scene_fixture.h"
#include "armature_writer.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "read_file.h"

namespace panels_fixture {

using RGBA = fixture::RGBA;

// The fonts the panels name, copied from a system font that has Chinese glyphs (or DejaVu).
inline void writeFonts(const TempFolder& dir)
{
    std::string file = cocos2d::FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    if (file.empty()) file = cocos2d::FontFreeType::findSystemFontFile("DejaVu Sans");
    const std::string bytes = readFile(file);
    for (const char* name : {"fonts/default.ttf", "fonts/hei.ttf", "fonts/debussy.ttf"}) dir.write(name, bytes);
}

} // namespace panels_fixture

// Every test gets a new director and scene; cccp keeps the visible area of its first use, and every
// test here uses the same one.
class PanelsTest : public ArmatureSceneTest {
protected:
    void SetUp() override
    {
        makeDirector(cocos2d::Size(960, 640));
        view->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
        cocos2d::FileUtils::setResourceRoot(dir.path());
        panels_fixture::writeFonts(dir);
        runScene();
    }

    void image(const std::string& name, int w, int h, panels_fixture::RGBA c = {200, 180, 120, 255})
    {
        fixture::solidPng(dir, name, w, h, c);
    }

    // A touch at a point of the scene (GL coordinates of the design resolution).
    cocos2d::Touch* touchAt(const cocos2d::Vec2& p)
    {
        auto* t = new cocos2d::Touch();
        t->autorelease();
        const cocos2d::Vec2 v = cocos2d::Director::getInstance()->convertToUI(p);
        t->setTouchInfo(0, v.x, v.y);
        return t;
    }

    // Touches the screen at a point of the scene: its pixel in the window (y down, through the
    // view's scale and viewport), pressed and let go.
    void tap(const cocos2d::Vec2& at)
    {
        const cocos2d::Vec2 v = cocos2d::Director::getInstance()->convertToUI(at);
        const cocos2d::Rect port = view->getViewPortRect();
        intptr_t ids[1] = {0};
        float xs[1] = {v.x * view->getScaleX() + port.origin.x}, ys[1] = {v.y * view->getScaleY() + port.origin.y};
        view->handleTouchesBegin(1, ids, xs, ys);
        view->handleTouchesEnd(1, ids, xs, ys);
    }

    // A unit figure's armature with a "head" bone, as the named body `body` (105901 to 105999).
    void writeUnitArmature(int body = 105901)
    {
        armature_gen::Options options;
        options.name = std::to_string(body);
        writeArmature("battlefield/role/mode/" + std::to_string(body), options);
    }
};

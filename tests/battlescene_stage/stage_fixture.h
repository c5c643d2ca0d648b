#pragma once
// A headless director at the game's design resolution (1280 x 768 shown through a 960 x 640
// visible area at (160, 64)) with a running scene and a temporary resource root holding the
// fonts, plus builders of the effect files the stage loads.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.h"
#include "../render/render_fixture.h"
#include "armature_writer.h"
#include "cocos2d.h"
#include "read_file.h"

namespace stage_fixture {

// The fonts the battle names, copied from a system font with Chinese glyphs (or DejaVu).
inline void writeFonts(const TempFolder& dir)
{
    std::string file = cocos2d::FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    if (file.empty()) file = cocos2d::FontFreeType::findSystemFontFile("DejaVu Sans");
    const std::string bytes = readFile(file);
    for (const char* name : {"fonts/default.ttf", "fonts/hei.ttf"}) dir.write(name, bytes);
}

// An effect armature "battlefield/effect/<name>/<name>.ExportJson" whose one movement is
// "Animation1" (made from the test armature's looping "idle1").
inline void writeEffectArmature(const TempFolder& dir, const std::string& name, int palette = 0)
{
    const std::string folder = "battlefield/effect/" + name;
    dir.write(folder + "/.keep", "");
    armature_gen::Options options;
    options.name = name;
    options.palette = palette;
    options.framePrefix = name + "_";
    std::string error;
    ASSERT_TRUE(armature_gen::writeArmature(dir.path() + folder, options, &error)) << error;
    const std::string path = dir.path() + folder + "/" + name + ".ExportJson";
    std::string doc = readFile(path);
    const std::string from = "\"idle1\"";
    const size_t at = doc.find(from);
    ASSERT_NE(at, std::string::npos);
    doc.replace(at, from.size(), "\"Animation1\"");
    dir.write(folder + "/" + name + ".ExportJson", doc);
}

// Numbered effect frames "battlefield/effect/<name>/%03d.png" for the given indexes.
inline void writeEffectFrames(const TempFolder& dir, const std::string& name, std::initializer_list<int> indexes,
                              fixture::RGBA colour = {255, 160, 40, 255}, int size = 24)
{
    for (int i : indexes) {
        char file[64];
        std::snprintf(file, sizeof file, "%03d.png", i);
        fixture::solidPng(dir, "battlefield/effect/" + name + "/" + file, size, size, colour);
    }
}

// A small particle file "battlefield/particle/<name>.plist" with its texture.
inline void writeParticle(const TempFolder& dir, const std::string& name)
{
    fixture::solidPng(dir, "battlefield/particle/" + name + ".png", 4, 4, {255, 255, 255, 255});
    dir.write("battlefield/particle/" + name + ".plist",
              fixture::plist("<key>maxParticles</key><integer>30</integer><key>duration</key><real>-1</real>"
                             "<key>particleLifespan</key><real>0.4</real><key>emitterType</key><integer>0</integer>"
                             "<key>speed</key><real>40</real><key>angleVariance</key><real>180</real>"
                             "<key>startParticleSize</key><real>8</real><key>finishParticleSize</key><real>2</real>"
                             "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.6</real>"
                             "<key>startColorAlpha</key><real>1</real>"
                             "<key>textureFileName</key><string>" + name + ".png</string>"));
}

} // namespace stage_fixture

// Every test gets a new director, scene and resource root. cccp keeps the visible area of its
// first use; every test here uses the same one.
class StageSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setTextureCache(cocos2d::TextureCache::getInstance());
        auto* view = cocos2d::GLView::createNull("test", cocos2d::Size(960, 640));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
        cocos2d::FileUtils::setResourceRoot(dir.path());
        previousWritable = cocos2d::FileUtils::getWritableRoot();
        cocos2d::FileUtils::setWritableRoot(dir.path());
        cocos2d::UserDefault::destroyInstance();
        stage_fixture::writeFonts(dir);
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
        step(2);  // the first frame has no elapsed time; the second enters the scene
    }

    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::UserDefault::destroyInstance();
        cocos2d::FileUtils::setWritableRoot(previousWritable);
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
    }

    // Frames of 1/60 s.
    void step(int frames = 1, float dt = 1.0f / 60)
    {
        for (int i = 0; i < frames; ++i) cocos2d::Director::getInstance()->mainLoop(dt);
    }

    TempFolder dir;
    std::string previousWritable;
    cocos2d::Scene* scene = nullptr;
};

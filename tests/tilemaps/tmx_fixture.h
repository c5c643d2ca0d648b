#pragma once
// A headless director over a temporary resource folder holding a 4 x 4 tile set of 8 x 8 pixels
// ("tiles.png", GIDs 1 to 16), with the engine's log captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CCConsole.h"
#include "cocos2d.h"
#include "log_capture.h"
#include "temp_folder.h"
#include "tmx_maker.h"

class TmxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setTextureCache(cocos2d::TextureCache::getInstance());
        view = cocos2d::GLView::createNull("tmx", cocos2d::Size(960, 640));
        director->setOpenGLView(view);
        cocos2d::FileUtils::setResourceRoot(dir.path());
        tmx::writeTilesetPng(dir.path() + "tiles.png", 4, 4, 8, 8);
    }

    void TearDown() override
    {
        cocos2d::Director::destroyInstance();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
    }

    // A map of one layer of width x height GIDs from the test tile set.
    static tmx::Map oneLayer(const std::string& orientation, int width, int height, const std::vector<uint32_t>& gids,
                             tmx::Encoding encoding = tmx::Encoding::Base64)
    {
        tmx::Map m;
        m.orientation = orientation;
        m.width = width;
        m.height = height;
        m.tilesets.push_back(tmx::Tileset());
        tmx::Layer layer;
        layer.width = width;
        layer.height = height;
        layer.gids = gids;
        layer.encoding = encoding;
        m.layers.push_back(layer);
        return m;
    }

    // The map made from the text, its images under the test folder.
    cocos2d::TMXTiledMap* fromXml(const tmx::Map& m)
    {
        return cocos2d::TMXTiledMap::createWithXML(tmx::toXml(m), dir.folder());
    }

    bool logContains(const std::string& text) const { return logCapture.contains(text); }
    std::string log() const { return logCapture.text(); }
    std::vector<std::string> logLines() const { return logCapture.lines(); }

    TempFolder dir;
    cocos2d::GLView* view = nullptr;
    LogCapture logCapture;
};

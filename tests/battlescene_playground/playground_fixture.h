// A headless director with the client's start-up resolution (design 1280 x 768, visible 960 x 640
// at (160, 64)), the archive-aware file utilities over a temporary package that also searches the
// battle test data, and a Lua state whose handler records the battle's messages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "cocos2d.h"
#include "FileUtilsAppleWithArchives.h"
#include "armature_writer.h"
#include "demo_art.h"
#include "cocostudio/CocoStudio.h"
#include "battlefield/battlefield.h"
#include "temp_folder.h"
#include "read_file.h"

class PlaygroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        director->setTextureCache(cocos2d::TextureCache::getInstance());
        auto* view = cocos2d::GLView::createNull("playground", cocos2d::Size(960, 640));
        director->setOpenGLView(view);
        view->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
        director->getScheduler()->setTimeScale(1.0f);

        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtilsAppleWithArchives::install();
        cocos2d::FileUtils::setResourceRoot(pkg.path());
        cocos2d::FileUtils::setWritableRoot(pkg.path() + "writable");
        files = cocos2d::FileUtils::getInstance();
        files->addSearchPath("res");
        files->addSearchPath(TULSK_BATTLE_DATA);

        L = luaL_newstate();
        luaL_openlibs(L);
        // The handler keeps every message as text: name, then its arguments.
        luaL_dostring(L,
                      "messages = {}\n"
                      "results = {}\n"
                      "function handler(name, a, b)\n"
                      "  local line = name\n"
                      "  if a ~= nil then line = line .. ' ' .. tostring(a) end\n"
                      "  messages[#messages + 1] = line\n"
                      "  if type(b) == 'userdata' then results[#results + 1] = b end\n"
                      "end\n");
        lua_getglobal(L, "handler");
        handler = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    // The demo's unit, banner and gauge art and a system font standing in for the game's fonts.
    void writeArt()
    {
        std::string error;
        ASSERT_TRUE(armature_gen::writeDemoArt(pkg.path() + "res", &error)) << error;
        const std::string font = readFile(cocos2d::FontFreeType::findSystemFontFile("DejaVu Sans"));
        ASSERT_FALSE(font.empty()) << "no system font to stand in for the game's fonts";
        for (const char* name : {"res/fonts/default.ttf", "res/fonts/hei.ttf"}) pkg.write(name, font);
    }

    void TearDown() override
    {
        cocostudio::ArmatureDataManager::destroyInstance();
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        cocos2d::TextureCache::getInstance()->removeAllTextures();
        cocos2d::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
        cocos2d::Director::destroyInstance();
        cocos2d::FileUtils::destroyInstance();
        cocos2d::FileUtils::setFactory(nullptr);
        if (L) lua_close(L);
    }

    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        lua_getglobal(L, "messages");
        int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            out.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return out;
    }

    // The i-th result slice the handler received (1 first): the bytes after its length field,
    // and the length field itself.
    std::vector<unsigned char> resultSlice(int i, int32_t* lengthField)
    {
        std::vector<unsigned char> out;
        lua_getglobal(L, "results");
        lua_rawgeti(L, -1, i);
        if (lua_isuserdata(L, -1)) {
            const auto* p = static_cast<const unsigned char*>(lua_touserdata(L, -1));
            size_t size = lua_objlen(L, -1);
            int32_t n = 0;
            std::memcpy(&n, p, sizeof n);
            if (lengthField) *lengthField = n;
            if (n >= 0 && static_cast<size_t>(n) + 5 == size) out.assign(p + 4, p + 4 + n);
        }
        lua_pop(L, 2);
        return out;
    }

    void runFrames(int frames, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < frames; ++i) cocos2d::Director::getInstance()->mainLoop(dt);
    }

    // Runs frames until the handler has received a message with this name, at most maxFrames.
    bool runUntil(const std::string& name, int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i) {
            for (const auto& m : messages())
                if (m == name || m.rfind(name + " ", 0) == 0) return true;
            cocos2d::Director::getInstance()->mainLoop(1.0f / 60.0f);
        }
        return false;
    }

    TempFolder pkg;
    cocos2d::FileUtils* files = nullptr;
    lua_State* L = nullptr;
    int handler = -1;
};

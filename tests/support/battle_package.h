#pragma once
// A package folder for battle scene tests: the file layer reads it as the game would, with the battle
// data searched after it and the demo unit art written in.

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"
#include "FileUtilsAppleWithArchives.h"
#include "cocos2d.h"
#include "demo_art.h"

// Installs a fresh archive-aware file layer rooted at pkg (its "res" folder searched first, then
// battleData; writable files under "writable") and writes the demo unit art into pkg's "res".
inline ::testing::AssertionResult installBattlePackage(TempFolder& pkg, const char* battleData)
{
    cocos2d::FileUtils::destroyInstance();
    cocos2d::FileUtilsAppleWithArchives::install();
    cocos2d::FileUtils::setResourceRoot(pkg.path());
    cocos2d::FileUtils::setWritableRoot(pkg.path() + "writable");
    cocos2d::FileUtils::getInstance()->addSearchPath("res");
    cocos2d::FileUtils::getInstance()->addSearchPath(battleData);
    std::string error;
    if (!armature_gen::writeDemoArt(pkg.path() + "res", &error))
        return ::testing::AssertionFailure() << "demo art: " << error;
    return ::testing::AssertionSuccess();
}

// The font that stands in for the game's: the system's Chinese font, else a plain one.
inline std::string battleStandInFont()
{
    std::string font = cocos2d::FontFreeType::findSystemFontFile("WenQuanYi Micro Hei");
    if (font.empty()) font = cocos2d::FontFreeType::findSystemFontFile("DejaVu Sans");
    return font;
}

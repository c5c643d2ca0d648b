#pragma once
// A headless director (design 1280 x 768) over a temporary resource root that holds the demo art
// and a TrueType font under the names the unit adornments use.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "2d/CCFontFreeType.h"
#include "armature_scene_fixture.h"
#include "battlefield/battle_types.h"
#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "demo_art.h"
#include "unit_look.h"
#include "read_file.h"

class FigureTest : public ArmatureSceneTest {
protected:
    void SetUp() override
    {
        makeDirector(cocos2d::Size(1280, 768));
        view->setDesignResolutionSize(1280, 768, cocos2d::ResolutionPolicy::EXACT_FIT);
        cocos2d::FileUtils::setResourceRoot(dir.path());
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        std::string error;
        ASSERT_TRUE(armature_gen::writeDemoArt(dir.path(), &error)) << error;
        const std::string font = readFile(cocos2d::FontFreeType::findSystemFontFile("DejaVu Sans"));
        ASSERT_FALSE(font.empty()) << "no system font to stand in for the game's fonts";
        dir.write("fonts/default.ttf", font);
        dir.write("fonts/debussy.ttf", font);
        runScene();
    }
};

// The display name a bone shows now, or "" when it shows none.
inline std::string shownDisplay(cocostudio::Armature* armature, const std::string& bone)
{
    cocostudio::Bone* b = armature ? armature->getBone(bone) : nullptr;
    if (!b) return "";
    cocostudio::DecorativeDisplay* d = b->getDisplayManager()->getCurrentDecorativeDisplay();
    return d && d->getDisplayData() ? d->getDisplayData()->displayName : "";
}

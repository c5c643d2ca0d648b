#pragma once
// UI files of the editor's JSON form (tests/ui/ui_files/) copied into the test's resource folder
// beside the fixture's images, and read with GUIReader.
#include <string>

#include "cocostudio/CocoStudio.h"
#include "read_file.h"
#include "ui_fixture.h"

class UiFileTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        fixture::solidPng(dir, "digits.png", 160, 24, {255, 255, 255, 255});  // ten 16 x 24 glyphs
    }
    void TearDown() override
    {
        cocostudio::ActionManagerEx::destroyInstance();
        cocostudio::GUIReader::destroyInstance();
        UiTest::TearDown();
    }

    static std::string fixtureText(const std::string& name)
    {
        return readFile(std::string(TULSK_SOURCE_DIR) + "/tests/ui/ui_files/" + name);
    }

    // Copies a fixture to `as` (its own name by default) and reads it; null when the reader refused.
    cocos2d::ui::Widget* load(const std::string& name, const std::string& as = "")
    {
        std::string target = as.empty() ? name : as;
        dir.write(target, fixtureText(name));
        return cocostudio::GUIReader::getInstance()->widgetFromJsonFile(target.c_str());
    }

    template <class W>
    W* find(cocos2d::ui::Widget* root, const std::string& name)
    {
        return dynamic_cast<W*>(cocos2d::ui::Helper::seekWidgetByName(root, name));
    }
};

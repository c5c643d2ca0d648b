#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cocos2d.h"

// Records strings in order.
struct Journal {
    std::vector<std::string> entries;
    void add(const std::string& s) { entries.push_back(s); }
    std::string joined() const
    {
        std::string out;
        for (const auto& e : entries) {
            if (!out.empty()) out += ",";
            out += e;
        }
        return out;
    }
};

// A fresh headless director per test, with a null display of the given frame size and the
// client's start-up resolution (design 1280 x 768, visible 960 x 640 at (160, 64)).
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { makeDirector(cocos2d::Size(1136, 640)); }
    void TearDown() override { cocos2d::Director::destroyInstance(); }

    void makeDirector(const cocos2d::Size& frame)
    {
        cocos2d::Director::destroyInstance();
        auto* view = cocos2d::GLView::createNull("test", frame);
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(cocos2d::Size(1280, 768), cocos2d::Rect(160, 64, 960, 640));
    }

    cocos2d::Director* director() { return cocos2d::Director::getInstance(); }
    cocos2d::GLView* view() { return director()->getOpenGLView(); }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) director()->mainLoop(1.0f / 60);
    }

    // Outlives the scenes that write to it (they go in TearDown).
    Journal j;
};


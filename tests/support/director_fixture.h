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

// A scene that records its life-cycle calls as "<label>.<call>".
class RecordingScene : public cocos2d::Scene {
public:
    static RecordingScene* create(const std::string& name, Journal* j)
    {
        auto* s = new RecordingScene();
        s->init();
        s->autorelease();
        s->_label = name;
        s->_journal = j;
        return s;
    }
    void onEnter() override
    {
        cocos2d::Scene::onEnter();
        _journal->add(_label + ".enter");
    }
    void onEnterTransitionDidFinish() override
    {
        cocos2d::Scene::onEnterTransitionDidFinish();
        _journal->add(_label + ".finish");
    }
    void onExitTransitionDidStart() override
    {
        cocos2d::Scene::onExitTransitionDidStart();
        _journal->add(_label + ".exitStart");
    }
    void onExit() override
    {
        cocos2d::Scene::onExit();
        _journal->add(_label + ".exit");
    }
    void cleanup() override
    {
        cocos2d::Scene::cleanup();
        _journal->add(_label + ".cleanup");
    }
    std::string _label;
    Journal* _journal = nullptr;
};

// A fresh headless director per test on a null display; the director is destroyed after each test.
// Subclasses choose the frame size and design resolution in SetUp through makeDirector.
class HeadlessDirectorTest : public ::testing::Test {
protected:
    void TearDown() override { cocos2d::Director::destroyInstance(); }

    // Replaces any director with a new one showing a null display of the given frame size.
    cocos2d::GLView* makeDirector(const cocos2d::Size& frame)
    {
        cocos2d::Director::destroyInstance();
        auto* director = cocos2d::Director::getInstance();
        auto* view = cocos2d::GLView::createNull("test", frame);
        director->setOpenGLView(view);
        return view;
    }

    cocos2d::Director* director() { return cocos2d::Director::getInstance(); }
    cocos2d::GLView* view() { return director()->getOpenGLView(); }

    void runFrames(float dt, int frames)
    {
        for (int i = 0; i < frames; ++i) director()->mainLoop(dt);
    }
};

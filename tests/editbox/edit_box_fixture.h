#pragma once
// A headless director with a running scene (960 x 640) for edit boxes: boxes on a plain background
// image, a delegate that writes what it hears into a journal, keyboard text injected through the
// input-method dispatcher, and a clipboard of its own.
#include "../ui/ui_fixture.h"
#include "extensions/GUI/CCEditBoxImplLinux.h"
#include "extensions/GUI/CCLinuxTextField.h"
#include "platform/CCClipboard.h"

class JournalDelegate : public cocos2d::extension::EditBoxDelegate {
public:
    explicit JournalDelegate(Journal* journal, std::string name = "") : _j(journal), _name(std::move(name)) {}
    void editBoxEditingDidBegin(cocos2d::extension::EditBox*) override { _j->add(_name + "began"); }
    void editBoxEditingDidEnd(cocos2d::extension::EditBox*) override { _j->add(_name + "ended"); }
    void editBoxTextChanged(cocos2d::extension::EditBox*, const std::string& text) override
    {
        _j->add(_name + "changed:" + text);
    }
    void editBoxReturn(cocos2d::extension::EditBox*) override { _j->add(_name + "return"); }

private:
    Journal* _j;
    std::string _name;
};

class EditBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        cocos2d::setClipboardFunctions([this] { return clipboard; },
                                       [this](const std::string& text) { clipboard = text; });
    }
    void TearDown() override
    {
        // A box still editing lets the keyboard go with its scene.
        UiTest::TearDown();
        cocos2d::setClipboardFunctions(nullptr, nullptr);
    }

    // A box of `size` centred at `pos` on the scene, its events in the journal under `name`.
    cocos2d::extension::EditBox* box(const cocos2d::Vec2& pos, const cocos2d::Size& size = cocos2d::Size(200, 40),
                                     const std::string& name = "")
    {
        auto* b = cocos2d::extension::EditBox::create(size, cocos2d::extension::Scale9Sprite::create("box.png"));
        b->setPosition(pos);
        delegates.emplace_back(new JournalDelegate(&j, name));
        b->setDelegate(delegates.back().get());
        scene->addChild(b);
        return b;
    }

    static cocos2d::IMEDispatcher* ime() { return cocos2d::IMEDispatcher::sharedDispatcher(); }
    static void type(const std::string& text) { ime()->dispatchInsertText(text.c_str(), text.size()); }
    static void key(cocos2d::IMEEditKey k, bool shift = false) { ime()->dispatchEditKey(k, shift); }
    static cocos2d::extension::LinuxTextField* field(cocos2d::extension::EditBox* b) { return b->getImpl()->getField(); }
    static cocos2d::Label* label(cocos2d::extension::EditBox* b) { return b->getImpl()->getLabel(); }
    static cocos2d::Label* placeholder(cocos2d::extension::EditBox* b) { return b->getImpl()->getPlaceholderLabel(); }

    std::string clipboard;
    std::vector<std::unique_ptr<JournalDelegate>> delegates;
};

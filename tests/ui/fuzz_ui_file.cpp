// libFuzzer target: the editor's UI files read into widget trees, each input both as JSON text and
// as the binary twin of an export, then laid out, drawn headless and animated for a few frames.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"
#include "ui/CocosGUI.h"

namespace {

cocos2d::Scene* s_scene = nullptr;  // retained for the process

std::string setUp()
{
    char pattern[] = "/tmp/tulsk_fuzz_ui_XXXXXX";
    std::string root = std::string(mkdtemp(pattern)) + "/";
    auto* director = cocos2d::Director::getInstance();
    director->setOpenGLView(cocos2d::GLView::createNull("fuzz", cocos2d::Size(480, 320)));
    cocos2d::FileUtils::setResourceRoot(root);
    s_scene = cocos2d::Scene::create();
    s_scene->retain();
    director->runWithScene(s_scene);
    director->stepFrame(1.0f / 60);
    director->stepFrame(1.0f / 60);
    return root;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void exercise(const char* fileName)
{
    auto* director = cocos2d::Director::getInstance();
    cocos2d::ui::Widget* widget = cocostudio::GUIReader::getInstance()->widgetFromJsonFile(fileName);
    if (widget) {
        s_scene->addChild(widget);
        cocostudio::ActionManagerEx::getInstance()->playActionByName(fileName, "Animation0");
        for (int i = 0; i < 3; ++i) director->stepFrame(1.0f / 20);
        widget->removeFromParent();
    }
    cocostudio::ActionManagerEx::getInstance()->releaseActions();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string root = setUp();
    writeFile(root + "ui.json", data, size);
    writeFile(root + "ui.ExportJsonBin", data, size);
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    exercise("ui.json");
    exercise("ui.ExportJson");
    return 0;
}

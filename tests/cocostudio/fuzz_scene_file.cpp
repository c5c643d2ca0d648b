// libFuzzer target: scene-editor files (game objects and their components) read into node trees.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"

namespace {

// Runs once, on the first input: makes a fresh temporary directory, gives the director a null GL
// view of 480 by 320 so nodes can be built without a window, and makes that directory the resource
// root so "scene.json" resolves into it.
std::string setUp()
{
    // mkdtemp rewrites the trailing six X characters in place, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/tulsk_fuzz_scene_XXXXXX";
    std::string root = std::string(mkdtemp(pattern)) + "/";
    auto* director = cocos2d::Director::getInstance();
    director->setOpenGLView(cocos2d::GLView::createNull("fuzz", cocos2d::Size(480, 320)));
    cocos2d::FileUtils::setResourceRoot(root);
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A function-local static, so setUp runs only on the first input and every later input reuses
    // the same directory.
    static const std::string root = setUp();
    FILE* f = std::fopen((root + "scene.json").c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    // Every input reuses one file name, so cached file lookups are dropped before reading this
    // input's bytes.
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    cocos2d::Node* node = cocostudio::SceneReader::getInstance()->createNodeWithSceneFile("scene.json");
    if (node) {
        node->retain();
        node->getBoundingBox();
        node->release();
    }
    // Clearing the current autorelease pool frees what this input built before the next input
    // runs.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

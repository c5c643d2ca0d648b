#include "base/ccUtils.h"

#include "2d/CCNode.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerCustom.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLViewSDL.h"

namespace cocos2d {
namespace utils {

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename)
{
    const std::string outputFile =
        filename.find('/') != std::string::npos ? filename : FileUtils::getInstance()->getWritablePath() + filename;
    auto* director = Director::getInstance();
    auto* dispatcher = director->getEventDispatcher();
    // One frame's listener: it takes itself away before it reads the frame.
    auto listener = std::make_shared<EventListenerCustom*>(nullptr);
    *listener = dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW, [afterCaptured, outputFile, listener](EventCustom*) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(*listener);
        const bool saved = saveScreenshot(outputFile);
        if (afterCaptured) afterCaptured(saved, outputFile);
    });
}

std::vector<Node*> findChildren(const Node& node, const std::string& name)
{
    std::vector<Node*> found;
    node.enumerateChildren(name, [&found](Node* child) {
        found.push_back(child);
        return false;
    });
    return found;
}

} // namespace utils
} // namespace cocos2d

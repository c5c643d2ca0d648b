/*
 * Scene is a node that ignores its anchor point when positioned while keeping a centred anchor.
 * init sizes it to the director's window and initWithSize to a given size. Each factory
 * autoreleases a scene whose init succeeds, and deletes one that fails and returns null.
 */
#include "2d/CCScene.h"

#include "base/CCDirector.h"

namespace cocos2d {

Scene::Scene()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scene::~Scene() {}

bool Scene::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Scene::initWithSize(const Size& size)
{
    setContentSize(size);
    return true;
}

Scene* Scene::create()
{
    auto* ret = new Scene();
    if (ret->init()) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size)
{
    auto* ret = new Scene();
    if (ret->initWithSize(size)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

std::string Scene::getDescription() const { return "<Scene | tag = " + std::to_string(_tag) + ">"; }

} // namespace cocos2d

#pragma once
// The stage document and the clean-up shared by programs that run the whole battle scene.

#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"

// A stage for the demo battle's scene: the holder tagged 20000, centred, which takes the
// background image.
constexpr const char* kBattleStage = R"({
  "classname": "CCNode", "name": "stage", "objecttag": -1, "x": 0, "y": 0,
  "gameobjects": [
    {"classname": "CCNode", "name": "holder", "objecttag": 20000, "x": 568, "y": 384}]
})";

// Drops the director, the readers' and caches' state and the file layer a battle scene left behind.
inline void releaseBattleScene()
{
    cocostudio::SceneReader::destroyInstance();
    cocostudio::ArmatureDataManager::destroyInstance();
    cocos2d::Director::destroyInstance();
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    cocos2d::TextureCache::getInstance()->removeAllTextures();
    cocos2d::FileUtils::destroyInstance();
    cocos2d::FileUtils::setFactory(nullptr);
}

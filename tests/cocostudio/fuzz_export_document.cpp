// libFuzzer target: armature export documents, read as JSON text, as binary JSON and as the
// earlier editor's XML form, decoded into armature data and played. Refuses or decodes; never reads outside the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "cocostudio/CocoStudio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace cocostudio;
    // No sheets are loaded: only the readers and decoders run.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    DataInfo info;
    info.filename = "fuzz.ExportJson";
    DataReaderHelper::addDataFromJsonBinCache(copy.get(), (unsigned long)size, &info);
    DataInfo textInfo;
    textInfo.filename = "fuzz.ExportJson";
    DataReaderHelper::addDataFromJsonCache(std::string(reinterpret_cast<const char*>(data), size), &textInfo);
    DataInfo xmlInfo;
    xmlInfo.filename = "fuzz.xml";
    DataReaderHelper::addDataFromCache(std::string(reinterpret_cast<const char*>(data), size), &xmlInfo);
    // What was read plays: every movement of every armature, at two speeds, with a jump.
    static bool director = [] {
        cocos2d::Director::getInstance()->setOpenGLView(cocos2d::GLView::createNull("fuzz", cocos2d::Size(960, 640)));
        return true;
    }();
    (void)director;
    std::vector<std::string> names;
    for (const auto& entry : ArmatureDataManager::getInstance()->getArmatureDatas()) names.push_back(entry.first);
    for (const std::string& name : names) {
        Armature* armature = Armature::create(name);
        if (!armature || !armature->getAnimation()->getAnimationData()) continue;
        const std::vector<std::string> movements = armature->getAnimation()->getAnimationData()->movementNames;
        for (size_t i = 0; i < movements.size() && i < 4; ++i) {
            armature->getAnimation()->play(movements[i]);
            for (int frame = 0; frame < 5; ++frame) armature->update(1.0f / 60);
            armature->getAnimation()->setSpeedScale(1e4f);
            armature->update(0.5f);
            armature->getAnimation()->gotoAndPlay(1);
            armature->update(1.0f / 60);
            (void)armature->getAnimation()->getCurrentFrameIndex();
            armature->getAnimation()->setSpeedScale(1);
        }
    }
    ArmatureDataManager::destroyInstance();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

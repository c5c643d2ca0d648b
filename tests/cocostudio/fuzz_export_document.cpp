// libFuzzer target: armature export documents, read as text and as binary JSON, decoded into
// armature data. Refuses or decodes; never reads outside the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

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
    ArmatureDataManager::destroyInstance();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}

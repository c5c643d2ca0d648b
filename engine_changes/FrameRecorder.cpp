/*
 * Hooks a single recorder into the sprite-frame cache. At the start of each sheet load it stores
 * the plist, the texture and the current default pixel format. Each frame added during the load is
 * mapped to those three values, and the end of the load clears the texture, so frames added
 * outside a sheet load are not recorded. A missing frame triggers a reload of its recorded sheet.
 */
#include "FrameRecorder.h"

#include "2d/CCSpriteFrameCache.h"

namespace cocos2d {

FrameRecorder* FrameRecorder::getInstance()
{
    // A function-local static, built on the first call and shared by all the hook lambdas.
    static FrameRecorder recorder;
    return &recorder;
}

void FrameRecorder::install()
{
    SpriteFrameCache::Hooks hooks;
    hooks.sheetBegin = [](const std::string& plist, const std::string& textureFile) {
        FrameRecorder* recorder = getInstance();
        recorder->_currentTexture = textureFile;
        recorder->_currentPlist = plist;
        recorder->_currentPixelFormat = Texture2D::getDefaultAlphaPixelFormat();
    };
    // Clearing the texture alone is enough, because record tests only the texture.
    hooks.sheetEnd = [] { getInstance()->_currentTexture.clear(); };
    hooks.frameAdded = [](const std::string& frameName) { getInstance()->record(frameName); };
    hooks.frameMissing = [](const std::string& frameName) { getInstance()->reloadFor(frameName); };
    SpriteFrameCache::setHooks(hooks);
}

void FrameRecorder::record(const std::string& frameName)
{
    if (_currentTexture.empty()) return;
    // A name loaded again from another sheet replaces its earlier record.
    _records[frameName] = FrameRecord{_currentTexture, _currentPlist, _currentPixelFormat};
}

FrameRecord FrameRecorder::getRecord(const std::string& frameName) const
{
    auto it = _records.find(frameName);
    return it == _records.end() ? FrameRecord() : it->second;
}

void FrameRecorder::reloadFor(const std::string& frameName)
{
    FrameRecord rec = getRecord(frameName);
    // An unknown name gets an empty record, so nothing is reloaded.
    if (rec.textureFile.empty() || rec.plistFile.empty()) return;
    // The texture is made again in the format the sheet first had; the default is put back after.
    const Texture2D::PixelFormat previous = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(rec.pixelFormat);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(rec.plistFile, rec.textureFile);
    // Restores the caller's default, so a reload does not change the format of later, unrelated
    // loads.
    Texture2D::setDefaultAlphaPixelFormat(previous);
}

} // namespace cocos2d

/*
 * Maps resolved file paths to Texture2D objects, holding one reference to each, and loads them
 * either synchronously or on a single background thread. An async request is queued under _mutex,
 * then taken by loaderMain, which moves it into _inFlight and decodes an Image outside the lock.
 * The loader posts the result to the main thread, where the id is looked up in _inFlight and
 * deliver builds the texture and runs the callback. Unbinding clears callbacks in both containers,
 * and waitForQuit empties them and joins the thread. liveCaches lets a posted delivery notice that
 * its cache has been destroyed.
 */
#include "renderer/CCTextureCache.h"

#include <cstdio>

#include <set>
#include <sstream>

#include "2d/CCFontAtlasCache.h"
#include "2d/CCSpriteFrameCache.h"
#include "base/CCConfiguration.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "base/ccMacros.h"
#include "platform/CCFileUtils.h"
#include "platform/CCImage.h"

namespace cocos2d {

namespace {
// Caches alive on the main thread: a decoded image posted to the main thread is delivered only
// when its cache still exists.
std::set<TextureCache*>& liveCaches()
{
    // Built on first use and shared by every cache.
    static std::set<TextureCache*> caches;
    return caches;
}
} // namespace

void registerRenderCachePurge()
{
    // The flag makes repeated calls add the hook only once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    Director::addPurgeCachedDataHook([] {
        FontAtlasCache::purgeCachedData();
        SpriteFrameCache::purgeUnusedIfExists();
        // Textures are swept last, so any texture whose other references the font and sprite-frame
        // purges just dropped now counts as unused.
        if (auto* cache = Director::getInstance()->getTextureCache()) cache->removeUnusedTextures();
    });
}

TextureCache* TextureCache::getInstance()
{
    // The director's own cache; one is made again when somebody took it away.
    Director* director = Director::getInstance();
    // An empty director slot is filled with a fresh cache, and that cache is then returned.
    if (!director->getTextureCache()) {
        auto* cache = new TextureCache();
        director->setTextureCache(cache);
        cache->release();
    }
    return director->getTextureCache();
}

void TextureCache::destroyInstance()
{
    // The cache lives and goes with the director; here only its loader stops.
    if (auto* cache = Director::getInstance()->getTextureCache()) cache->waitForQuit();
}

TextureCache::TextureCache() : _quit(false), _nextId(1)
{
    liveCaches().insert(this);
}

TextureCache::~TextureCache()
{
    // Unregistering comes first, so any delivery run after this point only frees its image.
    liveCaches().erase(this);
    // The loader is joined before the textures are released.
    waitForQuit();
    // Releases the one reference that each entry holds.
    for (auto& e : _textures) e.second->release();
}

std::string TextureCache::keyFor(const std::string& path) const
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // A path that cannot be resolved serves as its own key.
    return full.empty() ? path : full;
}

Texture2D* TextureCache::addImage(const std::string& filepath)
{
    if (filepath.empty()) return nullptr;
    const std::string key = keyFor(filepath);
    auto it = _textures.find(key);
    // A cache hit returns the pointer without adding a reference. A caller who needs the texture
    // beyond a later removal must retain it.
    if (it != _textures.end()) return it->second;
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(key)) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            // The creation reference becomes the one the cache owns.
            _textures.emplace(key, texture);
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    // The image is needed only for the upload.
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    if (!image) return nullptr;
    auto it = _textures.find(key);
    // A key already present wins: the image is ignored and the cached texture is returned.
    if (it != _textures.end()) return it->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    _textures.emplace(key, texture);
    return texture;
}

void TextureCache::addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback)
{
    if (filepath.empty()) {
        // Here, and on a cache hit below, the callback runs synchronously before the call returns.
        if (callback) callback(nullptr);
        return;
    }
    const std::string key = keyFor(filepath);
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        if (callback) callback(it->second);
        return;
    }
    // Learn what the GL takes here, on its own thread, before the loader decodes anything.
    Configuration::getInstance()->supportsS3TC();
    std::lock_guard<std::mutex> lock(_mutex);
    // The loader starts on the first request, or again after waitForQuit joined it. _quit is
    // cleared first so the new thread does not exit at once.
    if (!_loader.joinable()) {
        _quit = false;
        _loader = std::thread(&TextureCache::loaderMain, this);
    }
    // Ids start at 1 and increase. Each delivery can then find its own request even when several
    // requests share a key.
    _requests.push_back({key, filepath, callback, _nextId++});
    _cond.notify_one();
}

void TextureCache::loaderMain()
{
    for (;;) {
        AsyncRequest req;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _cond.wait(lock, [this] { return _quit || !_requests.empty(); });
            if (_quit) return;
            req = _requests.front();
            _requests.pop_front();
            // Moving the request into _inFlight before decoding lets the unbind calls and
            // waitForQuit reach it while the lock is released.
            _inFlight.emplace(req.id, req);
        }
        // Decoding happens without the lock, so new requests can be queued meanwhile.
        auto* image = new Image();
        if (!image->initWithImageFile(req.key)) {
            image->release();
            image = nullptr;
        }
        const unsigned long id = req.id;
        Director::getInstance()->getScheduler()->performFunctionInCocosThread([this, id, image] {
            if (!liveCaches().count(this)) {
                if (image) image->release();
                return;
            }
            AsyncRequest done;
            bool found = false;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                auto it = _inFlight.find(id);
                if (it != _inFlight.end()) {
                    done = it->second;
                    _inFlight.erase(it);
                    found = true;
                }
            }
            // A missing id means waitForQuit cleared the request. The image is still released
            // below.
            if (found) deliver(done, image);
            if (image) image->release();
        });
    }
}

void TextureCache::deliver(const AsyncRequest& req, Image* image)
{
    Texture2D* texture = nullptr;
    // Another load of the same key may have finished first, through addImage or an earlier
    // request. That texture is reused, and this image is only freed.
    auto it = _textures.find(req.key);
    if (it != _textures.end()) {
        texture = it->second;
    } else if (image) {
        texture = addImage(image, req.key);
    }
    // Reached when decoding or the texture upload failed.
    if (!texture) log("TextureCache: cannot load \"%s\"", req.path.c_str());
    // A callback nulled by an unbind call is skipped, yet the texture stays cached.
    if (req.callback) req.callback(texture);
}

void TextureCache::unbindImageAsync(const std::string& filename)
{
    const std::string key = keyFor(filename);
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& r : _requests)
        if (r.key == key) r.callback = nullptr;
    for (auto& e : _inFlight)
        if (e.second.key == key) e.second.callback = nullptr;
}

void TextureCache::unbindAllImageAsync()
{
    std::lock_guard<std::mutex> lock(_mutex);
    for (auto& r : _requests) r.callback = nullptr;
    for (auto& e : _inFlight) e.second.callback = nullptr;
}

size_t TextureCache::getPendingAsyncCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Counts both the queued requests and those being decoded.
    return _requests.size() + _inFlight.size();
}

void TextureCache::waitForQuit()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _quit = true;
        _requests.clear();
        // Deliveries already posted to the main thread find nothing and only free their image.
        _inFlight.clear();
    }
    _cond.notify_all();
    // The join waits for a decode in progress. The loop then posts that result and sees _quit on
    // its next wait.
    if (_loader.joinable()) _loader.join();
    // Cleared so that a later request can start a loader again.
    _quit = false;
}

bool TextureCache::reloadTexture(const std::string& fileName)
{
    const std::string key = keyFor(fileName);
    auto it = _textures.find(key);
    // An unknown key is loaded as a new texture.
    if (it == _textures.end()) return addImage(fileName) != nullptr;
    auto* image = new Image();
    // The existing Texture2D is re-initialized in place, so every holder keeps the same object. If
    // decoding fails, && skips initWithImage and the texture stays as it was.
    bool ok = image->initWithImageFile(key) && it->second->initWithImage(image);
    image->release();
    return ok;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    // The raw key is tried first, then the resolved path, so either form of the name finds the
    // texture.
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures()
{
    for (auto& e : _textures) e.second->release();
    _textures.clear();
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 means only the cache holds the texture. A sprite still using it raises the
        // count to 2, which keeps it.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture) return;
    // Every entry pointing at the texture is dropped, and each drop releases that entry's
    // reference.
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = _textures.find(key);
    if (it == _textures.end()) it = _textures.find(keyFor(key));
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

std::string TextureCache::getDescription() const
{
    return "<TextureCache | Number of textures = " + std::to_string(_textures.size()) + ">";
}

std::string TextureCache::getCachedTextureInfo() const
{
    std::ostringstream out;
    size_t bytes = 0;
    for (const auto& e : _textures) {
        Texture2D* t = e.second;
        // For example, 1024 x 1024 at 32 bpp gives 4194304 bytes, shown as 4096 KB. The KB figure
        // on each line is truncated by integer division.
        size_t b = size_t(t->getPixelsWide()) * t->getPixelsHigh() * t->getBitsPerPixelForFormat() / 8;
        bytes += b;
        out << "\"" << e.first << "\" rc=" << t->getReferenceCount() << " id=" << t->getName() << " "
            << t->getPixelsWide() << " x " << t->getPixelsHigh() << " @ " << t->getBitsPerPixelForFormat() << " bpp => "
            << b / 1024 << " KB\n";
    }
    char megabytes[32];
    snprintf(megabytes, sizeof(megabytes), "%.2f", double(bytes) / (1024.0 * 1024.0));
    out << "TextureCache dumpDebugInfo: " << _textures.size() << " textures, for " << bytes / 1024 << " KB ("
        << megabytes << " MB)\n";
    return out.str();
}

} // namespace cocos2d

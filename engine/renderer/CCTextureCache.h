#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "base/CCRef.h"
#include "renderer/CCTexture2D.h"

namespace cocos2d {

class Image;

// Textures by file key (the resolved path). Images are read through FileUtils, so archive entries
// and scrambled files load like package files.
class TextureCache : public Ref {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    TextureCache();
    virtual ~TextureCache();

    // The cached texture of the file, loading it on first use; null when missing or undecodable.
    Texture2D* addImage(const std::string& filepath);
    Texture2D* addImage(Image* image, const std::string& key);
    // Reads and decodes on the loader thread; the callback runs on the main thread with the
    // texture (null on failure). Loads in flight survive a director restart.
    virtual void addImageAsync(const std::string& filepath, const std::function<void(Texture2D*)>& callback);
    virtual void unbindImageAsync(const std::string& filename);
    virtual void unbindAllImageAsync();

    bool reloadTexture(const std::string& fileName);
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeAllTextures();
    void removeUnusedTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // One line a texture (key, references, GL name, size in pixels, bits per pixel, memory) and a
    // total line; memory counts each texture's own pixel format, so a 16-bit texture counts half.
    std::string getCachedTextureInfo() const;
    std::string getDescription() const;
    // Stops the loader thread (pending requests are dropped).
    void waitForQuit();

    // Number of asynchronous loads not yet delivered.
    size_t getPendingAsyncCount() const;

private:
    struct AsyncRequest {
        std::string key;
        std::string path;
        std::function<void(Texture2D*)> callback;
        unsigned long id;
    };
    std::string keyFor(const std::string& path) const;
    void loaderMain();
    void deliver(const AsyncRequest& req, Image* image);

    std::unordered_map<std::string, Texture2D*> _textures;

    mutable std::mutex _mutex;
    std::condition_variable _cond;
    std::deque<AsyncRequest> _requests;
    std::unordered_map<unsigned long, AsyncRequest> _inFlight;
    std::thread _loader;
    bool _quit;
    unsigned long _nextId;
};

// Makes Director::purgeCachedData (memory warnings) drop what the drawing caches can load again:
// font atlas glyphs, unused sprite frames, then unused textures. Idempotent.
void registerRenderCachePurge();

} // namespace cocos2d

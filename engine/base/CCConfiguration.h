#pragma once
#include <mutex>
#include <string>

#include "base/CCRef.h"

namespace cocos2d {

// What the current GL offers that image loading depends on: the compressed texture formats
// (uploaded as they are where the GL has the extension, decoded in software otherwise), BGRA
// uploads, textures of any size. Without a GL context (display mode "none") nothing compressed is
// offered, so every compressed image is decoded in software. The GL is asked on the thread that
// owns its context; a question from another thread (an image decoded by the texture cache's
// loader) gets what was learnt there, or nothing compressed before that.
class Configuration : public Ref {
public:
    static Configuration* getInstance();
    static void destroyInstance();

    bool supportsPVRTC() const;
    bool supportsETC() const;
    bool supportsS3TC() const;
    bool supportsATITC() const;
    bool supportsBGRA8888() const;
    bool supportsNPOT() const;
    int getMaxTextureSize() const;
    // Whether the current GL context lists the extension (e.g. "GL_EXT_texture_compression_s3tc").
    bool checkForGLExtension(const std::string& searchName) const;
    // Reads the extensions of the current context again (after a context was made or lost).
    void gatherGPUInfo();

    // Test seam: report no compressed format, as on a GL without those extensions, so that the
    // software decoders run even where the GL could take the data as it is.
    void setCompressedTexturesDisabled(bool disabled) { _compressedDisabled = disabled; }

private:
    Configuration() = default;
    std::string extensions() const;

    mutable std::mutex _mutex;
    mutable std::string _extensions;
    mutable bool _gathered = false;
    mutable bool _gatheredWithContext = false;
    mutable int _maxTextureSize = 0;
    bool _compressedDisabled = false;
};

} // namespace cocos2d

#include "base/CCConfiguration.h"

#include <cstring>

#include "platform/CCGLContext.h"

namespace cocos2d {

namespace {
Configuration* s_configuration = nullptr;
}

Configuration* Configuration::getInstance()
{
    if (!s_configuration) s_configuration = new Configuration();
    return s_configuration;
}

void Configuration::destroyInstance()
{
    if (s_configuration) s_configuration->release();
    s_configuration = nullptr;
}

void Configuration::gatherGPUInfo()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _extensions.clear();
    _maxTextureSize = 0;
    _gatheredWithContext = isGLContextAvailable();
    _gathered = true;
    if (_gatheredWithContext) {
        // Null on a thread where the context is not current: ask again later, from its own thread.
        const GLubyte* ext = glGetString(GL_EXTENSIONS);
        if (!ext) {
            _gathered = false;
            return;
        }
        _extensions = reinterpret_cast<const char*>(ext);
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        _maxTextureSize = size;
    }
}

std::string Configuration::extensions() const
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A context may come (or go) after the first question; ask the GL again then.
        if (_gathered && _gatheredWithContext == isGLContextAvailable()) return _extensions;
    }
    const_cast<Configuration*>(this)->gatherGPUInfo();
    std::lock_guard<std::mutex> lock(_mutex);
    return _extensions;
}

bool Configuration::checkForGLExtension(const std::string& searchName) const
{
    const std::string all = extensions();
    if (searchName.empty()) return false;
    // Whole names only: "GL_EXT_foo" must not match "GL_EXT_foo_bar".
    for (size_t at = all.find(searchName); at != std::string::npos; at = all.find(searchName, at + 1)) {
        const size_t end = at + searchName.size();
        const bool startsWord = at == 0 || all[at - 1] == ' ';
        const bool endsWord = end == all.size() || all[end] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool Configuration::supportsPVRTC() const
{
    return !_compressedDisabled && checkForGLExtension("GL_IMG_texture_compression_pvrtc");
}

bool Configuration::supportsETC() const
{
    return !_compressedDisabled && checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
}

bool Configuration::supportsS3TC() const
{
    return !_compressedDisabled && checkForGLExtension("GL_EXT_texture_compression_s3tc");
}

bool Configuration::supportsATITC() const
{
    return !_compressedDisabled && checkForGLExtension("GL_AMD_compressed_ATC_texture");
}

bool Configuration::supportsBGRA8888() const
{
    // Desktop GL takes GL_BGRA pixel data since 1.2.
    return true;
}

bool Configuration::supportsNPOT() const
{
    // Every desktop GL from 2.0 on.
    return true;
}

int Configuration::getMaxTextureSize() const
{
    extensions();
    std::lock_guard<std::mutex> lock(_mutex);
    return _maxTextureSize;
}

} // namespace cocos2d

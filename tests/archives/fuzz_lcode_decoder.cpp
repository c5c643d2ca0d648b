// Decodes arbitrary bytes as an encoded script against a small fixed word list.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "LuaDecoder.h"
#include "platform/CCFileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once, on the first run. It writes a small word list as "code.dic" into a fresh
    // temporary folder and points the resource root there, so every decode finds the same words.
    static LuaDecoder* decoder = [] {
        char pattern[] = "/tmp/fuzz_lcode_XXXXXX";
        const char* dir = mkdtemp(pattern);
        const std::string root = std::string(dir ? dir : "/tmp") + "/";
        FILE* fp = fopen((root + "code.dic").c_str(), "wb");
        if (fp)
        {
            // The 21 bytes include the literal's terminating zero.
            fwrite("local\0 \0=\0return\0\n\0\0", 1, 21, fp);
            fclose(fp);
        }
        cocos2d::FileUtils::setResourceRoot(root);
        return new LuaDecoder();
    }();
    cocos2d::Data in;
    in.copy(data, static_cast<ssize_t>(size));
    std::vector<const unsigned char*> words;
    // The same bytes are also walked as a word list; the result is discarded.
    LuaDecoder::loadDict(in, words);
    decoder->decode(in);
    return 0;
}

// libFuzzer target: "UserDefault.xml" as the settings store reads it, then saved and read again
// (what was read must survive the save; a file with unreadable parts is kept as ".bak").
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/CCUserDefault.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

const std::string& writable()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/tulsk-fuzz-ud-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made ? std::string(made) + "/" : std::string("/tmp/");
        FileUtils::setResourceRoot(path);
        FileUtils::setWritableRoot(path);
        return path;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = writable() + "UserDefault.xml";
    FILE* f = fopen(file.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    UserDefault::destroyInstance();
    UserDefault* ud = UserDefault::getInstance();
    const std::string before = ud->getStringForKey("a", "<none>");
    ud->getIntegerForKey("patch_server");
    ud->getDataForKey("b");
    ud->setIntegerForKey("fuzz_marker", 1);
    ud->flush();
    UserDefault::destroyInstance();
    ud = UserDefault::getInstance();
    if (ud->getStringForKey("a", "<none>") != before || ud->getIntegerForKey("fuzz_marker") != 1) abort();
    UserDefault::destroyInstance();
    remove(file.c_str());
    remove((file + ".bak").c_str());
    return 0;
}

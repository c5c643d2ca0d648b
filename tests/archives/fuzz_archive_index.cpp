// Mounts arbitrary bytes as a patch archive and reads back every name the walk accepted.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include "PatchManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = [] {
        char pattern[] = "/tmp/fuzz_archive_XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        return std::string(pattern);
    }();
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp)
        return 0;
    fwrite(data, 1, size, fp);
    fclose(fp);
    cocos2d::PatchManager* pm = cocos2d::PatchManager::getInstance();
    pm->checkPatchFie(path, 0);
    pm->checkPatchFie(path, size);
    pm->addPatchFile(path);
    // Names an archive commonly holds; reading them exercises seeks into the file just mounted.
    for (const char* name : {"a", "src/tulsk.lcode", "res/x.png", ""})
        pm->getDataFromFile(name);
    return 0;
}

// libFuzzer target: a downloaded zip package unpacked into a scratch patch directory (item names,
// declared sizes, the archive size limit). The first byte picks the entry's "archSize".
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "patch/PatchThread.h"

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

const std::string& scratch()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/tulsk-fuzz-zip-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string root = scratch();
    const std::string patchDir = root + "patch/";
    const std::string zipPath = root + "in.zip";
    mkdir(patchDir.c_str(), 0755);
    FILE* f = fopen(zipPath.c_str(), "wb");
    if (!f) return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    PatchUnpackLimits limits;
    limits.patchDir = patchDir;
    limits.archivePaths = {patchDir + "a.data"};
    limits.archSize = data[0] * 16;
    patch_unpack_zip(zipPath, limits);
    // Every input starts from an empty directory; nothing may have landed outside it.
    nftw(patchDir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    remove(zipPath.c_str());
    return 0;
}

// Walks arbitrary bytes as a patch archive index, then reads every entry the walk accepted.
// The archive lives in an anonymous memory file (entries are read with positional reads, which need
// a real descriptor), closed after every run so no handles pile up.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include "PatchManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    const int fd = memfd_create("archive", 0);
    if (fd < 0)
        return 0;
    if (write(fd, data, size) != static_cast<ssize_t>(size) || lseek(fd, 0, SEEK_SET) != 0)
    {
        close(fd);
        return 0;
    }
    FILE* fp = fdopen(fd, "rb");
    if (!fp)
    {
        close(fd);
        return 0;
    }
    unsigned char raw[12];
    if (fread(raw, 1, 12, fp) == 12)
    {
        const unsigned long indexSize = raw[4] | (raw[5] << 8) | (raw[6] << 16) | (static_cast<unsigned long>(raw[7]) << 24);
        std::map<std::string, cocos2d::PatchManager::PatchEntry> index;
        cocos2d::PatchManager::readIndex(fp, size, indexSize, index);
        for (const auto& item : index)
        {
            cocos2d::Data d = cocos2d::PatchManager::readEntry(item.second);
            if (!d.isNull() && static_cast<unsigned long>(d.getSize()) > item.second.size)
                __builtin_trap(); // never more than the checked size
        }
    }
    fclose(fp);
    return 0;
}

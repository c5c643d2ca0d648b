#include "PatchManager.h"
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include "ArchiveEntryReader.h"
#include "ArchiveKey.h"

NS_CC_BEGIN

namespace {

const unsigned int kMaxNameLength = 255;
const unsigned long kHeaderSize = 12;

unsigned int le32(const unsigned char* p)
{
    return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8) |
           (static_cast<unsigned int>(p[2]) << 16) | (static_cast<unsigned int>(p[3]) << 24);
}

} // namespace

FILE* readHeaderInfo(const std::string& path, FileHeader* header)
{
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp)
        return nullptr;
    unsigned char raw[kHeaderSize];
    if (fread(raw, 1, sizeof(raw), fp) != sizeof(raw))
    {
        fclose(fp);
        return nullptr;
    }
    if (header)
    {
        header->first = le32(raw);
        header->indexSize = le32(raw + 4);
        header->dataSize = le32(raw + 8);
    }
    return fp;
}

PatchManager* PatchManager::getInstance()
{
    static PatchManager* instance = new PatchManager(); // never destroyed: archives stay open
    return instance;
}

bool PatchManager::checkPatchFie(const std::string& path, unsigned long expectedSize)
{
    FileHeader header;
    FILE* fp = readHeaderInfo(path, &header);
    if (!fp)
        return false;
    const unsigned long total = kHeaderSize + header.indexSize + static_cast<unsigned long>(header.dataSize);
    bool ok = expectedSize == 0 || expectedSize == total;
    if (ok)
    {
        ok = fseek(fp, 0, SEEK_END) == 0;
        const long length = ok ? ftell(fp) : -1;
        ok = ok && length >= 0 && static_cast<unsigned long>(length) == total;
    }
    fclose(fp);
    return ok;
}

void PatchManager::addPatchFile(const std::string& path)
{
    FileHeader header;
    FILE* fp = readHeaderInfo(path, &header);
    if (!fp)
        return;
    // Entries are checked against the real length, not the header's claims.
    unsigned long fileLength = 0;
    struct stat st;
    if (fstat(fileno(fp), &st) == 0 && st.st_size > 0)
        fileLength = static_cast<unsigned long>(st.st_size);

    std::lock_guard<std::mutex> lock(_mutex);
    _files.push_back(fp);
    readIndex(fp, fileLength, header.indexSize, _index);
}

void PatchManager::readIndex(FILE* fp, unsigned long fileLength, unsigned long indexSize,
                             std::map<std::string, PatchEntry>& index)
{
    unsigned long remaining = indexSize;
    unsigned char fixed[12];
    char name[kMaxNameLength + 1];
    while (remaining != 0)
    {
        if (remaining < sizeof(fixed) || fread(fixed, 1, sizeof(fixed), fp) != sizeof(fixed))
            break;
        const unsigned int nameLength = le32(fixed);
        const unsigned long offset = le32(fixed + 4);
        const unsigned long size = le32(fixed + 8);
        if (nameLength > kMaxNameLength || remaining - sizeof(fixed) < nameLength)
            break;
        if (offset > fileLength || size > fileLength - offset)
            break;
        if (nameLength && fread(name, 1, nameLength, fp) != nameLength)
            break;
        PatchManager::decodeData(reinterpret_cast<unsigned char*>(name), nameLength);
        name[nameLength] = '\0';
        index[std::string(name)] = PatchEntry{fp, offset, size}; // cut at the first zero byte
        remaining -= sizeof(fixed) + nameLength;
    }
}

bool PatchManager::isFileExist(const std::string& name)
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _index.find(name) != _index.end();
}

Data PatchManager::getDataFromFile(const std::string& name)
{
    PatchEntry entry;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _index.find(name);
        if (it == _index.end())
            return Data();
        entry = it->second;
    }
    // Positional reads leave the shared file position alone, so the read and the unscramble need
    // no lock: the loader and patch threads go on looking up and mounting meanwhile.
    return readEntry(entry);
}

Data PatchManager::readEntry(const PatchEntry& entry)
{
    Data out;
    if (entry.size == 0 || !entry.file)
        return out;
    // A large entry's buffer starts on a cache-line boundary, so that the reads land on whole lines
    // and the unscrambling reads the key from aligned lines too; a small one comes from plain
    // malloc, which is cheaper than an aligned allocation. The data object frees either with free().
    void* raw = nullptr;
    if (entry.size >= 16 * 1024)
    {
        if (posix_memalign(&raw, 64, entry.size) != 0)
            raw = nullptr;
    }
    else
    {
        raw = malloc(entry.size);
    }
    if (!raw)
        return out;
    unsigned char* buffer = static_cast<unsigned char*>(raw);
    if (!tulsk_archive::readUnscrambled(fileno(entry.file), entry.offset, buffer, entry.size))
    {
        free(buffer);
        return out;
    }
    out.fastSet(buffer, static_cast<ssize_t>(entry.size));
    return out;
}

void PatchManager::decodeData(unsigned char* buffer, unsigned long length)
{
    if (buffer)
        tulsk_archive::scramble(buffer, length);
}

NS_CC_END

#pragma once
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "base/CCData.h"
#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// The 12-byte head of a patch archive: three little-endian 32-bit words.
struct FileHeader
{
    unsigned int first;     // written by the packer, not read here
    unsigned int indexSize; // bytes of index after the header
    unsigned int dataSize;  // bytes of data after the index
};

// Opens path ("rb") and reads its header; null (the file closed) when that fails.
FILE* readHeaderInfo(const std::string& path, FileHeader* header);

// The process-wide index of mounted patch archives: entry name -> bytes inside an open archive.
// Archives stay open for the life of the process. One mutex guards the index (the main thread,
// the patch thread and the texture loader thread all reach it); entries are read with positional
// reads, which never touch the file position the entries of one archive share, so reading and
// unscrambling run outside the lock (large entries with a helper thread, see ArchiveEntryReader.h).
class PatchManager
{
public:
    struct PatchEntry
    {
        FILE* file;
        unsigned long offset;
        unsigned long size;
    };

    static PatchManager* getInstance();

    // Whether the header is readable, the expected size (when not 0) matches 12 + index + data, and
    // the file's length matches it too.
    bool checkPatchFie(const std::string& path, unsigned long expectedSize);
    // Mounts an archive; a later entry of the same name replaces an earlier one. An entry that
    // breaks the format (name over 255 bytes, entry beyond the index, data beyond the file) or a
    // short read ends the walk; the entries read so far stay mounted.
    void addPatchFile(const std::string& path);
    bool isFileExist(const std::string& name);
    // The entry's unscrambled bytes; null data when unknown or unreadable.
    Data getDataFromFile(const std::string& name);
    // Unscrambles in place, key position 0 at buffer[0] (also used for ".ar" files).
    static void decodeData(unsigned char* buffer, unsigned long length);

    // The pieces of mounting and reading, on an open archive (for readIndex, the stream positioned
    // after the header). They take no lock; the instance calls readIndex under its mutex.
    static void readIndex(FILE* file, unsigned long fileLength, unsigned long indexSize,
                          std::map<std::string, PatchEntry>& index);
    static Data readEntry(const PatchEntry& entry);

private:
    PatchManager() = default;

    std::mutex _mutex;
    std::map<std::string, PatchEntry> _index;
    std::vector<FILE*> _files;
};

NS_CC_END

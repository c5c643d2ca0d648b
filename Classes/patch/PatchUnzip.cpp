#include "patch/PatchUnzip.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unzip.h>

#include <algorithm>
#include <cstdio>

#include "base/CCConsole.h"
#include "patch/PatchMount.h"
#include "transfer_rules.h"

namespace {

// A package may unpack to this many times its own size; honest patches (scripts, images,
// archives) stay far below it, while a zip bomb's ratio runs into the hundreds.
const unsigned long long kMaxCompressionRatio = 32;
const unsigned long long kMinUnpackBudget = 1ull << 20;
const size_t kMaxItemName = 255;

// Why an item was not written.
enum class ItemFailure { None, CannotCreate, Unreadable, TooLarge };

const char* describe(ItemFailure failure)
{
    switch (failure) {
    case ItemFailure::CannotCreate:
        return "its file cannot be created";
    case ItemFailure::Unreadable:
        return "it cannot be read or fails its check sum";
    case ItemFailure::TooLarge:
        return "it holds more bytes than its header declares";
    case ItemFailure::None:
        break;
    }
    return "";
}

// The bytes an unprivileged writer may still put into the file system holding `dir`.
unsigned long long freeBytes(const std::string& dir)
{
    struct statvfs fs;
    if (statvfs(dir.c_str(), &fs) != 0) {
        return ~0ull; // unknown: the other bounds still hold
    }
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

// Copies the current item's bytes to `f`; more than `limit` bytes is an error and nothing beyond
// the limit is written.
ItemFailure copyItem(unzFile zip, FILE* f, unsigned long long limit)
{
    char buf[4096];
    unsigned long long written = 0;
    for (;;) {
        int n = unzReadCurrentFile(zip, buf, sizeof(buf));
        if (n == 0) {
            return ItemFailure::None;
        }
        if (n < 0) {
            return ItemFailure::Unreadable;
        }
        if (static_cast<unsigned long long>(n) > limit - written) {
            return ItemFailure::TooLarge;
        }
        if (fwrite(buf, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
            return ItemFailure::CannotCreate;
        }
        written += static_cast<unsigned long long>(n);
    }
}

// Writes the current zip item to `out` through a temporary file, creating its folders first.
ItemFailure writeZipItem(unzFile zip, const std::string& out, unsigned long long limit)
{
    // An item "sub/x" may come without an item for its folder.
    const std::string folder = transfer_folder_of(out);
    if (!folder.empty() && !transfer_make_folders(folder)) {
        return ItemFailure::CannotCreate;
    }
    const std::string tmp = patch_temporary_path(out);
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        return ItemFailure::CannotCreate;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        fclose(f);
        remove(tmp.c_str());
        return ItemFailure::Unreadable;
    }
    ItemFailure failure = copyItem(zip, f, limit);
    if (unzCloseCurrentFile(zip) != UNZ_OK && failure == ItemFailure::None) {
        failure = ItemFailure::Unreadable; // CRC mismatch or a short item: not trusted
    }
    if (fclose(f) != 0 && failure == ItemFailure::None) {
        failure = ItemFailure::CannotCreate;
    }
    if (failure == ItemFailure::None && rename(tmp.c_str(), out.c_str()) != 0) {
        failure = ItemFailure::CannotCreate;
    }
    if (failure != ItemFailure::None) {
        remove(tmp.c_str());
    }
    return failure;
}

// Walks the items of one package, keeping the total within its budget.
class Unpacker {
public:
    Unpacker(unzFile zip, const PatchUnpackLimits& limits) : _zip(zip), _limits(limits)
    {
        // However honest each item's header, together they may not take more than the entry
        // declared nor more than the disk has room for.
        _budget = freeBytes(limits.patchDir);
        if (limits.maxTotalBytes > 0 && limits.maxTotalBytes < _budget) {
            _budget = limits.maxTotalBytes;
        }
    }

    int run()
    {
        int rc = unzGoToFirstFile(_zip);
        while (rc == UNZ_OK) {
            unpackCurrentItem();
            rc = unzGoToNextFile(_zip);
        }
        if (rc != UNZ_END_OF_LIST_OF_FILE) {
            cocos2d::log("patch check: the package's list of items is damaged; the rest is skipped");
            ++_errors;
        }
        return _errors;
    }

private:
    void skip(const std::string& name, const char* why)
    {
        cocos2d::log("patch check: zip item \"%s\" is skipped: %s", name.c_str(), why);
        ++_errors;
    }

    void unpackCurrentItem()
    {
        char name[kMaxItemName + 1];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(_zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
            skip("?", "its header cannot be read");
            return;
        }
        if (info.size_filename > kMaxItemName) {
            skip("?", "its name is longer than 255 bytes"); // the buffer holds only part of it
            return;
        }
        const std::string itemName(name);
        const bool isFolder = !itemName.empty() && itemName.back() == '/';
        std::string out;
        if (!patch_local_path(_limits.patchDir, isFolder ? itemName.substr(0, itemName.size() - 1) : itemName, &out)) {
            skip(itemName, "its name would leave the patch directory");
        } else if (isFolder) {
            unpackFolder(itemName, out);
        } else {
            unpackFile(itemName, out, info.uncompressed_size);
        }
    }

    void unpackFolder(const std::string& itemName, const std::string& out)
    {
        if (!transfer_make_folders(out)) {
            skip(itemName, "the folder cannot be created");
            return;
        }
        chmod(out.c_str(), 0755);
    }

    void unpackFile(const std::string& itemName, const std::string& out, unsigned long long declared)
    {
        if (declared > _budget - _unpacked) {
            char why[160];
            snprintf(why, sizeof(why), "its %llu bytes would unpack the package beyond %llu bytes", declared, _budget);
            skip(itemName, why);
            return;
        }
        const unsigned long long limit = limitOf(out, declared);
        if (declared > limit) {
            char why[160];
            snprintf(why, sizeof(why), "its %llu bytes are more than the entry's archive size of %llu", declared,
                     limit);
            skip(itemName, why);
            return;
        }
        const ItemFailure failure = writeZipItem(_zip, out, limit);
        if (failure != ItemFailure::None) {
            skip(itemName, describe(failure));
            return;
        }
        _unpacked += declared;
    }

    // An item may hold what its header declares; the entry's archive no more than its archSize.
    unsigned long long limitOf(const std::string& out, unsigned long long declared) const
    {
        const auto& archives = _limits.archivePaths;
        const bool isArchive = std::find(archives.begin(), archives.end(), out) != archives.end();
        if (isArchive && _limits.archSize > 0) {
            return std::min(declared, static_cast<unsigned long long>(_limits.archSize));
        }
        return declared;
    }

    unzFile _zip;
    const PatchUnpackLimits& _limits;
    unsigned long long _budget = 0;
    unsigned long long _unpacked = 0;
    int _errors = 0;
};

} // namespace

unsigned long long patch_unpack_budget(long long size, long long archSize)
{
    unsigned long long budget = kMinUnpackBudget;
    if (size > 0) {
        budget = std::max(budget, static_cast<unsigned long long>(size) * kMaxCompressionRatio);
    }
    if (archSize > 0) {
        budget = std::max(budget, static_cast<unsigned long long>(archSize));
    }
    return budget;
}

int patch_unpack_zip(const std::string& zipPath, const PatchUnpackLimits& limits)
{
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) {
        return -1;
    }
    const int errors = Unpacker(zip, limits).run();
    unzClose(zip);
    return errors;
}

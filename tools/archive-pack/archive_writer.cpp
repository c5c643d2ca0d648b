/*
 * Packs a directory tree into one archive image. collect walks the tree into entries. build lays
 * them out as a 12-byte header, an index and the data, and readFile and writeFile move the bytes.
 * Each step stops at its first failure and, when the error pointer is not null, stores a message
 * there. Names and data are scrambled one piece at a time, while the header and index numbers stay
 * plain.
 */
#include "archive_writer.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>
#include "ArchiveKey.h"

namespace archive_pack {

namespace {

const uint32_t kTag = 0x31524150; // "PAR1" little-endian; the client does not read it

// Appends the low four bytes of v, least significant first; build keeps every value below 4 GiB,
// so nothing is cut off.
void put32(std::string& out, uint64_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Takes its argument by value and scrambles the copy, leaving the caller's entry untouched.
std::string scrambled(std::string bytes)
{
    tulsk_archive::scramble(reinterpret_cast<unsigned char*>(&bytes[0]), bytes.size());
    return bytes;
}

bool fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

bool walk(const std::string& root, const std::string& relative, std::vector<Entry>& entries, std::string* error)
{
    const std::string dirPath = root + "/" + relative;
    DIR* dir = opendir(dirPath.c_str());
    if (!dir)
        return fail(error, "cannot open directory " + dirPath);
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
    {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    closedir(dir);
    // Sorting each directory's names makes the entry order, and so the archive bytes, the same on
    // every run.
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
    {
        const std::string rel = relative.empty() ? n : relative + "/" + n;
        struct stat st;
        // stat follows symbolic links; anything that is neither a directory nor a regular file is
        // skipped.
        if (stat((root + "/" + rel).c_str(), &st) != 0)
            return fail(error, "cannot read " + rel);
        if (S_ISDIR(st.st_mode))
        {
            if (!walk(root, rel, entries, error))
                return false;
        }
        else if (S_ISREG(st.st_mode))
        {
            Entry entry;
            entry.name = rel;
            if (!readFile(root + "/" + rel, entry.data, error))
                return false;
            entries.push_back(std::move(entry));
        }
    }
    return true;
}

} // namespace

bool build(const std::vector<Entry>& entries, std::string& archive, std::string* error)
{
    // Worked example: names a and bc with 10 and 5 data bytes give an index of 13 + 14 = 27 bytes,
    // data offsets 39 and 49, and a 54-byte archive.
    uint64_t indexSize = 0;
    uint64_t dataSize = 0;
    for (const auto& e : entries)
    {
        if (e.name.empty() || e.name.size() > 255)
            return fail(error, "entry name must have 1 to 255 bytes: " + e.name);
        if (e.name.find('\0') != std::string::npos)
            return fail(error, "entry name holds a zero byte");
        indexSize += 12 + e.name.size();
        dataSize += e.data.size();
    }
    if (12 + indexSize + dataSize > UINT32_MAX)
        return fail(error, "archive would exceed 4 GiB");

    std::string out;
    put32(out, kTag);
    put32(out, indexSize);
    put32(out, dataSize);
    // Offsets count from the start of the archive, so the first entry's data begins right after
    // the header and the index.
    uint64_t offset = 12 + indexSize;
    for (const auto& e : entries)
    {
        put32(out, e.name.size());
        put32(out, offset);
        put32(out, e.data.size());
        out += scrambled(e.name);
        offset += e.data.size();
    }
    for (const auto& e : entries)
        out += scrambled(e.data);
    // The result is swapped in only on success, so a failed build leaves archive as it was.
    archive.swap(out);
    return true;
}

bool collect(const std::string& dir, std::vector<Entry>& entries, std::string* error)
{
    entries.clear();
    std::string root = dir;
    // Trailing slashes are dropped, but a lone "/" is kept as the root.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return walk(root, "", entries, error);
}

bool writeFile(const std::string& path, const std::string& bytes, std::string* error)
{
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp)
        return fail(error, "cannot write " + path);
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    if (fclose(fp) != 0 || !ok)
        return fail(error, "cannot write " + path);
    return true;
}

bool readFile(const std::string& path, std::string& bytes, std::string* error)
{
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp)
        return fail(error, "cannot read " + path);
    bytes.clear();
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), fp)) > 0)
        bytes.append(buf, n);
    const bool ok = !ferror(fp);
    fclose(fp);
    return ok || fail(error, "cannot read " + path);
}

} // namespace archive_pack

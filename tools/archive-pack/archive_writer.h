#pragma once
#include <string>
#include <vector>

namespace archive_pack {

struct Entry
{
    std::string name; // the key the client looks up, e.g. "src/tulsk.lcode"
    std::string data; // plain bytes; scrambled when written
};

// The archive's bytes: header (tag, index size, data size), index entries (name length, absolute
// offset, size, scrambled name), then the scrambled data. False (with a message) when a name is
// empty or longer than 255 bytes, or the archive would pass 4 GiB.
bool build(const std::vector<Entry>& entries, std::string& archive, std::string* error);

// Every regular file under dir, in name order, keyed by its path relative to dir.
bool collect(const std::string& dir, std::vector<Entry>& entries, std::string* error);

bool writeFile(const std::string& path, const std::string& bytes, std::string* error);
bool readFile(const std::string& path, std::string& bytes, std::string* error);

} // namespace archive_pack

#pragma once
#include <plist/plist.h>

#include <cstdint>
#include <string>

// The binary form of a property list; the list itself is freed.
inline std::string binaryPlist(plist_t root)
{
    char* bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(root, &bin, &len);
    std::string out(bin, len);
    plist_to_bin_free(bin);
    plist_free(root);
    return out;
}

// libFuzzer target: a version reply from the patch server, parsed and read as the patch thread
// reads it (kept results, patch entries, their local and archive paths).
#include <cstddef>
#include <cstdint>
#include <string>

#include "patch/PatchThread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string reply(reinterpret_cast<const char*>(data), size);
    rapidjson::Document doc;
    if (!patch_parse_version_reply(reply, &doc)) return 0;
    PatchCheckResults results = patch_read_results(doc);
    (void)results;
    const rapidjson::Value* list = patch_list_of(doc);
    if (!list) return 0;
    patch_list_sizes_valid(*list);
    for (const auto& entry : list->GetArray()) {
        std::string path;
        patch_archive_local_path("/w/patch/", getJsonStringElement(entry, "archName", ""), &path);
        patch_local_path("/w/patch/", getJsonStringElement(entry, "file", ""), &path);
        getJsonIntElement(entry, "flag", 0);
        getJsonIntElement(entry, "size", 0);
        getJsonIntElement(entry, "archSize", 0);
    }
    return 0;
}

// libFuzzer target: the package's "plughub.json", read as the SDK aggregator stand-in reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlugHub.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    plughub::Config config = plughub::Config::fromJson(std::string(reinterpret_cast<const char*>(data), size), &error);
    (void)config;
    return 0;
}

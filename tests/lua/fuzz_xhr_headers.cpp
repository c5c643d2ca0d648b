// The header lines of an HTTP response as the scripts' HTTP client reads them: any bytes, cut
// into lines as libcurl hands them over, must give a status text and fields without a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "network/CCXMLHttpRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string statusText;
    std::vector<std::pair<std::string, std::string>> headers;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        cocos2d::xmlHttpReadHeaderLine(text.substr(start, end - start), &statusText, &headers);
        start = end;
    }
    for (const auto& h : headers) {
        if (h.first.empty()) __builtin_trap();  // a field always has a name
    }
    return 0;
}

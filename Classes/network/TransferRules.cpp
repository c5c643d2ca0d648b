/*
 * Rules for the client's transfers: which URL schemes pass, a libcurl protocol limit, and whether
 * a relative file name stays inside its folder.
 */
#include "network/TransferRules.h"

#include <strings.h>

bool transfer_url_allowed(const std::string& url)
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

void transfer_restrict_to_web(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

bool transfer_name_stays_inside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    // Walks the components between slashes, so "a/../b" is refused at "..", while "a..b" or "..."
    // pass.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

#include "transfer_rules.h"

#include <strings.h>

#include <atomic>

namespace {

std::atomic<long> g_connectTimeout{15};
std::atomic<long> g_stallTime{30};

} // namespace

bool transfer_url_allowed(const std::string& url)
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

void transfer_restrict_to_web(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

void transfer_apply_rules(CURL* curl)
{
    transfer_restrict_to_web(curl);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // No transfer may hang for good: a server that never accepts, never answers or stops
    // sending ends the transfer.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, g_connectTimeout.load());
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, g_stallTime.load());
}

void transfer_set_limits(long connectTimeoutSeconds, long stallSeconds)
{
    g_connectTimeout.store(connectTimeoutSeconds);
    g_stallTime.store(stallSeconds);
}

bool transfer_body_fits(size_t have, size_t more)
{
    return have <= kMaxHttpBodyBytes && more <= kMaxHttpBodyBytes - have;
}

bool transfer_name_stays_inside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

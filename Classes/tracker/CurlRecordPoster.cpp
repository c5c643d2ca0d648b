#include "tracker/RecordPoster.h"

#include "network/CurlSupport.h"
#include "transfer_rules.h"

namespace {

size_t discardBody(char*, size_t size, size_t count, void*)
{
    return size * count;
}

int checkAbort(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

} // namespace

long CurlRecordPoster::post(const std::string& url, const std::string& body, const std::atomic<bool>& abort)
{
    if (abort.load()) return 0;
    // Only the web's own schemes: libcurl would take a bare name for a host to look up.
    if (!transfer_url_allowed(url)) return 0;
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    zw_curl_set_defaults(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // The body goes at once: no "Expect: 100-continue" round trip.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // A collection service that cannot be reached, or stops answering, must not hold the queue.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, _connectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, _stallSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&abort));

    zw_curl_perform(curl, &abort);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return status;
}

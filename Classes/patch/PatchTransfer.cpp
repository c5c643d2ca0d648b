/*
 * Runs the patch check's libcurl transfers through one shared path. Each public call fills a Sink
 * with either the reply string or the download file, plus its byte limit, and perform points the
 * handle's write and progress callbacks at that Sink before calling zw_curl_perform. The write
 * callback refuses any chunk that would pass the limit, so libcurl stops the transfer with a write
 * error and tooLarge tells the caller why. Only the version request sets a timeout on the handle,
 * and it clears it afterwards for the downloads that reuse the handle.
 */
#include "patch/PatchTransfer.h"

#include <cstdio>

#include "int_convert.h"
#include "network/CurlSupport.h"
#include "patch/VersionReply.h"

namespace {

// A download may run this far past its declared size (a server's rounding), and no farther.
const unsigned long long kDownloadMarginBytes = 64 * 1024;

// Where a transfer's bytes go, and how many more it may take.
struct Sink {
    std::string* text = nullptr; // the version reply
    FILE* file = nullptr;        // a download
    unsigned long long limit = 0;
    unsigned long long written = 0;
    bool tooLarge = false;
};

size_t writeToSink(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<Sink*>(target);
    const size_t n = size * count;
    // Comparing against limit - written avoids the overflow of written + n, and written never
    // passes limit, so the subtraction cannot wrap. Example: limit 100, written 90, a chunk of 16:
    // 16 > 10, so the chunk is refused.
    if (n > sink->limit - sink->written) {
        sink->tooLarge = true;
        return 0;
    }
    sink->written += n;
    if (sink->text) {
        return patch_append_to_text(data, size, count, sink->text);
    }
    // A short fwrite returns fewer than n bytes, which libcurl also treats as a write error.
    return fwrite(data, 1, n, sink->file);
}

// Loud transfers report their bytes to the scene; every transfer aborts when the process quits.
int xferInfo(void* state, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    // This is checked before the null state so that quiet downloads abort on quit too; a non-zero
    // return ends the transfer as aborted.
    if (zw_curl_aborting()) {
        return 1;
    }
    if (!state) {
        return 0;
    }
    return patch_store_progress(state, static_cast<double>(dltotal), static_cast<double>(dlnow),
                                static_cast<double>(ultotal), static_cast<double>(ulnow));
}

PatchTransferResult perform(CURL* curl, const std::string& url, Sink* sink, PatchCheckState* progressState)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToSink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, xferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progressState);
    // libcurl calls the progress callback only while NOPROGRESS is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    PatchTransferResult result;
    result.code = zw_curl_perform(curl);
    // httpStatus stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    result.tooLarge = sink->tooLarge;
    return result;
}

} // namespace

PatchCurlHandle patch_curl_handle()
{
    PatchCurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (curl) {
        zw_curl_set_defaults(curl.get());
    }
    return curl;
}

PatchTransferResult patch_fetch_version(CURL* curl, const std::string& url, int deadlineMs, PatchCheckState& state,
                                        std::string* reply)
{
    Sink sink;
    sink.text = reply;
    sink.limit = kVersionReplyMaxBytes;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(deadlineMs));
    PatchTransferResult result = perform(curl, url, &sink, &state);
    // The handle is reused for the downloads, so the version deadline must not stay on it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 0L); // downloads are bounded by their size instead
    return result;
}

PatchTransferResult patch_download_file(CURL* curl, const std::string& url, FILE* file, unsigned long long limit,
                                        PatchCheckState& state, bool loud)
{
    Sink sink;
    sink.file = file;
    sink.limit = limit;
    return perform(curl, url, &sink, loud ? &state : nullptr);
}

unsigned long long patch_download_limit(long long size)
{
    // A size of zero or less gives a limit of just the margin. Example: size 1,600,000 gives
    // 1,600,000 + 100,000 + 65,536 = 1,765,536.
    const unsigned long long declared = size > 0 ? static_cast<unsigned long long>(size) : 0;
    return declared + declared / 16 + kDownloadMarginBytes;
}

size_t patch_append_to_text(char* data, size_t size, size_t count, void* text)
{
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

int patch_store_progress(void* state, double dltotal, double dlnow, double, double)
{
    auto* s = static_cast<PatchCheckState*>(state);
    s->setCounters(held_from_double<long long>(dltotal), held_from_double<long long>(dlnow));
    return 0;
}

/*
 * Applies one libcurl policy to the client's transfers: a URL scheme check, options for each
 * handle, a perform loop that can be cancelled, and checks on body size and file paths for
 * downloads. The connect timeout, the stall time and the abort flag are process-wide atomics, so
 * transfer_set_limits and transfer_abort_all may be called from any thread. The limits reach a
 * handle only when transfer_apply_rules runs on it, so they must be set before that call.
 * transfer_global_init runs once before the first transfer; transfer_perform then drives one
 * configured handle through a multi handle of its own and checks the abort flags between steps.
 */
#include "transfer_rules.h"

#include <strings.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<long> g_connectTimeout{15};
std::atomic<long> g_stallTime{30};
std::atomic<bool> g_aborting{false};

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
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kTransferMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // No transfer may hang for good: a server that never accepts, never answers or stops
    // sending ends the transfer.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, g_connectTimeout.load());
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The limit is read when this runs, so a later transfer_set_limits leaves handles set up
    // earlier unchanged; with a floor of 1 byte/s, a transfer that stays below one byte per second
    // for 30 seconds (the default) is aborted.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, g_stallTime.load());
}

void transfer_set_limits(long connectTimeoutSeconds, long stallSeconds)
{
    g_connectTimeout.store(connectTimeoutSeconds);
    g_stallTime.store(stallSeconds);
}

void transfer_global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void transfer_abort_all(bool abort) { g_aborting.store(abort); }

bool transfer_aborting() { return g_aborting.load(); }

CURLcode transfer_perform(CURL* curl, const std::atomic<bool>* cancel)
{
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    // This value is kept only when the loop breaks on an abort flag, so a cancelled transfer
    // reports CURLE_ABORTED_BY_CALLBACK.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // One message is read per pass; only one easy handle was added, so a CURLMSG_DONE message
        // carries that handle's result.
        if (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                result = msg->data.result;
                break;
            }
        }
        if (running == 0) {
            result = CURLE_FAILED_INIT;  // ended without a result: never seen, but never a loop
            break;
        }
        if (transfer_aborting() || (cancel && cancel->load())) break;
        // The wait lasts at most 50 ms for socket activity, which limits how late an abort is
        // noticed.
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    // The easy handle is detached before the multi is cleaned up, and stays with the caller.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

bool transfer_body_fits(size_t have, size_t more)
{
    // have is checked first so that the subtraction cannot wrap. Example: with have at 60 MiB and
    // more at 5 MiB, 64 - 60 = 4 MiB is less than 5 MiB, so the answer is false.
    return have <= kMaxHttpBodyBytes && more <= kMaxHttpBodyBytes - have;
}

bool transfer_name_stays_inside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    // Using start <= size also visits an empty last component. "a/../b" is split into "a", "..",
    // "b" and refused at "..", while "a..b" and "..." pass.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool transfer_make_folders(const std::string& dir)
{
    if (dir.empty()) return false;
    // The search starts at index 1 to skip the leading slash of an absolute path; for "/x/y/",
    // mkdir runs on "/x" and "/x/y". mkdir failures, such as a folder that already exists, are
    // ignored because the final stat decides the result.
    for (size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
        mkdir(dir.substr(0, slash).c_str(), 0755);
    }
    if (dir.back() != '/') mkdir(dir.c_str(), 0755);
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string transfer_folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The slash is kept: "a/b.txt" gives "a/", and "/f" gives "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

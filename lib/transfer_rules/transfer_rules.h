#pragma once
// What the client's transfers may reach and how much they may bring: one set of rules for the
// patch check, the scripts' requests and downloads, the event tracker and the engine's HTTP client
// for scripts. A leaf library: it knows neither the game nor the engine, only libcurl.
#include <atomic>
#include <cstddef>
#include <string>

#include <curl/curl.h>

// The largest body a script's request hands over; a longer one is a failed transfer.
constexpr size_t kMaxHttpBodyBytes = size_t(64) << 20;

// How many redirects one transfer may follow; transfer_apply_rules sets it on every handle.
constexpr long kTransferMaxRedirects = 4;

// True for an absolute URL whose scheme is http or https (in any case). Everything else (other
// schemes, local paths, bare host names libcurl would guess a scheme for) is refused.
bool transfer_url_allowed(const std::string& url);

// Restricts a libcurl handle to http and https, for the request and for every redirect.
void transfer_restrict_to_web(CURL* curl);

// The settings every transfer starts from: http and https only (redirects too), no signals,
// redirects followed up to kTransferMaxRedirects, peers verified against the system's certificate
// store, the connect timeout and an abort when the transfer stalls (below 1 byte/s for the stall
// time). The caller adds the URL, its sinks and, where it wants one, a progress function.
void transfer_apply_rules(CURL* curl);

// The connect timeout and stall time of later transfers, in seconds (defaults 15 and 30).
void transfer_set_limits(long connectTimeoutSeconds, long stallSeconds);

// curl_global_init, once per process; call it on the main thread before any transfer starts.
void transfer_global_init();

// The process is quitting: running transfers abort at their next look at the flags (within about
// 50 ms) and later ones at once. `false` lifts it again (tests).
void transfer_abort_all(bool abort = true);
bool transfer_aborting();

// Performs the transfer like curl_easy_perform, but looks at the abort flags every 50 ms, so a
// transfer waiting on a silent server ends within that time once the process quits or `cancel`
// (may be null) is set: CURLE_ABORTED_BY_CALLBACK then.
CURLcode transfer_perform(CURL* curl, const std::atomic<bool>* cancel = nullptr);

// True when `more` bytes still fit in a body that holds `have` bytes under kMaxHttpBodyBytes.
bool transfer_body_fits(size_t have, size_t more);

// True for a file name that stays inside the folder it is joined to: not empty, not absolute, no
// ".." component and no zero byte.
bool transfer_name_stays_inside(const std::string& name);

// Creates the folder `dir` and its missing parents with mode 0755 (a trailing "/" is allowed);
// folders already there are left as they are. True when `dir` is a folder afterwards.
bool transfer_make_folders(const std::string& dir);

// The folder part of a file path with its trailing "/" ("" for a bare name).
std::string transfer_folder_of(const std::string& path);

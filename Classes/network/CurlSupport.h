#pragma once
// What the HTTP requests and the download queue share: libcurl set-up and the result codes.
#include <atomic>
#include <string>

#include <curl/curl.h>

// Result codes reported to the scripts besides 0 (success) and an HTTP status.
constexpr int kHttpTransferFailed = 1990214;  // status 200, but the transfer failed
constexpr int kHttpMoveFailed = 1990215;      // a download that cannot be moved into place
constexpr int kHttpNoResponse = 1990216;      // no HTTP response arrived at all

// curl_global_init, once per process; call it on the main thread before any transfer starts.
void zw_curl_global_init();
// The settings every transfer of the client uses: http and https only (redirects too), no
// signals, redirects followed, peers verified against the system's certificate store, a connect
// timeout, an abort when the transfer stalls (below 1 byte/s for the stall time), and an abort
// once zw_curl_abort_transfers was called.
// A caller that installs its own progress function calls zw_curl_aborting() from it.
void zw_curl_set_defaults(CURL* curl);
// The connect timeout and stall time of later transfers, in seconds (defaults 15 and 30).
void zw_curl_set_limits(long connectTimeoutSeconds, long stallSeconds);
// The process is quitting: running transfers abort at their next progress call (within about a
// second) and later ones at once. `false` lifts it again (tests).
void zw_curl_abort_transfers(bool abort = true);
bool zw_curl_aborting();
// Performs the transfer like curl_easy_perform, but looks at the abort flags every 50 ms, so a
// transfer waiting on a silent server ends within that time once the process quits or `cancel`
// (may be null) is set: CURLE_ABORTED_BY_CALLBACK then.
CURLcode zw_curl_perform(CURL* curl, const std::atomic<bool>* cancel = nullptr);
// A new easy handle for a GET of url with those settings. Null when
// libcurl cannot make one.
CURL* zw_curl_new_get(const std::string& url);
// The result code of a finished transfer.
int zw_http_result(bool transferOk, long status);
// The same from libcurl's own result: a transfer that timed out (no connection, or a server
// that stopped sending) is reported as no response.
int zw_http_result(CURLcode result, long status);

// Calls the script function stored under the handler id with (text, code) on the main Lua state,
// protected, errors dropped; then releases the id. After a soft restart the id names nothing in the
// new state and nothing is called.
void zw_call_result_handler(int handler, const std::string& text, int code);

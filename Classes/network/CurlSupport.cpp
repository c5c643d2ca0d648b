/*
 * Set-up, limits, abort flags and the waiting loop are passed on to the transfer rules. The rest
 * builds GET handles, maps libcurl outcomes to the script result codes, and delivers one result to
 * a script handler, then frees its id.
 */
#include "network/CurlSupport.h"

#include <atomic>

#include "transfer_rules.h"
#include "tolua_fix.h"
#include "utils/LuaBridge.h"

void zw_curl_global_init() { transfer_global_init(); }

namespace {

// Used as the progress function; a nonzero answer makes libcurl stop with
// CURLE_ABORTED_BY_CALLBACK.
int abortCheck(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return zw_curl_aborting() ? 1 : 0;
}

} // namespace

void zw_curl_set_defaults(CURL* curl)
{
    transfer_apply_rules(curl);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortCheck);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
    // libcurl makes no progress calls by default; without this, abortCheck would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

void zw_curl_set_limits(long connectTimeoutSeconds, long stallSeconds)
{
    transfer_set_limits(connectTimeoutSeconds, stallSeconds);
}

void zw_curl_abort_transfers(bool abort) { transfer_abort_all(abort); }

bool zw_curl_aborting() { return transfer_aborting(); }

CURLcode zw_curl_perform(CURL* curl, const std::atomic<bool>* cancel) { return transfer_perform(curl, cancel); }

CURL* zw_curl_new_get(const std::string& url)
{
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    zw_curl_set_defaults(curl);
    return curl;
}

int zw_http_result(CURLcode result, long status)
{
    // Checked before the status, which may already be 200 from a partial reply: a stall after the
    // headers with status 200 gives kHttpNoResponse, not kHttpTransferFailed.
    if (result == CURLE_OPERATION_TIMEDOUT || result == CURLE_ABORTED_BY_CALLBACK) return kHttpNoResponse;
    return zw_http_result(result == CURLE_OK, status);
}

int zw_http_result(bool transferOk, long status)
{
    // For example, CURLE_OK with 404 gives 404, and a failed transfer with status 0 gives
    // kHttpNoResponse.
    if (status == 200) return transferOk ? 0 : kHttpTransferFailed;
    if (status == 0) return kHttpNoResponse;
    return int(status);
}

void zw_call_result_handler(int handler, const std::string& text, int code)
{
    lua_State* L = zw_main_lua_state();
    if (!L) return;
    {
        LuaGuard guard(L);
        if (!lua_checkstack(L, 4)) return;
        toluafix_get_function_by_refid(L, handler);
        if (lua_isfunction(L, -1)) {
            lua_pushlstring(L, text.data(), text.size());
            lua_pushinteger(L, code);
            zw_call_lua_func(L, 2, 0, 0);
        }
    }
    // Released after the guard's scope, whether or not a function was found.
    toluafix_remove_function_by_refid(L, handler);
}

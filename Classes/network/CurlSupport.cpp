#include "network/CurlSupport.h"

#include <mutex>

#include "tolua_fix.h"
#include "utils/LuaBridge.h"

void zw_curl_global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void zw_curl_set_defaults(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

CURL* zw_curl_new_get(const std::string& url)
{
    CURL* curl = curl_easy_init();
    if (!curl) return nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    zw_curl_set_defaults(curl);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 4L);
    return curl;
}

int zw_http_result(bool transferOk, long status)
{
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
    toluafix_remove_function_by_refid(L, handler);
}

#include "network/HttpClientGet.h"

#include <thread>

#include "network/CurlSupport.h"
#include "network/NetServices.h"
#include "tolua_fix.h"
#include "utils/LuaBridge.h"

HttpClientGet sg_httpClientGet;

namespace {

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

int l_sendHttpRequest(lua_State* L)
{
    const char* url = zwlua_tostring(L, 1);
    if (!url) return 0;  // nothing to fetch
    auto* request = new HttpRequest();
    request->url = url;
    const int handler = toluafix_ref_function(L, 2, 0);
    if (handler > 0)
        request->callback = [handler](const std::string& body, int code) { zw_call_result_handler(handler, body, code); };
    sg_httpClientGet.send(request);
    return 0;
}

} // namespace

void HttpClientGet::send(HttpRequest* request)
{
    if (!request) return;
    zw_curl_global_init();
    std::thread(&HttpClientGet::threadOnce, request).detach();
}

void HttpClientGet::threadOnce(HttpRequest* request)
{
    auto* body = new std::string();
    const int code = run(request, body);
    netServices()->performFunctionInMainThread([request, body, code] {
        if (request->callback) request->callback(*body, code);
        delete request;
        delete body;
    });
}

int HttpClientGet::run(HttpRequest* request, std::string* body)
{
    CURL* curl = zw_curl_new_get(request->url);
    if (!curl) return kHttpNoResponse;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return zw_http_result(result == CURLE_OK, status);
}

void lua_register_HttpClientGet_interface(lua_State* L)
{
    if (!L) return;
    lua_register(L, "sendHttpRequest", l_sendHttpRequest);
}

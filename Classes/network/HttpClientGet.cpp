#include "network/HttpClientGet.h"

#include <memory>
#include <thread>

#include "network/CurlSupport.h"
#include "network/NetServices.h"
#include "transfer_rules.h"
#include "tolua_fix.h"
#include "utils/LuaBridge.h"
#include "LuaScriptAccess.h"

HttpClientGet sg_httpClientGet;

namespace {

struct Body {
    std::string* text;
    bool tooLarge = false;
};

// A body past the cap ends the transfer; what arrived is given up, so a server cannot make the
// client hold (and hand the scripts) more than the cap.
size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    if (!transfer_body_fits(body->text->size(), n)) {
        body->tooLarge = true;
        return 0;
    }
    body->text->append(data, n);
    return n;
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
    // Owned by the posted function: a result dropped after the director's end frees them too.
    std::shared_ptr<HttpRequest> owned(request);
    auto body = std::make_shared<std::string>();
    const int code = run(request, body.get());
    netServices()->performFunctionInMainThread([owned, body, code] {
        if (owned->callback) owned->callback(*body, code);
    });
}

int HttpClientGet::run(HttpRequest* request, std::string* body)
{
    // Only the web's schemes: no local files, no other protocols.
    if (!transfer_url_allowed(request->url)) return kHttpNoResponse;
    CURL* curl = zw_curl_new_get(request->url);
    if (!curl) return kHttpNoResponse;
    Body sink{body};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = zw_curl_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (sink.tooLarge) {
        body->clear();
        body->shrink_to_fit();
        return zw_http_result(false, status);
    }
    return zw_http_result(result, status);
}

void lua_register_HttpClientGet_interface(lua_State* L)
{
    if (!L) return;
    lua_script::registerFunction(L, "sendHttpRequest", l_sendHttpRequest);
}

#pragma once
// GET requests for the scripts: each runs with libcurl on a thread of its own; the completion runs
// later on the main thread with the body and the result code.
#include <functional>
#include <string>

#include <lua.hpp>

struct HttpRequest {
    std::string url;
    // (body, result code); may be empty.
    std::function<void(const std::string& body, int code)> callback;
};

class HttpClientGet {
public:
    // Starts a detached thread for the request, which it then owns; returns at once.
    void send(HttpRequest* request);
    // On the request's thread: fetch, then post the completion to the main thread.
    static void threadOnce(HttpRequest* request);
    // Fetches the URL into body; returns the result code.
    static int run(HttpRequest* request, std::string* body);
};

extern HttpClientGet sg_httpClientGet;

// Registers the global `sendHttpRequest(url, function)`.
void lua_register_HttpClientGet_interface(lua_State* L);

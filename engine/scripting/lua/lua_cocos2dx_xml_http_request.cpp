// cc.XMLHttpRequest for scripts: methods, the fields scripts read and write as properties
// (readyState, status, statusText, responseText, response, responseType, timeout,
// withCredentials) and the cc.XMLHTTPREQUEST_RESPONSE_* constants.
#include "LuaBindingMethods.h"
#include "LuaScriptCallbacks.h"
#include "lua_cocos2dx_manual.h"
#include "network/CCXMLHttpRequest.h"

using namespace cocos2d;

namespace {

// Register, lookup and unregister below all use this one handler type, so they must stay in step.
constexpr auto kReadyStateHandler = ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE;

// The ready-state callback of every request made from a script: its registered function, called
// with no arguments.
void callScriptHandler(XMLHttpRequest* request)
{
    // getObjectHandler answers 0 when no script function is registered for this request, and then
    // nothing is called.
    int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(request, kReadyStateHandler);
    if (handler != 0) lua_binding::callHandler(handler, [](lua_State*) { return 0; });
}

XMLHttpRequest* selfOf(lua_State* L) { return lua_binding::selfOf<XMLHttpRequest>(L); }

// Script-made requests come through here, not through create alone, so each one reports its state
// changes to callScriptHandler.
XMLHttpRequest* newRequest()
{
    XMLHttpRequest* request = XMLHttpRequest::create();
    request->setReadyStateCallback(callScriptHandler);
    return request;
}

// open(method, url[, async]): every request is asynchronous, whatever the third argument says.
int lua_XMLHttpRequest_open(lua_State* L)
{
    XMLHttpRequest* self = selfOf(L);
    // argc leaves out self at index 1, so open("GET", url) gives 2, with the arguments at indices
    // 2 and 3.
    int argc = lua_gettop(L) - 1;
    if (argc < 2 || argc > 3) lua_binding::raiseArgCount(L, argc, "2 or 3");
    // lua_isstring also accepts numbers, which lua_tostring then turns into text.
    if (!lua_isstring(L, 2)) lua_binding::raiseArgError(L, 2, "string");
    if (!lua_isstring(L, 3)) lua_binding::raiseArgError(L, 3, "string");
    self->open(lua_tostring(L, 2), lua_tostring(L, 3));
    return 0;
}

// send([body]): the body (a string) goes with POST.
int lua_XMLHttpRequest_send(lua_State* L)
{
    XMLHttpRequest* self = selfOf(L);
    int argc = lua_gettop(L) - 1;
    if (argc > 1) lua_binding::raiseArgCount(L, argc, "0 or 1");
    std::string body;
    // A missing or nil body sends an empty string.
    if (argc == 1 && !lua_isnil(L, 2)) {
        if (!lua_isstring(L, 2)) lua_binding::raiseArgError(L, 2, "string");
        size_t size = 0;
        // Reading with the length keeps a body that contains zero bytes whole; a plain C-string
        // copy would cut it at the first one.
        const char* data = lua_tolstring(L, 2, &size);
        body.assign(data, size);
    }
    self->send(body);
    return 0;
}

int lua_XMLHttpRequest_getResponseHeader(lua_State* L)
{
    XMLHttpRequest* self = selfOf(L);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) lua_binding::raiseArgCount(L, argc, "1");
    if (!lua_isstring(L, 2)) lua_binding::raiseArgError(L, 2, "string");
    std::string value;
    // A header the response lacks comes back as nil, so a script can tell it from one that is
    // present but empty.
    if (!self->getResponseHeader(lua_tostring(L, 2), &value)) {
        lua_pushnil(L);
    } else {
        lua_pushlstring(L, value.data(), value.size());
    }
    return 1;
}

int lua_XMLHttpRequest_registerScriptHandler(lua_State* L)
{
    XMLHttpRequest* self = selfOf(L);
    int argc = lua_gettop(L) - 1;
    if (argc != 1) lua_binding::raiseArgCount(L, argc, "1");
    // Stores the function at argument 2 as this request's ready-state handler, the one
    // callScriptHandler looks up on each state change.
    lua_binding::functionArg(L, 2, 2, self, kReadyStateHandler);
    return 0;
}

int lua_XMLHttpRequest_unregisterScriptHandler(lua_State* L)
{
    // No argument check here: arguments after self are ignored.
    ScriptHandlerMgr::getInstance()->removeObjectHandler(selfOf(L), kReadyStateHandler);
    return 0;
}

// ---- properties: getters take (self), setters (self, value)

XMLHttpRequest* propertySelf(lua_State* L)
{
    // A userdata whose object was destroyed holds a null pointer and raises an error here;
    // luaL_error does not return, so callers never see null.
    auto* self = static_cast<XMLHttpRequest*>(tolua_tousertype(L, 1, nullptr));
    if (self == nullptr) luaL_error(L, "invalid 'cobj' in cc.XMLHttpRequest property");
    return self;
}

int getReadyState(lua_State* L)
{
    lua_pushinteger(L, propertySelf(L)->getReadyState());
    return 1;
}

int getStatus(lua_State* L)
{
    lua_pushinteger(L, lua_Integer(propertySelf(L)->getStatus()));
    return 1;
}

int getStatusText(lua_State* L)
{
    const std::string& text = propertySelf(L)->getStatusText();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int getResponseText(lua_State* L)
{
    // responseText is always the raw data, whatever responseType is set to.
    const std::string& data = propertySelf(L)->getResponseData();
    lua_pushlstring(L, data.data(), data.size());
    return 1;
}

// As the engine 3.2 gives it: text for string, blob and document; the JSON text itself (scripts
// decode it); a table of byte values (1-based) for an array buffer. JSON and array buffers are nil
// until a response arrived.
int getResponse(lua_State* L)
{
    XMLHttpRequest* self = propertySelf(L);
    const std::string& data = self->getResponseData();
    // A response counts as arrived only in the DONE state with a nonzero status; a DONE request
    // with status 0 has nothing to give.
    const bool arrived = self->getReadyState() == XMLHttpRequest::DONE && self->getStatus() != 0;
    switch (self->getResponseType()) {
    case XMLHttpRequest::ResponseType::ARRAY_BUFFER:
        // Returning 0 pushes nothing, which the script reads as nil.
        if (!arrived) return 0;
        // The array part is sized up front; the bytes "AB" become {65, 66}.
        lua_createtable(L, int(data.size()), 0);
        for (size_t i = 0; i < data.size(); ++i) {
            // The unsigned char cast gives bytes above 127 as 128 to 255 rather than as negative
            // numbers.
            lua_pushinteger(L, static_cast<unsigned char>(data[i]));
            lua_rawseti(L, -2, int(i + 1));
        }
        return 1;
    case XMLHttpRequest::ResponseType::JSON:
        if (!arrived) return 0;
        lua_pushlstring(L, data.data(), data.size());
        return 1;
    default:
        // String, blob and document hand back the data even before arrival, so an unfinished
        // request gives whatever is stored so far, possibly empty.
        lua_pushlstring(L, data.data(), data.size());
        return 1;
    }
}

int getResponseType(lua_State* L)
{
    lua_pushinteger(L, int(propertySelf(L)->getResponseType()));
    return 1;
}

int setResponseType(lua_State* L)
{
    XMLHttpRequest* self = propertySelf(L);
    if (!lua_isnumber(L, 2)) return luaL_error(L, "cc.XMLHttpRequest.responseType takes a number");
    int type = i32_from_double(lua_tonumber(L, 2));
    // Only 0 up to the value of JSON pass; anything else raises an error instead of being cast to
    // the enum.
    if (type < 0 || type > int(XMLHttpRequest::ResponseType::JSON)) {
        return luaL_error(L, "cc.XMLHttpRequest.responseType: unknown type %d", type);
    }
    self->setResponseType(XMLHttpRequest::ResponseType(type));
    return 0;
}

int getTimeout(lua_State* L)
{
    lua_pushinteger(L, propertySelf(L)->getTimeout());
    return 1;
}

int setTimeout(lua_State* L)
{
    XMLHttpRequest* self = propertySelf(L);
    if (!lua_isnumber(L, 2)) return luaL_error(L, "cc.XMLHttpRequest.timeout takes a number of seconds");
    double seconds = lua_tonumber(L, 2);
    // Fractions are cut toward zero and out-of-range input becomes 0: 2.9 gives 2, while -1, NaN
    // (every comparison false) and 4294967295 or more give 0.
    self->setTimeout(seconds > 0 && seconds < 4294967295.0 ? unsigned(seconds) : 0u);
    return 0;
}

int getWithCredentials(lua_State* L)
{
    lua_pushboolean(L, propertySelf(L)->getWithCredentials());
    return 1;
}

int setWithCredentials(lua_State* L)
{
    // lua_toboolean treats only nil and false as false, so a number 0 or an empty string turns
    // credentials on.
    propertySelf(L)->setWithCredentials(lua_toboolean(L, 2) != 0);
    return 0;
}

void setHeader(XMLHttpRequest* self, const std::string& field, const std::string& value)
{
    self->setRequestHeader(field, value);
}

// Writes into the table on top of the stack; after tolua_endmodule that is the enclosing module,
// so the constants land beside the class, not inside it.
void setConstant(lua_State* L, const char* name, int value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, name);
}

} // namespace

int lua_register_cocos2dx_XMLHttpRequest(lua_State* L)
{
    using namespace lua_binding;
    defineClass<XMLHttpRequest>(L, "XMLHttpRequest", "cc.XMLHttpRequest", "cc.Ref", {
        {"new", LUA_OVERLOADS(LUA_F(&newRequest))},
        {"open", lua_XMLHttpRequest_open},
        {"send", lua_XMLHttpRequest_send},
        {"abort", LUA_FN(&XMLHttpRequest::abort)},
        {"setRequestHeader", LUA_OVERLOADS(LUA_W(setHeader))},
        {"getResponseHeader", lua_XMLHttpRequest_getResponseHeader},
        {"getAllResponseHeaders", LUA_FN(&XMLHttpRequest::getAllResponseHeaders)},
        {"registerScriptHandler", lua_XMLHttpRequest_registerScriptHandler},
        {"unregisterScriptHandler", lua_XMLHttpRequest_unregisterScriptHandler},
    });
    // The properties go into the class table opened here; the first five get no setter.
    tolua_beginmodule(L, "XMLHttpRequest");
    tolua_variable(L, "readyState", getReadyState, nullptr);
    tolua_variable(L, "status", getStatus, nullptr);
    tolua_variable(L, "statusText", getStatusText, nullptr);
    tolua_variable(L, "responseText", getResponseText, nullptr);
    tolua_variable(L, "response", getResponse, nullptr);
    tolua_variable(L, "responseType", getResponseType, setResponseType);
    tolua_variable(L, "timeout", getTimeout, setTimeout);
    tolua_variable(L, "withCredentials", getWithCredentials, setWithCredentials);
    tolua_endmodule(L);

    // These are the integers responseType accepts and reports.
    setConstant(L, "XMLHTTPREQUEST_RESPONSE_STRING", int(XMLHttpRequest::ResponseType::STRING));
    setConstant(L, "XMLHTTPREQUEST_RESPONSE_ARRAY_BUFFER", int(XMLHttpRequest::ResponseType::ARRAY_BUFFER));
    setConstant(L, "XMLHTTPREQUEST_RESPONSE_BLOB", int(XMLHttpRequest::ResponseType::BLOB));
    setConstant(L, "XMLHTTPREQUEST_RESPONSE_DOCUMENT", int(XMLHttpRequest::ResponseType::DOCUMENT));
    setConstant(L, "XMLHTTPREQUEST_RESPONSE_JSON", int(XMLHttpRequest::ResponseType::JSON));
    return 1;
}

/*
 * Implements the channel SDK manager and its plug-ins without any real SDK behind them.
 * AgentManager is a lazily made singleton whose config comes either from configure or from the
 * package's plughub.json, which init reads. loadAllPlugins then creates only the plug-ins the
 * config enables and copies their function lists and user id into them. Every plug-in operation
 * appends a text line to the manager's mutex-guarded call log, which tests read back through
 * calls. Results meant for the user listener are posted rather than delivered at once, through a
 * settable poster or else the engine scheduler's main-thread queue.
 */
#include "PlugHub.h"

#include <algorithm>

#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "base/CCScheduler.h"
#include "base/CCConsole.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace plughub {

namespace {

const char* const kConfigFile = "plughub.json";

// The singleton lives in a function-local owning pointer, so reset can destroy the manager and the
// next getInstance builds a fresh one.
std::unique_ptr<AgentManager>& instance()
{
    static std::unique_ptr<AgentManager> s;
    return s;
}

// Entries come out in the map's key order: {b:2, a:1} gives "{a=1,b=2}", and an empty map gives
// "{}". The size check works because out holds only "{" until the first entry is added.
std::string joinMap(const StringMap& m)
{
    std::string out = "{";
    for (const auto& kv : m) {
        if (out.size() > 1) {
            out += ",";
        }
        out += kv.first + "=" + kv.second;
    }
    return out + "}";
}

bool contains(const std::vector<std::string>& v, const std::string& name)
{
    return std::find(v.begin(), v.end(), name) != v.end();
}

// The vector is replaced only when the member is an array, and elements that are not strings are
// dropped: ["a", 3, "b"] gives {"a", "b"}. An empty array clears the defaults, while a missing
// member keeps them.
void readStrings(const rapidjson::Value& doc, const char* name, std::vector<std::string>* out)
{
    auto it = doc.FindMember(name);
    if (it == doc.MemberEnd() || !it->value.IsArray()) {
        return;
    }
    out->clear();
    for (const auto& v : it->value.GetArray()) {
        if (v.IsString()) {
            out->push_back(v.GetString());
        }
    }
}

// When the member is missing or not a string, *out is left untouched, so the Config default
// stands; readBool below follows the same rule.
void readString(const rapidjson::Value& doc, const char* name, std::string* out)
{
    auto it = doc.FindMember(name);
    if (it != doc.MemberEnd() && it->value.IsString()) {
        *out = it->value.GetString();
    }
}

void readBool(const rapidjson::Value& doc, const char* name, bool* out)
{
    auto it = doc.FindMember(name);
    if (it != doc.MemberEnd() && it->value.IsBool()) {
        *out = it->value.GetBool();
    }
}

} // namespace

// Examples: ofInt(5) gives "int 5", and ofMap({{"k","v"}}) gives "map {k=v}".
std::string PluginParam::describe() const
{
    switch (kind) {
    case Kind::Text: return "text " + text;
    case Kind::Int: return "int " + std::to_string(integer);
    case Kind::Map: return "map " + joinMap(map);
    }
    // Reached only for a kind value outside the three enumerators.
    return "";
}

// On failure the untouched defaults are returned and, when error is given, it is set to
// rapidjson's message plus the byte offset. On success error is left unchanged, so init's
// emptiness test needs an empty string passed in.
Config Config::fromJson(const std::string& text, std::string* error)
{
    Config c;
    rapidjson::Document doc;
    // Iterative: a file nested however deep is read without recursion.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        if (error) {
            *error = doc.HasParseError() ? std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                                               std::to_string(doc.GetErrorOffset())
                                         : std::string("the text is no JSON object");
        }
        return c;
    }
    readString(doc, "channelId", &c.channelId);
    readString(doc, "customParam", &c.customParam);
    readString(doc, "userId", &c.userId);
    auto plugins = doc.FindMember("plugins");
    // The plug-in switches are read only when "plugins" is an object, so "plugins": true leaves
    // all three at their defaults.
    if (plugins != doc.MemberEnd() && plugins->value.IsObject()) {
        readBool(plugins->value, "user", &c.hasUser);
        readBool(plugins->value, "analytics", &c.hasAnalytics);
        readBool(plugins->value, "push", &c.hasPush);
    }
    readStrings(doc, "userFunctions", &c.userFunctions);
    readStrings(doc, "analyticsFunctions", &c.analyticsFunctions);
    auto code = doc.FindMember("initCode");
    // Only an integer counts here: 1.0 or "1" leaves initCode at 0.
    if (code != doc.MemberEnd() && code->value.IsInt()) {
        c.initCode = code->value.GetInt();
    }
    return c;
}

AgentManager* AgentManager::getInstance()
{
    if (!instance()) {
        instance().reset(new AgentManager());
    }
    return instance().get();
}

// Destroys the manager together with its plug-ins, config, poster and call log; pointers obtained
// from it before the reset must not be used afterwards.
void AgentManager::reset()
{
    instance().reset();
}

void AgentManager::init(const std::string& appKey, const std::string& appSecret,
                        const std::string& privateKey, const std::string& oauthLoginServer)
{
    record("init " + appKey + " " + appSecret + " " + privateKey + " " + oauthLoginServer);
    // The channel this run pretends to be comes from the package's "plughub.json", unless a test
    // configured the stand-in already.
    if (!_configured) {
        std::string text = cocos2d::FileUtils::getInstance()->getStringFromFile(kConfigFile);
        // An unreadable or empty file keeps the current config. On bad JSON the config becomes the
        // defaults, because fromJson returns a default Config. Since _configured stays false, a
        // later init reads the file again.
        if (!text.empty()) {
            std::string error;
            _config = Config::fromJson(text, &error);
            if (!error.empty()) {
                cocos2d::log("%s: %s; the channel defaults apply", kConfigFile, error.c_str());
            }
        }
    }
}

void AgentManager::loadAllPlugins()
{
    record("loadAllPlugins");
    // Each call replaces the plug-ins the config enables, so a replaced UserPlugin loses its
    // listener and its login state.
    if (_config.hasUser) {
        _user.reset(new UserPlugin());
        _user->_functions = _config.userFunctions;
        _user->_userId = _config.userId;
    }
    if (_config.hasAnalytics) {
        _analytics.reset(new AnalyticsPlugin());
        _analytics->_functions = _config.analyticsFunctions;
    }
    if (_config.hasPush) {
        _push.reset(new PushPlugin());
    }
    // The init code is posted. The callback looks up the user plug-in only when it runs, so a
    // listener set after this call, but before the queue runs, still hears it; with hasUser false
    // nothing is reported.
    reportActionResult(_config.initCode, _config.initCode == 0 ? "init success" : "init failed");
}

void AgentManager::unloadAllPlugins()
{
    record("unloadAllPlugins");
    _user.reset();
    _analytics.reset();
    _push.reset();
}

void AgentManager::reportActionResult(int code, const std::string& message)
{
    // Code and message are captured by value, not this, and the manager is fetched again when the
    // callback runs. After a reset or unloadAllPlugins there is no user plug-in, and the report is
    // dropped.
    post([code, message] {
        AgentManager* m = AgentManager::getInstance();
        UserPlugin* user = m->getUserPlugin();
        if (user && user->getActionListener()) {
            user->getActionListener()->onActionResult(user, code, message.c_str());
        }
    });
}

void AgentManager::post(std::function<void()> fn)
{
    // A poster that has been set takes precedence over the engine scheduler, letting tests decide
    // when posted callbacks run.
    if (_poster) {
        _poster(std::move(fn));
        return;
    }
    cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(std::move(fn));
}

void AgentManager::record(const std::string& call)
{
    // calls and clearCalls take the same mutex, and calls returns a copy, so a reader's vector
    // never changes underneath it.
    std::lock_guard<std::mutex> lock(_callsMutex);
    _calls.push_back(call);
}

std::vector<std::string> AgentManager::calls() const
{
    std::lock_guard<std::mutex> lock(_callsMutex);
    return _calls;
}

void AgentManager::clearCalls()
{
    std::lock_guard<std::mutex> lock(_callsMutex);
    _calls.clear();
}

// Login always succeeds and reports code 2. The user id is taken from the config at this moment,
// not from the value loadAllPlugins copied.
void UserPlugin::login()
{
    AgentManager* m = AgentManager::getInstance();
    m->record("user.login");
    _loggedIn = true;
    _userId = m->config().userId; // the user the config says a login yields
    m->reportActionResult(2, "login success");
}

bool UserPlugin::isFunctionSupported(const std::string& name) const
{
    return contains(_functions, name);
}

void UserPlugin::callFunction(const std::string& name)
{
    AgentManager::getInstance()->record("user.call " + name);
    // Only "logout" while logged in changes state and reports code 7; any other name, or logout
    // when logged out, is only recorded.
    if (name == "logout" && _loggedIn) {
        _loggedIn = false;
        AgentManager::getInstance()->reportActionResult(7, "logout");
    }
}

void UserPlugin::callFunction(const std::string& name, const PluginParam& param)
{
    AgentManager::getInstance()->record("user.call " + name + " " + param.describe());
}

void AnalyticsPlugin::startSession() { AgentManager::getInstance()->record("analytics.startSession"); }
void AnalyticsPlugin::stopSession() { AgentManager::getInstance()->record("analytics.stopSession"); }

void AnalyticsPlugin::logEvent(const std::string& name)
{
    AgentManager::getInstance()->record("analytics.logEvent " + name);
}

// For example, logEvent("start", {{"lvl","3"}}) records "analytics.logEvent start {lvl=3}".
void AnalyticsPlugin::logEvent(const std::string& name, const StringMap& params)
{
    AgentManager::getInstance()->record("analytics.logEvent " + name + " " + joinMap(params));
}

bool AnalyticsPlugin::isFunctionSupported(const std::string& name) const
{
    return contains(_functions, name);
}

void AnalyticsPlugin::callFunction(const std::string& name, const StringMap& params)
{
    AgentManager::getInstance()->record("analytics.call " + name + " " + joinMap(params));
}

namespace {
// Joins with commas and no spaces or braces: {"a","b"} gives "a,b", and an empty list gives "".
std::string joinList(const std::vector<std::string>& v)
{
    std::string out;
    for (const auto& s : v) {
        out += (out.empty() ? "" : ",") + s;
    }
    return out;
}
}

// The push operations keep no state; each one only adds its line to the call log.
void PushPlugin::setTags(const std::vector<std::string>& tags) { AgentManager::getInstance()->record("push.setTags " + joinList(tags)); }
void PushPlugin::delTags(const std::vector<std::string>& tags) { AgentManager::getInstance()->record("push.delTags " + joinList(tags)); }
void PushPlugin::setAlias(const std::string& alias) { AgentManager::getInstance()->record("push.setAlias " + alias); }
void PushPlugin::delAlias(const std::string& alias) { AgentManager::getInstance()->record("push.delAlias " + alias); }

} // namespace plughub

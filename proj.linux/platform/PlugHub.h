#pragma once
// A Linux stand-in for the channel's SDK aggregator. It offers the operations the client calls
// (manager set-up, plug-ins that may be absent, function-support queries and calls by name, the
// user-action listener) and answers like the real one: later, on the main thread. It is driven
// by a JSON config file and records every call so tests can check them.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plughub {

typedef std::map<std::string, std::string> StringMap;

// One parameter of a function called by name.
struct PluginParam {
    enum class Kind { Text, Int, Map };
    Kind kind = Kind::Text;
    std::string text;
    int integer = 0;
    StringMap map;

    static PluginParam ofText(const std::string& t) { PluginParam p; p.kind = Kind::Text; p.text = t; return p; }
    static PluginParam ofInt(int i) { PluginParam p; p.kind = Kind::Int; p.integer = i; return p; }
    static PluginParam ofMap(const StringMap& m) { PluginParam p; p.kind = Kind::Map; p.map = m; return p; }
    std::string describe() const;
};

class UserPlugin;

class UserActionListener {
public:
    virtual ~UserActionListener() {}
    virtual void onActionResult(UserPlugin* plugin, int code, const char* message) = 0;
};

class UserPlugin {
public:
    void login();
    bool isLogined() const { return _loggedIn; }
    std::string getUserID() const { return _loggedIn ? _userId : std::string(); }
    bool isFunctionSupported(const std::string& name) const;
    void callFunction(const std::string& name);
    void callFunction(const std::string& name, const PluginParam& param);
    void setActionListener(UserActionListener* listener) { _listener = listener; }
    UserActionListener* getActionListener() const { return _listener; }

private:
    friend class AgentManager;
    std::vector<std::string> _functions;
    std::string _userId;
    bool _loggedIn = false;
    UserActionListener* _listener = nullptr;
};

class AnalyticsPlugin {
public:
    void startSession();
    void stopSession();
    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const StringMap& params);
    bool isFunctionSupported(const std::string& name) const;
    void callFunction(const std::string& name, const StringMap& params);

private:
    friend class AgentManager;
    std::vector<std::string> _functions;
};

class PushPlugin {
public:
    void setTags(const std::vector<std::string>& tags);
    void delTags(const std::vector<std::string>& tags);
    void setAlias(const std::string& alias);
    void delAlias(const std::string& alias);
};

// What the config file says (every member optional):
// {"channelId": "1000", "customParam": "appstore", "userId": "10001",
//  "plugins": {"user": true, "analytics": false, "push": false},
//  "userFunctions": ["showToolBar", "hideToolBar", "enterPlatform"], "analyticsFunctions": [],
//  "initCode": 0}
struct Config {
    std::string channelId = "1000";
    std::string customParam = "appstore";
    std::string userId = "10001";
    bool hasUser = true;
    bool hasAnalytics = false;
    bool hasPush = false;
    std::vector<std::string> userFunctions{"showToolBar", "hideToolBar", "enterPlatform"};
    std::vector<std::string> analyticsFunctions;
    int initCode = 0; // the code reported after the plug-ins are loaded (1 means a failed start)

    // Reads a config from JSON text; members that are missing or of another type keep their defaults.
    // Text that is no JSON object gives the defaults and, when error is given, says why there.
    static Config fromJson(const std::string& text, std::string* error = nullptr);
};

class AgentManager {
public:
    static AgentManager* getInstance();
    // Forgets everything (plug-ins, calls, config), for tests.
    static void reset();

    // Sets the config; without this call, init reads "plughub.json" from the package (defaults
    // when there is none).
    void configure(const Config& config)
    {
        _config = config;
        _configured = true;
    }
    const Config& config() const { return _config; }

    void init(const std::string& appKey, const std::string& appSecret, const std::string& privateKey,
              const std::string& oauthLoginServer);
    // Creates the plug-ins the config names and reports the init code to the user listener, later.
    void loadAllPlugins();
    void unloadAllPlugins();
    std::string getChannelId() const { return _config.channelId; }
    std::string getCustomParam() const { return _config.customParam; }
    UserPlugin* getUserPlugin() { return _user.get(); }
    AnalyticsPlugin* getAnalyticsPlugin() { return _analytics.get(); }
    PushPlugin* getPushPlugin() { return _push.get(); }

    // Makes the user plug-in report `code` to its listener, later, on the main thread.
    void reportActionResult(int code, const std::string& message);

    // How "later, on the main thread" is done: by default through the engine scheduler's queue.
    void setPoster(std::function<void(std::function<void()>)> poster) { _poster = std::move(poster); }

    void record(const std::string& call);
    std::vector<std::string> calls() const;
    void clearCalls();

private:
    AgentManager() = default;
    void post(std::function<void()> fn);

    Config _config;
    bool _configured = false;
    std::unique_ptr<UserPlugin> _user;
    std::unique_ptr<AnalyticsPlugin> _analytics;
    std::unique_ptr<PushPlugin> _push;
    std::function<void(std::function<void()>)> _poster;
    mutable std::mutex _callsMutex;
    std::vector<std::string> _calls;
};

} // namespace plughub

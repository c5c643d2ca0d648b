/*
 * A tracking client. setAccount fixes the index, the optional module and the storage key under
 * which the identity is saved in the defaults, so autoIdentify reuses it on later runs. identify,
 * alias and event each build a Record that starts with the identity and index and ends with the
 * optional properties, ip, timestamp and module. The record is encoded to JSON and queued on one
 * serial queue, whose worker posts it to baseUrl plus the api name. One mutex guards the state:
 * public methods take it and call the Locked helpers. shutdown stops the sending and reports what
 * stayed unsent, and the destructor calls it.
 */
#include "tracker/Brelvane.h"

#include "Uuid.h"
#include "tracker/RecordPoster.h"
#include "tracker/TrackerDefaults.h"

namespace {

const char* const kNoAccount = "brelvane: Haven't set account yet, please call setAccount first.";
const char* const kNoIdentifyYet = "brelvane: Haven't set identify yet, please call autoIdentify or identify first.";
// Must match the "-debug" suffix setAccount appends, so getAccount can strip it.
const size_t kDebugSuffixLength = 6; // "-debug"

} // namespace

Brelvane::Brelvane(Services services) : _services(std::move(services)) {}

Brelvane::~Brelvane()
{
    shutdown();
}

void Brelvane::log(const std::string& text) const
{
    if (_services.log) _services.log(text);
}

// _index is set only by a successful setAccount. The caller holds the mutex.
bool Brelvane::needsAccount()
{
    if (_index) return true;
    log(kNoAccount);
    return false;
}

// An empty account or category leaves every earlier setting unchanged. Account "a" with category
// "c" gives key "__brelvane__a__c__"; in debug mode the index becomes "a-debug".
void Brelvane::setAccount(const std::string& account, const std::string& module, const std::string& catogery,
                          bool debug)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (account.empty()) {
        log("brelvane: Account is empty, need a nonempty string.");
        return;
    }
    if (catogery.empty()) {
        log("brelvane: Catogery is empty, need a nonempty string.");
        return;
    }
    _debug = debug;
    _index = debug ? account + "-debug" : account;
    _module = module.empty() ? std::nullopt : std::optional<std::string>(module);
    _key = generateKey(account, catogery);
    // Without defaults the identity is neither saved nor read back.
    _userDefaultsAvailable = _services.defaults != nullptr;
    if (!_userDefaultsAvailable) log("brelvane: NSUserDefaults is not avaliable, some infomation will be lost.");
    // One send queue for the object's life: sends already queued keep their order.
    if (!_queue) _queue.reset(new SerialQueue());
    // Reset per account, so the first overflow after it sends a notice.
    _errorCount = 0;
}

std::string Brelvane::getAccount()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_index) return std::string();
    // Before setAccount this returns "", and the suffix is stripped only in debug mode.
    if (_debug && _index->size() >= kDebugSuffixLength) return _index->substr(0, _index->size() - kDebugSuffixLength);
    return *_index;
}

bool Brelvane::hasSavedIdentify()
{
    return !getSavedIdentify().empty();
}

std::string Brelvane::getSavedIdentify()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Logs the missing-account message when there is no account.
    if (!needsAccount() || !_key || !_userDefaultsAvailable) return std::string();
    return _services.defaults->get(*_key).value_or(std::string());
}

std::string Brelvane::getIdentify()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _identify.value_or(std::string());
}

// The caller holds the mutex. nullopt removes the saved value, and every change is synchronized at
// once.
void Brelvane::saveIdentify(const std::optional<std::string>& identify)
{
    if (!_key || !_userDefaultsAvailable) return;
    if (identify) {
        _services.defaults->set(*_key, *identify);
    } else {
        _services.defaults->remove(*_key);
    }
    _services.defaults->synchronize();
}

void Brelvane::autoIdentify()
{
    autoIdentifyWithProperties(Properties(), std::string(), std::string());
}

void Brelvane::autoIdentifyWithProperties(const Properties& properties)
{
    autoIdentifyWithProperties(properties, std::string(), std::string());
}

// Does nothing once an identity exists, even with properties. Otherwise it reuses the saved
// identity or makes a fresh UUID.
void Brelvane::autoIdentifyWithProperties(const Properties& properties, const std::string& ip,
                                          const std::string& timestamp)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!needsAccount()) return;
    if (_identify) {
        log("brelvane: Already exists identify, will do nothing.");
        return;
    }
    std::string saved;
    if (_key && _userDefaultsAvailable) saved = _services.defaults->get(*_key).value_or(std::string());
    if (!saved.empty()) {
        // The identity of an earlier run: nothing is sent for it.
        _identify = saved;
        // The empty identity makes identifyLocked send the properties under the reused identity.
        if (!properties.empty()) identifyLocked(std::string(), properties, std::string(), std::string());
        return;
    }
    identifyLocked(generateUUID(), properties, ip, timestamp);
}

void Brelvane::identify(const std::string& identify)
{
    this->identify(identify, Properties(), std::string(), std::string());
}

void Brelvane::identify(const std::string& identify, const Properties& properties)
{
    this->identify(identify, properties, std::string(), std::string());
}

// An empty identity sends the properties under the current one.
void Brelvane::setProperties(const Properties& properties)
{
    identify(std::string(), properties, std::string(), std::string());
}

void Brelvane::identify(const std::string& identify, const Properties& properties, const std::string& ip,
                        const std::string& timestamp)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!needsAccount()) return;
    identifyLocked(identify, properties, ip, timestamp);
}

// An empty identity needs a current one. The current identity with no properties sends nothing, so
// repeats add no records. A new identity is stored and saved before its record is sent.
void Brelvane::identifyLocked(const std::string& identify, const Properties& properties, const std::string& ip,
                              const std::string& timestamp)
{
    if (identify.empty() && properties.empty()) {
        log("brelvane: Identify and properties are both empty, will do nothing.");
        return;
    }
    if (identify.empty()) {
        if (!_identify) {
            log("brelvane: Haven't set identify yet, please specify an identify first.");
            return;
        }
    } else if (_identify && *_identify == identify) {
        if (properties.empty()) return;
    } else {
        _identify = identify;
        saveIdentify(_identify);
    }
    Record record{{"identify", *_identify}, {"index", *_index}};
    if (!properties.empty()) record.emplace_back("properties", properties);
    addTail(&record, ip, timestamp, _module);
    sendLocked(record, "identify");
}

void Brelvane::clearIdentify()
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!needsAccount()) return;
    // The saved value goes too, so the next autoIdentify makes a new UUID.
    _identify.reset();
    saveIdentify(std::nullopt);
}

void Brelvane::alias(const std::string& alias)
{
    this->alias(alias, std::string(), std::string());
}

// The record carries the old identity next to the alias; the alias then becomes the identity and
// is saved. An alias equal to the current identity sends nothing.
void Brelvane::alias(const std::string& alias, const std::string& ip, const std::string& timestamp)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!needsAccount()) return;
    if (!_identify) {
        log(kNoIdentifyYet);
        return;
    }
    if (alias.empty()) {
        log("brelvane: Alias is empty, will do nothing.");
        return;
    }
    if (alias == *_identify) return;
    Record record{{"identify", *_identify}, {"index", *_index}, {"alias", alias}};
    addTail(&record, ip, timestamp, _module);
    _identify = alias;
    saveIdentify(_identify);
    sendLocked(record, "alias");
}

void Brelvane::event(const std::string& name)
{
    event(name, Properties(), std::string(), std::string());
}

void Brelvane::event(const std::string& name, const Properties& properties)
{
    event(name, properties, std::string(), std::string());
}

void Brelvane::event(const std::string& name, const Properties& properties, const std::string& ip,
                     const std::string& timestamp)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (!needsAccount()) return;
    if (!_identify) {
        log(kNoIdentifyYet);
        return;
    }
    if (name.empty()) {
        log("brelvane: Name is empty, will do nothing.");
        return;
    }
    Record record{{"identify", *_identify}, {"index", *_index}, {"name", name}};
    if (!properties.empty()) record.emplace_back("properties", properties);
    addTail(&record, ip, timestamp, _module);
    sendLocked(record, "event");
}

// Empty ip and timestamp are left out, so the server's defaults apply; the tail order is ip,
// timestamp, module.
void Brelvane::addTail(Record* record, const std::string& ip, const std::string& timestamp,
                       const std::optional<std::string>& module)
{
    if (!ip.empty()) record->emplace_back("ip", ip);
    if (!timestamp.empty()) record->emplace_back("timestamp", timestamp);
    if (module) record->emplace_back("module", *module);
}

std::string Brelvane::generateKey(const std::string& account, const std::string& catogery)
{
    if (account.empty() || catogery.empty()) return std::string();
    return "__brelvane__" + account + "__" + catogery + "__";
}

std::string Brelvane::generateUUID()
{
    return platform::new_uuid_text();
}

// 0 before setAccount creates the queue.
size_t Brelvane::getOperationCount()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue ? _queue->operationCount() : 0;
}

void Brelvane::sendBrelvane(const Record& record, const std::string& api)
{
    std::lock_guard<std::mutex> lock(_mutex);
    sendLocked(record, api);
}

// Records are dropped silently before setAccount, which creates the queue, and after shutdown. The
// URL is baseUrl followed by the api name, for example "event".
void Brelvane::sendLocked(const Record& record, const std::string& api)
{
    std::optional<std::string> json = tracker_record_json(record);
    if (!json) {
        log("brelvane: JSON encode error.");
        return;
    }
    if (!_queue || _stopping.load()) return;
    const std::string url = _services.baseUrl + api;
    const std::string body = tracker_escape_body(*json);
    if (_queue->operationCount() < kQueueLimit) {
        _queue->push([this, url, body] { blockedSend(url, body); });
        return;
    }
    // The service is not keeping up: everything waiting is given up, this record included, and
    // the service hears about it once per 500 overflows.
    _queue->cancelWaiting();
    if (_errorCount % static_cast<int>(kQueueLimit) == 0) {
        // The notice travels on its own thread, not through the queue just cleared. _index is set
        // here, because the queue exists only after setAccount.
        Record notice{{"identify", _identify.value_or(std::string())}, {"index", *_index}, {"name", "queueFullError"}};
        if (std::optional<std::string> noticeJson = tracker_record_json(notice)) {
            postNotice(_services.baseUrl + "event", tracker_escape_body(*noticeJson));
        }
    }
    ++_errorCount;
}

// Runs on the queue's worker without the mutex; its counters are atomics. A non-zero post result
// ends the loop.
void Brelvane::blockedSend(const std::string& url, const std::string& body)
{
    // Only a send that got no HTTP response at all is tried again; any answer ends it.
    if (!_services.poster) return;
    for (int attempt = 0; attempt < kAttempts && !_stopping.load(); ++attempt) {
        if (_services.poster->post(url, body, _stopping) != 0) return;
    }
    // A send ended by quitting (or reached only after it) is counted with the records dropped at
    // exit; any other is lost here.
    if (_stopping.load()) {
        ++_abandoned;
        return;
    }
    const size_t failed = ++_failed;
    log("brelvane: A record got no response in " + std::to_string(kAttempts) + " attempts and is dropped (" +
        std::to_string(failed) + " so far).");
}

// Called under the mutex from sendLocked. Each thread holds its own poster reference and a shared
// done flag that the list reads.
void Brelvane::postNotice(const std::string& url, const std::string& body)
{
    // Notices that went out already are joined here; the rest when the object stops.
    for (auto it = _notices.begin(); it != _notices.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = _notices.erase(it);
        } else {
            ++it;
        }
    }
    std::shared_ptr<RecordPoster> poster = _services.poster;
    if (!poster) return;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, poster, url, body, done] {
        poster->post(url, body, _stopping);
        done->store(true);
    });
    _notices.push_back(Notice{std::move(thread), done});
}

// The lock is released before waiting, so other calls are not blocked. The queue, once made, stays
// for the object's life, so the pointer stays valid. Returns true when there is no queue.
bool Brelvane::waitUntilSent(double seconds)
{
    SerialQueue* queue;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        queue = _queue.get();
    }
    return !queue || queue->waitUntilIdle(seconds);
}

size_t Brelvane::shutdown()
{
    // Set before taking the lock, so a post in progress and the retry loop see it at once.
    _stopping.store(true);
    std::lock_guard<std::mutex> lock(_mutex);
    size_t unsent = 0;
    if (_queue) {
        // Records still waiting are dropped here; the one running (and any the worker reached
        // after the stop) ends without sending and is counted once the worker has finished.
        unsent = _queue->shutdown();
        // Exchanged to 0, so a second call, such as the destructor's, does not count them again.
        unsent += _abandoned.exchange(0);
    }
    for (Notice& notice : _notices) notice.thread.join();
    _notices.clear();
    return unsent;
}

#pragma once
// The client of the publisher's collection service: one object per account and category keeps an
// identity (saved in the user defaults, so it survives restarts) and turns identify, alias and
// event calls into JSON records, posted one at a time from a send queue of its own.
//
// Methods may be called from several threads (the event tracker's queue and the main thread): the
// object's state is guarded by one mutex, and the sends run on the send queue's thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tracker/SerialQueue.h"
#include "tracker/TrackerRecord.h"

class RecordPoster;
class TrackerDefaults;

class Brelvane {
public:
    // Where the object's sends go and what it uses. `defaults` may be null (nothing is saved);
    // `log` receives the diagnostics.
    struct Services {
        std::string baseUrl; // the collection service; the api name is appended directly
        std::shared_ptr<RecordPoster> poster;
        std::shared_ptr<TrackerDefaults> defaults;
        std::function<void(const std::string&)> log;
    };

    // Sends waiting or running at which a further record overflows the queue.
    static const size_t kQueueLimit = 500;
    // Attempts of one send while no HTTP response arrives.
    static const int kAttempts = 3;

    explicit Brelvane(Services services);
    ~Brelvane();
    Brelvane(const Brelvane&) = delete;
    Brelvane& operator=(const Brelvane&) = delete;

    void setAccount(const std::string& account, const std::string& module, const std::string& catogery, bool debug);
    std::string getAccount();

    bool hasSavedIdentify();
    std::string getSavedIdentify();
    std::string getIdentify();

    void autoIdentify();
    void autoIdentifyWithProperties(const Properties& properties);
    void autoIdentifyWithProperties(const Properties& properties, const std::string& ip, const std::string& timestamp);

    void identify(const std::string& identify);
    void identify(const std::string& identify, const Properties& properties);
    void setProperties(const Properties& properties);
    void identify(const std::string& identify, const Properties& properties, const std::string& ip,
                  const std::string& timestamp);
    void clearIdentify();

    void alias(const std::string& alias);
    void alias(const std::string& alias, const std::string& ip, const std::string& timestamp);

    void event(const std::string& name);
    void event(const std::string& name, const Properties& properties);
    void event(const std::string& name, const Properties& properties, const std::string& ip,
               const std::string& timestamp);

    static std::string generateKey(const std::string& account, const std::string& catogery);
    static std::string generateUUID();
    // Sends waiting or running in the send queue.
    size_t getOperationCount();
    // Encodes the record and queues its send to the base URL + api.
    void sendBrelvane(const Record& record, const std::string& api);
    // Waits (up to the given seconds) until the send queue is empty; true when it is.
    bool waitUntilSent(double seconds);
    // Records whose send got no response in any of its attempts, and so were given up.
    size_t failedCount() const { return _failed.load(); }
    // Ends a running send now, without waiting for it: lets several transports stop at once before
    // each is shut down.
    void requestStop() { _stopping.store(true); }
    // Stops sending for good: ends a running send soon, drops the waiting ones. Answers the number
    // of records that were waiting or running (and so are not sent).
    size_t shutdown();

private:
    void log(const std::string& text) const;
    bool needsAccount();
    void saveIdentify(const std::optional<std::string>& identify);
    void identifyLocked(const std::string& identify, const Properties& properties, const std::string& ip,
                        const std::string& timestamp);
    void sendLocked(const Record& record, const std::string& api);
    void blockedSend(const std::string& url, const std::string& body);
    void postNotice(const std::string& url, const std::string& body);
    static void addTail(Record* record, const std::string& ip, const std::string& timestamp,
                        const std::optional<std::string>& module);

    Services _services;
    std::mutex _mutex;
    std::optional<std::string> _index;
    std::optional<std::string> _module;
    std::optional<std::string> _key;
    bool _userDefaultsAvailable = false;
    std::unique_ptr<SerialQueue> _queue;
    // Overflow notices go out at once, each on a thread of its own beside the send queue.
    struct Notice {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Notice> _notices;
    int _errorCount = 0;
    std::optional<std::string> _identify;
    bool _debug = false;
    std::atomic<bool> _stopping{false};
    std::atomic<size_t> _failed{0};
    std::atomic<size_t> _abandoned{0};  // sends ended by the stop, not yet counted
};

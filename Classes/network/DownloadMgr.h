#pragma once
// The download queue: one worker thread fetches each requested file into "<path>.temp", creates
// the target directory and moves the file into place; the outcome is reported on the main thread.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <lua.hpp>

struct DownInfo {
    std::string name;
    std::string dir;
    std::string url;
    // (the request, result code); may be empty. Runs on the main thread.
    std::function<void(DownInfo* info, int code)> callback;

    // dir and name joined with one "/" (none added when dir already ends in one).
    std::string path() const;
};

class DownloadMgr {
public:
    static DownloadMgr* getInstace();
    // Stops and deletes the instance, if any; a later getInstace makes a new one.
    static void releaseInstace();

    // Drops every queued request (no completion), aborts the running download (its ".temp"
    // stays) and ends the worker: quitting never waits for a transfer.
    void release();
    // Queues the request (the queue then owns it); refused (and deleted) when null or stopping.
    void pushBack(DownInfo* info);

    // Fetches one request and answers its result code (the worker's job; exposed for tests).
    // The transfer aborts when *cancel becomes true (null: only when the process quits).
    static int download(const DownInfo& info, const std::atomic<bool>* cancel = nullptr);

private:
    DownloadMgr() = default;
    ~DownloadMgr();
    void workerLoop();

    std::thread _worker;
    std::deque<DownInfo*> _queue;
    std::mutex _lock;
    std::condition_variable _wake;
    bool _stopping = false;
    std::atomic<bool> _cancel{false};
};

// Registers the global `pushToDownload(name, dir, url, function)`.
void lua_register_DownloadMgr_interface(lua_State* L);

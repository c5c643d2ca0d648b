#pragma once
// A serial operation queue: one worker thread runs the queued operations one at a time, first in,
// first out. The event tracker queues its work on one, and each tracker transport its sends.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SerialQueue {
public:
    SerialQueue();
    // Drops what still waits and joins the worker once the running operation returns.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // Queues an operation. After shutdown nothing is queued any more and false is returned.
    bool push(std::function<void()> operation);
    // Operations waiting or running.
    size_t operationCount() const;
    // Removes every operation that has not started yet; answers how many were removed.
    size_t cancelWaiting();
    // Waits (up to the given seconds) until nothing waits or runs; true when that happened.
    bool waitUntilIdle(double seconds) const;
    // Stops taking operations, removes those waiting and waits for the running one to return.
    // Answers how many waiting operations were removed. Safe to call more than once.
    size_t shutdown();

private:
    void run();

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::deque<std::function<void()>> _waiting;
    bool _running = false;
    bool _closed = false;
    std::thread _worker;
};

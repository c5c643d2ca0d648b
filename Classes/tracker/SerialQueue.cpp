/*
 * Runs queued closures on one worker thread, started in the constructor. All state sits under one
 * mutex, and one condition variable wakes both the worker and waitUntilIdle. The worker sets
 * _running while an operation executes unlocked, so counts and idleness include it.
 */
#include "tracker/SerialQueue.h"

#include <chrono>

// _worker is declared last, so the mutex, condition variable and flags are built before run starts
// on the new thread.
SerialQueue::SerialQueue() : _worker([this] { run(); }) {}

SerialQueue::~SerialQueue()
{
    shutdown();
}

bool SerialQueue::push(std::function<void()> operation)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_closed) return false;
        _waiting.push_back(std::move(operation));
    }
    _changed.notify_all();
    return true;
}

size_t SerialQueue::operationCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _waiting.size() + (_running ? 1 : 0);
}

size_t SerialQueue::cancelWaiting()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        dropped.swap(_waiting);
    }
    _changed.notify_all();
    // The operations' captures are destroyed here, outside the lock.
    return dropped.size();
}

bool SerialQueue::waitUntilIdle(double seconds) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return _waiting.empty() && !_running; });
}

size_t SerialQueue::shutdown()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _closed = true;
        dropped.swap(_waiting);
    }
    _changed.notify_all();
    // A shutdown reached from inside an operation runs on the worker itself, and a thread cannot
    // join itself, so the join is skipped there.
    if (_worker.joinable() && _worker.get_id() != std::this_thread::get_id()) _worker.join();
    return dropped.size();
}

void SerialQueue::run()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _changed.wait(lock, [this] { return _closed || !_waiting.empty(); });
        if (_waiting.empty()) return; // closed and nothing left
        std::function<void()> operation = std::move(_waiting.front());
        _waiting.pop_front();
        _running = true;
        lock.unlock();
        operation();
        // The closure is destroyed before relocking, so its captures are released without the
        // mutex held.
        operation = nullptr;
        lock.lock();
        _running = false;
        // Wakes waitUntilIdle callers, which check idleness after each operation.
        _changed.notify_all();
    }
}

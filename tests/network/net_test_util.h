#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "network/NetServices.h"
#include "test_util.h"

// Stands in for the engine: a main-thread queue, per-frame updates, recorded dialogs.
struct TestNetServices : NetServices {
    struct Dialog {
        std::string message, title, ok, cancel;
        std::function<void()> onOK, onCancel;
    };

    void performFunctionInMainThread(std::function<void()> fn) override;
    void scheduleUpdate(void* target, std::function<void(float)> update) override;
    void unscheduleUpdate(void* target) override;
    void messageBox2(const char* message, const char* title, const char* okText, const char* cancelText,
                     std::function<void()> onOK, std::function<void()> onCancel) override;
    void messageBox(const char* message, const char* title) override;
    void restartSoftly() override { ++restarts; }
    void endDirector() override { ++ends; }

    // One frame: every update, then the functions posted to the main thread.
    void step();
    void runQueued();
    size_t queued();
    // Runs the queue until at least count functions ran, waiting for other threads (bounded).
    bool runUntil(size_t count, int timeoutMs = 10000);

    std::mutex lock;
    std::vector<std::function<void()>> queue;
    size_t ran = 0;
    std::map<void*, std::function<void(float)>> updates;
    std::vector<Dialog> dialogs;
    std::vector<std::string> messages;
    int restarts = 0;
    int ends = 0;
};

// A TCP server on 127.0.0.1 for one client at a time.
struct LoopbackServer {
    explicit LoopbackServer(int port = 0);
    ~LoopbackServer();
    bool acceptClient(int timeoutMs = 2000);
    void sendBytes(const Bytes& bytes);
    // Reads until count bytes arrived or the time is up.
    Bytes receive(size_t count, int timeoutMs = 2000);
    void closeClient();
    int listenFd = -1;
    int clientFd = -1;
    int port = 0;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

// An HTTP server on 127.0.0.1 answering a few fixed paths, one connection at a time.
struct HttpTestServer {
    HttpTestServer();
    ~HttpTestServer();
    std::string url(const std::string& path) const;
    std::vector<std::string> requests();  // paths seen so far
    int port = 0;

private:
    void serve();
    void answer(int fd, const std::string& path);
    int listenFd = -1;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::mutex lock;
    std::vector<std::string> seen;
};

// A packet on the wire: header (length, second word 0, command) and the body bytes.
Bytes frame(uint32_t command, const Bytes& body);

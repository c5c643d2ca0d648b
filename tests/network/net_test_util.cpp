/*
 * Implements the network test helpers. TestNetServices stands in for the engine: functions posted
 * from any thread go into a mutex-guarded queue that runs only when a test calls step, runQueued
 * or runUntil; per-target updates are kept in a map; dialogs and messages are recorded.
 * LoopbackServer is a bare loopback TCP listener that serves one client at a time. HttpTestServer
 * serves fixed paths on its own thread, one connection at a time, and records every path it saw.
 * frame builds the big-endian packet header that goes in front of a body.
 */
#include "net_test_util.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

void TestNetServices::performFunctionInMainThread(std::function<void()> fn)
{
    // The lock is needed because transfer threads post here while the test thread drains the
    // queue.
    std::lock_guard<std::mutex> hold(lock);
    queue.push_back(std::move(fn));
}

void TestNetServices::scheduleUpdate(void* target, std::function<void(float)> update)
{
    // Each target holds one update; scheduling the same target again replaces the old one.
    updates[target] = std::move(update);
}

void TestNetServices::unscheduleUpdate(void* target) { updates.erase(target); }

void TestNetServices::messageBox2(const char* message, const char* title, const char* okText,
                                  const char* cancelText, std::function<void()> onOK,
                                  std::function<void()> onCancel)
{
    dialogs.push_back({message, title, okText, cancelText, std::move(onOK), std::move(onCancel)});
}

void TestNetServices::messageBox(const char* message, const char* title)
{
    messages.push_back(std::string(title) + ": " + message);
}

void TestNetServices::step()
{
    // The keys are copied first because an update may schedule or unschedule targets, which would
    // invalidate an iterator into the map; each update gets a fixed 1/60 s.
    std::vector<void*> targets;
    for (auto& entry : updates) targets.push_back(entry.first);
    for (void* target : targets) {
        auto it = updates.find(target);
        if (it == updates.end()) continue;
        auto update = it->second;  // the target may unschedule itself
        update(1.0f / 60);
    }
    runQueued();
}

void TestNetServices::runQueued()
{
    std::vector<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> hold(lock);
        // The swap happens under the lock and the calls run outside it, so a function can post
        // again without a deadlock; what it posts runs on the next call.
        now.swap(queue);
    }
    for (auto& fn : now) {
        fn();
        // ran counts across all calls and is never reset, so runUntil compares totals: with ran at
        // 3, runUntil(4) waits for one more.
        ++ran;
    }
}

size_t TestNetServices::queued()
{
    std::lock_guard<std::mutex> hold(lock);
    return queue.size();
}

bool TestNetServices::runUntil(size_t count, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ran < count) {
        runQueued();
        if (ran >= count) break;
        // The deadline is checked only after a drain, and the loop sleeps 2 ms between polls.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

namespace {
int listenOn(int port, int* boundPort)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    // SO_REUSEADDR lets a port be bound again soon after an earlier test closed it.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick the port, and getsockname reads back which one it chose.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    *boundPort = ntohs(a.sin_port);
    return fd;
}

bool waitReadable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    // Returns false both on timeout and on a poll error.
    return poll(&p, 1, timeoutMs) > 0;
}
} // namespace

LoopbackServer::LoopbackServer(int wanted) { listenFd = listenOn(wanted, &port); }

LoopbackServer::~LoopbackServer()
{
    closeClient();
    if (listenFd >= 0) close(listenFd);
}

bool LoopbackServer::acceptClient(int timeoutMs)
{
    // A new client replaces the old one, which is closed first; a timeout of 0 only checks for a
    // pending connection.
    if (listenFd < 0 || !waitReadable(listenFd, timeoutMs)) return false;
    closeClient();
    clientFd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    return clientFd >= 0;
}

void LoopbackServer::sendBytes(const Bytes& bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error result instead of SIGPIPE; sending stops
        // at the first error.
        ssize_t n = send(clientFd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += size_t(n);
    }
}

Bytes LoopbackServer::receive(size_t count, int timeoutMs)
{
    Bytes out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
        if (!waitReadable(clientFd, 20)) continue;
        uint8_t chunk[4096];
        // Each recv is capped to the bytes still wanted, so nothing past count is consumed; on
        // timeout or close fewer bytes come back.
        ssize_t n = recv(clientFd, chunk, std::min(sizeof chunk, count - out.size()), 0);
        if (n <= 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return out;
}

void LoopbackServer::closeClient()
{
    if (clientFd >= 0) close(clientFd);
    clientFd = -1;
}

int closedPort()
{
    int port = 0;
    int fd = listenOn(0, &port);
    // Once this socket is closed, nothing listens on the port.
    close(fd);
    return port;
}

Bytes frame(uint32_t command, const Bytes& body)
{
    // The length counts the 12 header bytes too: command 7 with a 3-byte body gives 00 00 00 0F,
    // 00 00 00 00, 00 00 00 07, then the body; the middle word stays zero from the zero-filled
    // vector.
    const uint32_t length = uint32_t(12 + body.size());
    Bytes out(length, 0);
    for (int i = 0; i < 4; ++i) {
        out[size_t(i)] = uint8_t(length >> (24 - 8 * i));
        out[size_t(8 + i)] = uint8_t(command >> (24 - 8 * i));
    }
    for (size_t i = 0; i < body.size(); ++i) out[12 + i] = body[i];
    return out;
}

HttpTestServer::HttpTestServer()
{
    listenFd = listenOn(0, &port);
    // The thread starts only after listenFd is set; the destructor sets stop, which serve sees
    // within its 20 ms poll.
    thread = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer()
{
    stop = true;
    thread.join();
    close(listenFd);
}

std::string HttpTestServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<std::string> HttpTestServer::requests()
{
    std::lock_guard<std::mutex> hold(lock);
    // Returns a copy taken under the lock, because serve appends from its own thread.
    return seen;
}

void HttpTestServer::serve()
{
    while (!stop) {
        if (!waitReadable(listenFd, 20)) continue;
        int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::string request;
        char chunk[2048];
        // Reads until the blank line that ends the headers, for at most 100 polls of 50 ms; any
        // request body is ignored.
        for (int i = 0; i < 100 && request.find("\r\n\r\n") == std::string::npos; ++i) {
            if (!waitReadable(fd, 50)) continue;
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            request.append(chunk, size_t(n));
        }
        std::string path;
        // The path lies between the first two spaces of the request line: "GET /ok HTTP/1.1" gives
        // "/ok".
        size_t start = request.find(' ');
        if (start != std::string::npos) {
            size_t end = request.find(' ', start + 1);
            path = request.substr(start + 1, end - start - 1);
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            seen.push_back(path);
        }
        answer(fd, path);
        // Shutting down then closing lets the client see the end of the stream, which marks where
        // each Connection: close reply ends and is all /noresponse gets.
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }
}

void HttpTestServer::answer(int fd, const std::string& path)
{
    auto reply = [fd](const std::string& status, const std::string& body, const std::string& extra = "",
                      long contentLength = -1) {
        // A contentLength of 0 or more replaces the real size in the header: /short announces 100
        // but sends 10.
        std::string text = "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: " +
                           std::to_string(contentLength < 0 ? long(body.size()) : contentLength) + "\r\n" + extra +
                           "\r\n" + body;
        send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    };
    if (path == "/ok" || path.rfind("/ok/", 0) == 0) {
        // substr(3) keeps whatever follows "/ok": "/ok/x" answers "hello/x".
        reply("200 OK", "hello" + path.substr(3));
    } else if (path == "/404") {
        reply("404 Not Found", "not here");
    } else if (path == "/short") {
        reply("200 OK", "only ten b", "", 100);
    } else if (path.rfind("/redirect/", 0) == 0) {
        // Offset 10 skips "/redirect/", so /redirect/3 points to /redirect/4; the chain never ends
        // on its own, and only the client's limit stops it.
        int n = std::atoi(path.c_str() + 10);
        reply("302 Found", "", "Location: /redirect/" + std::to_string(n + 1) + "\r\n");
    } else if (path == "/empty") {
        reply("200 OK", "");
    } else if (path == "/zero") {
        reply("200 OK", std::string("a\0b", 3));
    } else if (path == "/noresponse") {
        // closes without a word
    } else {
        reply("500 Internal Server Error", "unknown");
    }
}

#pragma once
// A small HTTP/1.0 server on 127.0.0.1 for tests: fixed answers per path, each connection served
// on its own thread, every request recorded (with its body, when it announces a length). It stops
// (and joins its threads) when destroyed.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        std::map<std::string, std::string> headers;
        // Announce this many bytes but send only `body`, then close (a cut transfer).
        long long announcedLength = -1;
        // Close the connection without answering at all.
        bool noResponse = false;
        // After sending what is asked above (nothing with noResponse), keep the connection open
        // without sending another byte until the server stops: a server that hangs.
        bool stall = false;
        // After `body`, this many more bytes of filler ('x'); -1: filler without end, until the
        // client gives up or the server stops. Counted in the announced length unless that is set
        // (an endless one announces none).
        long long fillBytes = 0;
        // Send `body` one byte at a time, this many milliseconds apart (a server that drips).
        int dripMs = 0;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    int port() const { return _port; }
    std::string url(const std::string& path) const;

    // Answers for a path (without the query). Unknown paths answer 404 "not found".
    void set(const std::string& path, const Response& response);
    void set(const std::string& path, int status, const std::string& body);
    void redirect(const std::string& path, const std::string& location, int status = 302);

    // Every request line's target (path and query), in arrival order.
    std::vector<std::string> requests() const;
    size_t requestCount(const std::string& path) const;

    struct Received {
        std::string method;
        std::string target;
        std::string body;
        std::string head;  // the request line and header lines, without the blank line
    };
    // Every request with its method and body, in arrival order.
    std::vector<Received> received() const;
    // Waits until at least n requests arrived (up to the given seconds); true when they did.
    bool waitForRequests(size_t n, double seconds) const;

    // While held, requests are read and recorded but not answered; release answers them.
    void hold();
    void release();

private:
    void acceptLoop();
    void serve(int fd);

    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _acceptThread;
    mutable std::mutex _mutex;
    std::map<std::string, Response> _routes;
    std::vector<std::string> _requests;
    std::vector<Received> _received;
    bool _held = false;
    mutable std::condition_variable _changed;
    std::vector<std::thread> _workers;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int loopback_unused_port();

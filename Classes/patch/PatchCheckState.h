#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the patch thread reports to the patch check scene. The scene and the thread both hold it
// (shared ownership), so the scene may go away while the thread is still running. Every field is
// atomic; `status` only ever points at constant texts; `done` is stored last, with release order.
struct PatchCheckState {
    std::atomic<const char*> status{""};
    std::atomic<long long> total{0};
    std::atomic<long long> downloaded{0};
    std::atomic<long long> toDownload{0};
    std::atomic<int> count{0};
    std::atomic<int> index{0};
    // 0 no question asked, 1 question shown, 2 the player agreed.
    std::atomic<int> dialogState{0};
    std::atomic<bool> done{false};

    void setStatus(const char* text) { status.store(text, std::memory_order_release); }
    void setCounters(long long t, long long d)
    {
        total.store(t, std::memory_order_relaxed);
        downloaded.store(d, std::memory_order_relaxed);
    }
    void finish() { done.store(true, std::memory_order_release); }
    bool isDone() const { return done.load(std::memory_order_acquire); }
};

// The results of the last version reply that parsed, kept for the Lua boot across soft restarts.
struct PatchCheckResults {
    std::string redirectUrl;
    std::string redirectPrompt;
    bool redirectStopGame = true;
    // Each entry holds the texts "id", "name", "host", "port" and "flag".
    std::vector<std::map<std::string, std::string>> serverList;
};

// A copy of the kept results (safe from any thread).
PatchCheckResults patch_check_get_results();
void patch_check_set_results(const PatchCheckResults& results);

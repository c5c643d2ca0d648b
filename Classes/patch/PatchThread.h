#pragma once
// The patch check: on its own thread it asks the patch server for the version reply, keeps the
// redirect notice and server list for the Lua boot, asks the player before downloading, downloads
// and unpacks the patch files and mounts the patch archives. It reports only through the check
// state and always ends with `done` set.
#include <functional>
#include <memory>
#include <string>

#include "patch/PatchCheckState.h"
#include "patch/PatchMount.h"
#include "patch/PatchStatus.h"
#include "patch/PatchTransfer.h"
#include "patch/PatchUnzip.h"
#include "patch/VersionReply.h"

// The game version sent with the version request and published to the scripts.
#define TULSK_GAME_VERSION "1.3.1"

// Everything one patch check needs, captured on the main thread when the check starts.
struct PatchCheckJob {
    std::shared_ptr<PatchCheckState> state;
    std::string patchServer;  // the version URL (user setting "patch_server")
    std::string channelId;    // given by the SDK aggregator
    bool zezaro = false;      // "&from=zezaro" is added to the query
    std::string patchDir;     // writable path + "patch/", with a trailing "/"

    // Seams with the process defaults; tests shorten the waits.
    std::function<bool()> isReady;          // default: thirdparty_is_ready
    std::function<const char*()> channelName; // default: thirdparty_get_channel_name
    int readyPollMs = 100;
    int readyWaitLimitMs = 10000; // after this the check goes on with empty channel values
    int failurePauseMs = 2000;    // how long a failure stays on screen before `done`
    int dialogPollMs = 100;
    // The whole version request, however slowly the reply comes, ends after this; then the check
    // fails as with an unreachable server.
    int versionDeadlineMs = 30000;
};

// The thread body. Always ends with `done` set. `job` is a heap PatchCheckJob it takes over.
void* download_patch_thread(void* job);

// Runs one check on the calling thread (the thread body without the hand-over).
void run_patch_check(const PatchCheckJob& job);

// Starts the check on a new thread. When the thread cannot be started the state gets the status
// "检查更新失败" and `done`, so the client goes on to its scripts.
void start_patch_check(PatchCheckJob job);

#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rapidjson/document.h"

#include "patch/PatchCheckState.h"

// The game version sent with the version request and published to the scripts.
#define TULSK_GAME_VERSION "1.3.1"

// Status texts of the patch check, shown to the player as they stand.
namespace patch_status {
extern const char* const kChecking;        // "检查版本更新"
extern const char* const kCheckFailed1;    // transfer error of the version request
extern const char* const kCheckFailed2;    // the reply is not JSON
extern const char* const kCheckFailed3;    // HTTP status other than 200
extern const char* const kCannotWrite;     // the local file cannot be created
extern const char* const kDownloading;     // "下载更新文件"
extern const char* const kDownloadFailed1; // transfer error of a download
extern const char* const kDownloadFailed2; // HTTP status other than 200
extern const char* const kFinished;        // "更新完成，正在进入游戏"
extern const char* const kStartFailed;     // "检查更新失败"
}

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

// Transfer callbacks and reply lookups, exposed for tests.
size_t _write_to_buffer(char* data, size_t size, size_t count, void* target);
int _progress_callback(void* state, double dltotal, double dlnow, double ultotal, double ulnow);
std::string getJsonStringElement(const rapidjson::Value& value, const char* name, const std::string& def);
int getJsonIntElement(const rapidjson::Value& value, const char* name, int def);

// Joins the patch directory and a name from the patch server. Refuses (answers false) a name that
// is empty, absolute, has a ".." component, or makes a path longer than 255 bytes.
bool patch_local_path(const std::string& patchDir, const std::string& name, std::string* out);

// The archive path of an entry: patch directory + archName, with one trailing "z" removed.
std::string patch_archive_path(const std::string& patchDir, const std::string& archName);

// Like patch_local_path for an entry's "archName", then with one trailing "z" removed.
bool patch_archive_local_path(const std::string& patchDir, const std::string& archName, std::string* out);

// Parses a version reply: refused (false) when it is not JSON, holds a zero byte, is larger than
// 4 MiB or nests arrays and objects more than 32 deep. Never recurses, whatever the text.
bool patch_parse_version_reply(const std::string& reply, rapidjson::Document* doc);

// What unpacking a downloaded zip package may write.
struct PatchUnpackLimits {
    std::string patchDir;                  // with a trailing "/"
    std::vector<std::string> archivePaths; // the entry's archive, as paths in the patch directory
    long long archSize = 0;                // the entry's "archSize"; 0: no limit beyond the header
    // The bytes all items together may take; 0: only the free space of the patch directory bounds
    // them (it always does).
    unsigned long long maxTotalBytes = 0;
};

// What one downloaded package may unpack to: what its entry declares (the archive's size, or the
// package's size times a generous compression ratio, at least 1 MiB).
unsigned long long patch_unpack_budget(long long size, long long archSize);

// The most bytes a download declared with `size` may bring: the size and a small margin.
unsigned long long patch_download_limit(long long size);

// Unpacks the package into limits.patchDir. Answers the number of item errors (0: every item is
// in place), or -1 when the file is no zip package. A name leaving the patch directory, an item
// with more bytes than its header declares, an archive item larger than a non-zero archSize, or an
// item beyond the total budget or the free space is an item error, and no byte of it beyond the
// limit is written.
int patch_unpack_zip(const std::string& zipPath, const PatchUnpackLimits& limits);

// The redirect notice and server list of a parsed version reply.
PatchCheckResults patch_read_results(const rapidjson::Value& doc);

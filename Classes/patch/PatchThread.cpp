#include "patch/PatchThread.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "base/CCConsole.h"

#include "device_services/ThirdpartySdk.h"
#include "network/CurlSupport.h"
#include "transfer_rules.h"

namespace {

const char* const kDefaultBaseUrl = "http://patch.tulsk.invalid/patch/";
const size_t kMaxUrl = 1023;

// Bits of a patch entry's "flag".
const int kFlagAlwaysDownload = 1; // never take a file already in place
const int kFlagQuiet = 2;          // download without showing counters

void sleepMs(int ms)
{
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

bool isFullUrl(const std::string& file)
{
    return file.compare(0, 7, "http://") == 0 || file.compare(0, 8, "https://") == 0;
}

// The local name of a download: the name itself, or the last path component of a full URL.
std::string localNameOf(const std::string& file)
{
    if (!isFullUrl(file)) {
        return file;
    }
    std::string rest = file.substr(file.find("://") + 3);
    size_t query = rest.find_first_of("?#");
    if (query != std::string::npos) {
        rest.resize(query);
    }
    size_t slash = rest.rfind('/');
    if (slash == std::string::npos) {
        return "";
    }
    return rest.substr(slash + 1);
}

struct ChannelValues {
    std::string name;
    std::string id;
};

// The version request names the channel, which the SDK aggregator knows once it is ready. It is
// waited for, but not forever: after the limit the request goes out with empty channel values.
ChannelValues waitForChannel(const PatchCheckJob& job)
{
    auto isReady = job.isReady ? job.isReady : [] { return thirdparty_is_ready(); };
    for (int waited = 0;; waited += job.readyPollMs) {
        if (isReady()) {
            return {job.channelName ? job.channelName() : thirdparty_get_channel_name(), job.channelId};
        }
        if (waited >= job.readyWaitLimitMs) {
            return {};
        }
        sleepMs(job.readyPollMs);
    }
}

std::string versionUrl(const PatchCheckJob& job, const ChannelValues& channel)
{
    std::string url = job.patchServer + "?v=" TULSK_GAME_VERSION "&s=" + channel.name + "&os=ios&app=" + channel.id;
    if (job.zezaro) {
        url += "&from=zezaro";
    }
    return url;
}

// Asks the patch server for its version reply and parses it into doc. Answers null, or the
// failure status to show. The whole request has a deadline, so a server that drips its reply
// cannot hold the client at the patch check.
const char* askVersion(const PatchCheckJob& job, CURL* curl, const ChannelValues& channel, rapidjson::Document* doc)
{
    patch_show_status(*job.state, patch_status::kChecking);
    std::string reply;
    const PatchTransferResult result =
        patch_fetch_version(curl, versionUrl(job, channel), job.versionDeadlineMs, *job.state, &reply);
    if (result.code != CURLE_OK && !result.tooLarge) {
        if (result.code == CURLE_OPERATION_TIMEDOUT) {
            cocos2d::log("patch check: the version reply took longer than %d ms", job.versionDeadlineMs);
        }
        return patch_status::kCheckFailed1;
    }
    if (result.httpStatus != 200) {
        return patch_status::kCheckFailed3;
    }
    if (result.tooLarge || !patch_parse_version_reply(reply, doc)) {
        cocos2d::log("patch check: the version reply (%zu bytes%s) is no JSON this client reads", reply.size(),
                     result.tooLarge ? ", cut at the size limit" : "");
        return patch_status::kCheckFailed2;
    }
    if (const rapidjson::Value* list = patch_list_of(*doc)) {
        if (!patch_list_sizes_valid(*list)) {
            cocos2d::log("patch check: the version reply lists a size that is negative or no whole number");
            return patch_status::kCheckFailed2;
        }
    }
    return nullptr;
}

// Shows the sum and, when there is something to download, waits until the player agreed (a
// refusal ends the process from the scene).
void waitForApproval(const PatchCheckJob& job, long long sum)
{
    PatchCheckState& state = *job.state;
    patch_show_status(state, patch_status::kChecking);
    if (sum >= 0) {
        state.toDownload.store(sum);
    }
    if (sum > 0) {
        while (state.dialogState.load(std::memory_order_acquire) < 2) {
            sleepMs(job.dialogPollMs);
        }
    }
}

// One entry of the patch list as the check uses it.
struct PatchEntry {
    int flag = 0;
    int archSize = 0;
    int size = 0;
    bool hasArch = false;
    std::string archName;
    std::string archPath; // the archive in the patch directory, one trailing "z" removed
    bool hasFile = false; // "version" and "file" present, and the file's paths usable
    std::string file;
    std::string local;
    std::string url;
};

// Reads an entry. False when the entry names an archive outside the patch directory: it is then
// skipped whole. A file name that would leave the patch directory, or a URL that is too long,
// counts as a missing "file".
bool readEntry(const PatchCheckJob& job, const rapidjson::Value& entry, const std::string& baseUrl, PatchEntry* out)
{
    out->flag = getJsonIntElement(entry, "flag", 0);
    out->archSize = getJsonIntElement(entry, "archSize", 0);
    out->size = getJsonIntElement(entry, "size", 0);
    out->hasArch = patch_json_string(entry, "archName", &out->archName);
    if (out->hasArch && !patch_archive_local_path(job.patchDir, out->archName, &out->archPath)) {
        return false;
    }
    std::string version;
    if (patch_json_string(entry, "version", &version) && patch_json_string(entry, "file", &out->file)) {
        out->url = isFullUrl(out->file) ? out->file : baseUrl + "/" + out->file;
        out->hasFile =
            patch_local_path(job.patchDir, localNameOf(out->file), &out->local) && out->url.size() <= kMaxUrl;
    }
    return true;
}

// The sum the player approves: the declared size of every entry whose archive is not already
// in place. An entry without an archive counts with the size the downloads count down; one whose
// archive lies outside the patch directory is skipped whole and counts nothing.
long long sumDownloadSize(const PatchCheckJob& job, const rapidjson::Value& list, const std::string& baseUrl)
{
    long long sum = 0;
    for (const auto& json : list.GetArray()) {
        PatchEntry entry;
        if (!readEntry(job, json, baseUrl, &entry)) {
            continue;
        }
        if (!entry.hasArch || !patch_archive_valid(entry.archPath, entry.archSize)) {
            sum += entry.size;
        }
    }
    return sum;
}

// Where one patch list entry stands in the list, and what the downloads count down.
struct EntryPosition {
    int index;
    int count;
    long long* remaining;
};

// Shows the download of an entry: loud ones with their place in the list and their counters.
void showDownload(PatchCheckState& state, const EntryPosition& position, bool quiet)
{
    patch_show_status(state, quiet ? patch_status::kChecking : patch_status::kDownloading);
    if (!quiet) {
        state.index.store(position.index + 1);
        state.count.store(position.count);
    }
    if (*position.remaining >= 0) {
        state.toDownload.store(*position.remaining);
    }
}

// Downloads the entry's file into place. Answers null, or the failure status.
const char* downloadFile(const PatchCheckJob& job, CURL* curl, const PatchEntry& entry, const EntryPosition& position)
{
    const bool quiet = (entry.flag & kFlagQuiet) != 0;
    const std::string tmp = patch_temporary_path(entry.local);
    transfer_make_folders(transfer_folder_of(tmp)); // a file "sub/x" comes without its folder
    FILE* out = fopen(tmp.c_str(), "wb");
    if (!out) {
        return patch_status::kCannotWrite;
    }
    showDownload(*job.state, position, quiet);
    // A server that sends more than the entry declared is not trusted with the disk.
    const PatchTransferResult result =
        patch_download_file(curl, entry.url, out, patch_download_limit(entry.size), *job.state, !quiet);
    const bool closed = fclose(out) == 0;
    if (result.tooLarge) {
        cocos2d::log("patch check: \"%s\" went past its declared %d bytes; the download is given up",
                     entry.file.c_str(), entry.size);
    }
    if (result.code != CURLE_OK || !closed || result.httpStatus != 200) {
        remove(tmp.c_str());
        const bool transferFailed = result.code != CURLE_OK || !closed;
        return transferFailed ? patch_status::kDownloadFailed1 : patch_status::kDownloadFailed2;
    }
    if (rename(tmp.c_str(), entry.local.c_str()) != 0) {
        remove(tmp.c_str());
        return patch_status::kCannotWrite;
    }
    return nullptr;
}

// Unpacks a downloaded zip package (kept when an item fails, so the next check finds it again)
// and mounts the entry's archive when it is now in place.
void unpackAndMount(const PatchCheckJob& job, const PatchEntry& entry)
{
    PatchUnpackLimits limits;
    limits.patchDir = job.patchDir;
    limits.maxTotalBytes = patch_unpack_budget(entry.size, entry.archSize);
    if (entry.hasArch) {
        limits.archivePaths = {entry.archPath, job.patchDir + entry.archName};
        limits.archSize = entry.archSize;
    }
    if (patch_unpack_zip(entry.local, limits) == 0) {
        remove(entry.local.c_str());
    }
    if (entry.hasArch && patch_archive_valid(entry.archPath, entry.archSize)) {
        patch_mount_archive(entry.archPath);
    }
}

// Handles one patch list entry: mounts what is already in place, otherwise downloads the file,
// unpacks a zip package and mounts the entry's archive. Answers null, or the failure status that
// ends the check (the entries after it are not looked at).
const char* handleEntry(const PatchCheckJob& job, CURL* curl, const rapidjson::Value& json, const std::string& baseUrl,
                        const EntryPosition& position)
{
    PatchEntry entry;
    if (!readEntry(job, json, baseUrl, &entry)) {
        cocos2d::log("patch check: entry %d names the archive \"%s\" outside the patch directory; skipped",
                     position.index, entry.archName.c_str());
        return nullptr;
    }
    // With any flag set the archive in place is not enough: the entry's file is looked at.
    if (entry.hasArch && entry.flag == 0 && patch_archive_valid(entry.archPath, entry.archSize)) {
        patch_mount_archive(entry.archPath);
        return nullptr;
    }
    if (!entry.hasFile) {
        return nullptr;
    }
    *position.remaining -= entry.size;
    if (!(entry.flag & kFlagAlwaysDownload) && patch_archive_valid(entry.local, entry.size)) {
        patch_mount_archive(entry.local);
        return nullptr;
    }
    if (const char* failure = downloadFile(job, curl, entry, position)) {
        return failure;
    }
    unpackAndMount(job, entry);
    return nullptr;
}

} // namespace

void run_patch_check(const PatchCheckJob& job)
{
    PatchCheckState& state = *job.state;
    const ChannelValues channel = waitForChannel(job);

    // One transfer handle serves the version request and every download.
    PatchCurlHandle curl = patch_curl_handle();
    if (!curl) {
        patch_fail_check(state, patch_status::kCheckFailed1, job.failurePauseMs);
        return;
    }
    transfer_make_folders(job.patchDir);

    rapidjson::Document doc;
    if (const char* failure = askVersion(job, curl.get(), channel, &doc)) {
        patch_fail_check(state, failure, job.failurePauseMs);
        return;
    }
    // The reply's "version" is not used; its redirect notice and server list are kept for the boot.
    const std::string baseUrl = getJsonStringElement(doc, "baseUrl", kDefaultBaseUrl);
    patch_check_set_results(patch_read_results(doc));

    // A reply without a patch list ends the check with nothing to download.
    const rapidjson::Value* list = patch_list_of(doc);
    if (!list) {
        state.finish();
        return;
    }
    const int count = static_cast<int>(list->Size());
    long long remaining = sumDownloadSize(job, *list, baseUrl);
    waitForApproval(job, remaining);
    for (int i = 0; i < count; ++i) {
        const EntryPosition position{i, count, &remaining};
        const rapidjson::Value& entry = (*list)[static_cast<rapidjson::SizeType>(i)];
        if (const char* failure = handleEntry(job, curl.get(), entry, baseUrl, position)) {
            patch_fail_check(state, failure, job.failurePauseMs);
            return;
        }
    }
    patch_report_finished(state, count);
}

void* download_patch_thread(void* arg)
{
    std::unique_ptr<PatchCheckJob> job(static_cast<PatchCheckJob*>(arg));
    run_patch_check(*job);
    return nullptr;
}

void start_patch_check(PatchCheckJob job)
{
    // libcurl's global state is set up once, on the main thread, before any transfer.
    zw_curl_global_init();

    std::shared_ptr<PatchCheckState> state = job.state;
    auto* heapJob = new PatchCheckJob(std::move(job));
    try {
        std::thread(download_patch_thread, heapJob).detach();
    } catch (const std::system_error&) {
        delete heapJob;
        cocos2d::log("patch check: %s", patch_status::kStartFailed);
        state->setStatus(patch_status::kStartFailed);
        state->setCounters(0, 0);
        state->finish();
    }
}

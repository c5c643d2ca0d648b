#include "patch/PatchThread.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <unzip.h>

#include "rapidjson/error/en.h"
#include "rapidjson/reader.h"

#include "base/CCConsole.h"

#include "PatchManager.h"
#include "network/CurlSupport.h"
#include "device_services/ThirdpartySdk.h"

namespace patch_status {
const char* const kChecking = "检查版本更新";
const char* const kCheckFailed1 = "检查版本失败(1)";
const char* const kCheckFailed2 = "检查版本失败(2)";
const char* const kCheckFailed3 = "检查版本失败(3)";
const char* const kCannotWrite = "无法写入更新文件";
const char* const kDownloading = "下载更新文件";
const char* const kDownloadFailed1 = "下载更新文件失败(1)";
const char* const kDownloadFailed2 = "下载更新文件失败(2)";
const char* const kFinished = "更新完成，正在进入游戏";
const char* const kStartFailed = "检查更新失败";
}

namespace {

const char* const kDefaultBaseUrl = "http://patch.tulsk.invalid/patch/";
const size_t kMaxLocalPath = 255;
const size_t kMaxUrl = 1023;
// A version reply lists servers and patches: a few kilobytes. Anything far larger, or nested far
// deeper than its three levels, is no reply of ours and is refused before it can exhaust memory
// or the patch thread's stack.
const size_t kMaxReplyBytes = 4 * 1024 * 1024;
const int kMaxReplyDepth = 32;

std::mutex g_resultsMutex;
PatchCheckResults g_results;

void sleepMs(int ms)
{
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

bool hasMember(const rapidjson::Value& value, const char* name)
{
    return value.IsObject() && value.HasMember(name);
}

bool getJsonString(const rapidjson::Value& value, const char* name, std::string* out)
{
    if (!value.IsObject()) {
        return false;
    }
    auto it = value.FindMember(name);
    if (it == value.MemberEnd() || !it->value.IsString()) {
        return false;
    }
    out->assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

// An archive already mounted from the same file (same inode, size and time) is not opened again.
struct MountedFile {
    dev_t dev;
    ino_t ino;
    off_t size;
    time_t mtime;
};
std::mutex g_mountedMutex;
std::map<std::string, MountedFile> g_mounted;

void mountArchive(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_mountedMutex);
        auto it = g_mounted.find(path);
        if (it != g_mounted.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino
            && it->second.size == st.st_size && it->second.mtime == st.st_mtime) {
            return;
        }
        g_mounted[path] = MountedFile{st.st_dev, st.st_ino, st.st_size, st.st_mtime};
    }
    cocos2d::PatchManager::getInstance()->addPatchFile(path);
}

bool checkArchive(const std::string& path, long long size)
{
    return cocos2d::PatchManager::getInstance()->checkPatchFie(path, static_cast<unsigned long>(size));
}

void makeDirectories(const std::string& dir)
{
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            mkdir(dir.substr(0, pos).c_str(), 0755);
        }
    }
}

// Writes `path` through a temporary file beside it, so an archive that is mounted (and so read
// through an open handle) is never overwritten in place.
std::string temporaryPathFor(const std::string& path)
{
    return path + ".part";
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

// Loud transfers report their bytes to the scene; every transfer aborts when the process quits.
int xferInfo(void* state, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    if (zw_curl_aborting()) {
        return 1;
    }
    if (!state) {
        return 0;
    }
    return _progress_callback(state, static_cast<double>(dltotal), static_cast<double>(dlnow),
                              static_cast<double>(ultotal), static_cast<double>(ulnow));
}

void setProgress(CURL* curl, PatchCheckState* state, bool on)
{
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, xferInfo);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, on ? state : nullptr);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

size_t writeToFile(char* data, size_t size, size_t count, void* file)
{
    return fwrite(data, size, count, static_cast<FILE*>(file));
}

// The bytes an unprivileged writer may still put into the file system holding `dir`.
unsigned long long freeBytes(const std::string& dir)
{
    struct statvfs fs;
    if (statvfs(dir.c_str(), &fs) != 0) {
        return ~0ull; // unknown: the other bounds still hold
    }
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
}

// Writes the current zip item to `out` through a temporary file. The item may hold at most
// `limit` bytes: one byte more is an error, and nothing beyond the limit reaches the disk.
bool writeZipItem(unzFile zip, const std::string& out, unsigned long long limit)
{
    std::string tmp = temporaryPathFor(out);
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) {
        return false;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        fclose(f);
        remove(tmp.c_str());
        return false;
    }
    char buf[4096];
    bool ok = true;
    unsigned long long written = 0;
    for (;;) {
        int n = unzReadCurrentFile(zip, buf, sizeof(buf));
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (static_cast<unsigned long long>(n) > limit - written) {
            ok = false;
            break;
        }
        if (fwrite(buf, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
            ok = false;
            break;
        }
        written += static_cast<unsigned long long>(n);
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) {
        ok = false; // CRC mismatch or a short item: not trusted
    }
    ok = (fclose(f) == 0) && ok;
    if (ok && rename(tmp.c_str(), out.c_str()) == 0) {
        return true;
    }
    remove(tmp.c_str());
    return false;
}

// Unpacks every item of a zip package into the patch directory. Answers the number of items
// that failed (a name that would leave the patch directory counts as a failure, and so does an
// item larger than its header says or an archive item larger than the entry's "archSize").
int unpackZip(unzFile zip, const PatchUnpackLimits& limits)
{
    const std::string& patchDir = limits.patchDir;
    int errors = 0;
    // However honest each item's header, together they may not take more than the entry declared
    // nor more than the disk has room for.
    unsigned long long budget = freeBytes(patchDir);
    if (limits.maxTotalBytes > 0 && limits.maxTotalBytes < budget) {
        budget = limits.maxTotalBytes;
    }
    unsigned long long unpacked = 0;
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
        char name[256];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof(name)) {
            cocos2d::log("patch check: a zip item with an unreadable or overlong name is skipped");
            ++errors;
            rc = unzGoToNextFile(zip);
            continue;
        }
        std::string itemName(name);
        std::string out;
        bool isDir = !itemName.empty() && itemName.back() == '/';
        std::string checked = isDir ? itemName.substr(0, itemName.size() - 1) : itemName;
        if (!patch_local_path(patchDir, checked, &out)) {
            cocos2d::log("patch check: zip item \"%s\" would leave the patch directory; skipped", itemName.c_str());
            ++errors;
        } else if (isDir) {
            if (mkdir(out.c_str(), 0755) != 0) {
                chmod(out.c_str(), 0755);
            }
        } else {
            unsigned long long limit = info.uncompressed_size;
            bool isArchive = !limits.archivePaths.empty()
                             && std::find(limits.archivePaths.begin(), limits.archivePaths.end(), out)
                                    != limits.archivePaths.end();
            if (isArchive && limits.archSize > 0 && static_cast<unsigned long long>(limits.archSize) < limit) {
                limit = static_cast<unsigned long long>(limits.archSize);
            }
            if (info.uncompressed_size > budget - unpacked) {
                cocos2d::log("patch check: zip item \"%s\" (%llu bytes) would unpack the package beyond %llu "
                             "bytes; skipped",
                             itemName.c_str(), static_cast<unsigned long long>(info.uncompressed_size), budget);
                ++errors;
            } else if (info.uncompressed_size > limit || !writeZipItem(zip, out, limit)) {
                cocos2d::log("patch check: zip item \"%s\" cannot be unpacked (unreadable, or larger than %llu "
                             "bytes); skipped",
                             itemName.c_str(), limit);
                ++errors;
            } else {
                unpacked += info.uncompressed_size;
            }
        }
        rc = unzGoToNextFile(zip);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        ++errors;
    }
    return errors;
}

// The version reply, kept to kMaxReplyBytes: a longer one ends the transfer and is refused.
struct ReplyBuffer {
    std::string text;
    bool tooLarge = false;
};

size_t writeReply(char* data, size_t size, size_t count, void* target)
{
    auto* reply = static_cast<ReplyBuffer*>(target);
    if (reply->text.size() + size * count > kMaxReplyBytes) {
        reply->tooLarge = true;
        return 0;
    }
    return _write_to_buffer(data, size, count, &reply->text);
}

// Feeds a document the events of rapidjson's iterative reader (no recursion however deep the
// text), refusing to open more than `limit` arrays and objects inside one another.
template <typename Handler>
struct DepthLimit : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthLimit<Handler>> {
    DepthLimit(Handler& h, int limit) : handler(h), limit(limit) {}
    bool Null() { return handler.Null(); }
    bool Bool(bool b) { return handler.Bool(b); }
    bool Int(int i) { return handler.Int(i); }
    bool Uint(unsigned u) { return handler.Uint(u); }
    bool Int64(int64_t i) { return handler.Int64(i); }
    bool Uint64(uint64_t u) { return handler.Uint64(u); }
    bool Double(double d) { return handler.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return handler.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return handler.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return handler.Key(s, n, copy); }
    bool StartObject() { return ++depth <= limit && handler.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { --depth; return handler.EndObject(n); }
    bool StartArray() { return ++depth <= limit && handler.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { --depth; return handler.EndArray(n); }

    Handler& handler;
    int limit;
    int depth = 0;
};

// Every status the player sees also goes to the log, so a headless run tells how its check went.
void showStatus(PatchCheckState& state, const char* status)
{
    if (state.status.load(std::memory_order_acquire) != status) {
        cocos2d::log("patch check: %s", status);
    }
    state.setStatus(status);
}

// A failure stays on screen for a moment before the client goes on to its scripts.
void failCheck(const PatchCheckJob& job, const char* status)
{
    PatchCheckState& state = *job.state;
    showStatus(state, status);
    state.setCounters(0, 0);
    sleepMs(job.failurePauseMs);
    state.finish();
}

} // namespace

PatchCheckResults patch_check_get_results()
{
    std::lock_guard<std::mutex> lock(g_resultsMutex);
    return g_results;
}

void patch_check_set_results(const PatchCheckResults& results)
{
    std::lock_guard<std::mutex> lock(g_resultsMutex);
    g_results = results;
}

bool patch_parse_version_reply(const std::string& reply, rapidjson::Document* doc)
{
    // A zero byte is never part of JSON text; the reader below would stop there.
    if (reply.size() > kMaxReplyBytes || reply.find('\0') != std::string::npos) {
        return false;
    }
    bool parsed = false;
    auto generator = [&](rapidjson::Document& target) {
        DepthLimit<rapidjson::Document> limited(target, kMaxReplyDepth);
        rapidjson::Reader reader;
        rapidjson::StringStream stream(reply.c_str());
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, limited).IsError();
        return parsed;
    };
    doc->SetNull();
    doc->Populate(generator);
    return parsed;
}

size_t _write_to_buffer(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

int _progress_callback(void* state, double dltotal, double dlnow, double, double)
{
    auto* s = static_cast<PatchCheckState*>(state);
    s->setCounters(static_cast<long long>(dltotal), static_cast<long long>(dlnow));
    return 0;
}

std::string getJsonStringElement(const rapidjson::Value& value, const char* name, const std::string& def)
{
    std::string out;
    return getJsonString(value, name, &out) ? out : def;
}

int getJsonIntElement(const rapidjson::Value& value, const char* name, int def)
{
    if (!value.IsObject()) {
        return def;
    }
    auto it = value.FindMember(name);
    if (it == value.MemberEnd() || !it->value.IsInt()) {
        return def;
    }
    return it->value.GetInt();
}

bool patch_local_path(const std::string& patchDir, const std::string& name, std::string* out)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    std::string path = patchDir + name;
    if (path.size() > kMaxLocalPath) {
        return false;
    }
    *out = path;
    return true;
}

std::string patch_archive_path(const std::string& patchDir, const std::string& archName)
{
    std::string path = patchDir + archName;
    if (!path.empty() && path.back() == 'z') {
        path.pop_back();
    }
    return path;
}

PatchCheckResults patch_read_results(const rapidjson::Value& doc)
{
    PatchCheckResults results;
    if (hasMember(doc, "redirect") && doc["redirect"].IsObject()) {
        const rapidjson::Value& redirect = doc["redirect"];
        results.redirectUrl = getJsonStringElement(redirect, "url", "");
        results.redirectPrompt = getJsonStringElement(redirect, "prompt", "");
        // Only the JSON value false turns the stop off.
        results.redirectStopGame = !(redirect.HasMember("stop") && redirect["stop"].IsFalse());
    }
    if (hasMember(doc, "server_list") && doc["server_list"].IsArray()) {
        for (const auto& entry : doc["server_list"].GetArray()) {
            std::string name;
            std::string host;
            if (!getJsonString(entry, "name", &name) || !getJsonString(entry, "host", &host)) {
                continue;
            }
            std::map<std::string, std::string> server;
            server["id"] = getJsonStringElement(entry, "id", "0");
            server["name"] = name;
            server["host"] = host;
            server["port"] = std::to_string(getJsonIntElement(entry, "port", 9811));
            server["flag"] = std::to_string(getJsonIntElement(entry, "flag", 0));
            results.serverList.push_back(server);
        }
    }
    return results;
}

int patch_unpack_zip(const std::string& zipPath, const PatchUnpackLimits& limits)
{
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip) {
        return -1;
    }
    int errors = unpackZip(zip, limits);
    unzClose(zip);
    return errors;
}

bool patch_archive_local_path(const std::string& patchDir, const std::string& archName, std::string* out)
{
    std::string path;
    if (!patch_local_path(patchDir, archName, &path)) {
        return false;
    }
    *out = patch_archive_path(patchDir, archName);
    return true;
}

namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// A package may unpack to this many times its own size; honest patches (scripts, images,
// archives) stay far below it, while a zip bomb's ratio runs into the hundreds.
const unsigned long long kMaxCompressionRatio = 32;
const unsigned long long kMinUnpackBudget = 1ull << 20;
// A download may run this far past its declared size (a server's rounding), and no farther.
const unsigned long long kDownloadMarginBytes = 64 * 1024;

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

// Asks the patch server for its version reply and parses it into doc. Answers null, or the
// failure status to show. The whole request has a deadline, so a server that drips its reply
// cannot hold the client at the patch check.
const char* askVersion(const PatchCheckJob& job, CURL* curl, const ChannelValues& channel, rapidjson::Document* doc)
{
    PatchCheckState& state = *job.state;
    std::string url = job.patchServer + "?v=" TULSK_GAME_VERSION "&s=" + channel.name + "&os=ios&app=" + channel.id;
    if (job.zezaro) {
        url += "&from=zezaro";
    }
    showStatus(state, patch_status::kChecking);
    state.setCounters(0, 0);
    ReplyBuffer reply;
    zw_curl_set_defaults(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.versionDeadlineMs));
    setProgress(curl, &state, true);
    CURLcode rc = zw_curl_perform(curl);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 0L); // downloads are bounded by their size instead
    long httpStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (rc != CURLE_OK && !reply.tooLarge) {
        if (rc == CURLE_OPERATION_TIMEDOUT) {
            cocos2d::log("patch check: the version reply took longer than %d ms", job.versionDeadlineMs);
        }
        return patch_status::kCheckFailed1;
    }
    if (httpStatus != 200) {
        return patch_status::kCheckFailed3;
    }
    if (reply.tooLarge || !patch_parse_version_reply(reply.text, doc)) {
        cocos2d::log("patch check: the version reply (%zu bytes%s) is no JSON this client reads", reply.text.size(),
                     reply.tooLarge ? ", cut at the size limit" : "");
        return patch_status::kCheckFailed2;
    }
    return nullptr;
}

// The sum the player approves: the declared size of every entry whose archive is not already
// in place. An entry without an archive counts with the size the downloads count down.
long long sumDownloadSize(const PatchCheckJob& job, const rapidjson::Value& list)
{
    long long sum = 0;
    for (const auto& entry : list.GetArray()) {
        std::string archName;
        if (getJsonString(entry, "archName", &archName)) {
            std::string path;
            if (!patch_archive_local_path(job.patchDir, archName, &path)) {
                continue; // refused in the downloads as well
            }
            if (!checkArchive(path, getJsonIntElement(entry, "archSize", 0))) {
                sum += getJsonIntElement(entry, "size", 0);
            }
        } else {
            sum += getJsonIntElement(entry, "size", 0);
        }
    }
    return sum;
}

// Shows the sum and, when there is something to download, waits until the player agreed (a
// refusal ends the process from the scene).
void waitForApproval(const PatchCheckJob& job, long long sum)
{
    PatchCheckState& state = *job.state;
    showStatus(state, patch_status::kChecking);
    state.setCounters(0, 0);
    if (sum >= 0) {
        state.toDownload.store(sum);
    }
    if (sum > 0) {
        while (state.dialogState.load(std::memory_order_acquire) < 2) {
            sleepMs(job.dialogPollMs);
        }
    }
}

// A download's file, and how much it may still take before it counts as failed.
struct DownloadSink {
    FILE* file;
    unsigned long long limit;
    unsigned long long written = 0;
    bool tooLarge = false;
};

size_t writeDownload(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<DownloadSink*>(target);
    const size_t n = size * count;
    if (n > sink->limit - sink->written) {
        sink->tooLarge = true;
        return 0;
    }
    sink->written += n;
    return writeToFile(data, size, count, sink->file);
}

// Where one patch list entry stands in the list, and what the downloads count down.
struct EntryPosition {
    int index;
    int count;
    long long* remaining;
};

// Handles one patch list entry: mounts what is already in place, otherwise downloads the file,
// unpacks a zip package and mounts the entry's archive. Answers null, or the failure status that
// ends the check (the entries after it are not looked at).
const char* downloadEntry(const PatchCheckJob& job, CURL* curl, const rapidjson::Value& entry,
                          const std::string& baseUrl, const EntryPosition& position)
{
    PatchCheckState& state = *job.state;
    const int i = position.index;
    // Bit 0 of the flag: never take a file already in place; bit 1: download quietly.
    const int flag = getJsonIntElement(entry, "flag", 0);
    const int archSize = getJsonIntElement(entry, "archSize", 0);
    std::string archName;
    const bool hasArch = getJsonString(entry, "archName", &archName);
    std::string archPath;
    if (hasArch && !patch_archive_local_path(job.patchDir, archName, &archPath)) {
        // An archive name from the server never leaves the patch directory.
        cocos2d::log("patch check: entry %d names the archive \"%s\" outside the patch directory; skipped", i,
                     archName.c_str());
        return nullptr;
    }
    // With any flag set the archive in place is not enough: the entry's file is looked at.
    if (hasArch && flag == 0 && checkArchive(archPath, archSize)) {
        mountArchive(archPath);
        return nullptr;
    }
    std::string version;
    std::string file;
    if (!getJsonString(entry, "version", &version) || !getJsonString(entry, "file", &file)) {
        return nullptr;
    }
    std::string local;
    const std::string downloadUrl = isFullUrl(file) ? file : baseUrl + "/" + file;
    if (!patch_local_path(job.patchDir, localNameOf(file), &local) || downloadUrl.size() > kMaxUrl) {
        return nullptr; // a name that would leave the patch directory, or too long: as if "file" were missing
    }
    const int size = getJsonIntElement(entry, "size", 0);
    *position.remaining -= size;
    if (!(flag & 1) && checkArchive(local, size)) {
        mountArchive(local);
        return nullptr;
    }

    const std::string tmp = temporaryPathFor(local);
    FILE* out = fopen(tmp.c_str(), "wb");
    if (!out) {
        return patch_status::kCannotWrite;
    }
    const bool quiet = (flag & 2) != 0;
    showStatus(state, quiet ? patch_status::kChecking : patch_status::kDownloading);
    state.setCounters(0, 0);
    if (!quiet) {
        state.index.store(i + 1);
        state.count.store(position.count);
    }
    if (*position.remaining >= 0) {
        state.toDownload.store(*position.remaining);
    }
    // A server that sends more than the entry declared is not trusted with the disk.
    DownloadSink sink{out, patch_download_limit(size)};
    setProgress(curl, &state, !quiet);
    curl_easy_setopt(curl, CURLOPT_URL, downloadUrl.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeDownload);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = zw_curl_perform(curl);
    long httpStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpStatus);
    const bool closed = fclose(out) == 0;
    if (sink.tooLarge) {
        cocos2d::log("patch check: \"%s\" went past its declared %d bytes; the download is given up", file.c_str(),
                     size);
    }
    if (rc != CURLE_OK || !closed || httpStatus != 200) {
        remove(tmp.c_str());
        return rc != CURLE_OK || !closed ? patch_status::kDownloadFailed1 : patch_status::kDownloadFailed2;
    }
    if (rename(tmp.c_str(), local.c_str()) != 0) {
        remove(tmp.c_str());
        return patch_status::kCannotWrite;
    }

    PatchUnpackLimits limits;
    limits.patchDir = job.patchDir;
    limits.maxTotalBytes = patch_unpack_budget(size, archSize);
    if (hasArch) {
        limits.archivePaths = {archPath, job.patchDir + archName};
        limits.archSize = archSize;
    }
    // A package with an item error is kept, so the next check finds it again.
    if (patch_unpack_zip(local, limits) == 0) {
        remove(local.c_str());
    }
    if (hasArch && checkArchive(archPath, archSize)) {
        mountArchive(archPath);
    }
    return nullptr;
}

void reportFinished(PatchCheckState& state, int count)
{
    showStatus(state, patch_status::kFinished);
    state.setCounters(100, 100);
    state.count.store(count);
    state.index.store(count);
    state.toDownload.store(0);
    state.finish();
}

} // namespace

unsigned long long patch_unpack_budget(long long size, long long archSize)
{
    unsigned long long budget = kMinUnpackBudget;
    if (size > 0) {
        budget = std::max(budget, static_cast<unsigned long long>(size) * kMaxCompressionRatio);
    }
    if (archSize > 0) {
        budget = std::max(budget, static_cast<unsigned long long>(archSize));
    }
    return budget;
}

unsigned long long patch_download_limit(long long size)
{
    const unsigned long long declared = size > 0 ? static_cast<unsigned long long>(size) : 0;
    return declared + declared / 16 + kDownloadMarginBytes;
}

void run_patch_check(const PatchCheckJob& job)
{
    PatchCheckState& state = *job.state;
    const ChannelValues channel = waitForChannel(job);

    // One transfer handle serves the version request and every download; it is freed on every way out.
    CurlHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        failCheck(job, patch_status::kCheckFailed1);
        return;
    }
    makeDirectories(job.patchDir);

    rapidjson::Document doc;
    if (const char* failure = askVersion(job, curl.get(), channel, &doc)) {
        failCheck(job, failure);
        return;
    }
    // The reply's "version" is not used; its redirect notice and server list are kept for the boot.
    const std::string baseUrl = getJsonStringElement(doc, "baseUrl", kDefaultBaseUrl);
    patch_check_set_results(patch_read_results(doc));

    // A reply without a patch list ends the check with nothing to download.
    if (!hasMember(doc, "patch_list") || !doc["patch_list"].IsArray()) {
        state.finish();
        return;
    }
    const rapidjson::Value& list = doc["patch_list"];
    const int count = static_cast<int>(list.Size());

    long long remaining = sumDownloadSize(job, list);
    waitForApproval(job, remaining);
    for (int i = 0; i < count; ++i) {
        const EntryPosition position{i, count, &remaining};
        if (const char* failure = downloadEntry(job, curl.get(), list[static_cast<rapidjson::SizeType>(i)], baseUrl,
                                                position)) {
            failCheck(job, failure);
            return;
        }
    }
    reportFinished(state, count);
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

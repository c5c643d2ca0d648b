/*
 * Tests run_patch_check against a loopback HTTP server. Each test sets replies for a version URL
 * and for file paths, runs a job, and then checks four things: the job's shared state (status,
 * counters, dialog state), the files left in the patch directory, what the PatchManager mounts,
 * and which requests the server saw. The fixture builds jobs with millisecond polls and short
 * waits. Its run() answers the player's question from a second thread, so checks that ask do not
 * block. Helper tests call the path, JSON, budget, download-limit, unpack and progress functions
 * directly with tables of cases.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

#include "LoopbackHttpServer.h"
#include "base/CCConsole.h"
#include "network/CurlSupport.h"
#include "patch_fixtures.h"
#include "temp_folder.h"
#include "PatchManager.h"
#include "patch/PatchThread.h"
#include "patch/PatchTransfer.h"
#include "log_capture.h"

namespace {

// Each test gets a fresh temporary folder, a patch directory path under it, and its own loopback
// server.
class PatchThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path();
        patchDir = root + "patch/";
        // Check results outlive a check (see FailedCheckKeepsEarlierResults), so they are cleared
        // here before each test.
        patch_check_set_results(PatchCheckResults());
    }
    // The channel id "1000" and channel name "plughub" show up in the version request as app and
    // s. Readiness is immediate. Waits use 1 ms polls, a 50 ms ready limit and no pause after a
    // failure, so a failing check ends quickly.
    PatchCheckJob job(const std::string& versionUrl)
    {
        PatchCheckJob j;
        j.state = std::make_shared<PatchCheckState>();
        j.patchServer = versionUrl;
        j.channelId = "1000";
        j.patchDir = patchDir;
        j.isReady = [] { return true; };
        j.channelName = [] { return "plughub"; };
        j.readyPollMs = 1;
        // When isReady never returns true, the check gives up waiting after this limit and sends
        // its request anyway (see AggregatorNeverReadyGoesOnWithEmptyChannelValues).
        j.readyWaitLimitMs = 50;
        j.failurePauseMs = 0;
        j.dialogPollMs = 1;
        return j;
    }

    // A version reply with the given patch list entries (JSON objects, comma-separated), whose
    // files come from the server's "/f".
    std::string listReply(const std::string& entries)
    {
        return "{\"baseUrl\":\"" + server.url("/f") + "\",\"patch_list\":[" + entries + "]}";
    }

    // Runs the check; when it asks the player, answers OK.
    void run(const PatchCheckJob& j)
    {
        // The thread starts before the check so it is watching while the check runs. It polls each
        // millisecond, up to 5000 times. Once the check has bytes to download and the dialog state
        // is below 2, it stores 2, the value these tests use as the player's OK.
        // QuestionWaitsForTheAnswer shows the check waiting for that value.
        std::thread agree([&] {
            for (int i = 0; i < 5000 && !j.state->isDone(); ++i) {
                if (j.state->toDownload.load() > 0 && j.state->dialogState.load() < 2) {
                    j.state->dialogState.store(2);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        // run_patch_check blocks the calling thread until the check ends. The join below keeps j
        // alive for as long as the answering thread reads it.
        run_patch_check(j);
        agree.join();
    }

    TempFolder dir;
    // Because root ends in "/", paths are built by plain concatenation, as in patchDir.
    std::string root; // with a trailing "/"
    std::string patchDir;
    LoopbackHttpServer server;
};

} // namespace

TEST_F(PatchThreadTest, VersionReplyFailuresEndWithTheirStatus)
{
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* expected;
    };
    // A 404 ends with kCheckFailed3 and an unparsable body with kCheckFailed2. A JSON reply
    // without a usable patch_list array, or whose root is not an object, leaves the status at
    // kChecking even though the job is done. An empty list ends with kFinished.
    const Case cases[] = {
        {"not found", 404, "{}", patch_status::kCheckFailed3},
        {"not json", 200, "<html>", patch_status::kCheckFailed2},
        {"no patch list", 200, "{\"version\":\"1\"}", patch_status::kChecking},
        {"patch list not an array", 200, "{\"patch_list\":{}}", patch_status::kChecking},
        {"empty patch list", 200, "{\"patch_list\":[]}", patch_status::kFinished},
        {"root not an object", 200, "[1,2]", patch_status::kChecking},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the same path again replaces its reply, so each case runs against a fresh
        // answer.
        server.set("/version.php", c.status, c.body);
        PatchCheckJob j = job(server.url("/version.php"));
        run(j);
        EXPECT_TRUE(j.state->isDone());
        EXPECT_STREQ(c.expected, j.state->status.load());
    }
}

TEST_F(PatchThreadTest, UnreachableServerIsATransferFailure)
{
    // loopback_unused_port gives a port with no listener, so the connection fails. That is
    // kCheckFailed1, with no total ever stored.
    PatchCheckJob j = job("http://127.0.0.1:" + std::to_string(loopback_unused_port()) + "/version.php");
    run(j);
    EXPECT_TRUE(j.state->isDone());
    EXPECT_STREQ(patch_status::kCheckFailed1, j.state->status.load());
    EXPECT_EQ(0, j.state->total.load());
}

TEST_F(PatchThreadTest, RequestCarriesVersionChannelAndZezaro)
{
    server.set("/v.php", 200, "{}");
    PatchCheckJob j = job(server.url("/v.php"));
    j.zezaro = true;
    run(j);
    ASSERT_EQ(1u, server.requests().size());
    // The query carries v=1.3.1, the channel name as s, os=ios and the channel id as app.
    // from=zezaro is added here because j.zezaro is set; the other request below, without it, has
    // no from.
    EXPECT_EQ("/v.php?v=1.3.1&s=plughub&os=ios&app=1000&from=zezaro", server.requests()[0]);
}

TEST_F(PatchThreadTest, AggregatorNeverReadyGoesOnWithEmptyChannelValues)
{
    server.set("/v.php", 200, "{}");
    PatchCheckJob j = job(server.url("/v.php"));
    // The check waits readyWaitLimitMs (50 ms from job()) and then sends the request with s and
    // app left empty.
    j.isReady = [] { return false; };
    run(j);
    ASSERT_EQ(1u, server.requests().size());
    EXPECT_EQ("/v.php?v=1.3.1&s=&os=ios&app=", server.requests()[0]);
}

TEST_F(PatchThreadTest, ServerListAndRedirectAreKept)
{
    server.set("/v.php", 200, R"({
      "redirect": {"url": "http://example.invalid/new", "prompt": "go", "stop": false},
      "server_list": [
        {"name": "one", "host": "10.0.0.1", "port": 80, "flag": 2, "id": "7"},
        {"name": "two", "host": "10.0.0.2", "port": "9000"},
        {"host": "no-name"},
        5
      ]})");
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    PatchCheckResults r = patch_check_get_results();
    EXPECT_EQ("http://example.invalid/new", r.redirectUrl);
    EXPECT_EQ("go", r.redirectPrompt);
    EXPECT_FALSE(r.redirectStopGame);
    // Four list items, two kept: the item without a name and the bare number 5 are dropped.
    // Numbers are kept as decimal text. A missing id or flag becomes "0", and a missing port
    // becomes "9811".
    ASSERT_EQ(2u, r.serverList.size());
    EXPECT_EQ("7", r.serverList[0]["id"]);
    EXPECT_EQ("80", r.serverList[0]["port"]);
    EXPECT_EQ("2", r.serverList[0]["flag"]);
    EXPECT_EQ("0", r.serverList[1]["id"]);
    EXPECT_EQ("9811", r.serverList[1]["port"]); // a port given as text counts as absent
    EXPECT_EQ("0", r.serverList[1]["flag"]);
}

TEST_F(PatchThreadTest, RedirectStopUnlessTheJsonValueFalse)
{
    struct Case {
        const char* stop;
        bool expected;
    };
    // Stop is true unless the key holds the JSON literal false. A missing key, 0 and the string
    // "false" all leave it true.
    const Case cases[] = {{"", true}, {",\"stop\":false", false}, {",\"stop\":0", true}, {",\"stop\":\"false\"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        server.set("/v.php", 200, std::string("{\"redirect\":{\"url\":\"u\",\"prompt\":\"p\"") + c.stop + "}}");
        run(job(server.url("/v.php")));
        EXPECT_EQ(c.expected, patch_check_get_results().redirectStopGame);
    }
}

TEST_F(PatchThreadTest, FailedCheckKeepsEarlierResults)
{
    server.set("/v.php", 200, R"({"server_list":[{"name":"a","host":"h"}]})");
    run(job(server.url("/v.php")));
    // A 500 reply on the second run does not clear the server list stored by the first.
    server.set("/v.php", 500, "");
    run(job(server.url("/v.php")));
    EXPECT_EQ(1u, patch_check_get_results().serverList.size());
}

TEST_F(PatchThreadTest, ZipWithArchiveIsDownloadedUnpackedAndMounted)
{
    std::string archive = makeArchive({{"src/patched.lua", "print('patched')"}});
    // The zip carries the archive as item res.data, plus a directory item and a file inside that
    // directory, which should land under patchDir/sub.
    std::string zip = makeZip(root + "scratch.zip", {{"res.data", archive}, {"sub/", ""}, {"sub/note.txt", "hello"}});
    server.set("/files/pack1.zip", 200, zip);
    // archName names the archive item and archSize its byte length. file names the package under
    // baseUrl, and size is the package's byte length.
    std::string reply = "{\"baseUrl\":\"" + server.url("/files") + "\",\"patch_list\":[{\"archName\":\"res.data\",\"archSize\":"
                        + std::to_string(archive.size()) + ",\"version\":\"2\",\"file\":\"pack1.zip\",\"size\":"
                        + std::to_string(zip.size()) + "}]}";
    server.set("/v.php", 200, reply);

    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_EQ(1, j.state->count.load());
    EXPECT_EQ(1, j.state->index.load());
    EXPECT_EQ(0, j.state->toDownload.load());
    EXPECT_EQ(archive, readFile(patchDir + "res.data"));
    EXPECT_EQ("hello", readFile(patchDir + "sub/note.txt"));
    EXPECT_FALSE(exists(patchDir + "pack1.zip")) << "an unpacked package is deleted";
    // The unpacked archive was mounted, so the manager serves its entry by name with the plain
    // bytes given to makeArchive.
    EXPECT_TRUE(cocos2d::PatchManager::getInstance()->isFileExist("src/patched.lua"));
    cocos2d::Data data = cocos2d::PatchManager::getInstance()->getDataFromFile("src/patched.lua");
    EXPECT_EQ("print('patched')", std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize()));

    // A second check finds the archive in place, downloads nothing and does not open it again.
    // Open handles of the archive itself (other descriptors come and go with the server's threads).
    auto openFiles = [&] {
        int n = 0;
        DIR* dir = opendir("/proc/self/fd");
        while (dirent* e = dir ? readdir(dir) : nullptr) {
            char target[4096];
            std::string link = std::string("/proc/self/fd/") + e->d_name;
            ssize_t len = readlink(link.c_str(), target, sizeof(target) - 1);
            if (len > 0 && std::string(target, static_cast<size_t>(len)) == patchDir + "res.data") {
                ++n;
            }
        }
        if (dir) {
            closedir(dir);
        }
        return n;
    };
    int before = openFiles();
    // Exactly one handle: the archive mounted by the first check stays open.
    EXPECT_EQ(1, before);
    PatchCheckJob again = job(server.url("/v.php"));
    run(again);
    // After the second check the count is the same, so the archive was not opened a second time.
    // The package was requested only once across both checks.
    EXPECT_EQ(before, openFiles());
    EXPECT_STREQ(patch_status::kFinished, again.state->status.load());
    EXPECT_EQ(1u, server.requestCount("/files/pack1.zip"));
    EXPECT_EQ(0, again.state->toDownload.load());
}

TEST_F(PatchThreadTest, ZippedArchiveNameLosesOneTrailingZ)
{
    std::string archive = makeArchive({{"res/z.txt", "zz"}});
    std::string zip = makeZip(root + "scratch.zip", {{"extra.data", archive}});
    server.set("/f/extra.dataz", 200, zip);
    // archName "extra.dataz" loses its last z and names the local file extra.data, which is the
    // zip item's name. That archive is then mounted, with no archSize given.
    server.set("/v.php", 200,
               listReply("{\"archName\":\"extra.dataz\",\"version\":\"1\",\"file\":\"extra.dataz\",\"size\":" +
                         std::to_string(zip.size()) + "}"));
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_TRUE(cocos2d::PatchManager::getInstance()->isFileExist("res/z.txt"));
}

TEST_F(PatchThreadTest, HostileZipItemIsRefusedAndThePackageKept)
{
    // The item named "../escape.txt" must not be written above patchDir. ok.txt beside it is still
    // unpacked, and the check still finishes.
    std::string zip = makeZip(root + "scratch.zip", {{"../escape.txt", "x"}, {"ok.txt", "fine"}});
    server.set("/f/evil.zip", 200, zip);
    server.set("/v.php", 200,
               listReply("{\"version\":\"1\",\"file\":\"evil.zip\",\"size\":" + std::to_string(zip.size()) + "}"));
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_FALSE(exists(root + "escape.txt"));
    EXPECT_EQ("fine", readFile(patchDir + "ok.txt"));
    EXPECT_TRUE(exists(patchDir + "evil.zip")) << "a package with an item error is kept";
}

TEST_F(PatchThreadTest, HostileOrOverlongFileNamesAreSkipped)
{
    // Three names: one climbing out of the directory, one absolute, one of 300 characters. None is
    // fetched, and with nothing left to do the check finishes.
    server.set("/v.php", 200,
               listReply("{\"version\":\"1\",\"file\":\"../../etc/x\",\"size\":1},"
                         "{\"version\":\"1\",\"file\":\"/abs\",\"size\":1},"
                         "{\"version\":\"1\",\"file\":\"" +
                         std::string(300, 'a') + "\",\"size\":1}"));
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_EQ(1u, server.requests().size()) << "nothing but the version request";
}

TEST_F(PatchThreadTest, FullUrlIsStoredUnderItsLastComponent)
{
    server.set("/elsewhere/plain.bin", 200, "payload");
    // This reply has no baseUrl. A file given as a full URL is fetched from that URL and saved as
    // its last path component.
    server.set("/v.php", 200, "{\"patch_list\":[{\"version\":\"1\",\"file\":\"" + server.url("/elsewhere/plain.bin")
                                  + "\",\"size\":7}]}");
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_EQ("payload", readFile(patchDir + "plain.bin"));
}

TEST_F(PatchThreadTest, DownloadFailureStopsTheSecondPass)
{
    std::string archive = makeArchive({{"res/later.txt", "later"}});
    server.set("/f/later.data", 200, archive);
    // The server has no reply set for /f/missing.zip. The failed first download ends the check
    // with kDownloadFailed2 before later.data is requested, and no file or .part file of it is
    // left behind.
    server.set("/v.php", 200,
               listReply("{\"version\":\"1\",\"file\":\"missing.zip\",\"size\":10},"
                         "{\"archName\":\"later.data\",\"version\":\"1\",\"file\":\"later.data\",\"size\":" +
                         std::to_string(archive.size()) + "}"));
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kDownloadFailed2, j.state->status.load());
    EXPECT_EQ(0u, server.requestCount("/f/later.data"));
    EXPECT_FALSE(exists(patchDir + "missing.zip"));
    EXPECT_FALSE(exists(patchDir + "missing.zip.part"));
}

TEST_F(PatchThreadTest, QuestionWaitsForTheAnswer)
{
    server.set("/f/a.bin", 200, "abc");
    server.set("/v.php", 200, listReply("{\"version\":\"1\",\"file\":\"a.bin\",\"size\":3}"));
    // Once the question is up, a twin check whose list sums to 0 runs from start to end (it asks
    // nothing and downloads at once): meanwhile the asking check had as long to download unasked.
    server.set("/f/twin.bin", 200, "");
    server.set("/twin.php", 200, listReply("{\"version\":\"1\",\"file\":\"twin.bin\"}"));
    PatchCheckJob j = job(server.url("/v.php"));
    PatchCheckJob twin = job(server.url("/twin.php"));
    // The twin gets its own patch directory, so its file cannot be confused with the first
    // check's.
    twin.patchDir = root + "twin/";
    // The check runs on its own thread because it blocks on the question, and no answering thread
    // is started here.
    std::thread t([&] { run_patch_check(j); });
    for (int i = 0; i < 5000 && j.state->toDownload.load() != 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run_patch_check(twin);
    EXPECT_STREQ(patch_status::kFinished, twin.state->status.load());
    EXPECT_EQ(1u, server.requestCount("/f/twin.bin"));
    EXPECT_EQ(3, j.state->toDownload.load());
    EXPECT_FALSE(j.state->isDone());
    EXPECT_EQ(0u, server.requestCount("/f/a.bin")) << "nothing is downloaded before the player agrees";
    // Storing 2 is the player's OK. Only after it can the check download a.bin and end.
    j.state->dialogState.store(2);
    t.join();
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_EQ("abc", readFile(patchDir + "a.bin"));
}

TEST(PatchThreadHelpers, SafeLocalPaths)
{
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {
        {"a.zip", true}, {"dir/a.zip", true}, {"..a/b", true}, {"a..", true},
        {"", false}, {"/etc/passwd", false}, {"../a", false}, {"a/../b", false}, {"a/..", false},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(c.ok, patch_local_path("/w/patch/", c.name, &out)) << c.name;
    }
    // Exactly one trailing z is dropped: "res.datazz" keeps one z, and a name without z is kept as
    // it is.
    EXPECT_EQ("/w/patch/res.data", patch_archive_path("/w/patch/", "res.dataz"));
    EXPECT_EQ("/w/patch/res.data", patch_archive_path("/w/patch/", "res.data"));
    EXPECT_EQ("/w/patch/res.dataz", patch_archive_path("/w/patch/", "res.datazz"));
}

TEST(PatchThreadHelpers, JsonLookupsTakeOnlyTheirType)
{
    rapidjson::Document doc;
    doc.Parse(R"({"s": "text", "n": 12, "big": 4294967296, "f": 1.5, "str5": "5"})");
    EXPECT_EQ("text", getJsonStringElement(doc, "s", "d"));
    // A lookup of the wrong type gives the default: the number under "n" is not taken as a string.
    EXPECT_EQ("d", getJsonStringElement(doc, "n", "d"));
    EXPECT_EQ(12, getJsonIntElement(doc, "n", 7));
    // 4294967296 does not fit in 32 bits, 1.5 is not whole and "5" is text, so each gives the
    // default 7.
    EXPECT_EQ(7, getJsonIntElement(doc, "big", 7));
    EXPECT_EQ(7, getJsonIntElement(doc, "f", 7));
    EXPECT_EQ(7, getJsonIntElement(doc, "str5", 7));
    rapidjson::Document arr;
    arr.Parse("[1]");
    // A root that is an array, not an object, gives the default for any key.
    EXPECT_EQ(7, getJsonIntElement(arr, "n", 7));
}

TEST_F(PatchThreadTest, ArchiveNamesOutsideThePatchDirectoryAreSkipped)
{
    // A valid archive lies beside the patch directory; names that reach it must not mount it.
    std::string archive = makeArchive({{"res/outside_escape.txt", "escaped"}});
    // The patch directory must exist so that "../outside.data" from it resolves to a real file
    // beside it.
    mkdir(patchDir.c_str(), 0755);
    std::ofstream(root + "outside.data", std::ios::binary) << archive;
    const std::string size = std::to_string(archive.size());
    // Four ways to reach the same file: a parent step, a parent step with the trailing z that is
    // dropped, a step into sub and out twice, and the absolute path.
    const std::string names[] = {"../outside.data", "../outside.dataz", "sub/../../outside.data",
                                 root + "outside.data"};
    for (const std::string& name : names) {
        // The entry has only an archive, no file to fetch, so a refused name leaves nothing to
        // download and nothing mounted.
        server.set("/v.php", 200, "{\"patch_list\":[{\"archName\":\"" + name + "\",\"archSize\":" + size + "}]}");
        PatchCheckJob j = job(server.url("/v.php"));
        run(j);
        EXPECT_STREQ(patch_status::kFinished, j.state->status.load()) << name;
        EXPECT_EQ(0, j.state->toDownload.load()) << name;
        EXPECT_FALSE(cocos2d::PatchManager::getInstance()->isFileExist("res/outside_escape.txt")) << name;
    }
}

TEST_F(PatchThreadTest, RepliesTooDeepOrTooLargeFailTheCheck)
{
    const std::string deep(300000, '[');
    std::string nested33;
    // 33 nested arrays is one level past the 32 that patch_parse_version_reply accepts.
    for (int i = 0; i < 33; ++i) nested33 += "[";
    for (int i = 0; i < 33; ++i) nested33 += "]";
    const std::string huge = "{\"version\":\"" + std::string(5 * 1024 * 1024, 'v') + "\"}";
    struct Case {
        const char* what;
        std::string reply;
    };
    const Case cases[] = {
        {"300000 unclosed arrays", deep},
        {"300000 closed objects", std::string(300000, '{') + std::string(300000, '}')},
        {"33 nested arrays", nested33},
        {"5 MiB", huge},
        {"a zero byte inside", std::string("{\"patch_list\":[]}\0x", 19)},
    };
    for (const Case& c : cases) {
        server.set("/v.php", 200, c.reply);
        PatchCheckJob j = job(server.url("/v.php"));
        run(j);
        EXPECT_STREQ(patch_status::kCheckFailed2, j.state->status.load()) << c.what;
        EXPECT_TRUE(j.state->isDone()) << c.what;
    }
    // Nesting well within the limit still reads.
    std::string nested8 = "{\"patch_list\":[],\"x\":[[[[[[{}]]]]]]}";
    server.set("/v.php", 200, nested8);
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
}

TEST_F(PatchThreadTest, UnpackingWritesNoMoreThanTheHeadersAndArchSizeAllow)
{
    // The archive is 12 bytes of header, 12 + 18 bytes of index and 4000 bytes of data, 4042 in
    // all, far past the archSize of 100 set below.
    std::string archive = makeArchive({{"res/big_unpack.txt", std::string(4000, 'b')}});
    std::string zip = makeZip(root + "scratch.zip", {{"big.data", archive}, {"small.txt", "ok"}});
    server.set("/f/big.zip", 200, zip);
    // The entry promises an archive of 100 bytes: the item is larger, so it is an item error.
    server.set(
        "/v.php", 200,
        listReply("{\"archName\":\"big.data\",\"archSize\":100,\"version\":\"1\",\"file\":\"big.zip\",\"size\":" +
                  std::to_string(zip.size()) + "}"));
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_FALSE(exists(patchDir + "big.data")) << "nothing larger than archSize is written";
    EXPECT_FALSE(exists(patchDir + "big.data.part"));
    EXPECT_EQ("ok", readFile(patchDir + "small.txt"));
    // small.txt still unpacks. The one refused item keeps the package on disk, and the archive is
    // never mounted.
    EXPECT_TRUE(exists(patchDir + "big.zip")) << "a package with an item error is kept";
    EXPECT_FALSE(cocos2d::PatchManager::getInstance()->isFileExist("res/big_unpack.txt"));
}

TEST(PatchUnpack, AnItemLongerThanItsHeaderSaysIsAnError)
{
    TempFolder dir;
    const std::string patchDir = dir.path() + "patch/";
    mkdir(patchDir.c_str(), 0755);
    // A stored item whose headers declare 4 bytes while 4096 follow: the local header's sizes
    // and the central directory's are rewritten to 4, with a CRC that matches the first 4 bytes.
    const std::string body(4096, 'A');
    // Built by hand: minizip's writer keeps its headers true.
    auto le16 = [](std::string* s, unsigned v) { s->push_back(char(v & 0xff)); s->push_back(char(v >> 8)); };
    auto le32 = [](std::string* s, uint32_t v) { for (int i = 0; i < 4; ++i) s->push_back(char((v >> (8 * i)) & 0xff)); };
    // The checksum covers only the first 4 bytes, so a reader that stops at the declared 4 bytes
    // finds it matches.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), 4));
    const std::string name = "bomb.txt";
    std::string local;
    // Local record: signature, fields, checksum, the two size fields holding 4096 and 4, name
    // length, no extra field. The name and all 4096 bytes follow.
    le32(&local, 0x04034b50); le16(&local, 10); le16(&local, 0); le16(&local, 0); le16(&local, 0); le16(&local, 0);
    le32(&local, crc); le32(&local, 4096); le32(&local, 4); le16(&local, name.size()); le16(&local, 0);
    local += name + body;
    std::string central;
    // The central record repeats the same checksum and sizes, points at offset 0 where the local
    // record starts, and ends with the name.
    le32(&central, 0x02014b50); le16(&central, 20); le16(&central, 10); le16(&central, 0); le16(&central, 0);
    le16(&central, 0); le16(&central, 0); le32(&central, crc); le32(&central, 4096); le32(&central, 4);
    le16(&central, name.size()); le16(&central, 0); le16(&central, 0); le16(&central, 0); le16(&central, 0);
    le32(&central, 0); le32(&central, 0);
    central += name;
    std::string end;
    le32(&end, 0x06054b50); le16(&end, 0); le16(&end, 0); le16(&end, 1); le16(&end, 1);
    // The end record gives the central directory's size and offset. The offset is local.size()
    // because the central record directly follows the local one.
    le32(&end, central.size()); le32(&end, local.size()); le16(&end, 0);
    const std::string zip = local + central + end;
    std::ofstream(dir.path() + "bomb.zip", std::ios::binary) << zip;

    PatchUnpackLimits limits;
    limits.patchDir = patchDir;
    const int errors = patch_unpack_zip(dir.path() + "bomb.zip", limits);
    // Either the item is refused, or no more than its declared 4 bytes reach the disk.
    if (exists(patchDir + "bomb.txt")) {
        EXPECT_EQ(0, errors);
        EXPECT_EQ("AAAA", readFile(patchDir + "bomb.txt"));
    } else {
        EXPECT_EQ(1, errors);
    }
    // A package that cannot be opened returns -1, not an error count.
    EXPECT_EQ(-1, patch_unpack_zip(dir.path() + "missing.zip", limits));
}

TEST(PatchThreadHelpers, ArchiveNamesTakeTheLocalPathRules)
{
    std::string out;
    EXPECT_TRUE(patch_archive_local_path("/w/patch/", "res.dataz", &out));
    EXPECT_EQ("/w/patch/res.data", out);
    // Archive names follow the same rules as local paths; the empty name is refused too.
    for (const char* bad : {"../x.data", "/abs.data", "a/../../x.data", ""}) {
        EXPECT_FALSE(patch_archive_local_path("/w/patch/", bad, &out)) << bad;
    }
}

TEST(PatchThreadHelpers, VersionReplyParseBoundsDepthWithoutRecursion)
{
    rapidjson::Document doc;
    std::string ok32, bad33;
    for (int i = 0; i < 32; ++i) ok32 += "[";
    for (int i = 0; i < 32; ++i) ok32 += "]";
    bad33 = "[" + ok32 + "]";
    // 32 levels parse and 33 fail.
    EXPECT_TRUE(patch_parse_version_reply(ok32, &doc));
    EXPECT_FALSE(patch_parse_version_reply(bad33, &doc));
    EXPECT_TRUE(patch_parse_version_reply(R"({"a":[1,{"b":"c"}]})", &doc));
    ASSERT_TRUE(doc.IsObject());
    EXPECT_STREQ("c", doc["a"][1]["b"].GetString());
    // Text after the first value fails. So do an empty reply and a million opening brackets.
    EXPECT_FALSE(patch_parse_version_reply("{} {}", &doc));
    EXPECT_FALSE(patch_parse_version_reply("", &doc));
    EXPECT_FALSE(patch_parse_version_reply(std::string(1000000, '['), &doc));
}

TEST_F(PatchThreadTest, AVersionReplyDrippedPastTheDeadlineFailsLikeAnUnreachableServer)
{
    // A valid reply, one byte every 50 ms: it would take seconds, and the deadline is 300 ms.
    LoopbackHttpServer::Response drip;
    // 17 bytes of JSON plus 100 spaces makes 117 bytes. At 50 ms each that is 5850 ms, against a
    // 300 ms deadline.
    drip.body = "{\"patch_list\":[]}" + std::string(100, ' ');
    drip.dripMs = 50;
    server.set("/v.php", drip);
    PatchCheckJob j = job(server.url("/v.php"));
    j.versionDeadlineMs = 300;
    run(j);
    EXPECT_TRUE(j.state->isDone());
    EXPECT_STREQ(patch_status::kCheckFailed1, j.state->status.load());
    EXPECT_EQ(0, j.state->total.load());
}

TEST_F(PatchThreadTest, ADownloadPastItsDeclaredSizeIsAFailedDownload)
{
    struct Case {
        const char* name;
        long long fillBytes;
    };
    // -1 as fillBytes is the server that never stops. The 8 MiB case is far past the 1000 declared
    // bytes.
    const Case cases[] = {{"8 MiB for 1000 bytes", 8ll << 20}, {"a server that never stops", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer::Response endless;
        endless.fillBytes = c.fillBytes;
        server.set("/f/big.bin", endless);
        server.set("/v.php", 200, listReply("{\"version\":\"1\",\"file\":\"big.bin\",\"size\":1000}"));
        PatchCheckJob j = job(server.url("/v.php"));
        run(j);
        EXPECT_STREQ(patch_status::kDownloadFailed1, j.state->status.load());
        // A download cut off at its limit leaves neither the file nor its .part file.
        EXPECT_FALSE(exists(patchDir + "big.bin"));
        EXPECT_FALSE(exists(patchDir + "big.bin.part"));
    }
    // The declared size with its margin still arrives whole.
    LoopbackHttpServer::Response fits;
    // Exactly patch_download_limit(1000) bytes are accepted and saved whole, so the limit itself
    // is allowed.
    fits.fillBytes = static_cast<long long>(patch_download_limit(1000));
    server.set("/f/big.bin", fits);
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_EQ(patch_download_limit(1000), readFile(patchDir + "big.bin").size());
}

TEST_F(PatchThreadTest, AZipBombIsRefusedItemByItemAndThePackageKept)
{
    // 40 MiB of zeros pack into a few tens of kilobytes: far past what the entry's size allows.
    const std::string zip = makeZip(root + "scratch.zip", {{"bomb.bin", std::string(40u << 20, '\0')}, {"small.txt", "ok"}});
    // 40 MiB of zeros packs into less than 200 KiB. The entry has no archName, so the zip's size
    // is the only declared size.
    ASSERT_LT(zip.size(), 200u * 1024);
    server.set("/f/bomb.zip", 200, zip);
    server.set("/v.php", 200,
               listReply("{\"version\":\"1\",\"file\":\"bomb.zip\",\"size\":" + std::to_string(zip.size()) + "}"));
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    // The large item is refused without a .part file, small.txt still unpacks, and the package
    // stays on disk.
    EXPECT_FALSE(exists(patchDir + "bomb.bin"));
    EXPECT_FALSE(exists(patchDir + "bomb.bin.part"));
    EXPECT_EQ("ok", readFile(patchDir + "small.txt"));
    EXPECT_TRUE(exists(patchDir + "bomb.zip")) << "a package with an item error is kept";
}

TEST(PatchThreadHelpers, UnpackBudgetFollowsTheDeclaredSizes)
{
    struct Case {
        long long size;
        long long archSize;
        unsigned long long budget;
    };
    const Case cases[] = {
        {0, 0, 1u << 20},                  // nothing declared: 1 MiB
        {-5, -5, 1u << 20},                // nonsense declared: the same
        {1000, 0, 1u << 20},               // a small package
        {1 << 20, 0, 32ull << 20},         // 32 times the package
        {1000, 300ll << 20, 300ull << 20}, // the archive the entry promises
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.budget, patch_unpack_budget(c.size, c.archSize)) << c.size << " " << c.archSize;
    }
    // The download limit is the declared size plus a margin: 64 KiB for 0 bytes, and 1600 + 100 +
    // 65536 = 67236 for 1600 bytes.
    EXPECT_EQ(64u * 1024, patch_download_limit(0));
    EXPECT_EQ(1600u + 100 + 64 * 1024, patch_download_limit(1600));
}

TEST_F(PatchThreadTest, Flag1DownloadsOverAFileAlreadyInPlace)
{
    const std::string present = makeArchive({{"res/flag.txt", "old"}});
    const std::string fresh = makeArchive({{"res/flag.txt", "new"}});
    // The two archives differ only in content, so the entry's declared size fits both and only the
    // flag differs between rounds.
    ASSERT_EQ(present.size(), fresh.size());
    server.set("/f/flag.data", 200, fresh);
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        mkdir(patchDir.c_str(), 0755);
        // The old copy is written again before each round, so the flag 1 round also starts from
        // the file already in place.
        std::ofstream(patchDir + "flag.data", std::ios::binary) << present;
        const size_t before = server.requestCount("/f/flag.data");
        server.set("/v.php", 200,
                   listReply("{\"version\":\"1\",\"file\":\"flag.data\",\"flag\":" + std::to_string(flag) +
                             ",\"size\":" + std::to_string(present.size()) + "}"));
        PatchCheckJob j = job(server.url("/v.php"));
        run(j);
        EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
        // Flag 0 keeps the file in place with no request; flag 1 fetches the fresh copy and
        // overwrites it.
        EXPECT_EQ(flag == 1 ? 1u : 0u, server.requestCount("/f/flag.data") - before);
        EXPECT_EQ(flag == 1 ? fresh : present, readFile(patchDir + "flag.data"));
    }
}

TEST_F(PatchThreadTest, Flag2DownloadsQuietlyWhileTheDownloadRuns)
{
    // The file's server sends 3 of its 1000 bytes and then nothing: the downloads stay running
    // while their states are looked at.
    LoopbackHttpServer::Response stalled;
    stalled.body = "abc";
    // The server announces 1000 bytes, sends "abc" and then stalls, so both downloads stay
    // running.
    stalled.announcedLength = 1000;
    stalled.stall = true;
    server.set("/f/q.bin", stalled);
    auto reply = [&](int flag) {
        return listReply("{\"version\":\"1\",\"file\":\"q.bin\",\"flag\":" + std::to_string(flag) + ",\"size\":1000}");
    };
    server.set("/quiet.php", 200, reply(2));
    server.set("/loud.php", 200, reply(0));
    PatchCheckJob quiet = job(server.url("/quiet.php"));
    PatchCheckJob loud = job(server.url("/loud.php"));
    // The loud check gets its own directory, so the two downloads do not write the same file.
    loud.patchDir = root + "loud/";
    auto waitFor = [](const std::function<bool()>& done) {
        for (int i = 0; i < 6000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };

    std::thread quietCheck([&] { run(quiet); });
    // Wait until the quiet check's request has reached the server.
    waitFor([&] { return server.requestCount("/f/q.bin") == 1; });
    // With the quiet download under way, a loud one of the same file starts and shows its
    // counters: by then the quiet one had the same bytes to report, had it reported any.
    // The version reply moves the loud check's counters too, before they are cleared for the
    // download: only counters seen once the file's request is in are the download's.
    std::thread loudCheck([&] { run(loud); });
    waitFor([&] { return server.requestCount("/f/q.bin") == 2 && loud.state->downloaded.load() >= 3; });
    EXPECT_EQ(2u, server.requestCount("/f/q.bin"));
    EXPECT_STREQ(patch_status::kDownloading, loud.state->status.load());
    EXPECT_EQ(1000, loud.state->total.load());
    EXPECT_EQ(3, loud.state->downloaded.load());
    EXPECT_EQ(1, loud.state->index.load());
    EXPECT_EQ(1, loud.state->count.load());
    // With flag 2 the quiet check shows nothing: the status stays kChecking and every counter
    // stays at 0, while the loud check shows 3 of 1000 bytes for entry 1 of 1.
    EXPECT_STREQ(patch_status::kChecking, quiet.state->status.load());
    EXPECT_EQ(0, quiet.state->total.load());
    EXPECT_EQ(0, quiet.state->downloaded.load());
    EXPECT_EQ(0, quiet.state->index.load());
    EXPECT_EQ(0, quiet.state->count.load());
    EXPECT_FALSE(quiet.state->isDone());
    EXPECT_FALSE(loud.state->isDone());

    // Aborting the stalled transfers lets both checks end. The switch is cleared afterwards so
    // later transfers can run.
    zw_curl_abort_transfers(true);
    quietCheck.join();
    loudCheck.join();
    zw_curl_abort_transfers(false);
    EXPECT_STREQ(patch_status::kDownloadFailed1, quiet.state->status.load());
    EXPECT_STREQ(patch_status::kDownloadFailed1, loud.state->status.load());
}

TEST_F(PatchThreadTest, ABaseUrlOfAnotherSchemeReachesNothing)
{
    // A plain TCP listener stands for whatever a foreign scheme would be made to talk to.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, listen(listener, 4));
    socklen_t length = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);
    const std::string port = std::to_string(ntohs(addr.sin_port));
    zw_curl_set_limits(2, 2);  // should it connect after all, it gives up soon
    // Each scheme ends the check with kDownloadFailed1.
    for (const std::string scheme : {"gopher", "dict", "ftp"}) {
        SCOPED_TRACE(scheme);
        server.set("/v.php", 200, "{\"baseUrl\":\"" + scheme + "://127.0.0.1:" + port + "/1\",\"patch_list\":[{\"version\":\"1\","
                                      "\"file\":\"x.bin\",\"size\":4}]}");
        PatchCheckJob j = job(server.url("/v.php"));
        run(j);
        EXPECT_STREQ(patch_status::kDownloadFailed1, j.state->status.load());
        pollfd p{listener, POLLIN, 0};
        // poll with a timeout of 0 returns 0 only when no connection is waiting on the listener.
        EXPECT_EQ(0, poll(&p, 1, 0)) << "a transfer reached the listener";
    }
    // The limits are set back to 15 and 30 for the tests that follow.
    zw_curl_set_limits(15, 30);
    close(listener);
}

// A byte count that is negative, fractional or text makes the reply malformed: 1 MiB and -1 MiB
// would sum to 0, so the player would never be asked while 1 MiB is downloaded.
TEST_F(PatchThreadTest, APatchListWithABadSizeIsAMalformedReply)
{
    struct Case {
        const char* name;
        const char* secondEntry; // beside an entry of 1 MiB
    };
    const Case cases[] = {
        {"negative size", "{\"version\":\"1\",\"file\":\"b.bin\",\"size\":-1048576}"},
        {"fractional size", "{\"version\":\"1\",\"file\":\"b.bin\",\"size\":0.5}"},
        {"size as text", "{\"version\":\"1\",\"file\":\"b.bin\",\"size\":\"1048576\"}"},
        {"size beyond 32 bits", "{\"version\":\"1\",\"file\":\"b.bin\",\"size\":4294967296}"},
        {"negative archive size", "{\"archName\":\"b.data\",\"archSize\":-1,\"version\":\"1\",\"file\":\"b.bin\"}"},
    };
    server.set("/f/a.bin", 200, std::string(1048576, 'a'));
    server.set("/f/b.bin", 200, "b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.set("/v.php", 200,
                   listReply(std::string("{\"version\":\"1\",\"file\":\"a.bin\",\"size\":1048576},") + c.secondEntry));
        PatchCheckJob j = job(server.url("/v.php"));
        run(j);
        EXPECT_STREQ(patch_status::kCheckFailed2, j.state->status.load());
        // The bad size fails the whole reply before any question is asked or any byte is counted.
        // The server then sees no request for either file.
        EXPECT_EQ(0, j.state->dialogState.load()) << "no question is asked";
        EXPECT_EQ(0, j.state->toDownload.load());
    }
    EXPECT_EQ(0u, server.requestCount("/f/a.bin"));
    EXPECT_EQ(0u, server.requestCount("/f/b.bin"));
    EXPECT_FALSE(exists(patchDir + "a.bin"));

    // Sizes of 0 and 2147483647 are whole byte counts: that reply is read and asks the player.
    server.set("/v.php", 200, listReply("{\"version\":\"1\",\"file\":\"b.bin\",\"size\":0,\"archSize\":2147483647}"));
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    EXPECT_EQ("b", readFile(patchDir + "b.bin"));
}

// The version request and the downloads follow 4 redirects, as every other transfer does; the
// fifth ends the transfer.
TEST_F(PatchThreadTest, RedirectsAreFollowedFourTimesAtMost)
{
    // prefix0 -> prefix1 -> ... -> prefix<hops-1> -> target
    auto chain = [&](const std::string& prefix, int hops, const std::string& target) {
        // Each hop redirects to the next one, and the last redirects to the target.
        for (int i = 0; i < hops; ++i) {
            server.redirect(prefix + std::to_string(i),
                            server.url(i + 1 < hops ? prefix + std::to_string(i + 1) : target));
        }
    };
    auto hopsTaken = [&](const std::string& prefix) {
        size_t n = 0;
        // rfind(prefix, 0) == 0 is true only when the request target starts with prefix.
        for (const std::string& target : server.requests()) n += target.rfind(prefix, 0) == 0;
        return n;
    };
    server.set("/v.php", 200, listReply(""));

    // Four hops reach the reply.
    chain("/ok", 4, "/v.php");
    PatchCheckJob four = job(server.url("/ok0"));
    run(four);
    EXPECT_STREQ(patch_status::kFinished, four.state->status.load());

    // An endless chain: the request and four redirects, then a transfer failure.
    chain("/loop", 60, "/v.php");
    PatchCheckJob endless = job(server.url("/loop0"));
    run(endless);
    EXPECT_STREQ(patch_status::kCheckFailed1, endless.state->status.load());
    // Five requests under /loop: the first one and four redirects followed, then the transfer
    // ends.
    EXPECT_EQ(5u, hopsTaken("/loop"));

    // A download behind an endless chain fails the same way.
    chain("/dl", 60, "/f/a.bin");
    server.set("/f/a.bin", 200, "a");
    server.set("/v2.php", 200,
               "{\"patch_list\":[{\"version\":\"1\",\"file\":\"" + server.url("/dl0") + "\",\"size\":1}]}");
    PatchCheckJob download = job(server.url("/v2.php"));
    run(download);
    EXPECT_STREQ(patch_status::kDownloadFailed1, download.state->status.load());
    EXPECT_EQ(5u, hopsTaken("/dl"));
    // The download behind the chain never reaches its file.
    EXPECT_EQ(0u, server.requestCount("/f/a.bin"));
}

// Items in folders that have no item of their own get their folders; every skipped item is logged
// with the reason.
TEST_F(PatchThreadTest, ZipItemsInFoldersWithoutFolderItemsAreUnpacked)
{
    // The capture holds the log lines written while it lives, so every line from this run is
    // checked below.
    LogCapture capture;
    std::string zip =
        makeZip(root + "scratch.zip", {{"sub/deeper/x.txt", "hello"}, {"top.txt", "top"}, {"../out.txt", "no"}});
    server.set("/f/pack.zip", 200, zip);
    server.set("/v.php", 200,
               listReply("{\"version\":\"1\",\"file\":\"pack.zip\",\"size\":" + std::to_string(zip.size()) + "}"));
    PatchCheckJob j = job(server.url("/v.php"));
    run(j);
    const std::vector<std::string> log = capture.lines();
    EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
    // x.txt lands two folders deep even though the zip has no folder items for sub or sub/deeper.
    EXPECT_EQ("hello", readFile(patchDir + "sub/deeper/x.txt"));
    EXPECT_EQ("top", readFile(patchDir + "top.txt"));
    EXPECT_TRUE(exists(patchDir + "pack.zip")) << "the package with a refused item is kept";
    size_t skips = 0;
    for (const std::string& line : log) {
        if (line.find("is skipped") == std::string::npos) continue;
        ++skips;
        EXPECT_NE(std::string::npos, line.find("\"../out.txt\" is skipped: its name would leave the patch directory"))
            << line;
    }
    // Only the refused ../out.txt is logged as skipped; the written items produce no skip line.
    EXPECT_EQ(1u, skips);
}

// Each way an item is refused says why in the log.
TEST(PatchUnpack, EverySkippedItemSaysWhy)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> items;
        long long archSize;
        unsigned long long maxTotalBytes;
        const char* reason;
    };
    const Case cases[] = {
        {"leaves the folder", {{"a/../../x", "x"}}, 0, 0, "its name would leave the patch directory"},
        {"archive too large",
         {{"res.data", std::string(200, 'r')}},
         100,
         0,
         "its 200 bytes are more than the entry's archive size of 100"},
        {"beyond the budget",
         {{"one.txt", std::string(600, '1')}, {"two.txt", std::string(600, '2')}},
         0,
         1000,
         "its 600 bytes would unpack the package beyond 1000 bytes"},
        {"a file where its folder goes", {{"top.txt", "t"}, {"top.txt/x", "x"}}, 0, 0, "its file cannot be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string patchDir = dir.path() + "patch/";
        mkdir(patchDir.c_str(), 0755);
        const std::string zipPath = dir.path() + "p.zip";
        std::ofstream(zipPath, std::ios::binary) << makeZip(dir.path() + "scratch.zip", c.items);
        PatchUnpackLimits limits;
        limits.patchDir = patchDir;
        // Only res.data in patchDir counts as the archive, so only that item is held to archSize.
        limits.archivePaths = {patchDir + "res.data"};
        limits.archSize = c.archSize;
        limits.maxTotalBytes = c.maxTotalBytes;
        LogCapture capture;
        const int errors = patch_unpack_zip(zipPath, limits);
        const std::vector<std::string> log = capture.lines();
        EXPECT_EQ(1, errors);
        // Each case produces exactly one error and one log line, which carries the reason.
        ASSERT_EQ(1u, log.size());
        EXPECT_NE(std::string::npos, log[0].find(std::string("is skipped: ") + c.reason)) << log[0];
    }
}

// Any flag other than 0 looks past an archive already in place: with flag 2 the entry's package
// (deleted after unpacking) is downloaded again on every check, with flag 0 never.
TEST_F(PatchThreadTest, OnlyFlag0TakesTheArchiveInPlace)
{
    const std::string archive = makeArchive({{"res/inplace.txt", "in place"}});
    const std::string zip = makeZip(root + "scratch.zip", {{"inplace.data", archive}});
    server.set("/f/inplace.zip", 200, zip);
    // The package is deleted after each unpacking, so every flag other than 0 downloads it again.
    // Flag 0 uses the archive already written below.
    for (int flag : {0, 2, 3}) {
        SCOPED_TRACE(flag);
        mkdir(patchDir.c_str(), 0755);
        // The archive is written again before each round, so every flag starts with it in place.
        std::ofstream(patchDir + "inplace.data", std::ios::binary) << archive;
        const size_t before = server.requestCount("/f/inplace.zip");
        server.set("/v.php", 200,
                   listReply("{\"archName\":\"inplace.data\",\"archSize\":" + std::to_string(archive.size()) +
                             ",\"version\":\"1\",\"file\":\"inplace.zip\",\"flag\":" + std::to_string(flag) +
                             ",\"size\":" + std::to_string(zip.size()) + "}"));
        PatchCheckJob j = job(server.url("/v.php"));
        run(j);
        EXPECT_STREQ(patch_status::kFinished, j.state->status.load());
        EXPECT_EQ(flag == 0 ? 0u : 1u, server.requestCount("/f/inplace.zip") - before);
        EXPECT_TRUE(cocos2d::PatchManager::getInstance()->isFileExist("res/inplace.txt"));
    }
}

// The transfer callbacks: the text sink appends what arrives, and the progress callback keeps the
// whole-number parts of curl's counters, held at the ends of the counter's range (a total no
// counter can hold, or no number at all, never turns into an arbitrary value).
TEST(PatchTransfer, CallbacksAppendTextAndKeepWholeProgressCounters)
{
    std::string text = "ab";
    char more[] = "cdef";
    // Two items of 2 bytes each: 4 bytes are appended and 4 is returned.
    EXPECT_EQ(4u, patch_append_to_text(more, 2, 2, &text));
    EXPECT_EQ("abcdef", text);

    constexpr long long kMost = std::numeric_limits<long long>::max();
    constexpr long long kLeast = std::numeric_limits<long long>::min();
    const struct {
        const char* name;
        double total, now;
        long long wantTotal, wantNow;
    } cases[] = {
        {"plain", 1000.75, 40.5, 1000, 40},
        {"past the range", 1e19, 9.3e18, kMost, kMost},
        {"below the range", -1e19, -std::numeric_limits<double>::infinity(), kLeast, kLeast},
        {"no number", std::nan(""), std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatchCheckState state;
        // The callback returns 0, which curl takes as letting the transfer go on.
        EXPECT_EQ(0, patch_store_progress(&state, c.total, c.now, 0, 0));
        EXPECT_EQ(c.wantTotal, state.total.load());
        EXPECT_EQ(c.wantNow, state.downloaded.load());
    }
}

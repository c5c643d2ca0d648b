// The whole road from start-up to the scripts, in the real executable: the patch check fetches
// the version reply from a loopback server, downloads a zip holding an archive with the main
// script, mounts it and runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <ctime>
#include <fstream>

#include "LoopbackHttpServer.h"
#include "lcode_writer.h"
#include "patch_fixtures.h"
#include "temp_folder.h"

namespace {

const char* const kMainScript = R"(
local fu = cc.FileUtils:getInstance()
local out = io.open(fu:getWritablePath() .. "ran.txt", "w")
out:write(GAME_VERSION, "|", tostring(SYSTEM_MEMORY_SIZE > 0), "|",
          server_list and server_list[1].host or "none", "|", tostring(server_list and server_list[1].port))
out:close()
)";

class BootEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path();
        package = root + "package/";
        writable = root + "writable/";
        mkdir(package.c_str(), 0755);
        mkdir(writable.c_str(), 0755);
    }
    void setPatchServer(const std::string& url)
    {
        std::ofstream(writable + "UserDefault.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                       "<userDefaultRoot><patch_server>" << url
                                                    << "</patch_server></userDefaultRoot>\n";
    }

    // Runs the client headless for a number of frames; answers its exit status.
    int runClient(int frames)
    {
        std::string cmd = "TULSK_DIALOG_ANSWER=ok '" + std::string(TULSK_BINARY_DIR) +
                          "/bin/tulsk' --display none --frames " + std::to_string(frames) + " --resources '" + package +
                          "' --writable '" + writable + "' >'" + root + "out.txt' 2>&1";
        int status = system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder dir;
    std::string root;
    std::string package;
    std::string writable;
};

} // namespace

TEST_F(BootEndToEnd, DownloadsMountsAndRunsThePatchedMainScript)
{
    LoopbackHttpServer server;
    std::string archive = makeArchive({{"src/tulsk.lua", kMainScript}});
    std::string zip = makeZip(root + "scratch.zip", {{"game.data", archive}});
    server.set("/files/game.zip", 200, zip);
    server.set("/version.php", 200,
               "{\"baseUrl\":\"" + server.url("/files") + "\",\"server_list\":[{\"name\":\"s1\",\"host\":\"10.1.2.3\","
               "\"port\":9100}],\"patch_list\":[{\"archName\":\"game.data\",\"version\":\"2\",\"file\":\"game.zip\","
               "\"size\":" + std::to_string(zip.size()) + "}]}");
    setPatchServer(server.url("/version.php"));

    EXPECT_EQ(0, runClient(150)) << readFile(root + "out.txt");
    EXPECT_EQ("1.3.1|true|10.1.2.3|9100", readFile(writable + "ran.txt")) << readFile(root + "out.txt");
    EXPECT_EQ(archive, readFile(writable + "patch/game.data"));
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ("/version.php?v=1.3.1&s=plughub&os=ios&app=1000", server.requests()[0]);
}

TEST_F(BootEndToEnd, WithoutAPatchServerTheShippedMainScriptRuns)
{
    mkdir((package + "src").c_str(), 0755);
    std::ofstream(package + "src/tulsk.lua") << kMainScript;
    setPatchServer("http://127.0.0.1:" + std::to_string(loopback_unused_port()) + "/version.php");
    EXPECT_EQ(0, runClient(200)) << readFile(root + "out.txt");
    EXPECT_EQ("1.3.1|true|none|nil", readFile(writable + "ran.txt")) << readFile(root + "out.txt");
}

TEST_F(BootEndToEnd, StoppingRedirectEndsTheClientWithoutRunningTheScripts)
{
    LoopbackHttpServer server;
    mkdir((package + "src").c_str(), 0755);
    std::ofstream(package + "src/tulsk.lua") << kMainScript;
    server.set("/version.php", 200, R"({"redirect":{"url":"http://example.invalid/new","prompt":"请更新"}})");
    setPatchServer(server.url("/version.php"));
    EXPECT_EQ(0, runClient(600)) << readFile(root + "out.txt");
    struct stat st;
    EXPECT_NE(0, stat((writable + "ran.txt").c_str(), &st)) << "the main script must not run";
}

TEST_F(BootEndToEnd, ShippedArchiveWithAnEncodedMainScriptRuns)
{
    std::string dict = lcode::makeDict({kMainScript});
    std::string encoded;
    ASSERT_TRUE(lcode::encode(dict, kMainScript, encoded, nullptr));
    std::ofstream(package + "code.dic", std::ios::binary) << dict;
    std::ofstream(package + "archives.data", std::ios::binary) << makeArchive({{"src/tulsk.lcode", encoded}});
    setPatchServer("http://127.0.0.1:" + std::to_string(loopback_unused_port()) + "/version.php");
    EXPECT_EQ(0, runClient(200)) << readFile(root + "out.txt");
    EXPECT_EQ("1.3.1|true|none|nil", readFile(writable + "ran.txt")) << readFile(root + "out.txt");
}

TEST_F(BootEndToEnd, AVersionReplyNestedTooDeepIsAFailedCheckAndTheShippedScriptsRun)
{
    LoopbackHttpServer server;
    mkdir((package + "src").c_str(), 0755);
    std::ofstream(package + "src/tulsk.lua") << kMainScript;
    server.set("/version.php", 200, std::string(300000, '['));
    setPatchServer(server.url("/version.php"));
    EXPECT_EQ(0, runClient(300)) << readFile(root + "out.txt");
    EXPECT_EQ("1.3.1|true|none|nil", readFile(writable + "ran.txt")) << readFile(root + "out.txt");
    // The status lines of the check are in the log of a headless run.
    EXPECT_NE(readFile(root + "out.txt").find("patch check: 检查版本失败(2)"), std::string::npos)
        << readFile(root + "out.txt");
}

TEST_F(BootEndToEnd, QuittingWaitsForNoTransfer)
{
    // Every transfer the scripts start goes to a server that never answers; the scripts then end
    // the director. The process must be gone soon after that end, not when the transfers time out.
    LoopbackHttpServer server;
    LoopbackHttpServer::Response silent;
    silent.noResponse = true;
    silent.stall = true;
    server.set("/silent", silent);
    mkdir((package + "src").c_str(), 0755);
    std::ofstream(package + "src/tulsk.lua") << "local url = '" << server.url("/silent") << "'\n"
        << "local dir = cc.FileUtils:getInstance():getWritablePath() .. 'dl'\n"
        << "pushToDownload('a.bin', dir, url, function() end)\n"
        << "pushToDownload('b.bin', dir, url)\n"
        << "sendHttpRequest(url, function() end)\n"
        << "local out = io.open(cc.FileUtils:getInstance():getWritablePath() .. 'ran.txt', 'w')\n"
        << "out:write('ended') out:close()\n"
        << "cc.Director:getInstance():endToLua()\n";
    setPatchServer("http://127.0.0.1:" + std::to_string(loopback_unused_port()) + "/version.php");
    std::string cmd = "timeout 30 '" + std::string(TULSK_BINARY_DIR) + "/bin/tulsk' --display none --resources '" +
                      package + "' --writable '" + writable + "' >'" + root + "out.txt' 2>&1";
    const int status = system(cmd.c_str());
    timespec exited{};
    clock_gettime(CLOCK_REALTIME, &exited);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << readFile(root + "out.txt");
    EXPECT_EQ("ended", readFile(writable + "ran.txt")) << readFile(root + "out.txt");
    // Measured from the moment the script wrote its file, just before it ended the director, so
    // that a slow start (a sanitizer build, a loaded machine) does not count. The transfers would
    // hold the process for many seconds; ending takes a fraction of one.
    struct stat ran{};
    ASSERT_EQ(0, stat((writable + "ran.txt").c_str(), &ran));
    const double afterEnd = static_cast<double>(exited.tv_sec - ran.st_mtim.tv_sec) +
                            static_cast<double>(exited.tv_nsec - ran.st_mtim.tv_nsec) / 1e9;
    EXPECT_LT(afterEnd, 4.0) << readFile(root + "out.txt");
}

// The real executable, headless: the start-up resets the stored badge and keeps the stored
// notifications, and the main script reaches the word filter, the notifications, the web view,
// the clipboard and URL opening through the registered modules.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "LoopbackHttpServer.h"
#include "temp_folder.h"
#include "read_file.h"

namespace {

// The script writes its results to ran.txt in the writable path, then uses each service once;
// example.invalid is a reserved domain name.
const char* const kMainScript = R"(
local fu = cc.FileUtils:getInstance()
local out = io.open(fu:getWritablePath() .. "ran.txt", "w")
local text, changed = world_filter("xxbadyy")
out:write(text, "|", tostring(changed), "|", type(webview), "|", type(system_copy), "|", type(system_open_url))
MyNotification.sendNotification("title", "body", 2000000000, 5, 1)
webview.openURL("http://example.invalid/page", 480, 320, 100, 100)
webview.close()
system_copy("copied")
system_open_url("http://example.invalid/other")
out:close()
)";

TEST(ServicesBoot, StartUpAndScriptsReachTheDeviceServices)
{
    TempFolder dir;
    const std::string package = dir.path() + "package/";
    const std::string writable = dir.path() + "writable/";
    // The package holds only the main script and a filter list with the single word "bad" ending
    // in CR LF; the expected "xx***yy" shows the word is matched without the CR.
    dir.write("package/src/tulsk.lua", kMainScript);
    dir.write("package/res/world.filter", "bad\r\n");
    // The patch server points at a loopback port from loopback_unused_port, so the start-up never
    // reaches a real update server.
    dir.write("writable/UserDefault.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot><patch_server>http://127.0.0.1:" +
                  std::to_string(loopback_unused_port()) + "/version.php</patch_server></userDefaultRoot>\n");
    // The stored store holds a badge of 4 and one notification; afterwards the badge must read 0
    // and the notification must still be there.
    dir.write("writable/local_notifications.json",
              R"({"badge": 4, "notifications": [{"id": 9, "alertBody": "kept, too", "fireDate": 2100000000,
                  "repeatInterval": "none", "badge": 1, "sound": "default"}]})");

    // The client runs without a display for 200 frames, with both directories passed in; its
    // output goes to out.txt so that failures can print it.
    const std::string command = "TULSK_DIALOG_ANSWER=ok '" + std::string(TULSK_BINARY_DIR) +
                                "/bin/tulsk' --display none --frames 200 --resources '" + package +
                                "' --writable '" + writable + "' >'" + dir.path() + "out.txt' 2>&1";
    const int status = system(command.c_str());
    const std::string out = readFile(dir.path() + "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    // Expected: the filtered text, "true" for a change made, then the types of webview,
    // system_copy and system_open_url.
    EXPECT_EQ(readFile(writable + "ran.txt"), "xx***yy|true|table|function|function") << out;

    const std::string store = readFile(writable + "local_notifications.json");
    EXPECT_NE(store.find("\"badge\": 0"), std::string::npos) << store;
    EXPECT_NE(store.find("\"alertBody\": \"kept, too\""), std::string::npos) << store;
    // The script's notification is written as "title, body", and its repeat value 1 makes it
    // daily.
    EXPECT_NE(store.find("\"alertBody\": \"title, body\""), std::string::npos) << store;
    EXPECT_NE(store.find("\"repeatInterval\": \"day\""), std::string::npos) << store;
    // The scheduling log line reaches the client's output.
    EXPECT_NE(out.find("notify 5 data ("), std::string::npos) << out;
}

// A store nested too deeply for a recursive reader does not stop the client from starting; it is
// kept aside when the start-up writes the store.
TEST(ServicesBoot, ADeeplyNestedNotificationStoreIsKeptAside)
{
    TempFolder dir;
    const std::string package = dir.path() + "package/";
    const std::string writable = dir.path() + "writable/";
    dir.write("package/src/tulsk.lua", "MyNotification.sendNotification('t', 'b', 2000000000, 6, 0)\n");
    dir.write("writable/UserDefault.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot><patch_server>http://127.0.0.1:" +
                  std::to_string(loopback_unused_port()) + "/version.php</patch_server></userDefaultRoot>\n");
    // 400000 unmatched brackets, as in the store's own deep-nesting test.
    const std::string nested(400000, '[');
    dir.write("writable/local_notifications.json", nested);

    const std::string command = "TULSK_DIALOG_ANSWER=ok '" + std::string(TULSK_BINARY_DIR) +
                                "/bin/tulsk' --display none --frames 200 --resources '" + package +
                                "' --writable '" + writable + "' >'" + dir.path() + "out.txt' 2>&1";
    const int status = system(command.c_str());
    const std::string out = readFile(dir.path() + "out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    // The bytes moved aside must equal the original exactly; they are compared without being
    // printed because they are 400 KB long.
    EXPECT_TRUE(readFile(writable + "local_notifications.json.unreadable") == nested);
    const std::string store = readFile(writable + "local_notifications.json");
    // The script's notification is still written to a new store.
    EXPECT_NE(store.find("\"alertBody\": \"t, b\""), std::string::npos) << store;
}

} // namespace

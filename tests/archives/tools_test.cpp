/*
 * Runs the command-line tools through the shell and checks their results the way the client reads
 * them, judging failures by exit status, stderr text and whether an output file exists. The first
 * test builds a dictionary, encodes a script with it, packs a folder into an archive and scrambles
 * a file twice. It then installs the archive-aware FileUtils with the package folder as resource
 * root, mounts the archive and reads each product back. The second test gives both encoder modes a
 * script with a zero byte and an empty one, and expects a refusal.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <unistd.h>
#include "FileUtilsAppleWithArchives.h"
#include "LuaDecoder.h"
#include "PatchManager.h"
#include "archive_fixture.h"
#include "temp_folder.h"
#include "read_file.h"

using namespace cocos2d;

namespace {

// The tools sit in <build>/bin; this program is <build>/tests/archives/archives_tests.
std::string tool(const char* name)
{
    // A set, non-empty TULSK_BINARY_DIR names the build folder; otherwise the folder comes from
    // this executable's own path.
    const char* bin = getenv("TULSK_BINARY_DIR");
    std::string dir = bin ? bin : "";
    if (dir.empty())
    {
        char self[4096];
        // readlink writes no terminating zero, so only the returned length n is used; one byte of
        // the buffer is held back.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        // The fallback has three parts so the cuts below end at ".": "./x/x/x" becomes "./x/x",
        // then "./x", then ".".
        dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./x/x/x");
        // Three cuts at the last slash drop the program name, "archives" and "tests", e.g.
        // "<build>/tests/archives/archives_tests" becomes "<build>".
        for (int up = 0; up < 3; ++up)
            dir = dir.substr(0, dir.find_last_of('/'));
    }
    // The quotes keep the path one shell word even when it holds spaces.
    return "'" + dir + "/bin/" + name + "'";
}

int run(const std::string& command)
{
    // Output is thrown away; the result is system()'s status, zero only when the command
    // succeeded.
    return system((command + " >/dev/null 2>&1").c_str());
}

std::string q(const std::string& s) { return "'" + s + "'"; }

TEST(Tools, PackScrambleAndEncodeMakeFilesTheClientReads)
{
    TempFolder work;
    work.write("in/src/tl_main.lua", "local x = 1\nreturn x + 1\n");
    work.write("in/src/tl_other.lua", "local y = 2\nreturn y\n");
    work.write("in/res/tl_deep/pic.txt", "picture");
    work.write("plain.txt", "\x01\x02 scrambled text");
    work.write("pkg/res/placeholder", "");

    // The dictionary is made from both scripts before the next step encodes one of them with it.
    ASSERT_EQ(run(tool("lcode-encode") + " --make-dict " + q(work.path() + "pkg/code.dic") + " " +
                  q(work.path() + "in/src/tl_main.lua") + " " + q(work.path() + "in/src/tl_other.lua")),
              0);
    ASSERT_EQ(run("mkdir -p " + q(work.path() + "arch/src") + " && " + tool("lcode-encode") + " --dict " +
                  q(work.path() + "pkg/code.dic") + " " + q(work.path() + "in/src/tl_main.lua") + " " +
                  q(work.path() + "arch/src/tl_main.lcode")),
              0);
    ASSERT_EQ(run("cp -r " + q(work.path() + "in/res") + " " + q(work.path() + "arch/")), 0);
    // The packed folder holds "src/tl_main.lcode" and "res/tl_deep/pic.txt", so entry names carry
    // those prefixes.
    ASSERT_EQ(run(tool("archive-pack") + " " + q(work.path() + "pkg/archives.data") + " " + q(work.path() + "arch")),
              0);
    ASSERT_EQ(run(tool("ar-scramble") + " " + q(work.path() + "plain.txt") + " " +
                  q(work.path() + "pkg/res/tl_plain.txt.ar")),
              0);
    // scrambling twice gives the input back
    ASSERT_EQ(run(tool("ar-scramble") + " " + q(work.path() + "pkg/res/tl_plain.txt.ar") + " " +
                  q(work.path() + "back.txt")),
              0);
    EXPECT_EQ(readFile(work.path() + "back.txt"), readFile(work.path() + "plain.txt"));

    // usage errors
    EXPECT_NE(run(tool("archive-pack")), 0);
    EXPECT_NE(run(tool("lcode-encode") + " --dict only-one-arg"), 0);
    EXPECT_NE(run(tool("archive-pack") + " " + q(work.path() + "x.data") + " " + q(work.path() + "no-such-dir")), 0);

    // The existing instance is destroyed first so the next getInstance builds one of the installed
    // kind; the last two lines undo this for later tests.
    FileUtils::destroyInstance();
    FileUtilsAppleWithArchives::install();
    FileUtils::setResourceRoot(work.path() + "pkg");
    FileUtils* fu = FileUtils::getInstance();
    ASSERT_NE(fu, nullptr);
    fu->addSearchPath("src");
    fu->addSearchPath("res");
    const std::string archive = fu->fullPathForFilename("archives.data");
    // An expected size of 0 accepts an archive of any length.
    ASSERT_TRUE(PatchManager::getInstance()->checkPatchFie(archive, 0));
    PatchManager::getInstance()->addPatchFile(archive);

    EXPECT_TRUE(fu->isFileExist("src/tl_main.lcode"));
    // A decoder of its own: the process-wide one keeps the first "code.dic" it loaded, which
    // may be another test's.
    LuaDecoder decoder;
    Data decoded = decoder.decode(fu->getDataFromFile("src/tl_main.lcode"));
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded.getBytes()), decoded.getSize()),
              "local x = 1\nreturn x + 1\n");
    EXPECT_EQ(fu->getStringFromFile("tl_deep/pic.txt"), "picture");
    // Only "pkg/res/tl_plain.txt.ar" exists, so this read finds the scrambled file and returns it
    // unscrambled.
    EXPECT_EQ(fu->getStringFromFile("tl_plain.txt"), "\x01\x02 scrambled text");
    FileUtils::destroyInstance();
    FileUtils::setFactory(nullptr);
}

TEST(Tools, MakeDictRefusesTheScriptsThatEncodingRefuses)
{
    TempFolder work;
    work.write("good.lua", "local x = 1\nreturn x\n");
    struct Case
    {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"zero.lua", std::string("local a = 1\0return a\n", 22), "the script holds a zero byte"},
        {"empty.lua", "", "nothing to encode"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        work.write(c.name, c.content);
        for (const char* mode : {"--make-dict", "--dict"})
        {
            SCOPED_TRACE(mode);
            const std::string out = work.path() + "out";
            ::remove(out.c_str());
            const std::string command =
                std::string(mode) == "--make-dict"
                    ? tool("lcode-encode") + " --make-dict " + q(out) + " " + q(work.path() + "good.lua") + " " +
                          q(work.path() + c.name)
                    : tool("lcode-encode") + " --dict " + q(work.path() + "good.lua") + " " + q(work.path() + c.name) +
                          " " + q(out);
            // Stderr goes to a file, not /dev/null, so the refusal message can be matched.
            const int status = system((command + " 2>" + q(work.path() + "err.txt")).c_str());
            EXPECT_NE(status, 0);
            const std::string err = readFile(work.path() + "err.txt");
            EXPECT_NE(err.find(std::string(c.name) + ": " + c.message), std::string::npos) << err;
            // The tool must fail before writing anything, leaving no partial output behind.
            EXPECT_EQ(access(out.c_str(), F_OK), -1);  // nothing written
        }
    }
}

} // namespace

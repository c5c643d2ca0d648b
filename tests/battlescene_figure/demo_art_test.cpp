// The demo tree's battle art: the checked-in files are what the generator writes, and every look
// the generator's list names resolves to real files through the unit sprite and the banner.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "temp_folder.h"
#include "demo_art.h"
#include "read_file.h"

namespace {

// Every file below root (relative names, sorted).
void listFiles(const std::string& root, const std::string& relative, std::vector<std::string>& out)
{
    DIR* d = opendir((root + relative).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat st {};
        if (stat((root + path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) listFiles(root, path, out);
        else out.push_back(path);
    }
    closedir(d);
}

}  // namespace

TEST(DemoArt, TheCheckedInArtIsWhatTheGeneratorWrites)
{
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(armature_gen::writeDemoArt(dir.path(), &error)) << error;
    std::vector<std::string> made;
    listFiles(dir.path(), "", made);
    ASSERT_GT(made.size(), 50u);
    const std::string demo = std::string(TULSK_SOURCE_DIR) + "/examples/demo/res/";
    for (const std::string& file : made) {
        SCOPED_TRACE(file);
        const std::string shipped = readFile(demo + file);
        ASSERT_FALSE(shipped.empty()) << "missing from the demo tree; run: armature-gen --demo examples/demo/res";
        EXPECT_TRUE(shipped == readFile(dir.path() + file))
            << "differs from the generator's; run: armature-gen --demo examples/demo/res";
    }
}

// The guest identifier over the keychain: made once, kept with its hyphens, returned without
// them, made anew after cleaning; and the Linux keychain's files, across processes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "Keychain.h"
#include "QVCOMGuestId.h"
#include "temp_folder.h"
#include "read_file.h"

namespace {

// Returns true only if every character is a hexadecimal digit and none is lower case; an empty
// text passes, so callers check the length separately.
bool isUpperHex(const std::string& text)
{
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Accepts exactly the 36-character form with hyphens at positions 8, 13, 18 and 23 (groups of 8,
// 4, 4, 4 and 12), and upper-case hexadecimal digits everywhere else.
bool isStandardUuid(const std::string& text)
{
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen != (text[i] == '-')) return false;
    }
    std::string digits = text;
    digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
    return isUpperHex(digits);
}

class GuestIdTest : public ::testing::Test {
protected:
    // The keychain is global; resetting it keeps a keychain installed by one test from being used
    // by the next.
    void TearDown() override { platform_set_keychain(nullptr); }

    // Ownership passes to the platform, so the returned pointer stays valid only until TearDown
    // replaces the keychain.
    RecordingKeychain* useRecorder()
    {
        auto* keychain = new RecordingKeychain();
        platform_set_keychain(std::unique_ptr<Keychain>(keychain));
        return keychain;
    }
};

TEST_F(GuestIdTest, MadeOnceKeptWithHyphensReturnedWithout)
{
    RecordingKeychain* keychain = useRecorder();
    const std::string first = QVCOMGuestId::getGuestId();
    const std::string second = QVCOMGuestId::getGuestId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_TRUE(isUpperHex(first)) << first;
    EXPECT_EQ(first, second);

    // The identifier is kept under the item "UUID" in the 36-character form; the returned value is
    // that text with its four hyphens removed.
    const std::string stored = keychain->items()["UUID"];
    EXPECT_TRUE(isStandardUuid(stored)) << stored;
    std::string withoutHyphens = stored;
    withoutHyphens.erase(std::remove(withoutHyphens.begin(), withoutHyphens.end(), '-'), withoutHyphens.end());
    EXPECT_EQ(withoutHyphens, first);
    // A second call must be served from the stored item, not by writing a new one.
    EXPECT_EQ(keychain->writes().size(), 1u) << "only the first call stores";
}

TEST_F(GuestIdTest, CleaningEmptiesTheItemAndTheNextCallMakesANewOne)
{
    RecordingKeychain* keychain = useRecorder();
    const std::string first = QVCOMGuestId::getGuestId();
    QVCOMGuestId::cleanGuestId();
    // Cleaning leaves the item present but empty, and an empty item counts as having no
    // identifier.
    EXPECT_EQ(keychain->items()["UUID"], "");
    const std::string next = QVCOMGuestId::getGuestId();
    EXPECT_EQ(next.size(), 32u);
    EXPECT_NE(next, first);
}

TEST_F(GuestIdTest, AStoredValueIsReturnedAsItIsWithoutHyphens)
{
    RecordingKeychain* keychain = useRecorder();
    keychain->write("UUID", "0A1B2C3D-0000-4000-8000-00000000ABCD");
    // The two adjacent literals join into one 32-character text: the stored value is returned as
    // it is, only without hyphens.
    EXPECT_EQ(QVCOMGuestId::getGuestId(), "0A1B2C3D0000400080000000" "0000ABCD");
}

TEST_F(GuestIdTest, FileKeychainItemIsPrivateAndSurvivesAcrossProcesses)
{
    TempFolder temp;
    const std::string dir = temp.path() + "data/keychain";

    // Another process makes the identifier.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child installs its own FileKeychain, makes the identifier, sends it through the pipe,
    // and leaves with _exit so that no test-framework or static clean-up runs a second time in the
    // forked process.
    if (child == 0) {
        close(pipeFds[0]);
        platform_set_keychain(std::unique_ptr<Keychain>(new FileKeychain(dir)));
        std::string id = QVCOMGuestId::getGuestId();
        ssize_t written = write(pipeFds[1], id.data(), id.size());
        _exit(written == static_cast<ssize_t>(id.size()) ? 0 : 1);
    }
    close(pipeFds[1]);
    char buffer[64] = {};
    // A single read is enough for a 32-byte identifier; if it fails, got is not positive and
    // fromChild is empty, which fails the size check below.
    ssize_t got = read(pipeFds[0], buffer, sizeof(buffer));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string fromChild(buffer, got > 0 ? static_cast<size_t>(got) : 0);
    ASSERT_EQ(fromChild.size(), 32u);

    // This process finds the same one.
    auto* keychain = new FileKeychain(dir);
    platform_set_keychain(std::unique_ptr<Keychain>(keychain));
    EXPECT_EQ(QVCOMGuestId::getGuestId(), fromChild);

    struct stat st;
    ASSERT_EQ(stat(keychain->itemPath("UUID").c_str(), &st), 0);
    // Masking with 07777 keeps the permission and special bits: the item may be read and written
    // only by its owner, and the directory may be entered only by its owner.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(isStandardUuid(readFile(keychain->itemPath("UUID"))));
}

TEST_F(GuestIdTest, FileKeychainNamesStayInsideItsDirectory)
{
    TempFolder temp;
    FileKeychain keychain(temp.path() + "keychain");
    struct Case {
        const char* identifier;
        const char* data;
    } cases[] = {{"UUID", "a"}, {"../escape", "b"}, {"a/b", "c"}, {"", "d"}, {"\xe4\xb8\xad", "e"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        const std::string path = keychain.itemPath(c.identifier);
        // The last slash must come right after the directory name, so even "../escape", "a/b" and
        // "" become a single file name directly inside the keychain directory.
        EXPECT_EQ(path.rfind('/'), temp.path().size() + std::string("keychain").size());
        ASSERT_TRUE(keychain.write(c.identifier, c.data));
    }
    // Each identifier reads back its own data, so these five names map to five separate files; an
    // item never written reads as empty.
    for (const Case& c : cases) EXPECT_EQ(keychain.read(c.identifier), c.data);
    EXPECT_EQ(keychain.read("missing"), "");
}

TEST_F(GuestIdTest, AKeychainThatCannotBeWrittenStillGivesAnIdentifier)
{
    TempFolder temp;
    // A file where the keychain's directory should be.
    const std::string blocked = temp.write("blocked", "x");
    platform_set_keychain(std::unique_ptr<Keychain>(new FileKeychain(blocked + "/keychain")));
    const std::string id = QVCOMGuestId::getGuestId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(readFile(blocked), "x");
}

} // namespace

#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include "ArchiveEntryReader.h"
#include "PatchManager.h"
#include "archive_fixture.h"
#include "temp_folder.h"
#include "read_file.h"

using namespace cocos2d;

namespace {

std::string str(const Data& d)
{
    return d.isNull() ? std::string() : std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize());
}

TEST(PatchManager, CheckPatchFie)
{
    TempFolder dir;
    const std::string good = packed({{"pm_check/a", "hello"}, {"pm_check/b", "world!"}});
    const unsigned long goodSize = good.size();
    struct Case
    {
        const char* label;
        std::string bytes;
        unsigned long expected;
        bool valid;
    };
    const Case cases[] = {
        {"matching, any size", good, 0, true},
        {"matching, right size", good, goodSize, true},
        {"matching, other expected size", good, goodSize + 1, false},
        {"one byte too long", good + "x", 0, false},
        {"one byte short", good.substr(0, good.size() - 1), 0, false},
        {"shorter than a header", good.substr(0, 11), 0, false},
        {"empty", "", 0, false},
        {"header only, no index", rawArchive(0, 0, {}, ""), 0, true},
        {"header claims more than 4 GiB in total", rawArchive(0xFFFFFFF0u, 0x20u, {}, ""), 0, false},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string path = dir.write("a" + std::to_string(n++) + ".data", c.bytes);
        EXPECT_EQ(PatchManager::getInstance()->checkPatchFie(path, c.expected), c.valid);
    }
    EXPECT_FALSE(PatchManager::getInstance()->checkPatchFie(dir.path() + "missing.data", 0));

    FileHeader h{};
    EXPECT_EQ(readHeaderInfo(dir.path() + "missing.data", &h), nullptr);
    FILE* fp = readHeaderInfo(dir.write("h.data", good), &h);
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_EQ(h.dataSize, 11u);
    EXPECT_EQ(h.indexSize, 2u * (12 + 10));
}

TEST(PatchManager, MountingCases)
{
    TempFolder dir;
    PatchManager* pm = PatchManager::getInstance();
    const uint32_t base = 12;

    // indexSize 0: opened, nothing added
    pm->addPatchFile(dir.write("empty.data", rawArchive(0, 0, {}, "")));
    // a file shorter than a header is not mounted at all
    pm->addPatchFile(dir.write("short.data", "abc"));
    pm->addPatchFile(dir.path() + "missing.data");

    // truncated index: the second entry is cut short; the first stays mounted
    {
        const uint32_t index = 2 * 12 + 8 + 8;
        const uint32_t dataAt = base + index;
        std::string bytes = rawArchive(index, 2, {{8, 0, 4, "pm_tr/ok"}, {8, dataAt + 1, 1, "pm_tr/no"}}, "");
        bytes = bytes.substr(0, base + 12 + 8 + 6); // cut inside the second entry's fixed part
        pm->addPatchFile(dir.write("trunc.data", bytes));
        EXPECT_TRUE(pm->isFileExist("pm_tr/ok"));
        EXPECT_FALSE(pm->isFileExist("pm_tr/no"));
    }

    struct BadCase
    {
        const char* label;
        RawEntry bad;
    };
    const BadCase bads[] = {
        {"name longer than 255 bytes", {256, 0, 0, std::string(256, 'n')}},
        {"data beyond the file", {6, 40, 1000, "pm_bad"}},
        {"offset beyond the file", {6, 0xFFFFFF00u, 1, "pm_bad"}},
        {"offset + size wraps around", {6, 30, 0xFFFFFFF0u, "pm_bad"}},
    };
    int n = 0;
    for (const auto& c : bads)
    {
        SCOPED_TRACE(c.label);
        const std::string first = "pm_bad" + std::to_string(n) + "/first";
        const std::string after = "pm_bad" + std::to_string(n) + "/after";
        const uint32_t index = static_cast<uint32_t>(3 * 12 + first.size() + c.bad.name.size() + after.size());
        const uint32_t dataAt = base + index;
        std::string bytes = rawArchive(index, 2,
                                       {{static_cast<uint32_t>(first.size()), dataAt, 1, first},
                                        c.bad,
                                        {static_cast<uint32_t>(after.size()), dataAt + 1, 1, after}},
                                       scrambledCopy("AB"));
        pm->addPatchFile(dir.write("bad" + std::to_string(n++) + ".data", bytes));
        EXPECT_TRUE(pm->isFileExist(first));
        EXPECT_EQ(str(pm->getDataFromFile(first)), "A");
        EXPECT_FALSE(pm->isFileExist(after)); // the walk ended at the bad entry
        EXPECT_FALSE(pm->isFileExist("pm_bad"));
    }

    // an entry claiming more name bytes than the index holds ends the walk
    {
        const std::string bytes = rawArchive(12 + 4, 0, {{200, 0, 0, "pm_o"}}, std::string(300, 'x'));
        pm->addPatchFile(dir.write("overindex.data", bytes));
        EXPECT_FALSE(pm->isFileExist("pm_o"));
    }

    // names are cut at their first zero byte
    {
        const std::string name("pm_zero\0tail", 12);
        const uint32_t index = 12 + 12;
        pm->addPatchFile(dir.write("zero.data", rawArchive(index, 1, {{12, base + index, 1, name}}, scrambledCopy("Z"))));
        EXPECT_TRUE(pm->isFileExist("pm_zero"));
        EXPECT_EQ(str(pm->getDataFromFile("pm_zero")), "Z");
    }
}

TEST(PatchManager, LastMountWinsAndRemountsUseTheNewHandle)
{
    TempFolder dir;
    PatchManager* pm = PatchManager::getInstance();
    const std::string a = dir.write("a.data", packed({{"pm_dup/x", "from a"}, {"pm_dup/only_a", "a"}}));
    const std::string b = dir.write("b.data", packed({{"pm_dup/x", "from b"}}));
    pm->addPatchFile(a);
    EXPECT_EQ(str(pm->getDataFromFile("pm_dup/x")), "from a");
    pm->addPatchFile(b);
    EXPECT_EQ(str(pm->getDataFromFile("pm_dup/x")), "from b");
    EXPECT_EQ(str(pm->getDataFromFile("pm_dup/only_a")), "a");

    // the same archive twice: entries point into the second handle, both stay readable
    pm->addPatchFile(a);
    EXPECT_EQ(str(pm->getDataFromFile("pm_dup/x")), "from a");
    EXPECT_EQ(str(pm->getDataFromFile("pm_dup/only_a")), "a");
}

TEST(PatchManager, ReadsOfSizeZeroShortReadsAndUnknownNames)
{
    TempFolder dir;
    PatchManager* pm = PatchManager::getInstance();
    const std::string path =
        dir.write("r.data", packed({{"pm_r/empty", ""}, {"pm_r/full", std::string(100000, 'q')}, {"pm_r/tail", "end"}}));
    pm->addPatchFile(path);
    EXPECT_TRUE(pm->isFileExist("pm_r/empty"));
    EXPECT_TRUE(pm->getDataFromFile("pm_r/empty").isNull());
    EXPECT_TRUE(pm->getDataFromFile("pm_r/unknown").isNull());

    // the archive shrinks after mounting: an entry past the end reads as null, not garbage
    // (the entry lies beyond what the stream has buffered, so the read really is short)
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(readFile(path).size() - 2)), 0);
    EXPECT_TRUE(pm->getDataFromFile("pm_r/tail").isNull());
    EXPECT_EQ(str(pm->getDataFromFile("pm_r/full")), std::string(100000, 'q'));
}

// Large entries are read and unscrambled in pieces of 65,408 bytes (14 expanded keys; earlier
// 32,704): sizes on both sides of the piece boundaries read back whole, and a cut in the last piece
// gives null data.
TEST(PatchManager, LargeEntriesReadBackAcrossPieces)
{
    TempFolder dir;
    const unsigned long piece = 65408;
    const unsigned long smallPiece = 32704;
    std::vector<archive_pack::Entry> entries;
    unsigned state = 7;
    for (unsigned long size : {1ul, smallPiece - 1, smallPiece + 1, piece - 1, piece, piece + 1, 3 * piece + 17,
                               2 * piece + 146})
    {
        std::string bytes(size, '\0');
        for (char& c : bytes)
        {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 16);
        }
        entries.push_back({"pm_big/" + std::to_string(size), bytes});
    }
    PatchManager* pm = PatchManager::getInstance();
    const std::string path = dir.write("big.data", packed(entries));
    pm->addPatchFile(path);
    for (const auto& e : entries)
    {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(str(pm->getDataFromFile(e.name)) == e.data);
    }
    // the last entry loses its final bytes: it lies in the last piece of the entry
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(readFile(path).size() - 100)), 0);
    EXPECT_TRUE(pm->getDataFromFile(entries.back().name).isNull());
    EXPECT_TRUE(str(pm->getDataFromFile(entries[6].name)) == entries[6].data);
}

std::string noise(unsigned long size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
    {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// Entries of a megabyte and more share their pieces with a helper thread when it is free. Several
// threads reading them at once (one of them gets the helper, the others read alone) all get their
// bytes whole, and an entry cut anywhere, whoever reads the cut piece, reads as null.
TEST(PatchManager, LargeEntriesSharedWithTheHelperReadWholeFromManyThreads)
{
    TempFolder dir;
    const unsigned long minimum = tulsk_archive::kSharedReadMinimum;
    std::vector<archive_pack::Entry> entries;
    unsigned seed = 1;
    for (unsigned long size : {minimum - 1, minimum, minimum + 1, 3 * minimum + 65408 + 17})
        entries.push_back({"pm_shared/" + std::to_string(size), noise(size, seed++)});
    PatchManager* pm = PatchManager::getInstance();
    const std::string path = dir.write("shared.data", packed(entries));
    pm->addPatchFile(path);

    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 6; ++round)
            {
                const auto& e = entries[static_cast<size_t>(round + t) % entries.size()];
                if (str(pm->getDataFromFile(e.name)) != e.data)
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);

    // The last entry is cut near its start, so nearly every piece, whichever thread takes it, is
    // short; then the one before it, in its middle.
    const archive_pack::Entry& last = entries.back();
    const off_t whole = static_cast<off_t>(readFile(path).size());
    ASSERT_EQ(truncate(path.c_str(), whole - static_cast<off_t>(last.data.size()) + 1000), 0);
    EXPECT_TRUE(pm->getDataFromFile(last.name).isNull());
    EXPECT_TRUE(str(pm->getDataFromFile(entries[2].name)) == entries[2].data);
    ASSERT_EQ(truncate(path.c_str(), whole - static_cast<off_t>(last.data.size() + entries[2].data.size() / 2)), 0);
    EXPECT_TRUE(pm->getDataFromFile(entries[2].name).isNull());
    EXPECT_TRUE(str(pm->getDataFromFile(entries[1].name)) == entries[1].data);
}

TEST(PatchManager, KeyCyclesEvery146Bytes)
{
    for (size_t len : {size_t(1), size_t(145), size_t(146), size_t(147), size_t(300)})
    {
        SCOPED_TRACE(len);
        std::vector<unsigned char> buf(len, 0);
        PatchManager::decodeData(buf.data(), len);
        for (size_t j = 0; j < len; ++j)
            ASSERT_EQ(buf[j], static_cast<unsigned char>(tulsk_archive::kKey[j % 146]));
        if (len == 147)
        {
            EXPECT_EQ(buf[146], buf[0]); // key byte 0 again
        }
        PatchManager::decodeData(buf.data(), len);
        for (size_t j = 0; j < len; ++j)
            ASSERT_EQ(buf[j], 0); // its own inverse
    }
    for (size_t j = 0; j < tulsk_archive::kKeyLength; ++j)
        EXPECT_TRUE(tulsk_archive::kKey[j] >= 0x21 && tulsk_archive::kKey[j] <= 0x7E);
    PatchManager::decodeData(nullptr, 5); // harmless
}

// Byte j of any block, wherever the block starts in memory and however long it is, is combined
// with key byte (j mod 146) and nothing around the block changes.
TEST(PatchManager, UnscrambleMatchesTheByteDefinitionAtEveryAlignment)
{
    std::vector<unsigned char> original(10000);
    unsigned state = 12345;
    for (unsigned char& c : original)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<unsigned char>(state >> 16);
    }
    // Every distance from a cache-line boundary: the bytes before the first boundary are taken one
    // by one and the key is read from the matching phase after it.
    for (size_t start = 0; start < 64; ++start)
    {
        for (size_t len : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 145, 146, 147, 255, 256, 257, 2336, 4671, 4672,
                           4673, 4735, 9347})
        {
            SCOPED_TRACE(std::to_string(start) + "+" + std::to_string(len));
            std::vector<unsigned char> buf = original;
            PatchManager::decodeData(buf.data() + start, len);
            for (size_t i = 0; i < buf.size(); ++i)
            {
                const bool inside = i >= start && i < start + len;
                const unsigned char expected = inside
                    ? static_cast<unsigned char>(original[i] ^ tulsk_archive::kKey[(i - start) % 146])
                    : original[i];
                ASSERT_EQ(buf[i], expected) << "at " << i;
            }
        }
    }
}

TEST(PatchManager, ConcurrentReadsOfOneArchive)
{
    TempFolder dir;
    std::vector<archive_pack::Entry> entries;
    for (int i = 0; i < 16; ++i)
        entries.push_back({"pm_mt/" + std::to_string(i), std::string(500 + i * 37, static_cast<char>('a' + i))});
    PatchManager* pm = PatchManager::getInstance();
    pm->addPatchFile(dir.write("mt.data", packed(entries)));

    std::vector<std::thread> threads;
    std::vector<int> failures(6, 0);
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
            {
                const int i = (round * 7 + t) % 16;
                if (str(pm->getDataFromFile(entries[i].name)) != entries[i].data)
                    ++failures[t];
                if (!pm->isFileExist(entries[i].name))
                    ++failures[t];
            }
        });
    }
    // mounting from another thread meanwhile, as the patch thread does
    threads.emplace_back([&] { pm->addPatchFile(dir.write("mt2.data", packed({{"pm_mt/late", "late"}}))); });
    for (auto& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
    EXPECT_EQ(str(pm->getDataFromFile("pm_mt/late")), "late");
}

} // namespace

// Archive entry reads (one seek and one read under the index lock), the same bytes through the file
// utilities from an archive, from a plain file and from a scrambled ".ar" copy, and script decoding.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LuaDecoder.h"
#include "FileUtilsAppleWithArchives.h"
#include "PatchManager.h"
#include "archive_writer.h"
#include "lcode_writer.h"
#include "platform/CCFileUtils.h"

namespace {

// The files of one run (about 100 MB) live in a folder of their own that goes when the program
// ends; the archives stay open until then, which the removal does not disturb.
struct TempFolder
{
    std::string path;
    TempFolder()
    {
        char pattern[] = "/tmp/tulsk_bench_XXXXXX";
        if (const char* made = mkdtemp(pattern))
            path = std::string(made) + "/";
    }
    ~TempFolder()
    {
        if (!path.empty())
            nftw(path.c_str(), [](const char* name, const struct stat*, int, FTW*) { return remove(name); }, 16,
                 FTW_DEPTH | FTW_PHYS);
    }
};

std::string tempDir()
{
    static TempFolder folder;
    return folder.path.empty() ? std::string("/tmp/") : folder.path;
}

std::string script()
{
    std::string s;
    for (int i = 0; i < 2000; ++i)
        s += "local value_" + std::to_string(i % 97) + " = helper.compute(" + std::to_string(i) + ", \"text\")\n";
    return s;
}

void BM_ArchiveEntryRead(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    std::vector<archive_pack::Entry> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back({"res/bench/" + std::to_string(i) + "_" + std::to_string(size), std::string(size, 'x')});
    std::string bytes;
    archive_pack::build(entries, bytes, nullptr);
    const std::string path = tempDir() + "bench_" + std::to_string(size) + ".data";
    archive_pack::writeFile(path, bytes, nullptr);
    cocos2d::PatchManager* pm = cocos2d::PatchManager::getInstance();
    pm->addPatchFile(path);
    int i = 0;
    for (auto _ : state)
    {
        cocos2d::Data d = pm->getDataFromFile(entries[static_cast<size_t>(i++ % 200)].name);
        benchmark::DoNotOptimize(d.getBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK(BM_ArchiveEntryRead)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024);

// Eight files of one size with the same contents in three places under the resource root: entries
// of a mounted archive ("arch/"), plain files ("plain/") and scrambled copies ("scr/<name>.ar").
// Each iteration reads the next of the eight through FileUtils::getDataFromFile.
enum class Source { Archive, Plain, Scrambled };

std::string sameBytesName(Source source, size_t size, int i)
{
    const char* folder = source == Source::Archive ? "arch/" : source == Source::Plain ? "plain/" : "scr/";
    return std::string(folder) + std::to_string(size) + "_" + std::to_string(i) + ".bin";
}

void prepareSameBytes(size_t size)
{
    static std::vector<size_t> done;
    for (size_t d : done)
        if (d == size)
            return;
    done.push_back(size);
    std::string bytes(size, '\0');
    unsigned state = static_cast<unsigned>(size);
    for (char& c : bytes)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    std::vector<archive_pack::Entry> entries;
    mkdir((tempDir() + "plain").c_str(), 0755);
    mkdir((tempDir() + "scr").c_str(), 0755);
    std::string scrambled = bytes;
    cocos2d::PatchManager::decodeData(reinterpret_cast<unsigned char*>(&scrambled[0]), scrambled.size());
    for (int i = 0; i < 8; ++i)
    {
        entries.push_back({sameBytesName(Source::Archive, size, i), bytes});
        std::ofstream(tempDir() + sameBytesName(Source::Plain, size, i), std::ios::binary) << bytes;
        std::ofstream(tempDir() + sameBytesName(Source::Scrambled, size, i) + ".ar", std::ios::binary) << scrambled;
    }
    std::string archive;
    archive_pack::build(entries, archive, nullptr);
    const std::string path = tempDir() + "same_" + std::to_string(size) + ".data";
    archive_pack::writeFile(path, archive, nullptr);
    // Written back to the disk before anything is timed: the kernel's write-back of about 100 MB
    // would otherwise run beside the reads and spread their times.
    std::vector<std::string> written = {path};
    for (int i = 0; i < 8; ++i)
    {
        written.push_back(tempDir() + sameBytesName(Source::Plain, size, i));
        written.push_back(tempDir() + sameBytesName(Source::Scrambled, size, i) + ".ar");
    }
    for (const std::string& file : written)
    {
        const int fd = open(file.c_str(), O_RDONLY);
        if (fd >= 0)
        {
            fsync(fd);
            close(fd);
        }
    }
    cocos2d::PatchManager::getInstance()->addPatchFile(path);
}

void BM_FileUtilsRead(benchmark::State& state, Source source)
{
    cocos2d::FileUtilsAppleWithArchives::install();
    cocos2d::FileUtils::setResourceRoot(tempDir());
    const size_t size = static_cast<size_t>(state.range(0));
    prepareSameBytes(size);
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    std::string names[8];
    for (int i = 0; i < 8; ++i)
    {
        names[i] = sameBytesName(source, size, i);
        if (static_cast<size_t>(files->getDataFromFile(names[i]).getSize()) != size)
        {
            state.SkipWithError("the prepared file does not read back");
            return;
        }
    }
    int i = 0;
    for (auto _ : state)
    {
        cocos2d::Data d = files->getDataFromFile(names[i++ & 7]);
        benchmark::DoNotOptimize(d.getBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}
BENCHMARK_CAPTURE(BM_FileUtilsRead, archive, Source::Archive)->Arg(1024)->Arg(64 * 1024)->Arg(4 << 20);
BENCHMARK_CAPTURE(BM_FileUtilsRead, plain, Source::Plain)->Arg(1024)->Arg(64 * 1024)->Arg(4 << 20);
BENCHMARK_CAPTURE(BM_FileUtilsRead, scrambled_ar, Source::Scrambled)->Arg(1024)->Arg(64 * 1024)->Arg(4 << 20);

void BM_DecodeScript(benchmark::State& state)
{
    const std::string source = script();
    const std::string dict = lcode::makeDict({source, source});
    std::string encoded;
    lcode::encode(dict, source, encoded, nullptr);
    archive_pack::writeFile(tempDir() + "code.dic", dict, nullptr);
    cocos2d::FileUtils::setResourceRoot(tempDir());
    cocos2d::Data input;
    input.copy(reinterpret_cast<const unsigned char*>(encoded.data()), static_cast<ssize_t>(encoded.size()));
    LuaDecoder decoder;
    for (auto _ : state)
    {
        cocos2d::Data out = decoder.decode(input);
        benchmark::DoNotOptimize(out.getBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_DecodeScript);

} // namespace

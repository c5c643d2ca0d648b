// Archive entry reads (one seek and one read under the index lock) and script decoding.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "LuaDecoder.h"
#include "PatchManager.h"
#include "archive_writer.h"
#include "lcode_writer.h"
#include "platform/CCFileUtils.h"

namespace {

std::string tempDir()
{
    static std::string dir = [] {
        char pattern[] = "/tmp/tulsk_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return dir;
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

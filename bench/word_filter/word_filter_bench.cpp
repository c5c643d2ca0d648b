// The word filter over a 1 MB chat-like text (Chinese and Latin mixed) with a 10,000-word list
// (plus 500 exceptions): the filtering itself, and the whole round the Lua function makes
// (UTF-8 to UTF-16, filter, back to UTF-8). Throughput is counted in bytes of the UTF-8 text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "word_filter/WordFilter.h"
#include "base/ccUTF8.h"

namespace {

// A small deterministic generator, so every run filters the same text.
struct Lcg {
    uint64_t state = 0x2545F4914F6CDD1DULL;
    uint32_t next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    }
};

void appendCodePoint(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A word of three to eight Latin letters, or (three times in four) of two to four ideographs.
std::string randomWord(Lcg& rng)
{
    std::string word;
    if (rng.next() % 4 == 0) {
        int length = 3 + static_cast<int>(rng.next() % 6);
        for (int i = 0; i < length; ++i) word += static_cast<char>('a' + rng.next() % 26);
    } else {
        int length = 2 + static_cast<int>(rng.next() % 3);
        for (int i = 0; i < length; ++i) appendCodePoint(word, 0x4E00 + rng.next() % 3500);
    }
    return word;
}

struct Fixture {
    std::string list;
    std::string text;
    Fixture()
    {
        Lcg rng;
        std::string words[10000];
        for (auto& w : words) {
            w = randomWord(rng);
            list += w + "\r\n";
        }
        for (int i = 0; i < 500; ++i) list += "-" + words[rng.next() % 10000] + randomWord(rng) + "\r\n";
        // Ordinary characters with a listed word now and then (about one in forty pieces).
        while (text.size() < (1u << 20)) {
            uint32_t pick = rng.next() % 40;
            if (pick == 0) {
                text += words[rng.next() % 10000];
            } else if (pick < 10) {
                text += static_cast<char>('a' + rng.next() % 26);
                if (pick < 4) text += ' ';
            } else {
                appendCodePoint(text, 0x4E00 + rng.next() % 3500);
            }
        }
    }
};

// The fixture's lists, loaded afresh into the filter's tries.
Fixture& fixture()
{
    static Fixture f;
    world_filter_clear();
    world_filter_add_list(f.list.data(), f.list.size());
    return f;
}

void BM_FilterUtf16(benchmark::State& state)
{
    const std::string& text = fixture().text;
    std::u16string units;
    cocos2d::StringUtils::UTF8ToUTF16(text, units);
    for (auto _ : state) {
        bool changed = false;
        std::u16string out = world_filter_check(units, &changed);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_FilterLikeTheLuaFunction(benchmark::State& state)
{
    const std::string& text = fixture().text;
    for (auto _ : state) {
        std::u16string units;
        cocos2d::StringUtils::UTF8ToUTF16(text, units);
        bool changed = false;
        std::u16string out = world_filter_check(units, &changed);
        std::string back;
        cocos2d::StringUtils::UTF16ToUTF8(out, back);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_BuildTries(benchmark::State& state)
{
    Lcg rng;
    std::string list;
    for (int i = 0; i < 10000; ++i) list += randomWord(rng) + "\n";
    for (auto _ : state) {
        world_filter_clear();
        world_filter_add_list(list.data(), list.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(list.size()));
    world_filter_clear();
}

} // namespace

BENCHMARK(BM_FilterUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLikeTheLuaFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTries)->Unit(benchmark::kMillisecond);

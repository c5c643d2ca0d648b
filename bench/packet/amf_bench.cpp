// Decode and encode of packet bodies: a typical game body of 200 item records (names repeat as
// string references, as the server writes them) and a body holding a 1 MiB byte array. Both use
// only standard AMF 3 types, so that another AMF 3 reader can be measured on the very same bytes:
// with TULSK_AMF_BENCH_BODIES=<folder> set, the bodies are also written there as
// "typical_body.amf" and "byte_array_1MiB.amf".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "proto/amf.h"

namespace {

// Writes standard AMF 3: every string after its first occurrence as a reference.
class BodyWriter {
public:
    std::vector<uint8_t> bytes;

    void integer(uint32_t value)
    {
        bytes.push_back(AMF_INTEGER);
        u29(value);
    }
    void number(double value)
    {
        uint8_t out[9];
        amf_value* v = amf_new_double(value);
        amf_encode(out, sizeof out, v);
        amf_free(v);
        bytes.insert(bytes.end(), out, out + 9);
    }
    void boolean(bool value) { bytes.push_back(value ? AMF_TRUE : AMF_FALSE); }
    void string(const std::string& text)
    {
        bytes.push_back(AMF_STRING);
        auto seen = _strings.find(text);
        if (seen != _strings.end() && !text.empty()) {
            u29(seen->second * 2);
            return;
        }
        _strings.emplace(text, uint32_t(_strings.size()));
        u29(uint32_t(text.size()) * 2 + 1);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    void byteArray(const std::vector<uint8_t>& data)
    {
        bytes.push_back(AMF_BYTE_ARRAY);
        u29(uint32_t(data.size()) * 2 + 1);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    void array(uint32_t count)
    {
        bytes.push_back(AMF_ARRAY);
        u29(count * 2 + 1);
        bytes.push_back(0x01);
    }

private:
    void u29(uint32_t value)
    {
        uint8_t out[4];
        size_t n = amf_write_u29(out, sizeof out, value);
        bytes.insert(bytes.end(), out, out + n);
    }
    std::map<std::string, uint32_t> _strings;
};

// A bag listing as the game server sends it: a result code, the server time, the owner, then 200
// records of nine fields (ids, count, a name drawn from 24, a description of its own, quality,
// experience, a bound flag and four attributes).
std::vector<uint8_t> typicalBody()
{
    static const char* const names[24] = {
        "Iron Sword", "Oak Shield", "Healing Herb", "Fire Scroll", "Silver Ring", "Leather Boots",
        "War Horn", "Jade Amulet", "Steel Helm", "Bronze Spear", "Mana Potion", "Lucky Coin",
        "Wolf Pelt", "Eagle Feather", "Iron Ore", "Copper Ore", "Gold Ore", "Silk Cloth",
        "Battle Axe", "Long Bow", "Short Bow", "Ice Scroll", "Thunder Scroll", "Dragon Scale"};
    BodyWriter w;
    w.array(4);
    w.integer(0);
    w.number(1765500000123.0);
    w.string("player-name");
    w.array(200);
    for (uint32_t i = 0; i < 200; ++i) {
        w.array(9);
        w.integer(100000 + i * 7);
        w.integer(1000 + i % 50);
        w.integer(1 + i % 99);
        w.string(names[i % 24]);
        w.string("item description " + std::to_string(i));
        w.integer(i % 6);
        w.number(i * 1.5);
        w.boolean(i % 3 == 0);
        w.array(4);
        for (uint32_t k = 0; k < 4; ++k) w.integer(i * 13 + k * 101);
    }
    return w.bytes;
}

std::vector<uint8_t> largeByteArray()
{
    std::vector<uint8_t> data(1 << 20);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 31);
    BodyWriter w;
    w.array(1);
    w.byteArray(data);
    return w.bytes;
}

const std::vector<uint8_t>& body(std::vector<uint8_t> (*make)(), const char* name)
{
    static std::map<std::string, std::vector<uint8_t>> bodies;
    auto found = bodies.find(name);
    if (found != bodies.end()) return found->second;
    std::vector<uint8_t>& bytes = bodies[name] = make();
    if (const char* folder = std::getenv("TULSK_AMF_BENCH_BODIES")) {
        const std::string path = std::string(folder) + "/" + name + ".amf";
        if (FILE* fp = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), fp);
            std::fclose(fp);
        }
    }
    return bytes;
}

void decodeBench(benchmark::State& state, std::vector<uint8_t> (*make)(), const char* name)
{
    const std::vector<uint8_t>& bytes = body(make, name);
    for (auto _ : state) {
        amf_value* tree = amf_read(bytes.data(), bytes.size(), nullptr);
        benchmark::DoNotOptimize(tree);
        amf_free(tree);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void encodeBench(benchmark::State& state, std::vector<uint8_t> (*make)(), const char* name)
{
    const std::vector<uint8_t>& bytes = body(make, name);
    amf_value* tree = amf_read(bytes.data(), bytes.size(), nullptr);
    // The encoder writes every string inline, so its output is longer than a body with references.
    std::vector<uint8_t> out(amf_encoded_size(tree));
    for (auto _ : state) {
        size_t n = amf_encode(out.data(), out.size(), tree);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    amf_free(tree);
}

} // namespace

BENCHMARK_CAPTURE(decodeBench, typical_body, typicalBody, "typical_body");
BENCHMARK_CAPTURE(decodeBench, byte_array_1MiB, largeByteArray, "byte_array_1MiB");
BENCHMARK_CAPTURE(encodeBench, typical_body, typicalBody, "typical_body");
BENCHMARK_CAPTURE(encodeBench, byte_array_1MiB, largeByteArray, "byte_array_1MiB");

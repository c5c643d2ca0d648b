// Encode and decode throughput of packet bodies: a typical mixed body and a large byte array.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "proto/amf.h"

namespace {

// A few hundred mixed values: numbers of each kind, short strings, nested arrays of records.
amf_value* typicalBody()
{
    amf_value* root = amf_new_array(0);
    amf_push(root, amf_new_sinteger(-12345));
    amf_push(root, amf_new_integer(987654));
    amf_push(root, amf_new_string("player-name", 0));
    for (int i = 0; i < 40; ++i) {
        amf_value* record = amf_new_array(0);
        amf_push(record, amf_new_sinteger(i));
        amf_push(record, amf_new_integer(uint32_t(i) * 1000u + 7u));
        amf_push(record, amf_new_double(i * 0.25));
        amf_push(record, (i & 1) ? amf_new_true() : amf_new_false());
        std::string name = "item_" + std::to_string(i);
        amf_push(record, amf_new_string(name.c_str(), 0));
        amf_value* stats = amf_new_array(0);
        for (int k = 0; k < 3; ++k) amf_push(stats, amf_new_sinteger(i * k - 50));
        amf_push(record, stats);
        amf_push(root, record);
    }
    return root;
}

amf_value* largeByteArray()
{
    std::vector<char> bytes(1 << 20);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 31);
    amf_value* root = amf_new_array(0);
    amf_push(root, amf_new_byte_array(bytes.data(), uint32_t(bytes.size())));
    return root;
}

void encodeBench(benchmark::State& state, amf_value* (*make)())
{
    amf_value* tree = make();
    std::vector<uint8_t> buffer(amf_encoded_size(tree));
    for (auto _ : state) {
        size_t n = amf_encode(buffer.data(), buffer.size(), tree);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
    amf_free(tree);
}

void decodeBench(benchmark::State& state, amf_value* (*make)())
{
    amf_value* tree = make();
    std::vector<uint8_t> buffer(amf_encoded_size(tree));
    amf_encode(buffer.data(), buffer.size(), tree);
    amf_free(tree);
    for (auto _ : state) {
        amf_value* back = amf_read(buffer.data(), buffer.size(), nullptr);
        benchmark::DoNotOptimize(back);
        amf_free(back);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

} // namespace

BENCHMARK_CAPTURE(encodeBench, typical_body, typicalBody);
BENCHMARK_CAPTURE(decodeBench, typical_body, typicalBody);
BENCHMARK_CAPTURE(encodeBench, byte_array_1MiB, largeByteArray);
BENCHMARK_CAPTURE(decodeBench, byte_array_1MiB, largeByteArray);

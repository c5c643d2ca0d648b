// Feeds arbitrary bytes through the receive path: framing, then the body decoder, then the reads
// the scripts make of a received packet. A decoded body must never hold more than a small multiple
// of its size (fuzz builds run under AddressSanitizer, whose allocator counts what is in use).
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sanitizer/allocator_interface.h>

#include "proto/DataCacheWrapper.h"
#include "proto/amf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The body alone.
    const size_t before = __sanitizer_get_current_allocated_bytes();
    size_t consumed = 0;
    amf_value* tree = amf_read(data, size, &consumed);
    if (__sanitizer_get_current_allocated_bytes() - before > 40 * size + 4096) __builtin_trap();
    if (tree) {
        std::vector<uint8_t> out(amf_encoded_size(tree));
        amf_encode(out.data(), out.size(), tree);
        // Scripts may write into a received packet: values pushed into the tree go with it.
        amf_value* inner = amf_get(tree, 0);
        if (amf_type(inner) == AMF_ARRAY) amf_push(inner, amf_new_string("pushed", 0));
        amf_value* extra = amf_new_integer(7);
        if (!amf_push(tree, extra)) amf_free(extra);
    }
    amf_free(tree);

    // As a stream of frames.
    size_t at = 0;
    PacketHeader header;
    while (at < size) {
        FrameStatus status = packet_frame(data + at, size - at, &header);
        if (status != FrameStatus::Ready) break;
        DataCacheWrapper* packet = packet_from_frame(data + at, header);
        packet->beginReadSG();
        for (int32_t i = 0; i < 4; ++i) {
            packet->readStringSG(i);
            battleslice_free(packet->readBinDataSG(i));
            packet->readAmf(i);
        }
        packet->release();
        at += header.length;
    }
    return 0;
}

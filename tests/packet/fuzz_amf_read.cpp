// Feeds arbitrary bytes through the receive path: framing, then the body decoder, then the reads
// the scripts make of a received packet.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "proto/DataCacheWrapper.h"
#include "proto/amf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The body alone.
    size_t consumed = 0;
    amf_value* tree = amf_read(data, size, &consumed);
    if (tree) {
        std::vector<uint8_t> out(amf_encoded_size(tree));
        amf_encode(out.data(), out.size(), tree);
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

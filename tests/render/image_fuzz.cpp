// libFuzzer target: image decoding (PNG, JPEG) of untrusted bytes.
#include <cstddef>
#include <cstdint>

#include "platform/CCImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* image = new cocos2d::Image();
    if (image->initWithImageData(data, ssize_t(size))) {
        // Touch every decoded byte so a short buffer would be caught.
        volatile unsigned sum = 0;
        for (ssize_t i = 0; i < image->getDataLen(); ++i) sum += image->getData()[i];
    }
    image->release();
    return 0;
}

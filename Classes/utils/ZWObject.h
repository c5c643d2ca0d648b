#pragma once
#include <cstdint>

// The reference-counted base of native objects handed to Lua. A new object holds one reference;
// dropping the last one deletes it. All references are taken and dropped on the main thread.
class ZWObject {
public:
    ZWObject() = default;
    virtual ~ZWObject() = default;
    ZWObject(const ZWObject&) = delete;
    ZWObject& operator=(const ZWObject&) = delete;

    void retain() { ++_referenceCount; }
    void release()
    {
        if (--_referenceCount == 0) delete this;
    }
    int32_t getReferenceCount() const { return _referenceCount; }

private:
    int32_t _referenceCount = 1;
};

#pragma once
#include <cstddef>
#include <sys/types.h>
#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// A block of bytes that owns its buffer (allocated with malloc, released with free).
class CC_DLL Data
{
public:
    static const Data Null;

    Data();
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }

    // Copies the bytes into a new buffer of our own.
    void copy(const unsigned char* bytes, const ssize_t size);
    // Takes ownership of a buffer allocated with malloc; no copy is made.
    void fastSet(unsigned char* bytes, const ssize_t size);
    // Hands the buffer over to the caller (who frees it) and leaves this object null.
    unsigned char* takeBuffer(ssize_t* size = nullptr);

    void clear();
    bool isNull() const { return _bytes == nullptr || _size == 0; }

private:
    void move(Data& other);

    unsigned char* _bytes;
    ssize_t _size;
};

NS_CC_END

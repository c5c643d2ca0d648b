/*
 * Holds a byte buffer allocated with malloc and freed with free. Copies duplicate the bytes, and
 * moves take the pointer and leave the source empty. fastSet adopts a caller's buffer, and
 * takeBuffer gives the buffer up without freeing it.
 */
#include "base/CCData.h"
#include <cstdlib>
#include <cstring>

NS_CC_BEGIN

const Data Data::Null;

Data::Data() : _bytes(nullptr), _size(0) {}

Data::Data(const Data& other) : _bytes(nullptr), _size(0)
{
    copy(other._bytes, other._size);
}

Data::Data(Data&& other) noexcept : _bytes(nullptr), _size(0)
{
    move(other);
}

Data::~Data()
{
    clear();
}

Data& Data::operator=(const Data& other)
{
    if (this != &other)
        copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this != &other)
    {
        clear();
        move(other);
    }
    return *this;
}

void Data::move(Data& other)
{
    _bytes = other._bytes;
    _size = other._size;
    other._bytes = nullptr;
    other._size = 0;
}

// Copies before clearing, so a source inside the current buffer is still readable. An empty source
// or a failed malloc leaves the object empty.
void Data::copy(const unsigned char* bytes, const ssize_t size)
{
    if (bytes == _bytes && size == _size)
        return;
    unsigned char* fresh = nullptr;
    if (bytes && size > 0)
    {
        fresh = static_cast<unsigned char*>(malloc(static_cast<size_t>(size)));
        if (fresh)
            memcpy(fresh, bytes, static_cast<size_t>(size));
    }
    clear();
    if (fresh)
    {
        _bytes = fresh;
        _size = size;
    }
}

void Data::fastSet(unsigned char* bytes, const ssize_t size)
{
    // The same pointer is already owned, so only the size is updated and nothing is freed.
    if (bytes == _bytes)
    {
        _size = bytes ? size : 0;
        return;
    }
    clear();
    // Takes ownership. The buffer must come from malloc, because clear frees it with free.
    _bytes = bytes;
    _size = bytes ? size : 0;
}

unsigned char* Data::takeBuffer(ssize_t* size)
{
    // The caller now owns the bytes and must free them. The object is left empty.
    unsigned char* out = _bytes;
    if (size)
        *size = _size;
    _bytes = nullptr;
    _size = 0;
    return out;
}

void Data::clear()
{
    free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

NS_CC_END

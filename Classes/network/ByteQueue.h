#pragma once
// Bytes taken from the front and added at the back, as a received stream is: taking from the
// front only moves a start offset, so handing out one packet after another costs the packet's
// bytes, not the whole buffer's.
#include <cstddef>
#include <cstdint>
#include <vector>

class ByteQueue {
public:
    const uint8_t* data() const { return _bytes.data() + _start; }
    size_t size() const { return _bytes.size() - _start; }
    bool empty() const { return size() == 0; }

    void append(const uint8_t* bytes, size_t count)
    {
        // The space of bytes already taken is given back before the storage would grow.
        if (_start > 0 && _bytes.size() + count > _bytes.capacity()) compact();
        _bytes.insert(_bytes.end(), bytes, bytes + count);
    }
    void append(const ByteQueue& other) { append(other.data(), other.size()); }
    // Takes count bytes (at most size()) from the front.
    void consume(size_t count)
    {
        _start += count < size() ? count : size();
        if (_start == _bytes.size()) clear();
    }
    // Keeps the first count bytes (at most size()).
    void truncate(size_t count)
    {
        if (count < size()) _bytes.resize(_start + count);
    }
    void clear()
    {
        _bytes.clear();
        _start = 0;
    }

private:
    void compact()
    {
        _bytes.erase(_bytes.begin(), _bytes.begin() + static_cast<std::ptrdiff_t>(_start));
        _start = 0;
    }

    std::vector<uint8_t> _bytes;
    size_t _start = 0;
};

#include "ArchiveEntryReader.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>
#include "ArchiveKey.h"

namespace tulsk_archive {

namespace {

// About 64 KiB: small enough to be unscrambled while most of it is in the first-level cache,
// large enough that the reads themselves cost little.
constexpr unsigned long kPiece = 14 * kExpandedLength;

struct Block
{
    int fd;
    unsigned long offset;
    unsigned char* buffer;
    unsigned long size;
    unsigned long pieces;
    std::atomic<unsigned long> next{0};
    std::atomic<bool> failed{false};
    bool released = false; // guarded by the helper's mutex
};

bool readPiece(const Block& block, unsigned long index)
{
    const unsigned long start = index * kPiece;
    const unsigned long want = std::min(kPiece, block.size - start);
    unsigned char* to = block.buffer + start;
    unsigned long got = 0;
    while (got < want)
    {
        const ssize_t n = pread(block.fd, to + got, want - got, static_cast<off_t>(block.offset + start + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<unsigned long>(n);
    }
    // Every piece starts at a whole number of keys, so its key position is 0 again.
    scramble(to, want);
    return true;
}

// Takes pieces until none are left; both the caller and the helper run it on one block.
void takePieces(Block& block)
{
    for (;;)
    {
        const unsigned long index = block.next.fetch_add(1, std::memory_order_relaxed);
        if (index >= block.pieces || block.failed.load(std::memory_order_relaxed))
            return;
        if (!readPiece(block, index))
        {
            block.failed.store(true, std::memory_order_relaxed);
            return;
        }
    }
}

// One thread, started on the first large read and kept for the life of the process (like the
// archives it reads), that helps with one block at a time.
class Helper
{
public:
    static Helper* get()
    {
        static Helper* helper = std::thread::hardware_concurrency() > 1 ? new Helper() : nullptr;
        return helper;
    }

    // Offers the block unless the helper is busy with another one.
    bool offer(Block& block)
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_offered)
                return false;
            _offered = &block;
        }
        _wake.notify_one();
        return true;
    }

    // Called once the caller has taken its last piece: a block the helper has not yet picked up is
    // simply withdrawn; otherwise the helper is finishing a piece, and the buffer is only whole
    // once it has.
    void withdraw(Block& block)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_offered == &block && !_taken)
        {
            _offered = nullptr;
            return;
        }
        _released.wait(lock, [&block] { return block.released; });
    }

private:
    Helper() { std::thread([this] { run(); }).detach(); }

    void run()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;)
        {
            _wake.wait(lock, [this] { return _offered && !_taken; });
            Block* block = _offered;
            _taken = true;
            lock.unlock();
            takePieces(*block);
            lock.lock();
            block->released = true;
            _offered = nullptr;
            _taken = false;
            _released.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _released;
    Block* _offered = nullptr;
    bool _taken = false;
};

} // namespace

bool readUnscrambled(int fd, unsigned long offset, unsigned char* buffer, unsigned long size)
{
    Block block;
    block.fd = fd;
    block.offset = offset;
    block.buffer = buffer;
    block.size = size;
    block.pieces = (size + kPiece - 1) / kPiece;
    Helper* helper = size >= kSharedReadMinimum ? Helper::get() : nullptr;
    const bool shared = helper && helper->offer(block);
    takePieces(block);
    if (shared)
        helper->withdraw(block);
    return !block.failed.load(std::memory_order_relaxed);
}

} // namespace tulsk_archive

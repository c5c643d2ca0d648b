#include "script_arena.h"

#include <cstdlib>
#include <cstring>

#include <lua.hpp>

// Blocks up to kSmallLimit bytes come from the arena's pieces, in size classes of kGrain bytes;
// a freed small block goes on its class's list and serves the next request of that class, so a
// state that runs long reuses its own memory. Larger blocks (the state's main record, big tables,
// long strings, stacks) go to the C heap directly. Lua tells the allocator every block's size when
// it frees or resizes it, so no block carries a header.
namespace {

const size_t kGrain = 16;
const size_t kSmallLimit = 1024;
const size_t kClasses = kSmallLimit / kGrain;
// The first piece is made together with the arena and holds what a freshly opened state needs;
// later pieces are larger, up to kPieceMax.
const size_t kFirstPiece = 40 * 1024;
const size_t kPieceMax = 64 * 1024;

struct free_block {
    free_block* next;
};

struct piece {
    piece* next;
    size_t size;  // bytes after this header
};

}  // namespace

struct script_arena {
    char* cursor;            // next free byte of the newest piece
    char* limit;             // end of the newest piece
    piece* pieces;           // the pieces made after the first
    size_t next_piece;       // size of the next piece
    size_t reserved;         // bytes taken from the C heap
    free_block* free_lists[kClasses];
};

namespace {

// The arena record and its first piece are one allocation, the piece starting on a grain boundary.
const size_t kArenaHeader = (sizeof(script_arena) + kGrain - 1) / kGrain * kGrain;
const size_t kPieceHeader = (sizeof(piece) + kGrain - 1) / kGrain * kGrain;

size_t class_of(size_t size) { return (size - 1) / kGrain; }

bool is_small(size_t size) { return size <= kSmallLimit; }

void* take_small(script_arena* a, size_t size) {
    size_t c = class_of(size);
    if (free_block* b = a->free_lists[c]) {
        a->free_lists[c] = b->next;
        return b;
    }
    size_t rounded = (c + 1) * kGrain;
    if (static_cast<size_t>(a->limit - a->cursor) < rounded) {
        // The rest of the current piece is too short; it stays unused until the state closes.
        size_t bytes = a->next_piece;
        piece* p = static_cast<piece*>(std::malloc(kPieceHeader + bytes));
        if (!p) return nullptr;
        p->next = a->pieces;
        p->size = bytes;
        a->pieces = p;
        a->reserved += kPieceHeader + bytes;
        a->cursor = reinterpret_cast<char*>(p) + kPieceHeader;
        a->limit = a->cursor + bytes;
        if (a->next_piece < kPieceMax) a->next_piece *= 2;
    }
    void* out = a->cursor;
    a->cursor += rounded;
    return out;
}

void give_small(script_arena* a, void* block, size_t size) {
    free_block* b = static_cast<free_block*>(block);
    size_t c = class_of(size);
    b->next = a->free_lists[c];
    a->free_lists[c] = b;
}

void* take(script_arena* a, size_t size) {
    if (is_small(size)) return take_small(a, size);
    void* out = std::malloc(size);
    if (out) a->reserved += size;
    return out;
}

void give(script_arena* a, void* block, size_t size) {
    if (is_small(size)) {
        give_small(a, block, size);
        return;
    }
    std::free(block);
    a->reserved -= size;
}

void* arena_alloc(void* ud, void* block, size_t old_size, size_t new_size) {
    script_arena* a = static_cast<script_arena*>(ud);
    if (new_size == 0) {
        if (block) give(a, block, old_size);
        return nullptr;
    }
    if (!block) return take(a, new_size);
    if (is_small(old_size) && is_small(new_size)) {
        if (class_of(old_size) == class_of(new_size)) return block;
    } else if (!is_small(old_size) && !is_small(new_size)) {
        void* out = std::realloc(block, new_size);
        if (out) a->reserved = a->reserved - old_size + new_size;
        return out;
    }
    // Between the arena and the heap, or between two size classes: on failure the old block
    // stays as it was, as Lua expects.
    void* out = take(a, new_size);
    if (!out) return nullptr;
    std::memcpy(out, block, old_size < new_size ? old_size : new_size);
    give(a, block, old_size);
    return out;
}

}  // namespace

lua_State* script_arena_newstate() {
    char* raw = static_cast<char*>(std::malloc(kArenaHeader + kFirstPiece));
    if (!raw) return nullptr;
    script_arena* a = reinterpret_cast<script_arena*>(raw);
    std::memset(a, 0, sizeof *a);
    a->cursor = raw + kArenaHeader;
    a->limit = a->cursor + kFirstPiece;
    a->next_piece = 16 * 1024;
    a->reserved = kArenaHeader + kFirstPiece;
    lua_State* L = lua_newstate(arena_alloc, a);
    if (!L) std::free(raw);
    return L;
}

void script_arena_close(lua_State* L) {
    if (!L) return;
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    lua_close(L);
    script_arena* a = static_cast<script_arena*>(ud);
    for (piece* p = a->pieces; p;) {
        piece* next = p->next;
        std::free(p);
        p = next;
    }
    std::free(a);
}

size_t script_arena_reserved(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<script_arena*>(ud)->reserved;
}

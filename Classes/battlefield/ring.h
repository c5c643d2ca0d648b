// Intrusive rings (circular doubly linked lists with a head pointer) and FIFO lists, for any
// record with next/prev links. Insertion puts the new element just before the head (the tail);
// removing the head moves the head to the next element; removal clears the element's links.
#pragma once

template <class T>
void ring_insert(T*& head, T* e) {
    if (!head) {
        head = e;
        e->next = e;
        e->prev = e;
        return;
    }
    T* tail = head->prev;
    tail->next = e;
    e->prev = tail;
    e->next = head;
    head->prev = e;
}

// Unlinks e from the ring of head (nothing when e is not linked).
template <class T>
void ring_remove(T*& head, T* e) {
    if (!e->next) return;
    if (e->next == e) {
        if (head == e) head = nullptr;
    } else {
        e->prev->next = e->next;
        e->next->prev = e->prev;
        if (head == e) head = e->next;
    }
    e->next = nullptr;
    e->prev = nullptr;
}

// Number of elements of a ring.
template <class T>
int ring_count(T* head) {
    if (!head) return 0;
    int n = 0;
    T* e = head;
    do {
        ++n;
        e = e->next;
    } while (e != head);
    return n;
}

// Appends e to the FIFO list (head, tail).
template <class T>
void list_append(T*& head, T*& tail, T* e) {
    e->next = nullptr;
    if (tail) tail->next = e;
    else head = e;
    tail = e;
}

// Unlinks and returns the first element of the FIFO list, or NULL.
template <class T>
T* list_pop(T*& head, T*& tail) {
    T* e = head;
    if (!e) return nullptr;
    head = e->next;
    if (!head) tail = nullptr;
    e->next = nullptr;
    return e;
}

// Whether e is an element of the ring of head.
template <class T>
bool ring_contains(T* head, const T* e) {
    if (!head || !e) return false;
    T* c = head;
    do {
        if (c == e) return true;
        c = c->next;
    } while (c && c != head);
    return false;
}

/*
 * Wraps a std::vector of Ref-derived pointers so that each slot in the array owns exactly one
 * reference. Every path that puts a pointer in (push, insert, replace, copy) calls retain, and
 * every path that takes one out (pop, erase, clear, destruction) calls release. Moves pass the
 * held references across without touching counts. Lookups compare pointer identity and hand back
 * raw pointers without retaining them, so a caller that keeps an element past its removal must
 * retain it first. A pointer stored twice holds two references.
 */
#pragma once
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <vector>

#include "base/CCRef.h"
#include "base/ccMacros.h"

namespace cocos2d {

// An array of Ref pointers that holds one reference of each element it contains.
template <class T>
class Vector {
public:
    typedef typename std::vector<T>::iterator iterator;
    typedef typename std::vector<T>::const_iterator const_iterator;
    typedef typename std::vector<T>::reverse_iterator reverse_iterator;
    typedef typename std::vector<T>::const_reverse_iterator const_reverse_iterator;

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    // Rejects at compile time any T that does not convert to Ref*, because the mutators call
    // retain and release on elements.
    Vector() { static_assert(std::is_convertible<T, Ref*>::value, "Vector holds Ref pointers only"); }
    explicit Vector(ssize_t capacity) { reserve(capacity); }
    ~Vector() { clear(); }
    Vector(const Vector<T>& other)
    {
        _data = other._data;
        // The copy shares the same pointers, so each needs one more reference to keep one
        // reference per slot.
        addRefForAllObjects();
    }
    Vector(Vector<T>&& other) { _data = std::move(other._data); }

    Vector<T>& operator=(const Vector<T>& other)
    {
        // Without this guard, clear would also empty other._data, since other is this, and the
        // copy would come out empty.
        if (this != &other) {
            // Retain first: other may share elements with this.
            for (const auto& obj : other._data) obj->retain();
            clear();
            _data = other._data;
        }
        return *this;
    }
    Vector<T>& operator=(Vector<T>&& other)
    {
        if (this != &other) {
            // Releases this vector's own references before taking over other's, whose counts stay
            // as they are.
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    void reserve(ssize_t n) { _data.reserve(n); }
    ssize_t capacity() const { return _data.capacity(); }
    ssize_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    ssize_t max_size() const { return _data.max_size(); }

    // Linear search by pointer that returns the first match, so in [a,b,a] getIndex(a) is 0.
    ssize_t getIndex(T object) const
    {
        auto iter = std::find(_data.begin(), _data.end(), object);
        if (iter != _data.end()) return iter - _data.begin();
        return -1;
    }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    // Returns the raw pointer without retaining it. The index must lie in [0, size()).
    T at(ssize_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    T getRandomObject() const
    {
        // For an empty vector the result is nullptr; otherwise std::rand() modulo size gives an
        // index in [0, size).
        if (!_data.empty()) return _data[std::rand() % _data.size()];
        return nullptr;
    }
    bool contains(T object) const { return std::find(_data.begin(), _data.end(), object) != _data.end(); }
    // Compares pointers in order, so the same objects held in a different order are unequal.
    bool equals(const Vector<T>& other) const
    {
        if (size() != other.size()) return false;
        for (ssize_t i = 0; i < size(); ++i) {
            if (this->at(i) != other.at(i)) return false;
        }
        return true;
    }

    void pushBack(T object)
    {
        // Null is ignored and no reference is taken.
        if (!object) return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector<T>& other)
    {
        for (const auto& obj : other) {
            _data.push_back(obj);
            obj->retain();
        }
    }
    void insert(ssize_t index, T object)
    {
        // index == size() appends, so a size-3 vector accepts 3 and ignores 4. A null object or an
        // out-of-range index leaves everything unchanged.
        if (!object || index < 0 || index > size()) return;
        _data.insert(std::begin(_data) + index, object);
        object->retain();
    }
    void popBack()
    {
        if (_data.empty()) return;
        // The pointer is copied before pop_back so it can be released after it has left the array.
        auto last = _data.back();
        _data.pop_back();
        last->release();
    }
    void eraseObject(T object, bool removeAll = false)
    {
        // With removeAll, every occurrence is erased and released once each, so [a,b,a] becomes
        // [b] and a loses two references. Otherwise only the first occurrence goes.
        if (removeAll) {
            for (auto iter = _data.begin(); iter != _data.end();) {
                if ((*iter) == object) {
                    iter = _data.erase(iter);
                    object->release();
                } else {
                    ++iter;
                }
            }
        } else {
            auto iter = std::find(_data.begin(), _data.end(), object);
            if (iter != _data.end()) {
                _data.erase(iter);
                object->release();
            }
        }
    }
    iterator erase(iterator position)
    {
        (*position)->release();
        // position must be dereferenceable, because its element is released before erasing.
        return _data.erase(position);
    }
    iterator erase(iterator first, iterator last)
    {
        // Releases each element in [first, last), then returns the iterator that follows the
        // removed range.
        for (auto iter = first; iter != last; ++iter) (*iter)->release();
        return _data.erase(first, last);
    }
    iterator erase(ssize_t index)
    {
        // index must lie in [0, size()).
        auto it = std::next(begin(), index);
        (*it)->release();
        return _data.erase(it);
    }
    void clear()
    {
        // Release from a detached copy: a release may run code that touches this vector.
        std::vector<T> old;
        old.swap(_data);
        for (auto it = old.begin(); it != old.end(); ++it) (*it)->release();
    }
    void swap(T object1, T object2)
    {
        // Swaps the first occurrences of the two objects. If either is absent, nothing changes.
        // Counts never change, because both stay held.
        ssize_t idx1 = getIndex(object1), idx2 = getIndex(object2);
        if (idx1 < 0 || idx2 < 0) return;
        std::swap(_data[idx1], _data[idx2]);
    }
    void swap(ssize_t index1, ssize_t index2) { std::swap(_data[index1], _data[index2]); }
    void replace(ssize_t index, T object)
    {
        if (index < 0 || index >= size() || !object) return;
        // Retain comes before release so that replacing an element with itself cannot drop its
        // last reference and destroy it before it is stored back.
        object->retain();
        _data[index]->release();
        _data[index] = object;
    }
    // Reordering and shrinking leave every reference count unchanged.
    void reverse() { std::reverse(std::begin(_data), std::end(_data)); }
    void shrinkToFit() { _data.shrink_to_fit(); }

protected:
    void addRefForAllObjects()
    {
        for (const auto& obj : _data) obj->retain();
    }

    // Invariant: each entry holds one reference, taken when it went in and given back when it
    // leaves.
    std::vector<T> _data;
};

} // namespace cocos2d

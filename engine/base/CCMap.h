/*
 * Keeps key-to-object pairs in a std::unordered_map and owns one retain on each stored value.
 * Insert retains, every erase path and clear release, copying retains every value again, and
 * moving hands the references over without touching any count. Lookups such as at, find and
 * getRandomObject return raw pointers without retaining them, and at returns nullptr for a missing
 * key.
 */
#pragma once
#include <cstdlib>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"
#include "base/ccMacros.h"

namespace cocos2d {

// A hash map whose values are Ref pointers; it holds one reference of each value.
template <class K, class V>
class Map {
public:
    typedef std::unordered_map<K, V> RefMap;
    typedef typename RefMap::iterator iterator;
    typedef typename RefMap::const_iterator const_iterator;

    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }

    Map() { static_assert(std::is_convertible<V, Ref*>::value, "Map holds Ref pointers only"); }
    explicit Map(ssize_t capacity) { _data.reserve(capacity); }
    Map(const Map<K, V>& other)
    {
        _data = other._data;
        addRefForAllObjects();
    }
    Map(Map<K, V>&& other) { _data = std::move(other._data); }
    ~Map() { clear(); }

    Map<K, V>& operator=(const Map<K, V>& other)
    {
        if (this != &other) {
            // The incoming values are retained before clear releases the old ones, so an object
            // held by both maps never drops to zero in between.
            for (auto& it : other._data) it.second->retain();
            clear();
            _data = other._data;
        }
        return *this;
    }
    Map<K, V>& operator=(Map<K, V>&& other)
    {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
        }
        return *this;
    }

    void reserve(ssize_t capacity) { _data.reserve(capacity); }
    ssize_t bucketCount() const { return _data.bucket_count(); }
    ssize_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    std::vector<K> keys() const
    {
        std::vector<K> keys;
        keys.reserve(_data.size());
        for (auto& it : _data) keys.push_back(it.first);
        return keys;
    }
    std::vector<K> keys(V object) const
    {
        std::vector<K> keys;
        for (auto& it : _data) {
            if (it.second == object) keys.push_back(it.first);
        }
        return keys;
    }

    const V at(const K& key) const
    {
        auto iter = _data.find(key);
        if (iter != _data.end()) return iter->second;
        return nullptr;
    }
    V at(const K& key)
    {
        auto iter = _data.find(key);
        if (iter != _data.end()) return iter->second;
        return nullptr;
    }
    const_iterator find(const K& key) const { return _data.find(key); }
    iterator find(const K& key) { return _data.find(key); }

    void insert(const K& key, V object)
    {
        // A null object is ignored. Retaining before erasing the old entry keeps an object that is
        // re-inserted under its own key alive, since erase releases it first.
        if (!object) return;
        object->retain();
        erase(key);
        _data.insert(std::make_pair(key, object));
    }
    iterator erase(const_iterator position)
    {
        position->second->release();
        return _data.erase(position);
    }
    size_t erase(const K& k)
    {
        auto iter = _data.find(k);
        if (iter != _data.end()) {
            // The entry leaves the map before the release, so a destructor that reaches back into
            // this map finds the entry already gone. Returns 1 if a value was erased and 0 if not.
            V v = iter->second;
            _data.erase(iter);
            v->release();
            return 1;
        }
        return 0;
    }
    void erase(const std::vector<K>& keys)
    {
        for (const auto& key : keys) erase(key);
    }
    void clear()
    {
        // Swapping first leaves the map empty before any release runs, so code run by a destructor
        // sees none of the released entries.
        RefMap old;
        old.swap(_data);
        for (auto& it : old) it.second->release();
    }
    V getRandomObject() const
    {
        if (!_data.empty()) {
            // Picks an index with std::rand modulo the size and walks the iterator to it, so the
            // cost grows with the map's size.
            ssize_t randIdx = std::rand() % _data.size();
            const_iterator randIter = _data.begin();
            std::advance(randIter, randIdx);
            return randIter->second;
        }
        return nullptr;
    }

protected:
    void addRefForAllObjects()
    {
        for (auto& it : _data) it.second->retain();
    }

    RefMap _data;
};

} // namespace cocos2d

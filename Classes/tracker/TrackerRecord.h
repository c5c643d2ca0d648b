#pragma once
// What the event tracker sends: properties (texts and whole numbers under text keys, kept in the
// order they were first set) and records (the fields of one request body, one of which may hold
// the properties), and the body's encoding.
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

typedef std::variant<std::string, long long> PropertyValue;

class Properties {
public:
    typedef std::vector<std::pair<std::string, PropertyValue>> Items;

    Properties() = default;
    Properties(std::initializer_list<std::pair<std::string, PropertyValue>> items);

    // Sets a key; a key that is already there keeps its place and takes the new value.
    void set(const std::string& key, PropertyValue value);
    void set(const std::string& key, const char* text) { set(key, PropertyValue(std::string(text))); }
    void set(const std::string& key, long long number) { set(key, PropertyValue(number)); }
    void erase(const std::string& key);
    const PropertyValue* find(const std::string& key) const;
    // The value's text when it is a text, else empty.
    std::string text(const std::string& key) const;

    bool empty() const { return _items.empty(); }
    size_t size() const { return _items.size(); }
    Items::const_iterator begin() const { return _items.begin(); }
    Items::const_iterator end() const { return _items.end(); }

private:
    Items _items;
};

typedef std::variant<std::string, Properties> RecordValue;
typedef std::vector<std::pair<std::string, RecordValue>> Record;

// The record as a JSON object, fields in record order; nothing when a text is not valid UTF-8.
std::optional<std::string> tracker_record_json(const Record& record);

// The request body made of a record's JSON text: percent-escaped as for a URL (letters, digits and
// -._~!*'();:@&=+$,/? stay as they are, every other byte becomes %XX), then each "+" as "%2B".
std::string tracker_escape_body(const std::string& json);

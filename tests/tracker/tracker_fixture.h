#pragma once
// Helpers of the event tracker tests: decoding a posted body back to its record, an in-memory
// poster that records what it is given, in-memory user defaults, a settable clock and a log.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "rapidjson/document.h"
#include "tracker/RecordPoster.h"
#include "tracker/TrackerDefaults.h"

// The percent-escaped body as the JSON text it was made from.
inline std::string percentDecoded(const std::string& body)
{
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '%' && i + 2 < body.size()) {
            out += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += body[i];
        }
    }
    return out;
}

// One posted record: the api it went to and its fields.
struct Posted {
    std::string url;
    std::string body;
    std::string api() const { return url.substr(url.rfind('/') + 1); }
    std::string json() const { return percentDecoded(body); }
    // A top-level text field ("" when missing).
    std::string field(const char* name) const
    {
        rapidjson::Document doc;
        doc.Parse(json().c_str());
        if (!doc.IsObject() || !doc.HasMember(name) || !doc[name].IsString()) return std::string();
        return doc[name].GetString();
    }
    bool hasField(const char* name) const
    {
        rapidjson::Document doc;
        doc.Parse(json().c_str());
        return doc.IsObject() && doc.HasMember(name);
    }
    // A property's text, or its number as text; "<none>" when missing.
    std::string property(const char* name) const
    {
        rapidjson::Document doc;
        doc.Parse(json().c_str());
        if (!doc.IsObject() || !doc.HasMember("properties") || !doc["properties"].IsObject()) return "<none>";
        const rapidjson::Value& p = doc["properties"];
        if (!p.HasMember(name)) return "<none>";
        if (p[name].IsString()) return p[name].GetString();
        if (p[name].IsInt64()) return std::to_string(p[name].GetInt64());
        return "<other>";
    }
    size_t propertyCount() const
    {
        rapidjson::Document doc;
        doc.Parse(json().c_str());
        if (!doc.IsObject() || !doc.HasMember("properties") || !doc["properties"].IsObject()) return 0;
        return doc["properties"].MemberCount();
    }
};

// Answers every post with a fixed status and keeps what it was given.
class RecordingPoster : public RecordPoster {
public:
    long post(const std::string& url, const std::string& body, const std::atomic<bool>&) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _posted.push_back(Posted{url, body});
        return status;
    }
    std::vector<Posted> posted() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _posted;
    }
    // Records whose "name" (events) is the given one, on the given account's category marker.
    std::vector<Posted> events(const std::string& name) const
    {
        std::vector<Posted> out;
        for (const Posted& p : posted()) {
            if (p.api() == "event" && p.field("name") == name) out.push_back(p);
        }
        return out;
    }
    // Records of one identity (records of two transports arrive side by side, in no fixed order).
    std::vector<Posted> withIdentify(const std::string& identify) const
    {
        std::vector<Posted> out;
        for (const Posted& p : posted()) {
            if (p.field("identify") == identify) out.push_back(p);
        }
        return out;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _posted.clear();
    }
    std::atomic<long> status{200};

private:
    mutable std::mutex _mutex;
    std::vector<Posted> _posted;
};

class MemoryDefaults : public TrackerDefaults {
public:
    std::optional<std::string> get(const std::string& key) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, const std::string& value) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        values[key] = value;
    }
    void remove(const std::string& key) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        values.erase(key);
    }
    void synchronize() override { ++synchronized; }
    std::map<std::string, std::string> snapshot()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return values;
    }
    std::atomic<int> synchronized{0};
    std::map<std::string, std::string> values;

private:
    std::mutex _mutex;
};

class LogCapture {
public:
    std::function<void(const std::string&)> sink()
    {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        };
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }
    size_t count(const std::string& line) const
    {
        size_t n = 0;
        for (const auto& l : lines()) n += l == line ? 1 : 0;
        return n;
    }
    bool contains(const std::string& part) const
    {
        for (const auto& l : lines()) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

class FakeClock {
public:
    double now() const { return _now.load(); }
    void advance(double seconds) { _now.store(_now.load() + seconds); }

private:
    std::atomic<double> _now{1700000000.0};
};

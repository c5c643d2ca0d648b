// Arbitrary bytes as the stored logged users (user settings are outside data) and as the texts of
// a tracker record: the users survive a save and a reload unchanged, and a record either fails to
// encode (bytes that are not UTF-8) or gives a body that decodes back to JSON holding the texts.
#include <cstdint>
#include <cstring>
#include <string>

#include "rapidjson/document.h"
#include "tracker/LoggedUsers.h"
#include "tracker/TrackerRecord.h"

namespace {

std::string decoded(const std::string& body)
{
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '%') {
            if (i + 2 >= body.size()) __builtin_trap();
            out += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += body[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const LoggedUsers users = tracker_parse_logged_users(text);
    if (tracker_parse_logged_users(tracker_logged_users_json(users)) != users) __builtin_trap();

    Record record{{"identify", text}, {"index", std::string("acc")},
                  {"properties", Properties{{text, text}, {"n", static_cast<long long>(size)}}}};
    const std::optional<std::string> json = tracker_record_json(record);
    if (!json) return 0;
    const std::string body = tracker_escape_body(*json);
    if (body.find_first_of(" +\"{}") != std::string::npos) __builtin_trap();
    if (decoded(body) != *json) __builtin_trap();
    rapidjson::Document doc;
    doc.Parse(json->c_str(), json->size());
    if (doc.HasParseError() || !doc.IsObject() || !doc["identify"].IsString()) __builtin_trap();
    if (std::string(doc["identify"].GetString(), doc["identify"].GetStringLength()) != text) __builtin_trap();
    return 0;
}

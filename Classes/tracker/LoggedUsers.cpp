/*
 * Converts between the logged-users map and its stored JSON text. Parsing reads one flat object
 * and keeps its string members; writing emits the map's pairs as one object, in the map's key
 * order.
 */
#include "tracker/LoggedUsers.h"

#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

LoggedUsers tracker_parse_logged_users(const std::optional<std::string>& stored)
{
    LoggedUsers users;
    if (!stored) return users;
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested value cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(stored->c_str(), stored->size());
    // Text that is not JSON, or JSON that is not an object, yields the empty map, so a damaged
    // setting reads as no logged users.
    if (doc.HasParseError() || !doc.IsObject()) return users;
    for (const auto& member : doc.GetObject()) {
        if (member.value.IsString()) {
            // Explicit lengths keep names and values with embedded NUL bytes whole. A name that
            // repeats keeps its last value.
            users[std::string(member.name.GetString(), member.name.GetStringLength())] =
                std::string(member.value.GetString(), member.value.GetStringLength());
        }
    }
    return users;
}

std::string tracker_logged_users_json(const LoggedUsers& users)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& user : users) {
        writer.String(user.first.c_str(), static_cast<rapidjson::SizeType>(user.first.size()));
        writer.String(user.second.c_str(), static_cast<rapidjson::SizeType>(user.second.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

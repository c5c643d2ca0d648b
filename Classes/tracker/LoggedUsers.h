#pragma once
// The users who logged in on this device, as the event tracker keeps them in the user defaults:
// a JSON object of user id -> "1".
#include <map>
#include <optional>
#include <string>

typedef std::map<std::string, std::string> LoggedUsers;

// The stored text's users; none when it is missing, not JSON or not an object. Members whose
// value is not a text are left out.
LoggedUsers tracker_parse_logged_users(const std::optional<std::string>& stored);
std::string tracker_logged_users_json(const LoggedUsers& users);

/*
 * Parses the version reply with rapidjson's iterative reader behind a depth-counting wrapper,
 * after first refusing text that is oversized or holds a zero byte. It then reads the patch list's
 * byte counts, the redirect notice and the server list from the parsed document. The kept results
 * live in one process-wide copy behind a mutex: one thread stores them with
 * patch_check_set_results while another takes a copy through patch_check_get_results. Every lookup
 * goes through member, which answers null for a value that is not an object or a name that is
 * missing, so unexpected shapes fall back to defaults.
 */
#include "patch/VersionReply.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "rapidjson/reader.h"

namespace {

// Deeper than the reply's three levels by far; bounds the reader's work, never its stack (the
// reader is iterative).
const int kMaxReplyDepth = 32;

// The getter returns a copy made under the lock, so no caller keeps a reference into g_results
// after the lock is released.
std::mutex g_resultsMutex;
PatchCheckResults g_results;

// Feeds a document the events of rapidjson's iterative reader (no recursion however deep the
// text), refusing to open more than `limit` arrays and objects inside one another.
template <typename Handler>
struct DepthLimit : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DepthLimit<Handler>> {
    DepthLimit(Handler& h, int limit) : handler(h), limit(limit) {}
    bool Null() { return handler.Null(); }
    bool Bool(bool b) { return handler.Bool(b); }
    bool Int(int i) { return handler.Int(i); }
    bool Uint(unsigned u) { return handler.Uint(u); }
    bool Int64(int64_t i) { return handler.Int64(i); }
    bool Uint64(uint64_t u) { return handler.Uint64(u); }
    bool Double(double d) { return handler.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return handler.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return handler.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return handler.Key(s, n, copy); }
    // The depth is raised before the comparison. With a limit of 32, the 33rd nested open makes
    // depth 33, the call returns false and the reader stops with an error. depth is not lowered
    // afterwards, but parsing has already ended.
    bool StartObject() { return ++depth <= limit && handler.StartObject(); }
    bool EndObject(rapidjson::SizeType n)
    {
        // The reader pairs each end with its start, so this decrement keeps depth equal to the
        // current nesting.
        --depth;
        return handler.EndObject(n);
    }
    bool StartArray() { return ++depth <= limit && handler.StartArray(); }
    bool EndArray(rapidjson::SizeType n)
    {
        --depth;
        return handler.EndArray(n);
    }

    Handler& handler;
    int limit;
    int depth = 0;
};

const rapidjson::Value* member(const rapidjson::Value& value, const char* name)
{
    if (!value.IsObject()) {
        return nullptr;
    }
    auto it = value.FindMember(name);
    return it == value.MemberEnd() ? nullptr : &it->value;
}

// IsInt holds only for whole JSON numbers from -2^31 to 2^31 - 1. A number written 3.0 is read as
// a double and 2147483648 as an unsigned, so both are refused here.
bool isByteCount(const rapidjson::Value& value) { return value.IsInt() && value.GetInt() >= 0; }

} // namespace

PatchCheckResults patch_check_get_results()
{
    std::lock_guard<std::mutex> lock(g_resultsMutex);
    return g_results;
}

void patch_check_set_results(const PatchCheckResults& results)
{
    std::lock_guard<std::mutex> lock(g_resultsMutex);
    g_results = results;
}

bool patch_parse_version_reply(const std::string& reply, rapidjson::Document* doc)
{
    // A zero byte is never part of JSON text; the reader below would stop there.
    if (reply.size() > kVersionReplyMaxBytes || reply.find('\0') != std::string::npos) {
        return false;
    }
    bool parsed = false;
    // Populate returns the document rather than a bool, so the parse outcome leaves the generator
    // through the captured `parsed`.
    auto generator = [&](rapidjson::Document& target) {
        DepthLimit<rapidjson::Document> limited(target, kMaxReplyDepth);
        rapidjson::Reader reader;
        rapidjson::StringStream stream(reply.c_str());
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(stream, limited).IsError();
        return parsed;
    };
    // When the generator fails, Populate leaves the document's old value in place; nulling it
    // first keeps an earlier reply from surviving a failed parse.
    doc->SetNull();
    doc->Populate(generator);
    return parsed;
}

bool patch_json_string(const rapidjson::Value& value, const char* name, std::string* out)
{
    const rapidjson::Value* found = member(value, name);
    if (!found || !found->IsString()) {
        return false;
    }
    out->assign(found->GetString(), found->GetStringLength());
    return true;
}

std::string getJsonStringElement(const rapidjson::Value& value, const char* name, const std::string& def)
{
    std::string out;
    return patch_json_string(value, name, &out) ? out : def;
}

int getJsonIntElement(const rapidjson::Value& value, const char* name, int def)
{
    const rapidjson::Value* found = member(value, name);
    return found && found->IsInt() ? found->GetInt() : def;
}

const rapidjson::Value* patch_list_of(const rapidjson::Value& doc)
{
    const rapidjson::Value* list = member(doc, "patch_list");
    return list && list->IsArray() ? list : nullptr;
}

bool patch_list_sizes_valid(const rapidjson::Value& list)
{
    // list must be an array, as patch_list_of returns. An entry that is not an object has no
    // members and passes.
    for (const auto& entry : list.GetArray()) {
        for (const char* name : {"size", "archSize"}) {
            const rapidjson::Value* count = member(entry, name);
            if (count && !isByteCount(*count)) {
                return false;
            }
        }
    }
    return true;
}

PatchCheckResults patch_read_results(const rapidjson::Value& doc)
{
    PatchCheckResults results;
    const rapidjson::Value* redirect = member(doc, "redirect");
    if (redirect && redirect->IsObject()) {
        // A missing or non-string url or prompt becomes an empty string.
        results.redirectUrl = getJsonStringElement(*redirect, "url", "");
        results.redirectPrompt = getJsonStringElement(*redirect, "prompt", "");
        // Only the JSON value false turns the stop off.
        const rapidjson::Value* stop = member(*redirect, "stop");
        // With no stop member, or a stop of 0, "false" or null, redirectStopGame stays true.
        results.redirectStopGame = !(stop && stop->IsFalse());
    }
    const rapidjson::Value* servers = member(doc, "server_list");
    if (servers && servers->IsArray()) {
        for (const auto& entry : servers->GetArray()) {
            std::string name;
            std::string host;
            // Entries without both a string name and a string host are dropped. Otherwise the
            // defaults apply: id "0", port 9811, flag 0. An integer port such as 70000 is kept as
            // "70000" unchecked.
            if (!patch_json_string(entry, "name", &name) || !patch_json_string(entry, "host", &host)) {
                continue;
            }
            std::map<std::string, std::string> server;
            server["id"] = getJsonStringElement(entry, "id", "0");
            server["name"] = name;
            server["host"] = host;
            server["port"] = std::to_string(getJsonIntElement(entry, "port", 9811));
            server["flag"] = std::to_string(getJsonIntElement(entry, "flag", 0));
            results.serverList.push_back(server);
        }
    }
    return results;
}

/*
 * Keeps settings as a key-to-text map, read from UserDefault.xml when getInstance first creates
 * the instance and written back by flush. The typed getters and setters convert through text:
 * booleans as "true"/"false", numbers as decimal text and Data as base64. store marks the map
 * dirty only when a value really changes, so flush writes only then. It builds the whole document,
 * first saving an old file that was not fully read as .bak, then replaces the file through a
 * renamed temporary. A process-wide mutex guards creating and destroying the instance, and the
 * instance's own mutex guards the map.
 */
#include "base/CCUserDefault.h"
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"

NS_CC_BEGIN

UserDefault* UserDefault::s_userDefault = nullptr;
std::string UserDefault::s_filePath;

namespace {

// A function-local static, so the mutex is built on first use whatever order the static objects of
// other files are built in.
std::mutex& instanceMutex()
{
    static std::mutex m;
    return m;
}

const char* const kRoot = "userDefaultRoot";

// Bytes from 0x80 up count as name characters, so a key written in UTF-8 passes without being
// decoded.
bool isNameStart(unsigned char c) { return c == '_' || c == ':' || isalpha(c) || c >= 0x80; }
// Digits, '-' and '.' may follow the first character but not start a name: "level-2.score" passes,
// "2score" does not.
bool isNameChar(unsigned char c) { return isNameStart(c) || isdigit(c) || c == '-' || c == '.'; }

// A key becomes an element name, so it must be a valid one.
bool isValidKey(const char* key)
{
    // A null or empty key fails here; "a b" fails later, at the space.
    if (!key || !*key || !isNameStart(static_cast<unsigned char>(key[0])))
        return false;
    for (const char* p = key + 1; *p; ++p)
        if (!isNameChar(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// Only characters that would break element text are replaced. A carriage return becomes "&#13;",
// which unescape turns back into the byte 0x0D.
std::string escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Encodes cp as UTF-8; zero and values above 0x10FFFF add nothing. Example: 0xE9 is below 0x800,
// so it gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendCodePoint(unsigned long cp, std::string& out)
{
    if (cp == 0 || cp > 0x10FFFF)
        return;
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '&')
        {
            out += text[i];
            continue;
        }
        const size_t semi = text.find(';', i);
        // An '&' with no ';' within 12 characters is kept as a literal, so "a & b" reads back
        // unchanged.
        if (semi == std::string::npos || semi - i > 12)
        {
            out += text[i];
            continue;
        }
        const std::string entity = text.substr(i + 1, semi - i - 1);
        if (entity == "amp") out += '&';
        else if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() > 1 && entity[0] == '#')
        {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            appendCodePoint(strtoul(entity.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10), out);
        }
        else
        {
            // An unknown entity name is kept as written, '&' and ';' included.
            out += text.substr(i, semi - i + 1);
        }
        // Reading resumes after the ';' once the loop's ++i runs.
        i = semi;
    }
    return out;
}

// The element name at the start of a tag's text (up to white space or "/").
std::string elementName(const std::string& tag)
{
    // Stops at white space or '/': "item a=\"1\"" gives "item" and "br/" gives "br".
    size_t n = 0;
    while (n < tag.size() && !isspace(static_cast<unsigned char>(tag[n])) && tag[n] != '/')
        ++n;
    return tag.substr(0, n);
}

// Reads the <key>value</key> children of the root element. What cannot be read (an element with
// attributes or an invalid name, a stray or missing closing tag, a cut-off end) is skipped and
// the reading goes on after it; the answer is false when anything was skipped.
bool parseDocument(const std::string& doc, std::map<std::string, std::string>& values)
{
    const std::string open = std::string("<") + kRoot;
    const std::string rootClose = std::string("</") + kRoot;
    // Also matches the root's name as a prefix of a longer name.
    size_t pos = doc.find(open);
    if (pos == std::string::npos)
        return doc.find_first_not_of(" \t\r\n") == std::string::npos;
    pos = doc.find('>', pos);
    if (pos == std::string::npos)
        return false;
    // "<userDefaultRoot/>" holds no values and is fully read.
    if (doc[pos - 1] == '/')
        return true;
    ++pos;
    bool complete = true;
    for (;;)
    {
        const size_t lt = doc.find('<', pos);
        if (lt == std::string::npos)
            return false; // the root never closes
        // The root's closing tag ends reading; complete says whether anything before it was
        // skipped.
        if (doc.compare(lt, rootClose.size(), rootClose) == 0)
            return complete;
        // Comments are stepped over without counting as skipped. An unclosed comment ends reading
        // with false, keeping the values already read.
        if (doc.compare(lt, 4, "<!--") == 0)
        {
            const size_t end = doc.find("-->", lt);
            if (end == std::string::npos)
                return false;
            pos = end + 3;
            continue;
        }
        const size_t gt = doc.find('>', lt);
        if (gt == std::string::npos)
            return false;
        // The text between '<' and '>'. A trailing '/' and the spaces before it are removed, so
        // "<name />" gives "name".
        const std::string tag = doc.substr(lt + 1, gt - lt - 1);
        const bool selfClosing = !tag.empty() && tag.back() == '/';
        std::string name = selfClosing ? tag.substr(0, tag.size() - 1) : tag;
        while (!name.empty() && isspace(static_cast<unsigned char>(name.back())))
            name.pop_back();
        if (!isValidKey(name.c_str()))
        {
            // Not one of ours (attributes, a bad name, a stray closing tag): step over the whole
            // element and read on.
            complete = false;
            const std::string element = elementName(tag);
            pos = gt + 1;
            // Only an ordinary opening tag has its whole element skipped, up to the first matching
            // "</element>". Closing tags, "<?...>", "<!...>" and self-closing tags skip just the
            // tag. Example: for "item" the close "</item>" is 4+3 = 7 characters, hence
            // element.size() + 3.
            if (!selfClosing && !element.empty() && tag[0] != '/' && tag[0] != '?' && tag[0] != '!')
            {
                const size_t end = doc.find("</" + element + ">", gt + 1);
                if (end != std::string::npos)
                    pos = end + element.size() + 3;
            }
            continue;
        }
        if (selfClosing)
        {
            // A self-closing valid key holds an empty string; a later element with the same key
            // overwrites an earlier one.
            values[name] = std::string();
            pos = gt + 1;
            continue;
        }
        const std::string close = "</" + name + ">";
        const size_t end = doc.find(close, gt + 1);
        if (end == std::string::npos)
        {
            // With no closing tag, reading goes on just after the opening tag, so the element's
            // text is scanned as ordinary content.
            complete = false;
            pos = gt + 1;
            continue;
        }
        std::string text = doc.substr(gt + 1, end - gt - 1);
        // Only the first CDATA section is taken, raw and without unescaping; text around it is
        // dropped, and an unterminated section gives an empty value.
        const size_t cdata = text.find("<![CDATA[");
        if (cdata != std::string::npos)
        {
            const size_t cend = text.find("]]>", cdata);
            text = cend == std::string::npos ? std::string() : text.substr(cdata + 9, cend - cdata - 9);
            values[name] = text;
        }
        else
        {
            values[name] = unescape(text);
        }
        pos = end + close.size();
    }
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four characters, and a short last group is padded with '='. Example:
// 0x4D 0x61 gives n = 0x4D6100, whose 6-bit groups 19, 22 and 4 give "TWE", then "=".
std::string base64Encode(const unsigned char* data, size_t size)
{
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3)
    {
        const unsigned long n = (static_cast<unsigned long>(data[i]) << 16) |
                                (i + 1 < size ? static_cast<unsigned long>(data[i + 1]) << 8 : 0) |
                                (i + 2 < size ? data[i + 2] : 0);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < size ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < size ? kBase64[n & 63] : '=';
    }
    return out;
}

bool base64Decode(const std::string& text, Data& out)
{
    std::string bytes;
    unsigned long acc = 0;
    int bits = 0;
    for (char c : text)
    {
        // '=' and white space are skipped wherever they appear, not only at the end.
        if (c == '=' || isspace(static_cast<unsigned char>(c)))
            continue;
        const char* p = strchr(kBase64, c);
        // strchr also finds the table's terminator when c is '\0', hence the !*p test; on such a
        // character, or any other outside the table, out is left as it was.
        if (!p || !*p)
            return false;
        acc = (acc << 6) | static_cast<unsigned long>(p - kBase64);
        bits += 6;
        // Each character adds 6 bits, and a byte is taken whenever 8 are held. "TWE=" gives 0x4D
        // after 'W' and 0x61 after 'E'; the 2 bits left over are dropped.
        if (bits >= 8)
        {
            bits -= 8;
            bytes += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    out.copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<ssize_t>(bytes.size()));
    return true;
}

// Copies a file byte for byte through a temporary beside the target.
bool keepCopy(const std::string& from, const std::string& to)
{
    FILE* in = fopen(from.c_str(), "rb");
    // A missing source counts as success, since there is nothing to keep.
    if (!in)
        return errno == ENOENT; // nothing to keep
    const std::string tmp = to + ".tmp";
    FILE* out = fopen(tmp.c_str(), "wb");
    bool ok = out != nullptr;
    char buf[4096];
    size_t n;
    while (ok && (n = fread(buf, 1, sizeof(buf), in)) > 0)
        ok = fwrite(buf, 1, n, out) == n;
    ok = !ferror(in) && ok;
    fclose(in);
    if (out)
        ok = fclose(out) == 0 && ok;
    // The copy goes to a temporary and is renamed over the target only when complete, so an
    // existing target is replaced only by a whole copy.
    ok = ok && rename(tmp.c_str(), to.c_str()) == 0;
    if (!ok)
        remove(tmp.c_str());
    return ok;
}

template <typename T>
std::string shortestText(T v)
{
    char buf[48];
    // Tries 1 to 17 significant digits and keeps the first text that reads back as the same T. For
    // 0.1f, "%.1g" gives "0.1", which converts back to 0.1f. If no precision matches, the 17-digit
    // text is kept.
    for (int precision = 1; precision <= 17; ++precision)
    {
        snprintf(buf, sizeof(buf), "%.*g", precision, static_cast<double>(v));
        if (static_cast<T>(strtod(buf, nullptr)) == v)
            break;
    }
    return buf;
}

} // namespace

UserDefault::UserDefault() = default;
UserDefault::~UserDefault() = default;

UserDefault* UserDefault::getInstance()
{
    // Held across creation and load, so no two threads create an instance and none gets one whose
    // values are not read yet.
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!s_userDefault)
    {
        s_userDefault = new UserDefault();
        s_userDefault->load();
    }
    return s_userDefault;
}

void UserDefault::destroyInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (s_userDefault)
    {
        // Flushed before deletion, so pending changes reach the file.
        s_userDefault->flush();
        delete s_userDefault;
        s_userDefault = nullptr;
    }
}

const std::string& UserDefault::getXMLFilePath()
{
    FileUtils* files = FileUtils::getInstance();
    // Recomputed on every call from the writable path, and empty without FileUtils. The reference
    // is to a static that the next call rewrites.
    s_filePath = files ? files->getWritablePath() + "UserDefault.xml" : std::string();
    return s_filePath;
}

bool UserDefault::isXMLFileExist()
{
    struct stat st;
    const std::string& path = getXMLFilePath();
    // Counts only a regular file, not a directory of that name.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void UserDefault::load()
{
    const std::string path = getXMLFilePath();
    FILE* fp = path.empty() ? nullptr : fopen(path.c_str(), "rb");
    // With no file, or no path, the map stays empty and nothing is marked unreadable.
    if (!fp)
        return;
    std::string doc;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), fp)) > 0)
        doc.append(buf, n);
    fclose(fp);
    // Whatever parsed is kept even when the answer is false.
    _unreadableParts = !parseDocument(doc, _values);
    if (_unreadableParts)
        log("UserDefault: parts of %s cannot be read; the file is kept as %s.bak at the next save", path.c_str(),
            path.c_str());
}

bool UserDefault::lookup(const char* key, std::string& value)
{
    if (!key)
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end())
        return false;
    // Copied under the lock, so the caller's text is not affected by a later store.
    value = it->second;
    return true;
}

void UserDefault::store(const char* key, const std::string& value)
{
    // A key becomes an element name in the written file, so a key that is not a valid name is
    // never stored.
    if (!isValidKey(key))
    {
        log("UserDefault: \"%s\" cannot be a key", key ? key : "");
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    // An unchanged value leaves _dirty as it was, so flush does not rewrite the file for it.
    if (it != _values.end() && it->second == value)
        return;
    _values[key] = value;
    _dirty = true;
}

bool UserDefault::getBoolForKey(const char* key) { return getBoolForKey(key, false); }
bool UserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    std::string v;
    // Only the exact text "true" is true: "1" or "TRUE" read as false.
    return lookup(key, v) ? v == "true" : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key) { return getIntegerForKey(key, 0); }
int UserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    std::string v;
    // atoi reads the leading number, so "12abc" gives 12. A stored text with no number gives 0,
    // not the default.
    return lookup(key, v) ? atoi(v.c_str()) : defaultValue;
}

float UserDefault::getFloatForKey(const char* key) { return getFloatForKey(key, 0.0f); }
float UserDefault::getFloatForKey(const char* key, float defaultValue)
{
    std::string v;
    return lookup(key, v) ? static_cast<float>(atof(v.c_str())) : defaultValue;
}

double UserDefault::getDoubleForKey(const char* key) { return getDoubleForKey(key, 0.0); }
double UserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    std::string v;
    return lookup(key, v) ? atof(v.c_str()) : defaultValue;
}

std::string UserDefault::getStringForKey(const char* key) { return getStringForKey(key, std::string()); }
std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    std::string v;
    return lookup(key, v) ? v : defaultValue;
}

Data UserDefault::getDataForKey(const char* key) { return getDataForKey(key, Data::Null); }
Data UserDefault::getDataForKey(const char* key, const Data& defaultValue)
{
    std::string v;
    Data out;
    // The default is answered when the key is missing, the text does not decode or the decoded
    // Data is null.
    if (lookup(key, v) && base64Decode(v, out) && !out.isNull())
        return out;
    return defaultValue;
}

void UserDefault::setBoolForKey(const char* key, bool value) { store(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const char* key, int value) { store(key, std::to_string(value)); }
// Numbers are written with as many digits as they need to read back exactly.
void UserDefault::setFloatForKey(const char* key, float value) { store(key, shortestText(value)); }
void UserDefault::setDoubleForKey(const char* key, double value) { store(key, shortestText(value)); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { store(key, value); }
void UserDefault::setDataForKey(const char* key, const Data& value)
{
    store(key, base64Encode(value.getBytes(), static_cast<size_t>(value.getSize())));
}

void UserDefault::flush()
{
    // The whole write runs under the map's mutex, so no store lands between building and writing
    // the document.
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_dirty)
        return;
    const std::string path = getXMLFilePath();
    if (path.empty())
        return;
    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<";
    doc += kRoot;
    doc += ">";
    // Keys need no escaping, because store admits only valid names; the map's order sorts the
    // elements by key.
    for (const auto& item : _values)
        doc += "<" + item.first + ">" + escape(item.second) + "</" + item.first + ">";
    doc += "</";
    doc += kRoot;
    doc += ">\n";
    // A file with parts this reader skipped is kept whole before it is first written over, so no
    // setting it held is ever lost.
    if (_unreadableParts && !keepCopy(path, path + ".bak"))
    {
        log("UserDefault: cannot keep %s as %s.bak; not written", path.c_str(), path.c_str());
        return;
    }
    // Cleared only after the backup succeeded, so a later flush cannot copy the rewritten file
    // over the .bak.
    _unreadableParts = false;
    // Written beside the file and renamed over it: a failed write keeps the old settings.
    const std::string tmp = path + ".tmp";
    FILE* fp = fopen(tmp.c_str(), "wb");
    if (!fp)
    {
        log("UserDefault: cannot write %s", tmp.c_str());
        return;
    }
    const bool ok = fwrite(doc.data(), 1, doc.size(), fp) == doc.size();
    // fclose is checked as well, since buffered bytes can still fail to be written there; the
    // rename happens only after a complete write.
    if (fclose(fp) != 0 || !ok || rename(tmp.c_str(), path.c_str()) != 0)
    {
        remove(tmp.c_str());
        log("UserDefault: cannot write %s", path.c_str());
        return;
    }
    // Cleared only on success, so a failed flush is tried again on the next call.
    _dirty = false;
}

NS_CC_END

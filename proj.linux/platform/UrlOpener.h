#pragma once
// Opening a URL with the system. On the desktop the URL goes to the desktop's opener (no shell is
// involved); headless, the URLs are only recorded.
#include <memory>
#include <string>
#include <vector>

class UrlOpener {
public:
    virtual ~UrlOpener() {}
    virtual bool open(const std::string& url) = 0;
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Whether a text that scripts or servers give may go to the desktop's opener: only an http,
// https or mailto URL (scheme in any case). Local paths, "file:", other schemes and option-like
// text (starting with "-") would make the opener run or show something on this machine.
bool url_may_open(const std::string& url);
// Hands url to the opener in use when url_may_open allows it; otherwise logs the refusal.
// Answers whether it was handed over.
bool platform_open_url_checked(const std::string& url);

// The opener in use: one that was set, else a RecordingUrlOpener in display mode none and a
// DesktopUrlOpener otherwise.
UrlOpener* platform_url_opener();
void platform_set_url_opener(std::unique_ptr<UrlOpener> opener);

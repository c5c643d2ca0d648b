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

// The opener in use: one that was set, else a RecordingUrlOpener in display mode none and a
// DesktopUrlOpener otherwise.
UrlOpener* platform_url_opener();
void platform_set_url_opener(std::unique_ptr<UrlOpener> opener);

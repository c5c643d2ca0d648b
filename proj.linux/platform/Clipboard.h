#pragma once
// The system clipboard. With a display (window or offscreen) it is SDL's clipboard, which on the
// desktop is the desktop's; headless, the copied texts are only recorded.
#include <memory>
#include <string>
#include <vector>

class Clipboard {
public:
    virtual ~Clipboard() {}
    virtual bool setText(const std::string& text) = 0;
    virtual std::string text() = 0;
};

class SdlClipboard : public Clipboard {
public:
    bool setText(const std::string& text) override;
    std::string text() override;
};

class RecordingClipboard : public Clipboard {
public:
    bool setText(const std::string& text) override
    {
        copied.push_back(text);
        return true;
    }
    std::string text() override { return copied.empty() ? std::string() : copied.back(); }
    std::vector<std::string> copied;
};

// The clipboard in use: one that was set, else a RecordingClipboard in display mode none and an
// SdlClipboard otherwise.
Clipboard* platform_clipboard();
void platform_set_clipboard(std::unique_ptr<Clipboard> clipboard);

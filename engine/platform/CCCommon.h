#pragma once
#include <functional>
#include <string>

namespace cocos2d {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH
};

// Shows a notice with one button ("OK") and returns at once; pressing the button only closes it.
// A null message or title shows none.
void MessageBox(const char* msg, const char* title);

// How the platform shows the notice: message and title (hasMessage / hasTitle false for a null
// one). Installed by the platform layer at start-up; an empty function removes it. Without one,
// the notice is only written to the log.
typedef std::function<void(bool hasMessage, const std::string& message, bool hasTitle, const std::string& title)>
    MessageBoxPresenter;
void setMessageBoxPresenter(const MessageBoxPresenter& presenter);

} // namespace cocos2d

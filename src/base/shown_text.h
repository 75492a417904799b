#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The texts of the core that the window shows, in the user's language (UTF-8). quorix-cli
// installs no translator, so there, as in the core's tests, each is its English source text.
namespace core {

// While one lives, translate gives this thread the English source texts: for the lines of a
// file that every program shares, whatever the window's language.
class EnglishTexts {
public:
    EnglishTexts();
    ~EnglishTexts();
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

private:
    bool before;
};

// lupdate finds the calls of this function by its name: context and text are string literals.
std::string translate(const char* context, const char* source);

// The pattern with %1 to %9 replaced by the arguments in one pass: an argument that holds "%2"
// stays as it is. A translation may put the arguments in another order.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace core

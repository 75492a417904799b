/*
 * Gives the core's shown texts through Qt's translator unless an EnglishTexts lives on the calling
 * thread, and fills numbered placeholders into a pattern in one left-to-right pass.
 */
#include "shown_text.h"

#include <QCoreApplication>

namespace core {

namespace {

// Per thread, so an EnglishTexts on one thread leaves every other thread translating.
thread_local bool englishOnly = false;

}  // namespace

// Saves the outer value so that nested objects each restore the one before them.
EnglishTexts::EnglishTexts() : before(englishOnly)
{
    englishOnly = true;
}

EnglishTexts::~EnglishTexts()
{
    englishOnly = before;
}

std::string translate(const char* context, const char* source)
{
    if (englishOnly)
        return source;
    return QCoreApplication::translate(context, source).toStdString();
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const auto number = static_cast<std::size_t>(next - '0');
        // Only %1 up to the argument count is replaced: from {"a","b"}, "%2 of %1" gives "b of a",
        // while "%3", "%0" and a closing "%" stay as written.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && number <= arguments.size()) {
            text += *(arguments.begin() + (number - 1));
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace core

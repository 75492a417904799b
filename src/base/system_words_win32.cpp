/*
 * Converts UTF-16 text from Windows to UTF-8 and turns a Windows error code into the system's
 * message in UTF-8, with its ending trimmed.
 */
#include "system_words_win32.h"

#include <windows.h>

std::string Utf8FromWide(const wchar_t* text, int length)
{
    // The first call only measures; a size of 0 or less, from empty input or a failed conversion,
    // gives an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string result(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    if (length < 0)
        result.pop_back();  // the NUL came along
    return result;
}

std::string Utf8FromWide(const std::wstring& text)
{
    return Utf8FromWide(text.c_str(), int(text.size()));
}

std::string SystemWords(unsigned long code)
{
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                        | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length = FormatMessageW(flags, nullptr, code, 0,
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = text && length > 0 ? Utf8FromWide(text, int(length)) : std::string();
    LocalFree(text);
    // Trailing line ends, spaces and full stops go, so "Access is denied.\r\n" ends as "Access is
    // denied".
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r'
                              || words.back() == ' ' || words.back() == '.'))
        words.pop_back();
    return words;
}

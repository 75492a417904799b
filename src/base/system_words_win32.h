#pragma once

#include <string>

// Text from the Windows API in UTF-8, the encoding of every string of the core.
std::string Utf8FromWide(const wchar_t* text, int length);  // length -1: up to the NUL
std::string Utf8FromWide(const std::wstring& text);

// The system's own words for an error code (FormatMessageW), without the closing full stop and
// line end; empty when it has none.
std::string SystemWords(unsigned long code);

#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

// Command line words as the system gives them. A word is UTF-8 text to the parser; a byte that is
// no part of UTF-8 text (a file name in Latin-1, say) becomes a stand-in character that
// ArgumentBytes turns back into that byte, so such a file still opens.
QStringList ArgumentWords(int argc, const char* const argv[]);
std::string ArgumentBytes(const QString& word);
// Bytes of the same kind read from elsewhere (a label on standard input) as such a word.
QString BytesAsWord(std::string_view bytes);
// The byte that the character at word[i] stands in for; nothing for a character of text.
std::optional<unsigned char> StandInByte(const QString& word, qsizetype i);

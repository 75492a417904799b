#pragma once

#include <QStringList>

#include <string>

// Command line words as the system gives them. A word is UTF-8 text to the parser; a byte that is
// no part of UTF-8 text (a file name in Latin-1, say) becomes a stand-in character that
// ArgumentBytes turns back into that byte, so such a file still opens.
QStringList ArgumentWords(int argc, const char* const argv[]);
std::string ArgumentBytes(const QString& word);

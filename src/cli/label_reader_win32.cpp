// Standard input on Windows: a plain blocking read. A console's Ctrl+C ends the read with
// nothing, and the stop is seen before the next wait.
#include "label_reader.h"

#include <cstdio>

struct LabelReader::Wait {};

LabelReader::LabelReader() : wait(std::make_unique<Wait>()) {}

LabelReader::~LabelReader() = default;

void LabelReader::interrupt() {}

void LabelReader::waitForInput()
{
    char chunk[4096];
    if (std::fgets(chunk, sizeof chunk, stdin))
        pending.append(chunk);
    else
        ended = true;
}

// Standard input on POSIX, watched from an event loop so that a stop signal's callback ends the
// wait: the handlers restart a blocked read.
#include "label_reader.h"

#include <QEventLoop>
#include <QSocketNotifier>

#include <cerrno>

#include <unistd.h>

struct LabelReader::Wait {
    QEventLoop loop;
};

LabelReader::LabelReader() : wait(std::make_unique<Wait>()) {}

LabelReader::~LabelReader() = default;

void LabelReader::interrupt()
{
    wait->loop.quit();
}

void LabelReader::waitForInput()
{
    QSocketNotifier readable(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &wait->loop, [this, &readable] {
        char chunk[4096];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got > 0)
            pending.append(chunk, got);
        else if (got == 0 || (errno != EINTR && errno != EAGAIN))
            ended = true;
        else
            return;
        readable.setEnabled(false);
        wait->loop.quit();
    });
    wait->loop.exec();
}

#include "label_reader.h"

#include "stop_signals.h"

LabelReader::Next LabelReader::next()
{
    for (;;) {
        if (StopSignals::received() != 0)
            return {Status::Stopped, {}};
        if (std::optional<QString> label = takeLine())
            return {Status::Label, *label};
        if (ended)
            return {};
        waitForInput();
    }
}

std::optional<QString> LabelReader::takeLine()
{
    qsizetype end = pending.indexOf('\n');
    if (end < 0 && (!ended || pending.isEmpty()))
        return std::nullopt;
    if (end < 0)
        end = pending.size();
    const QByteArray line = pending.left(end);
    pending.remove(0, end + 1);
    return QString::fromLocal8Bit(line).trimmed();  // CR and blanks alike
}

#include "label_reader.h"

#include "argument_bytes.h"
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
    const QByteArray line = pending.left(end).trimmed();  // CR and blanks alike
    pending.remove(0, end + 1);
    // A byte that is not UTF-8 is kept as the byte it was, as in a --unit word.
    return BytesAsWord(std::string_view(line.constData(), std::size_t(line.size())));
}

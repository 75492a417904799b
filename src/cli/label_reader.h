#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The labels of units, one per line on standard input, as a person types them or a barcode
// scanner (a keyboard that ends each code with Enter) enters them, or from a file or pipe.
class LabelReader {
public:
    enum class Status { Label, End, Stopped };
    struct Next {
        Status status = Status::End;
        // Without the line end and the blanks around it; may be empty. A byte that is not UTF-8
        // is a stand-in, as in ArgumentWords.
        QString label;
    };

    LabelReader();
    ~LabelReader();
    LabelReader(const LabelReader&) = delete;
    LabelReader& operator=(const LabelReader&) = delete;

    // Waits for the next line; Stopped once a stop signal has come (StopSignals), End at the end
    // of input. A last line without a line end is a label too.
    Next next();
    // Ends a wait in next() from the same thread's event loop (a stop signal's callback).
    void interrupt();

private:
    std::optional<QString> takeLine();
    // Waits until more input, its end or interrupt(); one body per system.
    void waitForInput();

    struct Wait;
    std::unique_ptr<Wait> wait;
    QByteArray pending;
    bool ended = false;
};

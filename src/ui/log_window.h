#pragma once

#include <QWidget>

#include <memory>

namespace Ui { class LogWindow; }
class MessageSink;
class SessionLog;
struct ExchangeConclusion;
struct ExchangeRecord;

// The communication log of this session: newest at the bottom, following new records while the
// view is at the bottom; answers other than "OK" and operations that failed stand out. Not modal.
class LogWindow : public QWidget {
    Q_OBJECT
public:
    LogWindow(SessionLog& log, MessageSink& messages, QWidget* parent = nullptr);
    ~LogWindow() override;

    // Says where the log file is, or why it cannot be written.
    void setFileState(const QString& text);
    // Writes the session's records as plain text; a message says why when it fails.
    bool saveTo(const QString& path);
    QString shownText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void appendRecord(const ExchangeRecord& record);
    void appendConclusion(const ExchangeConclusion& conclusion);
    void appendLine(const std::string& line, bool standsOut);
    void refill();
    void chooseFileAndSave();

    std::unique_ptr<Ui::LogWindow> ui;
    SessionLog& log;
    MessageSink& messages;
};

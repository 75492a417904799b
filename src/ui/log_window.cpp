/*
 * Shows the session log as formatted lines and saves it to a file. The view mirrors SessionLog:
 * records and conclusions arrive through its signals and are appended as one line each, while a
 * clear or a palette change rebuilds the view from log.entries(). Lines that stand out get the
 * palette's failure colour in bold. Saving formats the same entries again with date and time and
 * writes them through QSaveFile, reporting any failure through the message sink.
 */
#include "log_window.h"

#include "exchange_text.h"
#include "message_sink.h"
#include "readable_colour.h"
#include "session_log.h"
#include "ui_logwindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>

namespace {

QTextCharFormat lineFormat(bool standsOut, const QPalette& palette)
{
    QTextCharFormat format;
    if (standsOut) {
        format.setForeground(failureColour(palette, QPalette::Base));
        format.setFontWeight(QFont::Bold);
    }
    return format;
}

std::string lineOf(const SessionEntry& entry, LogTime time)
{
    if (const auto* record = std::get_if<ExchangeRecord>(&entry))
        return FormatExchange(*record, time);
    return FormatConclusion(std::get<ExchangeConclusion>(entry), time);
}

}  // namespace

LogWindow::LogWindow(SessionLog& sessionLog, MessageSink& sink, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::LogWindow>()), log(sessionLog),
      messages(sink)
{
    ui->setupUi(this);
    ui->text_log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The view keeps at most SessionLog::MaxRecords lines, dropping the oldest first.
    ui->text_log->setMaximumBlockCount(static_cast<int>(SessionLog::MaxRecords));
    connect(&log, &SessionLog::recordAdded, this, &LogWindow::appendRecord);
    connect(&log, &SessionLog::conclusionAdded, this, &LogWindow::appendConclusion);
    connect(&log, &SessionLog::cleared, this, &LogWindow::refill);
    // Clear empties the log itself; the view follows through the cleared signal and refill.
    connect(ui->button_clear, &QPushButton::clicked, &log, &SessionLog::clear);
    connect(ui->button_save, &QPushButton::clicked, this, &LogWindow::chooseFileAndSave);
    connect(ui->button_close, &QPushButton::clicked, this, &QWidget::close);
    refill();
}

LogWindow::~LogWindow() = default;

void LogWindow::setFileState(const QString& text)
{
    ui->label_file->setText(text);
}

QString LogWindow::shownText() const
{
    return ui->text_log->toPlainText();
}

void LogWindow::refill()
{
    // Rebuilt from scratch so that every line takes the current palette's colour.
    ui->text_log->clear();
    for (const SessionEntry& entry : log.entries()) {
        if (const auto* record = std::get_if<ExchangeRecord>(&entry))
            appendRecord(*record);
        else
            appendConclusion(std::get<ExchangeConclusion>(entry));
    }
}

void LogWindow::appendRecord(const ExchangeRecord& record)
{
    appendLine(FormatExchange(record, LogTime::TimeOnly), !IsOkAnswer(record));
}

void LogWindow::appendConclusion(const ExchangeConclusion& conclusion)
{
    appendLine(FormatConclusion(conclusion, LogTime::TimeOnly), conclusion.failed);
}

// Follows the newest line unless the reader has scrolled up to look at older ones.
void LogWindow::appendLine(const std::string& line, bool standsOut)
{
    QScrollBar* bar = ui->text_log->verticalScrollBar();
    // Read before inserting: the new line raises the maximum, after which the view would no longer
    // count as being at the bottom.
    const bool following = bar->value() == bar->maximum();
    QTextCursor cursor(ui->text_log->document());
    cursor.movePosition(QTextCursor::End);
    // Each line after the first starts a new block with default formats, so the previous line's
    // bold and colour do not carry over into it.
    if (!ui->text_log->document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QString::fromStdString(line), lineFormat(standsOut, ui->text_log->palette()));
    if (following)
        bar->setValue(bar->maximum());
}

// The failures' red is chosen for the palette: a new palette draws the lines again.
void LogWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ui->text_log is null until setupUi has run, so an early palette change is skipped.
    if (event->type() == QEvent::PaletteChange && ui->text_log)
        refill();
}

bool LogWindow::saveTo(const QString& path)
{
    QByteArray text;
    for (const SessionEntry& entry : log.entries())
        text += QByteArray::fromStdString(lineOf(entry, LogTime::DateAndTime)) + '\n';
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any earlier file intact; a short write counts as a failure.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    const QString problem = tr("The log could not be saved as %1.\r\n\r\n%2\r\nChoose another "
                               "folder or free some space, then save again.\r\n")
                                .arg(QDir::toNativeSeparators(path), file.errorString());
    messages.show({MessageIcon::Error, MessageButtons::Ok,
                   tr("Quorix Communication Log").toStdString(), problem.toStdString()});
    return false;
}

void LogWindow::chooseFileAndSave()
{
    const QString suggested = QDir::home().filePath(
        QStringLiteral("quorix-log-%1.txt")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save Communication Log"), suggested, tr("Text files (*.txt);;All files (*)"));
    // An empty path means the dialog was cancelled; nothing is saved.
    if (!path.isEmpty())
        saveTo(path);
}

/*
 * Shows unit records fed by RecordsReader's signals. reload asks for the latest records, and
 * showLatest replaces everything with them. Any non-blank filter text asks for that label's
 * records, and showUnit merges those in. Rows live in a QStandardItemModel seen through a proxy
 * that filters on the unit column and sorts by time. Each row's time cell keeps its index into
 * entries, so selection and counts reach the full RecordEntry. latestPending and unitPending track
 * the reads still out, and readFinished is emitted once neither remains.
 */
#include "records_dialog.h"

#include "record_days.h"
#include "records_reader.h"
#include "yield_chart.h"
#include "ui_recordsdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <utility>

namespace {

enum RecordColumn { TimeColumn, UnitColumn, BenchColumn, OutcomeColumn };
constexpr int EntryRole = Qt::UserRole + 1;  // the record's place in entries
constexpr int WhenRole = Qt::UserRole + 2;   // milliseconds since 1970, for the order

// A record's outcome word in the window's language ("done", "stopped by SIGINT").
QString outcomeWords(const QString& word)
{
    // "stopped by X" is translated with X kept as it is. Any other word goes to translate() in the
    // Outcome context, which returns the word unchanged when there is no translation.
    static const QString stopped = QStringLiteral("stopped by ");
    if (word.startsWith(stopped))
        return QCoreApplication::translate("Outcome", "stopped by %1")
            .arg(word.mid(stopped.size()));
    return QCoreApplication::translate("Outcome", word.toUtf8().constData());
}

QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

}  // namespace

RecordsDialog::RecordsDialog(QString local, QString server, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::RecordsDialog>()), localPath(std::move(local)),
      serverUrl(std::move(server))
{
    // Keeps the dialog's limit and the reader's limit the same number.
    static_assert(Latest == RecordsReader::Latest);
    ui->setupUi(this);
    records = new QStandardItemModel(0, 4, this);
    // Times and days in UTC, as every bench and `quorix-cli records yield` count them.
    records->setHorizontalHeaderLabels({tr("Time (UTC)"), tr("Unit"), tr("Bench"),
                                        tr("Outcome")});
    filtered = new QSortFilterProxyModel(this);
    filtered->setSourceModel(records);
    filtered->setFilterKeyColumn(UnitColumn);
    filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Rows are sorted by the millisecond number, not by the text. Because the proxy sorts
    // dynamically, rows appended later also fall into newest-first order.
    filtered->setSortRole(WhenRole);
    filtered->sort(TimeColumn, Qt::DescendingOrder);
    ui->table_records->setModel(filtered);
    lines = new QStandardItemModel(0, 3, this);
    lines->setHorizontalHeaderLabels({tr("Sent"), tr("Answer"), tr("ms")});
    ui->table_lines->setModel(lines);
    for (QTableView* table : {ui->table_records, ui->table_lines}) {
        table->verticalHeader()->hide();
        table->setWordWrap(false);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    // The label and the answer take the room the others leave.
    ui->table_records->horizontalHeader()->setSectionResizeMode(UnitColumn, QHeaderView::Stretch);
    // Column 1 holds the answer.
    ui->table_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    // Every keystroke narrows the table and, when the text is not blank, also asks for that
    // label's records.
    connect(ui->edit_filter, &QLineEdit::textChanged, this, &RecordsDialog::filterBy);
    connect(ui->table_records->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecordsDialog::showLines);
    connect(ui->button_reload, &QPushButton::clicked, this, &RecordsDialog::reload);
    connect(ui->button_close, &QPushButton::clicked, this, &QWidget::close);
    reader = new RecordsReader(localPath, serverUrl, this);
    connect(reader, &RecordsReader::latestRead, this, &RecordsDialog::showLatest);
    connect(reader, &RecordsReader::unitRead, this, &RecordsDialog::showUnit);
    // The first read starts as soon as the dialog exists, and "Reading..." shows until it comes.
    reload();
}

RecordsDialog::~RecordsDialog() = default;

QString RecordsDialog::source() const { return ui->label_source->text(); }
QLineEdit& RecordsDialog::filterField() { return *ui->edit_filter; }
QTableView& RecordsDialog::recordsTable() { return *ui->table_records; }
QTableView& RecordsDialog::linesTable() { return *ui->table_lines; }
YieldChart& RecordsDialog::chart() { return *ui->chart_yield; }

bool RecordsDialog::isReading() const
{
    return latestPending || unitPending.has_value();
}

void RecordsDialog::reload()
{
    latestPending = true;
    ui->label_source->setText(serverUrl.isEmpty()
                                  ? tr("Reading the records of this bench...")
                                  : tr("Reading the records of the line's server..."));
    reader->readLatest();
    // The reader delivers a latest result before any unit result taken after it, so these older
    // records are added after showLatest has cleared the table, not lost in that clearing.
    filterBy(ui->edit_filter->text());  // its older records again, after the latest
}

// The latest replace what was shown; where they come from is said above them.
void RecordsDialog::showLatest(const LatestRecords& found)
{
    latestPending = false;
    QString source;
    if (found.fromServer) {
        source = tr("Records of the line's server %1").arg(found.serverShown);
    } else {
        if (!found.serverError.isEmpty())
            source = tr("The line's server cannot be read: %1").arg(found.serverError) + u'\n';
        source += found.localError.isEmpty()
                      ? tr("Records of this bench, kept in %1")
                            .arg(QDir::toNativeSeparators(localPath))
                      : tr("No records can be read: %1").arg(found.localError);
    }
    if (!found.readError.isEmpty())
        source += u'\n' + found.readError;
    ui->label_source->setText(source);
    // entries and rows are cleared together, so each stored EntryRole index keeps pointing at its
    // own entry.
    entries.clear();
    records->removeRows(0, records->rowCount());
    addRecords(found.records);
    applyFilter();
    noteReadDone();
}

void RecordsDialog::showUnit(const QString& label, const std::vector<RecordEntry>& found)
{
    // Only an answer for the last label asked ends the wait. An earlier label's answer is still
    // added, and the filter hides its rows.
    if (unitPending == label)
        unitPending.reset();
    addRecords(found);
    applyFilter();
    noteReadDone();
}

void RecordsDialog::noteReadDone()
{
    if (!isReading())
        emit readFinished();
}

// Adds the records not shown yet.
void RecordsDialog::addRecords(const std::vector<RecordEntry>& found)
{
    // Unit reads overlap the latest. For example, if the latest read holds ids 7 and 5 and a unit
    // read returns 7 and 3, only 3 is appended.
    QSet<QString> known;
    for (const RecordEntry& entry : entries)
        known.insert(entry.id);
    for (const RecordEntry& entry : found) {
        if (known.contains(entry.id))
            continue;
        const QDateTime when = entry.time.toUTC();
        QList<QStandardItem*> row{cell(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                                  cell(entry.unit), cell(entry.bench),
                                  cell(outcomeWords(entry.outcome))};
        // Taken before push_back, so the value is the entry's place in entries.
        row[TimeColumn]->setData(int(entries.size()), EntryRole);
        row[TimeColumn]->setData(entry.time.toMSecsSinceEpoch(), WhenRole);
        known.insert(entry.id);
        entries.push_back(entry);
        records->appendRow(row);
    }
}

// The records whose label holds the text; a whole label also finds its records older than the
// latest, which are read meanwhile and added when they come. Only the last label typed is read.
void RecordsDialog::filterBy(const QString& text)
{
    // Blank text asks for nothing and only widens the filter to every row.
    if (!text.trimmed().isEmpty()) {
        unitPending = text;
        reader->readUnit(text);
    }
    applyFilter();
}

void RecordsDialog::applyFilter()
{
    filtered->setFilterFixedString(ui->edit_filter->text());
    // Rows the filter takes away leave the selection without a word: look again.
    if (!ui->table_records->selectionModel()->hasSelection() && filtered->rowCount() > 0)
        ui->table_records->selectRow(0);
    showLines();
    showCounts();
}

const RecordEntry* RecordsDialog::selectedEntry() const
{
    const QModelIndexList rows = ui->table_records->selectionModel()->selectedRows(TimeColumn);
    if (rows.isEmpty())
        return nullptr;
    const int index = rows.first().data(EntryRole).toInt();
    // An index outside entries yields no selection rather than a bad pointer.
    return index >= 0 && std::size_t(index) < entries.size() ? &entries[std::size_t(index)]
                                                             : nullptr;
}

void RecordsDialog::showLines()
{
    lines->removeRows(0, lines->rowCount());
    const RecordEntry* entry = selectedEntry();
    if (!entry)
        return;
    for (const RecordLine& line : entry->lines) {
        const QString answer = line.answered ? line.answer : tr("(no answer)");
        lines->appendRow({cell(line.sent), cell(answer),
                          cell(QString::number(line.milliseconds))});
    }
}

// How many are shown, and their units per day.
void RecordsDialog::showCounts()
{
    std::vector<const RecordEntry*> shown;
    for (int row = 0; row < filtered->rowCount(); ++row) {
        // Walks the proxy's visible rows in shown order and maps each back through EntryRole, so
        // the chart counts only filtered records.
        const int index = filtered->index(row, TimeColumn).data(EntryRole).toInt();
        shown.push_back(&entries[std::size_t(index)]);
    }
    ui->chart_yield->setYields(YieldOf(shown));
    ui->label_count->setText(tr("%1 of %2 records shown").arg(filtered->rowCount())
                                 .arg(records->rowCount()));
}

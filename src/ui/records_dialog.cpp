#include "records_dialog.h"

#include "server_address.h"
#include "yield_chart.h"
#include "ui_recordsdialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <map>
#include <utility>

namespace {

enum RecordColumn { TimeColumn, UnitColumn, BenchColumn, OutcomeColumn };
constexpr int EntryRole = Qt::UserRole + 1;  // the record's place in entries
constexpr int WhenRole = Qt::UserRole + 2;   // milliseconds since 1970, for the order

// A record's outcome word in the window's language ("done", "stopped by SIGINT").
QString outcomeWords(const QString& word)
{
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
    ui->setupUi(this);
    records = new QStandardItemModel(0, 4, this);
    records->setHorizontalHeaderLabels({tr("Time"), tr("Unit"), tr("Bench"), tr("Outcome")});
    filtered = new QSortFilterProxyModel(this);
    filtered->setSourceModel(records);
    filtered->setFilterKeyColumn(UnitColumn);
    filtered->setFilterCaseSensitivity(Qt::CaseInsensitive);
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
    ui->table_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    connect(ui->edit_filter, &QLineEdit::textChanged, this, &RecordsDialog::filterBy);
    connect(ui->table_records->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecordsDialog::showLines);
    connect(ui->button_reload, &QPushButton::clicked, this, &RecordsDialog::reload);
    connect(ui->button_close, &QPushButton::clicked, this, &QWidget::close);
    reload();
}

RecordsDialog::~RecordsDialog() = default;

QString RecordsDialog::source() const { return ui->label_source->text(); }
QLineEdit& RecordsDialog::filterField() { return *ui->edit_filter; }
QTableView& RecordsDialog::recordsTable() { return *ui->table_records; }
QTableView& RecordsDialog::linesTable() { return *ui->table_lines; }
YieldChart& RecordsDialog::chart() { return *ui->chart_yield; }

// The server when one is named and answers; else this bench's store, with the server's trouble.
bool RecordsDialog::openDatabase()
{
    database.reset();
    QString serverNote;
    if (!serverUrl.isEmpty()) {
        QString error;
        if (const std::optional<ServerAddress> address = ParseServerUrl(serverUrl, error)) {
            database.emplace(RecordDatabase::Server(*address));
            if (database->open(error)) {
                ui->label_source->setText(tr("Records of the line's server %1")
                                              .arg(address->shown()));
                return true;
            }
            database.reset();
        }
        serverNote = tr("The line's server cannot be read: %1").arg(error) + u'\n';
    }
    database.emplace(RecordDatabase::Local(localPath));
    QString error;
    if (database->open(error)) {
        ui->label_source->setText(serverNote + tr("Records of this bench, kept in %1")
                                                   .arg(QDir::toNativeSeparators(localPath)));
        return true;
    }
    database.reset();
    ui->label_source->setText(serverNote + tr("No records can be read: %1").arg(error));
    return false;
}

void RecordsDialog::reload()
{
    entries.clear();
    records->removeRows(0, records->rowCount());
    if (openDatabase()) {
        RecordFilter latest;
        latest.limit = Latest;
        QString error;
        if (std::optional<std::vector<RecordEntry>> found = database->find(latest, error))
            addRecords(std::move(*found));
        else
            ui->label_source->setText(ui->label_source->text() + u'\n' + error);
    }
    filterBy(ui->edit_filter->text());
}

// Adds the records not shown yet.
void RecordsDialog::addRecords(std::vector<RecordEntry> found)
{
    QSet<QString> known;
    for (const RecordEntry& entry : entries)
        known.insert(entry.id);
    for (RecordEntry& entry : found) {
        if (known.contains(entry.id))
            continue;
        const QDateTime when = entry.time.toLocalTime();
        QList<QStandardItem*> row{cell(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                                  cell(entry.unit), cell(entry.bench),
                                  cell(outcomeWords(entry.outcome))};
        row[TimeColumn]->setData(int(entries.size()), EntryRole);
        row[TimeColumn]->setData(entry.time.toMSecsSinceEpoch(), WhenRole);
        known.insert(entry.id);
        entries.push_back(std::move(entry));
        records->appendRow(row);
    }
}

// The records whose label holds the text; a whole label also finds its records older than the
// latest.
void RecordsDialog::filterBy(const QString& text)
{
    if (database && !text.trimmed().isEmpty()) {
        RecordFilter unit;
        unit.unit = text;
        unit.limit = Latest;
        QString error;
        if (std::optional<std::vector<RecordEntry>> found = database->find(unit, error))
            addRecords(std::move(*found));
    }
    filtered->setFilterFixedString(text);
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
    std::map<QDate, DayYield> byDay;
    for (int row = 0; row < filtered->rowCount(); ++row) {
        const int index = filtered->index(row, TimeColumn).data(EntryRole).toInt();
        const RecordEntry& entry = entries[std::size_t(index)];
        DayYield& day = byDay[entry.time.toLocalTime().date()];
        day.day = entry.time.toLocalTime().date();
        if (entry.outcome == u"done")
            ++day.done;
        else if (entry.outcome == u"refused")
            ++day.refused;
        else
            ++day.failed;
    }
    std::vector<DayYield> days;
    for (const auto& [date, day] : byDay)
        days.push_back(day);
    ui->chart_yield->setYields(days);
    ui->label_count->setText(tr("%1 of %2 records shown").arg(filtered->rowCount())
                                 .arg(records->rowCount()));
}

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

// The folders of src/ are layers, each using only those below it, so a change low down is the
// only kind that ripples up. The front ends (the window and the command line) run operations
// through the layers between; of this machine's serial devices they may only list, pick and
// describe ports, never reach the back end, its reader, the hand-over or the holder scan.
// The rule on a table of cases, then on the source tree itself.
class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void rule_data();
    void rule();
    void sourceTreeKeepsItsLayers();
};

namespace {

// Lowest first; folders of one rank never include each other.
const QHash<QString, int> LayerRank = {
    {"version", 0}, {"base", 1},       {"ini", 2},     {"serial", 3}, {"devicelink", 4},
    {"config", 5},  {"operations", 6}, {"records", 7}, {"cli", 8},    {"ui", 8}};
const QStringList FrontEnds = {"cli", "ui"};
// What a front end may use of the serial devices: names, lists, descriptions, the watcher.
const QStringList PortDescribingHeaders = {"adapter_takers.h", "com_port.h",
                                           "device_identity.h", "device_watcher.h",
                                           "port_holder.h",    "serial_ports.h"};

QString includedHeader(const QString& line)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    const QRegularExpressionMatch match = include.match(line);
    return match.hasMatch() ? QFileInfo(match.captured(1)).fileName() : QString();
}

// Why a file of folder includer may not include header of folder owner; empty when it may.
QString breach(const QString& includer, const QString& header, const QString& owner)
{
    if (owner.isEmpty() || owner == includer)
        return {};
    const int from = LayerRank.value(includer, -1);
    const int to = LayerRank.value(owner, -1);
    if (from < 0 || to < 0)
        return QStringLiteral("a folder outside the layers");
    if (to >= from)
        return QStringLiteral("%1 is not below %2").arg(owner, includer);
    if (FrontEnds.contains(includer) && owner == QLatin1String("serial")
        && !PortDescribingHeaders.contains(header))
        return QStringLiteral("a front end reaching into the serial back end");
    return {};
}

// Which folder of src/ holds each header (a generated one by its template's name).
QHash<QString, QString> headerOwners(const QString& src)
{
    QHash<QString, QString> owners;
    QDirIterator it(src, {"*.h", "*.h.in"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString folder = path.mid(src.size() + 1).section(QLatin1Char('/'), 0, 0);
        QString name = QFileInfo(path).fileName();
        name.remove(QRegularExpression(QStringLiteral("\\.in$")));
        owners.insert(name, folder);
    }
    return owners;
}

}  // namespace

void TestLayers::rule_data()
{
    QTest::addColumn<QString>("includer");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own folder") << "serial" << "reader_side.h" << "serial" << true;
    QTest::newRow("a layer below") << "devicelink" << "serial_ports.h" << "serial" << true;
    QTest::newRow("base from the top") << "ui" << "message_sink.h" << "base" << true;
    QTest::newRow("a layer above") << "serial" << "rs232.h" << "devicelink" << false;
    QTest::newRow("operations from config") << "config" << "operation_run.h" << "operations"
                                            << false;
    QTest::newRow("records from operations") << "operations" << "record_database.h" << "records"
                                             << false;
    QTest::newRow("window from command line") << "cli" << "quorix.h" << "ui" << false;
    QTest::newRow("command line from window") << "ui" << "port_run.h" << "cli" << false;
    QTest::newRow("front end lists ports") << "cli" << "serial_ports.h" << "serial" << true;
    QTest::newRow("front end watches devices") << "ui" << "device_watcher.h" << "serial" << true;
    QTest::newRow("front end, the back end") << "ui" << "serial_backend.h" << "serial" << false;
    QTest::newRow("front end, the reader") << "cli" << "reader_side.h" << "serial" << false;
    QTest::newRow("front end, the hand-over") << "ui" << "chunk_handoff.h" << "serial" << false;
    QTest::newRow("front end, the holder scan") << "cli" << "port_holders.h" << "serial" << false;
    QTest::newRow("front end, the device link") << "cli" << "rs232.h" << "devicelink" << true;
    QTest::newRow("not a header of src") << "ui" << "ui_tabform1.h" << "" << true;
}

void TestLayers::rule()
{
    QFETCH(QString, includer);
    QFETCH(QString, header);
    QFETCH(QString, owner);
    QFETCH(bool, allowed);
    QCOMPARE(breach(includer, header, owner).isEmpty(), allowed);
}

void TestLayers::sourceTreeKeepsItsLayers()
{
    const QString src = QStringLiteral(QUORIX_SOURCE_DIR "/src");
    const QHash<QString, QString> owners = headerOwners(src);
    QVERIFY(owners.size() > 50);
    QStringList found;
    QDirIterator it(src, {"*.h", "*.cpp", "*.h.in"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(src.size() + 1);
        const QString folder = relative.section(QLatin1Char('/'), 0, 0);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            const QString header = includedHeader(line);
            if (header.isEmpty())
                continue;
            const QString why = breach(folder, header, owners.value(header));
            if (!why.isEmpty())
                found << QStringLiteral("src/%1:%2: %3 (%4)")
                             .arg(relative).arg(number).arg(line.trimmed(), why);
        }
    }
    QVERIFY2(found.isEmpty(), qPrintable("includes across the layers:\n"
                                         + found.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"

#include "config_file_commands.h"

#include "completion_popup_guard.h"

#include "config_record.h"
#include "load_save_print.h"
#include "message_sink.h"
#include "opened_values.h"
#include "shown_text.h"
#include "tabform2.h"
#include "tabform3.h"
#include "tabform4.h"
#include "unread_keys.h"
#include "value_text.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <cstddef>
#include <vector>
#include <utility>

namespace {

// Functions, not constants: the texts are looked up after the translators are installed.
QString configFilter() { return ConfigFileCommands::tr("Quorix configuration (*.qxc)"); }
QString allFilesFilter() { return ConfigFileCommands::tr("All files (*)"); }
QString allFilesLabel() { return ConfigFileCommands::tr("All files (*.*)"); }

// Both commands start here, whatever was chosen before.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// "*" filters like the customary "*.*", which on this system would hide names without a dot;
// the list still reads as users know it.
void labelAllFilesFilter(QFileDialog& dialog)
{
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    const int index = combo ? combo->findText(allFilesFilter()) : -1;
    if (index >= 0)
        combo->setItemText(index, allFilesLabel());
}

QString chooseFile(QFileDialog& dialog, QFileDialog::AcceptMode mode)
{
    dialog.setAcceptMode(mode);
    dialog.setWindowTitle(mode == QFileDialog::AcceptOpen ? ConfigFileCommands::tr("Open")
                                                          : ConfigFileCommands::tr("Save As"));
    dialog.setDirectory(startFolder());
    dialog.selectFile(QStringLiteral("*.qxc"));
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty())
            return {};
        const QFileInfo chosen(files.first());
        const QString name = chosen.fileName();
        if (!name.contains(u'*') && !name.contains(u'?'))
            return files.first();
        // A pattern left in the name field names no file: ask again rather than create "*.qxc".
        dialog.setDirectory(chosen.absolutePath());
        dialog.selectFile(name);
    }
}

// "Threshold 1 Lower = 0.00, Enabled = 0": each value with what the pages now show for it. A
// threshold is named by its section (its key is always "Percent"), any other value by its key,
// which no other section has.
QString keyList(const std::vector<UnreadKey>& keys, const ConfigRecord& record, bool withFound)
{
    QStringList items;
    for (const UnreadKey& key : keys) {
        const LoadSavePrint::KeyPlace& place = LoadSavePrint::KeyPlaces()[key.index];
        QString item = QLatin1String(KindOfKey(key.index) == ValueKind::Decimal ? place.section
                                                                                 : place.key);
        if (withFound)
            item += QStringLiteral(" \"%1\"").arg(QString::fromStdString(ShownFound(*key.found)));
        items << item + QStringLiteral(" = ")
                     + QString::fromStdString(RecordValueText(record, key.index));
    }
    return items.join(QStringLiteral(", "));
}

// Which of the nine values the file left to the record, and what the pages show for them.
QString unreadKeysNote(const std::vector<UnreadKey>& keys, const ConfigRecord& record,
                       const QString& name)
{
    std::vector<UnreadKey> missing;
    std::vector<UnreadKey> unreadable;
    for (const UnreadKey& key : keys)
        (key.found ? unreadable : missing).push_back(key);
    QStringList sentences;
    if (!missing.empty())
        sentences << ConfigFileCommands::tr("Missing in %1, kept as before: %2.")
                         .arg(name, keyList(missing, record, false));
    if (!unreadable.empty())
        sentences << ConfigFileCommands::tr("Unreadable in %1, read as: %2.")
                         .arg(name, keyList(unreadable, record, true));
    return sentences.join(u' ');
}

QString integerText(std::int32_t value)
{
    return QString::fromStdString(FormatInteger(value));
}

}  // namespace

ConfigFileCommands::ConfigFileCommands(QWidget& owner, TabForm2& comparatorsPage,
                                       TabForm3& offsetsPage, TabForm4& errorsPage,
                                       MessageSink& messageSink)
    : window(owner), comparators(comparatorsPage), offsets(offsetsPage), errors(errorsPage),
      messages(messageSink), dialog(new QFileDialog(&owner))
{
    // Qt's own dialog, so that it looks the same everywhere and tests can drive it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setFileMode(QFileDialog::AnyFile);  // Open checks existence itself
    dialog->setNameFilters({configFilter(), allFilesFilter()});
    labelAllFilesFilter(*dialog);
    new CompletionPopupGuard(*dialog);  // owned by the dialog
}

void ConfigFileCommands::OpenConfigFile()
{
    const QString name = chooseFile(*dialog, QFileDialog::AcceptOpen);
    if (!name.isEmpty())
        openFile(name);
}

void ConfigFileCommands::SaveConfigFile()
{
    const QString name = chooseFile(*dialog, QFileDialog::AcceptSave);
    if (!name.isEmpty())
        saveFile(name);
}

void ConfigFileCommands::setNoteTarget(std::function<void(const QString&)> target)
{
    showNote = std::move(target);
}

void ConfigFileCommands::setUsedTarget(std::function<void(const QString&)> target)
{
    fileUsed = std::move(target);
}

void ConfigFileCommands::openFile(const QString& chosenName)
{
    if (chosenName.isEmpty())
        return;
    const OpenedFile opened =
        ::OpenConfigFile(QFile::encodeName(chosenName).toStdString(), TheConfigRecord());
    if (opened.refusal) {
        messages.show(*opened.refusal);
        return;
    }
    ConfigRecord& record = TheConfigRecord();
    record = opened.record;

    // Every member is shown, also those the file did not hold.
    for (int i = Comparator1Upper; i <= Comparator2Lower; ++i)
        comparators.SetThreshold(i, record.threshold[static_cast<std::size_t>(i)]);
    offsets.SetOffsets(integerText(record.receiverOffset), integerText(record.transmitterOffset));
    errors.SetErrorEnabled(record.errorEnabled);
    errors.SetErrorMemory(record.errorMemory);
    errors.SelectCycle(QString::fromStdString(CycleSelectionText(record.cycle)));
    if (fileUsed)  // the pages hold the file's values now
        fileUsed(QFile::decodeName(opened.name.c_str()));

    // The pages now show the record as it was: say so, or a file of zeros may go to a device.
    if (showNote) {
        const QString name = QFileInfo(QFile::decodeName(opened.name.c_str())).fileName();
        showNote(opened.holdsConfiguration()
                     ? unreadKeysNote(UnreadKeys(opened.entries), record, name)
                     : tr("No Quorix configuration in %1").arg(name));
    }
}

bool ConfigFileCommands::saveFile(const QString& chosenName)
{
    if (chosenName.isEmpty())
        return false;
    const std::string name = ConfigFileName(QFile::encodeName(chosenName).toStdString());

    ConfigRecord& record = TheConfigRecord();
    for (int i = Comparator1Upper; i <= Comparator2Lower; ++i) {
        const std::string text = comparators.GetThresholdText(i).toStdString();
        record.threshold[static_cast<std::size_t>(i)] = ReadNumber(text);
    }
    record.errorEnabled = errors.GetErrorEnabled();
    record.errorMemory = errors.GetErrorMemory();
    record.cycle = ReadInteger(errors.GetCycleText().toStdString());
    record.receiverOffset = offsets.GetOffset(1);
    record.transmitterOffset = offsets.GetOffset(2);

    const ini::FileResult written = LoadSavePrint::Save(name, record);
    if (written && fileUsed)
        fileUsed(QFile::decodeName(name.c_str()));
    if (written && !written.notice.empty())
        messages.show({MessageIcon::Warning, MessageButtons::Ok, tr("Info").toStdString(),
                       core::fill(tr("Saved \"%1\".").toStdString(), {name}) + "\r\n\r\n"
                           + written.notice});
    if (written)
        return true;

    // Saying nothing here would let the user believe the configuration is kept.
    std::string text = core::fill(tr("Couldn't write \"%1\".").toStdString(), {name});
    if (!written.reason.empty())
        text += "\r\n\r\n" + written.reason;
    UserMessage message;
    message.icon = MessageIcon::Error;
    message.buttons = MessageButtons::Ok;
    message.title = tr("Quorix Error").toStdString();
    message.text = text;
    messages.show(message);
    return false;
}

#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;
class MessageSink;
class TabForm2;
class TabForm3;
class TabForm4;

// The main window's "Open/Save Quorix configuration file" commands on its one file dialog.
class ConfigFileCommands {
    Q_DECLARE_TR_FUNCTIONS(ConfigFileCommands)

public:
    ConfigFileCommands(QWidget& window, TabForm2& comparators, TabForm3& offsets,
                       TabForm4& errors, MessageSink& messages);

    void OpenConfigFile();
    void SaveConfigFile();

    // The steps after the dialog, for a chosen name (".qxc" added when it has no extension).
    void openFile(const QString& chosenName);
    bool saveFile(const QString& chosenName);

    QFileDialog& fileDialog() { return *dialog; }

    // Where a note about the file opened goes ("No Quorix configuration in notes.txt"); an
    // empty note takes it away again.
    void setNoteTarget(std::function<void(const QString& note)> target);
    // Told the absolute name of each file opened or saved (for the recent files), once the pages
    // hold its values.
    void setUsedTarget(std::function<void(const QString& name)> target);

private:
    QWidget& window;
    TabForm2& comparators;
    TabForm3& offsets;
    TabForm4& errors;
    MessageSink& messages;
    QFileDialog* dialog;  // owned by the window
    std::function<void(const QString&)> showNote;
    std::function<void(const QString&)> fileUsed;
};

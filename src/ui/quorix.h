#pragma once

#include <QMainWindow>

#include "unit_record.h"
#include "transfer.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui { class Quorix; }
class ConfigFileCommands;
class DeviceAccess;
class DevicePressGuard;
class ElidedLabel;
class ExchangeLogFile;
class FileDrop;
class HolderWatch;
class LogWindow;
class MessageHold;
class UsageGuide;
class MessageSink;
class Orvandel;
class PortSettings;
class QAbstractButton;
class QAction;
class QLabel;
class QuorixComm;
class RecentFilesMenu;
class RecordsDialog;
class RecordsStatus;
class ResultField;
class SessionLog;
class TabForm1;
class TabForm2;
class TabForm3;
class TabForm4;
class UnitRecorder;
struct OperationResult;

// The main window: menu, tool bar, the four pages, the send button and the status line. It owns
// the device connection and the port settings from its creation to its close.
class Quorix : public QMainWindow {
    Q_OBJECT
public:
    explicit Quorix(MessageSink& messages, QWidget* parent = nullptr);
    ~Quorix() override;

    void OpenConfigFile();
    void SaveConfigFile();
    // Checks the thresholds and sends the page values to the device on the open port.
    void SendConfiguration();

    TabForm1& serialPage() { return *serialInterface; }
    TabForm2& comparatorsPage() { return *comparators; }
    TabForm3& offsetPage() { return *offsetAdjustment; }
    TabForm4& errorPage() { return *errorHandling; }
    ConfigFileCommands& fileCommands();
    QAbstractButton& sendButton();
    Orvandel& aboutBox() { return *about; }
    QString statusText() const;
    void setStatusText(const QString& text);
    QuorixComm* connection() { return comm.get(); }  // null once the window has closed
    // The non-modal communication log, made the first time it is asked for.
    LogWindow& showCommunicationLog();
    LogWindow* communicationLog() { return logWindow; }
    UsageGuide* usageGuide() { return guide; }
    RecentFilesMenu& recentFiles() { return *recent; }
    ResultField& resultField() { return *result; }
    // Whether a label entered in the Unit field sends the configuration and records the unit.
    bool recordsUnits() const;
    void setRecordUnits(bool on);
    RecordsStatus& recordsStatus() { return *recordsNote; }
    // The latest unit records, made the first time they are asked for and read afresh each time.
    RecordsDialog& showRecords();
    ExchangeLogFile& logFile() { return *exchangeFile; }
    // The look for programs holding the selected port, kept ready; null once closed.
    HolderWatch* holderWatch();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void initActionsConnections();
    void describeToolButton(QAction* action, const QString& description);
    void initDocumentCommands();
    void setUp();
    void fixGeometry();
    void showFileNoteColour();
    void showFileNote(const QString& note);
    void fitToFileNote();
    void showAbout();
    void showGuide();
    void onPortOpened();
    void onSendClicked();
    void initRecords();
    void startForwarding();
    void onUnitEntered();
    void recordScannedUnit(const OperationResult& outcome);
    void noteConfigFile(const QString& name);
    void showResult(const OperationResult& outcome, const std::function<bool()>& stillCurrent);
    void checkResultCurrent();
    void updateFileState();
    void backToIdle();
    void storeSelectedPort();
    void shutdown();
    TransferValues takeSnapshot() const;

    MessageSink& messages;
    std::unique_ptr<Ui::Quorix> ui;
    // The connection's boxes wait in it until an operation's end is logged and shown.
    std::unique_ptr<MessageHold> messageHold;
    // Before the connection: they hear from it until it is gone.
    std::unique_ptr<SessionLog> sessionLog;
    std::unique_ptr<ExchangeLogFile> exchangeFile;
    std::unique_ptr<PortSettings> settings;
    std::unique_ptr<QuorixComm> comm;
    std::unique_ptr<DeviceAccess> device;
    std::unique_ptr<ConfigFileCommands> files;
    // Owned by the window's widget tree.
    TabForm1* serialInterface = nullptr;
    TabForm2* comparators = nullptr;
    TabForm3* offsetAdjustment = nullptr;
    TabForm4* errorHandling = nullptr;
    Orvandel* about = nullptr;
    DevicePressGuard* sendGuard = nullptr;  // owned by the send button
    QLabel* statusLine = nullptr;
    ElidedLabel* fileNote = nullptr;  // about the file opened last, when there is something to say
    ResultField* result = nullptr;
    RecordsStatus* recordsNote = nullptr;
    RecordsDialog* recordsDialog = nullptr;  // made at its first showing
    std::unique_ptr<UnitRecorder> recorder;
    // The unit whose label was entered, while its configuration is sent, and the values sent.
    std::optional<UnitRecord> scannedUnit;
    TransferValues scannedValues;
    LogWindow* logWindow = nullptr;
    UsageGuide* guide = nullptr;  // made at its first showing
    RecentFilesMenu* recent = nullptr;
    bool sending = false;  // the send button's exchange runs
    bool shownOnce = false;
    QSize fixedSize;  // without a file note
    std::function<bool()> resultStillCurrent;  // whether the shown result is about these values
};

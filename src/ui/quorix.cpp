#include "quorix.h"

#include "config_file_commands.h"
#include "device_access.h"
#include "device_press.h"
#include "elided_label.h"
#include "exchange_log_file.h"
#include "file_drop.h"
#include "log_window.h"
#include "message_hold.h"
#include "operation_run.h"
#include "orvandel.h"
#include "port_settings.h"
#include "quorix_comm.h"
#include "readable_colour.h"
#include "recent_files.h"
#include "recent_files_menu.h"
#include "record_database.h"
#include "records_dialog.h"
#include "records_status.h"
#include "result_field.h"
#include "server_address.h"
#include "session_log.h"
#include "settings_file.h"
#include "svg_icon.h"
#include "tabform1.h"
#include "tabform2.h"
#include "tabform3.h"
#include "tabform4.h"
#include "tinted_icon.h"
#include "transfer.h"
#include "unit_recorder.h"
#include "usage_guide.h"
#include "ui_quorix.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

constexpr Qt::WindowFlags MainWindowFlags = Qt::Window | Qt::CustomizeWindowHint
    | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
    | Qt::WindowCloseButtonHint;

constexpr int CloseRetryMilliseconds = 20;
// A label entered while an exchange runs waits for its end.
constexpr int UnitRetryMilliseconds = 20;
// The first look for programs holding the port runs after the window has been drawn (it takes
// the processor for a while on a busy machine), still well before a person can press.
constexpr int FirstLookDelayMilliseconds = 200;

// The key users of every desktop expect first, then this desktop's own ones for the command
// (Windows has none for Quit).
QList<QKeySequence> commandKeys(QKeySequence::StandardKey command, QKeyCombination key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    keys.removeAll(QKeySequence(key));
    keys.prepend(QKeySequence(key));
    return keys;
}

QIcon numberedIcon(int number)
{
    return svgIcon(QStringLiteral(":/icons/icon%1.svg").arg(number));
}

}  // namespace

Quorix::Quorix(MessageSink& sink, QWidget* parent)
    : QMainWindow(parent, MainWindowFlags), messages(sink), ui(std::make_unique<Ui::Quorix>())
{
    ui->setupUi(this);
    setWindowIcon(numberedIcon(100));
    statusLine = new QLabel(ui->statusbar);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setAccessibleDescription(tr("Status line"));
    ui->statusbar->addWidget(statusLine);
    fileNote = new ElidedLabel(ui->statusbar);
    fileNote->setObjectName(QStringLiteral("fileNote"));
    fileNote->setWrapping(true);  // every value it names counts
    fileNote->installEventFilter(this);
    fileNote->setAccessibleDescription(tr("Note on the file opened last"));
    showFileNoteColour();
    fileNote->hide();
    ui->statusbar->addWidget(fileNote, 1);  // the room a status text leaves
    recordsNote = new RecordsStatus(ui->statusbar);
    ui->statusbar->addPermanentWidget(recordsNote);
    result = new ResultField(ui->statusbar);
    ui->statusbar->addPermanentWidget(result);

    // The connection exists before the pages: their device controls work on it.
    settings = std::make_unique<PortSettings>();
    messageHold = std::make_unique<MessageHold>(messages);
    comm = std::make_unique<QuorixComm>(ComIndexOf(settings->GetComNumber()), *messageHold);
    comm->SetNotifyWindow(this);
    comm->KeepHolderWatch();
    sessionLog = std::make_unique<SessionLog>();
    exchangeFile = std::make_unique<ExchangeLogFile>(ExchangeLogFile::DefaultPath());
    exchangeFile->setWriter("quorix");
    comm->exchangeLog().addObserver(sessionLog.get());
    comm->exchangeLog().addObserver(exchangeFile.get());
    device = std::make_unique<DeviceAccess>(*comm,
                                            [this] { return serialInterface->GetComIndex(); });
    device->setResultTarget(
        [this](const OperationResult& outcome, const DeviceAccess::StillCurrent& stillCurrent) {
            showResult(outcome, stillCurrent);
        });
    device->setMessageHold(messageHold.get());

    buildPages();
    about = new Orvandel(this);
    ui->quorix_connect->setIcon(numberedIcon(102));
    sendGuard = new DevicePressGuard(*ui->quorix_connect, *device);
    initActionsConnections();
    initDocumentCommands();
    setTabOrder(ui->toolb_1, ui->quorix_connect);
    setTabOrder(ui->quorix_connect, ui->edit_unit);
    setTabOrder(ui->edit_unit, ui->tabctrl_1);
    setUp();
    initRecords();
    fixGeometry();
}

Quorix::~Quorix()
{
    shutdown();
    resultStillCurrent = nullptr;  // it reads the pages
    // The pages and the send button hold on to the device access: they go first.
    delete takeCentralWidget();
}

void Quorix::buildPages()
{
    serialInterface = new TabForm1;
    comparators = new TabForm2;
    offsetAdjustment = new TabForm3(*device);
    errorHandling = new TabForm4(*device);
    ui->tabctrl_1->addTab(serialInterface, tr("Properties"));
    ui->tabctrl_1->addTab(comparators, tr("Comparators"));
    ui->tabctrl_1->addTab(offsetAdjustment, tr("Offset Adjustment"));
    ui->tabctrl_1->addTab(errorHandling, tr("Error Handling"));
    ui->tabctrl_1->setCurrentIndex(0);
    // Qt's tab bar takes the focus only by Tab; here a click on a tab takes it as well, so the
    // arrow keys then move between the tabs.
    ui->tabctrl_1->tabBar()->setFocusPolicy(Qt::StrongFocus);
}

void Quorix::initActionsConnections()
{
    ui->tool_load->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui->tool_save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->tool_quit->setIcon(tintedIcon(style()->standardIcon(QStyle::SP_DialogCloseButton)));
    describeToolButton(ui->tool_load, tr("Opens a Quorix configuration file"));
    describeToolButton(ui->tool_save, tr("Saves the page values to a Quorix configuration file"));
    describeToolButton(ui->tool_quit, tr("Ends the program"));
    // Qt's button for the tools that do not fit has no name of its own.
    if (auto* more = ui->toolb_1->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More tools"));

    connect(ui->item_open, &QAction::triggered, this, &Quorix::OpenConfigFile);
    connect(ui->item_save, &QAction::triggered, this, &Quorix::SaveConfigFile);
    // A posted close request, as the close box sends one.
    connect(ui->item_quit, &QAction::triggered, this, &QWidget::close, Qt::QueuedConnection);
    connect(ui->item_about, &QAction::triggered, this, &Quorix::showAbout);
    connect(ui->item_guide, &QAction::triggered, this, &Quorix::showGuide);
    const auto openLog = [this] { showCommunicationLog(); };
    connect(ui->item_log, &QAction::triggered, this, openLog);
    connect(result, &ResultField::clicked, this, openLog);
    connect(ui->tool_load, &QAction::triggered, ui->item_open, &QAction::trigger);
    connect(ui->tool_save, &QAction::triggered, ui->item_save, &QAction::trigger);
    connect(ui->tool_quit, &QAction::triggered, ui->item_quit, &QAction::trigger);

    connect(comparators, &TabForm2::valuesChanged, this, &Quorix::checkResultCurrent);
    connect(offsetAdjustment, &TabForm3::valuesChanged, this, &Quorix::checkResultCurrent);
    connect(errorHandling, &TabForm4::valuesChanged, this, &Quorix::checkResultCurrent);

    connect(sendGuard, &DevicePressGuard::portOpened, this, &Quorix::onPortOpened);
    connect(sendGuard, &DevicePressGuard::clicked, this, &Quorix::onSendClicked);
    connect(sendGuard, &DevicePressGuard::abandoned, this, &Quorix::backToIdle);
}

// A tool button has only its icon: a screen reader says what it does.
void Quorix::describeToolButton(QAction* action, const QString& description)
{
    if (QWidget* button = ui->toolb_1->widgetForAction(action))
        button->setAccessibleDescription(description);
}

// Configuration files as documents: keys, the recent files, files dropped on the window.
void Quorix::initDocumentCommands()
{
    ui->item_open->setShortcuts(commandKeys(QKeySequence::Open, Qt::CTRL | Qt::Key_O));
    ui->item_save->setShortcuts(commandKeys(QKeySequence::Save, Qt::CTRL | Qt::Key_S));
    ui->item_quit->setShortcuts(commandKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
    const auto openFile = [this](const QString& name) { fileCommands().openFile(name); };
    recent = new RecentFilesMenu(*ui->menu_file, ui->item_save, messages, openFile);
    new FileDrop(*this, messages, openFile);  // owned by the window
}

void Quorix::setUp()
{
    serialInterface->SetComIndex(ComIndexOf(settings->GetComNumber()));
    errorHandling->SelectCycle(QStringLiteral("-"));
    // From here on: the stored port's first look waits until the window is up.
    connect(serialInterface, &TabForm1::portChanged, this, [this] {
        if (comm)
            device->watchSelectedPort();
    });
}

// The window takes the size its layout asks for and keeps it.
void Quorix::fixGeometry()
{
    adjustSize();
    fixedSize = size();
    setFixedSize(fixedSize);
    if (const QScreen* shownOn = screen())
        move(shownOn->availableGeometry().center() - rect().center());
}

void Quorix::OpenConfigFile()
{
    fileCommands().OpenConfigFile();
}

void Quorix::SaveConfigFile()
{
    fileCommands().SaveConfigFile();
}

// Made on first use: building the file dialog would double the window's start-up time.
ConfigFileCommands& Quorix::fileCommands()
{
    if (files)
        return *files;
    files = std::make_unique<ConfigFileCommands>(*this, *comparators, *offsetAdjustment,
                                                 *errorHandling, messages);
    files->setNoteTarget([this](const QString& note) { showFileNote(note); });
    files->setUsedTarget([this](const QString& name) {
        recent::Add(name);
        noteConfigFile(name);
    });
    return *files;
}

QAbstractButton& Quorix::sendButton()
{
    return *ui->quorix_connect;
}

QString Quorix::statusText() const
{
    return statusLine->text();
}

void Quorix::setStatusText(const QString& text)
{
    statusLine->setText(text);
}

void Quorix::showAbout()
{
    about->exec();
}

void Quorix::showGuide()
{
    if (!guide)
        guide = new UsageGuide(this);
    guide->show();
    guide->raise();
    guide->activateWindow();
}

void Quorix::onPortOpened()
{
    serialInterface->SetComEnabled(false);
    ui->quorix_connect->setIcon(numberedIcon(101));
    setStatusText(tr("Connection to Quorix established."));
}

void Quorix::onSendClicked()
{
    sending = true;
    // The chosen port is kept even when the transfer fails.
    storeSelectedPort();
    settings->Store();
    SendConfiguration();
    backToIdle();
    sending = false;
}

// Units entered with a label are recorded: the setting, the Unit field and the records view.
void Quorix::initRecords()
{
    recorder = std::make_unique<UnitRecorder>(RecordDatabase::DefaultLocalPath());
    const std::optional<std::string> stored =
        settings::Value(settings::ReadAll(), "Records", "RecordUnits");
    const bool on = stored && QString::fromStdString(*stored).trimmed().toLower() == u"true";
    ui->item_record_units->setChecked(on);
    ui->label_unit->setVisible(on);
    ui->edit_unit->setVisible(on);
    // What waits (from quorix-cli on this bench, or from before Record Units was turned off) goes
    // to a named server while the window is open, as the next quorix-cli would send it.
    startForwarding();
    connect(ui->item_record_units, &QAction::toggled, this, &Quorix::setRecordUnits);
    connect(ui->edit_unit, &QLineEdit::returnPressed, this, &Quorix::onUnitEntered);
    connect(ui->item_records, &QAction::triggered, this, [this] { showRecords(); });
}

bool Quorix::recordsUnits() const
{
    return ui->item_record_units->isChecked();
}

void Quorix::setRecordUnits(bool on)
{
    if (ui->item_record_units->isChecked() != on) {
        ui->item_record_units->setChecked(on);  // comes back here through toggled
        return;
    }
    ui->label_unit->setVisible(on);
    ui->edit_unit->setVisible(on);
    const ini::FileResult written =
        settings::Write("Records", "RecordUnits", std::string(on ? "true" : "false"));
    recordsNote->showProblem(written ? QString() : tr("Setting not saved"),
                             written ? QString()
                                     : tr("Record Units could not be saved in %1: %2")
                                           .arg(QString::fromStdString(settings::FilePath()),
                                                QString::fromStdString(written.reason)));
    if (on)
        ui->edit_unit->setFocus();
}

// Waiting records go to the line's server from now on; its reports reach the status bar here.
void Quorix::startForwarding()
{
    if (!recorder)
        return;
    recorder->forwardTo(ChosenServerUrl({}), [note = recordsNote](int count, const QString& why) {
        QMetaObject::invokeMethod(
            note, [note, count, why] { note->showWaiting(count, why); }, Qt::QueuedConnection);
    });
    if (!recorder->serverProblem().isEmpty())
        recordsNote->showProblem(tr("Records stay on this bench"), recorder->serverProblem());
}

// A scanner types the label and Enter: the unit's configuration goes out as a click of the send
// button sends it, and the unit is recorded. The field is ready for the next scan at once.
void Quorix::onUnitEntered()
{
    if (!comm || !recordsUnits() || ui->edit_unit->text().trimmed().isEmpty())
        return;
    if (sending || scannedUnit || comm->isWaiting()) {
        QTimer::singleShot(UnitRetryMilliseconds, this, &Quorix::onUnitEntered);
        return;
    }
    scannedUnit = UnitRecord{std::chrono::system_clock::now(), ui->edit_unit->text(), {}, {}};
    scannedValues = takeSnapshot();
    ui->edit_unit->clear();
    ui->quorix_connect->click();
    scannedUnit.reset();  // when nothing was reported (the press gave up)
    ui->edit_unit->setFocus();
}

// Never a box: on a line, a box per unit would stop the next scan.
void Quorix::recordScannedUnit(const OperationResult& outcome)
{
    UnitRecord unit = *std::exchange(scannedUnit, std::nullopt);
    if (!recorder)
        return;
    unit.portName = comm ? comm->portName() : std::string();
    unit.result = &outcome;
    recordsNote->showStoreResult(unit.unit, recorder->record(unit, scannedValues));
}

// The file the pages hold now: a unit sent its values names it and its digest.
void Quorix::noteConfigFile(const QString& name)
{
    if (!recorder)
        return;
    QFile file(name);
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    recorder->setConfigFile(name, bytes, takeSnapshot());
}

RecordsDialog& Quorix::showRecords()
{
    if (!recordsDialog)
        recordsDialog = new RecordsDialog(RecordDatabase::DefaultLocalPath(),
                                          ChosenServerUrl({}), this);
    else
        recordsDialog->reload();
    recordsDialog->show();
    recordsDialog->raise();
    recordsDialog->activateWindow();
    return *recordsDialog;
}

void Quorix::SendConfiguration()
{
    // A box about the transfer comes after its end is in the log and in the result field.
    const HeldMessages held(messageHold.get());
    const TransferValues values = takeSnapshot();
    DeviceJob transfer;
    transfer.configuration = values;
    transfer.identifyAdapter = scannedUnit.has_value();  // the unit's record names the adapter
    const OperationResult sent = RunOperation(*comm, transfer, [this](const std::string& text) {
        setStatusText(QString::fromStdString(text));
    });
    showResult(sent, [this, values] { return takeSnapshot() == values; });
}

void Quorix::showResult(const OperationResult& outcome, const std::function<bool()>& stillCurrent)
{
    result->showResult(outcome);
    if (scannedUnit)  // the scanned unit's send, or the open that failed for it
        recordScannedUnit(outcome);
    resultStillCurrent = stillCurrent;
    checkResultCurrent();  // a value may have been changed while the exchange ran
    updateFileState();
}

// A result that no longer describes the values on the pages must not be read as if it did.
void Quorix::checkResultCurrent()
{
    if (resultStillCurrent)
        result->setStale(!resultStillCurrent());
}

LogWindow& Quorix::showCommunicationLog()
{
    if (!logWindow)
        logWindow = new LogWindow(*sessionLog, messages, this);
    updateFileState();
    logWindow->show();
    logWindow->raise();
    logWindow->activateWindow();
    return *logWindow;
}

void Quorix::updateFileState()
{
    if (!logWindow || !exchangeFile)
        return;
    const QString path = QDir::toNativeSeparators(QString::fromStdString(exchangeFile->location()));
    const std::string error = exchangeFile->lastError();
    logWindow->setFileState(error.empty()
        ? tr("Also written to %1").arg(path)
        : tr("The log file cannot be written: %1").arg(QString::fromStdString(error)));
}

TransferValues Quorix::takeSnapshot() const
{
    TransferValues values;
    for (int index = 0; index < 4; ++index)
        values.thresholdText[index] = comparators->GetThresholdText(index).toStdString();
    values.errorEnabled = errorHandling->GetErrorEnabled();
    values.errorMemory = errorHandling->GetErrorMemory();
    values.cycleText = errorHandling->GetCycleText().toStdString();
    return values;
}

void Quorix::backToIdle()
{
    ui->quorix_connect->setIcon(numberedIcon(102));
    device->close();
    serialInterface->SetComEnabled(true);
    setStatusText(QString());
}

void Quorix::storeSelectedPort()
{
    settings->SetComNumber(serialInterface->GetComIndex() + 1);
}

void Quorix::showFileNote(const QString& note)
{
    fileNote->setFullText(note);
    fileNote->setVisible(!note.isEmpty());
    fitToFileNote();
}

// The window keeps its width and grows by the note's extra lines while one shows, so that the
// whole note is read; without a note it has its own size again.
void Quorix::fitToFileNote()
{
    if (fixedSize.isEmpty())
        return;
    int extra = 0;
    if (!fileNote->isHidden()) {
        ui->statusbar->layout()->activate();
        const int needed = fileNote->heightForWidth(fileNote->width());
        fileNote->setMinimumHeight(needed);
        extra = std::max(0, needed - statusLine->sizeHint().height());
    } else {
        fileNote->setMinimumHeight(0);
    }
    const QSize size(fixedSize.width(), fixedSize.height() + extra);
    if (size != this->size() || minimumSize() != size)
        setFixedSize(size);
}

bool Quorix::eventFilter(QObject* watched, QEvent* event)
{
    // A status text beside the note narrows it: it may need another line then.
    if (watched == fileNote && event->type() == QEvent::Resize && !fileNote->isHidden())
        QTimer::singleShot(0, this, [this] { fitToFileNote(); });
    return QMainWindow::eventFilter(watched, event);
}

void Quorix::showFileNoteColour()
{
    const QColor red = failureColour(palette(), QPalette::Window);
    fileNote->setStyleSheet(QStringLiteral("color: %1;").arg(red.name()));
}

void Quorix::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && fileNote)
        showFileNoteColour();
}

void Quorix::customEvent(QEvent* event)
{
    if (DataArrivedEvent::typeOf(event) != DataArrivedEvent::eventType()) {
        QMainWindow::customEvent(event);
        return;
    }
    if (comm)
        comm->OnReceive();
}

void Quorix::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (std::exchange(shownOnce, true))
        return;
    QTimer::singleShot(FirstLookDelayMilliseconds, this, [this] {
        if (comm)
            device->watchSelectedPort();
    });
}

// The connection must outlive any exchange on it: a close while one runs ends its wait at once
// and is repeated once the exchange has finished.
void Quorix::closeEvent(QCloseEvent* event)
{
    if (comm && (sending || comm->isWaiting())) {
        comm->CancelWait();
        event->ignore();
        QTimer::singleShot(CloseRetryMilliseconds, this, &QWidget::close);
        return;
    }
    shutdown();
    event->accept();
}

HolderWatch* Quorix::holderWatch() { return comm->holderWatch(); }

void Quorix::shutdown()
{
    if (!comm)
        return;
    storeSelectedPort();
    recorder.reset();  // its forwarder reports to the status bar: it ends first
    comm.reset();
    settings.reset();
}

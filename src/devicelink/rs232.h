#pragma once

#include "port_holders.h"
#include "serial_backend.h"

#include <QEvent>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HolderWatch;
class QObject;
class SharedHolderScan;

// Posted to the notification target for every received chunk; its handler calls OnReceive.
class DataArrivedEvent : public QEvent {
public:
    DataArrivedEvent();
    ~DataArrivedEvent() override;
    static QEvent::Type eventType();
    // The type of any event. Code that may meet one of these events (its target's handler, an
    // event filter on the way) reads the type this way before anything else of the event: the
    // event was made on the reader thread (see rs232.cpp).
    static QEvent::Type typeOf(QEvent* event);
};

// One RS-232 port named "COMn" or by its device path. While open, a reader thread takes received bytes in
// chunks of at most 80 and hands each over through a one-token semaphore.
class Rs232Class {
public:
    static constexpr int ChunkSize = SerialBackend::ChunkSize;

    Rs232Class();
    virtual ~Rs232Class();
    Rs232Class(const Rs232Class&) = delete;
    Rs232Class& operator=(const Rs232Class&) = delete;

    bool SetPort(int index);               // always true; -1 gives "COM0"
    // Names the port by text: a device path ("/dev/ttyUSB0") or a COM name, as ComPort reads.
    void SetDevicePath(const std::string& path);
    bool SetBaudRate(std::uint32_t rate);  // false and unchanged for a rate not supported
    void SetDataBits(int bits);            // 7 or 8; anything else gives 8
    void SetStopBits(int count);           // 2 gives two stop bits; anything else one
    void SetNotifyWindow(QObject* window); // receives a DataArrivedEvent per chunk; may be null
    // Called on the reader thread instead of posting an event (for non-Qt callers and TSan tests).
    void SetNotifyCallback(std::function<void()> callback);

    bool Open();   // false when the port is missing, busy or refuses the settings
    // Open in two steps, for a caller with time between them (a press before its click).
    // BeginOpen holds the port for this process alone, leaves the line as it is and starts
    // looking for programs that hold the port without a lock, unless the holder watch has the
    // answer ready; false when the port cannot be held. FinishOpen takes that answer, waiting
    // for it if need be, and starts the port; false, with the port given back, when others
    // hold it.
    bool BeginOpen();
    bool FinishOpen();
    // Ports opened together look for holders together (see SharedHolderScan). This port takes
    // part in the scan's next look with its next Open, or withdraws from it unopened when it
    // is destroyed or given another scan first. Null: each Open looks for itself.
    void SetHolderScan(SharedHolderScan* scan);
    // A look for holders kept ready in advance (see HolderWatch): an open takes its answer
    // instead of looking when it has one, and the watch follows the device each open claims.
    // Null: none. Main thread only.
    void SetHolderWatch(HolderWatch* watch);
    // The window's way: a watch of its own, made now and kept for as long as the port.
    void KeepHolderWatch();
    HolderWatch* holderWatch() const;  // the watch set or kept; null when none
    // The watch follows the device the port index stands for, before any open of it.
    void WatchPort(int index);
    void Close();  // stops and joins the reader; does nothing when not open
    bool Write(const char* data, int length);  // false when not open or the write failed
    int GetReceivedCount() const;
    // Copies the announced chunk (destination holds ChunkSize bytes) and releases the buffer;
    // false when no chunk is announced.
    bool FetchReceived(char* destination);

    // Reader thread: a chunk lies in the receive buffer. A class that overrides it closes the
    // port in its own destructor, so the reader never calls into a part already destroyed.
    virtual void DataArrived(Rs232Class* port);

    std::string portName() const;
    std::uint32_t baudRate() const;
    int dataBits() const;
    int stopBits() const;  // 1 or 2
    bool isOpen() const;  // held by BeginOpen or open
    bool deviceGone() const;  // the device hung up since the last Open
    std::string devicePath() const;  // the device opened last
    PortFailure lastFailure() const;  // why the last Open or Write failed
    std::string openFailure() const; // why the last Open failed; empty after a successful one
    std::string openFailureInEnglish() const;  // the same for the log file

private:
    bool claimPort();
    void leaveHolderScan();
    void noteHoldersOfLockedPort();
    std::vector<PortHolder> holdersNow();
    std::vector<PortHolder> lookNow();
    bool startClaimed(std::vector<PortHolder> holders);

    struct State;
    std::unique_ptr<State> impl;
};

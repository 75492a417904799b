#pragma once

// A reading of udev rules files as udev reads them, strict where udev would log an error and
// skip the rule, and a run of the rules over one device: what a rule means, checked without
// udev and without the device.
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct UdevKey {
    QString name;       // "ATTRS"
    QString attribute;  // "idVendor"; empty for keys without one
    QString op;         // "==", "!=", "=", "+=", "-=", ":="
    QString value;
};

struct UdevRules {
    QList<QList<UdevKey>> rules;  // one list of keys per rule line
    QString error;                // the first fault, "line 7: ..."; empty when none
};

UdevRules ParseUdevRules(const QString& text);

// A tty device as the rules see it: its own values and those of its USB parent.
struct UdevDevice {
    QString action = QStringLiteral("add");
    QString subsystem = QStringLiteral("tty");
    QString kernel;                   // "ttyUSB0"
    QMap<QString, QString> parent;    // ATTRS: idVendor, idProduct, product
};

struct UdevResult {
    QStringList tags;
    QMap<QString, QString> env;
};

UdevResult RunUdevRules(const UdevRules& rules, const UdevDevice& device);

#pragma once

#include "opened_values.h"

#include <QByteArray>
#include <QString>

// The FILE of send and check, read as a program just started reads it. "-" is standard input.
// A name is taken as the system spells it: as it stands when it has an extension or some file
// has it, else with ".qxc". A file that gives no key of a configuration a value is refused: a
// send of it would write the values of an empty record to the device.
// bytes, when given, receives what was read, for a record's digest of it.
OpenedFile ReadFileOperand(const QString& operand, QByteArray* bytes = nullptr);

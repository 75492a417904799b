#pragma once

#include <QString>
#include <QStringList>

// Two of the port names that stand for one device (a COM name and the path it resolves to, a
// link and its target, two COM names mapped alike): the usage message that says so, naming
// both. Empty when every name has a device of its own.
QString SameDeviceNamedTwice(const QStringList& ports);

#pragma once

#include <functional>

class QObject;

// Starts this system's notifications of serial devices coming and going; calls changed on each
// until owner is destroyed.
void watchDeviceChanges(QObject& owner, std::function<void()> changed);

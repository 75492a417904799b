#include "display_available.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <cstring>

namespace {

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// An X11 display of this machine (":1", "unix:1.0") is there when its socket is; remote
// displays are left to Qt.
bool x11DisplayPresent(const QString& display)
{
    static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = local.match(display);
    if (!match.hasMatch())
        return !display.isEmpty();
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + match.captured(2));
}

QString platformChosen(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return environment("QT_QPA_PLATFORM");
}

}  // namespace

// A platform that needs no display (offscreen), or an X11 or Wayland display that is there.
bool DisplayAvailable(int argc, char* argv[])
{
    const QString platform = platformChosen(argc, argv);
    const bool wayland = platform.startsWith(QStringLiteral("wayland"));
    if (!platform.isEmpty() && !wayland && !platform.startsWith(QStringLiteral("xcb")))
        return true;  // offscreen, vnc, eglfs and the like need no display of a desktop
    const bool waylandThere = !environment("WAYLAND_DISPLAY").isEmpty();
    if (wayland && waylandThere)
        return true;
    return x11DisplayPresent(environment("DISPLAY")) || (platform.isEmpty() && waylandThere);
}

#pragma once

// The files an installation holds, relative to its prefix, and how each one is checked. The
// install test and the package test share this table, so both look for the same files.
#include <QList>
#include <QString>

enum class FileCheck {
    Program,       // runs from the prefix: --help exits 0
    DesktopEntry,  // desktop-file-validate says nothing
    Metainfo,      // appstreamcli validate --no-net passes
    MimeInfo,      // update-mime-database accepts it
    SvgIcon,       // a valid SVG image
    ManualPage,    // man renders it without a warning
    Text,          // present and not empty
    Gzip,          // an intact gzip stream
    Completion,    // bash loads it and it completes quorix-cli
};

struct InstalledFile {
    QString path;
    FileCheck check;
};

inline QList<InstalledFile> installedFiles()
{
    return {
        {"bin/quorix", FileCheck::Program},
        {"bin/quorix-cli", FileCheck::Program},
        {"bin/quorix-sim", FileCheck::Program},
        {"share/applications/de.hallestad.quorix.desktop", FileCheck::DesktopEntry},
        {"share/metainfo/de.hallestad.quorix.metainfo.xml", FileCheck::Metainfo},
        {"share/mime/packages/de.hallestad.quorix.xml", FileCheck::MimeInfo},
        {"share/icons/hicolor/scalable/apps/de.hallestad.quorix.svg", FileCheck::SvgIcon},
        {"share/icons/hicolor/scalable/mimetypes/application-x-quorix.svg", FileCheck::SvgIcon},
        {"share/man/man1/quorix.1.gz", FileCheck::ManualPage},
        {"share/man/man1/quorix-cli.1.gz", FileCheck::ManualPage},
        {"share/man/man1/quorix-sim.1.gz", FileCheck::ManualPage},
        {"share/doc/quorix/copyright", FileCheck::Text},
        {"lib/udev/rules.d/70-quorix-serial-adapters.rules", FileCheck::Text},
        {"share/bash-completion/completions/quorix-cli", FileCheck::Completion},
        {"share/doc/quorix/changelog.Debian.gz", FileCheck::Gzip},
    };
}

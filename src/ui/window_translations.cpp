#include "window_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Embedded by the build: the program's .qm files, and Qt's own German where the build found it.
const QString Embedded = QStringLiteral(":/i18n");

}  // namespace

WindowTranslations::WindowTranslations(const QLocale& locale)
{
    // Qt's words follow only where ours exist: a window half in a third language reads worse
    // than one wholly in English.
    if (!install(locale, QStringLiteral("quorix"), {Embedded}))
        return;
    // The system's copy matches the Qt the program runs on; the embedded one serves where the
    // system has none (no translation package, Windows).
    install(locale, QStringLiteral("qtbase"),
            {QLibraryInfo::path(QLibraryInfo::TranslationsPath), Embedded});
}

WindowTranslations::~WindowTranslations()
{
    for (const auto& translator : installed)
        QCoreApplication::removeTranslator(translator.get());
}

bool WindowTranslations::install(const QLocale& locale, const QString& name,
                                 const QStringList& folders)
{
    for (const QString& folder : folders) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(locale, name, QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator.get())) {
            installed.push_back(std::move(translator));
            return true;
        }
    }
    return false;
}

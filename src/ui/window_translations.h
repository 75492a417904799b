#pragma once

#include <QLocale>

#include <memory>
#include <vector>

class QTranslator;

// The window's texts in the user's language while it lives: the program's own translation and
// Qt's (its dialogs and buttons), installed on the running application. quorix-cli makes none.
class WindowTranslations {
public:
    explicit WindowTranslations(const QLocale& locale = QLocale::system());
    ~WindowTranslations();
    WindowTranslations(const WindowTranslations&) = delete;
    WindowTranslations& operator=(const WindowTranslations&) = delete;

    // Whether the program has a translation for the locale (none for English or C).
    bool translated() const { return !installed.empty(); }

private:
    bool install(const QLocale& locale, const QString& name, const QStringList& folders);

    std::vector<std::unique_ptr<QTranslator>> installed;
};

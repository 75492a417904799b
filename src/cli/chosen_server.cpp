/*
 * Picks the record server's URL, parses it and reports a refused one on standard error, naming the
 * setting that held it.
 */
#include "chosen_server.h"

#include "settings_file.h"
#include "system_text.h"

#include <cstdio>

namespace {

// Where the URL came from, as ChosenServerUrl picks it.
QString placeOfUrl(const QString& commandLineUrl)
{
    if (!commandLineUrl.isEmpty())
        return QStringLiteral("--records-server");
    if (!qEnvironmentVariableIsEmpty("QUORIX_RECORDS_SERVER"))
        return QStringLiteral("QUORIX_RECORDS_SERVER");
    return QStringLiteral("[Records] Server in ") + FromSystemText(settings::FilePath());
}

}  // namespace

ServerChoice ChooseServer(const QString& commandLineUrl)
{
    ServerChoice choice;
    const QString url = ChosenServerUrl(commandLineUrl);
    // No URL anywhere is no error: the choice then has neither an address nor an error.
    if (url.isEmpty())
        return choice;
    QString error;
    choice.address = ParseServerUrl(url, error);
    if (!choice.address)
        choice.error = placeOfUrl(commandLineUrl) + QStringLiteral(": ") + error;
    return choice;
}

bool ServerUsable(const ServerChoice& choice)
{
    // Also true when no server is named at all; only a refused URL fails.
    if (choice.error.isEmpty())
        return true;
    std::fprintf(stderr, "quorix-cli: %s\n", qPrintable(choice.error));
    return false;
}

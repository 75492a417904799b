#include "server_address.h"

#include "record_text.h"
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

// shown() leaves the port out when it equals this one.
constexpr int DefaultPort = 5432;

QString passwordWords()
{
    return RecordText(core::translate(
        "RecordStore", "a password has no place in the record server's URL, where the process "
                       "list and the settings file would show it: put it in ~/.pgpass, or in "
                       "the file PGPASSFILE names"));
}

// Decoding from UTF-8 bytes keeps escapes of characters outside ASCII whole: "b%C3%A9nch" gives
// "bénch".
QString decoded(const QString& part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

QString encoded(const QString& part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// Only ASCII letters and digits, '_', '-' and '.' pass, so the value cannot bring ';', '=' or a
// space into the option string.
bool simpleWord(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// One option of the URL's query as libpq's connection option, or the reason it is refused.
std::optional<QString> option(const QString& key, const QString& value, QString& error)
{
    static const QStringList sslModes = {
        QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
        QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    bool valid = false;
    // A password key is refused before any other check and before its value is looked at.
    if (key == u"password") {
        error = passwordWords();
        return std::nullopt;
    }
    if (key == u"sslmode") {
        valid = sslModes.contains(value);
    } else if (key == u"connect_timeout") {
        // toInt leaves valid false for text that is no number; the range check then holds it to 0
        // to 3600 seconds.
        const int seconds = value.toInt(&valid);
        valid = valid && seconds >= 0 && seconds <= 3600;
    } else if (key == u"application_name") {
        valid = simpleWord(value);
    } else {
        error = RecordText(core::translate("RecordStore", "the option \"%1\" is not one the "
                                                          "record server's URL may set (sslmode, "
                                                          "connect_timeout, application_name)"))
                    .arg(key);
        return std::nullopt;
    }
    if (!valid) {
        error = RecordText(core::translate("RecordStore", "\"%1\" is no value for the option %2"))
                    .arg(value, key);
        return std::nullopt;
    }
    // Gives "key=value", for example "sslmode=require".
    return key + u'=' + value;
}

bool takeOptions(const QString& query, ServerAddress& address, QString& error)
{
    QStringList options;
    // Empty pairs, from "&&" or a trailing '&', are skipped. A key with no '=' gets an empty
    // value, which every allowed option refuses.
    for (const QString& pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString key = decoded(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decoded(pair.mid(equals + 1));
        const std::optional<QString> taken = option(key, value, error);
        if (!taken)
            return false;
        options << *taken;
    }
    // Joined with ';', which shown() turns back into '&'; a URL with no query leaves options
    // empty.
    address.options = options.join(u';');
    return true;
}

bool takeHostAndPort(const QString& hostPort, ServerAddress& address, QString& error)
{
    QString host = hostPort;
    QString port;
    // For a bracketed IPv6 literal such as "[::1]:5433", the host is what lies between the
    // brackets and the port is what follows "]:".
    if (host.startsWith(u'[')) {
        const qsizetype end = host.indexOf(u']');
        if (end < 0) {
            error = RecordText(core::translate("RecordStore", "the address \"%1\" lacks its "
                                                              "closing ']'")).arg(hostPort);
            return false;
        }
        port = host.mid(end + 1);
        host = host.mid(1, end - 1);
        if (!port.isEmpty() && !port.startsWith(u':')) {
            error = RecordText(core::translate("RecordStore", "\"%1\" is no host and port"))
                        .arg(hostPort);
            return false;
        }
        port = port.mid(1);
    } else if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    // Decoding after the split lets a socket folder be written as %2Fvar%2Frun%2Fpostgresql, whose
    // escaped slashes do not cut the URL at its database part.
    address.host = decoded(host);
    if (address.host.isEmpty()) {
        error = RecordText(core::translate("RecordStore", "the URL names no host (a name, an "
                                                          "address or a socket folder)"));
        return false;
    }
    if (!port.isEmpty()) {
        bool number = false;
        address.port = port.toInt(&number);
        // toInt alone accepts a sign, as in "+80", so every character must also be a digit.
        const bool digits = std::all_of(port.begin(), port.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        if (!number || !digits || address.port < 1 || address.port > 65535) {
            error = RecordText(core::translate("RecordStore", "\"%1\" is no port (1 to 65535)"))
                        .arg(port);
            return false;
        }
    }
    return true;
}

}  // namespace

QString ServerAddress::shown() const
{
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += encoded(user) + u'@';
    // A socket folder is percent-encoded so that its slashes do not read as the start of the
    // database; an IPv6 host, which holds ':', goes back in brackets without encoding.
    if (host.startsWith(u'/'))
        text += encoded(host);
    else if (host.contains(u':'))
        text += u'[' + host + u']';
    else
        text += encoded(host);
    if (port != DefaultPort)
        text += u':' + QString::number(port);
    text += u'/' + encoded(database);
    if (!options.isEmpty())
        text += u'?' + QString(options).replace(u';', u'&');
    return text;
}

std::optional<ServerAddress> ParseServerUrl(const QString& url, QString& error)
{
    const QString trimmed = url.trimmed();
    QString rest;
    // The scheme is matched without regard to case. A URL that has nothing after its scheme leaves
    // rest empty and is refused like one with no scheme.
    for (const char* scheme : {"postgresql://", "postgres://"}) {
        if (trimmed.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            rest = trimmed.mid(qsizetype(qstrlen(scheme)));
    }
    if (rest.isEmpty()) {
        // The text may hold a password in some other form: it is not repeated then.
        const QString what = trimmed.contains(u'@') || trimmed.contains(u':')
                                 ? RecordText(core::translate("RecordStore", "the record "
                                                                             "server's URL"))
                                 : u'"' + trimmed + u'"';
        error = RecordText(core::translate("RecordStore", "%1 does not start with "
                                                          "postgresql://, as in "
                                                          "postgresql://bench@line-db/quorix"))
                    .arg(what);
        return std::nullopt;
    }
    ServerAddress address;
    QString query;
    // The query is cut off first, so a '/' or '@' inside it cannot move the database or user
    // split.
    if (const qsizetype mark = rest.indexOf(u'?'); mark >= 0) {
        query = rest.mid(mark + 1);
        rest = rest.left(mark);
    }
    QString hostPort = rest;
    // Everything after the first '/' is the database name; an absent or empty one becomes
    // "quorix".
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        hostPort = rest.left(slash);
        address.database = decoded(rest.mid(slash + 1));
    }
    if (address.database.isEmpty())
        address.database = QStringLiteral("quorix");
    // The last '@' ends the user part, so "a@b@db" has the user "a@b" and the host db.
    if (const qsizetype at = hostPort.lastIndexOf(u'@'); at >= 0) {
        const QString userInfo = hostPort.left(at);
        // A ':' here means user:password; the whole user part is refused, and neither half is kept
        // or shown.
        if (userInfo.contains(u':')) {
            error = passwordWords();
            return std::nullopt;
        }
        address.user = decoded(userInfo);
        hostPort = hostPort.mid(at + 1);
    }
    // The host and port are checked before the options, so when both are bad, the error names the
    // host or port.
    if (!takeHostAndPort(hostPort, address, error) || !takeOptions(query, address, error))
        return std::nullopt;
    return address;
}

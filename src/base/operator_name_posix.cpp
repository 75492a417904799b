// The login name of the session first (under sudo still the person, not root), else the name of
// the user the program runs as: a service or a pipe has no session.
#include "operator_name.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString OperatorName()
{
    char login[256] = {};
    if (getlogin_r(login, sizeof login) == 0 && login[0] != '\0')
        return QString::fromLocal8Bit(login);
    const long bound = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bound > 0 ? std::size_t(bound) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}

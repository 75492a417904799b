#pragma once

#include <QString>

// Who is at the station: the login name, or empty when the system cannot tell.
QString OperatorName();

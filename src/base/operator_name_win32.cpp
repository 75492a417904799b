// The name the user logged on with.
#include "operator_name.h"

QString OperatorName()
{
    return qEnvironmentVariable("USERNAME");
}

#pragma once

#include <QIcon>

// A one-colour icon (an arrow, a cross) drawn in the button text colour of the application's
// palette at the time it is drawn, so that it shows on a dark palette as on a light one.
QIcon tintedIcon(const QIcon& shape);

/*
 * Keeps three separate parts of the records status and rebuilds the label from all of them on
 * every change, so each setter replaces only its own part: a standing problem, the last store
 * failure, and the count waiting to be forwarded with the last forwarding error. Short texts join
 * with a middle dot, details with line breaks into the tool tip and the accessible description.
 * The label hides while all three parts are empty.
 */
#include "records_status.h"

#include "readable_colour.h"

#include <QEvent>
#include <QStringList>

RecordsStatus::RecordsStatus(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("recordsStatus"));
    // Hidden until showState finds a part to show.
    hide();
}

void RecordsStatus::showWaiting(int count, const QString& error)
{
    waitingCount = count;
    forwardError = error;
    showState();
}

void RecordsStatus::showStoreResult(const QString& unit, const QString& error)
{
    // An empty error clears the unit as well, so a later successful store removes an earlier
    // failure from the text.
    failedUnit = error.isEmpty() ? QString() : unit;
    storeError = error;
    showState();
}

void RecordsStatus::showProblem(const QString& text, const QString& detail)
{
    problem = text;
    problemDetail = detail;
    showState();
}

void RecordsStatus::showState()
{
    QStringList parts;
    QStringList details;
    if (!problem.isEmpty()) {
        parts << problem;
        details << problemDetail;
    }
    if (!storeError.isEmpty()) {
        // Parts keep this order: for example "No store · U7 not recorded · 3 records waiting".
        parts << tr("%1 not recorded").arg(failedUnit);
        details << tr("The record of the unit %1 could not be stored: %2")
                       .arg(failedUnit, storeError);
    }
    if (waitingCount > 0) {
        parts << (waitingCount == 1 ? tr("1 record waiting")
                                    : tr("%1 records waiting").arg(waitingCount));
        details << (forwardError.isEmpty()
                        ? tr("Records wait on this bench for the line's server.")
                        : tr("Records wait on this bench for the line's server: %1")
                              .arg(forwardError));
    }
    setText(parts.join(QStringLiteral(" \u00b7 ")));
    setToolTip(details.join(u'\n'));
    setAccessibleName(text());
    setAccessibleDescription(toolTip());
    // Records that are only waiting keep the default colour; only a problem or a store failure is
    // coloured.
    const bool failed = !storeError.isEmpty() || !problem.isEmpty();
    const QString colour = failed ? failureColour(palette(), QPalette::Window).name() : QString();
    const QString sheet = colour.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(colour);
    if (styleSheet() != sheet)  // a new sheet changes the palette again
        setStyleSheet(sheet);
    setVisible(!parts.isEmpty());
}

void RecordsStatus::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A hidden label skips this and gets the new palette's colour from the next setter; setting
    // the same sheet again is skipped inside showState, so this does not repeat itself.
    if (event->type() == QEvent::PaletteChange && isVisible())
        showState();
}

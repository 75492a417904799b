/*
 * Builds the error dialog for a port that could not be opened. For a port given as a device path,
 * the text is English and fully explains the failure. For a COM name, the dialog keeps the
 * translated standard words and adds the detailed paragraph only when the port object last tried
 * this same port and recorded a failure.
 */
#include "open_failure_words.h"

#include "com_port.h"
#include "open_failure.h"
#include "shown_text.h"

UserMessage OpenFailureMessage(const ComPort& shown, const Rs232Class& port)
{
    const std::string title = core::translate("QuorixComm", "Quorix Error");
    if (shown.isDevicePath()) {
        // The window has COM names only; the command line speaks English.
        return {MessageIcon::Error, MessageButtons::Ok, title,
                "Couldn't open " + shown.text() + ".\r\n\r\n"
                    + ExplainOpenFailure(GatherOpenFailure(port))};
    }
    std::string text = core::fill(
        core::translate("QuorixComm", "Couldn't open %1.\r\n\r\nEither the serial interface is "
                                      "not available or\r\nit is used by another Windows "
                                      "application.\r\n"),
        {shown.text()});
    // A failure left over from another port name would explain the wrong port.
    const bool triedThisPort = port.portName() == shown.text();
    if (port.lastFailure().cause != PortError::None && triedThisPort) {
        // The specified words stay; this paragraph tells the real cause.
        text += "\r\n" + ExplainOpenFailure(GatherOpenFailure(port));
    }
    return {MessageIcon::Error, MessageButtons::Ok, title, text};
}

/*
 * Passes each DataArrivedEvent this object receives to the connection's OnReceive, on the object's
 * own thread.
 */
#include "receive_forwarder.h"

#include "quorix_comm.h"

ReceiveForwarder::ReceiveForwarder(QuorixComm& connection, QObject* parent)
    : QObject(parent), comm(connection)
{
}

void ReceiveForwarder::customEvent(QEvent* event)
{
    if (DataArrivedEvent::typeOf(event) == DataArrivedEvent::eventType())
        comm.OnReceive();
}

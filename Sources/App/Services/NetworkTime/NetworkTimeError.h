#pragma once

#include "Services/Support/Error.h"

// Why a network time request failed. The values are the codes of the Error
// values the client answers with, in the domain NetworkTimeError::domain().
enum class NetworkTimeError {
    NotStarted = 1,    // asked before start() named a server
    HostNotFound,      // the server's name did not resolve
    SendFailed,        // no socket, or the datagram could not be written
    Timeout,           // no usable reply within the client's timeout
    ShortReply,        // fewer than 48 bytes
    NotServerReply,    // mode other than 4 (server)
    KissOfDeath,       // stratum 0: the server refuses to serve us
    Unsynchronised,    // leap indicator 3 or stratum above 15
    OriginateMismatch, // the reply does not echo the transmit timestamp we sent
    NoTransmitTime,    // the server's transmit timestamp is zero
    Cancelled,         // the client went away while the request was in flight
    NoReceiveTime,     // the server's receive timestamp is zero
    Implausible,       // the times do not fit: sent before received, or far from the last good answer
};

namespace NetworkTimeErrors {
[[nodiscard]] QString domain();
// The error value for a code; `detail` (a host name, a socket message, a kiss
// code) is appended in parentheses when given.
[[nodiscard]] Error make(NetworkTimeError code, const QString &detail = {});
} // namespace NetworkTimeErrors

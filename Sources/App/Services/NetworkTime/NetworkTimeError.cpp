/*
 * Turns a failure code into the Error value a caller receives: a fixed sentence from describe(),
 * with the detail added when there is one, under one shared domain. The integer in the Error is
 * the enumerator's own value, so reordering the enum changes the codes.
 */
#include "Services/NetworkTime/NetworkTimeError.h"

namespace {
QString describe(NetworkTimeError code)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new code without a sentence.
    switch (code) {
    case NetworkTimeError::NotStarted:
        return QStringLiteral("The network time client has no server to ask.");
    case NetworkTimeError::HostNotFound:
        return QStringLiteral("The network time server could not be found.");
    case NetworkTimeError::SendFailed:
        return QStringLiteral("The network time request could not be sent.");
    case NetworkTimeError::Timeout:
        return QStringLiteral("The network time server did not answer in time.");
    case NetworkTimeError::ShortReply:
        return QStringLiteral("The network time server's reply is too short.");
    case NetworkTimeError::NotServerReply:
        return QStringLiteral("The network time server's reply is not a server reply.");
    case NetworkTimeError::KissOfDeath:
        return QStringLiteral("The network time server refused the request.");
    case NetworkTimeError::Unsynchronised:
        return QStringLiteral("The network time server's clock is not synchronised.");
    case NetworkTimeError::OriginateMismatch:
        return QStringLiteral("The network time server's reply does not answer our request.");
    case NetworkTimeError::NoTransmitTime:
        return QStringLiteral("The network time server's reply carries no time.");
    case NetworkTimeError::Cancelled:
        return QStringLiteral("The network time request was cancelled.");
    case NetworkTimeError::NoReceiveTime:
        return QStringLiteral("The network time server's reply carries no receive time.");
    case NetworkTimeError::Implausible:
        return QStringLiteral("The network time server's answer is not plausible.");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return QStringLiteral("The network time request failed.");
}
} // namespace

QString NetworkTimeErrors::domain()
{
    return QStringLiteral("NetworkTime");
}

Error NetworkTimeErrors::make(NetworkTimeError code, const QString &detail)
{
    QString text = describe(code);
    // SendFailed with the detail "no route" gives "The network time request could not be sent. (no
    // route)".
    if (!detail.isEmpty())
        text += QStringLiteral(" (%1)").arg(detail);
    return Error{domain(), int(code), text};
}

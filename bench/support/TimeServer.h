#pragma once

#include <QUdpSocket>

// An SNTP server on a UDP socket, answering every request with the current
// time: the network time the app needs, without the network.
class TimeServer : public QUdpSocket
{
public:
    TimeServer();
};

#pragma once

#include <QString>

// One kind of custom URL the app understands. URLs are taken as the text that
// arrived (a parsed URL would lower-case the scheme and host, and the match is
// case-sensitive).
class DeeplinkHandlerProtocol
{
public:
    virtual ~DeeplinkHandlerProtocol() = default;
    [[nodiscard]] virtual bool canOpenURL(const QString &url) const = 0;
    virtual void openURL(const QString &url) = 0;
};

// Hands a custom URL to the first handler that takes it.
class DeeplinkCoordinatorProtocol
{
public:
    virtual ~DeeplinkCoordinatorProtocol() = default;
    virtual bool handleURL(const QString &url) = 0;
};

/*
 * Offers a URL to the handlers in list order; the first that accepts it opens it, and later ones
 * are not asked.
 */
#include "Services/Deeplink/DeeplinkCoordinator.h"

DeeplinkCoordinator::DeeplinkCoordinator(std::vector<std::unique_ptr<DeeplinkHandlerProtocol>> handlers)
    : m_handlers(std::move(handlers))
{
}

bool DeeplinkCoordinator::handleURL(const QString &url)
{
    for (const auto &handler : m_handlers) {
        if (handler->canOpenURL(url)) {
            handler->openURL(url);
            return true;
        }
    }
    return false;
}

/*
 * Owns the handlers and routes a URL to one of them; the order of the vector passed in decides
 * between handlers that accept the same URL.
 */
#pragma once

#include "Services/Deeplink/DeeplinkHandlerProtocol.h"

#include <memory>
#include <vector>

class DeeplinkCoordinator final : public DeeplinkCoordinatorProtocol
{
public:
    explicit DeeplinkCoordinator(std::vector<std::unique_ptr<DeeplinkHandlerProtocol>> handlers);

    bool handleURL(const QString &url) override;
    [[nodiscard]] const std::vector<std::unique_ptr<DeeplinkHandlerProtocol>> &handlers() const { return m_handlers; }

private:
    std::vector<std::unique_ptr<DeeplinkHandlerProtocol>> m_handlers;
};

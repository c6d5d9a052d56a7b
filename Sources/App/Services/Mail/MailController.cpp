/*
 * Builds a mailto: link, hands it to the platform to open and returns the same link fully encoded,
 * so the space in the subject comes back as %20.
 */
#include "Services/Mail/MailController.h"

#include "Platform/Platform.h"

#include <QUrl>
#include <QUrlQuery>

MailController::MailController(Platform &platform)
    : m_platform(platform)
{
}

QString MailController::sendFeedback(const QString &supportAddress)
{
    QUrl link(QStringLiteral("mailto:"));
    if (m_platform.canSendMail()) {
        link = QUrl(QStringLiteral("mailto:") + supportAddress);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Feedback Quillora"));
        link.setQuery(query);
    }
    m_platform.openUrl(link, {});
    return link.toString(QUrl::FullyEncoded);
}

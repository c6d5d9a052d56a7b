#pragma once

#include <QString>

class Platform;

// Feedback mail. On the desktop the composer is the user's own mail program:
// where one is registered for mailto: links, a message to the support address
// with the subject "Feedback Quillora" opens in it; where none is, the bare
// "mailto:" is handed to the system and nothing is reported.
class MailController
{
public:
    explicit MailController(Platform &platform);

    // The link that was opened.
    QString sendFeedback(const QString &supportAddress);

private:
    Platform &m_platform;
};

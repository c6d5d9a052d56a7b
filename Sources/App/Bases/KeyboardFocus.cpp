/*
 * Watches key, mouse and touch events of the whole application through an event filter and reduces
 * them to one flag, announced only when it changes.
 */
#include "Bases/KeyboardFocus.h"

#include <QCoreApplication>
#include <QKeyEvent>

KeyboardFocus::KeyboardFocus(QObject *parent)
    : QObject(parent)
{
    // The filter needs an existing application; created earlier, this object would never see an
    // event.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            setShown(true);
            break;
        default:
            break; // typing in a field says nothing about where the focus is
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        setShown(false);
        break;
    default:
        break;
    }
    // The event is passed on, not consumed, so the focused item still receives the key.
    return QObject::eventFilter(watched, event);
}

void KeyboardFocus::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether focus rings show: from the first key that moves or uses the focus
// (Tab, the arrows, Space, Return) until the next press of a mouse button or
// touch. A mouse or touch user never sees a ring; a keyboard user always does.
class KeyboardFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit KeyboardFocus(QObject *parent = nullptr);
    [[nodiscard]] bool shown() const { return m_shown; }

Q_SIGNALS:
    void shownChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setShown(bool shown);
    bool m_shown = false;
};

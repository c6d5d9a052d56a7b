#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Helpers every screen shares: the gradient background, two-run label text and
// the phone's symbol names. QML reaches them as the ViewHelpers singleton; the
// visual pieces themselves (PrimaryButton, DropShadowEffect, headers) are QML
// components in Bases/qml.
class ViewHelpers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ViewHelpers(QObject *parent = nullptr) : QObject(parent) {}

    // The screen base's background colour under the gradient.
    static QColor screenBackground() { return QColor(20, 20, 21); }

    // Lays the dark top-to-bottom gradient under everything else in the view.
    static QQuickItem *addGradientBackground(QQuickItem *view);

    // One rich text of two runs, each with its own font and colour; line breaks
    // inside the texts are kept. Used by labels with textFormat Text.RichText.
    Q_INVOKABLE static QString twoPartText(const QString &firstText, const QString &secondText,
                                           const QFont &firstFont, const QFont &secondFont,
                                           const QColor &firstColor, const QColor &secondColor);

    // The Material Icons glyph that stands for one of the phone's symbol names;
    // an unknown name gives the empty text (nothing drawn).
    Q_INVOKABLE static QString symbolGlyph(const QString &symbolName);
    Q_INVOKABLE static bool hasSymbol(const QString &symbolName);

    // The width of the screens' column in a window that wide (PhoneColumn).
    Q_INVOKABLE static qreal columnWidth(qreal windowWidth);
    static QString symbolFontFamily() { return QStringLiteral("Material Icons"); }
};

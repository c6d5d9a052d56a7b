/*
 * Gives the screens a gradient item laid under a view's other children, rich text made of two
 * styled runs, icon glyphs looked up by symbol name, and the column width. Text for a label passes
 * from twoPartText() through span() to escaped(), so it is escaped before it becomes part of the
 * markup. Both symbol lookups read one static table; nothing else here keeps state between calls.
 */
#include "Bases/ViewHelpers.h"

#include "Platform/PhoneColumn.h"

#include <QHash>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

// Returns null when there is no view, when the view has no QML engine, or when the component does
// not give an item, so callers must expect a null result.
QQuickItem *ViewHelpers::addGradientBackground(QQuickItem *view)
{
    if (!view)
        return nullptr;
    QQmlEngine *engine = qmlEngine(view);
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillora/GradientBackground.qml")));
    // beginCreate() leaves the item unfinished until completeCreate() below. In between it gets
    // its parent and its place in the stack, so its bindings and completion handlers first run
    // with the parent in place.
    auto *item = qobject_cast<QQuickItem *>(component.beginCreate(qmlContext(view)));
    if (!item) {
        qWarning().noquote() << "Gradient background failed to load:" << component.errorString();
        return nullptr;
    }
    item->setObjectName(QStringLiteral("gradientBackground"));
    // Beneath every view of the screen, but above the screen's own background
    // colour (a negative z would draw it under the parent).
    const QList<QQuickItem *> children = view->childItems();
    // The child list was taken before this call, so its first entry is an older sibling and not
    // the new item itself.
    item->setParentItem(view);
    // The visual parent does not own the item; the QObject parent does, and deletes it with the
    // view.
    item->setParent(view);
    // stackBefore() works only between siblings, so it has to follow setParentItem(). An empty
    // view has nothing to go beneath.
    if (!children.isEmpty())
        item->stackBefore(children.constFirst());
    component.completeCreate();
    return item;
}

qreal ViewHelpers::columnWidth(qreal windowWidth)
{
    return PhoneColumn::width(windowWidth);
}

namespace {
QString escaped(const QString &text)
{
    // Escaping comes first: the other way round, the inserted <br/> would be escaped too and show
    // as text. "a<b", a line break and "c" become "a&lt;b<br/>c".
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

QString span(const QString &text, const QFont &font, const QColor &color)
{
    // pixelSize() is -1 for a font set in points. The point size, cut to a whole number, is then
    // used as the figure: 12.5 gives 12.
    const int px = font.pixelSize() > 0 ? font.pixelSize() : int(font.pointSizeF());
    // HexArgb keeps the alpha: white at alpha 128 is written #80ffffff.
    QString style = QStringLiteral("font-size:%1px; font-weight:%2; color:%3;")
                        .arg(px)
                        .arg(int(font.weight()))
                        .arg(color.name(QColor::HexArgb));
    // The family stands in single quotes because the style attribute around it uses double ones.
    // Without a family, the label's own font applies.
    if (!font.family().isEmpty())
        style += QStringLiteral(" font-family:'%1';").arg(font.family());
    // Both values go into one arg() call, which fills the places in a single pass. With chained
    // calls, a "%2" inside the style would be taken for a place.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(style, escaped(text));
}

// Built on the first call and then shared. Each code point must fit in 16 bits, as symbolGlyph()
// makes a single QChar of it.
const QHash<QString, char16_t> &symbols()
{
    // Phone symbol name -> Material Icons code point.
    static const QHash<QString, char16_t> table{
        {QStringLiteral("face.smiling"), 0xe813},       // sentiment_satisfied
        {QStringLiteral("number"), 0xe9ef},             // tag
        {QStringLiteral("doc.text"), 0xe873},           // description
        {QStringLiteral("moon.stars"), 0xef44},         // bedtime
        {QStringLiteral("person"), 0xe7fd},             // person
        {QStringLiteral("translate"), 0xe8e2},          // translate
        {QStringLiteral("sparkles"), 0xe65f},           // auto_awesome
        {QStringLiteral("wand.and.stars"), 0xe663},     // auto_fix_high
        {QStringLiteral("person.2"), 0xe7fb},           // people
        {QStringLiteral("person.3"), 0xf233},           // groups
        {QStringLiteral("globe"), 0xe80b},              // public
        {QStringLiteral("heart"), 0xe87d},              // favorite
        {QStringLiteral("briefcase"), 0xe8f9},          // work
        {QStringLiteral("house"), 0xe88a},              // home
        {QStringLiteral("person.crop.circle"), 0xe853}, // account_circle
        {QStringLiteral("gearshape"), 0xe8b8},          // settings
        {QStringLiteral("chevron.left"), 0xe5cb},       // chevron_left
        {QStringLiteral("chevron.right"), 0xe5cc},      // chevron_right
        {QStringLiteral("xmark"), 0xe5cd},              // close
        {QStringLiteral("star"), 0xe838},               // star
        {QStringLiteral("envelope"), 0xe158},           // mail
        {QStringLiteral("square.and.arrow.up"), 0xe80d}, // share
        {QStringLiteral("photo.on.rectangle"), 0xe413}, // photo_library
        {QStringLiteral("photo"), 0xe410},              // photo
        {QStringLiteral("folder"), 0xe2c7},             // folder
        {QStringLiteral("exclamationmark.triangle"), 0xe002}, // warning
        {QStringLiteral("magnifyingglass"), 0xe8b6},    // search
        {QStringLiteral("eye"), 0xe8f4},                // visibility
        {QStringLiteral("eye.slash"), 0xe8f5},          // visibility_off
        {QStringLiteral("checkmark.circle"), 0xe86c},   // check_circle
        {QStringLiteral("xmark.circle"), 0xe000},       // error
        {QStringLiteral("server.rack"), 0xe875},        // dns
        {QStringLiteral("arrow.uturn.backward"), 0xe166}, // undo
        {QStringLiteral("key"), 0xe0da},                // vpn_key
        {QStringLiteral("trash"), 0xe872},              // delete
    };
    return table;
}
} // namespace

QString ViewHelpers::twoPartText(const QString &firstText, const QString &secondText, const QFont &firstFont,
                                 const QFont &secondFont, const QColor &firstColor, const QColor &secondColor)
{
    return span(firstText, firstFont, firstColor) + span(secondText, secondFont, secondColor);
}

QString ViewHelpers::symbolGlyph(const QString &symbolName)
{
    // symbols() returns a reference to the one table, so this iterator and constEnd() below belong
    // to the same container. "heart" gives the one-character text U+E87D.
    const auto it = symbols().constFind(symbolName);
    return it == symbols().constEnd() ? QString() : QString(QChar(*it));
}

// True exactly for the names for which symbolGlyph() gives a character.
bool ViewHelpers::hasSymbol(const QString &symbolName)
{
    return symbols().contains(symbolName);
}

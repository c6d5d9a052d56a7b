#pragma once

#include <QStringList>

class QQuickItem;
class QQuickWindow;

// The texts a screen shows, checked for what a longer language does to them:
// a text cut off (elided, beyond its line count, or drawn past an ancestor
// that clips it) or drawn over another text. Only texts that `audited`
// accepts are checked, so a run in the pseudo-locale can look at the app's
// own texts and leave user content (captions, option names) alone.
namespace TextAudit {
struct Report
{
    QStringList problems; // one line per fault
    int checked = 0;      // texts looked at
};

using Filter = bool (*)(const QString &text);

Report audit(QQuickWindow *window, QQuickItem *root, Filter audited);

// Whether a text is the pseudo-locale's ("[Šéţţîñĝš ţŵö]").
[[nodiscard]] bool isPseudo(const QString &text);
} // namespace TextAudit

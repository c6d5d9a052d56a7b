/*
 * Holds the received texts and their edits in two lists that run in step, one entry per page, and
 * a separate list of pages with unsettled typing. A null edit shows the received text, while an
 * empty one shows a page the user cleared. Typing marks a page as unsettled; finishing, reverting,
 * replacing or taking the whole list settles it.
 */
#include "Views/Home/PageEdits.h"

#include <utility>

// Stores one edit per original whatever the length of edits: originals a, b, c with edits a, x
// give null, x, null.
void PageEdits::reset(const QStringList &originals, const QStringList &edits)
{
    m_originals = originals;
    m_edits.clear();
    m_unsettled.clear();
    for (qsizetype i = 0; i < originals.size(); ++i)
        m_edits << (i < edits.size() && edits[i] != originals[i] ? edits[i] : QString());
}

void PageEdits::append(const QStringList &originals)
{
    m_originals += originals;
    for (qsizetype i = 0; i < originals.size(); ++i)
        m_edits << QString();
}

QString PageEdits::shown(int page) const
{
    const QString edited = edit(page);
    return edited.isNull() ? original(page) : edited;
}

QStringList PageEdits::shownAll() const
{
    QStringList result;
    for (int page = 0; page < size(); ++page)
        result << shown(page);
    return result;
}

QVariantList PageEdits::editedFlags() const
{
    QVariantList result;
    for (const QString &edited : m_edits)
        result << !edited.isNull();
    return result;
}

QString PageEdits::editFor(int page, const QString &text) const
{
    // An edit that empties the page is still an edit: an empty string, not null.
    return text == original(page) ? QString() : (text.isNull() ? QString(QLatin1String("")) : text);
}

bool PageEdits::type(int page, const QString &text)
{
    if (page < 0 || page >= size())
        return false;
    const QString edited = editFor(page, text);
    // QString's == treats null and empty as equal, so nullness is compared too. Without that,
    // clearing an unedited page would look like no change and be lost.
    if (edited == m_edits[page] && edited.isNull() == m_edits[page].isNull())
        return false;
    m_edits[page] = edited;
    if (!m_unsettled.contains(page))
        m_unsettled << page;
    return true;
}

bool PageEdits::finish(int page)
{
    if (page < 0 || page >= size())
        return false;
    m_unsettled.removeAll(page);
    return true;
}

bool PageEdits::revert(int page)
{
    if (page < 0 || page >= size() || m_edits[page].isNull())
        return false;
    m_edits[page] = QString();
    m_unsettled.removeAll(page);
    return true;
}

bool PageEdits::replace(int page, const QString &text)
{
    if (page < 0 || page >= size())
        return false;
    // What is shown is compared, not the stored edit, because that is what the caller has to
    // redraw.
    const QString before = shown(page);
    m_edits[page] = editFor(page, text);
    m_unsettled.removeAll(page);
    return shown(page) != before;
}

QList<int> PageEdits::takeUnsettled()
{
    // Hands over the list and leaves an empty one, so a second call returns nothing until there is
    // more typing.
    return std::exchange(m_unsettled, {});
}

#include "Views/Home/GenerateResultView.h"

#include "Services/Captions/CaptionLength.h"
#include "Services/Captions/CaptionNetworks.h"
#include "Services/Captions/NetworkTable.h"

#include <QVariantMap>

#include <algorithm>
#include <utility>

GenerateResultView::GenerateResultView(CaptionNetworks *networks, QObject *parent)
    : QObject(parent)
    , m_networks(networks)
{
    if (m_networks)
        connect(m_networks, &CaptionNetworks::changed, this, [this] {
            ++m_badgesRevision;
            Q_EMIT badgesChanged();
        });
}

QStringList GenerateResultView::captions() const
{
    QStringList result;
    if (m_responseData)
        for (const DescriptionItem &item : m_responseData->data)
            result << item.describe;
    return result;
}

QString GenerateResultView::captionAt(int page) const
{
    if (!m_responseData || page < 0 || page >= m_responseData->data.size())
        return QString();
    return m_responseData->data[page].describe;
}

void GenerateResultView::showResults(const ResponseData &reply, const QStringList &edits)
{
    m_responseData = reply;
    m_edits = QStringList();
    m_unsettled.clear();
    for (qsizetype i = 0; i < reply.data.size(); ++i)
        m_edits << (i < edits.size() && edits[i] != reply.data[i].describe ? edits[i] : QString());
    Q_EMIT shownCaptionsChanged();
    setCurrentPage(0);
    Q_EMIT captionsChanged();
    if (pageCount() > 0)
        Q_EMIT scrollToPage(0, false);
    m_previousOffset = 0;
    refreshButtons();
}

QStringList GenerateResultView::shownCaptions() const
{
    QStringList result;
    for (int page = 0; page < pageCount(); ++page)
        result << shownCaptionAt(page);
    return result;
}

QVariantList GenerateResultView::editedPages() const
{
    QVariantList result;
    for (const QString &edit : m_edits)
        result << !edit.isNull();
    return result;
}

QString GenerateResultView::shownCaptionAt(int page) const
{
    const QString edit = editAt(page);
    return edit.isNull() ? captionAt(page) : edit;
}

QString GenerateResultView::editAt(int page) const
{
    return page >= 0 && page < m_edits.size() ? m_edits[page] : QString();
}

void GenerateResultView::setEditedText(int page, const QString &text)
{
    if (page < 0 || page >= m_edits.size())
        return;
    const QString edit = text == captionAt(page) ? QString() : (text.isNull() ? QString(QLatin1String("")) : text);
    if (edit == m_edits[page] && edit.isNull() == m_edits[page].isNull())
        return;
    m_edits[page] = edit;
    if (!m_unsettled.contains(page))
        m_unsettled << page;
    Q_EMIT shownCaptionsChanged();
}

void GenerateResultView::finishEditing(int page)
{
    if (page < 0 || page >= m_edits.size())
        return;
    m_unsettled.removeAll(page);
    Q_EMIT editCommitted(page);
}

void GenerateResultView::commitPending()
{
    const QList<int> pages = std::exchange(m_unsettled, {});
    for (int page : pages)
        Q_EMIT editCommitted(page);
}

void GenerateResultView::revert(int page)
{
    if (page < 0 || page >= m_edits.size() || m_edits[page].isNull())
        return;
    m_edits[page] = QString();
    m_unsettled.removeAll(page);
    Q_EMIT shownCaptionsChanged();
    Q_EMIT editCommitted(page);
}

void GenerateResultView::nextTapped()
{
    if (m_responseData && m_currentPage + 1 < pageCount())
        step(+1);
}

void GenerateResultView::backTapped()
{
    if (m_responseData && m_currentPage > 0)
        step(-1);
}

void GenerateResultView::step(int delta)
{
    // The view animates to the page itself, so it stops exactly there.
    setCurrentPage(m_currentPage + delta);
    Q_EMIT scrollToPage(m_currentPage, true);
    refreshButtons();
}

void GenerateResultView::scrolled(const QList<int> &visiblePages, qreal offsetX)
{
    if (m_responseData && m_currentPage >= 0 && m_currentPage < pageCount()) {
        QList<int> sorted = visiblePages;
        std::sort(sorted.begin(), sorted.end());
        // As soon as the neighbouring page starts to show, it is the current one.
        if (!sorted.isEmpty() && offsetX < m_previousOffset) {
            setCurrentPage(sorted.first());
            refreshButtons();
        } else if (!sorted.isEmpty() && offsetX > m_previousOffset) {
            setCurrentPage(sorted.last());
            refreshButtons();
        }
    }
    m_previousOffset = offsetX;
}

void GenerateResultView::setCurrentPage(int page)
{
    if (m_currentPage == page)
        return;
    m_currentPage = page;
    Q_EMIT currentPageChanged();
}

void GenerateResultView::refreshButtons()
{
    if (!m_responseData)
        return;
    const bool next = m_currentPage != pageCount() - 1;
    const bool back = m_currentPage > 0;
    if (next == m_nextEnabled && back == m_backEnabled)
        return;
    m_nextEnabled = next;
    m_backEnabled = back;
    Q_EMIT buttonsChanged();
}

namespace {
QList<CaptionLength::Network> defaultNetworks()
{
    QList<CaptionLength::Network> shown;
    for (const CaptionLength::Network &network : NetworkTable::bundled())
        if (network.shownByDefault)
            shown.append(network);
    return shown;
}

// What a badge says for a fit, and what a screen reader says for it. The
// first rule broken is the one told.
std::pair<QString, QString> badgeTexts(const CaptionLength::Fit &fit)
{
    const QString name = fit.network.name;
    if (fit.fits())
        return {QStringLiteral("\u2713"), QStringLiteral("%1: fits").arg(name)};
    if (fit.overflow() > 0)
        return {QStringLiteral("+%1").arg(fit.overflow()),
                QStringLiteral("%1: %2 characters too long").arg(name).arg(fit.overflow())};
    if (fit.overBytes() > 0)
        return {QStringLiteral("+%1 B").arg(fit.overBytes()),
                QStringLiteral("%1: %2 bytes too long").arg(name).arg(fit.overBytes())};
    if (fit.extraHashtags() > 0)
        return {QStringLiteral("+%1 #").arg(fit.extraHashtags()),
                QStringLiteral("%1: %2 hashtags too many").arg(name).arg(fit.extraHashtags())};
    if (fit.extraLinks() > 0)
        return {QStringLiteral("+%1 links").arg(fit.extraLinks()),
                QStringLiteral("%1: %2 links too many").arg(name).arg(fit.extraLinks())};
    QStringList shown;
    for (const QChar c : fit.forbiddenFound)
        shown << QString(c);
    return {shown.join(QLatin1Char(' ')),
            QStringLiteral("%1: %2 not allowed").arg(name, shown.join(QStringLiteral(" and ")))};
}
} // namespace

QVariantList GenerateResultView::lengthBadges(const QString &caption) const
{
    const QList<CaptionLength::Network> networks = m_networks ? m_networks->shown() : defaultNetworks();
    QVariantList badges;
    for (const CaptionLength::Fit &fit : CaptionLength::check(caption, networks)) {
        const auto [text, spoken] = badgeTexts(fit);
        badges.append(QVariantMap{{QStringLiteral("id"), fit.network.id},
                                  {QStringLiteral("name"), fit.network.name},
                                  {QStringLiteral("shortName"), fit.network.shortName},
                                  {QStringLiteral("fits"), fit.fits()},
                                  {QStringLiteral("text"), text},
                                  {QStringLiteral("accessibleName"), spoken}});
    }
    return badges;
}

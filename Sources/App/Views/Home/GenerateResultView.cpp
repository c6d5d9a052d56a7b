/*
 * Keeps the captions and photo descriptions of one reply, the user's edits over them and the page
 * in sight, and tells the view by signals what changed. A reply comes in whole through
 * showResults(), or through startWriting(), captionsArrived() and finishWriting() while it is
 * written. m_responseData, m_captionEdits, m_fittedFor and m_pages share one page index, so they
 * are reset or extended together. Typing changes only the edits; an editCommitted signal tells the
 * owner when to save. Scroll events and the next and back buttons both move m_currentPage. The
 * badges are computed on request from the text passed in.
 */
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
    return m_captionEdits.original(page);
}

void GenerateResultView::showResults(const ResponseData &reply, const QStringList &edits,
                                     const ResultAltTexts &altTexts, const QStringList &fittedFor)
{
    m_responseData = reply;
    QStringList originals;
    for (const DescriptionItem &item : reply.data)
        originals << item.describe;
    m_captionEdits.reset(originals, edits);
    m_fittedFor.clear();
    // value() gives an empty string past the end, so fittedFor may be shorter than the pages. A
    // network without an edit is dropped.
    for (int page = 0; page < m_captionEdits.size(); ++page)
        m_fittedFor << (m_captionEdits.edit(page).isNull() ? QString() : fittedFor.value(page));
    // A rewrite in progress was marked by page number, which means nothing among the new captions.
    setFitting(-1, QString());
    showAltTexts(altTexts);
    Q_EMIT shownCaptionsChanged();
    setCurrentPage(0);
    // The rows are replaced before scrollToPage goes out, so the view has the page it is told to
    // show.
    m_pages.reset(captions());
    Q_EMIT captionsChanged();
    if (pageCount() > 0)
        Q_EMIT scrollToPage(0, false);
    // The pages start at the left again; an offset kept from the old ones would make the first
    // scroll event look like a move back.
    m_previousOffset = 0;
    refreshButtons();
    setWriting(false);
    Q_EMIT pageCounterChanged();
}

void GenerateResultView::showAltTexts(const ResultAltTexts &altTexts)
{
    m_altAsked = altTexts.asked;
    m_photoSources = altTexts.asked ? altTexts.photoSources : QStringList();
    QStringList descriptions = altTexts.asked ? altTexts.texts : QStringList();
    // Three photos with one text get two empty descriptions, so a photo without a description
    // still has an entry to open, to write in and to count as missing.
    while (descriptions.size() < m_photoSources.size())
        descriptions << QString();
    m_altEdits.reset(descriptions, altTexts.asked ? altTexts.edits : QStringList());
    setAltPage(-1);
    Q_EMIT altTextsChanged();
    Q_EMIT shownAltTextsChanged();
}

void GenerateResultView::startWriting(const ResponseData &soFar)
{
    showResults(soFar);
    // Comes after showResults(), which ends by switching writing off.
    setWriting(true);
}

void GenerateResultView::captionsArrived(const ResponseData &soFar)
{
    const qsizetype shown = pageCount();
    // What is shown must be the exact start of the new list: after A, B the list A, B, C adds C,
    // while A, X, C starts again. The null check comes first because the last test dereferences
    // m_responseData.
    if (!m_responseData || soFar.data.size() < shown || soFar.data.mid(0, shown) != m_responseData->data) {
        startWriting(soFar);
        return;
    }
    appendPages(soFar.data.mid(shown));
}

void GenerateResultView::finishWriting(const ResponseData &reply)
{
    const qsizetype shown = pageCount();
    // The usual end: the reply goes on from the pages shown, so they, their edits and the scroll
    // position stay untouched. Passing responseData() itself also lands here, adds nothing and
    // just ends the writing.
    if (m_responseData && reply.data.size() >= shown && reply.data.mid(0, shown) == m_responseData->data) {
        appendPages(reply.data.mid(shown));
    } else {
        QStringList edits;
        QStringList fittedFor;
        // Edits are matched by position and must be collected before showResults() resets them.
        // With A and B both edited and a reply of A, C, the edit of A is carried over and page 1
        // gets a null string, meaning no edit.
        for (qsizetype i = 0; i < reply.data.size(); ++i) {
            const bool kept = reply.data[i].describe == captionAt(int(i));
            edits << (kept ? editAt(int(i)) : QString());
            fittedFor << (kept ? fittedForAt(int(i)) : QString());
        }
        const int page = m_currentPage;
        showResults(reply, edits, {}, fittedFor);
        // showResults() went back to page 0. The former page is restored only if the reply still
        // has it; otherwise the first one stays.
        if (page > 0 && page < pageCount()) {
            setCurrentPage(page);
            Q_EMIT scrollToPage(page, false);
            refreshButtons();
        }
    }
    setWriting(false);
}

// Needs m_responseData to be set, which both callers check before coming here.
void GenerateResultView::appendPages(const QList<DescriptionItem> &more)
{
    if (more.isEmpty())
        return;
    QStringList texts;
    for (const DescriptionItem &item : more) {
        m_responseData->data.append(item);
        texts << item.describe;
        m_fittedFor << QString();
    }
    m_captionEdits.append(texts);
    // The rows go in last, so whatever reads this object in response finds the new pages in the
    // other lists already.
    m_pages.append(texts);
    Q_EMIT captionsChanged();
    Q_EMIT shownCaptionsChanged();
    Q_EMIT pageCounterChanged();
    // The page in sight may no longer be the last: on page 2 of 2, a third page turns next on.
    refreshButtons();
}

void GenerateResultView::setWriting(bool writing)
{
    if (m_writing == writing)
        return;
    m_writing = writing;
    Q_EMIT writingChanged();
    Q_EMIT pageCounterChanged();
}

QString GenerateResultView::pageCounter() const
{
    if (!m_writing || pageCount() == 0)
        return QString();
    return QStringLiteral("%1 of %2…").arg(m_currentPage + 1).arg(pageCount());
}

QString GenerateResultView::fittedForAt(int page) const
{
    // The edit is asked first because typing the received caption back removes the edit but leaves
    // the network in m_fittedFor.
    return m_captionEdits.edit(page).isNull() ? QString() : m_fittedFor.value(page);
}

QStringList GenerateResultView::fittedForNames() const
{
    // The full list, not just the networks with badges, so an edit fitted for one the user has
    // since hidden keeps its name.
    const QList<CaptionLength::Network> networks = m_networks ? m_networks->all() : NetworkTable::bundled();
    QStringList names;
    for (int page = 0; page < pageCount(); ++page) {
        const QString id = fittedForAt(page);
        // An id that is not in the table is shown as it is.
        QString name = id;
        for (const CaptionLength::Network &network : networks)
            if (network.id == id)
                name = network.name;
        names << name;
    }
    return names;
}

void GenerateResultView::setEditedText(int page, const QString &text)
{
    if (m_captionEdits.type(page, text))
        Q_EMIT shownCaptionsChanged();
}

void GenerateResultView::finishEditing(int page)
{
    if (m_captionEdits.finish(page))
        Q_EMIT editCommitted(page);
}

// Call this before new results are shown: the page numbers it emits refer to the present captions,
// and showResults() resets both sets of edits.
void GenerateResultView::commitPending()
{
    for (int page : m_captionEdits.takeUnsettled())
        Q_EMIT editCommitted(page);
    for (int photo : m_altEdits.takeUnsettled())
        Q_EMIT altEditCommitted(photo);
}

void GenerateResultView::revert(int page)
{
    if (!m_captionEdits.revert(page))
        return;
    // Cleared before the signal, since fittedForNames is read again on it.
    m_fittedFor[page] = QString();
    Q_EMIT shownCaptionsChanged();
    Q_EMIT editCommitted(page);
}

// --- Descriptions ---

int GenerateResultView::missingAltTexts() const
{
    if (!m_altAsked)
        return 0;
    int missing = 0;
    // Blanks count as missing: "Dog", "  " and "" give 2.
    for (const QString &text : m_altEdits.shownAll())
        if (text.trimmed().isEmpty())
            ++missing;
    return missing;
}

void GenerateResultView::setAltPage(int photo)
{
    if (m_altPage == photo)
        return;
    m_altPage = photo;
    Q_EMIT altPageChanged();
}

void GenerateResultView::showAltText(int photo)
{
    if (!m_altAsked || photo < 0 || photo >= m_altEdits.size())
        return;
    setAltPage(photo == m_altPage ? -1 : photo);
}

void GenerateResultView::showCaptions()
{
    setAltPage(-1);
}

void GenerateResultView::setEditedAltText(int photo, const QString &text)
{
    if (m_altEdits.type(photo, text))
        Q_EMIT shownAltTextsChanged();
}

void GenerateResultView::finishAltEditing(int photo)
{
    if (m_altEdits.finish(photo))
        Q_EMIT altEditCommitted(photo);
}

void GenerateResultView::revertAltText(int photo)
{
    if (!m_altEdits.revert(photo))
        return;
    Q_EMIT shownAltTextsChanged();
    Q_EMIT altEditCommitted(photo);
}

// --- Fit for a network ---

void GenerateResultView::setFitAvailable(bool available)
{
    if (m_fitAvailable == available)
        return;
    m_fitAvailable = available;
    Q_EMIT fittingChanged();
    ++m_badgesRevision; // red badges become buttons, or stop being ones
    Q_EMIT badgesChanged();
}

void GenerateResultView::fitTapped(int page, const QString &network)
{
    // One rewrite at a time: m_fittingPage is set by the owner through setFitting(), not here, and
    // taps are ignored until it is -1 again.
    if (!m_fitAvailable || m_fittingPage >= 0 || page < 0 || page >= pageCount())
        return;
    Q_EMIT fitRequested(page, network);
}

void GenerateResultView::setFitting(int page, const QString &network)
{
    if (m_fittingPage == page && m_fittingNetwork == network)
        return;
    m_fittingPage = page;
    m_fittingNetwork = network;
    Q_EMIT fittingChanged();
}

void GenerateResultView::applyFit(int page, const QString &text, const QString &network)
{
    if (page < 0 || page >= pageCount())
        return;
    m_captionEdits.replace(page, text);
    // If the rewrite leaves the page without an edit, no network is recorded either.
    m_fittedFor[page] = m_captionEdits.edit(page).isNull() ? QString() : network;
    Q_EMIT shownCaptionsChanged();
    Q_EMIT editCommitted(page);
    // Asked for last, when the new text has been announced and committed.
    Q_EMIT editorRequested(page);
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

// Does not check the range; nextTapped() and backTapped() do that before calling.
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
        // The indices may come in any order. With pages 2 and 1 visible, an offset going from 300
        // to 340 makes 2 current, and going back to 300 makes it 1; an unchanged offset changes
        // nothing.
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

// Leaves the buttons alone: callers run refreshButtons() afterwards.
void GenerateResultView::setCurrentPage(int page)
{
    if (m_currentPage == page)
        return;
    m_currentPage = page;
    Q_EMIT currentPageChanged();
    Q_EMIT pageCounterChanged();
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
        return {QStringLiteral("\u2713"), GenerateResultView::tr("%1: fits").arg(name)};
    // tr() fills in %Ln from the count and picks the plural form with it; %1 is left for arg(). A
    // caption both 12 characters and 2 hashtags over shows just "+12".
    if (fit.overflow() > 0)
        return {QStringLiteral("+%1").arg(fit.overflow()),
                GenerateResultView::tr("%1: %Ln characters too long", nullptr, int(fit.overflow())).arg(name)};
    if (fit.overBytes() > 0)
        return {QStringLiteral("+%1 B").arg(fit.overBytes()),
                GenerateResultView::tr("%1: %Ln bytes too long", nullptr, int(fit.overBytes())).arg(name)};
    if (fit.extraHashtags() > 0)
        return {QStringLiteral("+%1 #").arg(fit.extraHashtags()),
                GenerateResultView::tr("%1: %Ln hashtags too many", nullptr, int(fit.extraHashtags())).arg(name)};
    if (fit.extraLinks() > 0)
        return {GenerateResultView::tr("+%1 links").arg(fit.extraLinks()),
                GenerateResultView::tr("%1: %Ln links too many", nullptr, int(fit.extraLinks())).arg(name)};
    // No count is over, so refused characters are what is left: < and > are shown as "< >" and
    // spoken as "< and > not allowed".
    QStringList shown;
    for (const QChar c : fit.forbiddenFound)
        shown << QString(c);
    return {shown.join(QLatin1Char(' ')),
            GenerateResultView::tr("%1: %2 not allowed").arg(name, shown.join(GenerateResultView::tr(" and ")))};
}


QVariantMap badgeOf(const CaptionLength::Fit &fit, bool fixable)
{
    const auto [text, spoken] = badgeTexts(fit);
    return QVariantMap{{QStringLiteral("id"), fit.network.id},
                       {QStringLiteral("name"), fit.network.name},
                       {QStringLiteral("shortName"), fit.network.shortName},
                       {QStringLiteral("fits"), fit.fits()},
                       {QStringLiteral("fixable"), fixable && !fit.fits()},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("accessibleName"), spoken}};
}
} // namespace

// The result also depends on the networks and on m_fitAvailable, which the argument does not show;
// a change in either therefore raises m_badgesRevision.
QVariantList GenerateResultView::lengthBadges(const QString &caption) const
{
    const QList<CaptionLength::Network> networks = m_networks ? m_networks->shown() : defaultNetworks();
    QVariantList badges;
    for (const CaptionLength::Fit &fit : CaptionLength::check(caption, networks))
        badges.append(badgeOf(fit, m_fitAvailable));
    return badges;
}

QVariantList GenerateResultView::altTextBadges(const QString &description) const
{
    const QList<CaptionLength::Network> networks = m_networks ? m_networks->all() : NetworkTable::bundled();
    QVariantList badges;
    // Never fixable: fitTapped() and applyFit() work on caption pages, not on descriptions.
    for (const CaptionLength::Fit &fit : CaptionLength::checkAltText(description, networks))
        badges.append(badgeOf(fit, false));
    return badges;
}

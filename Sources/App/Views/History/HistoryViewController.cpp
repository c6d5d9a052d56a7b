/*
 * Drives the history screen: it lists stored generations, opens one in the results view and writes
 * edits back to the store. m_opened is the shared state: rowTapped fills it, closeResultsTapped
 * empties it, and saving, copying and regenerating do nothing without it. Pending edits are
 * therefore committed before m_opened changes. Deleting and clearing change the store first and
 * the list after it.
 */
#include "Views/History/HistoryViewController.h"

#include "Services/AppServices.h"
#include "Bases/NavigationController.h"
#include "Bases/Reactive/Throttle.h"
#include "Platform/Platform.h"
#include "Services/Generation/ChatWire.h"
#include "Services/History/HistoryStore.h"
#include "Views/History/HistoryDelegate.h"
#include "Views/History/HistoryListModel.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/ResultFitFlow.h"
#include "Services/Generation/CaptionFitter.h"

HistoryViewController::HistoryViewController(AppServices &services, HistoryDelegate &delegate, QObject *parent)
    : BaseViewController(services, parent)
    , m_store(services.history())
    , m_delegate(delegate)
    , m_list(std::make_unique<HistoryListModel>(m_store))
    , m_resultView(std::make_unique<GenerateResultView>(&services.captionNetworks()))
    , m_backThrottle(std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this))
    , m_regenerateThrottle(std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this))
{
    // The signal carries just a page number; saveEdit reads the text back from the results view.
    connect(m_resultView.get(), &GenerateResultView::editCommitted, this, &HistoryViewController::saveEdit);
    connect(m_resultView.get(), &GenerateResultView::altEditCommitted, this, &HistoryViewController::saveAltEdit);
    // Made once m_resultView exists, since it is given a reference to it. It is also declared
    // after it, so it is destroyed first.
    m_fitFlow = std::make_unique<ResultFitFlow>(services, *m_resultView);
    connect(m_fitFlow.get(), &ResultFitFlow::notice, this, &HistoryViewController::toastRequested);
    connect(m_fitFlow.get(), &ResultFitFlow::failed, this, [this](const QString &message) { showNotification(message); });
}

// The commit runs in the body because members are destroyed after it: m_opened, the results view
// and the connection to saveEdit still work here.
HistoryViewController::~HistoryViewController()
{
    // Leaving with a caption still being edited keeps the edit.
    m_resultView->commitPending();
}

QUrl HistoryViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/HistoryView.qml"));
}

QObject *HistoryViewController::listObject() const
{
    return m_list.get();
}

QObject *HistoryViewController::resultViewObject() const
{
    return m_resultView.get();
}

QString HistoryViewController::query() const
{
    return m_list->query();
}

void HistoryViewController::setQuery(const QString &query)
{
    // Stops here on an equal text, so that queryChanged is sent for real changes only.
    if (query == m_list->query())
        return;
    m_list->setQuery(query);
    Q_EMIT queryChanged();
}

bool HistoryViewController::available() const
{
    return m_store.isOpen();
}

std::optional<qint64> HistoryViewController::openedId() const
{
    return m_opened ? std::optional<qint64>(m_opened->id) : std::nullopt;
}

QString HistoryViewController::openedTitle() const
{
    return m_opened ? m_opened->optionsText : QString();
}

void HistoryViewController::backTapped()
{
    m_backThrottle->push([this] {
        // Looked up when the action runs, and it may be null.
        if (auto *navigation = navigationController())
            navigation->popViewController(true);
    });
}

void HistoryViewController::rowTapped(int row)
{
    // When the store has no entry for the row, whatever was open stays open.
    const std::optional<HistoryEntry> entry = m_store.entry(m_list->generationIdAt(row));
    if (!entry)
        return;
    // Must come before m_opened is replaced: saveEdit writes under m_opened's id, so a later
    // commit would store the old generation's edit on the new one.
    m_resultView->commitPending();
    ResponseData captions;
    QStringList edits;
    QStringList fittedFor;
    // The three lists run in parallel: index i in each is page i, the number that saveEdit and
    // copyCaption hand to the store.
    for (const HistoryCaption &caption : entry->captions) {
        captions.data << DescriptionItem{caption.text};
        edits << caption.edited;
        fittedFor << caption.fittedFor;
    }
    ResultAltTexts altTexts;
    altTexts.asked = entry->altTextAsked;
    for (qsizetype i = 0; altTexts.asked && i < entry->photos.size(); ++i) {
        altTexts.texts << entry->photos[i].altText;
        altTexts.edits << entry->photos[i].altEdited;
        altTexts.photoSources << QStringLiteral("image://history/%1/%2").arg(entry->id).arg(i);
    }
    m_opened = entry;
    const QList<QByteArray> strip = m_delegate.stripPhotoKeys();
    // all_of is true for an empty list, hence the separate test for photos. A photo without a key
    // counts as missing, and one missing photo is enough: photos A and B with a strip of A and C
    // give false.
    m_canRegenerate = !entry->photos.isEmpty()
        && std::all_of(entry->photos.begin(), entry->photos.end(),
                       [&strip](const HistoryPhoto &photo) { return !photo.key.isEmpty() && strip.contains(photo.key); });
    m_fitFlow->setOptions(entry->options);
    m_resultView->setFitAvailable(services.captionFitter().available());
    m_resultView->showResults(captions, edits, altTexts, fittedFor);
    // Sent last, since resultsVisible, canRegenerate and openedTitle are all read again on this
    // signal.
    Q_EMIT openedChanged();
}

void HistoryViewController::closeResultsTapped()
{
    if (!m_opened)
        return;
    // Commits while m_opened is still set; after the reset saveEdit would ignore the edit.
    m_resultView->commitPending();
    // Kept aside because the reset below destroys the entry that holds it.
    const qint64 id = m_opened->id;
    m_opened.reset();
    m_canRegenerate = false;
    Q_EMIT openedChanged();
    // The row's first caption may have been edited meanwhile.
    m_list->refreshGeneration(id);
}

void HistoryViewController::copyCaption(int page)
{
    if (!m_opened)
        return;
    services.platform().setClipboardText(m_resultView->shownCaptionAt(page));
    m_store.markCopied(m_opened->id, page);
    Q_EMIT toastRequested(tr("Copied"));
}

void HistoryViewController::saveEdit(int page)
{
    // The text and its fittedFor value are written together, so the stored pair matches what the
    // page holds.
    if (m_opened)
        m_store.setEditedText(m_opened->id, page, m_resultView->editAt(page), m_resultView->fittedForAt(page));
}

void HistoryViewController::saveAltEdit(int photo)
{
    if (m_opened)
        m_store.setEditedAltText(m_opened->id, photo, m_resultView->altEditAt(photo));
}

void HistoryViewController::copyAltText(int photo)
{
    if (!m_opened)
        return;
    services.platform().setClipboardText(m_resultView->shownAltTextAt(photo));
    Q_EMIT toastRequested(QStringLiteral("Copied"));
}

void HistoryViewController::regenerateTapped()
{
    m_regenerateThrottle->push([this] {
        // Tested inside the throttled action, so the conditions hold at the moment it runs.
        if (!m_opened || !m_canRegenerate)
            return;
        m_resultView->commitPending();
        // A copy, so the entry handed over stays valid even if the delegate's work leads to these
        // results being closed and m_opened reset.
        const HistoryEntry entry = *m_opened;
        m_delegate.regenerateFromHistory(entry);
    });
}

void HistoryViewController::deleteTapped(int row)
{
    const qint64 id = m_list->generationIdAt(row);
    if (m_opened && m_opened->id == id)
        return; // not from under its open results
    // The row goes only once the store has removed the generation; after a failure the list still
    // shows what is stored. An id of 0 means the row was out of range.
    if (id != 0 && m_store.remove(id))
        m_list->removeGenerationRow(row);
}

void HistoryViewController::setConfirmingClear(bool on)
{
    if (m_confirmingClear == on)
        return;
    m_confirmingClear = on;
    Q_EMIT confirmingClearChanged();
}

void HistoryViewController::clearTapped()
{
    // Only raises the question; confirmClearTapped does the clearing. An empty list has nothing to
    // ask about.
    if (m_list->rowCount() > 0)
        setConfirmingClear(true);
}

void HistoryViewController::cancelClearTapped()
{
    setConfirmingClear(false);
}

void HistoryViewController::confirmClearTapped()
{
    // Acts only while the question is open, so a second tap on confirm finds the flag down and
    // does nothing.
    if (!m_confirmingClear)
        return;
    setConfirmingClear(false);
    m_store.clear();
    m_list->reload();
}

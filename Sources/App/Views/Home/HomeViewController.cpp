/*
 * Builds the home screen's child views, turns stored options into row texts, and takes photos in
 * from the picker, drops and pastes. A photo goes from addPhotos() through startPreparing() to
 * photoPrepared(), and pickSettled() then closes its pick and may start a generation that was
 * waiting for it. m_preparing holds the photos still being worked on and m_picks what belongs
 * together, so both have to be updated before pickSettled() looks at them. Edits and copies of
 * shown captions are written to the history under m_shownHistoryId.
 */
#include "Views/Home/HomeViewController.h"

#include "Bases/NavigationController.h"
#include "Bases/Reactive/Scheduler.h"
#include "Bases/Reactive/Throttle.h"
#include "Platform/Platform.h"
#include "Services/AppServices.h"
#include "Services/Image/PhotoPreparation.h"
#include "Services/Options/ModelManager.h"
#include "Services/Rating/RatingPrompt.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Services/History/HistoryStore.h"
#include "Views/History/HistoryViewController.h"
#include "Views/Home/AddPhotoView.h"
#include "Views/Home/GenerateResultView.h"
#include "Views/Home/ResultFitFlow.h"
#include "Services/Image/ThumbnailStore.h"
#include "Services/Generation/HomeViewModel.h"
#include "Views/Modal/LanguageModal.h"
#include "Views/Modal/TargetAudienceModal.h"
#include "Views/Modal/ToneOptionModal.h"
#include "Views/Setting/SettingViewController.h"

#include <QPointer>
#include <algorithm>

HomeViewController::HomeViewController(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
    , viewModel(services.homeViewModel())
    , userDefault(services.userDefault())
    , m_isTallScreen(services.isTallScreen())
{
    RemoteConfigManager *remoteConfig = &services.remoteConfig();
    // The limit is read through the callback whenever the strip asks, so a remote config that
    // arrives later counts without rebuilding the view.
    m_addPhotoView = std::make_unique<AddPhotoView>(services.thumbnails(), [remoteConfig] {
        return remoteConfig->limitConfigPublisher().value().imageLimitPremium;
    });
    m_resultView = std::make_unique<GenerateResultView>(&services.captionNetworks());
    connect(m_resultView.get(), &GenerateResultView::editCommitted, this, &HomeViewController::saveEdit);
    connect(m_resultView.get(), &GenerateResultView::altEditCommitted, this, &HomeViewController::saveAltEdit);
    // Works on the result view by reference, so that view is built first. The header declares the
    // two in the same order, which destroys this one before the view it refers to.
    m_fitFlow = std::make_unique<ResultFitFlow>(services, *m_resultView);
    connect(m_fitFlow.get(), &ResultFitFlow::notice, this, &HomeViewController::toastRequested);
    connect(m_fitFlow.get(), &ResultFitFlow::failed, this, [this](const QString &message) { showNotification(message); });
}

// Runs while the members and connections still exist, so an edit committed here can still reach
// saveEdit() and the history.
HomeViewController::~HomeViewController()
{
    // Photos still being prepared are not wanted any more.
    for (const Preparing &preparing : std::as_const(m_preparing))
        services.photoPreparation().cancel(preparing.ticket);
    // Quitting with a caption still being edited keeps the edit.
    m_resultView->commitPending();
    // The hold is normally released by a queued call to holdScreenWhileWriting(), and Qt drops
    // queued calls to a destroyed object. Without this the screen saver would stay held off.
    if (m_screenHeld)
        services.platform().setIdleTimerDisabled(false);
    // openResults() put these pictures into the store under ids that only this screen keeps, so
    // they have to be taken out before the list is lost.
    for (const QString &id : std::as_const(m_resultThumbnails))
        services.thumbnails().remove(id);
}

QUrl HomeViewController::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/HomeView.qml"));
}

QObject *HomeViewController::addPhotoViewObject() const
{
    return m_addPhotoView.get();
}

QObject *HomeViewController::resultViewObject() const
{
    return m_resultView.get();
}

QString HomeViewController::displayValue(const QString &value)
{
    return value.isEmpty() ? tr("Auto") : value;
}

void HomeViewController::setContextText(const QString &text)
{
    // An unchanged text ends here, so a view that writes back the value it was just told of does
    // not set off another round of signals.
    if (m_contextText == text)
        return;
    m_contextText = text;
    Q_EMIT contextTextChanged();
}

void HomeViewController::setupViews()
{
    BaseViewController::setupViews();
    fillRows();
}

// The two switches are copied from the stored options here; afterwards their own handlers keep
// them up to date. The chooser rows are refreshed separately because the pickers change them
// later.
void HomeViewController::fillRows()
{
    const CaptionOptionModel options = userDefault.captionOption.get();
    m_emojiOn = options.isEmoji;
    m_hashtagsOn = options.isHashtags;
    refreshChooserRows();
}

// Gives an empty string for an unknown group, an unknown id or an id not set, which displayValue()
// then shows as "Auto". The first group with the right id decides: later ones are not searched.
QString HomeViewController::optionName(const QString &groupId, const QString &optionId) const
{
    for (const WritingOptionModel &group : services.remoteConfig().writingOptionPublisher().value()) {
        if (group.id != groupId)
            continue;
        for (const OptionItem &item : group.data)
            if (item.id == optionId)
                return item.name;
        return QString();
    }
    return QString();
}

void HomeViewController::refreshChooserRows()
{
    // Rows always re-read the stored options: the pickers store before they publish.
    const CaptionOptionModel options = userDefault.captionOption.get();
    m_lengthValue = displayValue(optionName(QStringLiteral("length_option"), options.lengthId));
    m_toneValue = displayValue(optionName(QStringLiteral("tone_option"), options.toneId));
    m_audienceValue = displayValue(optionName(QStringLiteral("audience_option"), options.targetAudienceId));
    m_languageValue = displayValue(viewModel.selectedLanguageText(false));
    Q_EMIT optionsChanged();
}

void HomeViewController::setupRx()
{
    BaseViewController::setupRx();
    Platform &platform = services.platform();
    disposeBag.add(connect(&platform, &Platform::willResignActive, this, &HomeViewController::endEditingRequested));
    disposeBag.add(connect(&platform, &Platform::didEnterBackground, this, &HomeViewController::endEditingRequested));

    ModelManager &models = services.modelManager();
    const auto reread = [this](const QString &) { refreshChooserRows(); };
    // The published value is ignored and the rows are read again as a whole. The length has no
    // subscription here, since chooseLength() updates its row itself.
    models.updateOptionTonePublisher().subscribe(this, reread).disposed(disposeBag);
    models.updateOptionTargetAudiencesPublisher().subscribe(this, reread).disposed(disposeBag);
    models.updateOptionLanguagePublisher().subscribe(this, reread).disposed(disposeBag);

    disposeBag.add(connect(m_addPhotoView.get(), &AddPhotoView::addPhotoRequested, this, &HomeViewController::pickPhoto));
    disposeBag.add(
        connect(m_addPhotoView.get(), &AddPhotoView::pendingDeleted, this, &HomeViewController::pendingTileDeleted));
}

void HomeViewController::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    viewModel.requestTimeAndRefresh();
    if (RatingPrompt::shouldRequestSystemReview(services.remoteConfig(), userDefault))
        services.platform().requestReview();
    // isFirstOpen limits this to one pass per screen object, and the stored flag is written only
    // if it is still set, so later launches do not write it again.
    if (isFirstOpen) {
        isFirstOpen = false;
        if (userDefault.isFirstHome.get())
            userDefault.isFirstHome.set(false);
    }
}

// Each control passes its own throttle, made at its first use and then kept, so a tap on one
// control does not hold back another.
void HomeViewController::throttled(std::unique_ptr<Throttle> &throttle, std::function<void()> action)
{
    if (!throttle)
        throttle = std::make_unique<Throttle>(services.scheduler(), ThrottleWindow::Tap, this);
    throttle->push(std::move(action));
}

// Can be zero or negative when the configured limit falls below what the strip holds: limit 3 with
// 5 tiles gives -2. addPhotos() adds nothing then, while pickPhoto() raises it to 1.
qint64 HomeViewController::roomInStrip() const
{
    const qint64 limit = services.remoteConfig().limitConfigPublisher().value().imageLimitPremium;
    return limit - m_addPhotoView->tileCount();
}

void HomeViewController::pickPhoto()
{
    // The add tile is the limit's only guard on this path: a pick always adds
    // at least the photo chosen, even when the limit fell below the count.
    const int room = int(std::clamp<qint64>(roomInStrip(), 1, 1000));
    QPointer<HomeViewController> self(this);
    services.platform().pickPhotos(room, [self, room](const QStringList &paths) {
        if (!self)
            return; // cancelled (no paths) or the screen went: nothing changes
        QList<ReceivedFile> files;
        for (const QString &path : paths)
            files.append(ReceivedFile{path, nullptr});
        // Uses the room measured when the picker opened. Measuring again could give zero and drop
        // the photo the user has just chosen.
        self->addPhotos(files, room);
    });
}

void HomeViewController::addPhotos(const QList<ReceivedFile> &files, qint64 room)
{
    if (files.isEmpty() || room <= 0)
        return;
    const int pick = ++m_lastPick;
    // With room for 3 and 5 files, the first 3 get tiles and the other 2 wait as replacements. The
    // waiting list is stored before preparing starts, because photoPrepared() draws from it.
    const qsizetype first = qsizetype(std::min<qint64>(room, files.size()));
    m_picks[pick].waiting = files.mid(first);
    for (qsizetype i = 0; i < first; ++i)
        startPreparing(pick, files[i], m_addPhotoView->tileCount());
}

void HomeViewController::startPreparing(int pick, const ReceivedFile &file, qsizetype at)
{
    // The tile shows at once; the photo is prepared on a worker (a large or
    // slow file would otherwise hold the window still).
    const LimitConfigModel limits = services.remoteConfig().limitConfigPublisher().value();
    const QUuid tile = m_addPhotoView->insertPending(at);
    const PhotoPreparationQueue::Ticket ticket = services.photoPreparation().prepare(
        file.path, double(limits.maxWidth), double(limits.maxHeight),
        [this, tile](PhotoPreparation::Outcome outcome) { photoPrepared(tile, std::move(outcome)); });
    // photoPrepared() looks the tile up here, so the outcome must come after prepare() has
    // returned. Its callback holds a plain this, which is why the destructor cancels each ticket
    // still listed.
    m_preparing.insert(tile, Preparing{ticket, pick, file.temporary});
    m_picks[pick].tiles.append(tile);
}

void HomeViewController::photoPrepared(const QUuid &tile, PhotoPreparation::Outcome outcome)
{
    const Preparing preparing = m_preparing.take(tile);
    // The entry still exists, as pickSettled() removes it only when none of its photos is in
    // m_preparing, and this one was until the line above. The reference stays valid through
    // startPreparing(), which touches the same key and adds no new one.
    Pick &pick = m_picks[preparing.pick];
    if (outcome.photo) {
        // The photo now shares ownership of a pasted picture's file, which would otherwise be
        // deleted when the local entry goes.
        outcome.photo->temporaryFile = preparing.temporary;
        m_addPhotoView->fulfil(tile, std::move(*outcome.photo));
    } else {
        // Not a picture we can read: left out without a word. Too large to
        // prepare: the user is told, once for the whole pick. Either way the
        // pick's next file, if it had more than room for, takes its place
        // after the pick's other tiles.
        if (!outcome.refusal.isEmpty() && !pick.refusals.contains(outcome.refusal))
            pick.refusals.append(outcome.refusal);
        // Read before the tile is dropped, while it still has a place. If a pick holds tiles 2, 3
        // and 4 and tile 2 fails, the others move to 2 and 3, and the loop raises the position
        // from 2 to 4, just behind them.
        qsizetype at = m_addPhotoView->tileIndex(tile);
        m_addPhotoView->dropPending(tile);
        pick.tiles.removeAll(tile);
        for (const QUuid &other : std::as_const(pick.tiles))
            at = std::max(at, m_addPhotoView->tileIndex(other) + 1);
        if (!pick.waiting.isEmpty())
            startPreparing(preparing.pick, pick.waiting.takeFirst(), at);
    }
    // Comes after a replacement was started, so the pick still counts as open while that one is
    // being prepared.
    pickSettled(preparing.pick);
}

void HomeViewController::pendingTileDeleted(const QUuid &tile)
{
    const auto found = m_preparing.constFind(tile);
    // A tile no longer listed has already had its outcome, so there is nothing to cancel or
    // settle.
    if (found == m_preparing.cend())
        return;
    // Copied out because erase() invalidates the iterator. A waiting file does not move up here,
    // unlike after a refusal: the user removed this tile by choice.
    const int pick = found->pick;
    services.photoPreparation().cancel(found->ticket);
    m_preparing.erase(found);
    m_picks[pick].tiles.removeAll(tile);
    pickSettled(pick);
}

void HomeViewController::pickSettled(int pick)
{
    const bool pickDone = std::none_of(m_preparing.cbegin(), m_preparing.cend(),
                                       [pick](const Preparing &p) { return p.pick == pick; });
    if (pickDone) {
        // Taking the entry also discards files still waiting, which were needed only as
        // replacements.
        const QStringList refusals = m_picks.take(pick).refusals;
        if (!refusals.isEmpty())
            showNotification(refusals.join(QLatin1Char('\n')));
    }
    // Waits for the photos of all picks, not just this one. The allowance was checked before the
    // wait began, so the generation starts directly. The flag is cleared first so that a later
    // pick does not start another.
    if (m_generateWhenReady && m_preparing.isEmpty()) {
        m_generateWhenReady = false;
        setFlow(false, true, m_generating);
        if (m_addPhotoView->photos().isEmpty())
            askForPhoto(); // every photo chosen was left out
        else
            startGeneration();
    }
}

void HomeViewController::photosDropped(const QList<QUrl> &urls)
{
    if (m_loading || m_generating)
        return;
    QList<ReceivedFile> files;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files.append(ReceivedFile{url.toLocalFile(), nullptr});
    }
    // Passes the real room, so a full strip takes nothing, whereas the picker's path makes room
    // for at least one.
    addPhotos(files, roomInStrip());
}

void HomeViewController::pasteRequested()
{
    if (m_loading || m_generating)
        return;
    addPhotos(services.platform().pastedPhotos(), roomInStrip());
}

void HomeViewController::emojiSwitchChanged(bool on)
{
    throttled(m_emojiThrottle, [this, on] {
        m_emojiOn = on;
        userDefault.captionOption.change([on](CaptionOptionModel &m) { m.isEmoji = on; });
        Q_EMIT optionsChanged();
    });
}

void HomeViewController::hashtagSwitchChanged(bool on)
{
    throttled(m_hashtagThrottle, [this, on] {
        m_hashtagsOn = on;
        userDefault.captionOption.change([on](CaptionOptionModel &m) { m.isHashtags = on; });
        Q_EMIT optionsChanged();
    });
}

void HomeViewController::lengthRowTapped()
{
    throttled(m_lengthThrottle, [this] {
        const QList<WritingOptionModel> groups = services.remoteConfig().writingOptionPublisher().value();
        if (groups.isEmpty())
            return;
        // Built afresh from the current list at every tap, from its first group.
        m_lengthMenuItems.clear();
        m_lengthMenuIds.clear();
        // Names and ids are filled side by side, so the index chosen in the menu finds its id.
        // Both are complete before the signal, which is also what makes the view read
        // lengthMenuItems again.
        for (const OptionItem &item : groups.first().data) {
            m_lengthMenuItems << item.name;
            m_lengthMenuIds << item.id;
        }
        Q_EMIT lengthMenuRequested();
    });
}

void HomeViewController::chooseLength(int index)
{
    if (index < 0 || index >= m_lengthMenuIds.size())
        return;
    const QString id = m_lengthMenuIds[index];
    if (id == userDefault.captionOption.get().lengthId)
        return;
    // The config may have changed while the menu was open, so the id is looked up in the current
    // list. If it is gone, the stored length stays as it was.
    const QList<WritingOptionModel> groups = services.remoteConfig().writingOptionPublisher().value();
    if (groups.isEmpty())
        return;
    for (const OptionItem &item : groups.first().data) {
        if (item.id != id)
            continue;
        m_lengthValue = displayValue(item.name);
        userDefault.captionOption.change([&id](CaptionOptionModel &m) { m.lengthId = id; });
        Q_EMIT optionsChanged();
        return;
    }
}

// The mood, audience and language pickers open from these rows.
void HomeViewController::toneRowTapped()
{
    throttled(m_toneThrottle, [this] {
        Q_EMIT endEditingRequested();
        present(new ToneOptionModal(services), ToneOptionModal::SheetTopInset);
    });
}

void HomeViewController::audienceRowTapped()
{
    throttled(m_audienceThrottle, [this] {
        Q_EMIT endEditingRequested();
        present(new TargetAudienceModal(services), TargetAudienceModal::SheetTopInset);
    });
}

void HomeViewController::languageRowTapped()
{
    throttled(m_languageThrottle, [this] {
        Q_EMIT endEditingRequested();
        present(new LanguageModal(services), LanguageModal::SheetTopInset);
    });
}

void HomeViewController::closeResultsTapped()
{
    throttled(m_closeThrottle, [this] {
        if (m_generating)
            stopGeneration(false); // what arrived stays, saved with the edits made so far
        m_resultView->commitPending();
        m_resultsVisible = false;
        Q_EMIT resultsVisibleChanged();
    });
}

void HomeViewController::escapePressed()
{
    // Visible results come first, and closing them also stops a reply still being written. While
    // only the allowance check or photo preparation is running, neither branch applies and Escape
    // does nothing.
    if (m_resultsVisible)
        closeResultsTapped();
    else if (m_generating)
        stopGeneration(false);
}

void HomeViewController::settingTapped()
{
    throttled(m_settingThrottle, [this] {
        if (auto *navigation = navigationController())
            navigation->push(new SettingViewController(services), true);
        Q_EMIT endEditingRequested();
    });
}

void HomeViewController::copyCaption(int page)
{
    // What the page shows: the user's edit when there is one.
    services.platform().setClipboardText(m_resultView->shownCaptionAt(page));
    Q_EMIT toastRequested(tr("Copied"));
    if (m_shownHistoryId)
        services.history().markCopied(*m_shownHistoryId, page);
    else if (m_writing)
        m_copiedWhileWriting << page; // the history has it when the reply ends
}

void HomeViewController::saveEdit(int page)
{
    // Stores under the id of the results now shown. That is why handleGenerationResult() commits
    // an open edit before it changes the id: the edit would otherwise land in the new entry.
    if (m_shownHistoryId)
        services.history().setEditedText(*m_shownHistoryId, page, m_resultView->editAt(page),
                                          m_resultView->fittedForAt(page));
}

void HomeViewController::saveAltEdit(int photo)
{
    if (m_shownHistoryId)
        services.history().setEditedAltText(*m_shownHistoryId, photo, m_resultView->altEditAt(photo));
}

void HomeViewController::copyAltText(int photo)
{
    services.platform().setClipboardText(m_resultView->shownAltTextAt(photo));
    Q_EMIT toastRequested(QStringLiteral("Copied"));
}

void HomeViewController::historyTapped()
{
    throttled(m_historyThrottle, [this] {
        if (auto *navigation = navigationController())
            navigation->push(new HistoryViewController(services, *this), true);
        Q_EMIT endEditingRequested();
    });
}

void HomeViewController::showRatingCard()
{
    m_ratingVisible = true;
    Q_EMIT ratingVisibleChanged();
    Q_EMIT ratingShown();
}

void HomeViewController::hideRatingCardLater()
{
    services.scheduler().schedule(RatingHideDelayMs, this, [this] {
        m_ratingVisible = false;
        Q_EMIT ratingVisibleChanged();
    });
}

void HomeViewController::ratingBackdropTapped()
{
    throttled(m_backdropThrottle, [this] { hideRatingCardLater(); });
}

void HomeViewController::ratingNoThanksTapped()
{
    throttled(m_noThanksThrottle, [this] { hideRatingCardLater(); });
}

void HomeViewController::ratingConfirmTapped()
{
    throttled(m_confirmThrottle, [this] {
        // The answer may come after the screen has gone, so it is reached through a guarded
        // pointer.
        QPointer<HomeViewController> self(this);
        services.platform().openUrl(RatingPrompt::reviewUrl(services.deployment().appStoreId), [self](bool opened) {
            if (self && opened)
                self->hideRatingCardLater(); // a link that cannot open leaves the card up
        });
    });
}

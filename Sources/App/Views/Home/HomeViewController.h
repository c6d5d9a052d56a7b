#pragma once

#include "Bases/BaseViewController.h"
#include "Platform/Platform.h"
#include "Services/Generation/ChatWire.h"
#include "Services/Image/PhotoPreparationQueue.h"
#include "Views/History/HistoryDelegate.h"
#include "Services/Generation/HomeViewModel.h"

#include <QPointer>
#include <QElapsedTimer>
#include <QHash>
#include <QUuid>
#include <memory>
#include <optional>

class AddPhotoView;
class ChatCall;
class GenerateResultView;
class ResultFitFlow;
struct ResultAltTexts;
class Throttle;
class UserDefaultService;

// The main screen: photos, context, writing options, "Generate Caption", the
// results overlay and the review card. The QML view (HomeView.qml) binds to the
// properties below and forwards the user's events to the invokables; every
// acting tap and switch change goes through a 300 ms throttle.
class HomeViewController : public BaseViewController, public HistoryDelegate
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(QObject *addPhotoView READ addPhotoViewObject CONSTANT)
    Q_PROPERTY(QObject *genarateResultView READ resultViewObject CONSTANT)
    Q_PROPERTY(bool isTallScreen READ isTallScreen CONSTANT)
    Q_PROPERTY(QString contextText READ contextText WRITE setContextText NOTIFY contextTextChanged)
    // The option rows; chooser values are "Auto" when nothing matches.
    Q_PROPERTY(bool emojiOn READ emojiOn NOTIFY optionsChanged)
    Q_PROPERTY(bool hashtagsOn READ hashtagsOn NOTIFY optionsChanged)
    Q_PROPERTY(QString lengthValue READ lengthValue NOTIFY optionsChanged)
    Q_PROPERTY(QString toneValue READ toneValue NOTIFY optionsChanged)
    Q_PROPERTY(QString audienceValue READ audienceValue NOTIFY optionsChanged)
    Q_PROPERTY(QString languageValue READ languageValue NOTIFY optionsChanged)
    Q_PROPERTY(QStringList lengthMenuItems READ lengthMenuItems NOTIFY lengthMenuRequested)
    // The generation's progress: the full-screen spinner, whether the button
    // takes touches, and the button's own loading state.
    Q_PROPERTY(bool loading READ loading NOTIFY flowChanged)
    Q_PROPERTY(bool generateTouchesEnabled READ generateTouchesEnabled NOTIFY flowChanged)
    Q_PROPERTY(bool generating READ generating NOTIFY flowChanged)
    /// While a busy service is waited for: "The service is busy — trying again in N s"; else empty.
    Q_PROPERTY(QString busyMessage READ busyMessage NOTIFY busyMessageChanged)
    Q_PROPERTY(bool resultsVisible READ resultsVisible NOTIFY resultsVisibleChanged)
    Q_PROPERTY(bool ratingVisible READ ratingVisible NOTIFY ratingVisibleChanged)
public:
    static constexpr qint64 RatingHideDelayMs = 500;

    explicit HomeViewController(AppServices &services, QObject *parent = nullptr);
    ~HomeViewController() override;
    [[nodiscard]] QUrl viewSource() const override;
    void viewDidAppear() override;

    [[nodiscard]] AddPhotoView &addPhotoView() const { return *m_addPhotoView; }
    [[nodiscard]] GenerateResultView &resultView() const { return *m_resultView; }
    [[nodiscard]] bool isTallScreen() const { return m_isTallScreen; }
    [[nodiscard]] QString contextText() const { return m_contextText; }
    void setContextText(const QString &text);
    [[nodiscard]] bool emojiOn() const { return m_emojiOn; }
    [[nodiscard]] bool hashtagsOn() const { return m_hashtagsOn; }
    [[nodiscard]] QString lengthValue() const { return m_lengthValue; }
    [[nodiscard]] QString toneValue() const { return m_toneValue; }
    [[nodiscard]] QString audienceValue() const { return m_audienceValue; }
    [[nodiscard]] QString languageValue() const { return m_languageValue; }
    [[nodiscard]] QStringList lengthMenuItems() const { return m_lengthMenuItems; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool generateTouchesEnabled() const { return m_generateTouchesEnabled; }
    [[nodiscard]] bool generating() const { return m_generating; }
    [[nodiscard]] QString busyMessage() const { return m_busyMessage; }
    [[nodiscard]] bool resultsVisible() const { return m_resultsVisible; }
    [[nodiscard]] bool ratingVisible() const { return m_ratingVisible; }

    // Events from the view.
    Q_INVOKABLE void emojiSwitchChanged(bool on);
    Q_INVOKABLE void hashtagSwitchChanged(bool on);
    Q_INVOKABLE void lengthRowTapped();
    Q_INVOKABLE void chooseLength(int index);
    Q_INVOKABLE void toneRowTapped();
    Q_INVOKABLE void audienceRowTapped();
    Q_INVOKABLE void languageRowTapped();
    Q_INVOKABLE void generateTapped();
    // Gives up on the generation that waits for a busy service: back to the
    // form, without a message.
    Q_INVOKABLE void cancelGenerationTapped();
    // Closing the results while their captions are still being written stops
    // the reply there (what arrived is kept, counted and saved).
    Q_INVOKABLE void closeResultsTapped();
    // Escape: closes the results (as their close button), or stops the
    // generation that is running.
    Q_INVOKABLE void escapePressed();
    Q_INVOKABLE void settingTapped();
    Q_INVOKABLE void ratingBackdropTapped();
    Q_INVOKABLE void ratingNoThanksTapped();
    Q_INVOKABLE void ratingConfirmTapped();
    Q_INVOKABLE void copyCaption(int page);
    // COPY on a photo's description.
    Q_INVOKABLE void copyAltText(int photo);
    // The results' "Regenerate": the shown generation again (same photos,
    // context and options) through the whole flow, new captions from page 0.
    // While the shown captions are still being written, their reply stops first.
    Q_INVOKABLE void regenerateTapped();
    Q_INVOKABLE void historyTapped();
    // Files dropped on the window and the pasteboard's pictures are added as
    // if picked, in order, while the strip has room; anything else is ignored.
    Q_INVOKABLE void photosDropped(const QList<QUrl> &urls);
    Q_INVOKABLE void pasteRequested();

    // The generation flow.
    void didTapGenerate();
    void startGeneration();
    void startGeneration(const GenerationRequest &request);
    void handleGenerationResult(const Result<ResponseData> &result);
    // A streamed reply's captions so far: the first opens the results.
    void captionsArrived(const ResponseData &soFar);

    // The row text for a chooser value: the value, or "Auto" when there is none.
    static QString displayValue(const QString &value);

    // HistoryDelegate
    [[nodiscard]] QList<QByteArray> stripPhotoKeys() const override;
    void regenerateFromHistory(const HistoryEntry &entry) override;

Q_SIGNALS:
    void contextTextChanged();
    void optionsChanged();
    void flowChanged();
    void busyMessageChanged();
    void resultsVisibleChanged();
    void ratingVisibleChanged();
    void endEditingRequested();
    void lengthMenuRequested();
    // The card has just been made visible: the view plays its entrance.
    void ratingShown();
    void toastRequested(const QString &message);
    // The frame that shows `pages` caption pages is on screen, this long after
    // the tap that asked for them (for benchmarks; with QUILLORA_REPORT_CAPTIONS
    // set, a line on stderr says the same).
    void captionsOnScreen(int pages, double msSinceTap);
    // What a screen reader says of an outcome nobody is looking at (the
    // captions written); errors come as alerts, which are read by themselves.
    void announcementRequested(const QString &message);

protected:
    void setupViews() override;
    void setupRx() override;

private:
    [[nodiscard]] QObject *addPhotoViewObject() const;
    [[nodiscard]] QObject *resultViewObject() const;
    void pickPhoto();
    // Gives the first `room` files placeholder tiles, in order, and has them
    // prepared on the preparation queue's workers; a file left out (not a
    // picture, too large) makes way for the next one.
    void addPhotos(const QList<ReceivedFile> &files, qint64 room);
    void startPreparing(int pick, const ReceivedFile &file, qsizetype at);
    void photoPrepared(const QUuid &tile, PhotoPreparation::Outcome outcome);
    void pendingTileDeleted(const QUuid &tile);
    // One pick's photos have all been prepared (or deleted): its refusals are
    // told, and a generation waiting for them goes on.
    void pickSettled(int pick);
    // Generates at once, or once the photos still being prepared are ready.
    void startWhenPhotosReady();
    void askForPhoto();
    [[nodiscard]] qint64 roomInStrip() const;
    void fillRows();
    void refreshChooserRows();
    [[nodiscard]] QString optionName(const QString &groupId, const QString &optionId) const;
    void setFlow(bool loading, bool touchesEnabled, bool generating);
    void holdScreenWhileWriting();
    // The network time and allowance check of a generation; `start` runs when
    // it may go on.
    void checkAllowanceThen(std::function<void()> start);
    // The busy service's next try is `seconds` away: the message counts down.
    void serviceBusy(int seconds);
    void showBusyCountdown();
    void clearBusy();
    void saveEdit(int page);
    void saveAltEdit(int photo);
    void showResults(const ResponseData &data, const AltTexts &altTexts = {});
    // What results of the generation shown need before they open (the photo
    // strip's pictures, the rewrites' options): their descriptions as shown.
    ResultAltTexts openResults(const AltTexts &altTexts);
    // Stops the running generation; `forAnother`: a new one replaces it, so
    // nothing of its end reaches the screen.
    void stopGeneration(bool forAnother);
    // The results of a reply that was written while shown: its end, and what
    // the user did with the pages meanwhile, into the history.
    void finishWriting(const ResponseData &captions);
    // Tells a screen reader how many captions the generation wrote.
    void announceWritten();
    void reportOnScreen(int pages);
    void showRatingCard();
    void hideRatingCardLater();
    void throttled(std::unique_ptr<Throttle> &throttle, std::function<void()> action);

    HomeViewModel &viewModel;
    UserDefaultService &userDefault;
    std::unique_ptr<AddPhotoView> m_addPhotoView;
    std::unique_ptr<GenerateResultView> m_resultView;
    std::unique_ptr<ResultFitFlow> m_fitFlow;
    QStringList m_resultThumbnails; // the strip's pictures of the results shown, in the thumbnail store
    int m_resultsShown = 0;
    bool m_isTallScreen;
    bool isFirstOpen = true; // this screen's first appearance, not the stored flag
    QString m_contextText;
    bool m_emojiOn = false;
    bool m_hashtagsOn = false;
    QString m_lengthValue;
    QString m_toneValue;
    QString m_audienceValue;
    QString m_languageValue;
    QStringList m_lengthMenuItems;
    QStringList m_lengthMenuIds;
    bool m_loading = false;
    bool m_generateTouchesEnabled = true;
    bool m_generating = false;
    bool m_screenHeld = false; // the screen saver is held off (captions are being written)
    bool m_screenHoldQueued = false;
    bool m_resultsVisible = false;
    bool m_ratingVisible = false;
    std::optional<GenerationRequest> m_pending; // the request in flight
    // Photos being prepared, by their placeholder tile: the queue's ticket,
    // the pick they came with, and a pasted bitmap's file (kept until then).
    struct Preparing
    {
        PhotoPreparationQueue::Ticket ticket = 0;
        int pick = 0;
        std::shared_ptr<QTemporaryFile> temporary;
    };
    QHash<QUuid, Preparing> m_preparing;
    // A pick (or drop, or paste) still being prepared: its tiles in order,
    // the files past the room it had, which take the place of one left out,
    // and the messages the user is told once it is done.
    struct Pick
    {
        QList<QUuid> tiles;
        QList<ReceivedFile> waiting;
        QStringList refusals;
    };
    QHash<int, Pick> m_picks;
    int m_lastPick = 0;
    bool m_generateWhenReady = false;
    QPointer<ChatCall> m_call;                  // its call, while it runs
    QString m_busyMessage;
    qint64 m_busyUntilMs = 0;
    quint64 m_busyRun = 0; // ends the countdown ticks of a wait that is over
    std::optional<GenerationRequest> m_shown;   // what the shown captions were made from
    std::optional<qint64> m_shownHistoryId;
    quint64 m_generationRun = 0;  // the generation whose captions and end this screen takes
    bool m_writing = false;       // its captions are on screen while still being written
    bool m_stoppedByUser = false; // it was stopped (close, Escape)
    QList<int> m_copiedWhileWriting; // pages copied before the history had them
    QElapsedTimer m_tapClock;     // since the tap that asked for the captions

    std::unique_ptr<Throttle> m_emojiThrottle, m_hashtagThrottle, m_lengthThrottle,
        m_toneThrottle, m_audienceThrottle, m_languageThrottle, m_generateThrottle, m_closeThrottle,
        m_settingThrottle, m_backdropThrottle, m_noThanksThrottle, m_confirmThrottle, m_regenerateThrottle,
        m_historyThrottle;
};

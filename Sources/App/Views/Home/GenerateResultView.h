#pragma once

#include "Services/Generation/ChatWire.h"
#include "Views/Home/CaptionPages.h"
#include "Views/Home/PageEdits.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <optional>

class CaptionNetworks;

// The photos' descriptions of a generation, as the results show them.
struct ResultAltTexts
{
    bool asked = false;       // they were asked for: the strip of photos shows
    QStringList texts;        // one per photo; empty: none came back
    QStringList edits;        // one per photo; null: not edited
    QStringList photoSources; // the strip's image URLs, one per photo
};

// The results' state: the captions of one generation as pages, the page taken
// as current, and which of next / back accept touches; under them, when
// descriptions were asked for, a strip of the photos, each opening its
// description (alt text) as a page of its own. GenerateResultView.qml draws
// the pages and reports scrolling; this decides.
class GenerateResultView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList captions READ captions NOTIFY captionsChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY buttonsChanged)
    Q_PROPERTY(bool backEnabled READ backEnabled NOTIFY buttonsChanged)
    // Per page, what is shown and copied: the user's edit, or the caption as
    // received. The pages themselves (captions) stay put while the user types.
    Q_PROPERTY(QStringList shownCaptions READ shownCaptions NOTIFY shownCaptionsChanged)
    // Per page: whether the shown text is an edit (and "Revert" is offered).
    Q_PROPERTY(QVariantList editedPages READ editedPages NOTIFY shownCaptionsChanged)
    /// Per page: the name of the network its edit was rewritten for ("Fit for …"); empty otherwise.
    Q_PROPERTY(QStringList fittedForNames READ fittedForNames NOTIFY shownCaptionsChanged)
    /// Steps when the networks' table or the user's choice of badges changes:
    /// bindings that call lengthBadges() read it to be counted again.
    Q_PROPERTY(int badgesRevision READ badgesRevision NOTIFY badgesChanged)
    /// Whether descriptions were asked for: the strip of photos shows.
    Q_PROPERTY(bool altTextAsked READ altTextAsked NOTIFY altTextsChanged)
    /// The strip's pictures, one per photo.
    Q_PROPERTY(QStringList photoSources READ photoSources NOTIFY altTextsChanged)
    /// Per photo, the description shown and copied (the user's edit, or as received).
    Q_PROPERTY(QStringList shownAltTexts READ shownAltTexts NOTIFY shownAltTextsChanged)
    /// Per photo: whether the description shown is an edit.
    Q_PROPERTY(QVariantList editedAltTexts READ editedAltTexts NOTIFY shownAltTextsChanged)
    /// How many photos have no description (none came back, nor was one written).
    Q_PROPERTY(int missingAltTexts READ missingAltTexts NOTIFY shownAltTextsChanged)
    /// The photo whose description is shown in place of the captions; -1: the captions.
    Q_PROPERTY(int altPage READ altPage NOTIFY altPageChanged)
    /// Whether a red badge offers "Fit for …" (the configuration asks for rewrites).
    Q_PROPERTY(bool fitAvailable READ fitAvailable NOTIFY fittingChanged)
    /// The caption page being rewritten and for which network; -1 / empty: none.
    Q_PROPERTY(int fittingPage READ fittingPage NOTIFY fittingChanged)
    Q_PROPERTY(QString fittingNetwork READ fittingNetwork NOTIFY fittingChanged)
    /// The pages for the view (CaptionPages: role "caption"); pages that
    /// arrive while a reply is written are added, the others stay.
    Q_PROPERTY(QObject *pages READ pagesObject CONSTANT)
    /// Captions are still being written: more pages are on their way.
    Q_PROPERTY(bool writing READ writing NOTIFY writingChanged)
    /// While writing, the page in sight of those so far: "2 of 5…"; else empty.
    Q_PROPERTY(QString pageCounter READ pageCounter NOTIFY pageCounterChanged)
public:
    // Badges for the networks the user chose; without `networks`, the
    // bundled table's default ones.
    explicit GenerateResultView(CaptionNetworks *networks = nullptr, QObject *parent = nullptr);

    [[nodiscard]] QStringList captions() const;
    [[nodiscard]] int pageCount() const { return m_responseData ? int(m_responseData->data.size()) : 0; }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool nextEnabled() const { return m_nextEnabled; }
    [[nodiscard]] bool backEnabled() const { return m_backEnabled; }
    [[nodiscard]] const std::optional<ResponseData> &responseData() const { return m_responseData; }

    // A new reply replaces the old one and starts again at the first page,
    // the captions in sight. `edits` holds an edit per page (a null string:
    // none) and `fittedFor` the network each edit was rewritten for, as the
    // history has them.
    void showResults(const ResponseData &reply, const QStringList &edits = {}, const ResultAltTexts &altTexts = {},
                     const QStringList &fittedFor = {});

    // A reply being written: its first captions start the pages again (as
    // showResults); those that follow are added after them, the page in sight
    // and the edits staying. A list that does not go on from the pages shown
    // (the text so far was the model's thinking) replaces them.
    void startWriting(const ResponseData &soFar);
    void captionsArrived(const ResponseData &soFar);
    // The reply is over: these are its captions (mostly the pages already
    // shown; where they differ, edits of pages that kept their caption stay).
    void finishWriting(const ResponseData &reply);
    // The photos' descriptions of the results shown (those of a written
    // reply come with its end).
    void showAltTexts(const ResultAltTexts &altTexts);
    [[nodiscard]] bool writing() const { return m_writing; }
    [[nodiscard]] QString pageCounter() const;
    [[nodiscard]] CaptionPages &pages() { return m_pages; }

    [[nodiscard]] QStringList shownCaptions() const { return m_captionEdits.shownAll(); }
    [[nodiscard]] QVariantList editedPages() const { return m_captionEdits.editedFlags(); }
    [[nodiscard]] QString shownCaptionAt(int page) const { return m_captionEdits.shown(page); }
    // The page's edit; null when it shows the caption as received.
    [[nodiscard]] QString editAt(int page) const { return m_captionEdits.edit(page); }
    // The network the page's edit was rewritten for; empty for the user's own edit.
    [[nodiscard]] QString fittedForAt(int page) const;
    [[nodiscard]] QStringList fittedForNames() const;
    // The user typed on a page: the text is kept (an edit equal to the
    // caption as received is no edit). Saving waits for finishEditing.
    Q_INVOKABLE void setEditedText(int page, const QString &text);
    Q_INVOKABLE void finishEditing(int page);
    // Back to the caption as received.
    Q_INVOKABLE void revert(int page);
    // Settles every edit not yet settled (the results are about to close or
    // be replaced while a page is still being edited).
    void commitPending();

    // --- Descriptions ---
    [[nodiscard]] bool altTextAsked() const { return m_altAsked; }
    [[nodiscard]] QStringList photoSources() const { return m_photoSources; }
    [[nodiscard]] QStringList shownAltTexts() const { return m_altEdits.shownAll(); }
    [[nodiscard]] QVariantList editedAltTexts() const { return m_altEdits.editedFlags(); }
    [[nodiscard]] int missingAltTexts() const;
    [[nodiscard]] int altPage() const { return m_altPage; }
    [[nodiscard]] QString shownAltTextAt(int photo) const { return m_altEdits.shown(photo); }
    [[nodiscard]] QString altEditAt(int photo) const { return m_altEdits.edit(photo); }
    // A photo of the strip was tapped: its description in place of the
    // captions; the photo already shown goes back to the captions.
    Q_INVOKABLE void showAltText(int photo);
    Q_INVOKABLE void showCaptions();
    Q_INVOKABLE void setEditedAltText(int photo, const QString &text);
    Q_INVOKABLE void finishAltEditing(int photo);
    Q_INVOKABLE void revertAltText(int photo);
    // One fit per network that takes descriptions, whatever the checklist:
    // {id, name, shortName, fits, text, accessibleName} as for the captions.
    [[nodiscard]] Q_INVOKABLE QVariantList altTextBadges(const QString &description) const;

    // --- Fit for a network ---
    [[nodiscard]] bool fitAvailable() const { return m_fitAvailable; }
    void setFitAvailable(bool available);
    [[nodiscard]] int fittingPage() const { return m_fittingPage; }
    [[nodiscard]] QString fittingNetwork() const { return m_fittingNetwork; }
    // A red badge was tapped: asks the owner for a rewrite, unless one is running.
    Q_INVOKABLE void fitTapped(int page, const QString &network);
    // The owner's rewrite is running (page, network) or has ended (-1).
    void setFitting(int page, const QString &network);
    // The rewrite arrived: it is the page's edit (Revert brings the caption
    // back), saved at once, and the page's editor opens on it.
    void applyFit(int page, const QString &text, const QString &network);

    Q_INVOKABLE void nextTapped();
    Q_INVOKABLE void backTapped();
    // A scroll event of the pages: the indices of the pages now visible and the
    // horizontal offset.
    Q_INVOKABLE void scrolled(const QList<int> &visiblePages, qreal offsetX);
    // The caption of a page, exactly as received.
    [[nodiscard]] Q_INVOKABLE QString captionAt(int page) const;
    // One badge per network shown for a caption: {id, name, shortName, fits,
    // fixable (a red badge offering "Fit for …"), text ("✓", "+12" over the
    // limit, "+40 B" bytes over, "+2 #" hashtags over, "+1 links" links over,
    // "< >" refused characters), accessibleName}.
    [[nodiscard]] Q_INVOKABLE QVariantList lengthBadges(const QString &caption) const;
    [[nodiscard]] int badgesRevision() const { return m_badgesRevision; }

Q_SIGNALS:
    void captionsChanged();
    void currentPageChanged();
    void buttonsChanged();
    void shownCaptionsChanged();
    void badgesChanged();
    void altTextsChanged();
    void shownAltTextsChanged();
    void altPageChanged();
    void fittingChanged();
    void writingChanged();
    void pageCounterChanged();
    // A page's edit is settled (typing ended, reverted, or a rewrite applied): time to save it.
    void editCommitted(int page);
    void altEditCommitted(int photo);
    // The user asked for a page's caption to fit a network.
    void fitRequested(int page, const QString &network);
    // The page's editor is to open (on a rewrite just applied).
    void editorRequested(int page);
    // The view scrolls so that this page is centred.
    void scrollToPage(int page, bool animated);

private:
    [[nodiscard]] QObject *pagesObject() { return &m_pages; }
    void setWriting(bool writing);
    // Pages added after those there are.
    void appendPages(const QList<DescriptionItem> &more);
    void step(int delta);
    void setCurrentPage(int page);
    void setAltPage(int photo);
    void refreshButtons();

    CaptionNetworks *m_networks = nullptr;
    int m_badgesRevision = 0;
    std::optional<ResponseData> m_responseData;
    PageEdits m_captionEdits;
    QStringList m_fittedFor; // one per page; empty: the edit is the user's own
    bool m_altAsked = false;
    QStringList m_photoSources;
    PageEdits m_altEdits;
    int m_altPage = -1;
    bool m_fitAvailable = false;
    int m_fittingPage = -1;
    QString m_fittingNetwork;
    CaptionPages m_pages;
    bool m_writing = false;
    int m_currentPage = 0;
    qreal m_previousOffset = 0;
    bool m_nextEnabled = true;
    bool m_backEnabled = true;
};

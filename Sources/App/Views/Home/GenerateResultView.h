#pragma once

#include "Services/Generation/ChatWire.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <optional>

class CaptionNetworks;

// The results' state: the captions of one generation as pages, the page taken
// as current, and which of next / back accept touches. GenerateResultView.qml
// draws the pages and reports scrolling; this decides.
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
    /// Steps when the networks' table or the user's choice of badges changes:
    /// bindings that call lengthBadges() read it to be counted again.
    Q_PROPERTY(int badgesRevision READ badgesRevision NOTIFY badgesChanged)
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

    // A new reply replaces the old one and starts again at the first page.
    // `edits` holds an edit per page (a null string: none), as the history has them.
    void showResults(const ResponseData &reply, const QStringList &edits = {});

    [[nodiscard]] QStringList shownCaptions() const;
    [[nodiscard]] QVariantList editedPages() const;
    [[nodiscard]] QString shownCaptionAt(int page) const;
    // The page's edit; null when it shows the caption as received.
    [[nodiscard]] QString editAt(int page) const;
    // The user typed on a page: the text is kept (an edit equal to the
    // caption as received is no edit). Saving waits for finishEditing.
    Q_INVOKABLE void setEditedText(int page, const QString &text);
    Q_INVOKABLE void finishEditing(int page);
    // Back to the caption as received.
    Q_INVOKABLE void revert(int page);
    // Settles every edit not yet settled (the results are about to close or
    // be replaced while a page is still being edited).
    void commitPending();

    Q_INVOKABLE void nextTapped();
    Q_INVOKABLE void backTapped();
    // A scroll event of the pages: the indices of the pages now visible and the
    // horizontal offset.
    Q_INVOKABLE void scrolled(const QList<int> &visiblePages, qreal offsetX);
    // The caption of a page, exactly as received.
    [[nodiscard]] Q_INVOKABLE QString captionAt(int page) const;
    // One badge per network shown for a caption: {id, name, shortName, fits,
    // text ("✓", "+12" over the limit, "+40 B" bytes over, "+2 #" hashtags
    // over, "+1 links" links over, "< >" refused characters), accessibleName}.
    [[nodiscard]] Q_INVOKABLE QVariantList lengthBadges(const QString &caption) const;
    [[nodiscard]] int badgesRevision() const { return m_badgesRevision; }

Q_SIGNALS:
    void captionsChanged();
    void currentPageChanged();
    void buttonsChanged();
    void shownCaptionsChanged();
    void badgesChanged();
    // A page's edit is settled (typing ended, or reverted): time to save it.
    void editCommitted(int page);
    // The view scrolls so that this page is centred.
    void scrollToPage(int page, bool animated);

private:
    void step(int delta);
    void setCurrentPage(int page);
    void refreshButtons();

    CaptionNetworks *m_networks = nullptr;
    int m_badgesRevision = 0;
    std::optional<ResponseData> m_responseData;
    QStringList m_edits; // one per page; null: not edited
    QList<int> m_unsettled; // pages typed on since their last editCommitted
    int m_currentPage = 0;
    qreal m_previousOffset = 0;
    bool m_nextEnabled = true;
    bool m_backEnabled = true;
};

#pragma once

#include "Services/Generation/ChatWire.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <optional>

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
public:
    explicit GenerateResultView(QObject *parent = nullptr);

    [[nodiscard]] QStringList captions() const;
    [[nodiscard]] int pageCount() const { return m_responseData ? int(m_responseData->data.size()) : 0; }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool nextEnabled() const { return m_nextEnabled; }
    [[nodiscard]] bool backEnabled() const { return m_backEnabled; }
    [[nodiscard]] const std::optional<ResponseData> &responseData() const { return m_responseData; }

    // A new reply replaces the old one and starts again at the first page.
    void showResults(const ResponseData &reply);

    Q_INVOKABLE void nextTapped();
    Q_INVOKABLE void backTapped();
    // A scroll event of the pages: the indices of the pages now visible and the
    // horizontal offset.
    Q_INVOKABLE void scrolled(const QList<int> &visiblePages, qreal offsetX);
    // The caption of a page, exactly as received.
    [[nodiscard]] Q_INVOKABLE QString captionAt(int page) const;
    // One badge per social network for a caption: {id, name, shortName, fits,
    // text ("✓", "+12" characters over, "+2 #" hashtags over), accessibleName}.
    [[nodiscard]] Q_INVOKABLE QVariantList lengthBadges(const QString &caption) const;

Q_SIGNALS:
    void captionsChanged();
    void currentPageChanged();
    void buttonsChanged();
    // The view scrolls so that this page is centred.
    void scrollToPage(int page, bool animated);

private:
    void step(int delta);
    void setCurrentPage(int page);
    void refreshButtons();

    std::optional<ResponseData> m_responseData;
    int m_currentPage = 0;
    qreal m_previousOffset = 0;
    bool m_nextEnabled = true;
    bool m_backEnabled = true;
};

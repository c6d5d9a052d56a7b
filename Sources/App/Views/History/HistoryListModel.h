#pragma once

#include "Services/History/HistoryEntry.h"

#include <QAbstractListModel>

class HistoryStore;

// The history list, read from the store a page at a time as the view scrolls
// (fetchMore, by key: each page holds the generations older than the last row
// read), newest first, filtered by the search text. Only the rows the view has
// reached are in memory.
class HistoryListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    static constexpr int PageSize = 30;
    enum Role {
        GenerationIdRole = Qt::UserRole + 1,
        TimeTextRole,
        ContextRole,
        OptionsTextRole,
        FirstCaptionRole,
        CaptionCountRole,
        PhotoCountRole,
    };

    explicit HistoryListModel(HistoryStore &store, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    [[nodiscard]] QString query() const { return m_query; }
    // A new search starts again from the first page.
    void setQuery(const QString &query);
    // Reads the first page again (after the store changed).
    void reload();
    [[nodiscard]] qint64 generationIdAt(int row) const;
    // Reads one row again (its first caption may have been edited).
    void refreshGeneration(qint64 id);
    // Drops a row that was deleted from the store, without reading again.
    void removeGenerationRow(int row);
    // How a row's time reads: "Today, 09:30", "Yesterday, 18:02", "3 Dec, 12:00",
    // "3 Dec 2025, 12:00" (local time).
    [[nodiscard]] static QString timeText(const QDateTime &time, const QDateTime &now);

Q_SIGNALS:
    void countChanged();

private:
    HistoryStore &m_store;
    QString m_query;
    QList<HistorySummary> m_rows;
    bool m_atEnd = false;
};

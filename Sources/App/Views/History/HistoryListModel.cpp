/*
 * Feeds a list view with pages read from the history store. A reload empties the rows and calls
 * fetchMore, which appends what is older than the last row held, until a short page sets m_atEnd.
 * Edits and deletions change single rows in place, so the scrolled pages stay loaded.
 */
#include "Views/History/HistoryListModel.h"

#include "Services/History/HistoryStore.h"

#include <QLocale>

HistoryListModel::HistoryListModel(HistoryStore &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
    reload();
}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    // Also rejects a row outside the list, so the lookup below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const HistorySummary &row = m_rows[index.row()];
    switch (role) {
    case GenerationIdRole: return row.id;
    case TimeTextRole: return timeText(row.createdAt, QDateTime::currentDateTime());
    case ContextRole: return row.context;
    case OptionsTextRole: return row.optionsText;
    case Qt::DisplayRole:
    case FirstCaptionRole: return row.firstCaption;
    case CaptionCountRole: return row.captionCount;
    case PhotoCountRole: return row.photoCount;
    default: return QVariant();
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {{GenerationIdRole, "generationId"}, {TimeTextRole, "timeText"},         {ContextRole, "context"},
            {OptionsTextRole, "optionsText"},   {FirstCaptionRole, "firstCaption"}, {CaptionCountRole, "captionCount"},
            {PhotoCountRole, "photoCount"}};
}

bool HistoryListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void HistoryListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    // By key: generations saved meanwhile (by the command line) shift nothing.
    const QList<HistorySummary> page = m_store.pageBefore(m_query, PageSize, m_rows.isEmpty() ? 0 : m_rows.last().id);
    // Set before the empty return, because a full page can be the last one: with 60 generations
    // the third read returns nothing, and that ends the paging.
    m_atEnd = page.size() < PageSize;
    if (page.isEmpty())
        return;
    // The last row number is inclusive: 30 rows held and a page of 12 announce rows 30 to 41.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows += page;
    endInsertRows();
    Q_EMIT countChanged();
}

void HistoryListModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    reload();
}

void HistoryListModel::reload()
{
    beginResetModel();
    m_rows.clear();
    // Must be cleared before fetchMore, which returns at once while it is set.
    m_atEnd = false;
    endResetModel();
    fetchMore(QModelIndex());
    // fetchMore stays silent on an empty page, so the drop to zero rows is announced here.
    Q_EMIT countChanged();
}

qint64 HistoryListModel::generationIdAt(int row) const
{
    // 0 stands for no such row; deleteTapped in the view controller relies on it.
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

void HistoryListModel::refreshGeneration(qint64 id)
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].id != id)
            continue;
        // A generation the store no longer returns leaves its row as it was.
        if (const std::optional<HistorySummary> now = m_store.summary(id)) {
            m_rows[row] = *now;
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
        }
        return;
    }
}

void HistoryListModel::removeGenerationRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

QString HistoryListModel::timeText(const QDateTime &time, const QDateTime &now)
{
    // Days are compared as local dates, not by elapsed hours: 23:50 seen at 00:10 reads as
    // yesterday.
    const QDateTime local = time.toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    const QString clock = local.toString(QStringLiteral("HH:mm"));
    if (day == today)
        return tr("Today, %1").arg(clock);
    // Tested before the year, so 31 December seen on 1 January is still "Yesterday", while 30
    // December shows its year.
    if (day == today.addDays(-1))
        return tr("Yesterday, %1").arg(clock);
    // Month names in the language the texts are shown in; each translation
    // orders day, month and year its own way.
    const QLocale locale;
    if (day.year() == today.year())
        return tr("%1, %2").arg(locale.toString(day, tr("d MMM", "date in this year")), clock);
    return tr("%1, %2").arg(locale.toString(day, tr("d MMM yyyy", "date in another year")), clock);
}

/*
 * Serves a list of captions to a view as flat rows: reset() swaps the list and makes the view
 * start over, append() announces just the new rows.
 */
#include "Views/Home/CaptionPages.h"

int CaptionPages::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant CaptionPages::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == CaptionRole || role == Qt::DisplayRole)
        return m_captions.at(index.row());
    return {};
}

QHash<int, QByteArray> CaptionPages::roleNames() const
{
    return {{CaptionRole, "caption"}};
}

void CaptionPages::reset(const QStringList &captions)
{
    beginResetModel();
    m_captions = captions;
    endResetModel();
}

void CaptionPages::append(const QStringList &more)
{
    if (more.isEmpty())
        return;
    // Both ends are inclusive, hence the - 1: two captions added to three are rows 3 to 4.
    beginInsertRows({}, int(m_captions.size()), int(m_captions.size() + more.size() - 1));
    m_captions += more;
    endInsertRows();
}

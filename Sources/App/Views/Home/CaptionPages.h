#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The results' pages as a list model, so that pages added while a reply is
// still being written are rows inserted: the pages already shown, the one in
// sight and a caption being edited stay as they are (a list value would be
// a new model each time, and the view would start again from nothing).
class CaptionPages : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { CaptionRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QStringList &captions() const { return m_captions; }
    // Other captions altogether.
    void reset(const QStringList &captions);
    // These after the ones there are.
    void append(const QStringList &more);

private:
    QStringList m_captions;
};

#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

// Texts shown one per page (the captions, or the photos' descriptions), each
// as received or as the user changed it. An edit equal to the text as
// received is no edit. What the user types is kept at once and settled (to be
// saved) when the typing ends; a revert or a replacement settles at once.
class PageEdits
{
public:
    // `edits` holds an edit per page (a null string: none), as the history has them.
    void reset(const QStringList &originals, const QStringList &edits = {});
    // More pages after those there are, as received.
    void append(const QStringList &originals);

    [[nodiscard]] int size() const { return int(m_originals.size()); }
    [[nodiscard]] QString original(int page) const { return m_originals.value(page); }
    // Null when the page shows its text as received.
    [[nodiscard]] QString edit(int page) const { return m_edits.value(page); }
    [[nodiscard]] QString shown(int page) const;
    [[nodiscard]] QStringList shownAll() const;
    // Per page: whether it shows an edit.
    [[nodiscard]] QVariantList editedFlags() const;

    // The user typed: true when what the page shows changed.
    bool type(int page, const QString &text);
    // The typing on a page ended: true when there is such a page (its edit is
    // then to be saved, whatever it is).
    bool finish(int page);
    // Back to the text as received: true when there was an edit to take back.
    bool revert(int page);
    // An edit made for the user (a rewrite): true when what the page shows changed.
    bool replace(int page, const QString &text);
    // The pages typed on and not yet settled, now settled.
    [[nodiscard]] QList<int> takeUnsettled();

private:
    [[nodiscard]] QString editFor(int page, const QString &text) const;

    QStringList m_originals;
    QStringList m_edits;    // one per page; null: not edited
    QList<int> m_unsettled; // pages typed on since their edit was last settled
};

#pragma once

#include "Bases/BaseViewController.h"
#include "Services/History/HistoryEntry.h"

#include <memory>
#include <optional>

class GenerateResultView;
class HistoryDelegate;
class HistoryListModel;
class HistoryStore;
class ResultFitFlow;
class Throttle;

// "History": the saved generations, newest first, with a search over captions
// and context. Opening one shows its captions in the results view (COPY, edit,
// Revert); a row's delete button removes it; "Clear" asks first. Regenerating
// a saved generation is offered while its photos are still in the strip.
class HistoryViewController : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(QObject *list READ listObject CONSTANT)
    Q_PROPERTY(QObject *resultView READ resultViewObject CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool resultsVisible READ resultsVisible NOTIFY openedChanged)
    // The opened generation's photos are all in the strip now.
    Q_PROPERTY(bool canRegenerate READ canRegenerate NOTIFY openedChanged)
    Q_PROPERTY(QString openedTitle READ openedTitle NOTIFY openedChanged)
    Q_PROPERTY(bool confirmingClear READ confirmingClear NOTIFY confirmingClearChanged)
    Q_PROPERTY(bool available READ available CONSTANT)
public:
    HistoryViewController(AppServices &services, HistoryDelegate &delegate, QObject *parent = nullptr);
    ~HistoryViewController() override;
    [[nodiscard]] QUrl viewSource() const override;

    [[nodiscard]] HistoryListModel &list() const { return *m_list; }
    [[nodiscard]] GenerateResultView &resultView() const { return *m_resultView; }
    [[nodiscard]] QString query() const;
    void setQuery(const QString &query);
    [[nodiscard]] bool resultsVisible() const { return m_opened.has_value(); }
    [[nodiscard]] bool canRegenerate() const { return m_canRegenerate; }
    [[nodiscard]] QString openedTitle() const;
    [[nodiscard]] bool confirmingClear() const { return m_confirmingClear; }
    // False when the history file could not be opened or made.
    [[nodiscard]] bool available() const;
    [[nodiscard]] std::optional<qint64> openedId() const;

    Q_INVOKABLE void backTapped();
    Q_INVOKABLE void rowTapped(int row);
    Q_INVOKABLE void deleteTapped(int row);
    Q_INVOKABLE void clearTapped();
    Q_INVOKABLE void confirmClearTapped();
    Q_INVOKABLE void cancelClearTapped();
    Q_INVOKABLE void closeResultsTapped();
    Q_INVOKABLE void copyCaption(int page);
    Q_INVOKABLE void copyAltText(int photo);
    Q_INVOKABLE void regenerateTapped();

Q_SIGNALS:
    void queryChanged();
    void openedChanged();
    void confirmingClearChanged();
    void toastRequested(const QString &message);

private:
    [[nodiscard]] QObject *listObject() const;
    [[nodiscard]] QObject *resultViewObject() const;
    void saveEdit(int page);
    void saveAltEdit(int photo);
    void setConfirmingClear(bool on);

    HistoryStore &m_store;
    HistoryDelegate &m_delegate;
    std::unique_ptr<HistoryListModel> m_list;
    std::unique_ptr<GenerateResultView> m_resultView;
    std::unique_ptr<ResultFitFlow> m_fitFlow;
    std::optional<HistoryEntry> m_opened;
    bool m_canRegenerate = false;
    bool m_confirmingClear = false;
    std::unique_ptr<Throttle> m_backThrottle;
    std::unique_ptr<Throttle> m_regenerateThrottle;
};

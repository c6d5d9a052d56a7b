#pragma once

#include "Bases/BaseViewController.h"
#include "Services/RemoteConfig/RemoteConfigModels.h"

#include <QVariantList>

// The language picker: the configured countries with a search field; a tap
// on a row stores its id through ModelManager::updateLanguage and closes the
// sheet at once. The stored language is never marked; every opening starts
// with the whole list and an empty search.
//
// QML-facing: `rows` (flag, text "name - language", id) follow `searchText`.
class LanguageModal : public BaseViewController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    static constexpr qreal SheetTopInset = 35;

    explicit LanguageModal(AppServices &services, QObject *parent = nullptr);

    [[nodiscard]] QUrl viewSource() const override;
    [[nodiscard]] const QList<CountryModel> &filteredData() const { return m_filteredData; }
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);

    Q_INVOKABLE void rowTapped(int row);
    void viewDidAppear() override;

Q_SIGNALS:
    void rowsChanged();
    void searchTextChanged();

protected:
    void setupViews() override;
    void setupRx() override;

private:
    QList<CountryModel> m_filteredData;
    QString m_searchText;
};

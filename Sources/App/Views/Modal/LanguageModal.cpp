/*
 * Shows the configured countries as rows, narrows them by a search text and stores the tapped one
 * as the language. m_filteredData backs both rows() and rowTapped(), so a row index refers to the
 * list as last filtered. It is filled in setupViews(), which needs no signal of its own here, and
 * refilled in setSearchText().
 */
#include "Views/Modal/LanguageModal.h"

#include "Services/AppServices.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Generation/HomeViewModel.h"
#include "Views/Modal/LanguageFilter.h"

LanguageModal::LanguageModal(AppServices &services, QObject *parent)
    : BaseViewController(services, parent)
{
}

QUrl LanguageModal::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/LanguageModalView.qml"));
}

void LanguageModal::setupViews()
{
    BaseViewController::setupViews();
    m_filteredData = services.remoteConfig().countryListPublisher().value();
}

void LanguageModal::setupRx()
{
    BaseViewController::setupRx();
    // A new list only redraws; the rows change with the next search text.
    services.remoteConfig()
        .countryListPublisher()
        .subscribe(this, [this](const QList<CountryModel> &) { Q_EMIT rowsChanged(); })
        .disposed(disposeBag);
}

void LanguageModal::viewDidAppear()
{
    BaseViewController::viewDidAppear();
    services.homeViewModel().requestTimeAndRefresh(); // the outcome is not ours to act on
}

void LanguageModal::setSearchText(const QString &text)
{
    // Setting the same text again does not filter anew, so it does not pick up a list published in
    // the meantime either.
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    // Filters the full published list, not the previous result, so shortening the text brings rows
    // back.
    m_filteredData = LanguageFilter::filter(services.remoteConfig().countryListPublisher().value(), text);
    Q_EMIT rowsChanged();
}

QVariantList LanguageModal::rows() const
{
    QVariantList out;
    for (const CountryModel &country : m_filteredData) {
        out.append(QVariantMap{{QStringLiteral("id"), country.id},
                               {QStringLiteral("flag"), country.flag},
                               {QStringLiteral("text"), LanguageFilter::searchedText(country)}});
    }
    return out;
}

void LanguageModal::rowTapped(int row)
{
    if (row < 0 || row >= m_filteredData.size())
        return;
    services.modelManager().updateLanguage(m_filteredData[row].id);
    dismiss(true);
}

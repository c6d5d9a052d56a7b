/*
 * Supplies the tone-specific parts of the option grid and keeps a description line in step with
 * the current option. The base class calls currentChanged() both for the stored option found in a
 * new list and for a tap, so the text needs no other update.
 */
#include "Views/Modal/ToneOptionModal.h"

#include "Services/Options/ModelManager.h"
#include "Services/Settings/StoredModels.h"

ToneOptionModal::ToneOptionModal(AppServices &services, QObject *parent)
    : OptionGridModal(services, parent)
{
}

QUrl ToneOptionModal::viewSource() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillora/ToneOptionModalView.qml"));
}

QString ToneOptionModal::storedId(const CaptionOptionModel &stored) const
{
    return stored.toneId;
}

void ToneOptionModal::store(ModelManager &models, const QString &id)
{
    models.updateTone(id);
}

QVariantMap ToneOptionModal::cellExtras(const OptionItem &item) const
{
    // Exactly one of the two icons shows: the symbol for "tone_auto", the text otherwise.
    const bool symbol = item.id == QLatin1String("tone_auto");
    return {{QStringLiteral("showsSymbol"), symbol}, {QStringLiteral("showsText"), !symbol}};
}

void ToneOptionModal::currentChanged(const OptionItem &item)
{
    // Set before the base class emits cellsChanged(), so the text is already new when the grid is
    // redrawn.
    m_descriptionText = item.name + QStringLiteral(": ") + item.description;
    Q_EMIT descriptionTextChanged();
}

#pragma once

#include "Views/Modal/OptionGridModal.h"

// The mood picker: the "tone_option" group, the current option's description
// above the grid, "Save" → ModelManager::updateTone. The "tone_auto" option
// shows a symbol tinted yellow; every other option its icon text.
class ToneOptionModal : public OptionGridModal
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the app")
    // "name: description" of the current option; empty while none is current.
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY descriptionTextChanged)
public:
    static constexpr qreal SheetTopInset = 80;

    explicit ToneOptionModal(AppServices &services, QObject *parent = nullptr);

    [[nodiscard]] QUrl viewSource() const override;
    [[nodiscard]] const QList<OptionItem> &toneData() const { return options(); }
    [[nodiscard]] const std::optional<OptionItem> &tone() const { return current(); }
    [[nodiscard]] QString descriptionText() const { return m_descriptionText; }

Q_SIGNALS:
    void descriptionTextChanged();

protected:
    [[nodiscard]] QString groupId() const override { return QStringLiteral("tone_option"); }
    [[nodiscard]] QString storedId(const CaptionOptionModel &stored) const override;
    void store(ModelManager &models, const QString &id) override;
    [[nodiscard]] qreal iconWidth(const OptionItem &) const override { return 24; }
    [[nodiscard]] QVariantMap cellExtras(const OptionItem &item) const override;
    void currentChanged(const OptionItem &item) override;

private:
    QString m_descriptionText;
};

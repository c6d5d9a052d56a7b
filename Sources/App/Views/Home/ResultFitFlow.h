#pragma once

#include "Services/Settings/StoredModels.h"

#include <QObject>

class AppServices;
class GenerateResultView;

// "Fit for X" on a results view (the home screen's and the history's): a red
// badge's tap becomes a rewrite by the caption fitter, after the allowance
// check when the fit counts against it; the rewrite lands in the page's
// editor as its edit (the results' owner saves it, with the network, as any
// edit). The closest of two tries that still does not fit is shown with its
// count in a notice.
class ResultFitFlow : public QObject
{
    Q_OBJECT
public:
    ResultFitFlow(AppServices &services, GenerateResultView &results, QObject *parent = nullptr);

    // The writing options of the captions shown: the rewrite keeps their
    // language, mood, emoji and hashtag choices.
    void setOptions(const CaptionOptionModel &options) { m_options = options; }

Q_SIGNALS:
    // A short message for a toast ("Still 12 characters over for X").
    void notice(const QString &message);
    // A failure for an alert.
    void failed(const QString &message);

private:
    void start(int page, const QString &network);
    void run(int page, const QString &network);

    AppServices &m_services;
    GenerateResultView &m_results;
    CaptionOptionModel m_options;
};

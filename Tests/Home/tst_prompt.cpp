/*
 * Checks the text that HomeViewModel composes from remote templates, option groups, countries and
 * the stored caption options. Before each test row init() builds a new TestApp and publishes a
 * fixed configuration. A test may then publish its own values over that, stores options through
 * setOptions() and compares the strings it reads back. Nothing waits between publishing and
 * reading, so the tests rely on accepted and stored values being visible at once.
 */
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/TestApp.h"
#include "Services/Generation/HomeViewModel.h"

#include <QTest>

namespace {
using Kind = HomeViewModel::OptionKind;

// Each token of the user template sits in its own lettered bracket, so an expected string shows
// which step filled what. The SYSTEM text appears in no expected prompt, so mixing up the two
// templates would fail.
const PromptConfigModel templates{
    QStringLiteral("SYSTEM replace_emoji"),
    QStringLiteral("[L:replace_option_length][T:replace_option_tone][A:replace_option_audience]"
                   "[E:replace_emoji][H:replace_hashtags][P:replace_prompt][G:replace_language]"),
    QStringLiteral("len=replace_length"),
    QStringLiteral("tone=replace_tone"),
    QStringLiteral("aud=replace_audience"),
};

// The order counts: missingToneGroupStillInsertsTheSentence() removes the tone group by its index.
// Only length has an entry for its automatic id; tone_auto and audience_auto are deliberately used
// without one.
QList<WritingOptionModel> optionGroups()
{
    return {
        {QStringLiteral("length_option"), QStringLiteral("Length"),
         {{QStringLiteral("length_auto"), QStringLiteral("Auto"), QStringLiteral("any"), QString()},
          {QStringLiteral("length_short"), QStringLiteral("Short"), QStringLiteral("1-2 sentences"), QString()}}},
        {QStringLiteral("tone_option"), QStringLiteral("Mood"),
         {{QStringLiteral("tone_funny"), QStringLiteral("Funny"), QStringLiteral("witty"), QStringLiteral("x")},
          // An option whose description carries a later token: replaced like the template's own.
          {QStringLiteral("tone_local"), QStringLiteral("Local"), QStringLiteral("in replace_language"), QString()}}},
        {QStringLiteral("audience_option"), QStringLiteral("Audience"),
         {{QStringLiteral("audience_family"), QStringLiteral("Family"), QStringLiteral("ignored"), QString()}}},
    };
}

// Name and language are derived from the id, so "us" gives "Name-us" and "Lang-us" and a result
// tells which entry matched. The order of the ids is kept, as matching depends on it.
QList<CountryModel> countries(const QStringList &ids)
{
    QList<CountryModel> list;
    for (const QString &id : ids)
        list.append({id, QStringLiteral("Name-") + id, QStringLiteral("Lang-") + id, QString()});
    return list;
}
} // namespace

class TestPrompt : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Taken anew in init() for each row, because the app it comes from is replaced; not to be used
    // after cleanup().
    HomeViewModel *m_viewModel = nullptr;

    // Replaces the stored options as a whole. The two flags come last here but first in the model,
    // and the four ids are all plain strings, so a swapped pair would still compile.
    void setOptions(const QString &length, const QString &tone, const QString &audience, const QString &country,
                    bool emoji, bool hashtags)
    {
        m_app->store().captionOption.set(CaptionOptionModel{emoji, hashtags, length, tone, audience, country, true});
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<TestApp>();
        RemoteConfigManager &config = m_app->services->remoteConfig();
        config.promptConfigPulisher().accept(templates);
        config.writingOptionPublisher().accept(optionGroups());
        // "us", which most rows store, is second on purpose: simply taking the first country would
        // give Lang-en and fail.
        config.countryListPublisher().accept(countries({QStringLiteral("en"), QStringLiteral("us")}));
        m_viewModel = &m_app->services->homeViewModel();
    }
    void cleanup() { m_app.reset(); }

    void composition_data()
    {
        QTest::addColumn<QStringList>("options"); // length, tone, audience, country, emoji, hashtags
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("expected");

        // length_auto has an entry with the description "any", yet its bracket stays empty just
        // like those of the ids without an entry. Not even "len=" is inserted.
        QTest::newRow("all automatic: option sentences empty, templates unused")
            << QStringList{"length_auto", "tone_auto", "audience_auto", "us", "0", "0"} << "beach day"
            << "[L:][T:][A:][E:No][H:No][P:beach day][G:Lang-us]";
        // The description follows the name in parentheses, as in "Short (1-2 sentences)"; the
        // audience's description, "ignored", must not show up.
        QTest::newRow("chosen options: length and tone with description, audience name only")
            << QStringList{"length_short", "tone_funny", "audience_family", "us", "1", "1"} << "x"
            << "[L:len=Short (1-2 sentences)][T:tone=Funny (witty)][A:aud=Family][E:With][H:With][P:x][G:Lang-us]";
        // Unlike the automatic choice, an unknown id keeps its sentence: replace_length becomes
        // empty and "len=" remains.
        QTest::newRow("unknown length id: the sentence with an empty option text")
            << QStringList{"length_huge", "tone_auto", "audience_auto", "us", "0", "1"} << ""
            << "[L:len=][T:][A:][E:No][H:With][P:][G:Lang-us]";
        // The tone sentence goes in as "tone=Local (in replace_language)", and the language step,
        // which runs after it, turns that into Lang-us.
        QTest::newRow("tokens inside an option text are replaced by later steps")
            << QStringList{"length_auto", "tone_local", "audience_auto", "us", "0", "0"} << "c"
            << "[L:][T:tone=Local (in Lang-us)][A:][E:No][H:No][P:c][G:Lang-us]";
        // Pins the order of the steps: the context goes in after the emoji step, so its
        // replace_emoji survives, but before the language step. Moving either step changes this
        // result.
        QTest::newRow("context: only the language token is replaced in it")
            << QStringList{"length_auto", "tone_auto", "audience_auto", "us", "1", "0"}
            << "say replace_language and replace_emoji"
            << "[L:][T:][A:][E:With][H:No][P:say Lang-us and replace_emoji][G:Lang-us]";
        // "fr" contains neither "en" nor "us"; the token is still removed rather than left in the
        // prompt.
        QTest::newRow("no country matches: empty language")
            << QStringList{"length_auto", "tone_auto", "audience_auto", "fr", "0", "0"} << ""
            << "[L:][T:][A:][E:No][H:No][P:][G:]";
    }

    void composition()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, context);
        QFETCH(QString, expected);
        // Needs all six entries in the order given in composition_data(); a flag is on only for
        // exactly "1".
        setOptions(options[0], options[1], options[2], options[3], options[4] == "1", options[5] == "1");
        QCOMPARE(m_viewModel->composeUserPrompt(context), expected);
    }

    void missingToneGroupStillInsertsTheSentence()
    {
        QList<WritingOptionModel> groups = optionGroups();
        groups.removeAt(1);
        m_app->services->remoteConfig().writingOptionPublisher().accept(groups);
        // tone_funny is not automatic, so its sentence is still wanted although no group can
        // supply the text.
        setOptions(QStringLiteral("length_auto"), QStringLiteral("tone_funny"), QStringLiteral("audience_auto"),
                   QStringLiteral("us"), false, false);
        QCOMPARE(m_viewModel->promptOptionText(Kind::tone, QStringLiteral("tone_funny")), QString());
        QVERIFY(m_viewModel->composeUserPrompt(QString()).startsWith(QStringLiteral("[L:][T:tone=][A:]")));
    }

    void everyOccurrenceIsReplaced()
    {
        PromptConfigModel twice = templates;
        // The last two tokens touch, so a replacement that relied on separators would fail here.
        twice.user = QStringLiteral("replace_emoji/replace_emoji/replace_emojireplace_emoji");
        m_app->services->remoteConfig().promptConfigPulisher().accept(twice);
        setOptions(QStringLiteral("length_auto"), QStringLiteral("tone_auto"), QStringLiteral("audience_auto"),
                   QStringLiteral("us"), true, false);
        QCOMPARE(m_viewModel->composeUserPrompt(QString()), QStringLiteral("With/With/WithWith"));
    }

    void emptyTemplatesGiveAnEmptyPrompt()
    {
        m_app->services->remoteConfig().promptConfigPulisher().accept(PromptConfigModel{});
        // The context is dropped too, since an empty template has no token to carry it.
        QCOMPARE(m_viewModel->composeUserPrompt(QStringLiteral("anything")), QString());
    }

    // A country matches when the stored value contains its id, and the first match in the list
    // wins, even over an exact one further down: with "us" before "usa", a stored "usa" gives
    // Lang-us.
    void languageMatchIsASubstringInListOrder_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("rowText");
        QTest::newRow("en then us, stored us") << QStringList{"en", "us"} << "us" << "Lang-us" << "Name-us - Lang-us";
        QTest::newRow("u then us, stored us: u wins") << QStringList{"u", "us"} << "us" << "Lang-u" << "Name-u - Lang-u";
        QTest::newRow("us then usa, stored usa: us wins") << QStringList{"us", "usa"} << "usa" << "Lang-us"
                                                          << "Name-us - Lang-us";
        // Every string contains the empty one, so without a special case this first entry would
        // win and give "Lang-".
        QTest::newRow("empty id never matches") << QStringList{"", "us"} << "us" << "Lang-us" << "Name-us - Lang-us";
        QTest::newRow("no countries") << QStringList{} << "us" << "" << "";
        QTest::newRow("case-sensitive") << QStringList{"US"} << "us" << "" << "";
    }

    void languageMatchIsASubstringInListOrder()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, stored);
        QFETCH(QString, language);
        QFETCH(QString, rowText);
        m_app->services->remoteConfig().countryListPublisher().accept(countries(ids));
        setOptions(QStringLiteral("length_auto"), QStringLiteral("tone_auto"), QStringLiteral("audience_auto"), stored,
                   false, false);
        // With true the language comes alone, as the prompt uses it; with false it follows the
        // country's name. Without a match both are empty.
        QCOMPARE(m_viewModel->selectedLanguageText(true), language);
        QCOMPARE(m_viewModel->selectedLanguageText(false), rowText);
    }
};

QTEST_GUILESS_MAIN(TestPrompt)
#include "tst_prompt.moc"

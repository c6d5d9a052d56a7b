// The configuration bundled into the app: read through the client from qrc:
// and by the manager exactly as a served one would be.
#include "ClientTesting.h"

#include "Services/RemoteConfig/Client/RemoteConfigClientImpl.h"
#include "Services/RemoteConfig/RemoteConfigManagerImpl.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/ConsoleSpy.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

// The tests share one manager that initTestCase() fills once. They only read from it, so their
// order does not matter.
class TestDefaultConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declaration order counts: the client is built on the network manager, and the manager on the
    // store and the client. Members are destroyed in reverse, so each goes before what it was
    // built on.
    QNetworkAccessManager m_network;
    std::unique_ptr<UserDefaultService> m_store;
    std::unique_ptr<RemoteConfigClientImpl> m_client;
    std::unique_ptr<RemoteConfigManagerImpl> m_manager;

    // A copy: the relay hands out values, and a pointer into one would dangle.
    [[nodiscard]] std::optional<WritingOptionModel> group(const QString &id) const
    {
        // An unknown id gives nullopt, so callers check the result before they dereference it.
        const QList<WritingOptionModel> groups = m_manager->writingOptionPublisher().value();
        for (const WritingOptionModel &g : groups)
            if (g.id == id)
                return g;
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set up before the client and the manager, so that what they print while loading is there
        // for the check at the end.
        ConsoleSpy quiet;
        // Preferences and client storage both lie in the temporary folder, so values left by
        // another run cannot pass for the bundled ones.
        m_store = std::make_unique<UserDefaultService>(m_dir.filePath(QStringLiteral("prefs")));
        RemoteConfigClientOptions options;
        options.source = QUrl(QStringLiteral("qrc:/config/default_config.json"));
        options.storageFolder = m_dir.filePath(QStringLiteral("storage"));
        m_client = std::make_unique<RemoteConfigClientImpl>(m_network, options);
        m_manager = std::make_unique<RemoteConfigManagerImpl>(*m_store, *m_client);
        // The configuration arrives through the event loop, which this macro keeps running until
        // the flag is set. The other tests depend on it; Qt Test does not run them when
        // initTestCase() fails.
        QTRY_COMPARE(m_manager->didGetConfigPublisher().value(), true);
        QVERIFY(quiet.linesStartingWith(QStringLiteral("Error: ")).isEmpty());
    }

    void shipsNoSecretButAWorkingServiceSetting()
    {
        // A key in the bundled document would be shipped with each copy of the app.
        QCOMPARE(m_manager->apiKeyPublisher().value(), QString());
        QCOMPARE(m_manager->isUsingLocalKeyPublisher().value(), false);
        // QUrl accepts a bare word as a valid relative URL, so the check of the path that follows
        // is the stricter one.
        QVERIFY(QUrl(m_manager->apiEndpointPublisher().value()).isValid());
        QVERIFY(m_manager->apiEndpointPublisher().value().endsWith(QLatin1String("/v1/chat/completions")));
        QVERIFY(!m_manager->serverModelPublisher().value().isEmpty());
        // All four numbers are fixed here, so changing a limit in the document means changing this
        // line. The outer parentheses stop the macro from splitting its arguments at the commas in
        // the braces.
        QCOMPARE(m_manager->limitConfigPublisher().value(), (LimitConfigModel{280, 5, 1568, 1568}));
        QCOMPARE(m_manager->obConfigPublisher().value().version, QStringLiteral("onboarding_v1"));
        // Only the sign is checked, so the limit can be tuned in the document without touching the
        // test.
        QVERIFY(m_manager->usageConfigPublisher().value().daily_limit > 0);
        const RatingPopupModel rating = m_manager->ratingConfigPublisher().value();
        QVERIFY(rating.home.enable && rating.call_api.enable && rating.call_api.count > 0);
    }

    void promptsUseEveryToken()
    {
        const PromptConfigModel prompt = m_manager->promptConfigPulisher().value();
        QVERIFY(!prompt.systemt.isEmpty());
        // The token doubles as the failure message, which then names the one that is missing from
        // the user prompt.
        for (const char *token : {"replace_option_length", "replace_option_tone", "replace_option_audience",
                                  "replace_emoji", "replace_hashtags", "replace_prompt", "replace_language"})
            QVERIFY2(prompt.user.contains(QLatin1String(token)), token);
        // There are two levels of token: the user prompt holds replace_option_length, the length
        // text holds replace_length. Neither name contains the other, so one cannot satisfy the
        // check meant for the other.
        QVERIFY(prompt.length.contains(QLatin1String("replace_length")));
        QVERIFY(prompt.tone.contains(QLatin1String("replace_tone")));
        QVERIFY(prompt.audience.contains(QLatin1String("replace_audience")));
        // "With" / "No" go in front of these words.
        QVERIFY(prompt.user.contains(QLatin1String("replace_emoji emojis")));
        QVERIFY(prompt.user.contains(QLatin1String("replace_hashtags hashtags")));
        // The reply format the generation flow decodes.
        QVERIFY((prompt.systemt + prompt.user).contains(QLatin1String(R"({"data":[{"describe":)")));
        QVERIFY(!prompt.systemt.contains(QLatin1String("replace_"))); // sent as it is, never substituted
    }

    void optionGroups()
    {
        const QList<WritingOptionModel> groups = m_manager->writingOptionPublisher().value();
        // An added group fails here even if it is well formed.
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups.first().id, QStringLiteral("length_option")); // the Length menu takes the first group
        for (const WritingOptionModel &g : groups)
            for (const OptionItem &item : g.data)
                QVERIFY2(!item.id.isEmpty() && !item.name.isEmpty() && !item.description.isEmpty() && !item.icon.isEmpty(),
                         qPrintable(item.id));

        QVERIFY(group(QStringLiteral("length_option")).has_value());
        // The check above returns from the test when the group is absent, so the arrow is only
        // reached with a value.
        QCOMPARE(group(QStringLiteral("length_option"))->data.first().id, QStringLiteral("length_auto"));
        QVERIFY(group(QStringLiteral("length_option"))->data.size() >= 4);

        const std::optional<WritingOptionModel> tones = group(QStringLiteral("tone_option"));
        QVERIFY(tones && tones->data.size() >= 4);
        QCOMPARE(tones->data.first().id, QStringLiteral("tone_auto"));
        QCOMPARE(tones->data.first().icon, QStringLiteral("wand.and.stars"));
        // mid(1) skips tone_auto, whose icon is a dotted symbol name of 14 characters. The size
        // counts UTF-16 units, so an emoji outside the basic plane uses two of the four.
        for (const OptionItem &tone : tones->data.mid(1)) // a short text in a 24-point label
            QVERIFY2(tone.icon.size() <= 4 && !tone.icon.contains(QLatin1Char('.')), qPrintable(tone.id));

        const std::optional<WritingOptionModel> audiences = group(QStringLiteral("audience_option"));
        QVERIFY(audiences);
        QStringList ids;
        QStringList icons;
        for (const OptionItem &item : audiences->data) {
            ids << item.id;
            icons << item.icon;
        }
        // Both lists are compared whole and in order, and the same position belongs to the same
        // option: audience_friends goes with person.2. A new or moved option needs both lists
        // changed.
        QCOMPARE(ids, (QStringList{"audience_auto", "audience_friends", "audience_followers", "audience_social_media",
                                   "audience_close_friends", "audience_professional_network", "audience_family",
                                   "audience_anyone"}));
        QCOMPARE(icons, (QStringList{"sparkles", "person.2", "person.3", "globe", "heart", "briefcase", "house",
                                     "person.crop.circle"}));
    }

    void countries()
    {
        const QList<CountryModel> countries = m_manager->countryListPublisher().value();
        // A lower bound only, so countries can be added freely.
        QVERIFY(countries.size() >= 30);
        QCOMPARE(countries.first().id, QStringLiteral("us")); // the stored default
        QCOMPARE(countries.first().language, QStringLiteral("English"));
        // Each ordered pair of ids is compared, so a clash is found whichever of the two comes
        // first. With "in" and "fin", for example, the pair fails because the second contains the
        // first. Two equal ids fail as well, since only i == j is exempt.
        for (qsizetype i = 0; i < countries.size(); ++i) {
            const CountryModel &c = countries[i];
            // Ids must be lower case as well as non-empty; the id itself is printed to find the
            // culprit.
            QVERIFY2(!c.id.isEmpty() && c.id == c.id.toLower(), qPrintable(c.id));
            QVERIFY2(!c.name.isEmpty() && !c.language.isEmpty() && !c.flag.isEmpty(), qPrintable(c.id));
            // Ids are matched as substrings of the stored id in list order: none may
            // contain another, or the earlier one would answer for the later.
            for (qsizetype j = 0; j < countries.size(); ++j)
                QVERIFY2(i == j || !countries[j].id.contains(c.id), qPrintable(c.id + QLatin1String(" in ") + countries[j].id));
        }
    }
};

QTEST_GUILESS_MAIN(TestDefaultConfig)
#include "tst_defaultconfig.moc"

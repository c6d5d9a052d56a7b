/*
 * Drives the tone, audience and language pickers through their controllers. A test feeds option
 * groups or countries into the remote configuration, presents a picker over a home screen, taps,
 * and then compares the store with the ids gathered in m_published. The app, the navigation
 * controller and that list are built anew for each test, and the stored choice is set before the
 * picker is presented, because the picker selects from it when it opens. Throttled taps are tested
 * by moving the app's scheduler forward by hand.
 */
#include "Bases/NavigationController.h"
#include "Services/Options/ModelManager.h"
#include "Services/RemoteConfig/RemoteConfigManager.h"
#include "Services/Settings/UserDefaultService.h"
#include "Support/TestApp.h"
#include "Views/Home/HomeViewController.h"
#include "Views/Modal/LanguageFilter.h"
#include "Views/Modal/LanguageModal.h"
#include "Views/Modal/TargetAudienceModal.h"
#include "Views/Modal/ToneOptionModal.h"

#include <QTest>

namespace {
// The third field is made from the name, so "Funny" gives "Funny captions" and the picker's
// description reads "Funny: Funny captions". The default icon is for tests that do not look at it.
OptionItem option(const QString &id, const QString &name, const QString &icon = QStringLiteral("x"))
{
    return OptionItem{id, name, name + QStringLiteral(" captions"), icon};
}

// The length group comes first so that a picker has to find its own group by id; taking the first
// one would show "length_auto".
QList<WritingOptionModel> groups(const QString &groupId, const QList<OptionItem> &items)
{
    return {WritingOptionModel{QStringLiteral("length_option"), QStringLiteral("Length"), {option("length_auto", "Auto")}},
            WritingOptionModel{groupId, QStringLiteral("Group"), items}};
}

// Tests tap by position: 0 is auto, 1 is funny, 2 is chill. The first id is also the one a fresh
// store holds, which several tests rely on.
const QList<OptionItem> tones = {option("tone_auto", "Auto", "wand.and.stars"), option("tone_funny", "Funny", "F"),
                                 option("tone_chill", "Chill", "C")};

// The order is part of the expected results. Two names share "United", one language is the only
// "British", and one name has a letter outside ASCII, which gives the filter cases something to
// tell apart.
QList<CountryModel> countries()
{
    return {CountryModel{"us", "United States", "English", "🇺🇸"},
            CountryModel{"gb", "United Kingdom", "British English", "🇬🇧"},
            CountryModel{"es", "Spain", "Spanish", "🇪🇸"},
            CountryModel{"tr", "Türkiye", "Turkish", "🇹🇷"}};
}
} // namespace

// The pickers' controllers without a window: what they show, store and publish.
class TestPickers : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    // Declared after m_app, so it is destroyed first if cleanup() did not run: its controllers
    // were built on the app's services.
    std::unique_ptr<NavigationController> m_nav;
    QStringList m_published; // what the model manager announced, in order

    RemoteConfigManager &config() { return m_app->services->remoteConfig(); }

    // A home screen with the picker presented over it, as the app does it.
    template <typename Picker>
    QPointer<Picker> present()
    {
        // Only the first picker of a test needs a home screen under it. When one is already on the
        // stack, as on reopening, the new one is deleted and never pushed.
        auto *home = new BaseViewController(*m_app->services);
        if (!m_nav->topViewController())
            m_nav->push(home, false);
        else
            delete home;
        // The pointer turns null when the picker is destroyed, which is how tests see that a sheet
        // was both dismissed and released.
        QPointer<Picker> picker = new Picker(*m_app->services);
        m_nav->present(picker, Picker::SheetTopInset, false);
        return picker;
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<TestApp>();
        m_nav = std::make_unique<NavigationController>();
        m_published.clear();
        ModelManager &models = m_app->services->modelManager();
        // All three announcements land in one list, so a test sees their order and any extra one,
        // but not which publisher an id came from.
        for (auto *relay : {&models.updateOptionTonePublisher(), &models.updateOptionTargetAudiencesPublisher(),
                            &models.updateOptionLanguagePublisher()})
            (void)relay->subscribe([this](const QString &id) {
                // Empty ids do not count as announcements, so an empty m_published says only that
                // no real id was sent.
                if (!id.isEmpty())
                    m_published << id;
            });
    }
    void cleanup()
    {
        // The reverse of init(): the controllers go while the services they were built on still
        // exist.
        m_nav.reset();
        m_app.reset();
    }

    void toneOpensOnTheStoredOption_data()
    {
        QTest::addColumn<QList<WritingOptionModel>>("optionGroups");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("current"); // empty: none
        QTest::addColumn<QString>("description");
        QTest::newRow("stored option") << groups("tone_option", tones) << "tone_funny" << 3 << "tone_funny"
                                       << "Funny: Funny captions";
        // The items are there, but under the audience group's id, so the tone picker must end up
        // with none of them.
        QTest::newRow("no tone group") << groups("audience_option", tones) << "tone_funny" << 0 << "" << "";
        QTest::newRow("empty group") << groups("tone_option", {}) << "tone_funny" << 0 << "" << "";
        // The list is still shown in full; the picker does not fall back to the first option.
        QTest::newRow("stored id matches nothing") << groups("tone_option", tones) << "tone_gone" << 3 << "" << "";
    }

    void toneOpensOnTheStoredOption()
    {
        QFETCH(QList<WritingOptionModel>, optionGroups);
        QFETCH(QString, stored);
        QFETCH(int, count);
        QFETCH(QString, current);
        QFETCH(QString, description);
        // Set before the picker exists, so that it opens on this id.
        m_app->store().captionOption.change([&stored](CaptionOptionModel &m) { m.toneId = stored; });
        config().writingOptionPublisher().accept(optionGroups);
        auto picker = present<ToneOptionModal>();
        QTRY_COMPARE(picker->toneData().size(), count);
        // tone() is null while nothing is current; mapping that to an empty string lets one column
        // cover both outcomes.
        QCOMPARE(picker->tone() ? picker->tone()->id : QString(), current);
        QCOMPARE(picker->descriptionText(), description);
        QCOMPARE(picker->hasCurrent(), !current.isEmpty());
        QCOMPARE(picker->cells().size(), count);

        // "Save" with nothing current does nothing, and the sheet stays.
        if (current.isEmpty()) {
            picker->saveTapped();
            QVERIFY(!picker.isNull());
            QVERIFY(m_published.isEmpty());
        }
        // A tap makes an option current (the empty cells fill in); nothing is stored.
        if (count > 0) {
            // Position 2 is chill in each case that has items, including the one where the stored
            // id matched nothing.
            picker->itemTapped(2);
            QCOMPARE(picker->tone()->id, QStringLiteral("tone_chill"));
            QVERIFY(picker->hasCurrent());
            QCOMPARE(picker->descriptionText(), QStringLiteral("Chill: Chill captions"));
            QCOMPARE(picker->cells()[2].toMap().value("current").toBool(), true);
            QCOMPARE(m_app->store().captionOption.get().toneId, stored);
        }
    }

    void tapsThenDismissStoreNothing()
    {
        config().writingOptionPublisher().accept(groups("tone_option", tones));
        auto picker = present<ToneOptionModal>();
        QTRY_VERIFY(picker->hasCurrent());
        picker->itemTapped(1);
        picker->itemTapped(2);
        m_nav->sheetDidClose(); // dragged down
        // Checked without waiting: closing the sheet has to release the picker before the call
        // returns.
        QVERIFY(picker.isNull());
        // The test stored nothing itself, so this is the value the app started with.
        QCOMPARE(m_app->store().captionOption.get().toneId, QStringLiteral("tone_auto"));
        QVERIFY(m_published.isEmpty());
        // Reopened: the stored option is current again.
        auto again = present<ToneOptionModal>();
        QTRY_COMPARE(again->tone()->id, QStringLiteral("tone_auto"));
    }

    void saveStoresPublishesAndCloses_data()
    {
        QTest::addColumn<int>("tap");
        QTest::addColumn<QString>("id");
        QTest::newRow("a new option") << 1 << "tone_funny";
        // Choosing what is already stored is not skipped: it is announced and closes the sheet
        // like a change.
        QTest::newRow("the stored one again") << 0 << "tone_auto";
    }

    void saveStoresPublishesAndCloses()
    {
        QFETCH(int, tap);
        QFETCH(QString, id);
        config().writingOptionPublisher().accept(groups("tone_option", tones));
        auto picker = present<ToneOptionModal>();
        QTRY_VERIFY(picker->hasCurrent());
        picker->itemTapped(tap);
        picker->saveTapped();
        QCOMPARE(m_app->store().captionOption.get().toneId, id);
        // Compares the whole list, so a second announcement would fail as well as a wrong id.
        QCOMPARE(m_published, QStringList{id});
        QVERIFY(picker.isNull()); // dismissed and released
    }

    // The first save acts at once with auto. The save with funny is held, and the one with chill
    // takes its place, so after 200 on the scheduler the list is auto, chill, and funny is never
    // announced.
    void twoSavesWithinTheWindowActAtMostTwice()
    {
        config().writingOptionPublisher().accept(groups("tone_option", tones));
        // On the stack rather than presented: "Save" cannot close it, so every tap that acts is seen.
        auto *picker = new ToneOptionModal(*m_app->services);
        m_nav->push(picker, false);
        QTRY_VERIFY(picker->hasCurrent());
        picker->saveTapped();
        picker->itemTapped(1);
        picker->saveTapped();
        picker->itemTapped(2);
        picker->saveTapped(); // replaces the held tap
        QCOMPARE(m_published, QStringList{"tone_auto"});
        // One step short of the window's end: at 199 the held tap must still wait, and the next
        // step to 200 lets it through.
        m_app->scheduler.advance(199);
        QCOMPARE(m_published.size(), 1);
        m_app->scheduler.advance(1);
        QCOMPARE(m_published, (QStringList{"tone_auto", "tone_chill"}));
    }

    // Two new lists arrive after unsaved taps. The first still has the stored id, so the selection
    // returns to it; the second has neither the stored nor the current id, so the selection is
    // left alone.
    void aNewListReselectsTheStoredOption()
    {
        m_app->store().captionOption.change([](CaptionOptionModel &m) { m.toneId = QStringLiteral("tone_funny"); });
        config().writingOptionPublisher().accept(groups("tone_option", tones));
        auto picker = present<ToneOptionModal>();
        QTRY_COMPARE(picker->tone()->id, QStringLiteral("tone_funny"));
        picker->itemTapped(2);
        // The stored option returns under a new name, so the check below can tell the item of the
        // new list from the old one with the same id.
        config().writingOptionPublisher().accept(groups("tone_option", {option("tone_funny", "Funnier"), option("tone_new", "New")}));
        QTRY_COMPARE(picker->toneData().size(), 2);
        QCOMPARE(picker->tone()->name, QStringLiteral("Funnier")); // the unsaved tap is gone
        // Makes "tone_new" current without saving; the store still says "tone_funny", which the
        // next list lacks.
        picker->itemTapped(1);
        config().writingOptionPublisher().accept(groups("tone_option", {option("tone_other", "Other")}));
        QTRY_COMPARE(picker->toneData().size(), 1);
        QCOMPARE(picker->tone()->id, QStringLiteral("tone_new")); // stored id absent: the current one stays
    }

    void autoShowsASymbolEveryOtherOptionItsText()
    {
        config().writingOptionPublisher().accept(groups("tone_option", tones));
        auto picker = present<ToneOptionModal>();
        QTRY_VERIFY(picker->hasCurrent());
        const QVariantList cells = picker->cells();
        for (const QVariant &value : cells) {
            const QVariantMap cell = value.toMap();
            const bool isAuto = cell.value("id") == QLatin1String("tone_auto");
            QCOMPARE(cell.value("showsSymbol").toBool(), isAuto);
            QCOMPARE(cell.value("showsText").toBool(), !isAuto);
        }
        // 24 for the icon, 32 of padding, the name in 17 regular; 40 high.
        const QVariantMap funny = cells[1].toMap();
        // 56 is the 24 of the icon plus the 32 of padding; the text part is asked of the modal, as
        // it depends on the font.
        QCOMPARE(funny.value("width").toReal(), OptionGridModal::labelWidth("Funny") + 56);
        QCOMPARE(funny.value("height").toReal(), 40.0);
    }

    void audienceIconsFollowTheirIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::newRow("auto") << "audience_auto" << QColor(255, 220, 109) << 24.0 << 24.0;
        QTest::newRow("friends") << "audience_friends" << QColor(255, 220, 109) << 24.0 << 19.0;
        QTest::newRow("followers") << "audience_followers" << QColor(236, 255, 119) << 19.0 << 19.0;
        QTest::newRow("social media") << "audience_social_media" << QColor(44, 206, 146) << 19.0 << 19.0;
        QTest::newRow("close friends") << "audience_close_friends" << QColor(255, 114, 54) << 23.0 << 19.0;
        QTest::newRow("professional") << "audience_professional_network" << QColor(54, 158, 255) << 23.0 << 19.0;
        QTest::newRow("family") << "audience_family" << QColor(252, 119, 255) << 28.0 << 19.0;
        QTest::newRow("anyone") << "audience_anyone" << QColor(153, 153, 153) << 34.0 << 19.0;
        // An id without an entry still gets a cell: a transparent icon 1 wide, so the cell is the
        // label plus 33.
        QTest::newRow("unknown") << "audience_pets" << QColor(Qt::transparent) << 1.0 << 19.0;
        QTest::newRow("case matters") << "Audience_Auto" << QColor(Qt::transparent) << 1.0 << 19.0;
    }

    void audienceIconsFollowTheirIds()
    {
        QFETCH(QString, id);
        QFETCH(QColor, tint);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        // The group holds just the id under test, and the next line stores it, so it is current on
        // opening and "Save" works without a tap.
        config().writingOptionPublisher().accept(groups("audience_option", {option(id, "Name", "person")}));
        m_app->store().captionOption.change([&id](CaptionOptionModel &m) { m.targetAudienceId = id; });
        auto picker = present<TargetAudienceModal>();
        QTRY_VERIFY(picker->hasCurrent());
        const QVariantMap cell = picker->cells().constFirst().toMap();
        QCOMPARE(cell.value("tint").value<QColor>(), tint);
        QCOMPARE(cell.value("iconWidth").toReal(), width);
        QCOMPARE(cell.value("iconHeight").toReal(), height);
        QCOMPARE(cell.value("width").toReal(), OptionGridModal::labelWidth("Name") + 32 + width);
        picker->saveTapped();
        QCOMPARE(m_app->store().captionOption.get().targetAudienceId, id);
        QCOMPARE(m_published, QStringList{id});
    }

    // The text searched is the one a row shows, such as "Spain - Spanish". That is why a lone
    // space or hyphen finds every country and "n - sp" finds only Spain, while the id and the flag
    // find nothing.
    void languageFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("empty: all") << "" << QStringList{"us", "gb", "es", "tr"};
        QTest::newRow("lower case") << "united" << QStringList{"us", "gb"};
        QTest::newRow("upper case") << "UNITED" << QStringList{"us", "gb"};
        QTest::newRow("a space: all") << " " << QStringList{"us", "gb", "es", "tr"};
        QTest::newRow("a hyphen: all") << "-" << QStringList{"us", "gb", "es", "tr"};
        QTest::newRow("across the separator") << "n - sp" << QStringList{"es"};
        QTest::newRow("language only") << "british" << QStringList{"gb"};
        QTest::newRow("non-ASCII, any case") << "TÜRK" << QStringList{"tr"};
        QTest::newRow("not the id") << "gb" << QStringList{};
        QTest::newRow("not the flag") << "🇪🇸" << QStringList{};
        QTest::newRow("not contiguous") << "unitedkingdom" << QStringList{};
    }

    void languageFilter()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QStringList found;
        for (const CountryModel &country : LanguageFilter::filter(countries(), text))
            found << country.id;
        // Compared as lists, so the filter must also keep the order it was given.
        QCOMPARE(found, ids);
    }

    void languageSearchesStoresAndCloses()
    {
        config().countryListPublisher().accept(countries());
        m_app->store().captionOption.change([](CaptionOptionModel &m) { m.countryId = QStringLiteral("es"); });
        auto picker = present<LanguageModal>();
        QCOMPARE(picker->filteredData().size(), 4); // whole list, nothing marked
        QCOMPARE(picker->rows().constFirst().toMap().value("text").toString(), QStringLiteral("United States - English"));
        picker->setSearchText(QStringLiteral("uni"));
        QCOMPARE(picker->filteredData().size(), 2);
        // A new list only redraws; the rows change with the next search text.
        config().countryListPublisher().accept(countries().mid(0, 1));
        // The new list has one country, yet the two rows found for "uni" stay until the text
        // changes.
        QCOMPARE(picker->filteredData().size(), 2);
        picker->setSearchText(QString());
        // Clearing the text filters again, now over the one-country list, hence 1 and not 4.
        QCOMPARE(picker->filteredData().size(), 1);
        config().countryListPublisher().accept(countries());
        picker->setSearchText(QStringLiteral("spain"));
        // The row counts within the filtered list: row 0 is Spain here, while in the whole list it
        // would be the United States. There is no "Save" in this picker; the tap itself stores,
        // publishes and closes.
        picker->rowTapped(0); // the stored one: still stored and published
        QCOMPARE(m_app->store().captionOption.get().countryId, QStringLiteral("es"));
        QCOMPARE(m_published, QStringList{"es"});
        QVERIFY(picker.isNull());
    }

    void everyPickerRefreshesTheAllowanceWhenItAppears()
    {
        config().writingOptionPublisher().accept(groups("tone_option", tones));
        // Read before the first picker, so the home screen pushed with it falls within the count
        // too and must add nothing to the three.
        const int before = m_app->timeClient().fetches;
        present<ToneOptionModal>();
        m_nav->dismissPresented(false);
        present<TargetAudienceModal>();
        m_nav->dismissPresented(false);
        present<LanguageModal>();
        QTRY_COMPARE(m_app->timeClient().fetches, before + 3);
    }

    void homeRowsOpenTheirPickers()
    {
        auto *home = new HomeViewController(*m_app->services);
        m_nav->push(home, false);
        home->toneRowTapped();
        // The cast gives null both for another kind of controller and for none at all, so one
        // check covers the wrong picker and no picker.
        QVERIFY(qobject_cast<ToneOptionModal *>(m_nav->presentedViewController()));
        m_nav->dismissPresented(false);
        // Moves the scheduler on, so that the next row tap does not come at the same moment as the
        // last.
        m_app->scheduler.advance(300);
        home->audienceRowTapped();
        QVERIFY(qobject_cast<TargetAudienceModal *>(m_nav->presentedViewController()));
        m_nav->dismissPresented(false);
        m_app->scheduler.advance(300);
        home->languageRowTapped();
        QVERIFY(qobject_cast<LanguageModal *>(m_nav->presentedViewController()));
    }
};

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"

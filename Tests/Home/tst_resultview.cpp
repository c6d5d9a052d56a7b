// The results' descriptions strip and "Fit for …" as GenerateResultView
// keeps them: which page shows, what is shown and edited, what is saved.

#include "Support/TestData.h"
#include "Views/Home/GenerateResultView.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The first photo has a description and the second an empty one, so one counts as missing. The
// empty third list means that nothing has been edited yet.
ResultAltTexts twoPhotos()
{
    return ResultAltTexts{true,
                          {QStringLiteral("A red tram on a steep street"), QString()},
                          {},
                          {QStringLiteral("image://photos/a"), QStringLiteral("image://photos/b")}};
}

// An id that isn't found gives an empty map, whose values read as an empty string or false. A
// check that something is not fixable therefore also holds when the badge is absent.
QVariantMap badge(const QVariantList &badges, const QString &id)
{
    for (const QVariant &b : badges)
        if (b.toMap().value(QStringLiteral("id")) == id)
            return b.toMap();
    return {};
}
} // namespace

// Each test builds its own view and fills it through showResults() where it needs results, so no
// state passes between tests. Signal spies count what the view asks its owner to save or do.
class TestResultView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The page is -1 while the captions show, otherwise the index of the photo whose description
    // is open. Asking for the open photo again closes it.
    void theStripShowsEachPhotosDescription()
    {
        GenerateResultView view;
        view.showResults(captionsData({"One"}), {}, twoPhotos());
        QVERIFY(view.altTextAsked());
        QCOMPARE(view.photoSources().size(), 2);
        QCOMPARE(view.shownAltTexts(), (QStringList{"A red tram on a steep street", ""}));
        QCOMPARE(view.missingAltTexts(), 1);
        QCOMPARE(view.altPage(), -1);

        // Created after the first showResults(), so it counts only the changes made from here on.
        QSignalSpy pages(&view, &GenerateResultView::altPageChanged);
        view.showAltText(1);
        QCOMPARE(view.altPage(), 1);
        view.showAltText(0);
        QCOMPARE(view.altPage(), 0);
        view.showAltText(0); // the photo shown: back to the captions
        QCOMPARE(view.altPage(), -1);
        view.showAltText(2); // no such photo
        view.showAltText(-1);
        QCOMPARE(view.altPage(), -1);
        // The changes to 1, to 0 and back to -1; the two calls with an index out of range emitted
        // nothing.
        QCOMPARE(pages.size(), 3);
        view.showAltText(1);
        view.showResults(captionsData({"Two"}), {}, twoPhotos()); // new results: the captions first
        QCOMPARE(view.altPage(), -1);
    }

    // An edit shows at once but is announced for saving only when typing ends, when pending edits
    // are committed or when it is reverted.
    void descriptionsAreEditedAsCaptionsAre()
    {
        GenerateResultView view;
        view.showResults(captionsData({"One"}), {}, twoPhotos());
        QSignalSpy saved(&view, &GenerateResultView::altEditCommitted);
        view.setEditedAltText(1, QStringLiteral("Two boats"));
        // An edit counts as a description, so filling the empty second one leaves none missing.
        QCOMPARE(view.missingAltTexts(), 0);
        QCOMPARE(view.editedAltTexts(), (QVariantList{false, true}));
        QVERIFY(saved.isEmpty()); // saved when the typing ends
        view.finishAltEditing(1);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.last().first().toInt(), 1);
        QCOMPARE(view.altEditAt(1), QStringLiteral("Two boats"));

        // No finishAltEditing() follows, so it is commitPending() that has to announce this edit.
        view.setEditedAltText(0, QStringLiteral("A tram"));
        view.commitPending(); // closing mid-edit keeps it
        QCOMPARE(saved.size(), 2);
        view.revertAltText(0);
        QCOMPARE(view.shownAltTextAt(0), QStringLiteral("A red tram on a steep street"));
        // Null stands for no edit at all, which a comparison with an empty string would not tell
        // apart from an edit that cleared the text.
        QVERIFY(view.altEditAt(0).isNull());
        // Reverting saves immediately, without a finishAltEditing(); a second revert finds no edit
        // and stays silent.
        QCOMPARE(saved.size(), 3);
        view.revertAltText(0); // nothing to revert
        QCOMPARE(saved.size(), 3);

        // As the history has them: edits come back, equal ones are none.
        view.showResults(captionsData({"One"}), {},
                         ResultAltTexts{true, {"A", "B"}, {"A", "B, edited"}, {"image://a", "image://b"}});
        // The stored edit "A" equals the description "A" and so is dropped, while "B, edited"
        // differs from "B" and is kept.
        QCOMPARE(view.editedAltTexts(), (QVariantList{false, true}));
        QCOMPARE(view.shownAltTexts(), (QStringList{"A", "B, edited"}));
    }

    // With the description argument left out there are no photos to open, so showAltText(0) is out
    // of range and the captions stay.
    void withoutDescriptionsAskedThereIsNoStrip()
    {
        GenerateResultView view;
        view.showResults(captionsData({"One"}));
        QVERIFY(!view.altTextAsked());
        QVERIFY(view.photoSources().isEmpty());
        QCOMPARE(view.missingAltTexts(), 0);
        view.showAltText(0);
        QCOMPARE(view.altPage(), -1);
    }

    void descriptionsFitByTheirOwnLimits()
    {
        GenerateResultView view;
        QStringList ids;
        for (const QVariant &b : view.altTextBadges(QString(600, QLatin1Char('a'))))
            ids << b.toMap().value(QStringLiteral("id")).toString();
        // The badges come in this fixed order, and just these networks get one for a description.
        QCOMPARE(ids, (QStringList{"x", "instagram", "bluesky", "mastodon", "pinterest"}));
        // The badge tells the excess: 600 characters are 100 over a limit of 500. Being too long
        // does not make a description fixable.
        QCOMPARE(badge(view.altTextBadges(QString(600, QLatin1Char('a'))), "pinterest").value("text").toString(),
                 QStringLiteral("+100"));
        QVERIFY(!badge(view.altTextBadges(QString(600, QLatin1Char('a'))), "pinterest").value("fixable").toBool());
    }

    // Follows one rewrite from the tap through the request and the applied text to the revert,
    // then restores one from the history.
    void aRewriteBecomesThePagesEdit()
    {
        GenerateResultView view;
        // 300 characters are too long for X but fit Instagram, so a single caption covers both
        // kinds of badge.
        const QString caption(300, QLatin1Char('c'));
        view.showResults(captionsData({caption, "Short"}));
        QVERIFY(!badge(view.lengthBadges(caption), "x").value("fixable").toBool()); // not until rewrites are offered
        QSignalSpy asked(&view, &GenerateResultView::fitRequested);
        view.fitTapped(0, QStringLiteral("x"));
        QVERIFY(asked.isEmpty());

        view.setFitAvailable(true);
        QVERIFY(badge(view.lengthBadges(caption), "x").value("fixable").toBool());
        QVERIFY(!badge(view.lengthBadges(caption), "instagram").value("fixable").toBool()); // it fits there
        view.fitTapped(0, QStringLiteral("x"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.last(), (QVariantList{0, QStringLiteral("x")}));
        // Marks page 0 as being rewritten; until that is cleared, a tap on another page makes no
        // request either.
        view.setFitting(0, QStringLiteral("x"));
        view.fitTapped(1, QStringLiteral("x")); // one at a time
        QCOMPARE(asked.size(), 1);

        QSignalSpy saved(&view, &GenerateResultView::editCommitted);
        QSignalSpy editor(&view, &GenerateResultView::editorRequested);
        // Page -1 with an empty network ends the rewriting before its result is applied.
        view.setFitting(-1, QString());
        view.applyFit(0, QStringLiteral("A shorter caption"), QStringLiteral("x"));
        QCOMPARE(view.shownCaptionAt(0), QStringLiteral("A shorter caption"));
        // The rewrite is kept as an edit beside the caption, which is what lets revert() bring the
        // original back.
        QCOMPARE(view.captionAt(0), caption);
        QCOMPARE(view.fittedForAt(0), QStringLiteral("x"));
        QCOMPARE(view.fittedForNames(), (QStringList{"X", ""}));
        // Applying a rewrite saves it at once and asks for the editor on its page, with no typing
        // needed.
        QCOMPARE(saved.size(), 1);
        QCOMPARE(editor.size(), 1);
        QCOMPARE(editor.last().first().toInt(), 0);

        // Typed on further, it is still the rewrite for X; reverted, the caption is back.
        view.setEditedText(0, QStringLiteral("A shorter caption!"));
        QCOMPARE(view.fittedForAt(0), QStringLiteral("x"));
        view.revert(0);
        QCOMPARE(view.shownCaptionAt(0), caption);
        QVERIFY(view.fittedForAt(0).isEmpty());
        // One save from applyFit() and one from revert(); the typing in between was never finished
        // and added none.
        QCOMPARE(saved.size(), 2);

        // A "rewrite" the same as the caption is no edit.
        view.applyFit(1, QStringLiteral("Short"), QStringLiteral("threads"));
        // Neither the edit nor the network "threads" is kept, since a network is only recorded
        // together with an edit.
        QVERIFY(view.editAt(1).isNull());
        QVERIFY(view.fittedForAt(1).isEmpty());

        // From the history: the network comes back with its edit only.
        view.showResults(captionsData({caption, "Short"}), {"Fitted", QString()}, {}, {"x", "threads"});
        QCOMPARE(view.fittedForAt(0), QStringLiteral("x"));
        // The second page has a null edit, so its stored "threads" is ignored.
        QVERIFY(view.fittedForAt(1).isEmpty());
        QCOMPARE(view.fittingPage(), -1);
    }
};

// No application object is created, so the view's signals have to reach the spies directly,
// without an event loop. The moc file is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_APPLESS_MAIN(TestResultView)
#include "tst_resultview.moc"

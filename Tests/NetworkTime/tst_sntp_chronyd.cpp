#include "Answers.h"
#include "ChronyServer.h"

#include "Services/NetworkTime/SntpClient.h"

#include <QTest>
#include <optional>
#include <unistd.h>

using namespace std::chrono_literals;

// End to end against a real NTP server: chronyd serving this machine's clock on
// a loopback port, with the system clock left alone.
class TestSntpChronyd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chronydServesTheTime()
    {
        if (ChronyServer::executable().isEmpty())
            QSKIP("chronyd is not installed (Debian package chrony)");
        ChronyServer server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));

        SntpClient client(500ms);
        client.start(QStringLiteral("127.0.0.1"), server.port());
        // chronyd needs a moment to bind its port; until then requests time out.
        std::optional<Result<QDateTime>> last;
        for (int attempt = 0; attempt < 20 && server.running(); ++attempt) {
            QObject context;
            Answers answers;
            client.fetchIfNeeded(&context, answers.recorder());
            QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 1, 5000);
            last = answers.at(0);
            if (last->ok())
                break;
        }
        if (!server.running() && ::geteuid() != 0)
            QSKIP(qPrintable(QStringLiteral("chronyd does not run without root here: %1").arg(server.output())));
        QVERIFY2(last && last->ok(),
                 qPrintable(QStringLiteral("%1\n%2").arg(last ? describe(*last) : QString(), server.output())));
        // chronyd -x serves this machine's own clock, so here (and only here) the
        // device time is the truth to compare with.
        const QDateTime answered = last->value();
        QVERIFY2(qAbs(answered.msecsTo(QDateTime::currentDateTimeUtc())) < 1000, qPrintable(describe(*last)));
        QVERIFY(client.now());
    }
};

QTEST_GUILESS_MAIN(TestSntpChronyd)
#include "tst_sntp_chronyd.moc"

// No program the app starts inherits a secret from its environment: the
// deployment's key is taken out of the environment when it is read, and the
// desktop's link opener and mail query (stand-ins that copy their own
// /proc/<pid>/environ) run without it.

#include "Platform/DesktopPlatform.h"
#include "Services/App/DeploymentSettings.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QByteArray Secret = "sk-deployment-env-5f0e1d2c3b4a";

// A program of that name that copies its environment as the kernel holds it.
bool writeStandIn(const QString &folder, const QString &name)
{
    QFile script(QDir(folder).filePath(name));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\ncp /proc/$$/environ \"$QUILLORA_TEST_ENV_DIR/" + name.toUtf8() + ".environ\"\n");
    script.close();
    return script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
} // namespace

class TestChildEnvironment : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    [[nodiscard]] QList<QByteArray> environmentOf(const QString &program) const
    {
        QFile file(m_dir.filePath(program + QStringLiteral(".environ")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().split('\0');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(writeStandIn(bin, QStringLiteral("xdg-open")));
        QVERIFY(writeStandIn(bin, QStringLiteral("xdg-mime")));
        qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
        qputenv("QUILLORA_TEST_ENV_DIR", QFile::encodeName(m_dir.path()));
        // The generic desktop: Qt opens links with xdg-open.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("KDE_FULL_SESSION");
        qunsetenv("GNOME_DESKTOP_SESSION_ID");
        qunsetenv("DESKTOP_SESSION");
    }

    void theKeyLeavesTheEnvironmentOnceRead()
    {
        qputenv("QUILLORA_LOCAL_API_KEY", Secret);
        const DeploymentSettings first = DeploymentSettings::fromEnvironment();
        QCOMPARE(first.localApiKey.toUtf8(), Secret);
        QVERIFY(!qEnvironmentVariableIsSet("QUILLORA_LOCAL_API_KEY"));
        QVERIFY(!QProcessEnvironment::systemEnvironment().contains(QStringLiteral("QUILLORA_LOCAL_API_KEY")));
        // Read again in the same run: still the key.
        QCOMPARE(DeploymentSettings::fromEnvironment().localApiKey.toUtf8(), Secret);
    }

    void programsTheDesktopStartsGetNoKey()
    {
        DesktopPlatform platform{QSizeF(393, 852)};
        std::optional<bool> opened;
        platform.openUrl(QUrl(QStringLiteral("https://example.com/help")), [&opened](bool ok) { opened = ok; });
        QTRY_VERIFY(opened.has_value());
        QVERIFY(*opened);
        (void)platform.canSendMail();

        for (const QString &program : {QStringLiteral("xdg-open"), QStringLiteral("xdg-mime")}) {
            QList<QByteArray> environment;
            QTRY_VERIFY2(!(environment = environmentOf(program)).isEmpty(), qPrintable(program + " did not run"));
            // It is the environment of a child of ours: our marker is in it.
            QVERIFY(environment.contains("QUILLORA_TEST_ENV_DIR=" + QFile::encodeName(m_dir.path())));
            for (const QByteArray &entry : environment) {
                QVERIFY2(!entry.startsWith("QUILLORA_LOCAL_API_KEY="), qPrintable(program));
                QVERIFY2(!entry.contains(Secret), qPrintable(program));
            }
        }
    }
};

QTEST_MAIN(TestChildEnvironment)
#include "tst_childenvironment.moc"

/*
 * Runs an executable with a given environment and collects its output, and prepares the photos and
 * home folders such runs use. A result starts as a failure and gets an exit code only after a
 * normal exit.
 */
#include "Support/CommandProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

QString CommandRun::describe() const
{
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3")
        .arg(exitCode)
        .arg(QString::fromUtf8(out), QString::fromUtf8(err));
}

CommandRun runCommand(const QString &binary, const QStringList &arguments, const QProcessEnvironment &environment,
                      const CommandOptions &options)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (options.inChild)
        process.setChildProcessModifier(options.inChild);
    if (!options.stderrFile.isEmpty())
        process.setStandardErrorFile(options.stderrFile);
    QElapsedTimer clock;
    clock.start();
    process.start(binary, arguments);
    CommandRun result;
    // A program that does not start returns the defaults: exit code -1 and no elapsed time.
    if (!process.waitForStarted(10000))
        return result;
    if (options.whileRunning)
        options.whileRunning(process);
    // The timeout starts here, after whileRunning has returned, while elapsedMs also covers the
    // start and that callback.
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, options.timeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.exitCode = process.exitCode();
    }
    result.elapsedMs = clock.elapsed();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

bool writeTestPhoto(const QString &path, QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(40 + seed % 150, 90, 160));
    painter.setBrush(QColor(240, 200, 60));
    // A 400x200 photo gets an ellipse 200 wide and 100 high at (100, 50).
    painter.drawEllipse(QRect(QPoint(size.width() / 4, size.height() / 4), size / 2));
    painter.end();
    return image.save(path, "JPEG", 90);
}

QString freshTestHome(const QString &dir)
{
    QString home = QDir(dir).filePath(QStringLiteral("home-%1").arg(QTest::currentTestFunction()));
    // Hashing the row name keeps characters unfit for a path out of the folder name.
    if (const char *row = QTest::currentDataTag())
        home += QLatin1Char('-') + QString::number(qHash(QString::fromUtf8(row)));
    QDir(home).removeRecursively();
    return QDir().mkpath(home) ? home : QString();
}

#include "Platform/DesktopPlatform.h"

#include <QFile>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {
qint64 residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}
} // namespace

// The desktop hands freed memory back to the system when asked: the allocator
// keeps free pages inside its heap for reuse by itself, and they count as the
// app's until then.
class TestMemoryRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freedPagesInsideTheHeapGoBack()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's allocator keeps its own pages");
#endif
        DesktopPlatform platform(QSizeF(393, 852));
        // 64 kB blocks stay under the allocator's mmap threshold, so they come
        // from the heap; the last one pins its top, so freeing the others
        // returns nothing by itself.
        constexpr int BlockBytes = 64 * 1024;
        constexpr int Blocks = 512; // 32 MB
        std::vector<char *> blocks;
        for (int i = 0; i < Blocks; ++i) {
            blocks.push_back(static_cast<char *>(std::malloc(BlockBytes)));
            QVERIFY(blocks.back());
            std::memset(blocks.back(), 1, BlockBytes);
        }
        for (int i = 0; i < Blocks - 1; ++i)
            std::free(blocks[i]);
        const qint64 before = residentKb();
        QVERIFY(before > 0);

        platform.releaseFreedMemory();
        const qint64 after = residentKb();
        std::free(blocks.back());
        QVERIFY2(before - after >= 16 * 1024,
                 qPrintable(QStringLiteral("resident %1 kB before, %2 kB after").arg(before).arg(after)));
    }
};

QTEST_MAIN(TestMemoryRelease)
#include "tst_memoryrelease.moc"

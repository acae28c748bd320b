// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardJson.h"
#include "model/CardStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/resource.h>
#include <cerrno>
#include <csignal>
#include <cstring>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CardStyle cardWithLogo(const QString &title, int logoSize)
{
    CardStyle card;
    card.title = title;
    QByteArray logo(logoSize, Qt::Uninitialized);
    for (int i = 0; i < logoSize; ++i)
        logo[i] = char(i * 131 + title.size());
    card.logoImageData = logo;
    return card;
}

enum class Fault { sizeLimit, fullDisk, readOnlyFolder };
enum class Change { add, replace, remove };
// Where the write stops, measured on the old and the new content of cards.json.
enum class Point { nothing, belowOldSize, middleOfNew, oneByteShort, onePageShort };

qint64 limitFor(Point point, qint64 oldSize, qint64 newSize)
{
    switch (point) {
    case Point::nothing:
        return 0;
    case Point::belowOldSize:
        return oldSize / 2;
    case Point::middleOfNew:
        return newSize / 2;
    case Point::oneByteShort:
        return newSize - 1;
    case Point::onePageShort:
        return newSize - 4096;
    }
    return 0;
}

// Sets the file size limit of this process for its lifetime; SIGXFSZ is ignored meanwhile, so a
// write past the limit fails with EFBIG instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_original);
        m_handler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_original;
        limited.rlim_cur = rlim_t(bytes);
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_original);
        ::signal(SIGXFSZ, m_handler);
    }
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    rlimit m_original{};
    sighandler_t m_handler = SIG_DFL;
    bool m_ok = false;
};

// A mount made for one test, undone when it goes out of scope.
class Mount
{
public:
    ~Mount()
    {
        if (!m_target.isEmpty())
            ::umount2(m_target.constData(), MNT_DETACH);
    }
    // Returns 0 or errno.
    int mount(const QString &source, const QString &target, const char *type, unsigned long flags, const char *options)
    {
        const QByteArray nativeSource = QFile::encodeName(source);
        m_target = QFile::encodeName(target);
        if (::mount(nativeSource.constData(), m_target.constData(), type, flags, options) == 0)
            return 0;
        const int error = errno;
        m_target.clear();
        return error;
    }
    [[nodiscard]] int remount(unsigned long flags)
    {
        return ::mount(nullptr, m_target.constData(), nullptr, MS_REMOUNT | flags, nullptr) == 0 ? 0 : errno;
    }

private:
    QByteArray m_target;
};

} // namespace

/// Faults while cards.json is written: the process's file size limit, a full file system and a
/// read-only folder, struck at several points of the new content. After each one the old file is
/// intact byte for byte, the change stays in memory, the failure is reported, and the next save
/// after the fault has cleared succeeds. (The mounts need the right to mount, as root in a
/// container usually has; without it those rows are skipped and say so.)
class TestStoreFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faultKeepsOldFileAndNextSaveSucceeds_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Point>("point");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("reason");

        const QString tooLarge = u"mărimea permisă"_s;
        QTest::newRow("size limit 0, add") << Fault::sizeLimit << Point::nothing << Change::add << tooLarge;
        QTest::newRow("size limit below the old size, add")
            << Fault::sizeLimit << Point::belowOldSize << Change::add << tooLarge;
        QTest::newRow("size limit below the old size, replace")
            << Fault::sizeLimit << Point::belowOldSize << Change::replace << tooLarge;
        QTest::newRow("size limit in the middle of the new content, replace")
            << Fault::sizeLimit << Point::middleOfNew << Change::replace << tooLarge;
        QTest::newRow("size limit in the middle of the new content, delete")
            << Fault::sizeLimit << Point::middleOfNew << Change::remove << tooLarge;
        QTest::newRow("size limit one byte short, add")
            << Fault::sizeLimit << Point::oneByteShort << Change::add << tooLarge;
        QTest::newRow("size limit one byte short, delete")
            << Fault::sizeLimit << Point::oneByteShort << Change::remove << tooLarge;

        const QString full = u"discul este plin"_s;
        QTest::newRow("disk full at once, add") << Fault::fullDisk << Point::nothing << Change::add << full;
        QTest::newRow("disk full in the middle of the new content, replace")
            << Fault::fullDisk << Point::middleOfNew << Change::replace << full;
        QTest::newRow("disk full one page short, add") << Fault::fullDisk << Point::onePageShort << Change::add << full;

        QTest::newRow("read-only folder, add")
            << Fault::readOnlyFolder << Point::nothing << Change::add << u"doar pentru citire"_s;
        QTest::newRow("read-only folder, delete")
            << Fault::readOnlyFolder << Point::nothing << Change::remove << u"doar pentru citire"_s;
    }

    void faultKeepsOldFileAndNextSaveSucceeds()
    {
        QFETCH(Fault, fault);
        QFETCH(Point, point);
        QFETCH(Change, change);
        QFETCH(QString, reason);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The store's folder: a plain folder, or a mount over it for the file-system faults.
        const QString folder = dir.filePath(u"data"_s);
        const QString source = dir.filePath(u"source"_s);
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(source));
        Mount mount;
        if (fault == Fault::fullDisk) {
            // A small file system of its own: the old list fits, and a filler takes up the rest.
            if (const int error = mount.mount(u"tessera-test"_s, folder, "tmpfs", 0, "size=1m,mode=0700"); error != 0)
                QSKIP(qPrintable(u"a tmpfs cannot be mounted here: "_s + QString::fromLocal8Bit(std::strerror(error))));
        }

        const CardStyle a = cardWithLogo(u"A"_s, 60000);
        const CardStyle b = cardWithLogo(u"B"_s, 90000);
        const CardStyle c = cardWithLogo(u"C"_s, 70000);
        QList<CardStyle> before{a, b, c};
        {
            CardStore first(fault == Fault::readOnlyFolder ? source : folder);
            for (const CardStyle &card : std::as_const(before))
                first.upsert(card);
            QVERIFY(first.saveError().isEmpty());
        }
        if (fault == Fault::readOnlyFolder) {
            if (const int error = mount.mount(source, folder, nullptr, MS_BIND, nullptr); error != 0)
                QSKIP(
                    qPrintable(u"a bind mount cannot be made here: "_s + QString::fromLocal8Bit(std::strerror(error))));
            QCOMPARE(mount.remount(MS_BIND | MS_RDONLY), 0);
        }
        const QString cardsPath = QDir(folder).filePath(u"cards.json"_s);
        const QByteArray oldBytes = readAll(cardsPath);
        QCOMPARE(CardJson::decodeList(oldBytes), before);

        CardStore store(folder);
        QCOMPARE(store.cards(), before);
        QList<CardStyle> after = before;
        CardStyle changed = cardWithLogo(u"B, changed"_s, 120000);
        changed.id = b.id;
        const CardStyle added = cardWithLogo(u"D"_s, 80000);
        switch (change) {
        case Change::add:
            after.append(added);
            break;
        case Change::replace:
            after[1] = changed;
            break;
        case Change::remove:
            after.removeAt(1);
            break;
        }
        const qint64 newSize = CardJson::encodeList(after)->size();
        const qint64 limit = limitFor(point, oldBytes.size(), newSize);
        QVERIFY(limit < newSize);

        QFile filler(QDir(folder).filePath(u"filler"_s));
        if (fault == Fault::fullDisk) {
            // Fill the file system up to `limit` free bytes (tmpfs counts whole pages).
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray page(4096, 'f');
            while (filler.write(page) == page.size() && filler.flush()) { }
            filler.close();
            QVERIFY(filler.resize(std::max<qint64>(0, filler.size() - (limit / 4096) * 4096)));
        }

        QSignalSpy failed(&store, &CardStore::saveFailed);
        {
            std::optional<FileSizeLimit> sizeLimit;
            if (fault == Fault::sizeLimit) {
                sizeLimit.emplace(limit);
                QVERIFY(sizeLimit->ok());
            }
            switch (change) {
            case Change::add:
                store.upsert(added);
                break;
            case Change::replace:
                store.upsert(changed);
                break;
            case Change::remove:
                store.deleteCard(b);
                break;
            }
        }
        QCOMPARE(failed.size(), 1);
        QVERIFY2(store.saveError().contains(reason), qPrintable(store.saveError()));
        QCOMPARE(failed.constFirst().constFirst().toString(), store.saveError());
        QCOMPARE(readAll(cardsPath), oldBytes);
        QCOMPARE(store.cards(), after);
        QCOMPARE(QDir(folder).entryList({u".cards.json.tmp-*"_s}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(CardStore(folder).cards(), before);

        // The fault clears; the next save writes the whole list kept in memory.
        if (fault == Fault::fullDisk)
            QVERIFY(filler.remove());
        if (fault == Fault::readOnlyFolder)
            QCOMPARE(mount.remount(MS_BIND), 0);
        QVERIFY(store.save());
        QVERIFY(store.saveError().isEmpty());
        QCOMPARE(CardJson::decodeList(readAll(cardsPath)), after);
        QCOMPARE(CardStore(folder).cards(), after);
    }
};

QTEST_GUILESS_MAIN(TestStoreFaults)
#include "tst_storefaults.moc"

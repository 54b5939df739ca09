// The album's model over a capture folder: which files it lists, their order, refresh and the
// thumbnails' names.
#include "albummodel.h"

#include "capturenames.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A file with the given modification time, counted in seconds from a fixed day.
void makeFile(const QString &path, int second)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write("x");
    file.flush(); // a later flush would set the time again
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(10, 0)).addSecs(second),
                                 QFileDevice::FileModificationTime));
}

QStringList column(const AlbumModel &m, int role)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r), role).toString();
    return out;
}

class AlbumModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
        ASSERT_TRUE(QDir(folder).mkpath(capturenames::kThumbnailFolder));
    }
    QString path(const QString &name) const { return folder + '/' + name; }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(AlbumModelTest, PhotosAndVideosNewestFirstWithTheirRoles)
{
    makeFile(path("old.jpg"), 1);
    makeFile(path("clip.mp4"), 5);
    makeFile(path("new.jpg"), 9);
    makeFile(path("b_same.jpg"), 3);
    makeFile(path("a_same.jpg"), 3);
    // Not listed: other suffixes, other case, folders, unreadable files, the thumbnails.
    makeFile(path("notes.txt"), 20);
    makeFile(path("UPPER.JPG"), 20);
    ASSERT_TRUE(QDir(folder).mkdir("dir.jpg"));
    makeFile(path("locked.jpg"), 20);
    QFile(path("locked.jpg")).setPermissions(QFileDevice::WriteOwner);
    makeFile(capturenames::videoThumbnailPath(folder, "clip.mp4"), 20);

    AlbumModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(m.rowCount(), 0);
    m.setFolder(folder);

    // Equal times in name order.
    QStringList expected{"new.jpg", "clip.mp4", "a_same.jpg", "b_same.jpg", "old.jpg"};
    if (QFileInfo(path("locked.jpg")).isReadable()) // as root every file is readable
        expected.prepend("locked.jpg");
    EXPECT_EQ(column(m, AlbumModel::FileNameRole), expected);
    const int clip = column(m, AlbumModel::FileNameRole).indexOf("clip.mp4");
    const QModelIndex at = m.index(clip);
    EXPECT_EQ(m.data(at, AlbumModel::FilePathRole).toString(), path("clip.mp4"));
    EXPECT_EQ(m.data(at, AlbumModel::TimeRole).toString(), "10:00:05");
    EXPECT_EQ(m.data(at, AlbumModel::ThumbnailRole).toString(), folder + "/thumbnail/thumbnail_clip.jpg");
    const QModelIndex photo = m.index(expected.indexOf("new.jpg"));
    EXPECT_EQ(m.data(photo, AlbumModel::ThumbnailRole).toString(), path("new.jpg"));

    // The QML's listing holds the same rows as [time, name].
    const QVariantList listing = m.timesAndNames();
    ASSERT_EQ(listing.size(), m.rowCount());
    EXPECT_EQ(listing[photo.row()].toStringList(), (QStringList{"10:00:09", "new.jpg"}));

    const QHash<int, QByteArray> roles = m.roleNames();
    EXPECT_EQ(roles.value(AlbumModel::FileNameRole), "fileName");
    EXPECT_EQ(roles.value(AlbumModel::FilePathRole), "filePath");
    EXPECT_EQ(roles.value(AlbumModel::TimeRole), "time");
    EXPECT_EQ(roles.value(AlbumModel::ThumbnailRole), "thumbnail");
}

TEST_F(AlbumModelTest, RefreshFollowsTheFolderAndKeepsRowsWhenNothingChanged)
{
    makeFile(path("a.jpg"), 1);
    AlbumModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&m, &AlbumModel::entriesChanged);
    m.setFolder(folder);
    EXPECT_EQ(changed.count(), 1);

    // Nothing is watched: a new file shows on refresh.
    makeFile(path("b.mp4"), 2);
    EXPECT_EQ(m.rowCount(), 1);
    m.refresh();
    EXPECT_EQ(column(m, AlbumModel::FileNameRole), (QStringList{"b.mp4", "a.jpg"}));
    EXPECT_EQ(changed.count(), 2);

    // An unchanged folder leaves the rows alone.
    m.refresh();
    EXPECT_EQ(changed.count(), 2);

    // A newer time moves a file up; a rename and a removal show.
    makeFile(path("a.jpg"), 3);
    m.refresh();
    EXPECT_EQ(column(m, AlbumModel::FileNameRole), (QStringList{"a.jpg", "b.mp4"}));
    ASSERT_TRUE(QFile::rename(path("b.mp4"), path("c.mp4")));
    ASSERT_TRUE(QFile::remove(path("a.jpg")));
    m.refresh();
    EXPECT_EQ(column(m, AlbumModel::FileNameRole), (QStringList{"c.mp4"}));
    EXPECT_EQ(changed.count(), 4);

    // Another folder; a missing one lists nothing.
    m.setFolder(folder + "/missing");
    EXPECT_EQ(m.rowCount(), 0);
    m.setFolder(folder);
    EXPECT_EQ(m.rowCount(), 1);
}

// Files copied in from outside show without a refresh; an inactive model keeps its rows until it
// is active again.
TEST_F(AlbumModelTest, FollowsTheFolderOnDiskWhileActive)
{
    AlbumModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setFolder(folder);
    QSignalSpy changed(&m, &AlbumModel::entriesChanged);
    makeFile(path("copied.jpg"), 1);
    EXPECT_TRUE(changed.wait(10000));
    EXPECT_EQ(column(m, AlbumModel::FileNameRole), (QStringList{"copied.jpg"}));

    m.setActive(false);
    makeFile(path("later.mp4"), 2);
    m.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(column(m, AlbumModel::FileNameRole), (QStringList{"copied.jpg"}));
    m.setActive(true);
    EXPECT_EQ(column(m, AlbumModel::FileNameRole), (QStringList{"later.mp4", "copied.jpg"}));
}

// A video without its thumbnail file has no thumbnail; a folder set while inactive drops the rows
// of the former one.
TEST_F(AlbumModelTest, NoMissingThumbnailAndNoRowsOfAFormerFolder)
{
    makeFile(path("short.mp4"), 1);
    AlbumModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setFolder(folder);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0), AlbumModel::ThumbnailRole).toString(), "");

    m.setActive(false);
    m.setFolder(folder + "/other");
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_TRUE(m.timesAndNames().isEmpty());
}

// One naming for the recorder and the album: the name's last three characters become "jpg".
TEST(AlbumModelThumbnails, NamedAsTheRecorderNamesThem)
{
    AlbumModel m;
    m.setFolder("/captures");
    const struct {
        const char *file;
        const char *thumbnail;
    } cases[] = {
        {"VQ2026_0304_100000_000.mp4", "/captures/thumbnail/thumbnail_VQ2026_0304_100000_000.jpg"},
        {"a.b.mp4", "/captures/thumbnail/thumbnail_a.b.jpg"},
        {"photo.jpg", "/captures/photo.jpg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m.thumbnailPath(c.file), c.thumbnail) << c.file;
    EXPECT_EQ(capturenames::videoThumbnailName("clip.mp4"), "thumbnail_clip.jpg");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

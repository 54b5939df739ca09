/*
 * Exercises a process-wide image store through ImageProvider: static calls write, read and delete
 * entries by key, and requestImage reads the same entries through an id. The tests pin what a
 * reader may rely on, namely shared pixels, copies that outlive an overwrite, and entries that
 * survive a failed load. Entries outlast the test that made them, so a key such as "main" may
 * still hold an image from an earlier test.
 */
#include "imageprovider.h"
#include "imagestore.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace
{

QImage filled(QColor c, QSize size = QSize(8, 6))
{
    QImage img(size, QImage::Format_RGB888);
    // The QImage constructor leaves the pixels uninitialised, so the fill is what makes the colour
    // checks meaningful.
    img.fill(c);
    return img;
}

TEST(ImageStore, NeverStoredKeyGivesNullImageAndInsertsNothing)
{
    EXPECT_TRUE(ImageProvider::storedImage("never-stored").isNull());
    // Reading an unknown key must not create an entry as a side effect.
    EXPECT_FALSE(imageStore::contains("never-stored"));

    ImageProvider provider;
    QSize out(-1, -1);
    EXPECT_TRUE(provider.requestImage("never-stored/123", &out, QSize()).isNull());
    EXPECT_EQ(out, QSize(-1, -1)) << "the output size is left untouched";
}

TEST(ImageStore, IdsWithAnyNonceNameTheSameEntry)
{
    ImageProvider::addImage("main", filled(Qt::red));
    ImageProvider provider;
    QSize out;
    // The key is the part of the id before the slash, so "main/1", "main/2" and plain "main" all
    // reach the entry "main".
    const QImage a = provider.requestImage("main/1", &out, QSize());
    const QImage b = provider.requestImage("main/2", &out, QSize(10, 10));
    const QImage c = provider.requestImage("main", &out, QSize());
    EXPECT_EQ(a.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(a.cacheKey(), b.cacheKey()) << "the same shared image, no pixel copy";
    EXPECT_EQ(a.cacheKey(), c.cacheKey());
    EXPECT_EQ(a.size(), QSize(8, 6)) << "the requested size is ignored";
    EXPECT_EQ(ImageProvider::keyOf("zopdf2/0.123"), "zopdf2");
    EXPECT_EQ(ImageProvider::keyOf(""), "");
}

TEST(ImageStore, CopiesSurviveAnOverwrite)
{
    ImageProvider::addImage("main", filled(Qt::red));
    // This is a shared copy. The overwrite below replaces the stored image instead of painting
    // into the pixels both refer to.
    const QImage held = ImageProvider::storedImage("main");
    ImageProvider::addImage("main", filled(Qt::blue));
    EXPECT_EQ(held.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(ImageProvider::storedImage("main").pixelColor(0, 0), QColor(Qt::blue));
}

TEST(ImageStore, DeleteKeepsTheKeyWithANullImage)
{
    ImageProvider::addImage("zopdf1", filled(Qt::green));
    ImageProvider::deleteImage("zopdf1");
    // A present key therefore does not prove that there is a picture; callers must also test for a
    // null image.
    EXPECT_TRUE(imageStore::contains("zopdf1"));
    EXPECT_TRUE(ImageProvider::storedImage("zopdf1").isNull());
}

TEST(ImageStore, AddFromLocalFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("logo.png");
    ASSERT_TRUE(filled(Qt::yellow, QSize(5, 4)).save(png));
    // A file whose suffix lies about its content is still read.
    const QString misnamed = dir.filePath("logo.jpg");
    ASSERT_TRUE(QFile::copy(png, misnamed));

    EXPECT_TRUE(ImageProvider::addImageFromLocal("zopdf0", png));
    EXPECT_EQ(ImageProvider::storedImage("zopdf0").size(), QSize(5, 4));
    EXPECT_TRUE(ImageProvider::hasImage("zopdf0"));
    EXPECT_TRUE(ImageProvider::addImageFromLocal("zopdf3", misnamed));
    EXPECT_EQ(ImageProvider::storedImage("zopdf3").size(), QSize(5, 4));

    // A file that is no picture is refused; the entry keeps its picture.
    QFile garbage(dir.filePath("garbage.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not an image at all");
    garbage.close();
    // One path does not exist and the other holds plain text; both must leave the 5 x 4 picture
    // stored above.
    for (const QString &bad : {dir.filePath("missing.png"), garbage.fileName()}) {
        EXPECT_FALSE(ImageProvider::addImageFromLocal("zopdf0", bad));
        EXPECT_EQ(ImageProvider::storedImage("zopdf0").size(), QSize(5, 4));
    }
    // With no earlier entry, a failed load must not leave an empty one behind.
    EXPECT_FALSE(ImageProvider::addImageFromLocal("neverStored", garbage.fileName()));
    EXPECT_FALSE(imageStore::contains("neverStored"));
    EXPECT_FALSE(ImageProvider::hasImage("neverStored"));
}

TEST(ImageStore, WriterThreadAndReaderShareTheStore)
{
    const QImage red = filled(Qt::red), blue = filled(Qt::blue);
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            ImageProvider::addImage("main", i % 2 ? red : blue);
    });
    for (int i = 0; i < 2000; ++i) {
        const QImage img = ImageProvider::storedImage("main");
        // The reader can get here before the writer's first addImage, so "main" must already hold
        // a picture, which the earlier tests leave there.
        ASSERT_FALSE(img.isNull());
        const QColor c = img.pixelColor(0, 0);
        ASSERT_TRUE(c == QColor(Qt::red) || c == QColor(Qt::blue));
    }
    // The writer uses red and blue by reference, so it has to finish before they go out of scope.
    writer.join();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

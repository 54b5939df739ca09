// Prints the album's costs with 2000 files: the time until the list holds every file, how many
// thumbnails load (only rows in view should), and the frame time while scrolling through it.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
constexpr int kFiles = 2000;

// The names the album reaches in the main screen, reduced to what it uses.
const char kScene[] = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import "ZoComponent"
Window {
    id: window
    width: 360; height: 900; visible: true
    property alias album: album
    QtObject { id: recording; property string capturePath: benchFolder; signal qmlRefreshImage()
               function removeFiles(n) { return false } function renameFile(a, b) { return false } }
    QtObject { id: global; property font titleFont: Qt.font({ pixelSize: 14 }); property string cjkFontFamily: "" }
    Item { id: leftMenu
           function pathToUrl(p) { return "file://" + (p.charAt(0) === "/" ? "" : "/") + encodeURI(p) }
           function openAlbumFile(n) {} }
    QtObject { id: msgPopup; property string message; property var confirmFun; function open() {} }
    QtObject { id: toast; function show(t, ms) {} }
    ZoAlbum { id: album; anchors.fill: parent }
}
)";

// Runs the event loop in slices of up to 5 ms until done() holds or ms have passed. The caller is
// not told which came first and has to look at the state itself. The loop polls rather than sleeps
// when no event is pending.
void waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Walks the whole item tree below item. An image counts as soon as its source names a bench file,
// whether or not its pixels have arrived.
int loadedThumbnails(QQuickItem *item)
{
    int n = 0;
    for (QQuickItem *child : item->childItems()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickImage") == 0 &&
            child->property("source").toString().contains("/bench_"))
            ++n;
        n += loadedThumbnails(child);
    }
    return n;
}
} // namespace

int main(int argc, char **argv)
{
    // Set before the application exists, so that debug lines do not add their printing time to the
    // results.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("thumbnail");
    QImage picture(512, 384, QImage::Format_RGB32);
    picture.fill(qRgb(120, 40, 200));
    const QString first = dir.filePath("bench_0000.jpg");
    picture.save(first, "JPG");
    // One picture is encoded and the other 1999 files are copies of it, which keeps the
    // preparation short.
    for (int i = 1; i < kFiles; ++i)
        QFile::copy(first, dir.filePath(QString::asprintf("bench_%04d.jpg", i)));

    QQmlEngine engine;
    // Has to be there before create(), because the scene binds capturePath to it while it is
    // built.
    engine.rootContext()->setContextProperty("benchFolder", dir.path());
    QQmlComponent component(&engine);
    QElapsedTimer listing;
    // Started before the QML is compiled, so the listing time includes building the scene.
    listing.start();
    // The URL serves as the base for the scene's relative import: "ZoComponent" resolves to
    // qrc:/ui/ZoComponent.
    component.setData(kScene, QUrl("qrc:/ui/album_bench.qml"));
    QObject *root = component.create();
    if (!root) {
        std::printf("%s\n", qPrintable(component.errorString()));
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(root);
    QObject *album = root->property("album").value<QObject *>();
    // After 60 s the run goes on with the rows it has; the row count printed beside the time shows
    // a shortfall.
    waitUntil([&] { return album->property("filesGrouped").toList().size() == kFiles; }, 60000);
    std::printf("album listing of %d files: %lld ms (%d rows)\n", kFiles, listing.elapsed(),
                int(album->property("filesGrouped").toList().size()));

    auto *list = album->property("list").value<QQuickItem *>();
    // The condition never holds, so this is a plain 500 ms of event handling in which thumbnails
    // can load before they are counted.
    waitUntil([] { return false; }, 500);
    // Counts a row as 78 high, plus one for a row cut off at the edge: a list 900 high gives 11 +
    // 1 = 12.
    const int rowsInView = int(list->height() / 78) + 1;
    std::printf("thumbnails loaded at the top: %d (rows in view about %d)\n", loadedThumbnails(list),
                rowsInView);

    // Scroll through the whole list in steps of one view height, one frame per step.
    std::vector<double> frames;
    const double contentHeight = list->property("contentHeight").toDouble();
    int steps = 0;
    for (double y = 0; y < contentHeight; y += list->height(), ++steps) {
        QElapsedTimer t;
        t.start();
        list->setProperty("contentY", y);
        bool swapped = false;
        // The lambda writes to a local of this pass, so the connection must end before the pass
        // does. A frame that does not come within 2 s enters the list with about that time.
        auto c = QObject::connect(window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
        window->update();
        waitUntil([&] { return swapped; }, 2000);
        QObject::disconnect(c);
        frames.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Percentiles are read by position in the sorted list: of 174 frames, p50 is entry 87 and p99
    // entry 172 (174 * 99 / 100).
    std::sort(frames.begin(), frames.end());
    std::printf(
        "scrolling %d view heights: frame p50 %.2f ms, p99 %.2f ms; thumbnails loaded at the end: %d\n",
        steps, frames[frames.size() / 2], frames[std::min(frames.size() - 1, frames.size() * 99 / 100)],
        loadedThumbnails(list));
    delete root;
    return 0;
}

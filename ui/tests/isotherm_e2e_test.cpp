// The isotherm band on a simulated W6 that shows a still temperature gradient with a hot spot, and
// on a simulated W8 (whose picture the fusion renderer colours), every control reached by its
// accessible name: the band control fits the centre at the smallest
// window and at larger ones, and dragging its handles colours exactly the pixels whose
// temperature lies inside the band its labels show, leaving every other pixel grey.

#include "programtest.h"

#include <QRegularExpression>

#include <cmath>

namespace
{

// Screenshots, one folder per camera model.
QString artefacts(const QString &model)
{
    const QString dir = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts/isotherm/" + model;
    QDir().mkpath(dir);
    return dir;
}

class IsothermEndToEnd : public ProgramTest
{
protected:
    QRectF sceneRect(QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // A text item's drawn text, which may be wider than the item.
    QRectF textRect(QQuickItem *item)
    {
        const qreal w = std::max(item->width(), item->property("contentWidth").toReal());
        const qreal h = std::max(item->height(), item->property("contentHeight").toReal());
        return item->mapRectToScene(QRectF((item->width() - w) / 2, (item->height() - h) / 2, w, h));
    }
    // The centre of the main screen: the item that holds the picture and knows what it shows.
    QQuickItem *centre()
    {
        QQuickItem *item = byName("mouse_canvas");
        while (item && !item->property("displayMode").isValid())
            item = item->parentItem();
        EXPECT_NE(item, nullptr);
        return item;
    }
    // Resizes the window as the window manager would and lets the layout follow.
    void resizeWindow(const QSize &size)
    {
        view->resize(size);
        waitFor([&] { return view->size() == size; }, 5000);
        settle();
        settle();
    }
    // A label's temperature in degrees Celsius ("28.35°C").
    static double celsiusOf(const QString &label)
    {
        const QRegularExpressionMatch m = QRegularExpression(R"((-?\d+\.\d+)\s*°C)").match(label);
        return m.hasMatch() ? m.captured(1).toDouble() : NAN;
    }
    QString text(const QString &name)
    {
        QQuickItem *item = byName(name);
        return item ? item->property("text").toString() : QString();
    }
    // Drags a handle by `dy` pixels, in small steps as a hand does.
    void drag(const QString &handle, double dy)
    {
        settle();
        QQuickItem *item = byName(handle);
        ASSERT_NE(item, nullptr) << handle.toStdString();
        const QPoint from = windowPos(item, item->width() / 2, item->height() / 2);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(view, from + QPoint(0, int(dy * i / 10)));
        QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(0, int(dy)));
    }
};

TEST_F(IsothermEndToEnd, ControlFitsTheCentreAndItsBandColoursExactlyThePixelsInside)
{
    resizeWindow(view->minimumSize());
    ASSERT_EQ(view->size(), QSize(960, 540));
    ASSERT_TRUE(streamFirstCamera());
    const QString model = str("window.raphoDeviceInfo.productName");
    ASSERT_FALSE(model.isEmpty());
    ASSERT_TRUE(press("btn_settings"));
    ASSERT_TRUE(press("btn_isothermal"));
    ASSERT_TRUE(waitFor([&] { return byName("iso_handle_high") != nullptr; }, 5000))
        << "no isotherm band shown";
    // The labels read numbers once the whole image is first measured; their width counts below.
    ASSERT_TRUE(waitFor([&] { return std::isfinite(celsiusOf(text("iso_label_high"))); }, 10000))
        << text("iso_label_high").toStdString();

    // Both handles, both labels and the lock lie inside the part of the centre the strip and the
    // measurement panel leave free, at the smallest window and larger ones.
    const QStringList parts{"iso_label_high", "iso_handle_high", "iso_handle_low", "iso_label_low",
                            "btn_iso_lock"};
    for (const QSize size : {QSize(960, 540), QSize(1280, 720), QSize(1920, 1080)}) {
        resizeWindow(size);
        QRectF free = sceneRect(centre());
        if (QQuickItem *strip = byName("sub_menu_strip"))
            free.setBottom(std::min(free.bottom(), sceneRect(strip).top()));
        // The measurement panel's open button lies over the centre's right edge.
        if (QQuickItem *panel = byName("btn_measurements"))
            free.setRight(std::min(free.right(), sceneRect(panel).left()));
        const QString at = QString("%1x%2").arg(size.width()).arg(size.height());
        view->grabWindow().save(artefacts(model) + "/isotherm_page_" + at + ".png");
        for (const QString &name : parts) {
            QQuickItem *item = byName(name);
            ASSERT_NE(item, nullptr) << name.toStdString() << " at " << at.toStdString();
            const QRectF r = name.startsWith("iso_label") ? textRect(item) : sceneRect(item);
            EXPECT_TRUE(item->opacity() > 0.4 && r.width() >= 4 && r.height() >= 4)
                << name.toStdString() << " is not drawn at " << at.toStdString();
            EXPECT_TRUE(free.contains(r))
                << name.toStdString() << " at " << at.toStdString() << " lies at " << r.x() << "," << r.y()
                << " " << r.width() << "x" << r.height() << ", outside the free centre " << free.x() << ","
                << free.y() << " " << free.width() << "x" << free.height();
        }
        // The handles stand apart, upper above lower.
        EXPECT_LT(sceneRect(byName("iso_handle_high")).bottom(),
                  sceneRect(byName("iso_handle_low")).top() + 1);
    }

    // At the largest window every temperature pixel covers several screen pixels. The upper handle
    // is dragged down and the lower one up by a part of the bar each.
    const double bar =
        sceneRect(byName("iso_handle_low")).center().y() - sceneRect(byName("iso_handle_high")).center().y();
    ASSERT_GT(bar, 100);
    const QString highBefore = text("iso_label_high"), lowBefore = text("iso_label_low");
    drag("iso_handle_high", 0.55 * bar);
    drag("iso_handle_low", -0.22 * bar);
    ASSERT_TRUE(waitFor(
        [&] { return text("iso_label_high") != highBefore && text("iso_label_low") != lowBefore; }, 5000))
        << "the labels did not follow the handles: " << text("iso_label_low").toStdString() << " .. "
        << text("iso_label_high").toStdString();
    // The limits as the labels show them; read again with every look at the picture, since the
    // whole image's range they are fractions of is measured anew every 20 frames.
    double low = NAN, high = NAN;

    // The strip is closed so it covers nothing; the band stays on.
    ASSERT_TRUE(press("btn_settings"));
    auto *controller = eval("controller").value<QObject *>();
    QQuickItem *canvas = byName("mouse_canvas");
    ASSERT_NE(canvas, nullptr);
    const int w = 256, h = 192;
    // Each pixel's temperature as the program reads it (the gradient is still).
    std::vector<float> temp(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = 0;
            QMetaObject::invokeMethod(controller, "getPixelTemp", Qt::DirectConnection,
                                      Q_RETURN_ARG(float, t), Q_ARG(int, x), Q_ARG(int, y));
            temp[size_t(y) * w + x] = t;
        }
    // Inside (1), outside (0), or too near a limit to say from two decimals (-1).
    auto side = [&](int x, int y) {
        const double t = temp[size_t(y) * w + x];
        if (t > low + 0.02 && t < high - 0.02)
            return 1;
        if (t < low - 0.02 || t > high + 0.02)
            return 0;
        return -1;
    };
    int inside = 0, outside = 0, wrongCount = 0;
    QStringList wrong;
    QImage shot;
    auto check = [&] {
        waitFor([&] { return !eval("toast.visible").toBool(); }, 10000);
        settle();
        low = celsiusOf(text("iso_label_low"));
        high = celsiusOf(text("iso_label_high"));
        shot = view->grabWindow();
        if (!(low < high) || celsiusOf(text("iso_label_low")) != low ||
            celsiusOf(text("iso_label_high")) != high)
            return false;
        // The grab holds device pixels, whatever ratio it reports.
        const qreal dpr = qreal(shot.width()) / view->width();
        const QRectF painted = sceneRect(canvas), shown = sceneRect(centre());
        QRectF covered = sceneRect(byName("iso_handle_high")->parentItem()->parentItem());
        covered.adjust(-40, -40, 40, 40);
        inside = outside = wrongCount = 0;
        wrong.clear();
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const int s = side(x, y);
                // Pixels whose neighbours lie on the same side, so a sample near a pixel's edge
                // cannot fall on a neighbour of the other side.
                if (s < 0 || side(x - 1, y) != s || side(x + 1, y) != s || side(x, y - 1) != s ||
                    side(x, y + 1) != s)
                    continue;
                const QPointF at(painted.left() + (x + 0.5) * painted.width() / w,
                                 painted.top() + (y + 0.5) * painted.height() / h);
                if (covered.contains(at) || !shown.contains(at))
                    continue;
                const QRgb c = shot.pixel((at * dpr).toPoint());
                const bool grey = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
                (s ? inside : outside) += 1;
                if (grey != bool(s))
                    continue;
                if (++wrongCount <= 10)
                    wrong << QString("(%1,%2) %3 °C is %4 at %5,%6 #%7")
                                 .arg(x)
                                 .arg(y)
                                 .arg(double(temp[size_t(y) * w + x]))
                                 .arg(grey ? "grey" : "coloured")
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(c, 6, 16);
            }
        return wrongCount == 0;
    };
    const bool matched = waitFor(check, 15000);
    shot.save(artefacts(model) + "/isotherm_band.png");
    EXPECT_TRUE(matched) << wrongCount << " pixels on the wrong side of the band " << low << " .. " << high
                         << " °C, e.g. " << wrong.join("; ").toStdString();
    // The band left pixels on both sides: the gradient's cold end and the hot spot are grey.
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 1000);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}

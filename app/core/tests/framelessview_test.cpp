/*
 * Checks hit testing, centring and the window state flags of FrameLessView. The band, edge and
 * centring rules are tried through static functions that need only sizes and points, so those
 * cases build no window. The remaining tests use a real view: a fixture loads a small QML tree
 * with a title bar and a button, hands the title item to the view and asks hitTest about single
 * points. The fixture's coordinates and the points in the tests belong together, so moving an item
 * means working the expected areas out again.
 */
#include "framelessview.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{

using Hit = FrameLessView::HitArea;

struct BandCase {
    QPoint pos;
    Hit expected;
};

// The bands are 4 pixels deep, and both sides of each limit are tried: x=3 is still left and x=4
// is not, while x=1276 (1280 - 4) is right and 1275 is not. Where two bands overlap the corner is
// expected. A point at -1 or 1280 lies outside the size and hits nothing.
TEST(FrameLessViewHitTest, BandsAndCornersOfANormalWindow)
{
    const QSize size(1280, 720);
    const BandCase cases[] = {
        {{0, 0}, Hit::HitTopLeft},
        {{3, 3}, Hit::HitTopLeft},
        {{1279, 0}, Hit::HitTopRight},
        {{1276, 3}, Hit::HitTopRight},
        {{0, 719}, Hit::HitBottomLeft},
        {{3, 716}, Hit::HitBottomLeft},
        {{1279, 719}, Hit::HitBottomRight},
        {{2, 300}, Hit::HitLeft},
        {{3, 300}, Hit::HitLeft},
        {{4, 300}, Hit::HitNowhere},
        {{1276, 300}, Hit::HitRight},
        {{1275, 300}, Hit::HitNowhere},
        {{600, 0}, Hit::HitTop},
        {{600, 4}, Hit::HitNowhere},
        {{600, 716}, Hit::HitBottom},
        {{600, 715}, Hit::HitNowhere},
        {{-1, 300}, Hit::HitNowhere},
        {{1280, 300}, Hit::HitNowhere},
    };
    for (const BandCase &c : cases)
        EXPECT_EQ(FrameLessView::borderHit(size, c.pos), c.expected)
            << "at " << c.pos.x() << "," << c.pos.y();
}

TEST(FrameLessViewHitTest, EdgesOfEachBand)
{
    EXPECT_EQ(FrameLessView::edgesOf(Hit::HitTopLeft), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(FrameLessView::edgesOf(Hit::HitBottomRight), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(FrameLessView::edgesOf(Hit::HitLeft), Qt::Edges(Qt::LeftEdge));
    // The caption moves the window instead of resizing it, so it maps to an empty set of edges.
    EXPECT_EQ(FrameLessView::edgesOf(Hit::HitCaption), Qt::Edges());
}

class FrameLessViewTitle : public ::testing::Test
{
protected:
    // In window coordinates the title covers columns 4 to 1099 and rows 0 to 59, and the button
    // covers columns 1004 to 1043 and rows 10 to 49.
    void SetUp() override
    {
        view.setMinimumSize(QSize(960, 540));
        view.resize(1280, 720);
        // A title bar from x=4 to x=1100, 60 high, with a button at its right end.
        QQmlComponent component(view.engine());
        component.setData("import QtQuick 2.15\n"
                          "Item { width: 1280; height: 720\n"
                          "  Item { objectName: 'title'; x: 4; y: 0; width: 1096; height: 60\n"
                          "    Rectangle { objectName: 'button'; x: 1000; y: 10; width: 40; height: 40 } } }",
                          QUrl("inline.qml"));
        root = qobject_cast<QQuickItem *>(component.create());
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        // This sets only the visual parent. The object made by create() still belongs to the
        // fixture, which is why TearDown deletes it.
        root->setParentItem(view.contentItem());
        title = root->findChild<QQuickItem *>("title");
        ASSERT_NE(title, nullptr);
    }
    // Runs while the view and its QML engine still exist, because they are members destroyed
    // later. If SetUp stopped early, root is null and the delete does nothing.
    void TearDown() override { delete root; }

    FrameLessView view;
    QQuickItem *root = nullptr;
    QQuickItem *title = nullptr;
};

TEST_F(FrameLessViewTitle, TitleAreaDragsButButtonsAndBandsWin)
{
    EXPECT_EQ(view.hitTest(QPoint(500, 30)), Hit::HitClient) << "no title item set yet counts as client";
    view.setTitleItem(title);
    const BandCase normal[] = {
        {{500, 30}, Hit::HitCaption},
        {{1020, 30}, Hit::HitClient}, // the button inside the title bar gets the press
        {{1099, 30}, Hit::HitCaption},
        {{500, 200}, Hit::HitClient},
        {{2, 30}, Hit::HitLeft}, // the band wins over the title area
        {{500, 1}, Hit::HitTop},
        {{1, 1}, Hit::HitTopLeft},
    };
    for (const BandCase &c : normal)
        EXPECT_EQ(view.hitTest(c.pos), c.expected) << "at " << c.pos.x() << "," << c.pos.y();
}

TEST_F(FrameLessViewTitle, OpenPopupOverTheTitleAreaGetsItsPresses)
{
    // A tall box centred in a small window reaches into the title bar: its close button must work.
    view.setTitleItem(title);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                      "Popup { x: 300; y: -10; width: 400; height: 300; modal: true; padding: 0 }",
                      QUrl("popup.qml"));
    std::unique_ptr<QObject> popup(component.create());
    ASSERT_TRUE(popup) << component.errorString().toStdString();
    // The popup was created without a parent item, and it needs one inside a window before open()
    // can show it.
    popup->setProperty("parent", QVariant::fromValue(root));
    EXPECT_EQ(view.hitTest(QPoint(500, 30)), Hit::HitCaption) << "a closed popup takes nothing";
    QMetaObject::invokeMethod(popup.get(), "open");
    ASSERT_TRUE(popup->property("visible").toBool());
    // The popup covers columns 300 to 699 and rows -10 to 289, so x=500 is inside it and x=800 is
    // not, although both are over the title bar.
    EXPECT_EQ(view.hitTest(QPoint(500, 30)), Hit::HitClient);
    EXPECT_EQ(view.hitTest(QPoint(800, 30)), Hit::HitCaption) << "beside the popup, under its dimmer";
    QMetaObject::invokeMethod(popup.get(), "close");
}

TEST_F(FrameLessViewTitle, MaximisedWindowHasNoResizeBands)
{
    view.setTitleItem(title);
    view.setIsMax(true);
    EXPECT_EQ(view.hitTest(QPoint(2, 300)), Hit::HitClient);
    // Without bands the top row belongs to the title bar again, where a normal window would answer
    // HitTop.
    EXPECT_EQ(view.hitTest(QPoint(500, 1)), Hit::HitCaption);
    EXPECT_EQ(view.hitTest(QPoint(1279, 719)), Hit::HitClient);
    // The maximised flag is cleared first, so that the next check depends on full screen alone.
    view.setIsMax(false);
    view.setIsFull(true);
    EXPECT_EQ(view.hitTest(QPoint(2, 300)), Hit::HitClient);
}

TEST_F(FrameLessViewTitle, DoubleClickOnTheTitleAreaMaximisesAndRestores)
{
    view.setTitleItem(title);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(500, 30));
    EXPECT_TRUE(view.isMax());
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(500, 30));
    EXPECT_FALSE(view.isMax());
    // Not on a button inside the title bar.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, QPoint(1020, 30));
    // The window was restored just before, so a toggle by this double click would show up as true.
    EXPECT_FALSE(view.isMax());
}

TEST(FrameLessViewHitTest, WithoutTitleItemEverythingInsideIsClient)
{
    FrameLessView view;
    view.resize(1280, 720);
    EXPECT_EQ(view.hitTest(QPoint(500, 30)), Hit::HitClient);
    EXPECT_EQ(view.hitTest(QPoint(2, 30)), Hit::HitLeft);
}

TEST(FrameLessViewCentre, CentresOnTheWorkArea)
{
    QSize minimum(960, 540);
    const QRect g =
        FrameLessView::centredGeometry(QSize(1280, 720), QRect(0, 0, 1920, 1040), minimum, &minimum);
    // The free space is halved on each axis: (1920 - 1280) / 2 = 320 and (1040 - 720) / 2 = 160.
    // The second case adds the work area's own origin, giving 100 + 320 = 420 and 40 + 160 = 200.
    EXPECT_EQ(g, QRect(320, 160, 1280, 720));
    EXPECT_EQ(minimum, QSize(960, 540));

    // Relative to a work area that does not start at the origin.
    const QRect h =
        FrameLessView::centredGeometry(QSize(1280, 720), QRect(100, 40, 1920, 1040), minimum, &minimum);
    EXPECT_EQ(h, QRect(420, 200, 1280, 720));
}

TEST(FrameLessViewCentre, ClampsToASmallWorkAreaAndLowersTheMinimum)
{
    QSize minimum(960, 540);
    const QRect g =
        FrameLessView::centredGeometry(QSize(1280, 720), QRect(10, 20, 900, 600), minimum, &minimum);
    EXPECT_EQ(g, QRect(10, 20, 900, 600));
    // Once the window is clamped, the minimum becomes the whole resulting size, so one side of it
    // can also grow: here the height goes from 540 to 600, and below the width goes from 960 to
    // 1280.
    EXPECT_EQ(minimum, QSize(900, 600));

    // Only the height is too large: the width stays centred.
    QSize minimum2(960, 540);
    const QRect h =
        FrameLessView::centredGeometry(QSize(1280, 720), QRect(0, 0, 1920, 500), minimum2, &minimum2);
    EXPECT_EQ(h, QRect(320, 0, 1280, 500));
    EXPECT_EQ(minimum2, QSize(1280, 500));
}

TEST(FrameLessViewState, FlagsFollowTheExactWindowState)
{
    FrameLessView view;
    QSignalSpy maxSpy(&view, &FrameLessView::isMaxChanged);
    QSignalSpy fullSpy(&view, &FrameLessView::isFullChanged);
    EXPECT_FALSE(view.isMax());
    EXPECT_FALSE(view.isFull());

    view.setWindowStates(Qt::WindowMaximized);
    EXPECT_TRUE(view.isMax());
    ASSERT_EQ(maxSpy.count(), 1);
    EXPECT_TRUE(maxSpy.at(0).at(0).toBool());

    // setWindowStates replaces the whole state, so going to full screen also drops the maximised
    // flag: isMaxChanged fires a second time, now with false.
    view.setWindowStates(Qt::WindowFullScreen);
    EXPECT_FALSE(view.isMax());
    EXPECT_TRUE(view.isFull());
    ASSERT_EQ(maxSpy.count(), 2);
    EXPECT_FALSE(maxSpy.at(1).at(0).toBool());
    ASSERT_EQ(fullSpy.count(), 1);
    EXPECT_TRUE(fullSpy.at(0).at(0).toBool());

    // Setting the same value again emits nothing.
    view.setIsFull(true);
    EXPECT_EQ(fullSpy.count(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    // QTest's event helpers cast the application object to QApplication.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

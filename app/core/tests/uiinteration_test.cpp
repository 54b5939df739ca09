/*
 * Checks that a notice emitted on the shared UiInteration object from a worker thread reaches a
 * receiver on the main thread, in emission order. A worker emits three signals, the main event
 * loop delivers them to a recording lambda, and the third ends the loop so the checks can run.
 */
#include "uiinteration.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

TEST(UiInteration, NoticeFromWorkerArrivesOnGuiThreadInOrder)
{
    int argc = 1;
    char arg0[] = "uiinteration_test";
    char *argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    registerDataTypeMetaTypes();

    UiInteration *ui = UiInteration::instance();
    ASSERT_EQ(ui, UiInteration::instance());
    EXPECT_EQ(app.thread(), ui->thread());

    QObject receiver; // on the GUI thread, like the screens
    QList<QPair<int, QVariant>> got;
    QList<QThread *> threads;
    // The context object decides the thread: receiver lives on the main thread, so emissions from
    // the worker are queued for its event loop. Without it the lambda would run inside the worker.
    QObject::connect(ui, &UiInteration::signal_message, &receiver,
                     [&](DataType::UiSigType_e type, QVariant data) {
                         got.append({type, data});
                         threads.append(QThread::currentThread());
                         if (got.size() == 3)
                             app.quit();
                     });

    bool workerWentOn = false;
    QThread *worker = QThread::create([&] {
        emit ui->signal_message(DataType::UI_SIG_TOAST, QStringLiteral("Lost connection"));
        emit ui->signal_message(DataType::UI_SIG_CAPTURE, QVariantList{false, QStringLiteral("x")});
        emit ui->signal_message(DataType::UI_SIG_MSG, QStringLiteral("Device is not connected"));
        workerWentOn = true; // emitting never waits for the GUI thread
    });
    worker->start();
    // Ends the loop after 10 s if fewer than three signals arrive, so a lost one fails the size
    // check instead of hanging.
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    // The worker must have finished before it is deleted and before workerWentOn is read.
    worker->wait();
    delete worker;

    EXPECT_TRUE(workerWentOn);
    ASSERT_EQ(3, got.size());
    EXPECT_EQ(DataType::UI_SIG_TOAST, got[0].first);
    EXPECT_EQ("Lost connection", got[0].second.toString());
    EXPECT_EQ(DataType::UI_SIG_CAPTURE, got[1].first);
    EXPECT_FALSE(got[1].second.toList().value(0).toBool());
    EXPECT_EQ(DataType::UI_SIG_MSG, got[2].first);
    for (QThread *t : threads)
        EXPECT_EQ(app.thread(), t);
}

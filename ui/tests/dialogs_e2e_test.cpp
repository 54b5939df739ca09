// Qt's own file and folder dialogs as the program opens them, end to end on the simulated bus:
// each starts in the folder its screen names and takes what the operator chose, by a click in its
// list or a typed path; Save As asks before replacing a photo and tells a refused name; the side
// bar follows the language; the filters and hover texts use each catalogue's own words.

#include "programtest.h"
#include "qt_message_capture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

namespace
{

class DialogsEndToEnd : public ProgramTest
{
protected:
    // Clicks the control and waits for the dialog it opens.
    QFileDialog *openDialog(const QString &control)
    {
        QFileDialog *dialog = nullptr;
        if (!waitFor([&] { return !fileDialog(); }, 10000) || !press(control) ||
            !waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000))
            ADD_FAILURE() << "no dialog from " << control.toStdString();
        return dialog;
    }
    void enter(QFileDialog *dialog) { QTest::keyClick(nameBox(dialog), Qt::Key_Return); }
    // Clicks the entry of that name in the dialog's list, as it shows (details or icons).
    bool select(QFileDialog *dialog, const QString &name)
    {
        QAbstractItemView *list = dialog->findChild<QAbstractItemView *>("treeView");
        if (!list->isVisible())
            list = dialog->findChild<QAbstractItemView *>("listView");
        QModelIndex at;
        const bool listed = waitFor(
            [&] {
                const QAbstractItemModel *model = list->model();
                for (int r = 0; r < model->rowCount(list->rootIndex()); ++r)
                    if (model->index(r, 0, list->rootIndex()).data().toString() == name)
                        at = model->index(r, 0, list->rootIndex());
                return at.isValid();
            },
            10000);
        if (!listed)
            return false;
        QApplication::setActiveWindow(dialog);
        list->scrollTo(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
        return waitFor([&] { return nameBox(dialog)->text() == name; }, 5000);
    }
    bool closed()
    {
        return waitFor([&] { return !fileDialog(); }, 10000);
    }
    QString filterShown(QFileDialog *dialog)
    {
        return dialog->findChild<QComboBox *>("fileTypeCombo")->currentText();
    }
    // The side bar's entries.
    QStringList sideBar(QFileDialog *dialog)
    {
        QStringList out;
        auto *bar = dialog->findChild<QListView *>("sidebar");
        for (int r = 0; r < bar->model()->rowCount(); ++r)
            out << bar->model()->index(r, 0).data().toString();
        return out;
    }
    // Answers the question a dialog asks (replace a file?) with `button` once it shows; its text.
    struct Answer {
        QString question;
        QTimer timer;
    };
    std::unique_ptr<Answer> answerQuestion(QMessageBox::StandardButton button)
    {
        auto answer = std::make_unique<Answer>();
        Answer *a = answer.get();
        QObject::connect(&a->timer, &QTimer::timeout, [a, button] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    a->question = box->text();
                    a->timer.stop();
                    box->button(button)->click();
                }
        });
        a->timer.start(20);
        return answer;
    }
    QString capture() { return str("recording.capturePath"); }
    // A photo of the camera shown from the photos tab; its file name.
    QString photoShown()
    {
        // What an earlier test left open is closed first.
        if (QFileDialog *left = fileDialog()) {
            QTest::keyClick(left, Qt::Key_Escape);
            closed();
        }
        if (eval("centralModule.zoReport.pdfMenu.opened").toBool())
            press("message_btn_cancle");
        if (eval("centralModule.zoReport.visible").toBool())
            leaveReport();
        if (!eval("window.isStreaming").toBool() && (!press("btn_camera") || !streamFirstCamera())) {
            ADD_FAILURE() << "no stream";
            return {};
        }
        const QString photo = capturePhoto();
        SignalCount opened(eval("controller").value<QObject *>(),
                           SIGNAL(fileNameChanged(QString, QVariantMap)));
        if (photo.isEmpty() || !openFromAlbum(QFileInfo(photo).fileName()) ||
            !waitFor([&] { return opened.count > 0; }, 20000) ||
            !waitFor([&] { return byName("btn_save_as") && byName("btn_save_as")->isEnabled(); }, 20000)) {
            ADD_FAILURE() << "no photo shown";
            return {};
        }
        return QFileInfo(photo).fileName();
    }
    bool showReport()
    {
        return press("btn_report") &&
               waitFor([&] { return eval("centralModule.zoReport.visible").toBool(); }, 5000);
    }
    bool leaveReport()
    {
        return press("btn_export_cancel") &&
               waitFor([&] { return !eval("centralModule.zoReport.visible").toBool(); }, 5000);
    }
    bool openExport()
    {
        return press("btn_export_pdf") &&
               waitFor([&] { return eval("centralModule.zoReport.pdfMenu.opened").toBool(); }, 5000);
    }
    bool toastShows(const QString &text)
    {
        return waitFor([&] { return eval("toast.visible").toBool() && str("toast.text") == text; }, 10000);
    }
    // Saves with Save As under what is typed; whether the recorder saved.
    bool saveAsTyped(const QString &typed)
    {
        SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
        QFileDialog *dialog = openDialog("btn_save_as");
        if (!dialog)
            return false;
        typeInto(dialog, typed);
        enter(dialog);
        return closed() && waitFor([&] { return saved.count > 0; }, 20000);
    }
};

// Every dialog opens in the folder its screen names; a folder or file clicked in its list, or a
// full path typed into it, is what the program takes.
TEST_F(DialogsEndToEnd, EveryDialogStartsInItsFolderAndTakesWhatIsChosen)
{
    ASSERT_FALSE(photoShown().isEmpty());
    const QString home = QDir::homePath();
    QImage logo(16, 16, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(home + "/typed"));
    ASSERT_TRUE(logo.save(home + "/typed/typed.png"));

    const auto exportShown = [&] { return eval("centralModule.zoReport.pdfMenu.opened").toBool(); };
    const auto onReport = [&] {
        if (exportShown()) {
            press("message_btn_cancle");
            waitFor([&] { return !eval("centralModule.zoReport.pdfMenu.visible").toBool(); }, 5000);
        }
        return eval("centralModule.zoReport.visible").toBool() || showReport();
    };
    const auto onExport = [&] { return onReport() && (exportShown() || openExport()); };
    const auto onAlbum = [&] { return onReport() && leaveReport() && press("btn_album"); };
    const auto slotName = [this](const char *slot) {
        // The name of the picture the operator put into the slot.
        return [this, slot] { return byName(slot)->property("chosenName").toString(); };
    };
    const auto reportPath = [&] { return str("centralModule.zoReport.pdf.reportPath"); };
    const auto capturePath = [&] { return capture(); };
    struct Case {
        const char *control;
        std::function<bool()> reach;    // brings the control on screen
        std::function<QString()> start; // the folder its screen names
        bool file;
        QString typed;                  // a full path elsewhere
        std::function<QString()> taken; // what the program took
    };
    const std::vector<Case> cases = {
        {"btn_pdf_folder", onExport, reportPath, false, home + "/typed", reportPath},
        {"report_logo0", onReport, capturePath, true, home + "/typed/typed.png", slotName("report_logo0")},
        {"report_logo3", onReport, capturePath, true, home + "/typed/typed.png", slotName("report_logo3")},
        {"report_vl_image", onReport, capturePath, true, home + "/typed/typed.png",
         slotName("report_vl_image")},
        {"btn_album_open", onAlbum, capturePath, false, home + "/typed", capturePath},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(typed ? "typed" : "picked");
            ASSERT_TRUE(c.reach());
            // The pick lies in the folder the screen names.
            const QString start = c.start();
            const QString pick = c.file ? "picked.png" : "picked";
            ASSERT_TRUE(c.file ? logo.save(start + "/" + pick) : QDir().mkpath(start + "/" + pick));
            QQuickItem *control = nullptr;
            ASSERT_TRUE(waitFor([&] { return (control = byName(c.control)) != nullptr; }, 5000));
            ASSERT_TRUE(scrollIntoView(control));
            settle();
            // A report slot adds a picture with its left half.
            QTest::mouseClick(view, Qt::LeftButton, {},
                              windowPos(control, control->width() / (c.file ? 4 : 2), control->height() / 2));
            QFileDialog *dialog = nullptr;
            ASSERT_TRUE(waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000)) << "no dialog";
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath().toStdString(),
                      QDir(start).canonicalPath().toStdString())
                << "starts elsewhere";
            QString expected;
            if (typed) {
                typeInto(dialog, c.typed);
                expected = c.file ? QFileInfo(c.typed).fileName() : c.typed;
            } else {
                if (!select(dialog, pick)) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                    ASSERT_TRUE(closed());
                    ADD_FAILURE() << "no " << pick.toStdString() << " to click in the list";
                    continue;
                }
                expected = c.file ? pick : QDir(start).absoluteFilePath(pick);
            }
            enter(dialog);
            ASSERT_TRUE(closed()) << "the dialog stayed open";
            EXPECT_TRUE(waitFor([&] { return c.taken() == expected; }, 5000))
                << "took " << c.taken().toStdString() << " for " << expected.toStdString();
        }
    }
}

// Save As starts in the capture folder with an empty name box, asks before replacing a photo
// whether or not ".jpg" was typed, and logs no script error.
TEST_F(DialogsEndToEnd, SaveAsStartsInTheCaptureFolderAndAsksBeforeReplacing)
{
    DebugCapture messages;
    ASSERT_FALSE(photoShown().isEmpty());
    const QString folder = capture();
    QImage old(8, 8, QImage::Format_RGB32);
    old.fill(Qt::blue);
    for (const char *name : {"ow1.jpg", "ow2.jpg"})
        ASSERT_TRUE(old.save(folder + "/" + name));
    const QByteArray before = fileBytes(folder + "/ow1.jpg");

    for (const QString typed : {"ow1", "ow2.jpg"}) {
        SCOPED_TRACE(typed.toStdString());
        const QString file = folder + "/" + (typed.endsWith(".jpg") ? typed : typed + ".jpg");
        // Declined: the dialog stays; the photo is kept.
        QFileDialog *dialog = openDialog("btn_save_as");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath().toStdString(),
                  QDir(folder).canonicalPath().toStdString());
        auto answer = answerQuestion(QMessageBox::No);
        typeInto(dialog, typed);
        enter(dialog);
        EXPECT_TRUE(waitFor([&] { return !answer->question.isEmpty(); }, 5000)) << "replaced without asking";
        if (fileDialog()) {
            QTest::keyClick(fileDialog(), Qt::Key_Escape);
            ASSERT_TRUE(closed());
        }
        EXPECT_TRUE(fileBytes(file) == before) << "the photo was replaced";
        // Confirmed: the photo is written.
        SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
        dialog = openDialog("btn_save_as");
        ASSERT_NE(dialog, nullptr);
        answer = answerQuestion(QMessageBox::Yes);
        typeInto(dialog, typed);
        enter(dialog);
        ASSERT_TRUE(closed());
        ASSERT_TRUE(waitFor([&] { return saved.count > 0; }, 20000));
        EXPECT_FALSE(answer->question.isEmpty());
        EXPECT_FALSE(raphoRead(file).isEmpty()) << "not a photo of the program";
    }

    // A full path elsewhere is written there; the next Save As means the capture folder again.
    const QString elsewhere = QDir::homePath() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(saveAsTyped(elsewhere + "/far"));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/far.jpg"));
    QFileDialog *dialog = openDialog("btn_save_as");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath().toStdString(),
              QDir(folder).canonicalPath().toStdString());
    EXPECT_EQ(nameBox(dialog)->text().toStdString(), "") << "the name box holds an earlier choice";
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(closed());
    ASSERT_TRUE(saveAsTyped("near"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/near.jpg"));
    EXPECT_FALSE(QFileInfo::exists(elsewhere + "/near.jpg"));

    for (const QString &message : g_messages)
        EXPECT_FALSE(message.contains("qrc:/ui/")) << "script error: " << message.toStdString();
}

// A name Qt's dialog checks that is not the file the program writes (the suffix in other letters, or a
// suffix of its own to which ".jpg" is added): the program asks before replacing that file, in the words
// of Qt's dialog; declined, the file keeps its bytes, confirmed, it is replaced.
TEST_F(DialogsEndToEnd, SaveAsAsksBeforeReplacingTheFileItWrites)
{
    ASSERT_FALSE(photoShown().isEmpty());
    const QString folder = capture();
    QImage old(8, 8, QImage::Format_RGB32);
    old.fill(Qt::blue);
    struct Case {
        const char *typed;
        const char *written;
        int language;
        const char *question; // how the question begins (rich text)
    };
    const Case cases[] = {
        {"ow1.JPG", "ow1.jpg", 1, "ow1.jpg already exists.<br>"},
        {"a.b", "a.b.jpg", 1, "a.b.jpg already exists.<br>"},
        {"x&<i>.b", "x&<i>.b.jpg", 8, "Le fichier x&amp;&lt;i&gt;.b.jpg existe déjà<br>"}, // Français
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(chooseLanguage(c.language));
        const QString file = folder + "/" + c.written;
        ASSERT_TRUE(old.save(file, "JPG"));
        const QByteArray before = fileBytes(file);
        SignalCount saved(eval("recording").value<QObject *>(), SIGNAL(qmlRefreshImage()));
        for (const bool replace : {false, true}) {
            SCOPED_TRACE(replace ? "confirmed" : "declined");
            QFileDialog *dialog = openDialog("btn_save_as");
            ASSERT_NE(dialog, nullptr);
            typeInto(dialog, c.typed);
            enter(dialog);
            ASSERT_TRUE(closed());
            ASSERT_TRUE(waitFor([&] { return messageShown(); }, 5000)) << "replaced without asking";
            EXPECT_TRUE(messageText().startsWith(QString::fromUtf8(c.question)))
                << messageText().toStdString();
            if (c.language != 1 && !replace) {
                ASSERT_TRUE(waitFor([&] { return !eval("toast.visible").toBool(); }, 10000));
                settle();
                const QString shots = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts";
                QDir().mkpath(shots);
                view->grabWindow().save(shots + "/dialogs_e2e_replace_question.png");
            }
            ASSERT_TRUE(answerMessage(replace ? "message_btn_confirm" : "message_btn_cancle"));
            if (!replace) {
                EXPECT_TRUE(fileBytes(file) == before) << "the photo was replaced";
            }
        }
        ASSERT_TRUE(waitFor([&] { return saved.count > 0; }, 20000));
        EXPECT_EQ(saved.count, 1) << "the declined save was written too";
        EXPECT_FALSE(raphoRead(file).isEmpty()) << "not replaced by a photo of the program";
    }
    ASSERT_TRUE(chooseLanguage(1));
}

// A name the program refuses is told in a short notice, by Save As and by Save; nothing is written.
TEST_F(DialogsEndToEnd, ARefusedNameIsTold)
{
    ASSERT_FALSE(photoShown().isEmpty());
    const QString folder = capture();
    const QString notice = "Save image failed: invalid file name";

    QFileDialog *dialog = openDialog("btn_save_as");
    ASSERT_NE(dialog, nullptr);
    typeInto(dialog, "back\\slash");
    enter(dialog);
    ASSERT_TRUE(closed());
    EXPECT_TRUE(toastShows(notice)) << "Save As: " << str("toast.text").toStdString();
    settle();
    const QString shots = QStringLiteral(VELQUOR_BINARY_DIR) + "/test-artifacts";
    QDir().mkpath(shots);
    view->grabWindow().save(shots + "/dialogs_e2e_refused_name.png");
    EXPECT_FALSE(QFileInfo::exists(folder + "/back\\slash.jpg"));

    // Photos whose names the program refuses, opened from the album and saved back.
    const QStringList photos = QDir(folder).entryList({"VQ*.jpg"}, QDir::Files);
    ASSERT_FALSE(photos.isEmpty());
    for (const QString name : {"tab\there.jpg", "line\nbreak.jpg"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFile::copy(folder + "/" + photos.first(), folder + "/" + name));
        const QByteArray before = fileBytes(folder + "/" + name);
        SignalCount opened(eval("controller").value<QObject *>(),
                           SIGNAL(fileNameChanged(QString, QVariantMap)));
        ASSERT_TRUE(openFromAlbum(name));
        ASSERT_TRUE(waitFor([&] { return opened.count > 0; }, 20000));
        ASSERT_TRUE(waitFor([&] { return !eval("toast.visible").toBool(); }, 10000));
        ASSERT_TRUE(press("btn_save"));
        EXPECT_TRUE(toastShows(notice)) << "Save: " << str("toast.text").toStdString();
        EXPECT_TRUE(fileBytes(folder + "/" + name) == before) << "written";
    }
}

// The side bar's "Computer" of each dialog speaks the language chosen after the dialog first opened.
TEST_F(DialogsEndToEnd, TheSideBarFollowsTheLanguage)
{
    ASSERT_FALSE(photoShown().isEmpty());
    const auto computer = [&](const char *control) {
        QFileDialog *dialog = openDialog(control);
        if (!dialog)
            return QStringList();
        const QStringList entries = sideBar(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(closed());
        return entries;
    };
    for (const char *control : {"btn_album_open", "btn_save_as"})
        ASSERT_TRUE(computer(control).contains("Computer")) << control;
    ASSERT_TRUE(chooseLanguage(8)); // Français
    for (const char *control : {"btn_album_open", "btn_save_as"}) {
        const QStringList entries = computer(control);
        EXPECT_TRUE(entries.contains("Ordinateur")) << control << ": " << entries.join(" | ").toStdString();
    }
    // Each closed dialog goes away with its widgets.
    EXPECT_TRUE(waitFor(
        [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QFileDialog *>(w))
                    return false;
            return true;
        },
        5000))
        << "a closed dialog stays in memory";
    ASSERT_TRUE(chooseLanguage(1));
}

// In every language the report slots' filter names files as Save As does, and the slots' hover
// texts delete with the album menu's word.
TEST_F(DialogsEndToEnd, FiltersAndHoverTextsUseTheCataloguesWords)
{
    const QString photo = photoShown();
    ASSERT_FALSE(photo.isEmpty());
    for (int language = 0; language < 14; ++language) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(chooseLanguage(language));
        // The album menu's "Delete".
        ASSERT_TRUE(press("btn_album"));
        QQuickItem *row = nullptr;
        ASSERT_TRUE(waitFor([&] { return (row = albumRow(photo)) != nullptr; }, 10000));
        settle();
        QTest::mouseClick(view, Qt::RightButton, {}, windowPos(row, row->width() / 2, row->height() / 2));
        QQuickItem *remove = nullptr;
        ASSERT_TRUE(
            waitFor([&] { return (remove = byName("menu_album_delete")) && remove->isVisible(); }, 5000));
        const QString deleteWord = remove->property("text").toString();
        ASSERT_TRUE(clickAside());
        ASSERT_TRUE(waitFor([&] { return !eval("leftMenu.album.contextMenu.visible").toBool(); }, 5000));

        QFileDialog *dialog = openDialog("btn_save_as");
        ASSERT_NE(dialog, nullptr);
        const QString saveFilter = filterShown(dialog).section('(', 0, 0).trimmed();
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(closed());

        ASSERT_TRUE(showReport());
        for (const char *slot : {"report_logo0", "report_vl_image"}) {
            SCOPED_TRACE(slot);
            QQuickItem *item = nullptr;
            ASSERT_TRUE(waitFor([&] { return (item = byName(slot)) != nullptr; }, 5000));
            ASSERT_TRUE(scrollIntoView(item));
            settle();
            // Hovered, the slot shows its add and delete texts.
            QTest::mouseMove(view, windowPos(item, item->width() * 3 / 4, -4));
            QTest::mouseMove(view, windowPos(item, item->width() * 3 / 4, item->height() / 2));
            const QString deleteText = item->property("deleteText").toString();
            EXPECT_TRUE(waitFor([&] { return itemShowing(deleteText, item) != nullptr; }, 5000));
            // French and Dutch delete a logo with a shorter word of their own ("Retirer", "wissen"),
            // which fits the slot where the menu's word does not.
            if (language != 8 && language != 13) {
                EXPECT_TRUE(deleteText.contains(deleteWord, Qt::CaseInsensitive))
                    << deleteText.toStdString() << " | " << deleteWord.toStdString();
            }
            QTest::mouseClick(view, Qt::LeftButton, {},
                              windowPos(item, item->width() / 4, item->height() / 2));
            ASSERT_TRUE(waitFor([&] { return (dialog = fileDialog()) != nullptr; }, 10000));
            EXPECT_EQ(filterShown(dialog).section('(', 0, 0).trimmed().toLower().toStdString(),
                      saveFilter.toLower().toStdString());
            QTest::keyClick(dialog, Qt::Key_Escape);
            ASSERT_TRUE(closed());
        }
        ASSERT_TRUE(leaveReport());
    }
    ASSERT_TRUE(chooseLanguage(1));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}

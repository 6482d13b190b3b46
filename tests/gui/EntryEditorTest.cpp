// The entry editor dialog: adding, changing and deleting entries, and the comment history.
#include "GuiTestSupport.h"

#include <QDir>
#include <QScreen>
#include <QTest>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

// Types a comment and confirms.
std::function<int(TFormText &)> okWith(const QString &comment)
{
    return [comment](TFormText &d) {
        d.controls().ComboBoxText->setEditText(comment);
        return int(QDialog::Accepted);
    };
}

} // namespace

class EntryEditorTest : public QObject {
    Q_OBJECT

private slots:
    void dialog_closesOnlyByItsButtonsAndCloseBox()
    {
        MainWindowFixture f;
        f.start();
        TFormText &d = *f.window->formText();
        Ui::TFormText &c = d.controls();
        QCOMPARE(d.windowTitle(), QStringLiteral("書き込み"));
        QCOMPARE(d.size(), QSize(515, 303));
        QCOMPARE(d.minimumSize(), d.maximumSize());

        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QPoint screenCentre = d.screen()->geometry().center();
        QVERIFY2((d.frameGeometry().center() - screenCentre).manhattanLength() <= 4, "not centred on the screen");
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY2(d.isVisible(), "Escape closed the dialog");
        c.ComboBoxText->setFocus();
        QTest::keyClick(c.ComboBoxText, Qt::Key_Return);
        QVERIFY2(d.isVisible(), "Enter in the comment box pressed a button");
        c.Btn_Cancel->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));

        d.show();
        c.Btn_Ok->setFocus();
        QTest::keyClick(c.Btn_Ok, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), 1);

        d.move(0, 0);
        d.show();
        QCOMPARE(d.frameGeometry().center(), screenCentre);
        d.close();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void commit_movesTheCommentToTheTop_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QString>("entryComment");

        QTest::newRow("equal to item 3") << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\n") << "d"
                                         << QByteArray("d\r\na\r\nb\r\nc\r\ne\r\n") << "d";
        QTest::newRow("already item 0") << QByteArray("a\r\nb\r\n") << "a" << QByteArray("a\r\nb\r\n") << "a";
        QTest::newRow("only the upper copy moves")
            << QByteArray("x\r\ny\r\nx") << "x" << QByteArray("x\r\ny\r\nx\r\n") << "x";
        QTest::newRow("case counts") << QByteArray("Abc\r\n") << "abc" << QByteArray("abc\r\nAbc\r\n") << "abc";
        QTest::newRow("empty comment") << QByteArray("a\r\n") << "" << QByteArray("\r\na\r\n") << "";
        QTest::newRow("line breaks become blanks")
            << QByteArray("a b\r\nc\r\n") << "a\r\nb" << QByteArray("a b\r\nc\r\n") << "a b";
        QTest::newRow("no file yet") << QByteArray() << "new" << QByteArray("new\r\n") << "new";
    }

    void commit_movesTheCommentToTheTop()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, comment);
        QFETCH(QByteArray, saved);
        QFETCH(QString, entryComment);
        MainWindowFixture f;
        if (!file.isEmpty())
            f.writeFile("_taro.Text", file);
        f.platform.clock = QDateTime(QDate(2021, 11, 25), QTime(20, 5, 30));
        f.start();
        f.controls().EditURL->setText("http://room");
        QStringList offered;
        QString shownComment = "not shown";
        f.answerEntryEditor([&](TFormText &d) {
            offered = d.history();
            shownComment = d.comment();
            return okWith(comment)(d);
        });

        f.controls().Btn_Add->click();

        QCOMPARE(offered.size(), int(file.count('\n') + (file.endsWith('\n') || file.isEmpty() ? 0 : 1)));
        QCOMPARE(shownComment, QString());
        QCOMPARE(f.readFile("_taro.Text"), saved);
        QCOMPARE(f.rows(), QStringList({"2021/11/25 20:05|書込|" + entryComment + "|http://room|"}));
        QCOMPARE(f.window->formText()->comment(), entryComment);
    }

    void typedComment_isNotReplacedByAnItemDifferingInCase()
    {
        MainWindowFixture f;
        f.writeFile("_taro.Text", "abc\r\n");
        f.start();
        TFormText &d = *f.window->formText();
        d.loadHistory(f.file("_taro.Text"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QLineEdit *edit = d.controls().ComboBoxText->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, "ABC");
        emit edit->editingFinished();
        QCOMPARE(d.comment(), QStringLiteral("ABC"));
        d.close();
    }

    void historyDelete_isKeptOnlyByOk()
    {
        MainWindowFixture f;
        const QByteArray file("a\r\nb\r\nc\r\n");
        f.writeFile("_taro.Text", file);
        f.start();
        Ui::TFormMain &c = f.controls();

        // Removed, then Cancel: the file still holds it and it is offered again.
        f.answerEntryEditor([](TFormText &d) {
            d.controls().ComboBoxText->setEditText("b");
            d.controls().Btn_Clear->click();
            if (d.history() != QStringList({"a", "c"}) || d.comment() != "b")
                return -1;
            return int(QDialog::Rejected);
        });
        c.Btn_Add->click();
        QCOMPARE(f.readFile("_taro.Text"), file);
        QCOMPARE(f.schedule().count(), 0);

        // A text that is not in the history removes nothing.
        f.answerEntryEditor([](TFormText &d) {
            d.controls().ComboBoxText->setEditText("zz");
            d.controls().Btn_Clear->click();
            return d.history() == QStringList({"a", "b", "c"}) ? int(QDialog::Rejected) : -1;
        });
        c.Btn_Add->click();

        // Removed, another comment chosen, then OK: gone from the file.
        f.answerEntryEditor([](TFormText &d) {
            d.controls().ComboBoxText->setEditText("b");
            d.controls().Btn_Clear->click();
            d.controls().ComboBoxText->setCurrentIndex(1); // "c"
            return int(QDialog::Accepted);
        });
        c.Btn_Add->click();
        QCOMPARE(f.readFile("_taro.Text"), QByteArray("c\r\na\r\n"));
        QCOMPARE(f.schedule().textAt(0, ScheduleList::Comment), QStringLiteral("c"));
    }

    void historyEncoding_followsTheLatestFileRead()
    {
        MainWindowFixture f;
        f.start();
        Ui::TFormMain &c = f.controls();

        // Before any file was read a save has no mark.
        f.answerEntryEditor(okWith("あ"));
        c.Btn_Add->click();
        QCOMPARE(f.readFile("_taro.Text"), f.systemBytes(QStringLiteral("あ\r\n")));

        // A marked file keeps its mark; the shared file is read while the user has none.
        QVERIFY(QFile::remove(f.file("_taro.Text")));
        f.writeFile(".Text", utf8Bom + "共有\r\n");
        f.answerEntryEditor(okWith("い"));
        c.Btn_Add->click();
        QCOMPARE(f.readFile("_taro.Text"), utf8Bom + "い\r\n共有\r\n");
        QCOMPARE(f.readFile(".Text"), utf8Bom + "共有\r\n");

        // With no file at all the encoding of the last file read stays.
        QVERIFY(QFile::remove(f.file("_taro.Text")) && QFile::remove(f.file(".Text")));
        f.answerEntryEditor(okWith("う"));
        c.Btn_Add->click();
        QCOMPARE(f.readFile("_taro.Text"), utf8Bom + "う\r\n");
        QVERIFY(f.errors().isEmpty());
    }

    void historyFileFailures_endTheActionBeforeTheList()
    {
        MainWindowFixture f;
        f.start();
        f.startRunnerWithDueEntry();
        const QStringList before = f.rows();

        // The name for writing is taken by a folder: the save fails after OK.
        QVERIFY(QDir(f.dir.path()).mkdir("FanRoomPoster_taro.Text"));
        f.answerEntryEditor(okWith("x"));
        f.controls().Btn_Add->click();
        QCOMPARE(f.platform.logWith("dialog").size(), 1);
        QCOMPARE(f.errors().size(), 1);
        QVERIFY2(f.errors()[0].contains("を作成できません。"), qPrintable(f.errors()[0]));
        QCOMPARE(f.rows(), before);
        QVERIFY2(f.window->isRunning(), "CheckSche ran after the failed save");

        // The file cannot be decoded: the dialog does not open, and the file is kept.
        QVERIFY(QDir(f.dir.path()).rmdir("FanRoomPoster_taro.Text"));
        f.writeFile("_taro.Text", "\x81\x7F\r\n");
        f.controls().Btn_Add->click();
        QCOMPARE(f.platform.logWith("dialog").size(), 1);
        QCOMPARE(f.errors().size(), 2);
        QVERIFY2(f.errors()[1].contains("は開けません。"), qPrintable(f.errors()[1]));
        QCOMPARE(f.readFile("_taro.Text"), QByteArray("\x81\x7F\r\n"));
        QVERIFY(f.window->isRunning());
    }

    void directoryAtTheSharedHistoryName_isNoHistory()
    {
        MainWindowFixture f;
        f.start();
        QVERIFY(QDir(f.dir.path()).mkdir("FanRoomPoster.Text"));
        f.answerEntryEditor(okWith("first"));
        f.controls().Btn_Add->click();
        QVERIFY(f.errors().isEmpty());
        QCOMPARE(f.readFile("_taro.Text"), QByteArray("first\r\n"));
        QCOMPARE(f.schedule().count(), 1);
    }

    void addCancelled_changesNothingButChecksTheSchedule()
    {
        MainWindowFixture f;
        f.writeFile("_taro.Text", "a\r\n");
        f.start();
        f.startRunnerWithDueEntry();
        const QStringList before = f.rows();
        f.answerEntryEditor([](TFormText &d) {
            d.controls().ComboBoxText->setEditText("typed");
            return int(QDialog::Rejected);
        });

        f.controls().Btn_Add->click();

        QCOMPARE(f.platform.logWith("dialog"), QStringList({"dialog 書き込み"}));
        QCOMPARE(f.rows(), before);
        QCOMPARE(f.readFile("_taro.Text"), QByteArray("a\r\n"));
        QVERIFY2(!f.window->isRunning(), "CheckSche did not run");
    }

    void update_changesTheEntryAndKeepsItsMark()
    {
        MainWindowFixture f;
        f.start();
        f.addEntry("2021/11/25 18:13", "書込", "old", "http://old");
        f.addEntry("2021/11/25 19:00", "終了");
        f.schedule().setSubItem(f.schedule().idAt(0), ScheduleList::Notice, "PUSH");
        f.controls().EditURL->setText("http://new");
        f.selectRow(0);
        QString shown;
        f.answerEntryEditor([&](TFormText &d) {
            Ui::TFormText &c = d.controls();
            shown = QStringList({c.DateTimePicker1->date().toString("yyyy-MM-dd"),
                                 c.DateTimePicker2->time().toString("HH:mm"), d.commandText(), d.comment()})
                        .join(u'|');
            c.DateTimePicker2->setTime(QTime(19, 30));
            c.ComboBoxCmd->setCurrentIndex(1);
            c.ComboBoxText->setEditText("new");
            return int(QDialog::Accepted);
        });

        f.controls().Btn_Upd->click();

        QCOMPARE(shown, QStringLiteral("2021-11-25|18:13|書込|old"));
        QCOMPARE(f.rows(), QStringList({"2021/11/25 19:00|終了|||", "2021/11/25 19:30|終了|new|http://new|PUSH"}));
        QCOMPARE(f.readFile("_taro.Text"), QByteArray("new\r\n"));
    }

    void update_ofAnUnknownCommand_storesAnEmptyOne_andAddKeepsTheLastChoice()
    {
        MainWindowFixture f;
        f.start();
        f.controls().EditURL->clear();
        f.addEntry("2021/11/25 18:13", "XYZ", "c");
        f.addEntry("2021/11/25 18:15", "終了");
        f.selectRow(0);
        int shownIndex = 0;
        f.answerEntryEditor([&](TFormText &d) {
            shownIndex = d.controls().ComboBoxCmd->currentIndex();
            return int(QDialog::Accepted);
        });
        f.controls().Btn_Upd->click();
        QCOMPARE(shownIndex, -1);
        QCOMPARE(f.rows()[0], QStringLiteral("2021/11/25 18:13||c||"));

        // Update of an end entry, cancelled: the next Add still shows "終了".
        f.selectRow(1);
        f.answerEntryEditor([](TFormText &) { return int(QDialog::Rejected); });
        f.controls().Btn_Upd->click();
        f.answerEntryEditor(okWith("after"));
        f.controls().Btn_Add->click();
        QCOMPARE(f.rows().size(), 3);
        QVERIFY2(f.rows()[0].startsWith("2021/11/25 12:00|終了|after|"), qPrintable(f.rows().join('\n')));
    }

    void update_ofAnEntryCarriedOutMeanwhile_keepsTheCommentAndTellsTheUser()
    {
        MainWindowFixture f;
        f.start();
        f.startRunnerWithDueEntry();
        f.addEntry("2021/11/25 18:13", "書込", "old");
        f.selectRow(1);
        f.answerEntryEditor([&](TFormText &d) {
            f.schedule().remove(f.schedule().idAt(1));
            d.controls().ComboBoxText->setEditText("kept");
            return int(QDialog::Accepted);
        });

        f.controls().Btn_Upd->click();

        QCOMPARE(f.rows(), QStringList({"2021/11/25 12:01|終了|||"}));
        QCOMPARE(f.readFile("_taro.Text"), QByteArray("kept\r\n"));
        QCOMPARE(f.platform.logWith("information"),
                 QStringList({"information [情報] 編集していた項目は実行済みでスケジュールから削除されたため、"
                              "変更は反映されませんでした。"}));
        QVERIFY2(!f.window->isRunning(), "CheckSche did not run");
    }

    void update_ofAnUnreadableDateTime_showsTheErrorInstead_data()
    {
        QTest::addColumn<QString>("dateTime");
        QTest::newRow("no such month") << "2021/13/01 10:00";
        QTest::newRow("empty") << "";
        QTest::newRow("before the pickers' range") << "0050/01/01 10:00";
    }

    void update_ofAnUnreadableDateTime_showsTheErrorInstead()
    {
        QFETCH(QString, dateTime);
        MainWindowFixture f;
        f.start();
        f.startRunnerWithDueEntry();
        f.addEntry(dateTime, "書込", "c");
        const QStringList before = f.rows();
        f.selectRow(int(before.indexOf(dateTime + "|書込|c||")));

        f.controls().Btn_Upd->click();

        QCOMPARE(f.errors().size(), 1);
        QVERIFY2(f.errors()[0].endsWith("] '" + dateTime + "' は日付または時刻ではありません."),
                 qPrintable(f.errors()[0]));
        QVERIFY(f.platform.logWith("dialog").isEmpty());
        QCOMPARE(f.rows(), before);
        QVERIFY2(f.window->isRunning(), "CheckSche ran");
    }

    void update_keepsAnOldDate()
    {
        MainWindowFixture f;
        f.start();
        f.controls().EditURL->clear();
        f.addEntry("1700/01/01 10:00", "書込", "c");
        f.selectRow(0);
        f.answerEntryEditor([](TFormText &) { return int(QDialog::Accepted); });
        f.controls().Btn_Upd->click();
        QVERIFY2(f.errors().isEmpty(), qPrintable(f.errors().join('\n')));
        QCOMPARE(f.rows(), QStringList({"1700/01/01 10:00|書込|c||"}));
    }

    void updateAndDelete_actOnlyOnTheSelection()
    {
        MainWindowFixture f;
        f.start();
        f.startRunnerWithDueEntry();
        f.addEntry("2021/11/25 18:13", "書込", "c");
        const QStringList before = f.rows();

        f.controls().Btn_Upd->click();
        f.controls().Btn_Del->click();
        QVERIFY(f.platform.logWith("dialog").isEmpty());
        QCOMPARE(f.rows(), before);
        QVERIFY(f.window->isRunning());

        f.selectRow(1);
        f.controls().Btn_Del->click();
        QCOMPARE(f.rows(), QStringList({before[0]}));
        QVERIFY2(f.window->isRunning(), "Delete ran CheckSche");
        QVERIFY(f.errors().isEmpty());
    }
};

QTEST_MAIN(EntryEditorTest)
#include "EntryEditorTest.moc"

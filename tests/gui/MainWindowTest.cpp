// Start-up and closing of the main window: settings and schedule carried over between runs.
#include "GuiTestSupport.h"
#include "RecoveryCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTest>

namespace {

// Bytes that are neither UTF-8 nor CP932.
const QByteArray garbage("2021/11/25 18:13\t\x81\x7F\r\n");

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void firstStart_showsDefaultsAndAnEmptyStoppedList()
    {
        MainWindowFixture f;
        f.platform.clock = QDateTime(QDate(2021, 11, 25), QTime(20, 0, 30));
        TFormMain &w = f.start();
        Ui::TFormMain &c = f.controls();

        QCOMPARE(w.windowTitle(), QStringLiteral("KIRAVOX ファンルーム書き込み(taro)"));
        QCOMPARE(w.pos(), QPoint(0, 0));
        QCOMPARE(c.EditURL->text(), QStringLiteral("https://www.kiravox.example/room/fan_club?room_id="));
        QCOMPARE(c.EditFull1st->text(), QStringLiteral("105"));
        QCOMPARE(c.EditFull2nd->text(), QStringLiteral("45"));
        QCOMPARE(c.EditSemi1st->text(), QStringLiteral("55"));
        QCOMPARE(c.EditPre->text(), QStringLiteral("2"));
        QCOMPARE(c.EditWrt->text(), QStringLiteral("20"));
        QVERIFY(c.RB_Star->isChecked());
        QVERIFY(!c.CheckBoxFull1st->isChecked() && !c.CheckBoxFull2nd->isChecked() && !c.CheckBoxSemi1st->isChecked());
        QCOMPARE(c.DateTimePicker1->date(), QDate(2021, 11, 25));
        QCOMPARE(c.DateTimePicker2->time().hour(), 20);
        QCOMPARE(f.schedule().count(), 0);
        QVERIFY(!w.isRunning());
        QCOMPARE(c.Btn_Run->text(), QStringLiteral("開始"));
        QCOMPARE(c.PanelTime->text(), QStringLiteral("HH:MM:SS"));
        QCOMPARE(c.StatusBar1->currentMessage(), QStringLiteral("Poster Ver.1.2.3 (C) us"));
        QCOMPARE(f.platform.logWith("keep awake").size(), 1);
        QVERIFY(f.platform.logWith("error").isEmpty());
        QVERIFY(w.formText() != nullptr && !w.formText()->isVisible());
    }

    void form_hasTheListColumnsAndAFixedSize()
    {
        MainWindowFixture f;
        TFormMain &w = f.start();
        QCOMPARE(w.size(), QSize(884, 489));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QTableView *list = w.findChild<QTableView *>("ListView1");
        QVERIFY(list);
        QStringList captions;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            captions << list->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(captions, QStringList({"日時", "CMD", "コメント", "URL", "PUSH"}));
        QCOMPARE(list->columnWidth(0), 150);
        QCOMPARE(list->columnWidth(1), 50);
        QCOMPARE(list->columnWidth(3), 150);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(list->showGrid());
        QCOMPARE(w.findChild<QLabel *>("PanelTime")->font().pixelSize(), 27);
        QCOMPARE(w.font().pixelSize(), 16);
    }

    void emptyVersionValues_leaveBlanksAroundVer()
    {
        MainWindowFixture f;
        f.platform.version = {};
        f.start();
        QCOMPARE(f.controls().StatusBar1->currentMessage(), QStringLiteral(" Ver. "));
    }

    void startWithFiles_restoresSettingsAndSortedSchedule()
    {
        MainWindowFixture f;
        f.writeFile("_taro.INI",
                    "[Form]\r\nTop=0x20\r\nLeft=-15\r\n[Cmd]\r\nChrome=/opt/b/browser\r\nURL=\r\n"
                    "[Full]\r\n1st=100\r\n[Kind]\r\nStar=0\r\n[FAN]\r\nWRT=30\r\n");
        f.writeFile("_taro.lst",
                    "2021/11/25 19:13\t書込\tまもなく 19:15 です。\thttp://room\r\n"
                    "2021/11/25 18:15\t終了\r\n"
                    "2021/11/25 18:13\t書込\t\"quoted\"  \thttp://room\textra\r\n");
        TFormMain &w = f.start();
        Ui::TFormMain &c = f.controls();
        QCOMPARE(w.pos(), QPoint(-15, 32));
        QCOMPARE(c.EditChrome->text(), QStringLiteral("/opt/b/browser"));
        QCOMPARE(c.EditURL->text(), QString()); // present but empty: no default
        QCOMPARE(c.EditFull1st->text(), QStringLiteral("100"));
        QCOMPARE(c.EditFull2nd->text(), QStringLiteral("45"));
        QVERIFY(c.RB_Free->isChecked());
        QCOMPARE(c.EditWrt->text(), QStringLiteral("30"));
        QCOMPARE(f.rows(),
                 QStringList({"2021/11/25 18:13|書込|\"quoted\"  |http://room|", "2021/11/25 18:15|終了|||",
                              "2021/11/25 19:13|書込|まもなく 19:15 です。|http://room|"}));
    }

    // A save in place killed half-way left new bytes over the start of the old file: the start
    // puts the old content back from its recovery copy, before the schedule is read, and says so.
    void interruptedSaveInPlace_isUndoneAtStart_andTheUserIsTold()
    {
        MainWindowFixture f;
        QTemporaryDir state;
        const QByteArray stateHome = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        const QByteArray old = "2021/11/25 18:13\t書込\tfirst\tu\r\n2021/11/25 18:15\t終了\t\tu\r\n";
        const QByteArray meant = "2021/11/26 09:00\t書込\tx\tu\r\n";
        f.writeFile("_taro.lst", old);
        QCOMPARE(RecoveryCopy::keep(f.file("_taro.lst"), old, meant), QString());
        f.writeFile("_taro.lst", meant + old.mid(meant.size()));

        f.start();
        qputenv("XDG_STATE_HOME", stateHome);
        QCOMPARE(f.rows(), QStringList({"2021/11/25 18:13|書込|first|u|", "2021/11/25 18:15|終了||u|"}));
        QCOMPARE(f.platform.logWith("information"),
                 QStringList(QStringLiteral("information [KIRAVOX ファンルーム書き込み] 前回、%1 の保存が途中で"
                                            "中断されました。ファイルは保存する前の内容に戻してあります "
                                            "(そのときの変更は保存されていません)。")
                                 .arg(f.file("_taro.lst"))));
    }

    void sharedFiles_areReadWhileTheUserHasNone_andNeverWritten()
    {
        MainWindowFixture f;
        f.writeFile(".INI", "[FAN]\r\nWRT=25\r\n");
        f.writeFile(".lst", "2021/11/25 18:13\t書込\tshared\tu\r\n");
        f.start();
        QCOMPARE(f.controls().EditWrt->text(), QStringLiteral("25"));
        QCOMPARE(f.schedule().count(), 1);
        QVERIFY(f.window->close());
        QCOMPARE(f.readFile(".INI"), QByteArray("[FAN]\r\nWRT=25\r\n"));
        QCOMPARE(f.readFile("_taro.lst"), f.systemBytes(QStringLiteral("2021/11/25 18:13\t書込\tshared\tu\r\n")));
    }

    void close_savesSettingsThenSchedule_andARestartRestoresBoth()
    {
        MainWindowFixture f;
        TFormMain &w = f.start();
        Ui::TFormMain &c = f.controls();
        w.move(40, 30);
        c.EditChrome->setText("/usr/lib/chromium/chromium");
        c.EditURL->setText("http://127.0.0.1/room");
        c.EditPre->setText("3");
        c.EditWrt->setText("25");
        c.RB_Free->setChecked(true);
        c.CheckBoxFull1st->setChecked(true);
        f.addEntry("2021/11/25 18:15", "終了");
        f.addEntry("2021/11/25 18:13", "書込", "まもなく 18:15 です。", "http://127.0.0.1/room");
        f.schedule().setSubItem(f.schedule().idAt(0), ScheduleList::Notice, "PUSH");

        QTest::mouseClick(c.Btn_Exit, Qt::LeftButton);
        QVERIFY(f.platform.logWith("error").isEmpty());
        QCOMPARE(f.readFile("_taro.lst"),
                 f.systemBytes(QStringLiteral("2021/11/25 18:13\t書込\tまもなく 18:15 です。\thttp://127.0.0.1/room\r\n"
                                              "2021/11/25 18:15\t終了\t\t\r\n")));
        const QByteArray ini = f.readFile("_taro.INI");
        QVERIFY(ini.contains("Top=30\r\n") && ini.contains("Left=40\r\n") && ini.contains("Star=0\r\n"));

        MainWindowFixture again;
        again.platform.exePath = f.platform.exePath;
        TFormMain &w2 = again.start();
        QCOMPARE(w2.pos(), QPoint(40, 30));
        QCOMPARE(again.controls().EditChrome->text(), QStringLiteral("/usr/lib/chromium/chromium"));
        QCOMPARE(again.controls().EditURL->text(), QStringLiteral("http://127.0.0.1/room"));
        QCOMPARE(again.controls().EditPre->text(), QStringLiteral("3"));
        QCOMPARE(again.controls().EditWrt->text(), QStringLiteral("25"));
        QVERIFY(again.controls().RB_Free->isChecked());
        QVERIFY(!again.controls().CheckBoxFull1st->isChecked());
        QCOMPARE(again.rows(),
                 QStringList({"2021/11/25 18:13|書込|まもなく 18:15 です。|http://127.0.0.1/room|",
                              "2021/11/25 18:15|終了|||"})); // the notice mark is not kept
    }

    void emptySchedule_isSavedAsAnEmptyFile()
    {
        MainWindowFixture f;
        f.writeFile("_taro.lst", "2021/11/25 18:13\t書込\tx\tu\r\n");
        f.start();
        f.schedule().remove(f.schedule().idAt(0));
        QVERIFY(f.window->close());
        QVERIFY(QFileInfo(f.file("_taro.lst")).exists());
        QCOMPARE(QFileInfo(f.file("_taro.lst")).size(), 0);
    }

    void settingsWriteFailure_keepsTheWindowOpenAndTheScheduleUntouched()
    {
        MainWindowFixture f;
        f.writeFile("_taro.lst", "2021/11/25 18:13\t書込\tx\tu\r\n");
        f.start();
        f.window->show();
        f.addEntry("2021/11/25 19:00", "終了");
        // A folder where the settings file should be: it cannot be replaced.
        QVERIFY(QDir(f.dir.path()).mkdir("FanRoomPoster_taro.INI"));

        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QCOMPARE(
            f.platform.logWith("error"),
            QStringList(
                QStringLiteral("error [KIRAVOX ファンルーム書き込み] %1 に書き込めません.").arg(f.file("_taro.INI"))));
        QCOMPARE(f.readFile("_taro.lst"), QByteArray("2021/11/25 18:13\t書込\tx\tu\r\n"));

        // Once the cause is gone, a second close writes both.
        QVERIFY(QDir(f.dir.path()).rmdir("FanRoomPoster_taro.INI"));
        QVERIFY(f.window->close());
        QCOMPARE(f.readFile("_taro.lst").count('\n'), 2);
    }

    void unreadablePerUserSchedule_isNotOverwritten_andASecondCloseLeavesIt_data()
    {
        QTest::addColumn<bool>("withoutReadRights");
        QTest::newRow("bytes neither UTF-8 nor CP932") << false;
        QTest::newRow("no read rights") << true;
    }

    void unreadablePerUserSchedule_isNotOverwritten_andASecondCloseLeavesIt()
    {
        QFETCH(bool, withoutReadRights);
        MainWindowFixture f;
        const QByteArray earlier = withoutReadRights ? QByteArray("2021/11/25 18:13\t書込\tx\tu\r\n") : garbage;
        f.writeFile("_taro.lst", earlier);
        if (withoutReadRights) {
            QFile::setPermissions(f.file("_taro.lst"), QFile::WriteOwner);
            if (QFile(f.file("_taro.lst")).open(QIODevice::ReadOnly))
                QSKIP("running with rights that read any file");
        }
        f.start();
        f.window->show();
        QCOMPARE(f.errors().size(), 1);
        QVERIFY(f.errors()[0].contains("は開けません。"));
        QCOMPARE(f.schedule().count(), 0);
        f.addEntry("2021/11/25 19:00", "終了");

        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.errors().size(), 2);
        QVERIFY2(f.errors()[1].contains("スケジュールを保存していません。")
                     && f.errors()[1].contains(f.file("_taro.lst")),
                 qPrintable(f.errors()[1]));
        QVERIFY(!f.readFile("_taro.INI").isEmpty()); // the settings come first and were written

        // Told once, the user may leave without saving the schedule.
        QVERIFY(f.window->close());
        QCOMPARE(f.errors().size(), 2);
        QFile::setPermissions(f.file("_taro.lst"), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(f.readFile("_taro.lst"), earlier);
    }

    void unreadableScheduleMadeReadable_isSavedWithItsEntries()
    {
        MainWindowFixture f;
        f.writeFile("_taro.lst", garbage);
        f.start();
        f.addEntry("2021/11/25 19:00", "終了");
        QVERIFY(!f.window->close());
        f.writeFile("_taro.lst", "2021/11/25 18:13\t書込\tx\tu\r\n");
        QVERIFY(f.window->close());
        QCOMPARE(f.readFile("_taro.lst"),
                 f.systemBytes(QStringLiteral("2021/11/25 18:13\t書込\tx\tu\r\n2021/11/25 19:00\t終了\t\t\r\n")));
    }

    void unreadableSharedSchedule_isLeftAlone_andTheEntriesGoToThePerUserFile()
    {
        MainWindowFixture f;
        f.writeFile(".lst", garbage);
        f.start();
        QCOMPARE(f.errors().size(), 1);
        f.addEntry("2021/11/25 19:00", "終了");
        QVERIFY(f.window->close());
        QCOMPARE(f.errors().size(), 1);
        QCOMPARE(f.readFile("_taro.lst"), f.systemBytes(QStringLiteral("2021/11/25 19:00\t終了\t\t\r\n")));
        QCOMPARE(f.readFile(".lst"), garbage);
    }

    void undecodableSettings_areLeftAlone_andASecondCloseSavesTheSchedule()
    {
        MainWindowFixture f;
        const QByteArray settings("[FAN]\r\nWRT=\x81\x7F\r\n");
        f.writeFile("_taro.INI", settings);
        f.start();
        QVERIFY(f.errors().isEmpty()); // reading settings reports nothing; the defaults apply
        QCOMPARE(f.controls().EditWrt->text(), QStringLiteral("20"));
        f.addEntry("2021/11/25 19:00", "終了");

        QVERIFY(!f.window->close());
        QCOMPARE(f.errors().size(), 1);
        QVERIFY2(f.errors()[0].contains(f.file("_taro.INI") + QStringLiteral(" に書き込めません。")),
                 qPrintable(f.errors()[0]));
        QVERIFY(!QFileInfo::exists(f.file("_taro.lst")));

        QVERIFY(f.window->close());
        QCOMPARE(f.errors().size(), 1);
        QCOMPARE(f.readFile("_taro.INI"), settings);
        QCOMPARE(f.readFile("_taro.lst"), f.systemBytes(QStringLiteral("2021/11/25 19:00\t終了\t\t\r\n")));
    }

    void windowsVersionFiles_areReadAndSavedAsUtf8()
    {
        MainWindowFixture f;
        // https://例.jp/ルーム and a 書込 entry with the comment まもなく, in CP932
        f.writeFile("_taro.INI", "[Cmd]\r\nURL=https://\x97\xE1.jp/\x83\x8B\x81\x5B\x83\x80\r\n");
        f.writeFile("_taro.lst", "2021/11/25 18:13\t\x8F\x91\x8D\x9E\t\x82\xDC\x82\xE0\x82\xC8\x82\xAD\tu\r\n");
        f.start();
        QVERIFY(f.errors().isEmpty());
        QCOMPARE(f.controls().EditURL->text(), QStringLiteral("https://例.jp/ルーム"));
        QCOMPARE(f.rows(), QStringList(QStringLiteral("2021/11/25 18:13|書込|まもなく|u|")));
        QVERIFY(f.window->close());
        QCOMPARE(f.readFile("_taro.lst"), f.systemBytes(QStringLiteral("2021/11/25 18:13\t書込\tまもなく\tu\r\n")));
        QVERIFY(f.readFile("_taro.INI").contains(f.systemBytes(QStringLiteral("URL=https://例.jp/ルーム\r\n"))));
    }

    void unattendedClose_savesWhatItCan_reportsTheRest_andShowsNoBox()
    {
        MainWindowFixture f;
        f.start();
        f.window->show();
        f.addEntry("2021/11/25 19:00", "終了");
        QVERIFY(QDir(f.dir.path()).mkdir("FanRoomPoster_taro.INI"));

        const QStringList failures = f.window->closeUnattended();
        QCOMPARE(failures, QStringList(QStringLiteral("%1 に書き込めません").arg(f.file("_taro.INI"))));
        QVERIFY(!f.window->isVisible());
        QVERIFY(f.errors().isEmpty());
        QCOMPARE(f.readFile("_taro.lst"), f.systemBytes(QStringLiteral("2021/11/25 19:00\t終了\t\t\r\n")));
    }

    void noLogonName_usesTheSharedFilesAndThePlainTitle()
    {
        MainWindowFixture f;
        f.platform.user.clear();
        TFormMain &w = f.start();
        QCOMPARE(w.windowTitle(), QStringLiteral("KIRAVOX ファンルーム書き込み"));
        QVERIFY(w.close());
        QVERIFY(QFileInfo::exists(f.file(".INI")));
        QVERIFY(QFileInfo::exists(f.file(".lst")));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

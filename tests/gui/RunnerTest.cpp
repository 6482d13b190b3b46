// The runner on a fake clock: announcing, carrying out and removing the first entry.
#include "GuiTestSupport.h"
#include "OutcomeLabel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QTest>
#include <QTimer>

namespace {

const QString writeCmd = QStringLiteral("書込");
const QString endCmd = QStringLiteral("終了");
const QString writeBalloon = QStringLiteral("balloon まもなくファンルームに書き込みます。");
const QString endBalloon = QStringLiteral("balloon まもなくブラウザが終了します。");

QDateTime at(int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2021, 11, 25), QTime(hour, minute, second, ms));
}

struct RunnerWindow : MainWindowFixture {
    RunnerWindow()
    {
        platform.clock = at(18, 0, 0);
        platform.runBrowser("/usr/lib/chromium/chromium", 7, 42, "room - Chromium");
        start();
        controls().EditChrome->setText("/usr/lib/chromium/chromium");
    }
    // The post log's lines, without their time stamps.
    QStringList postLog()
    {
        QStringList lines = QString::fromUtf8(readFile("_taro.log")).split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.section(u'\t', 1);
        return lines;
    }
    void tickAt(const QDateTime &time)
    {
        platform.clock = time;
        window->Timer1Timer();
    }
    QColor panelBackground() { return controls().PanelTime->palette().color(QPalette::Window); }
    void run()
    {
        window->Btn_RunClick();
        QVERIFY(window->isRunning());
    }
};

} // namespace

class RunnerTest : public QObject {
    Q_OBJECT

private slots:
    void endEntry_isAnnouncedAMinuteAheadAndCarriedOutOnTheFirstTickOfItsMinute()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:15", endCmd);
        r.run();

        r.tickAt(at(18, 13, 59));
        QCOMPARE(r.panelBackground(), QColor(0, 128, 0));
        QCOMPARE(r.controls().PanelTime->text(), QStringLiteral("18:13:59"));
        QVERIFY(r.platform.logWith("balloon").isEmpty());

        r.tickAt(at(18, 14, 0));
        QCOMPARE(r.panelBackground(), QColor(255, 0, 0));
        QCOMPARE(r.platform.logWith("balloon"), QStringList(endBalloon));
        QCOMPARE(r.schedule().textAt(0, ScheduleList::Notice), QStringLiteral("PUSH"));

        r.tickAt(at(18, 14, 59));
        QCOMPARE(r.platform.logWith("balloon").size(), 1); // once per entry
        QVERIFY(r.platform.logWith("close window").isEmpty());

        r.tickAt(at(18, 15, 0));
        QCOMPARE(r.platform.logWith("close window"), QStringList("close window 7"));
        QCOMPARE(r.schedule().count(), 0);
        QCOMPARE(r.postLog(), QStringList("ブラウザのウィンドウ 1 個に終了を求めました\t2021/11/25 18:15\t\t"));

        r.tickAt(at(18, 15, 1)); // an empty list stops the runner
        QVERIFY(!r.window->isRunning());
        QCOMPARE(r.controls().Btn_Run->text(), QStringLiteral("開始"));
        QCOMPARE(r.panelBackground(), QColor(Qt::white));
    }

    void writeEntry_readsTheTimingBoxThenPostsAndRemovesIt()
    {
        RunnerWindow r;
        r.controls().EditWrt->setText("30");
        r.addEntry("2021/11/25 18:13", writeCmd, "hello", "http://room");
        r.run();

        r.tickAt(at(18, 11, 49));
        QVERIFY(r.platform.logWith("balloon").isEmpty());
        r.tickAt(at(18, 11, 50));
        QCOMPARE(r.platform.logWith("balloon"), QStringList(writeBalloon));
        QCOMPARE(r.panelBackground(), QColor(255, 0, 0));
        r.tickAt(at(18, 12, 49));
        QVERIFY(r.platform.logWith("launch").isEmpty());
        r.tickAt(at(18, 12, 50));
        QCOMPARE(r.platform.logWith("launch"), QStringList("launch /usr/lib/chromium/chromium http://room"));
        QCOMPARE(r.platform.logWith("key Return").size(), 2);
        QCOMPARE(r.schedule().count(), 0);
        // Recorded with the time of its outcome, and shown in the status bar.
        QCOMPARE(r.readFile("_taro.log"),
                 QByteArray("2021/11/25 18:13:11\t書き込みました\t2021/11/25 18:13\thttp://room\thello\n"));
        QCOMPARE(r.window->LabelOutcome->text(), QStringLiteral("18:13:11  書き込みました"));
        QVERIFY(r.window->LabelOutcome->toolTip().startsWith(
            QStringLiteral("18:13:11  2021/11/25 18:13  書き込みました\n")));
    }

    void failedPosting_isRecordedAndNotifiedAndTheRunnerGoesOn()
    {
        RunnerWindow r;
        r.platform.nextLaunch = {false, "ブラウザ \"/nope\" を起動できません。No such file", 0, {}, {}};
        r.addEntry("2021/11/25 18:13", writeCmd, "hello", "http://room");
        r.addEntry("2021/11/25 18:15", endCmd);
        r.run();
        r.tickAt(at(18, 13, 0));
        QVERIFY(r.platform.logWith("clipboard").isEmpty());
        QVERIFY(r.platform.logWith("key").isEmpty());
        QVERIFY(r.platform.logWith("error").isEmpty()); // no box waits for someone to click OK
        const QString failure = "失敗しました: ブラウザ \"/nope\" を起動できません。No such file";
        QCOMPARE(r.platform.logWith("balloon 2021"), QStringList("balloon 2021/11/25 18:13 " + failure));
        QCOMPARE(r.postLog(), QStringList(failure + "\t2021/11/25 18:13\thttp://room\thello"));
        QVERIFY(r.window->LabelOutcome->toolTip().contains("⚠ 18:13:00  2021/11/25 18:13  " + failure));
        QCOMPARE(r.rows(), QStringList("2021/11/25 18:15|終了|||"));
        QVERIFY(r.window->isRunning());

        r.tickAt(at(18, 15, 0)); // the later entries are not held up
        QCOMPARE(r.platform.logWith("close window").size(), 1);
    }

    void clipboardOrFocusFailure_sendsNoFurtherKeyAndRemovesTheEntry()
    {
        RunnerWindow r;
        r.platform.clipboardWorks = false;
        r.addEntry("2021/11/25 18:13", writeCmd, "hello", "http://room");
        r.addEntry("2021/11/25 18:14", writeCmd, "again", "http://room");
        r.run();
        r.tickAt(at(18, 13, 0));
        QCOMPARE(r.platform.logWith("launch").size(), 1);
        QVERIFY(r.platform.logWith("key").isEmpty());

        r.platform.clipboardWorks = true;
        r.platform.active = 0;
        r.platform.activationWorks = false; // the focus never reaches the browser
        r.tickAt(at(18, 14, 0));
        QVERIFY(r.platform.logWith("key").isEmpty());
        QCOMPARE(r.schedule().count(), 0);
        QCOMPARE(r.postLog().size(), 2);
        QVERIFY(r.postLog().at(1).contains("前面にできなかった"));
    }

    void outcomes_keepTheLastTen_aProblemStaysInViewUntilSeen_andAClickOpensThePostLog()
    {
        RunnerWindow r;
        r.platform.nextLaunch = {false, "ブラウザ \"/nope\" を起動できません。", 0, {}, {}};
        r.addEntry("2021/11/25 18:13", writeCmd, "hello", "http://room");
        for (int minute = 15; minute < 27; ++minute)
            r.addEntry(QStringLiteral("2021/11/25 18:%1").arg(minute), endCmd);
        r.run();
        r.tickAt(at(18, 13, 0));
        r.tickAt(at(18, 15, 0));
        OutcomeLabel &label = *r.window->LabelOutcome;
        QVERIFY(label.text().startsWith(QStringLiteral("⚠ 18:13:00  失敗しました")));
        QStringList tip = label.toolTip().split(u'\n');
        QCOMPARE(tip.mid(0, 2),
                 QStringList({"18:15:00  2021/11/25 18:15  ブラウザのウィンドウ 1 個に終了を求めました",
                              "⚠ 18:13:00  2021/11/25 18:13  失敗しました: ブラウザ \"/nope\" を起動できません。"}));

        QEnterEvent pointedAt(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&label, &pointedAt);
        QVERIFY(label.text().startsWith(QStringLiteral("18:15:00  ブラウザのウィンドウ 1 個に")));

        for (int minute = 16; minute < 27; ++minute)
            r.tickAt(at(18, minute, 0));
        tip = label.toolTip().split(u'\n');
        QCOMPARE(tip.size(), OutcomeLabel::historySize + 1); // and the hint how to open the log
        QVERIFY(tip.first().startsWith("18:26:00"));

        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(r.platform.logWith("open"), QStringList("open " + QDir::fromNativeSeparators(r.file("_taro.log"))));
        r.window->show();
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QTest::keyClick(r.window.get(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(r.platform.logWith("open").size(), 2);
    }

    void lateWriteEntry_isMissedRecordedAndAnnouncedOnce_whileLateEndEntriesAreCarriedOut()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:13", writeCmd, "まもなく 18:15 です", "http://room");
        r.addEntry("2021/11/25 18:15", endCmd);
        r.addEntry("2021/11/25 19:13", writeCmd, "まもなく 19:15 です", "http://room");
        r.addEntry("2021/11/25 21:30", writeCmd, "on time", "http://room");
        r.run();
        // The machine slept from 18:00 to 21:00.
        for (int second = 0; second < 4; ++second)
            r.tickAt(at(21, 0, second));
        QVERIFY(r.platform.logWith("launch").isEmpty());
        QVERIFY(r.platform.logWith("clipboard").isEmpty());
        QCOMPARE(r.platform.logWith("close window").size(), 1);
        const QString missed = "予定より 5 分以上遅れたため、書き込まずに削除しました";
        QCOMPARE(r.platform.logWith("balloon"),
                 QStringList({"balloon 2021/11/25 18:13 " + missed, endBalloon, "balloon 2021/11/25 19:13 " + missed}));
        QCOMPARE(r.postLog(),
                 QStringList({missed + "\t2021/11/25 18:13\thttp://room\tまもなく 18:15 です",
                              "ブラウザのウィンドウ 1 個に終了を求めました\t2021/11/25 18:15\t\t",
                              missed + "\t2021/11/25 19:13\thttp://room\tまもなく 19:15 です"}));
        QCOMPARE(r.rows(), QStringList("2021/11/25 21:30|書込|on time|http://room|"));
    }

    void burstOfEntriesInOneMinute_isPostedNotMissed()
    {
        RunnerWindow r;
        for (const char *comment : {"one", "two", "three", "four"})
            r.addEntry("2021/11/25 18:13", writeCmd, comment, "http://room");
        r.run();
        r.tickAt(at(18, 13, 0));
        // Each posting takes its 21 s on the fake clock; the next tick comes right after.
        while (r.schedule().count() > 0)
            r.tickAt(r.platform.clock.addSecs(1));
        QCOMPARE(r.platform.logWith("clipboard"),
                 QStringList({"clipboard one", "clipboard two", "clipboard three", "clipboard four"}));
        QCOMPARE(r.postLog().filter("書き込みました").size(), 4);
    }

    void errorBox_neverHoldsUpTheClockNorStacks()
    {
        RunnerWindow r;
        QDir(r.dir.path()).mkdir("FanRoomPoster_taro.log"); // the post log cannot be written
        r.addEntry("2021/11/25 18:15", endCmd);
        r.addEntry("2021/11/25 18:16", endCmd);
        r.run();
        r.tickAt(at(18, 14, 0));
        int boxes = 0;
        r.platform.onMessageBox = [&] {
            if (++boxes > 1)
                return;
            // While the first box is open the clock runs and the next entry is carried out.
            QVERIFY(r.window->Timer1->isActive());
            r.tickAt(at(18, 16, 0));
            QCOMPARE(r.controls().PanelTime->text(), QStringLiteral("18:16:00"));
            QCOMPARE(r.schedule().count(), 0);
        };
        r.tickAt(at(18, 15, 0));
        QCOMPARE(boxes, 1);
        QCOMPARE(r.platform.logWith("close window").size(), 2);
        QCOMPARE(r.errors().size(), 1);
        QVERIFY(r.errors().first().contains("FanRoomPoster_taro.log"));
    }

    void deletingThePostedEntryWhileClicksRun_removesNothingElse()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:13", writeCmd, "hello", "http://room");
        r.addEntry("2021/11/25 18:30", endCmd);
        r.run();
        bool deleted = false;
        r.platform.onPendingEvents = [&] {
            if (deleted)
                return;
            deleted = true;
            r.controls().ListView1->selectRow(0);
            QTest::mouseClick(r.controls().Btn_Del, Qt::LeftButton);
        };
        r.tickAt(at(18, 13, 0));
        QVERIFY(deleted);
        QCOMPARE(r.platform.logWith("key Return").size(), 2); // the posting went on
        QCOMPARE(r.rows(), QStringList("2021/11/25 18:30|終了|||"));
    }

    void terminationDuringAPosting_stopsItThenClosesWithoutItsEntry_data()
    {
        QTest::addColumn<QString>("arrivesAt");
        QTest::addColumn<QStringList>("keysAfter");
        QTest::newRow("during the launch") << "launch /usr/lib/chromium/chromium http://room" << QStringList();
        QTest::newRow("during the page's wait") << "sleep 20000" << QStringList();
        QTest::newRow("with Ctrl held") << "key Control down" << QStringList("key Control up");
        QTest::newRow("between Ctrl+V and Enter") << "sleep 200" << QStringList();
    }

    void terminationDuringAPosting_stopsItThenClosesWithoutItsEntry()
    {
        QFETCH(QString, arrivesAt);
        QFETCH(QStringList, keysAfter);
        RunnerWindow r;
        r.addEntry("2021/11/25 18:13", writeCmd, "hello", "http://room");
        r.addEntry("2021/11/25 18:30", endCmd);
        r.run();
        bool ended = false;
        QObject::connect(r.window.get(), &TFormMain::closedUnattended, [&] { ended = true; });
        // What a termination signal or the end of the session does, arriving inside the posting.
        r.platform.onRecord = [&](const QString &line) {
            if (line == arrivesAt)
                r.window->closeUnattendedWhenIdle();
        };
        r.tickAt(at(18, 13, 0));

        const qsizetype arrival = r.platform.log.indexOf(arrivesAt);
        QVERIFY(arrival >= 0);
        QCOMPARE(r.platform.log.mid(arrival + 1).filter("key "), keysAfter);
        QCOMPARE(r.postLog(),
                 QStringList("プログラムの終了を求められたため、書き込みを途中でやめて削除しました\t2021/11/25 "
                             "18:13\thttp://room\thello"));
        QVERIFY(ended);
        QVERIFY(!r.window->isVisible());
        const QByteArray saved = r.readFile("_taro.lst");
        QVERIFY(saved.contains("18:30"));
        QVERIFY(!saved.contains("hello"));
    }

    void closeClickedDuringAPosting_waitsForItToStopThenSavesWithoutItsEntry()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:13", writeCmd, "hello", "http://room");
        r.addEntry("2021/11/25 18:30", endCmd);
        r.window->show();
        r.run();
        r.platform.onPendingEvents = [&] { QTest::mouseClick(r.controls().Btn_Exit, Qt::LeftButton); };
        r.tickAt(at(18, 13, 0));
        QVERIFY(r.platform.logWith("key Return").isEmpty());
        QVERIFY(r.postLog().value(0).startsWith("プログラムの終了を求められたため"));
        QVERIFY(!r.window->isVisible());
        QVERIFY(!r.readFile("_taro.lst").contains("hello"));
    }

    void unknownCommand_blocksTheQueueWithoutAnnouncing()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:13", "wait");
        r.addEntry("2021/11/25 18:14", endCmd);
        r.run();
        r.tickAt(at(18, 30, 0));
        QCOMPARE(r.panelBackground(), QColor(0, 128, 0));
        QVERIFY(r.platform.logWith("balloon").isEmpty());
        QCOMPARE(r.schedule().count(), 2);
    }

    void twoEntriesInOneMinute_theSecondIsAnnouncedAndCarriedOutInOneTick()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:15", endCmd);
        r.addEntry("2021/11/25 18:15", endCmd, "second");
        r.run();
        r.tickAt(at(18, 14, 0));
        r.tickAt(at(18, 15, 0));
        QCOMPARE(r.rows(), QStringList("2021/11/25 18:15|終了|second||"));
        r.platform.log.clear();
        r.tickAt(at(18, 15, 1));
        QCOMPARE(r.platform.logWith("balloon"), QStringList(endBalloon));
        QCOMPARE(r.schedule().count(), 0);
    }

    void startRefusesAStaleFirstEntry_andAnEmptyListStopsAtTheNextTick()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:00", endCmd); // the current minute
        r.window->Btn_RunClick();
        QVERIFY(!r.window->isRunning());
        QCOMPARE(r.platform.logWith("information"),
                 QStringList("information [情報] 先頭の項目 (2021/11/25 18:00) の時刻を過ぎているため開始できません。"
                             "その項目を削除するか、時刻を変更してください。"));
        QCOMPARE(r.controls().Btn_Run->text(), QStringLiteral("開始"));
        QCOMPARE(r.schedule().count(), 1);

        r.schedule().remove(r.schedule().idAt(0));
        r.window->Btn_RunClick(); // an empty list passes the check
        QVERIFY(r.window->isRunning());
        QCOMPARE(r.controls().Btn_Run->text(), QStringLiteral("停止"));
        r.tickAt(at(18, 0, 1));
        QVERIFY(!r.window->isRunning());
        QCOMPARE(r.controls().Btn_Run->text(), QStringLiteral("開始"));
    }

    void stopAndStartWhileAnnounced_doesNotAnnounceAgain()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:15", endCmd);
        r.run();
        r.tickAt(at(18, 14, 0));
        r.window->Btn_RunClick();
        r.tickAt(at(18, 14, 1));
        QCOMPARE(r.panelBackground(), QColor(Qt::white));
        r.run();
        r.tickAt(at(18, 14, 2));
        QCOMPARE(r.panelBackground(), QColor(255, 0, 0));
        QCOMPARE(r.platform.logWith("balloon").size(), 1);
    }

    void badTimingSeconds_isShownOnceWhileItPersists()
    {
        RunnerWindow r;
        r.addEntry("2021/11/25 18:15", endCmd);
        r.controls().EditWrt->setText("");
        r.tickAt(at(18, 0, 1)); // stopped: the box is not read
        QVERIFY(r.platform.logWith("error").isEmpty());

        r.run();
        for (int second = 2; second < 6; ++second)
            r.tickAt(at(18, 0, second));
        QCOMPARE(r.platform.logWith("error"),
                 QStringList("error [KIRAVOX ファンルーム書き込み] '' は整数ではありません."));
        QCOMPARE(r.controls().PanelTime->text(), QStringLiteral("18:00:05")); // the clock goes on
        QVERIFY(r.window->Timer1->isActive());
        QVERIFY(r.window->isRunning());

        r.controls().EditWrt->setText("20");
        r.tickAt(at(18, 0, 6));
        r.controls().EditWrt->setText("");
        r.tickAt(at(18, 0, 7));
        QCOMPARE(r.platform.logWith("error").size(), 2); // a new failure is shown again
    }

    void ticks_followTheWholeSecondsOfTheClock()
    {
        RunnerWindow r;
        r.tickAt(at(18, 0, 0, 250));
        QVERIFY(r.window->Timer1->isActive());
        QVERIFY(r.window->Timer1->interval() > 740 && r.window->Timer1->interval() < 760);
    }

    void launchCheck_confirmsOrReportsTheFailure()
    {
        RunnerWindow r;
        r.controls().EditURL->setText("http://room");
        QTest::mouseClick(r.controls().Btn_Exec, Qt::LeftButton);
        QCOMPARE(r.platform.logWith("launch"), QStringList("launch /usr/lib/chromium/chromium http://room"));
        QCOMPARE(r.platform.logWith("information"), QStringList("information [情報] 起動しました\n"));

        r.platform.nextLaunch = {false, "ブラウザ \"/x\" を起動できません。", 0, {}, {}};
        QTest::mouseClick(r.controls().Btn_Exec, Qt::LeftButton);
        QCOMPARE(r.platform.logWith("information").size(), 1);
        QCOMPARE(r.platform.logWith("error").size(), 1);
    }
};

QTEST_MAIN(RunnerTest)
#include "RunnerTest.moc"

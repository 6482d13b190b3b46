// The Register button: guide entries from the start time and the ticked guides.
#include "GuiTestSupport.h"

#include <QTest>

namespace {

void setStart(Ui::TFormMain &c, QDate date, QTime time)
{
    c.DateTimePicker1->setDate(date);
    c.DateTimePicker2->setTime(time);
}

} // namespace

class RegisterTest : public QObject {
    Q_OBJECT

private slots:
    void example_appendsTwoPairsInTimeOrder()
    {
        MainWindowFixture f;
        f.start();
        Ui::TFormMain &c = f.controls();
        setStart(c, QDate(2021, 11, 25), QTime(20, 0, 45));
        c.EditURL->setText("http://room/1");
        c.CheckBoxFull1st->setChecked(true);
        c.CheckBoxFull2nd->setChecked(true);
        c.EditSemi1st->clear(); // not ticked, so not read

        c.Btn_Sche->click();

        QCOMPARE(f.rows(),
                 QStringList({
                     "2021/11/25 18:13|書込|まもなく 18:15 です。回収をお願いします|http://room/1|",
                     "2021/11/25 18:15|終了||http://room/1|",
                     "2021/11/25 19:13|書込|まもなく 19:15 です。捨て星をお願いします|http://room/1|",
                     "2021/11/25 19:15|終了||http://room/1|",
                 }));
        QVERIFY(f.errors().isEmpty());
    }

    void allGuides_freeRoomAcrossMidnight()
    {
        MainWindowFixture f;
        f.start();
        Ui::TFormMain &c = f.controls();
        setStart(c, QDate(2021, 11, 26), QTime(0, 30));
        c.EditURL->clear();
        c.RB_Free->setChecked(true);
        c.CheckBoxFull1st->setChecked(true);
        c.CheckBoxFull2nd->setChecked(true);
        c.CheckBoxSemi1st->setChecked(true);

        c.Btn_Sche->click();

        QCOMPARE(f.rows(),
                 QStringList({
                     "2021/11/25 22:43|書込|まもなく 22:45 です。回収をお願いします||",
                     "2021/11/25 22:45|終了|||",
                     "2021/11/25 23:33|書込|まもなく 23:35 です。90回収をお願いします||",
                     "2021/11/25 23:35|終了|||",
                     "2021/11/25 23:43|書込|まもなく 23:45 です。捨て種をお願いします||",
                     "2021/11/25 23:45|終了|||",
                 }));
    }

    void emptyMinutesOfALaterGuide_keepsTheEarlierPairAndSkipsCheckSche()
    {
        MainWindowFixture f;
        f.start();
        f.startRunnerWithDueEntry();
        Ui::TFormMain &c = f.controls();
        setStart(c, QDate(2021, 11, 25), QTime(20, 0));
        c.CheckBoxFull1st->setChecked(true);
        c.CheckBoxSemi1st->setChecked(true);
        c.EditSemi1st->clear();

        c.Btn_Sche->click();

        QCOMPARE(f.rows().size(), 3);
        QVERIFY(f.rows()[1].startsWith("2021/11/25 18:13|書込|"));
        QVERIFY(f.rows()[2].startsWith("2021/11/25 18:15|終了|"));
        QCOMPARE(f.errors().size(), 1);
        QVERIFY2(f.errors()[0].endsWith("] '' は整数ではありません."), qPrintable(f.errors()[0]));
        QVERIFY(f.window->isRunning());
    }

    void pressedTwice_appendsEveryPairTwice()
    {
        MainWindowFixture f;
        f.start();
        Ui::TFormMain &c = f.controls();
        setStart(c, QDate(2021, 11, 25), QTime(20, 0));
        c.CheckBoxFull1st->setChecked(true);
        c.Btn_Sche->click();
        const QStringList once = f.rows();
        c.Btn_Sche->click();
        QCOMPARE(f.rows(), QStringList({once[0], once[0], once[1], once[1]}));
    }

    void leadMinutes_areReadEvenWithNoGuideTicked()
    {
        MainWindowFixture f;
        f.start();
        f.startRunnerWithDueEntry();
        Ui::TFormMain &c = f.controls();

        c.EditPre->clear();
        c.Btn_Sche->click();
        QCOMPARE(f.errors().size(), 1);
        QVERIFY(f.errors()[0].endsWith("] '' は整数ではありません."));
        QVERIFY2(f.window->isRunning(), "CheckSche ran after the error");

        c.EditPre->setText("2");
        c.Btn_Sche->click();
        QCOMPARE(f.errors().size(), 1);
        QCOMPARE(f.rows().size(), 1);
        QVERIFY2(!f.window->isRunning(), "CheckSche did not run");
    }

    void otherSeparators_readBackAndAppear()
    {
        MainWindowFixture f;
        f.platform.dateSep = ".";
        f.platform.timeSep = ":";
        f.start();
        Ui::TFormMain &c = f.controls();
        setStart(c, QDate(2022, 1, 1), QTime(0, 30));
        c.EditURL->setText("u");
        c.CheckBoxFull2nd->setChecked(true);

        c.Btn_Sche->click();

        QVERIFY2(f.errors().isEmpty(), qPrintable(f.errors().join('\n')));
        QCOMPARE(f.rows(),
                 QStringList({
                     "2021.12.31 23:43|書込|まもなく 23:45 です。捨て星をお願いします|u|",
                     "2021.12.31 23:45|終了||u|",
                 }));
    }
};

QTEST_MAIN(RegisterTest)
#include "RegisterTest.moc"

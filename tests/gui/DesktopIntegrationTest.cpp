// What the desktop and its users see of the windows beyond their own texts: names for screen
// readers, Qt's standard texts in Japanese, and the icon.
#include "AppIcon.h"
#include "GuiTestSupport.h"
#include "OutcomeLabel.h"
#include "QtJapanese.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// The controls a screen reader reads as input: edit boxes, pickers, lists. Qt's own inner
// widgets (a picker's line edit, a list's headers) are named after their owner by Qt.
bool isInputControl(const QWidget *widget)
{
    if (widget->objectName().isEmpty() || widget->objectName().startsWith(u"qt_"))
        return false;
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget);
}

} // namespace

class DesktopIntegrationTest : public QObject {
    Q_OBJECT

private slots:
    void everyLabelHasItsBox_andEveryInputControlAName()
    {
        MainWindowFixture f;
        TFormMain &w = f.start();
        w.formText(); // the entry editor is made on first use, as one of its children
        for (QLabel *label : w.findChildren<QLabel *>()) {
            // The clock and the last outcome are displays of their own.
            if (label != f.controls().PanelTime && label != static_cast<QLabel *>(w.LabelOutcome))
                QVERIFY2(label->buddy(), qPrintable(label->objectName()));
        }
        QStringList named;
        for (QWidget *widget : w.findChildren<QWidget *>()) {
            if (!isInputControl(widget))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
            named << widget->objectName();
        }
        QVERIFY(named.contains(QStringLiteral("ListView1")) && named.contains(QStringLiteral("ComboBoxText")));
    }

    void qtStandardTexts_areJapanese()
    {
        installQtJapanese(*QCoreApplication::instance());

        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList actions;
        for (const QAction *action : menu->actions())
            actions << action->text().section(u'\t', 0, 0);
        QVERIFY2(actions.contains(QStringLiteral("元に戻す(&U)")), qPrintable(actions.join(u'|')));
        QVERIFY2(actions.contains(QStringLiteral("貼り付け(&P)")), qPrintable(actions.join(u'|')));

        QMessageBox box(QMessageBox::Critical, QStringLiteral("c"), QStringLiteral("t"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
        QCOMPARE(QCalendarWidget().locale().standaloneMonthName(1), QStringLiteral("1月"));
    }

    void icon_comesFromTheInstalledPictures()
    {
        const QList<QSize> sizes = appIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(256, 256)));
    }

    // The icon is set once the window has been painted, not before: the window and the tray
    // both get it. A window that is never painted (started minimised) gets it all the same.
    void icon_isSetOnceTheWindowIsUp_orSoonWithoutPaint()
    {
        for (const bool shown : {true, false}) {
            MainWindowFixture f;
            TFormMain &w = f.start();
            QVERIFY(w.windowIcon().availableSizes().isEmpty());
            if (shown) {
                w.show();
                QVERIFY(QTest::qWaitForWindowExposed(&w));
            }
            QTRY_VERIFY(w.windowIcon().availableSizes().contains(QSize(256, 256)));
            QVERIFY(w.TrayIcon1->icon().availableSizes().contains(QSize(16, 16)));
        }
    }
};

QTEST_MAIN(DesktopIntegrationTest)
#include "DesktopIntegrationTest.moc"

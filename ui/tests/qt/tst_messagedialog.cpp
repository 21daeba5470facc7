#include "ModalDialogWatcher.h"

#include "ui/MessageDialog.h"
#include "QtTestMain.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using Dismiss = uitest::ModalDialogWatcher::Dismiss;
Q_DECLARE_METATYPE(Dismiss)

class TestMessageDialog : public QObject {
    Q_OBJECT

private slots:
    void information();
    void dismissedEveryWay_data();
    void dismissedEveryWay();
};

void TestMessageDialog::information()
{
    uitest::ModalDialogWatcher watcher;
    ui::MessageDialog::showModal(ui::MessageDialog::Kind::Information, "Information",
                                 "Pod.ini not found, Put Tamsel2.exe in your Zarn Folder.");
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    const uitest::SeenDialog& dialog = watcher.seen().front();
    QCOMPARE(dialog.caption, QStringLiteral("Information"));
    QCOMPARE(dialog.text, QStringLiteral("Pod.ini not found, Put Tamsel2.exe in your Zarn Folder."));
    QCOMPARE(dialog.icon, QMessageBox::Information);
    QCOMPARE(dialog.buttonCount, 1);
    QVERIFY(dialog.okIsDefault);
    QVERIFY(dialog.okIsEscape);
    // Centred on the screen, to a pixel of rounding.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(qAbs(dialog.frame.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(dialog.frame.center().y() - screen.center().y()) <= 1);
}

void TestMessageDialog::dismissedEveryWay_data()
{
    QTest::addColumn<Dismiss>("how");
    QTest::newRow("OK button") << Dismiss::ClickOk;
    QTest::newRow("Enter") << Dismiss::Enter;
    QTest::newRow("Esc") << Dismiss::Escape;
    QTest::newRow("close") << Dismiss::Close;
}

void TestMessageDialog::dismissedEveryWay()
{
    QFETCH(Dismiss, how);
    uitest::ModalDialogWatcher watcher(how);
    ui::MessageDialog::showModal(ui::MessageDialog::Kind::Error, "Tamsel Manager", "File access denied.");
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    QCOMPARE(watcher.seen().front().icon, QMessageBox::Critical);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

TAMSEL_QTEST_MAIN(TestMessageDialog)
#include "tst_messagedialog.moc"

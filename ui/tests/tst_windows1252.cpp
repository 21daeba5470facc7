/*
 * Checks two text helpers against tables: decoding of Windows-1252 bytes to a QString, and the
 * period rule applied to messages. Qt Test calls each _data slot first, then runs the slot of the
 * same name once for every row, where QFETCH reads the columns by the names given to addColumn.
 * The period rule's rows come from a shared case list, so they are not repeated here.
 */
#include "PeriodRuleCases.h"

#include "ui/Windows1252.h"
#include "ui/qt/QtConversions.h"

#include <QTest>

#include <string>

class TestWindows1252 : public QObject {
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void periodRule_data();
    void periodRule();
};

void TestWindows1252::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // ASCII passes through, blanks and controls included.
    QTest::newRow("ascii") << QByteArray("      YES") << QStringLiteral("      YES");
    QTest::newRow("empty") << QByteArray() << QString();
    // The length is passed because a plain literal would end at the zero byte and leave only "a".
    QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    // The code page's own range 0x80-0x9F.
    QTest::newRow("euro") << QByteArray("\x80") << QString(QChar(0x20AC));
    QTest::newRow("quotes") << QByteArray("\x93x\x94") << QString(QChar(0x201C)) + QStringLiteral("x") + QChar(0x201D);
    QTest::newRow("y diaeresis") << QByteArray("\x9F") << QString(QChar(0x0178));
    // Undefined bytes map to the C1 control of the same value.
    QTest::newRow("undefined 81") << QByteArray("\x81") << QString(QChar(0x81));
    QTest::newRow("undefined 9D") << QByteArray("\x9D") << QString(QChar(0x9D));
    // Latin-1 range.
    QTest::newRow("e acute") << QByteArray("caf\xE9") << QStringLiteral("caf\u00E9");
    QTest::newRow("nbsp and ff") << QByteArray("\xA0\xFF") << QStringLiteral("\u00A0\u00FF");
}

void TestWindows1252::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // The view is built from pointer and size, not from the pointer alone, so the row with a zero
    // byte reaches the decoder with all 3 bytes.
    QCOMPARE(ui::qt::fromWindows1252(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), expected);
}

void TestWindows1252::periodRule_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("expected");
    for (const uitest::PeriodRuleCase& c : uitest::PeriodRuleCases)
        QTest::newRow(c.name) << QByteArray(c.message.data(), qsizetype(c.message.size()))
                              << QByteArray(c.shown.data(), qsizetype(c.shown.size()));
}

void TestWindows1252::periodRule()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(ui::applyPeriodRule(message.toStdString())), expected);
}

QTEST_MAIN(TestWindows1252)
#include "tst_windows1252.moc"

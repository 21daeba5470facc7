#pragma once

// The main of every Qt Test program here, in place of QTEST_MAIN: the same
// application set-up, and the results written as JUnit where the test
// command counts them, beside Qt Test's usual text on the standard output.
#include "TestResults.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

namespace tamsel::testing {

inline int runQtTest(QObject* test, const char* program, QStringList arguments)
{
    const std::string file = resultFile(program);
    if (!file.empty() && !arguments.contains(QStringLiteral("-o"))) {
        arguments << QStringLiteral("-o") << QString::fromStdString(file) + QStringLiteral(",junitxml")
                  << QStringLiteral("-o") << QStringLiteral("-,txt");
    }
    return QTest::qExec(test, arguments);
}

} // namespace tamsel::testing

#define TAMSEL_QTEST_MAIN(TestObject)                                                                  \
    int main(int argc, char* argv[])                                                                   \
    {                                                                                                  \
        QApplication app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
        TestObject test;                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return tamsel::testing::runQtTest(&test, argv[0], app.arguments());                            \
    }

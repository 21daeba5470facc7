#pragma once

// Test support for the Qt backend: the widgets behind the layer's elements, the
// layer's texts decoded for comparison, and the layer's value types printed in
// failure messages.

#include "ui/Geometry.h"
#include "ui/tests/QtTestAccess.h"
#include "ui/qt/QtConversions.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>

#include <string>

namespace ui {

// Found by QCOMPARE through argument-dependent lookup.
inline char* toString(const Point& p)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(p.x).arg(p.y));
}

inline char* toString(const Size& s)
{
    return QTest::toString(QStringLiteral("%1 x %2").arg(s.width).arg(s.height));
}

inline char* toString(const Rect& r)
{
    return QTest::toString(QStringLiteral("(%1, %2) %3 x %4").arg(r.left).arg(r.top).arg(r.width).arg(r.height));
}

inline char* toString(const Colour& c)
{
    return QTest::toString(QStringLiteral("rgb(%1, %2, %3)").arg(c.red).arg(c.green).arg(c.blue));
}

} // namespace ui

namespace uitest {

// A text of the layer's as it is shown.
inline QString decoded(const std::string& bytes)
{
    return ui::qt::decoded(bytes);
}

// Handles every event that waits, and every event that handling them posts,
// until a round finds none left: what the event loop does before it sleeps,
// so that what did not happen by then is not going to. Bounded, since a
// repeating timer may keep a round busy for ever: events still coming after
// the last round fail the test, which could otherwise check "nothing
// happened" while something still was.
inline void drainEvents()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            QCoreApplication::sendPostedEvents();
            return;
        }
    }
    QFAIL("events kept coming after 1000 rounds of handling them");
}

// The Qt window of a form, where a user's input arrives.
inline ui::qt::FormWindow* window(const ui::Form& form)
{
    return &ui::qt::window(form);
}

} // namespace uitest

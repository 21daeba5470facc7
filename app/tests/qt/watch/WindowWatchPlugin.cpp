// A Qt plugin that the start-up tests load into the real Tamsel2 with Qt's
// own QT_QPA_GENERIC_PLUGINS=tamselwindowwatch:FILE (and QT_PLUGIN_PATH), so
// that they see the program's windows as the program has them, not as pixels:
// every top-level window shown, hidden or made the active window is written
// to FILE as one line of tab-separated fields:
//
//   shown|hidden|active  message-box|window  class  modal|modeless  caption
//   text  icon  buttons  WIDTHxHEIGHT  ltr|rtl  style
//
// where text, icon and buttons are a message box's (its text with line ends
// as \n, QMessageBox::Icon as a number, its number of buttons), empty for
// other windows, and style is the name of the application's style. A window
// shown is not yet one that takes input; once active, it takes the keys, and
// the display has it where a click lands. The program is not changed: Qt loads such plugins into any program of its.

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QStyle>
#include <QWidget>

namespace {

QString field(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

class WindowWatch : public QObject {
public:
    explicit WindowWatch(const QString& logPath)
        : m_log(logPath)
    {
        // Unbuffered: a line is in the file as soon as the window changes,
        // whenever the program ends.
        m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate)
            || !watched->isWidgetType())
            return false;
        const auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow())
            return false;
        const auto* box = qobject_cast<const QMessageBox*>(window);
        QStringList fields{type == QEvent::Show   ? QStringLiteral("shown")
                           : type == QEvent::Hide ? QStringLiteral("hidden")
                                                  : QStringLiteral("active"),
                           box ? QStringLiteral("message-box") : QStringLiteral("window"),
                           QString::fromLatin1(window->metaObject()->className()),
                           window->isModal() ? QStringLiteral("modal") : QStringLiteral("modeless"),
                           field(window->windowTitle())};
        if (box) {
            fields << field(box->text()) << QString::number(box->icon()) << QString::number(box->buttons().size());
        } else {
            fields << QString() << QString() << QString();
        }
        fields << QStringLiteral("%1x%2").arg(window->width()).arg(window->height());
        fields << (window->layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
        fields << (QApplication::style() ? QApplication::style()->name() : QString());
        m_log.write((fields.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        return false;
    }

private:
    QFile m_log;
};

class WindowWatchPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "WindowWatchPlugin.json")

public:
    QObject* create(const QString& key, const QString& logPath) override
    {
        if (key.compare(QLatin1String("tamselwindowwatch"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new WindowWatch(logPath);
    }
};

} // namespace

#include "WindowWatchPlugin.moc"

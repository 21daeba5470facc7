#include "ui/qt/QtLabel.h"

#include "ui/Label.h"
#include "ui/qt/QtConversions.h"
#include "ui/qt/QtForm.h"

#include <QFontMetrics>
#include <QPainter>

namespace ui {
namespace qt {

LabelWidget::LabelWidget(Label& label, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    show();
}

void LabelWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(toQt(m_label.colour()));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fromWindows1252(m_label.text()));
}

QtLabelDriver::QtLabelDriver(Label& label, QWidget* parent)
    : m_widget(std::make_unique<LabelWidget>(label, parent))
{
}

void QtLabelDriver::setGeometry(Rect geometry)
{
    m_widget->setGeometry(toQt(geometry));
}

void QtLabelDriver::setVisible(bool visible)
{
    m_widget->setVisible(visible);
}

void QtLabelDriver::update()
{
    m_widget->update();
}

void QtLabelDriver::setFont(const Font& font)
{
    m_widget->setFont(toQt(font));
}

Size QtLabelDriver::textExtent(std::string_view text) const
{
    const QFontMetrics metrics(m_widget->font());
    return {metrics.horizontalAdvance(fromWindows1252(text)), metrics.height()};
}

} // namespace qt

std::unique_ptr<LabelDriver> platform::newLabelDriver(Label& label, FormDriver& parent)
{
    return std::make_unique<qt::QtLabelDriver>(label, &static_cast<qt::QtFormDriver&>(parent).window());
}

} // namespace ui

#include "ui/qt/QtLabel.h"

#include "ui/Label.h"
#include "ui/qt/QtConversions.h"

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

QtLabelDriver::QtLabelDriver(Label& label, FormDriver& form)
    : QtElementDriver(label, form)
{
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
    return std::make_unique<qt::QtLabelDriver>(label, parent);
}

} // namespace ui

#include "ui/Label.h"

#include <QFontMetrics>
#include <QPainter>

namespace ui {

Label::Label(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void Label::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    adjustBounds();
    update();
}

void Label::setTextFont(const QString& family, int pixelHeight, Weight weight)
{
    QFont textFont(family);
    textFont.setPixelSize(pixelHeight);
    textFont.setBold(weight == Weight::Bold);
    setFont(textFont);
    adjustBounds();
    update();
}

void Label::setColour(const QColor& colour)
{
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

void Label::setAlignment(Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    update();
}

QSize Label::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

void Label::adjustBounds()
{
    const QSize size = sizeHint();
    const QRect old = geometry();
    const int left = m_alignment == Alignment::Right ? old.x() + old.width() - size.width() : old.x();
    setGeometry(left, old.y(), size.width(), size.height());
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

} // namespace ui

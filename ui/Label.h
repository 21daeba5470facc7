#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace ui {

// A self-sizing text label (VCL's TLabel with AutoSize and Transparent): one line of
// text in a given font family, pixel height, weight and colour, with no background.
// It sizes itself to its text whenever the text or the font changes; a left-aligned
// label keeps its left edge, a right-aligned one its right edge. Place it with
// setGeometry() before setting the text so that the kept edge is the intended one.
class Label : public QWidget {
    Q_OBJECT

public:
    enum class Alignment { Left, Right };
    enum class Weight { Regular, Bold };

    explicit Label(QWidget* parent);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTextFont(const QString& family, int pixelHeight, Weight weight);
    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void adjustBounds();

    QString m_text;
    QColor m_colour = Qt::black;
    Alignment m_alignment = Alignment::Left;
};

} // namespace ui

/*
 * Keeps the full text apart from the shown one: elide() derives the shown text from the full text
 * and the current width, and runs on each new text, wrapping change and resize. The size hints are
 * measured on the full text, not the shortened one, and isElided compares the two.
 */
#include "elided_label.h"

#include <algorithm>

namespace {

constexpr int MinimumCharacters = 12;

}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    full = text;
    setToolTip(text);
    elide();
    updateGeometry();
}

bool ElidedLabel::isElided() const
{
    return text() != full;
}

void ElidedLabel::setWrapping(bool wrapping)
{
    wraps = wrapping;
    setWordWrap(wrapping);
    elide();
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    if (wraps)
        return QLabel::sizeHint();
    const int whole = fontMetrics().horizontalAdvance(full) + 2 * margin() + 2;
    const int cap = fontMetrics().averageCharWidth() * PreferredCharacters;
    return {std::min(whole, cap), QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (wraps)
        return QLabel::minimumSizeHint();
    const QSize hint = QLabel::minimumSizeHint();
    return {fontMetrics().averageCharWidth() * MinimumCharacters, hint.height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Before the first layout the width can be zero or less; the full text is shown then, and the
    // next resize shortens it.
    const int room = contentsRect().width() - 2 * margin();
    const QString shown =
        !wraps && room > 0 ? fontMetrics().elidedText(full, Qt::ElideMiddle, room) : full;
    if (shown != text())
        setText(shown);
}

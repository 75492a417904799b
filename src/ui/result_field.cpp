#include "result_field.h"

#include "exchange_result.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace {

// Wide enough for the usual results; longer ones are shortened, with the whole in the tool tip.
constexpr const char* TypicalText = "Stopped at line 7: device gone";

}  // namespace

ResultField::ResultField(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resultField"));
    icon = new QLabel(this);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label_result"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(icon);
    layout->addWidget(label, 1);
    // No taller than a line of text: the status bar, and with it the window, keeps its height.
    const int lineHeight = label->sizeHint().height();
    const int iconSize = std::min(style()->pixelMetric(QStyle::PM_SmallIconSize), lineHeight);
    icon->setFixedSize(iconSize, iconSize);
    setFixedHeight(lineHeight);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFixedWidth(iconSize + 12 + label->fontMetrics().horizontalAdvance(TypicalText));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click to open the communication log"));
}

void ResultField::showResult(const ExchangeResult& result)
{
    fullText = QString::fromStdString(result.text);
    failed = result.failed;
    const auto kind = failed ? QStyle::SP_MessageBoxWarning : QStyle::SP_DialogApplyButton;
    const int iconSize = icon->width();
    icon->setPixmap(style()->standardIcon(kind).pixmap(iconSize, iconSize));
    // Colour and sign mark a failure; a bold face would no longer fit the usual texts.
    label->setStyleSheet(failed ? QStringLiteral("color: #b00000;") : QString());
    setToolTip(fullText + QStringLiteral("\nClick to open the communication log"));
    showText();
}

QString ResultField::text() const
{
    return fullText;
}

void ResultField::showText()
{
    label->setText(label->fontMetrics().elidedText(fullText, Qt::ElideRight, label->width()));
}

void ResultField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void ResultField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showText();
}

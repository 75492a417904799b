#include "result_field.h"

#include "operation_result.h"
#include "readable_colour.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int LabelMargin = 2;  // a label may want a pixel or two more than the text's advance
const QString TimeSample = QStringLiteral(" \u00b7 00:00");

}  // namespace

QStringList ResultField::longestResults()
{
    QStringList texts;
    for (const std::string& text : LongestResults())
        texts << QString::fromStdString(text);
    return texts;
}

ResultField::ResultField(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);  // as before: Ctrl+L opens the log from the keyboard
    setObjectName(QStringLiteral("resultField"));
    sign = new QLabel(this);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label_result"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(sign);
    layout->addWidget(label, 1);
    // No taller than a line of text: the status bar, and with it the window, keeps its height.
    const int lineHeight = label->sizeHint().height();
    const int iconSize = std::min(style()->pixelMetric(QStyle::PM_SmallIconSize), lineHeight);
    sign->setFixedSize(iconSize, iconSize);
    setFixedHeight(lineHeight);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    int widest = 0;
    for (const QString& text : longestResults())
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(text));
    // A failed transfer keeps its time in every language: it tells one failure from the next.
    for (const std::string& text : StoppedTransferResults()) {
        const QString dated = QString::fromStdString(text) + TimeSample;
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(dated));
    }
    setFixedWidth(iconSize + 12 + widest + LabelMargin);
    setCursor(Qt::PointingHandCursor);
    setToolTip(clickHint());
    nameForScreenReader();
}

// Read as its text, as a button is; before any result, by what it is for.
void ResultField::nameForScreenReader()
{
    setAccessibleName(shownText.isEmpty() ? tr("Result of the last exchange") : shownText);
}

void ResultField::paintEvent(QPaintEvent* /*event*/)
{
    // The sign and the label draw the field; a button's frame would not fit the status bar.
}

void ResultField::showResult(const OperationResult& result)
{
    outcomeText = QString::fromStdString(result.text);
    clock = QString::fromStdString(result.clock);
    fullDetail = QString::fromStdString(result.detail);
    failed = result.failed();
    stale = false;
    showState();
    showText();
}

void ResultField::setStale(bool isStale)
{
    if (stale == isStale || outcomeText.isEmpty())
        return;
    stale = isStale;
    showState();
}

// Sign, colour and tool tip. A failure is marked by its colour and sign, not a bold face, which
// would no longer fit; a stale result is grey, sign and all.
void ResultField::showState()
{
    const auto kind = failed ? QStyle::SP_MessageBoxWarning : QStyle::SP_DialogApplyButton;
    const int iconSize = sign->width();
    const QIcon mark = style()->standardIcon(kind);
    sign->setPixmap(mark.pixmap(iconSize, iconSize, stale ? QIcon::Disabled : QIcon::Normal));
    const QString colour = stale    ? staleColour(palette()).name()
                           : failed ? failureColour(palette(), QPalette::Window).name()
                                    : QString();
    label->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("color: %1;").arg(colour));
    QString tip = fullDetail;
    if (stale)
        tip = tr("The values have changed since: this result is about the values sent then, "
                 "not the values shown now.")
            + QLatin1Char('\n') + tip;
    setToolTip(tip + QLatin1Char('\n') + clickHint());
    setAccessibleDescription(tip);
    sign->setAccessibleName(stale ? tr("Out of date") : failed ? tr("Failure") : tr("Success"));
}

QString ResultField::clickHint()
{
    return tr("Click to open the communication log");
}

QString ResultField::detail() const
{
    return fullDetail;
}

bool ResultField::showsWholeText() const
{
    return label->text() == shownText && shownText.startsWith(outcomeText)
           && label->fontMetrics().horizontalAdvance(shownText) <= label->contentsRect().width();
}

// The outcome, and the time where there is room for it; the tool tip always has the time.
void ResultField::showText()
{
    const int room = label->contentsRect().width();
    const QFontMetrics metrics = label->fontMetrics();
    const QString withTime = outcomeText + QStringLiteral(" \u00b7 ") + clock;
    shownText = !clock.isEmpty() && metrics.horizontalAdvance(withTime) <= room ? withTime
                                                                                : outcomeText;
    label->setText(metrics.elidedText(shownText, Qt::ElideRight, room));
    QString asButton = shownText;
    setText(asButton.replace(u'&', QStringLiteral("&&")));  // no mnemonic from a device's words
    nameForScreenReader();
}

void ResultField::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && sign)
        showState();
}

void ResultField::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    showText();
}

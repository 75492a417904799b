/*
 * Draws a stacked bar chart of unit counts per day with a legend on top. setYields merges the
 * entries by date into shown, which is sorted oldest first through a map, then refreshes the
 * accessible description and repaints. paintEvent keeps only as many of the newest days as fit the
 * width, at least one. Bars are scaled to the largest shown total, and each bar gets its total
 * above it and its date below it.
 */
#include "yield_chart.h"

#include <QEvent>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <array>
#include <map>

namespace {

// Told apart by people who do not see red and green apart: bluish green, orange, vermilion.
const QColor DoneColour(0x00, 0x9E, 0x73);
const QColor RefusedColour(0xE6, 0x9F, 0x00);
const QColor FailedColour(0xD5, 0x5E, 0x00);

// Pixel spacing; bar widths are also in pixels.
constexpr int Gap = 4;
constexpr int NarrowestBar = 10;
constexpr int WidestBar = 40;

// count points at the DayYield field drawn by this part.
struct Part {
    int DayYield::*count;
    QColor colour;
    bool hatched;
};

// Array order is stacking order from the bottom: done, then refused, then failed on top.
const std::array<Part, 3> Parts{{{&DayYield::done, DoneColour, false},
                                 {&DayYield::refused, RefusedColour, false},
                                 {&DayYield::failed, FailedColour, true}}};

int total(const DayYield& day)
{
    return day.done + day.refused + day.failed;
}

void fillPart(QPainter& painter, const QRect& area, const Part& part, const QColor& outline)
{
    painter.fillRect(area, part.colour);
    if (part.hatched)
        painter.fillRect(area, QBrush(outline, Qt::BDiagPattern));
}

QString dayText(const QDate& day)
{
    return day.toString(YieldChart::tr("MM-dd", "a day under its bar"));
}

}  // namespace

YieldChart::YieldChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("yieldChart"));
    setAccessibleName(tr("Units per UTC day"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    describe();
}

void YieldChart::setYields(const std::vector<DayYield>& yields)
{
    std::map<QDate, DayYield> byDay;
    for (const DayYield& yield : yields) {
        // operator[] creates a zeroed entry for a new date, so a date that appears twice is
        // summed.
        DayYield& day = byDay[yield.day];
        day.day = yield.day;
        day.done += yield.done;
        day.refused += yield.refused;
        day.failed += yield.failed;
    }
    shown.clear();
    for (const auto& [date, day] : byDay)
        shown.push_back(day);
    describe();
    update();
}

void YieldChart::describe()
{
    QStringList figures;
    // Reversed, so the description reads newest day first.
    for (auto day = shown.rbegin(); day != shown.rend(); ++day)
        figures << tr("%1: %2 done, %3 refused, %4 failed")
                       .arg(day->day.toString(Qt::ISODate))
                       .arg(day->done)
                       .arg(day->refused)
                       .arg(day->failed);
    setAccessibleDescription(figures.isEmpty() ? tr("No units")
                                               : figures.join(QStringLiteral("; ")));
}

int YieldChart::legendHeight() const
{
    return fontMetrics().height() + Gap;
}

QSize YieldChart::sizeHint() const
{
    return {480, fontMetrics().height() * 8};
}

QSize YieldChart::minimumSizeHint() const
{
    return {160, fontMetrics().height() * 8};
}

void YieldChart::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();

    // The legend: a square of each part and its word.
    const std::array<QString, 3> words{tr("Done"), tr("Refused"), tr("Failed")};
    int x = 0;
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        const QRect square(x, (line - metrics.ascent()) / 2 + 1, metrics.ascent() - 2,
                           metrics.ascent() - 2);
        fillPart(painter, square, Parts[i], text);
        painter.setPen(text);
        painter.drawRect(square.adjusted(0, 0, -1, -1));
        x = square.right() + Gap;
        painter.drawText(QRect(x, 0, width() - x, line), Qt::AlignLeft | Qt::AlignVCenter,
                         words[i]);
        x += metrics.horizontalAdvance(words[i]) + 3 * Gap;
    }
    // The day rule, at the legend's right end.
    painter.drawText(QRect(x, 0, width() - x, line), Qt::AlignRight | Qt::AlignVCenter,
                     tr("days in UTC"));

    // The bar area leaves one text line above, for the totals, and one below, for the dates.
    const QRect bars(0, legendHeight() + line, width(), height() - legendHeight() - 2 * line);
    if (shown.empty()) {
        painter.drawText(bars, Qt::AlignCenter, tr("No units"));
        return;
    }
    // The newest date's text is taken as the width every date label needs, with 10 px as the
    // minimum, plus Gap.
    const int narrowest = std::max(metrics.horizontalAdvance(dayText(shown.back().day)),
                                   NarrowestBar) + Gap;
    // For example, with a 480 px width and narrowest 44, fit is 10, so of 30 days only the newest
    // 10 are drawn.
    const int fit = std::max(1, bars.width() / narrowest);
    const auto first = shown.size() > std::size_t(fit) ? shown.end() - fit : shown.begin();
    // A few days get wider bars, up to the widest.
    const int dayWidth = std::clamp(bars.width() / int(shown.end() - first), narrowest,
                                    std::max(narrowest, WidestBar + 3 * Gap));
    // Starting at 1 keeps the division below defined when every shown day is zero.
    int most = 1;
    for (auto day = first; day != shown.end(); ++day)
        most = std::max(most, total(*day));
    const int barWidth = std::min(dayWidth - Gap, WidestBar);
    // The newest day stands on the right.
    int left = bars.right() - int(shown.end() - first) * dayWidth + Gap;
    for (auto day = first; day != shown.end(); ++day, left += dayWidth) {
        const QRect slot(left, bars.top(), dayWidth - Gap, bars.height());
        const int barLeft = slot.center().x() - barWidth / 2;
        int bottom = bars.bottom();
        for (const Part& part : Parts) {
            const int count = (*day).*(part.count);
            // Integer scaling, for example 1 × 100 / 50 = 2 px. A nonzero count is drawn at least
            // 1 px high, and zero counts draw nothing.
            const int height = count * bars.height() / most;
            if (count == 0)
                continue;
            const QRect area(barLeft, bottom - std::max(height, 1) + 1, barWidth,
                             std::max(height, 1));
            fillPart(painter, area, part, text);
            bottom = area.top() - 1;
        }
        painter.setPen(text);
        // Drawn just above the top of the stack, as bottom has moved up past each part drawn.
        painter.drawText(QRect(slot.left() - Gap, bottom - line, slot.width() + 2 * Gap, line),
                         Qt::AlignHCenter | Qt::AlignBottom, QString::number(total(*day)));
        painter.drawText(QRect(slot.left() - Gap, bars.bottom() + 1, slot.width() + 2 * Gap, line),
                         Qt::AlignHCenter | Qt::AlignTop, dayText(day->day));
    }
}

void YieldChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The description is rebuilt because it holds translated words. The painted words are
    // translated on each paint anyway.
    if (event->type() == QEvent::LanguageChange)
        describe();
}

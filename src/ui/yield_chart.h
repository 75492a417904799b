#pragma once

#include "record_database.h"

#include <QWidget>

#include <vector>

// Units per UTC day (the records' one day rule) by how they ended: a bar per day with done, refused and failed stacked, the
// newest day on the right, under a legend. Failed is hatched as well as coloured, so the parts
// tell apart without colour; a screen reader gets the figures as the chart's description.
class YieldChart : public QWidget {
    Q_OBJECT
public:
    explicit YieldChart(QWidget* parent = nullptr);

    // The yields of any benches, in any order: a day's bar sums them.
    void setYields(const std::vector<DayYield>& yields);
    // One per day, oldest first, as the bars stand.
    const std::vector<DayYield>& days() const { return shown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void describe();
    int legendHeight() const;

    std::vector<DayYield> shown;
};

/*
 * Four line edits kept in a fixed order (threshold 1 upper, threshold 1 lower, threshold 2 upper,
 * threshold 2 lower). A text change in any of them re-emits valuesChanged, and every read or write
 * goes through box, which checks the index.
 */
#include "tabform2.h"

#include "ui_tabform2.h"
#include "value_text.h"

#include <QLineEdit>

TabForm2::TabForm2(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TabForm2>())
{
    ui->setupUi(this);
    boxes = {ui->textb_threshold1_upper, ui->textb_threshold1_lower,
             ui->textb_threshold2_upper, ui->textb_threshold2_lower};
    for (QLineEdit* edit : boxes)
        connect(edit, &QLineEdit::textChanged, this, &TabForm2::valuesChanged);
}

TabForm2::~TabForm2() = default;

QString TabForm2::GetThresholdText(int index) const
{
    const QLineEdit* edit = box(index);
    return edit ? edit->text() : QStringLiteral("0.0");
}

void TabForm2::SetThreshold(int index, double value)
{
    if (QLineEdit* edit = box(index))
        edit->setText(QString::fromStdString(FormatThreshold(value)));
}

QLineEdit* TabForm2::box(int index) const
{
    // The index follows the order of boxes set in the constructor; -1 or 4, for example, gives
    // nullptr, which both callers treat as "no box".
    return index >= 0 && index < static_cast<int>(boxes.size()) ? boxes[index] : nullptr;
}

/*
 * A dialog that shows the program version after its label's text and a logo, and places itself
 * over its owner's window. Each show first draws the logo for the current pixel ratio and moves
 * the frame, then hands the event to QDialog, so the dialog appears already in place and sharp.
 */
#include "orvandel.h"

#include "quorix_version.h"
#include "svg_icon.h"
#include "ui_orvandel.h"

#include <QPixmap>
#include <QScreen>

#include <algorithm>

namespace {
constexpr QSize LogoSize(230, 60);
}

Orvandel::Orvandel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ui(std::make_unique<Ui::Orvandel>())
{
    ui->setupUi(this);
    // The version goes after a space, behind whatever text the form gave the label.
    ui->label_2->setText(ui->label_2->text() + u' ' + QLatin1String(QuorixVersion));
    connect(ui->cb_1, &QPushButton::clicked, this, &QWidget::close);
}

Orvandel::~Orvandel() = default;

void Orvandel::showEvent(QShowEvent* event)
{
    drawLogo();
    centreOverParent();
    QDialog::showEvent(event);
}

// Centred over the main window, but kept inside the screen's work area.
void Orvandel::centreOverParent()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* shown = owner ? owner->screen() : screen();
    // With no screen the area is empty and the clamping below is skipped.
    const QRect area = shown ? shown->availableGeometry() : QRect();
    // Without an owner the dialog centres on the work area itself.
    const QRect around = owner ? owner->frameGeometry() : area;
    QRect frame = frameGeometry();
    frame.moveCenter(around.center());
    if (!area.isEmpty()) {
        // Right and bottom are clamped before left and top, so a frame larger than the area keeps
        // its top-left corner inside: 2000 wide in an area from 0 to 1919, it ends at 1919, starts
        // at -80, then moves to start at 0.
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    move(frame.topLeft());
}

// Drawn for the screen's pixel ratio, so the logo stays sharp when scaled.
void Orvandel::drawLogo()
{
    const QIcon logo = svgIcon(QStringLiteral(":/logo.svg"));
    ui->pictb_1->setPixmap(logo.pixmap(LogoSize, devicePixelRatioF()));
}

#include "usage_guide.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Markdown's code blocks come as lines that must not break, so a long command ran out of the
// window on the right with no way to see its end; in a window that a person may make narrow
// they wrap like the text around them.
void letCodeWrap(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.nonBreakableLines())
            continue;
        format.setNonBreakableLines(false);
        QTextCursor(block).setBlockFormat(format);
    }
}

// The width of the widest picture the page shows.
int widestPicture(QTextBrowser& page)
{
    int widest = 0;
    for (QTextBlock block = page.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QImage picture = QImage::fromData(
                page.loadResource(QTextDocument::ImageResource, name).toByteArray());
            widest = std::max(widest, picture.width());
        }
    }
    return widest;
}

}  // namespace

UsageGuide::UsageGuide(QWidget* parent) : QDialog(parent), page(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("usageGuide"));
    setWindowTitle(tr("Using the Quorix Tool"));
    page->setObjectName(QStringLiteral("guidePage"));
    page->setOpenExternalLinks(true);
    page->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // long device paths
    connect(page, &QTextBrowser::sourceChanged, this,
            [this] { letCodeWrap(*page->document()); });
    page->setSource(guideSource(), QTextDocument::MarkdownResource);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(buttons);
    // Wide enough for the widest picture (the log window), so the page starts without a
    // sideways scroll bar.
    const QMargins margins = layout->contentsMargins();
    const int room = widestPicture(*page) + 2 * int(page->document()->documentMargin())
                     + 2 * page->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                     + margins.left() + margins.right() + 1;
    resize(std::max(680, room), 720);
}

QUrl UsageGuide::guideSource()
{
    //: The file of the user's guide in this language, built into the program.
    return QUrl(QStringLiteral("qrc:/guide/") + tr("using-the-tool.md"));
}

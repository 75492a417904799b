#include "usage_guide.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

UsageGuide::UsageGuide(QWidget* parent) : QDialog(parent), page(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("usageGuide"));
    setWindowTitle(tr("Using the Quorix Tool"));
    page->setObjectName(QStringLiteral("guidePage"));
    page->setOpenExternalLinks(true);
    page->setSource(guideSource(), QTextDocument::MarkdownResource);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(buttons);
    resize(680, 720);
}

QUrl UsageGuide::guideSource()
{
    //: The file of the user's guide in this language, built into the program.
    return QUrl(QStringLiteral("qrc:/guide/") + tr("using-the-tool.md"));
}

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
    page->setSource(QUrl(QString::fromLatin1(GuideSource)), QTextDocument::MarkdownResource);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(buttons);
    resize(680, 720);
}

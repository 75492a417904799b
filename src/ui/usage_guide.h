#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

// "Using the Tool" from the "?" menu: the README's guide for technicians, with its pictures,
// built into the program so it is at hand without the source or a network. Not modal, so the
// guide can stay open beside the window while its steps are followed.
class UsageGuide : public QDialog {
    Q_OBJECT
public:
    explicit UsageGuide(QWidget* parent = nullptr);

    // The guide in the window's language: the README's English, or a translation of it.
    static QUrl guideSource();
    QTextBrowser* browser() const { return page; }

private:
    QTextBrowser* page;
};

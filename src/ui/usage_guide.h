#pragma once

#include <QDialog>

class QTextBrowser;

// "Using the Tool" from the "?" menu: the README's guide for technicians, with its pictures,
// built into the program so it is at hand without the source or a network. Not modal, so the
// guide can stay open beside the window while its steps are followed.
class UsageGuide : public QDialog {
    Q_OBJECT
public:
    explicit UsageGuide(QWidget* parent = nullptr);

    static constexpr const char* GuideSource = "qrc:/guide/using-the-tool.md";
    QTextBrowser* browser() const { return page; }

private:
    QTextBrowser* page;
};

#pragma once

#include <QAbstractButton>

class QLabel;
struct OperationResult;

// The status bar's field for how the last exchange with the device ended: a tick or a warning
// sign and the outcome in a few words, the whole story in the tool tip; a click on it asks for
// the communication log. A result about values that have changed since is shown greyed. It is a
// button to a screen reader, named by its text; it draws itself as a plain field.
class ResultField : public QAbstractButton {
    Q_OBJECT
public:
    explicit ResultField(QWidget* parent = nullptr);

    void showResult(const OperationResult& result);
    // The values the shown result is about are no longer those on the pages (or are again).
    void setStale(bool stale);
    // As shown, with the time when there is room (the button's text has its '&' doubled).
    QString text() const { return shownText; }
    QString detail() const;  // the whole story
    bool showsFailure() const { return failed; }
    bool isStale() const { return stale; }
    // Whether the text is shown whole, not shortened.
    bool showsWholeText() const;

    // Wide enough for the longest result of every kind, in the field's font.
    static QStringList longestResults();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QString clickHint();
    void showText();
    void showState();

    void nameForScreenReader();

    QLabel* sign = nullptr;
    QLabel* label = nullptr;
    QString outcomeText;
    QString clock;
    QString shownText;
    QString fullDetail;
    bool failed = false;
    bool stale = false;
};

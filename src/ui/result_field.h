#pragma once

#include <QWidget>

class QLabel;
struct ExchangeResult;

// The status bar's field for how the last exchange with the device ended: a tick or a warning
// sign and a few words; a click on it asks for the communication log.
class ResultField : public QWidget {
    Q_OBJECT
public:
    explicit ResultField(QWidget* parent = nullptr);

    void showResult(const ExchangeResult& result);
    QString text() const;  // the whole text, even when the field shows it shortened
    bool showsFailure() const { return failed; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText();

    QLabel* icon = nullptr;
    QLabel* label = nullptr;
    QString fullText;
    bool failed = false;
};

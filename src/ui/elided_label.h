#pragma once

#include <QLabel>

// A one-line label that shortens its text in the middle when it lacks room (both ends of a
// device path tell the most) and shows the whole text as its tooltip. Wrapping, it shows the
// whole text on as many lines as it needs instead.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return full; }
    bool isElided() const;
    void setWrapping(bool wrapping);
    QSize sizeHint() const override;  // the whole text, up to PreferredCharacters
    QSize minimumSizeHint() const override;

    static constexpr int PreferredCharacters = 46;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full;
    bool wraps = false;
};

#pragma once
// The result box: the read-only text of the report, and, when the report
// cannot be trusted, a warning along its bottom edge inside its frame. The
// warning takes room from the text area only, so the box keeps its place
// and size and the report its text.

#include <QPlainTextEdit>

class QLabel;

namespace dopas {

class ResultBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ResultBox(QWidget* parent = nullptr);

    // Shows the warning (an empty text hides it).
    void SetWarning(const QString& text);
    QString Warning() const;
    bool WarningShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceWarning();

    QLabel* warning_;
};

}  // namespace dopas

#pragma once
// The result box: the read-only text of the report, and, when the report
// cannot be trusted, a warning along its bottom edge inside its frame. The
// warning takes room from the text area only, so the box keeps its place
// and size and the report its text. Under the box, a grey note says when
// the report is of points the grid no longer holds.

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

    // Marks the report as one of earlier points (shown only while the box
    // holds a report), or takes the mark away.
    void SetStale(bool stale);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void PlaceWarning();
    void PlaceStaleNote();

    QLabel* warning_;
    QLabel* staleNote_;  // a sibling below the box, in the box's parent
};

}  // namespace dopas

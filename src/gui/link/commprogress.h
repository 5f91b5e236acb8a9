#pragma once
// CCommProgress: a caption-less window with a progress bar and a line of text above it, shown
// while a long operation runs. Its owner makes the window with Create and shows or hides it.
// SetRange, SetPos and CloseProgress may be called from any thread: from a worker they are
// carried over to the window's thread, in order.

#include <QDialog>

class QProgressBar;

class CCommProgress : public QDialog {
    Q_OBJECT
public:
    static constexpr int kBarId = 1481;
    static constexpr int kTemplateHeight = 72;
    static constexpr int kTextRowHeight = 24;
    static constexpr int kBarHeight = 48;

    CCommProgress(QWidget* parent, bool closeByMessage, int range, bool textRow, const QString& text);

    // Builds the bar and places it under the text row, or cuts the window down to the bar.
    bool Create();
    bool IsCreated() const { return m_pBar != nullptr; }

    // A text of one blank keeps the text shown (SetPos) or stores it without repainting
    // (SetRange).
    void SetRange(int upper, const QString& text);
    void SetPos(int pos, const QString& text);
    // Hides the window, or closes it when it was made to close by message.
    void CloseProgress();

    QString Text() const { return m_strText; }
    int Range() const { return m_nRange; }
    QProgressBar* Bar() const { return m_pBar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool OnAnotherThread() const;

    QProgressBar* m_pBar = nullptr;
    bool m_bCloseByMessage;
    bool m_bTextRow;
    int m_nRange;
    QString m_strText;
};

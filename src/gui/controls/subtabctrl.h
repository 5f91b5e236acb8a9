#pragma once
// CSubTabCtrl: the tab strip over numbered record slots. A tab of a free slot is disabled: drawn
// grey and skipped by the arrow keys, yet a click still selects it so the user can switch the
// slot on. Every change of tab asks the page first (SelChanging) and then tells it (SelChange).

#include <QTabBar>
#include <vector>

class CSubTabCtrl : public QTabBar {
    Q_OBJECT
public:
    explicit CSubTabCtrl(QWidget* parent = nullptr);

    void InsertTab(int index, const QString& text, bool enabled);
    void EnableTab(int tab, bool enable);
    // False for a tab that does not exist.
    bool IsTabEnabled(int tab) const;
    // Selects a tab the way a click does; 1 when it was selected, 0 when the page refused.
    int SetActiveTab(int tab);
    int FindNextEnabledTab(int current) const;
    int FindPrevEnabledTab(int current) const;

    static QColor SelectedTextColor() { return QColor(19, 5, 252); }

Q_SIGNALS:
    // The page stores the current tab's data; setting *refuse keeps the current tab.
    void SelChanging(int current, int next, bool* refuse);
    // The page loads the new tab's data.
    void SelChange(int tab);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void refreshColours();
    std::vector<quint8> m_enabled;
};

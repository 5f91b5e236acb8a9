#pragma once
// CGridFind: the filter row of a list page. One edit above each data column of the page's grid
// (or the page's own filter edit for the pick lists); whenever a filter text changes, the grid or
// the result list is rebuilt with only the records whose texts contain every filter text
// (case-insensitive, blanks around a filter ignored). Records are identified by the 1-based
// number their row-text source gives in the number column.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class CFlexGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

class CGridFind : public QObject {
    Q_OBJECT
public:
    // Sets *text to the record's text in that column (empty for a free record).
    using RowTextSource = std::function<void(int record, int column, QString* text)>;
    using RowTextSource3 = std::function<void(int kind, int record, int column, QString* text)>;

    static constexpr int kFilterEditId = 30000;
    static constexpr int kCaptionId = 0xFFFF;
    static constexpr int kMaxFilters = 32;
    static constexpr int kKind2DataOffset = 0x2000;

    explicit CGridFind(QObject* parent = nullptr);

    bool AttachGrid(QWidget* page, CFlexGrid* grid, int mode, int recordCount, RowTextSource source);
    bool AttachGridInPlace(QWidget* page, CFlexGrid* grid, int mode);
    bool AttachList(QWidget* page, QLineEdit* filterEdit, QListWidget* resultList, QListWidget* chosenList,
                    int mode, int recordCount, RowTextSource source);
    bool AttachList3(QWidget* page, QLineEdit* filterEdit, QListWidget* resultList, QListWidget* chosenList,
                     int count1, int count2, int count3, RowTextSource3 source);
    void SetRecordCount(int recordCount) { m_recordCount = recordCount; }

    // Re-applies the filter to the attached grid or list (the in-place variant: see FilterChanged).
    void Refresh();
    void ApplyGridFilter();
    void ApplyListFilter();
    void ApplyListFilter3();
    // Removes the rows of the grid that do not match (the page refills the grid before).
    void FilterGridRows();
    // x of a column's left edge in the page's coordinates.
    int GetColumnLeft(CFlexGrid* grid, int column) const;
    // Places the filter edits over the columns again (after the columns moved or resized).
    void Relayout();

    QLineEdit* FilterEdit(int index) const;
    int FilterCount() const { return int(m_edits.size()); }
    QLabel* Caption() const { return m_caption; }

Q_SIGNALS:
    // A filter text changed; the in-place page refills its grid and calls FilterGridRows.
    void FilterChanged();

private:
    void createFilterRow();
    QStringList filterTexts() const;
    bool chosenHas(int data) const;

    QWidget* m_page = nullptr;
    CFlexGrid* m_grid = nullptr;
    int m_mode = 0;
    int m_recordCount = 0;
    int m_counts[3] = {0, 0, 0};
    RowTextSource m_source;
    RowTextSource3 m_source3;
    std::vector<QLineEdit*> m_edits;
    QLineEdit* m_listEdit = nullptr;
    QLabel* m_caption = nullptr;
    QListWidget* m_result = nullptr;
    QListWidget* m_chosen = nullptr;
};

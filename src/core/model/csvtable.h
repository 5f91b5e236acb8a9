#pragma once
// The working table of the table import: one tab-separated UTF-16LE text file held in memory.

#include <QString>
#include <QStringList>
#include <map>

class CsvTable {
public:
    QString m_strText;
    std::map<int, QStringList> m_rows; // row number -> cells
};

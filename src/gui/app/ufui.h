#pragma once
// CUfUi: the shared routines of the utility object that need widgets (message boxes, combo and
// list boxes by item data, the UI font, help, the grid print command, the grid routines, the
// edit range checks and picture drawing). One instance, theUi; like theUf it keeps no page state.
// The pure halves of the range checks are in CUfApp (core).

#include "core/config/systemini.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <utility>

class CDibImage;
class CFlexGrid;
class CSubSpin;
class QComboBox;
class QFont;
class QImage;
class QLineEdit;
class QListWidget;
class QPainter;
class QPrinter;
class QSpinBox;
class QWidget;

class CUfUi {
public:
    // ---- message box ----
    // One OK button, warning icon, the program's title as caption. Once a termination signal has
    // come, the box and the information box below are logged instead.
    void ShowMessage(const QString& text);
    void ShowMessage(int textNumber);
    // The same box with the information icon, for news of a success.
    void ShowInfo(const QString& text);
    void ShowInfo(int textNumber);
    // ---- settings the user chose, in system.ini ----
    // Stores the values in the section, all in one write; when they cannot be stored the user is
    // told why, once, in text (%1 system.ini, %2 the reason, %3 … more), and false is returned: the caller
    // then does not act as if they were stored.
    static constexpr int kSettingNotStoredText = 96462;
    bool StoreSettings(const QString& section, const QList<std::pair<QString, QString>>& values,
                       int text = kSettingNotStoredText, const QStringList& more = {});
    // The same for keys of several sections. A refusal for the copy saidCopy, which a save of
    // system.ini cut short left and the user was told of already, is logged, not said again.
    bool StoreSettings(const QList<olvy::SystemIniValue>& values, int text, const QStringList& more = {},
                       const QString& saidCopy = {});
    bool StoreSetting(const QString& section, const QString& key, const QString& value,
                      int text = kSettingNotStoredText);
    // Tests and batch runs divert messages here instead of a modal box; empty restores the box.
    void SetMessageSink(std::function<void(const QString&)> sink) { m_messageSink = std::move(sink); }
    bool HasMessageSink() const { return bool(m_messageSink); }
    // The caption of the program's own boxes: the application's display name.
    static QString BoxTitle();

    // ---- combo boxes and list boxes by item data ----
    int SelectComboByData(QComboBox* combo, int value);
    int GetComboSelData(QComboBox* combo); // -1 when nothing is selected
    int DeleteComboItemByData(QComboBox* combo, int value);
    int DeleteListItemByData(QListWidget* list, int value);
    void FillNumberCombo(QComboBox* combo, int firstTextNumber, bool addFirst, int count, int dataOffset);
    void FillNumberedTextCombo(QComboBox* combo, int firstTextNumber, bool addFirst, int itemTextNumber,
                               int count, int dataOffset);
    void FillComboFromLangList(QComboBox* combo, int textNumber);
    // The items of a bar-separated language list ("Off|Low|High|"); text after the last bar is
    // not an item. Every "." becomes the decimal separator.
    QStringList SplitLangList(const QString& list, QChar sep) const;
    QString GetCheckStateText(int checkState);
    // Empties the combo and fills it with the tone choice list of the mode (0 CTCSS, 9 CTCSS and
    // DCS, 8 standard CTCSS first, 1 DCS; item 0 is the word for no tone); item data is the index.
    void FillToneCombo(QComboBox* combo, int mode);

    // ---- UI font ----
    // langId is the system's default language identifier (2052 = Chinese, PRC).
    static int SystemLangId();
    QString GetUiFontName(int langId = SystemLangId()) const;
    double GetUiFontSize(int fontKind, int langId = SystemLangId()) const;
    void ApplyUiFont(QWidget* parent);

    // ---- help, print, menus ----
    // Opens the topic in the shipped HTML help of the current language (help/<book>/<topic> in
    // the start directory); says so when the help is not installed. True when a page was opened.
    bool ShowHelpTopic(const QString& topic);
    // The help book of the current language and model (HelpEn, HelpCn, RepeaterEn, RepeaterCn).
    QString HelpBook() const;
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { m_urlOpener = std::move(opener); }
    // The print command of the grid pages: the user picks a printer, which is set to A4 portrait,
    // and the grid page printer (installed by the print layout of the active page) draws on it.
    // Without a printer the user is told (text 225) and nothing is printed; neither is it when the
    // refusal names why the active page has no printout (a text number; 0 when it has one).
    bool PrintGridPage();
    void SetGridPagePrinter(std::function<int()> refusal, std::function<void(QPrinter*)> printer)
    {
        m_gridRefusal = std::move(refusal);
        m_gridPrinter = std::move(printer);
    }

    // ---- grid routines ----
    int GetGridCellLeft(CFlexGrid* grid, int ignored, int level);
    int GetGridCellTop(CFlexGrid* grid, int ignored, int level);
    bool GridAppendRow(CFlexGrid* grid, int rowLimit);
    bool GridInsertRowAtCurrent(CFlexGrid* grid, int rowLimit);
    bool GridInsertRowAt(CFlexGrid* grid, int rowLimit, int row);
    void GridRenumberForDelete(CFlexGrid* grid);
    int GridFindFreeNumber(CFlexGrid* grid, int column, int base);

    // ---- edit range checks (the widget half) ----
    void CheckEditRange(QLineEdit* edit, CSubSpin* spin, int mode);
    // What that check makes of a text, with no field changed.
    QString CheckedRangeText(const QString& text, const CSubSpin* spin, int mode) const;
    void CheckFloatEditRange(QLineEdit* edit, double minimum, double maximum, double step);
    void ClampEditValue(QLineEdit* edit, int minimum, int maximum, int step);
    void ClampEditToSpin(QLineEdit* edit, QSpinBox* spin);
    // The decimal separator the user sees: the program's g_strDecimalSep, "." until start-up sets it.
    QChar DecimalSep() const;
    // The background the pages paint behind their controls.
    QColor PageBackColor() const;

    // ---- pictures ----
    // Draws the picture file into the target, stretched to its client size, at (x, y). False
    // when the file cannot be read or is no picture.
    bool ShowPictureFile(QWidget* target, const QString& path, int x, int y);
    // The loaded power-on picture as the screen shows it (top row first); null when none is loaded.
    static QImage DibImageToQImage(const CDibImage& image);
    // Draws the loaded picture unscaled with its top-left corner at (x, y); false when none is loaded.
    bool DrawDibImage(QPainter* painter, const CDibImage& image, int x, int y);
    // Shows the loaded picture unscaled at (x, y) in the target until the next call (a preview);
    // false, with the target left as it was, when none is loaded.
    bool ShowDibImage(QWidget* target, const CDibImage& image, int x, int y);

private:
    // The message box (warning or information icon), or the sink.
    void showBox(bool information, const QString& text);
    bool gridInsert(CFlexGrid* grid, int rowLimit, int row, bool select);
    std::function<void(const QString&)> m_messageSink;
    std::function<bool(const QUrl&)> m_urlOpener;
    std::function<int()> m_gridRefusal;
    std::function<void(QPrinter*)> m_gridPrinter;
};

extern CUfUi theUi;

#pragma once
// CUfApp: the utility object. Its one instance theUf is the object on which every shared
// routine is called. The routines that need widgets live in gui/app (CUfUi).

#include "core/app/base.h"
#include "core/app/radioidentreply.h"

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// What a field takes of a value typed into it: the text it then shows and stores (none: nothing
// is taken), and what the user is told of it (empty where the value is taken as typed).
struct TakenValue {
    std::optional<QString> text;
    QString note;
};

class CUfApp : public CBase {
public:
    // ---- hex byte texts (ufapp_bytes.cpp) ----
    void HexTextToFilledBytes(const char* text, uint8_t* out, int size) const;
    QString BytesToHexTextFF(const uint8_t* bytes, int length) const;
    // The text in the program's 8-bit code page, up to its first NUL, for the JSON writers.
    std::string ToStdString(const QString& text) const;

    // ---- radio identity and model checks (ufapp_identity.cpp) ----
    // Fills the outputs (band only for a known model and band pair) and sets g_nRadioFwNumber.
    // False, with nothing changed, when the block is shorter than RADIO_IDENT_REPLY::SIZE.
    bool ParseIdentifyReply(QString* pModel, uint8_t* pByte163, uint8_t* pSubType, int* pBand,
                            uint8_t* pByte162, const uint8_t* block, size_t blockSize) const;
    // Copies the radio's identity bytes into the identity node of a data-file image.
    // False, with nothing changed, when either buffer is too short.
    bool CopyIdentityToHeader(const uint8_t* block, size_t blockSize, uint8_t* image, size_t imageSize) const;
    bool IsOldHardwareRevision(const uint8_t* block, size_t blockSize) const;
    int GetKindOfModel(const QString& model) const;
    // False, with an empty name and the band untouched, for a file that cannot be read or is
    // shorter than 100 bytes.
    bool ReadDataFileModel(const QString& path, QString* pModel, int* pBand) const;
    int GetDataFileModelCode(const QString& path) const;
    bool CheckStartupModel(int kind, const QString& model);
    static int ModelCodeOfName(const QString& model);

    // ---- MPT 1343 numbering ranges (ufapp_mpt.cpp) ----
    QString LookupMpt1343Ranges(const QString& key, const QString& selector) const;
    void ExpandRangeList(const QString& ranges, std::vector<uint16_t>& list) const;
    bool WordListContains(int value, const std::vector<uint16_t>& list) const;
    // The allowed value that replaces one not in the ascending list; 0 for an empty list.
    int FloorInWordList(int value, const std::vector<uint16_t>& list) const;
    int GetWordListLast(const std::vector<uint16_t>& list) const;

    // ---- USB pipes (ufapp_device.cpp) ----
    // Closes the write and read pipes when open and marks them invalid; with closeAll, the third
    // pipe too. The dialogs that use the pipes call it when they are done with them.
    void CloseUsbPipes(bool closeAll);

    // ---- edit range checks (ufapp_range.cpp) ----
    // The pure half of the checks an edit gets when it loses the focus; the widget adapters
    // (CUfUi::CheckEditRange ...) read the edit and its spin and write the result back.
    // sep is the decimal separator the user sees; '.' is accepted as well when reading.

    // Leading integer of a text as C atoi reads it (blanks, sign, digits), saturated to int.
    int LeadingInt(const QString& text) const;
    // Leading number of a text as C strtod reads it; 0 when there is none or it is a NaN; a number
    // too large for a double reads as an infinity, as "inf" does.
    double LeadingDouble(const QString& text, QChar sep = u'.') const;
    // A number as a user types it, read whole: blanks around, a sign, digits and, with fraction,
    // one decimal separator (sep, '.' or ','); nothing when the text holds anything else or no
    // digit. shown, when given, gets the text as the edit shows it: no blanks, sep as separator.
    std::optional<double> TypedNumber(const QString& text, QChar sep = u'.', bool fraction = true,
                                      QString* shown = nullptr) const;
    // Why a number field takes nothing of a text the user left in it: empty (where the field holds
    // a value always), no number (with fraction one decimal separator at most; allowed, where not
    // empty, the characters the field takes), or longer than the limit (0: none) of characters it
    // holds. The note names the text beside before, the text the field shows again; empty where
    // the field takes the text.
    QString NumberTextRefusal(const QString& text, const QString& before, bool fraction, int limit,
                              bool emptyTaken, QChar sep = u'.', const QString& allowed = QString()) const;
    // Number of decimals a step shows: digits after the point of "%f", trailing zeros dropped.
    int StepDecimals(double step) const;
    // value x scale cut toward zero, without losing a unit to binary representation (4.35 x 100);
    // saturated to the 64-bit range (infinities too), 0 for a NaN.
    long long ScaleTruncate(double value, long long scale) const;
    // The text of a list spin's edit after the check; mode 0 falls back to the first entry,
    // 1 rounds up in an ascending list, 2 down in a descending one. An empty list keeps the text.
    QString CheckListRangeText(const QString& text, const QStringList& entries, int mode,
                               QChar sep = u'.') const;
    // A numeric edit clamped to lo..hi and rounded to the step, shown with the step's decimals.
    QString CheckFloatRangeText(const QString& text, double lo, double hi, double step,
                                QChar sep = u'.') const;
    // An integer edit clamped to lo..hi and rounded toward zero to a multiple of the step; when
    // that rounding leaves the range the nearest multiple inside it (or the limit) wins.
    QString ClampValueText(const QString& text, int lo, int hi, int step) const;
    // The numeric and the list check of a typed text, with what they moved said: a value outside
    // lo..hi names the range, one between the steps the step, a text none of the entries (its
    // number aside: 007 is 7) the entry taken. A text that reads the same before and after says
    // nothing.
    TakenValue TakeIntoRange(const QString& text, double lo, double hi, double step, QChar sep = u'.') const;
    TakenValue TakeIntoList(const QString& text, const QStringList& entries, int mode,
                            QChar sep = u'.') const;
    int ClampValue(int value, int lo, int hi, int step) const;
};

extern CUfApp theUf;

#pragma once
// The side-key page body the MPT and PDT key pages share: the long-press time, one function list
// per key press and the key picture beside them. A stored code its list does not offer shows as
// nothing and stays as stored until the user picks another.

#include "core/app/ufapp.h"
#include "gui/pages/formpage.h"

#include <QLabel>

// One key press as the page shows it.
struct SideKeyPress {
    int byte; // its byte in the key block
    int list;
    int label;
    int text;
    bool shown;             // hidden presses keep their codes: a hidden list is never edited
    std::vector<int> codes; // what its list offers, in list order
};

// The text number of a code in a list of functions ({code, text}); 0 when the list has none.
template <class Functions> int FunctionTextOf(const Functions& functions, int code)
{
    for (const auto& f : functions)
        if (f.code == code)
            return f.text;
    return 0;
}

// Keys names the record's key byte array (&Rec::Keys).
template <class Rec, auto Keys> class CSideKeyPage : public CRecordFormPage<Rec> {
public:
    static constexpr int kGroupId = 1913;
    static constexpr int kLongPressId = 2021;
    static constexpr int kLongPressSpin = 2022;
    static constexpr int kLongPressLabel = 2020;
    static constexpr int kPictureId = 1896;
    static constexpr int kCloseId = 1148;
    static constexpr int kHelpId = 1040;

    // The long-press time is kept in tenths of a second.
    CSideKeyPage(const PageContext& context, typename CRecordFormPage<Rec>::RecordOf record,
                 double longPressLo, double longPressHi)
        : CRecordFormPage<Rec>(context, record), m_longPressLo(longPressLo), m_longPressHi(longPressHi)
    {
    }
    // The picture file the page shows; empty when it shows none.
    QString PicturePath() const { return CRecordFormPage<Rec>::KeyPicturePath(PictureName()); }

protected:
    virtual std::vector<SideKeyPress> Presses() const = 0;
    virtual int FunctionText(int code) const = 0;
    virtual const char* PictureName() const = 0;

    std::vector<PageControl<Rec>> Table() const override
    {
        std::vector<PageControl<Rec>> table = {
            Group<Rec>(kGroupId, 1500),
            Number<Rec>(kLongPressId, 1400, keyByte(0),
                        {.label = kLongPressLabel, .spin = kLongPressSpin, .maxLength = 3}, m_longPressLo,
                        m_longPressHi, 0.1, 10),
        };
        for (const SideKeyPress& p : Presses())
            table.push_back(DataList<Rec>(p.list, p.text, keyByte(p.byte), {.label = p.label}));
        // The picture takes a column of its own.
        if (!PicturePath().isEmpty())
            table.push_back(Column<Rec>());
        table.push_back(CloseButton<Rec>(kCloseId));
        table.push_back(HelpButton<Rec>(kHelpId));
        return table;
    }

    void SetUpRules() override
    {
        CFormModel& form = this->Form();
        for (const SideKeyPress& p : Presses()) {
            std::vector<FormEntry> entries;
            for (int code : p.codes)
                entries.push_back({theUf.LoadLangString(FunctionText(code)), uint32_t(code)});
            form.SetEntries(p.list, std::move(entries));
            form.Show(p.list, p.shown);
            form.Show(p.label, p.shown);
        }
        if (m_picture == nullptr)
            m_picture = this->AddSidePicture(PicturePath(), kPictureId);
    }

private:
    static FieldBinding<Rec> keyByte(int index)
    {
        return BindWith<Rec>(
            0, FieldKind::Number, [index](const Rec& r) { return int64_t((r.*Keys)[index]); },
            [index](Rec& r, int64_t v) { (r.*Keys)[index] = uint8_t(v); });
    }

    double m_longPressLo;
    double m_longPressHi;
    QLabel* m_picture = nullptr;
};

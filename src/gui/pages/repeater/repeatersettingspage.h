#pragma once
// The repeater's settings pages: each is a table of rows over one record of the repeater document,
// read with its getter and written with its setter. The page stores after every change (a list
// choice, a click, an edit left) and when the frame asks; a store writes only the keys whose
// value the user changed, so opening and closing a page leaves the document and its modified
// flag alone. Captions are the repeater's named texts.

#include "core/config/langtexts.h"
#include "core/pagekit/fieldbinding.h"
#include "core/pagekit/pagecontrol.h"
#include "core/repeater/repeaterdata.h"
#include "gui/pages/formpage.h"

#include <functional>
#include <type_traits>
#include <vector>

class CRepeaterSettingsPage : public CFormPage {
    Q_OBJECT
public:
    explicit CRepeaterSettingsPage(const RepeaterPageContext& context);

    // The store before a save or a write: the focused edit is committed and every correction
    // applied. False when a value cannot be taken (the save or write stops).
    bool ValidatingStore();

protected:
    // Writes the controls into the document; false when a value is refused.
    virtual bool Store(bool validating) = 0;
    RepeaterData& Data() const { return m_data; }
    // Named texts of the captions: labels of edits and lists, check boxes and group boxes.
    void SetCaption(const FormItem& item, const char* key);

    // A store after a change; a refusal is remembered for the validating store under way.
    void StoreNow()
    {
        if (!Store(false))
            m_refused = true;
    }
    void SaveToImage() override { StoreNow(); }
    void OnControlChanged(int /*id*/) override { StoreNow(); }
    bool event(QEvent* event) override;

private:
    RepeaterData& m_data;
    bool m_refused = false;
};

// One row of a repeater page: the kit's control row, the named text of its caption and, for a
// list, the named texts of its entries (data = index).
template <class Rec> struct RepeaterRow {
    RepeaterRow(PageControl<Rec> row, const char* caption, std::vector<const char*> entries = {})
        : control(std::move(row)), captionKey(caption), entryKeys(std::move(entries))
    {
    }
    PageControl<Rec> control;
    const char* captionKey;
    std::vector<const char*> entryKeys;
};

template <class Rec> class CRepeaterRecordPage : public CRepeaterSettingsPage {
public:
    using CRepeaterSettingsPage::CRepeaterSettingsPage;

protected:
    virtual std::vector<RepeaterRow<Rec>> Rows() const = 0;
    // The record as the document holds it.
    virtual void Read(Rec& rec) const = 0;
    // Writes the keys of rec that differ from before.
    virtual void Write(const Rec& rec, const Rec& before) const = 0;
    // Once the controls exist: handlers and the lists the page fills itself. A row's own rule
    // (OnChange) runs on the form before the store that follows the change.
    virtual void SetUpRules() {}
    // Before every load: the lists whose entries the document gives.
    virtual void FillDocumentLists() {}
    // After every load.
    virtual void RulesAfterLoad(const Rec& /*rec*/) {}
    // Before the table's fields are taken: corrections on the form; false refuses the store.
    virtual bool CheckBeforeStore(bool /*validating*/) { return true; }
    // After the table's fields: values the page's rules keep in range.
    virtual void SaveRules(Rec& /*rec*/) {}

    bool Store(bool validating) override
    {
        if (!CheckBeforeStore(validating))
            return false;
        Rec before;
        Read(before);
        Rec rec = before;
        SaveFields<Rec>(Form(), rec, m_bindings);
        SaveRules(rec);
        if (!(rec == before))
            Write(rec, before);
        ShowStored(rec);
        return true;
    }
    // After a store: the edits show what the document now holds (a value brought into range
    // shows so).
    virtual void ShowStored(const Rec& rec) { show(rec); }

private:
    const std::vector<RepeaterRow<Rec>>& rows() const
    {
        if (m_rows.empty())
            m_rows = Rows();
        return m_rows;
    }
    std::vector<PageControl<Rec>> table() const
    {
        std::vector<PageControl<Rec>> controls;
        for (const auto& row : rows())
            controls.push_back(row.control);
        return controls;
    }
    std::vector<FormItem> Controls() const final
    {
        std::vector<FormItem> items = PageItems<Rec>(table());
        items.push_back({.kind = FormItemKind::CloseButton, .id = 1066, .text = 90008});
        items.push_back({.kind = FormItemKind::HelpButton, .id = 1043, .text = 90040});
        return items;
    }
    void SetUpForm() final
    {
        const std::vector<PageControl<Rec>> controls = table();
        m_bindings = PageBindings<Rec>(controls);
        SetSpinRanges(PageSpinRanges<Rec>(controls));
        for (const auto& row : rows()) {
            SetCaption(row.control.item, row.captionKey);
            if (!row.entryKeys.empty()) {
                std::vector<QString> texts;
                for (const char* key : row.entryKeys)
                    texts.push_back(GetLangTextBuffer(key));
                Form().SetEntryTexts(row.control.item.id, texts);
            }
            if (row.control.onChange)
                On(row.control.item.id, [this, rule = row.control.onChange] {
                    rule(Form());
                    StoreNow();
                });
        }
        SetUpRules();
    }
    void LoadFromImage() final
    {
        Rec rec;
        Read(rec);
        FillDocumentLists();
        show(rec);
    }
    void show(const Rec& rec)
    {
        LoadFields<Rec>(Form(), rec, m_bindings);
        RulesAfterLoad(rec);
    }

    mutable std::vector<RepeaterRow<Rec>> m_rows;
    std::vector<FieldBinding<Rec>> m_bindings;
};

// A page over a record the document reads with its getter and writes with its setter (given the
// record before the store, by reference or by address as the setter takes it).
template <class Rec, auto Get, auto Set> class CRepeaterDocPage : public CRepeaterRecordPage<Rec> {
public:
    using CRepeaterRecordPage<Rec>::CRepeaterRecordPage;

protected:
    void Read(Rec& rec) const override { std::invoke(Get, this->Data(), &rec); }
    void Write(const Rec& rec, const Rec& before) const override
    {
        if constexpr (std::is_invocable_v<decltype(Set), RepeaterData&, const Rec&, const Rec*>)
            std::invoke(Set, this->Data(), rec, &before);
        else
            std::invoke(Set, this->Data(), rec, before);
    }
};

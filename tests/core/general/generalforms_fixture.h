#pragma once
// A page's table on a bare form model: its lists filled, its fields loaded from and saved into a
// record as the page kit does, and the user's typing and clicking as edits.

#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <vector>

template <class Rec> struct TableForm {
    explicit TableForm(std::vector<PageControl<Rec>> rows) : table(std::move(rows))
    {
        bindings = PageBindings<Rec>(table);
        FillPageLists<Rec>(form, table);
    }
    void load(const Rec& rec) { LoadFields<Rec>(form, rec, bindings); }
    void save(Rec& rec)
    {
        SaveFields<Rec>(form, rec, bindings);
        form.ClearEdits();
    }
    void type(int id, const QString& text) { form.SetText(id, text); }
    void click(int id) { form.SetChecked(id, !form.IsChecked(id)); }

    CFormModel form;
    std::vector<PageControl<Rec>> table;
    std::vector<FieldBinding<Rec>> bindings;
};

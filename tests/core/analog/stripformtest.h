#pragma once
// A strip page's rules on their own form model, opened as the page opens them, with the messages
// they show collected: the strip-form tests drive them as a user drives the page.

#include "core/channels/recordstripform.h"

#include <QString>
#include <vector>

// A strip form opened on the record of a 0-based index.
template <class Form> struct Opened {
    CFormModel form;
    Form rules;
    std::vector<QString> messages;
    Opened(CMachineData& image, int index = 0) : rules(form, image)
    {
        rules.SetMessageSink([this](const QString& m) { messages.push_back(m); });
        {
            const CFormModel::LoadScope loading(form);
            rules.Open();
        }
        form.ClearEdits();
        if (index != 0)
            Show(index);
    }
    void Show(int index)
    {
        if (!rules.Window().HasNavigation()) {
            rules.OnTabSelected(index);
            return;
        }
        form.SetText(rules.Ids().jump, QString::number(index + 1));
        rules.OnJump();
    }
    void SetInUse(bool on)
    {
        form.SetChecked(rules.Ids().inUse, on);
        rules.OnInUseClicked();
    }
    // A typed value, written back as the page writes it when it lets go.
    void Type(int id, const QString& text)
    {
        form.SetText(id, text);
        rules.SaveCurrent();
    }
};

#pragma once
// The frame of every general-settings page: the baseline is the whole general-settings area, so
// the close check also sees a change another page made while this one was open; opening sets the
// captions and lists and then loads the image; deactivation and closing write the controls back.

#include "gui/pages/formpage.h"

struct GENERAL_SETTINGS_INFO;

class CGenFormPage : public CFormPage {
    Q_OBJECT
public:
    using CFormPage::CFormPage;

protected:
    // Captions and lists by text number, limits and ranges, controls shown by model.
    virtual void SetControlTexts() {}
    // The baseline; a page that compares another block declares it here instead.
    virtual void DeclareSnapshot();
    static GENERAL_SETTINGS_INFO& General();

private:
    void SetUpForm() final;
};

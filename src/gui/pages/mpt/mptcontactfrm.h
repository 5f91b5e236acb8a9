#pragma once
// The MPT1327 contacts of the working copy: name, call type, and the number as the system's
// numbering lays it out (prefix, block or fleet, ident), with the group attribute of groups. New
// contacts take the first free group name and number; the group lists, their selection and the
// hunting contact follow a group that leaves.

#include "core/mpt/mptcontacts.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMptContactFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kTextRefusedChange = 3606;
    static constexpr int kTextRefusedDelete = 3608;
    static constexpr int kTextOutOfRange = 91031;
    static constexpr int kTextNotUnique = 91032;

    explicit CMptContactFrm(const PageContext& context);
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    int CreateRecord() override;
    bool MayDelete(int slot) override;
    void DeleteRecord(int slot) override;
    void DeclareSnapshot(CPageSnapshot& snapshot) override;

private:
    MptContacts::Numbering numbering() const;
    const MPT_CONTACT_INFO& contact(int slot) const { return m_image.m_mptWork.Contacts[slot]; }
    QString numberText(int slot, int column) const;

    CMachineData& m_image;
};

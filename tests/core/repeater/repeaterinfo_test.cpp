/*
 * Checks how the device information of the open repeater document reaches the form's edits. Each
 * test prepares the global document and the form, calls ShowRepeaterDeviceInfo, then compares its
 * result, the edits and, where it matters, the document. The edits are filled from all seven texts
 * or left as they were.
 */
#include "core/pagekit/formmodel.h"
#include "core/repeaterpages/repeaterinfo.h"
#include "repeaterfixture.h"

namespace {

class RepeaterInfoRule : public RepeaterDocumentTest {
protected:
    // What the seven edits show, joined by "|".
    QString shown() const
    {
        QStringList out;
        for (int id : kRepeaterInfoEdits)
            out << m_form.Text(id);
        return out.join(u'|');
    }
    CFormModel m_form;
};

} // namespace

TEST_F(RepeaterInfoRule, TextsAreShownAllOrNoneAsALoad)
{
    // The two partial cases are cut from this text, so their search strings must match it exactly:
    // an unmatched one would leave all seven texts in place.
    const QString full =
        QStringLiteral("[SECTION_COMMON]\ninfo_sn=S1\ninfo_hardware=H2\ninfo_linux=L3\n"
                       "info_arm=A4\ninfo_dsp=D5\ninfo_fpag=F6\ninfo_mac=00:11:22:33:44:55\n");
    struct Case {
        const char* name;
        QString document;
        bool shows;
        QString expected; // the edits showed "old" before
    };
    const QString old = QStringLiteral("old|old|old|old|old|old|old");
    const Case cases[] = {
        {"new document", QString(), false, old},
        {"all seven", full, true, QStringLiteral("S1|H2|L3|A4|D5|F6|00:11:22:33:44:55")},
        {"only the address missing", QString(full).remove(QStringLiteral("info_mac=00:11:22:33:44:55\n")),
         false, old},
        {"one text empty", QString(full).replace(QStringLiteral("info_dsp=D5"), QStringLiteral("info_dsp=")),
         false, old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded without filling defaults, so a missing key stays missing.
        Load(c.document);
        for (int id : kRepeaterInfoEdits)
            m_form.SetText(id, QStringLiteral("old"));
        // Drops marks left by the setup, so AnyEdited below speaks only of the show.
        m_form.ClearEdits();
        EXPECT_EQ(ShowRepeaterDeviceInfo(g_RepeaterData, m_form), c.shows);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_FALSE(m_form.AnyEdited());
    }
}

TEST_F(RepeaterInfoRule, AnEmptyTextStoredByAReadShowsAsUnknownAndTheDocumentIsUntouched)
{
    NewDocument();
    // The second text is empty; stored this way it shows as "Unknown", while an empty info_dsp in
    // loaded text blocks all seven.
    QString stored[kRepeaterDeviceTexts] = {"SN9", "", "L", "A", "D", "F", "M"};
    ASSERT_TRUE(g_RepeaterData.SetDeviceInfo(stored));
    g_pRepeaterIni->bModified = 0;
    const QString before = DocumentText();
    EXPECT_TRUE(ShowRepeaterDeviceInfo(g_RepeaterData, m_form));
    EXPECT_EQ(m_form.Text(kRepeaterInfoEdits[1]), "Unknown");
    EXPECT_EQ(DocumentText(), before);
    EXPECT_EQ(g_pRepeaterIni->bModified, 0);
}

TEST_F(RepeaterInfoRule, WithoutADocumentNothingIsShown)
{
    IniDelete(g_pRepeaterIni);
    // TearDown deletes this pointer again, so it must not dangle.
    g_pRepeaterIni = nullptr;
    m_form.SetText(kRepeaterInfoEdits[0], QStringLiteral("kept"));
    EXPECT_FALSE(ShowRepeaterDeviceInfo(g_RepeaterData, m_form));
    EXPECT_EQ(m_form.Text(kRepeaterInfoEdits[0]), "kept");
}

/*
 * Lays out the embedded texts as form controls bound to the general settings. Table() declares the
 * controls, with one helper making the edit, label and binding of each text, and SetUpRules() then
 * hides or masks some of them.
 */
#include "gui/pages/digital/embedmsgfrm.h"

#include "core/channels/striprules.h"
#include "core/model/bytefield.h"

#include <QLineEdit>

using G = GENERAL_SETTINGS_INFO;

namespace {

// Text i (0-based): its edit, its label and the label's caption; the first takes digits only.
PageControl<G> embedText(int i, int edit, int label)
{
    auto get = [i](const G& g) {
        // The array's own size bounds the read, so a text that fills its field needs no
        // terminator.
        return RecordNameText(g.EmbeddedMsgs[i], int(std::size(g.EmbeddedMsgs[i])));
    };
    auto set = [i](G& g, const QString& text) {
        setName(g.EmbeddedMsgs[i], text.left(CEmbedMsgFrm::kTextChars));
    };
    // The caption number follows the index: text 2, the third one, takes 5003.
    return {{.kind = FormItemKind::Edit,
             .id = edit,
             .text = 5001 + i,
             .label = label,
             .maxLength = CEmbedMsgFrm::kTextChars,
             .allowed = i == 0 ? "0123456789" : nullptr},
            BindText<G>(edit, get, set),
            {}};
}

} // namespace

CEmbedMsgFrm::CEmbedMsgFrm(const PageContext& context) : CGenFormPage(context) {}

std::vector<PageControl<G>> CEmbedMsgFrm::Table() const
{
    return {Group<G>(1912, 1700),     embedText(0, IDC_TEXT1, 1062), embedText(1, IDC_TEXT2, IDC_LABEL2),
            embedText(2, 1007, 1065), embedText(3, 1008, 1067),      embedText(4, 1009, 1068),
            embedText(5, 1010, 1066), CloseButton<G>(1048),          CloseButton<G>(1005, 90001),
            HelpButton<G>()};
}

void CEmbedMsgFrm::SetUpRules()
{
    // The second text keeps its stored value: loaded, never shown, never edited.
    Form().Show(IDC_TEXT2, false);
    Form().Show(IDC_LABEL2, false);
    Form().Enable(IDC_TEXT2, false);
    // This is the second of the two close buttons in the table; 1048 stays as the one in view.
    Form().Show(1005, false);
    // Password echo changes only what is drawn. The edit still returns the real digits, so loading
    // and saving work as for the other texts.
    if (auto* first = qobject_cast<QLineEdit*>(ControlWidget(IDC_TEXT1)))
        first->setEchoMode(QLineEdit::Password);
}

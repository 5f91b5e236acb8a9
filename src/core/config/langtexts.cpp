/*
 * Holds two ini documents in globals, the language list and the texts of the chosen language, and
 * answers lookups by key name, command number or list position. SetDefaultLangList makes the list,
 * LoadLangFile takes a file name out of it and loads the text document, and the getters read what
 * is loaded at that moment. No lock guards the two globals, so loading and freeing must not
 * overlap with lookups from another thread.
 */
#include "core/config/langtexts.h"

#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "platform/pathnocase.h"

namespace {

const QString kListPath = QStringLiteral("language/lang_info.ini");

// A path such as .\language\lang_en.txt becomes language/lang_en.txt, looked up from the current
// directory. An absolute path is cut at its last slash: /opt/a.txt gives the directory /opt and
// the name a.txt, while /a.txt needs the directory written out as "/", because the cut would leave
// it empty.
QString resolveRelative(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.startsWith(QLatin1Char('/'))) {
        const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
        return platform::resolvePathNoCase(slash == 0 ? QStringLiteral("/") : p.left(slash),
                                           p.mid(slash + 1));
    }
    while (p.startsWith(QLatin1String("./")))
        p = p.mid(2);
    return platform::resolvePathNoCase(QStringLiteral("."), p);
}

struct NamedId {
    int number;
    const char* name;
};

// The numbers of the repeater menu that have a named text.
constexpr NamedId kNamedIds[] = {
    {33735, "usenet"},
    {1, "useusb"},
    {2, "root"},
    {3, "genset"},
    {4, "netset"},
    {5, "opset"},
    {6, "analogset"},
    {7, "2toneset"},
    {8, "5toneset"},
    {9, "ctcss"},
    {10, "chnset"},
    {11, "mdc1200"},
    {12, "file"},
    {13, "model"},
    {14, "edit"},
    {15, "program"},
    {16, "setting"},
    {17, "window"},
    {18, "help"},
    {23, "toolbar"},
    {57600, "file_new"},
    {57601, "file_open"},
    {57603, "file_save"},
    {57604, "file_saveas"},
    {32814, "print_view"},
    {57607, "print"},
    {32975, "import"},
    {32976, "export"},
    {19, "clone"},
    {32977, "copy"},
    {32978, "paste"},
    {57665, "app_exit"},
    {32889, "radio_model"},
    {33840, "genset"},
    {33841, "netset"},
    {32774, "chnset"},
    {33851, "fanctrl"},
    {22, "view"},
    {20, "option"},
    {24, "statusbar"},
    {33843, "dial_plan"},
    {34024, "accy_set"},
    {34032, "ctcsscdcssgroup."},
    {32775, "readdata"},
    {32776, "writedata"},
    {32872, "test_frequency"},
    {32895, "program_load"},
    {32777, "test_mode"},
    {1420, "tune_data"},
    {32772, "english_version"},
    {32773, "chinese_version"},
    {32828, "list_window"},
    {57650, "cascade"},
    {57651, "horizontal"},
    {57649, "arrange"},
    {32778, "close_all_window"},
    {32781, "help_contents"},
    {57664, "app_about"},
    {21, "language"},
};
// A row added to or taken from the table needs this count changed with it. The lookup stops at the
// first row with a number, so a number belongs in one row; a name may repeat, as genset does for 3
// and 33840.
static_assert(std::size(kNamedIds) == 59);

} // namespace

void SetDefaultLangList()
{
    IniDelete(g_pLangInfoIni);
    g_pLangInfoIni = IniLoadFile(resolveRelative(kListPath));
    const QString chinese = QStringLiteral("中文");
    const QString chineseFile = QStringLiteral("./language/lang_ch.txt");
    const QString english = QStringLiteral("English");
    const QString englishFile = QStringLiteral("./language/lang_en.txt");
    IniSetDefault(g_pLangInfoIni, u"LANGUAGE1", u"lang", &chinese, INI_TYPE_STRING);
    IniSetDefault(g_pLangInfoIni, u"LANGUAGE1", u"file", &chineseFile, INI_TYPE_STRING);
    IniSetDefault(g_pLangInfoIni, u"LANGUAGE2", u"lang", &english, INI_TYPE_STRING);
    IniSetDefault(g_pLangInfoIni, u"LANGUAGE2", u"file", &englishFile, INI_TYPE_STRING);
    if (g_pLangInfoIni)
        g_pLangInfoIni->bModified = 0; // defaults live in memory only; the file is never written
}

bool LoadLangFile(int index)
{
    // The list file must exist even when a list with the defaults is already in memory; the
    // defaults alone load no texts.
    const QString listPath = resolveRelative(kListPath);
    if (!PathExists(listPath))
        return false;
    if (g_pLangInfoIni == nullptr)
        g_pLangInfoIni = IniLoadFile(listPath);
    const int count = IniCountSections(g_pLangInfoIni);
    if (count == 0)
        return false;
    QString file;
    // With two sections, an index of 2 or -1 falls back to section 0.
    IniGetValueByIndex(g_pLangInfoIni, index >= 0 && index < count ? index : 0, u"file", &file,
                       INI_TYPE_STRING);
    const QString textPath = file.isEmpty() ? QString() : resolveRelative(file);
    if (textPath.isEmpty() || !PathExists(textPath))
        return false;
    // The current texts are given up only once the new file is known to exist. From here they are
    // gone, so a false from the last line means that the new document has no section.
    IniDelete(g_pLangTextIni);
    g_pLangTextIni = IniLoadFile(textPath);
    return IniCountSections(g_pLangTextIni) >= 1;
}

bool GetLangText(const char* name, QString* text)
{
    if (g_pLangTextIni == nullptr || text == nullptr || name == nullptr)
        return false;
    // Any result of 0 or more counts as found; GetLangTextById also refuses an empty text.
    return IniGetValue(g_pLangTextIni, u"SECTION_LANG", QString::fromLatin1(name), text, INI_TYPE_STRING) >=
           0;
}

QString GetLangTextBuffer(const char* name)
{
    QString text;
    GetLangText(name, &text);
    return text;
}

bool GetLangTextById(int number, QString* text)
{
    for (const NamedId& id : kNamedIds) {
        if (id.number != number)
            continue;
        // Fetched into a local, so the caller's text changes only on success. A null text is
        // allowed and merely asks whether there is one.
        QString value;
        if (!GetLangText(id.name, &value) || value.isEmpty())
            return false;
        if (text)
            *text = value;
        return true;
    }
    return false;
}

int GetLangName(int index, QString* name)
{
    if (g_pLangInfoIni == nullptr || name == nullptr || index < 0 ||
        index >= IniCountSections(g_pLangInfoIni))
        return 0;
    return IniGetValueByIndex(g_pLangInfoIni, index, u"lang", name, INI_TYPE_STRING);
}

int GetLangCount()
{
    return IniCountSections(g_pLangInfoIni);
}

void FreeLangDocuments()
{
    // The pointers are cleared after the delete, so later lookups report nothing found instead of
    // reading freed memory.
    IniDelete(g_pLangInfoIni);
    g_pLangInfoIni = nullptr;
    IniDelete(g_pLangTextIni);
    g_pLangTextIni = nullptr;
}

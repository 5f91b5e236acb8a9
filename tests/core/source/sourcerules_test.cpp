// Rules over the program's own source tree: the model catalogue is the one model list, the core
// folders include each other in one direction only, and the GUI folders form layers.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "core/model/modelcatalog.h"
#include "testpaths.h"

namespace {

QString sourceRoot()
{
    return TestSourceDir();
}

QStringList sourceFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(sourceRoot() + QLatin1Char('/') + folder,
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The string and character literals of a C++ text, comments skipped; *code, when asked for, gets
// the rest: the text without its comments and literals.
QStringList literalsOf(const QString& text, QString* code = nullptr)
{
    QStringList literals;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (code)
            *code += u' ';
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            while (i < n && text.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'"' || c == u'\'') {
            QString literal;
            for (++i; i < n && text.at(i) != c && text.at(i) != u'\n'; ++i) {
                if (text.at(i) == u'\\' && i + 1 < n)
                    literal += text.at(i++);
                literal += text.at(i);
            }
            literals << literal;
        } else if (code) {
            code->back() = c;
        }
    }
    return literals;
}

// Every model name the catalogue knows, including the repeater and the names the model dialog
// and the tree show for a model.
std::set<QString> catalogueNames()
{
    std::set<QString> names = {RepeaterModelName()};
    for (const ModelInfo& row : ModelCatalog()) {
        names.insert(row.Name());
        names.insert(QString::fromLatin1(row.identityName));
        if (row.Dialog().entry)
            names.insert(QString::fromLatin1(row.Dialog().entry));
        if (row.Nav().rootLabel)
            names.insert(QString::fromLatin1(row.Nav().rootLabel));
    }
    return names;
}

// The name as a word of the literal: not part of a longer name or identifier.
bool namesModel(const QString& literal, const QString& name)
{
    for (qsizetype at = literal.indexOf(name); at >= 0; at = literal.indexOf(name, at + 1)) {
        const qsizetype end = at + name.size();
        const bool openBefore = at == 0 || !literal.at(at - 1).isLetterOrNumber();
        const bool openAfter = end == literal.size() || !literal.at(end).isLetterOrNumber();
        if (openBefore && openAfter)
            return true;
    }
    return false;
}

} // namespace

TEST(SourceRules, ModelNamesAppearOnlyInTheCatalogue)
{
    const std::set<QString> names = catalogueNames();
    ASSERT_GT(names.size(), 25u);
    // The simulated radio is a peer: it reports its own model, as a radio does, and links no
    // program code.
    const QStringList allowed = {QStringLiteral("src/core/model/modelcatalog."),
                                 QStringLiteral("src/core/model/modelcatalog_"),
                                 QStringLiteral("tools/radiosim/")};
    QStringList offenders;
    for (const QString& folder : {QStringLiteral("src"), QStringLiteral("tools")}) {
        for (const QString& path : sourceFiles(folder)) {
            const QString relative = QDir(sourceRoot()).relativeFilePath(path);
            if (std::any_of(allowed.begin(), allowed.end(),
                            [&](const QString& prefix) { return relative.startsWith(prefix); }))
                continue;
            for (const QString& literal : literalsOf(readText(path)))
                for (const QString& name : names)
                    if (namesModel(literal, name))
                        offenders << relative + QStringLiteral(": \"") + literal + QLatin1Char('"');
        }
    }
    EXPECT_TRUE(offenders.isEmpty()) << "model names outside the catalogue:\n"
                                     << offenders.join(QLatin1Char('\n')).toStdString();
}

// Page parameters travel in the page's context; the start folder is the one global a page reads,
// besides the link's fixed command words.
TEST(SourceRules, PagesReadNoGlobalButTheStartFolder)
{
    const QRegularExpression global(QStringLiteral("\\bg_[A-Za-z]\\w*"));
    QStringList offenders;
    for (const QString& path : sourceFiles(QStringLiteral("src/gui/pages"))) {
        QString code;
        literalsOf(readText(path), &code);
        for (auto it = global.globalMatch(code); it.hasNext();) {
            const QString name = it.next().captured();
            if (name != u"g_strStartDir" && !name.startsWith(u"g_szCmd"))
                offenders << QDir(sourceRoot()).relativeFilePath(path) + QStringLiteral(": ") + name;
        }
    }
    offenders.removeDuplicates();
    EXPECT_TRUE(offenders.isEmpty()) << "globals read by pages:\n"
                                     << offenders.join(QLatin1Char('\n')).toStdString();
}

TEST(SourceRules, TheScanSeesLiteralsNotCommentsOrLongerNames)
{
    QString code;
    const QStringList literals = literalsOf(
        QStringLiteral("a = \"VR615\"; // \"VR405\"\n/* \"QM48\" */ b = u\"x\\\"VB520 y\"; c = '\"';"),
        &code);
    EXPECT_EQ(literals,
              QStringList({QStringLiteral("VR615"), QStringLiteral("x\\\"VB520 y"), QStringLiteral("\"")}));
    EXPECT_EQ(code.simplified(), QStringLiteral("a = ; b = u ; c = ;"));
    EXPECT_TRUE(namesModel(QStringLiteral("model VB550(Z) read"), QStringLiteral("VB550(Z)")));
    EXPECT_FALSE(namesModel(QStringLiteral("QM48DataFile.json"), QStringLiteral("QM48")));
    EXPECT_FALSE(namesModel(QStringLiteral("VR615Gx"), QStringLiteral("VR615")));
}

namespace {

using Graph = std::map<QString, std::set<QString>>;

// Which folders of src/<part> the files of each of its folders include: a core folder is the first
// component of its path, a GUI folder its whole path ("pages/analog"). Every folder with a source
// file has an entry.
Graph includeGraph(const QString& part, bool wholePath)
{
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s+\"([a-z]+)/([^\"]+)/[^/\"]+\""),
        QRegularExpression::MultilineOption);
    Graph graph;
    const QString base = sourceRoot() + QStringLiteral("/src/") + part + QLatin1Char('/');
    const auto folderOf = [&](const QString& relative) {
        return wholePath ? relative.section(QLatin1Char('/'), 0, -2)
                         : relative.section(QLatin1Char('/'), 0, 0);
    };
    for (const QString& path : sourceFiles(QStringLiteral("src/") + part)) {
        const QString relative = path.mid(base.size());
        if (!relative.contains(QLatin1Char('/')))
            continue; // the precompiled header sits above the folders
        const QString folder = folderOf(relative);
        std::set<QString>& edges = graph[folder];
        auto it = include.globalMatch(readText(path));
        while (it.hasNext()) {
            const auto match = it.next();
            if (match.captured(1) != part)
                continue;
            const QString to = folderOf(match.captured(2) + QStringLiteral("/x"));
            if (to != folder)
                edges.insert(to);
        }
    }
    return graph;
}

// A cycle of folders as "a -> b -> a"; empty when there is none.
QString findCycle(const Graph& graph)
{
    std::map<QString, int> state; // 1 on the path, 2 done
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& folder) -> QString {
        state[folder] = 1;
        path << folder;
        const auto edges = graph.find(folder);
        if (edges != graph.end()) {
            for (const QString& to : edges->second) {
                if (state[to] == 1)
                    return (path.mid(path.indexOf(to)) << to).join(QStringLiteral(" -> "));
                if (state[to] == 0) {
                    const QString cycle = visit(to);
                    if (!cycle.isEmpty())
                        return cycle;
                }
            }
        }
        path.removeLast();
        state[folder] = 2;
        return QString();
    };
    for (const auto& [folder, edges] : graph) {
        if (state[folder] == 0) {
            const QString cycle = visit(folder);
            if (!cycle.isEmpty())
                return cycle;
        }
    }
    return QString();
}

} // namespace

TEST(SourceRules, CoreFoldersIncludeEachOtherWithoutCycles)
{
    const Graph graph = includeGraph(QStringLiteral("core"), false);
    ASSERT_TRUE(graph.count(QStringLiteral("model")))
        << "no core sources found under " << sourceRoot().toStdString();
    EXPECT_EQ(findCycle(graph).toStdString(), "");
}

TEST(SourceRules, ACycleOfFoldersIsFound)
{
    const Graph graph = {{QStringLiteral("a"), {QStringLiteral("b")}},
                         {QStringLiteral("b"), {QStringLiteral("c")}},
                         {QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("d")}}};
    EXPECT_EQ(findCycle(graph).toStdString(), "a -> b -> c -> a");
    EXPECT_EQ(findCycle({{QStringLiteral("a"), {QStringLiteral("b")}}}).toStdString(), "");
}

// The GUI folders from the bottom layer up; a folder includes only folders of lower layers, never
// one beside it. The controls know no application, the page kit sits on the application's helpers,
// the page areas on the kit and the shared page parts (never on each other), the station's dialogs
// on the pages, and the frame (the application object, the page registrations, the printout) on
// top. Where a lower folder needs something of a higher one it declares an interface the higher
// one implements (CNetLinkHost, CRepeaterChannelHost).
TEST(SourceRules, GuiFoldersIncludeOnlyLowerLayers)
{
    const std::vector<QStringList> layers = {
        {QStringLiteral("controls")},
        {QStringLiteral("app")},
        {QStringLiteral("exchange"), QStringLiteral("link")},
        {QStringLiteral("loader"), QStringLiteral("pages")},
        {QStringLiteral("pages/channels"), QStringLiteral("pages/general")},
        {QStringLiteral("pages/analog"), QStringLiteral("pages/digital"), QStringLiteral("pages/keys"),
         QStringLiteral("pages/mpt"), QStringLiteral("pages/net"), QStringLiteral("pages/pdt"),
         QStringLiteral("pages/radio"), QStringLiteral("pages/repeater")},
        {QStringLiteral("station")},
        {QStringLiteral("frame")},
    };
    std::map<QString, int> layerOf;
    for (int n = 0; n < int(layers.size()); ++n)
        for (const QString& folder : layers[n])
            layerOf[folder] = n;

    const Graph graph = includeGraph(QStringLiteral("gui"), true);
    ASSERT_TRUE(graph.count(QStringLiteral("frame")))
        << "no GUI sources found under " << sourceRoot().toStdString();
    EXPECT_EQ(findCycle(graph).toStdString(), "");
    QStringList offenders;
    for (const auto& [folder, edges] : graph) {
        if (!layerOf.count(folder)) {
            offenders << folder + QStringLiteral(": in no layer");
            continue;
        }
        for (const QString& to : edges)
            if (!layerOf.count(to) || layerOf[to] >= layerOf[folder])
                offenders << folder + QStringLiteral(" includes ") + to;
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

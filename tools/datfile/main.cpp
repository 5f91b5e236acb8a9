// datfile: a developer's look into data files.
//   datfile dump FILE
//   datfile defaults --model NAME --subtype N [--marker NAME]... OUT
//   datfile read DEVICE OUT [--password PW] [--start-dir DIR] [--yes]
//   datfile write DEVICE FILE [--password PW] [--start-dir DIR] [--yes]
//   datfile convert IN OUT [--base FILE | --model NAME --subtype N] [--marker AirProtocol]
//   datfile export DATA OUT
//   datfile import DATA EXCHANGEFILE OUT

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "convert.h"
#include "core/app/savemessage.h"
#include "core/base/atomicfile.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "nodedump.h"
#include "radiocmd.h"
#include "textsfolder.h"

namespace {

// The tool's start directory, which the names of new records and the exchange file's texts come
// from: the current folder when it holds the language files, else the shipped ones.
QString startDirectory()
{
    const QString here = QDir::currentPath();
    const QString texts = textsFolder(here);
    if (!texts.isEmpty())
        return texts;
    std::fprintf(stderr, "datfile: warning: no language files in %s; new records get no names\n",
                 qPrintable(here));
    return here;
}

// The value of --subtype: a whole number from 0 to 255, decimal or 0x hexadecimal, read whole;
// anything else is said and refused (a stray character read as the end of the number would pick
// another sub-type).
std::optional<int> subTypeArgument(const char* text)
{
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const int base = hex ? 16 : 10;
    int value = 0;
    bool digits = false;
    for (const char* c = hex ? text + 2 : text; *c != '\0' && value <= 255; ++c) {
        const int d = *c >= '0' && *c <= '9'          ? *c - '0'
                      : hex && *c >= 'a' && *c <= 'f' ? *c - 'a' + 10
                      : hex && *c >= 'A' && *c <= 'F' ? *c - 'A' + 10
                                                      : -1;
        digits = d >= 0;
        if (!digits)
            break;
        value = value * base + d;
    }
    if (!digits || value > 255) {
        std::fprintf(
            stderr,
            "datfile: --subtype takes a whole number from 0 to 255 (decimal, or hexadecimal after 0x), "
            "not \"%s\"\n",
            text);
        return std::nullopt;
    }
    return value;
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: datfile dump FILE\n"
        "         its nodes; exit status 1 where the file is damaged or a save of it was cut short\n"
        "       datfile defaults --model NAME --subtype N [--marker NAME]... OUT\n"
        "       datfile read DEVICE OUT [--password PW] [--start-dir DIR] [--yes]\n"
        "       datfile write DEVICE FILE [--password PW] [--start-dir DIR] [--yes]\n"
        "         DEVICE: a SCSI-generic node (/dev/sgN) or unix:PATH of a simulated radio\n"
        "         --start-dir DIR: the program's start folder, with its language files and\n"
        "           markers (default: $OLVY_START_DIR, else the current folder)\n"
        "         --yes: answers Yes to the program's questions (default: No)\n"
        "       datfile convert IN OUT [--base FILE | --model NAME --subtype N] [--marker AirProtocol]\n"
        "         between a data file (.dat), a clone template (.tat) and a JSON data\n"
        "         file (.json); a template or JSON file is pasted over the base data\n"
        "         file or the defaults of the model\n"
        "       datfile export DATA OUT\n"
        "         the data file's table exchange file\n"
        "       datfile import DATA EXCHANGEFILE OUT\n"
        "         the data file with the table exchange file imported\n"
        "       --unseen-copy (with any of them): a file written over in place may keep the copy\n"
        "         of what it held where its other users would not be told, were the save cut short\n"
        "markers: AirProtocol, 480MFreq, 527MFreq, huxdata, mobile50w, mobile45w, ZheJiang,\n"
        "         ZheJiang1\n");
    return 2;
}

// The nodes of the file, as far as they can be walked; 1 when the file is not known whole (a save
// of it cut short, or a tree that is damaged), so that a script never takes it for a good one.
int dump(const char* name)
{
    // The copy a cut save left is told in the program's words, with its remedies.
    g_nLangBase = 200000;
    g_strStartDir = startDirectory();
    RecFile file;
    std::string error;
    if (!readFileForDump(QString::fromLocal8Bit(name), &file.bytes, &error)) {
        std::fprintf(stderr, "datfile: %s %s\n", name, error.c_str());
        return 1;
    }
    bool whole = !sayKeptCopy(QString::fromLocal8Bit(name));
    std::printf("%s: %lld bytes\n", name, static_cast<long long>(file.bytes.size()));
    if (file.bytes.size() < NODE_HEADER_SIZE) {
        std::fprintf(stderr, "datfile: %s has no root node: it is no data file, or it is damaged\n", name);
        return 1;
    }
    if (!RecFileCheckTree(&file)) {
        std::fprintf(stderr,
                     "datfile: %s is damaged: its node tree has links outside the file, a node past its end, "
                     "or a cycle\n",
                     name);
        whole = false;
    }
    dumpNodes(file, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    return whole ? 0 : 1;
}

int defaults(int argc, char** argv)
{
    QString model, out;
    int subType = -1;
    bool keypadExtension = false, mobile50W = false, mobile45W = false;
    bool regionalNetwork = false, regionalQuickTexts = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--model" && i + 1 < argc) {
            model = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--subtype" && i + 1 < argc) {
            const std::optional<int> n = subTypeArgument(argv[++i]);
            if (!n)
                return 2;
            subType = *n;
        } else if (arg == "--marker" && i + 1 < argc) {
            const std::string marker = argv[++i];
            if (marker == "AirProtocol")
                g_bAirProtocol = 1;
            else if (marker == "480MFreq")
                g_b480MFreq = 1;
            else if (marker == "527MFreq")
                g_b527MFreq = 1;
            else if (marker == "huxdata")
                keypadExtension = true;
            else if (marker == "mobile50w")
                mobile50W = true;
            else if (marker == "mobile45w")
                mobile45W = true;
            else if (marker == "ZheJiang")
                regionalNetwork = true;
            else if (marker == "ZheJiang1")
                regionalQuickTexts = true;
            else
                return usage();
        } else if (out.isEmpty() && arg.rfind("--", 0) != 0) {
            out = QString::fromLocal8Bit(argv[i]);
        } else {
            return usage();
        }
    }
    if (model.isEmpty() || subType < 0 || subType > 255 || out.isEmpty())
        return usage();
    if (!IsKnownModel(model)) {
        std::fprintf(stderr, "datfile: %s is not a known model; known: %s\n", qPrintable(model),
                     qPrintable(KnownModels().join(QLatin1Char(' '))));
        return 1;
    }
    ChosenModelState(model, uint8_t(subType)).Restore();
    g_nLangBase = 200000;
    g_strStartDir = startDirectory();
    auto image = std::make_unique<CMachineData>();
    ImageEnv env = ImageEnv::FromProgram();
    env.ddaFolder = QDir::currentPath();
    env.keypadExtension = env.keypadExtension || keypadExtension;
    env.mobile50W = env.mobile50W || mobile50W;
    env.mobile45W = env.mobile45W || mobile45W;
    env.pdtRegionalNetwork = env.pdtRegionalNetwork || regionalNetwork;
    env.pdtRegionalQuickTexts = env.pdtRegionalQuickTexts || regionalQuickTexts;
    image->SetEnv(env);
    image->InitAllDefaults();
    olvy::SaveError reason;
    if (!image->SaveDataFile(out, &reason)) {
        std::fprintf(stderr, "datfile: %s\n", qPrintable(saveFailureText(out, reason)));
        return 1;
    }
    return 0;
}

int convert(int argc, char** argv)
{
    QString in, out;
    ConvertOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--base" && i + 1 < argc)
            options.base = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--model" && i + 1 < argc)
            options.model = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--subtype" && i + 1 < argc) {
            const std::optional<int> n = subTypeArgument(argv[++i]);
            if (!n)
                return 2;
            options.subType = *n;
        } else if (arg == "--marker" && i + 1 < argc && std::strcmp(argv[i + 1], "AirProtocol") == 0)
            options.airProtocol = true, ++i;
        else if (arg.rfind("--", 0) == 0)
            return usage();
        else if (in.isEmpty())
            in = QString::fromLocal8Bit(argv[i]);
        else if (out.isEmpty())
            out = QString::fromLocal8Bit(argv[i]);
        else
            return usage();
    }
    if (in.isEmpty() || out.isEmpty())
        return usage();
    // DDA templates of a file are re-created in the current folder.
    g_strStartDir = startDirectory();
    options.ddaFolder = QDir::currentPath();
    std::string error, notice;
    const bool ok = convertFile(in, out, options, &error, &notice);
    if (!notice.empty())
        std::fprintf(stderr, "datfile: %s\n", notice.c_str());
    if (!ok) {
        std::fprintf(stderr, "datfile: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int exchange(int argc, char** argv)
{
    g_strStartDir = startDirectory();
    std::string error, notice;
    const bool ok =
        argc == 4
            ? exportExchangeFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &error)
            : importExchangeFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                 QString::fromLocal8Bit(argv[4]), &error, &notice);
    if (!notice.empty())
        std::fprintf(stderr, "datfile: %s\n", notice.c_str());
    if (!ok) {
        std::fprintf(stderr, "datfile: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    olvy::ignoreFileSizeLimitSignal();
    // Taken wherever it stands: a save in place may keep its copy where the file's other users
    // would not be told of a cut (else such a save is refused before it writes).
    std::optional<olvy::UnseenCopyRefused> unseenCopy(std::in_place);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unseen-copy") == 0) {
            unseenCopy.reset();
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            --i;
        }
    }
    // A name Qt reads as UTF-8 would name another file, or none.
    for (int i = 1; i < argc; ++i) {
        if (QFile::encodeName(QFile::decodeName(argv[i])) != argv[i]) {
            std::fprintf(stderr,
                         "datfile: %s is no UTF-8, which every name given to datfile must be; where only a "
                         "folder's name is not (GBK), start datfile in that folder and name the file from "
                         "there\n",
                         argv[i]);
            return 2;
        }
    }
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return dump(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "convert") == 0)
        return convert(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "export") == 0)
        return exchange(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "import") == 0)
        return exchange(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "defaults") == 0)
        return defaults(argc, argv);
    if (argc >= 2 && (std::strcmp(argv[1], "read") == 0 || std::strcmp(argv[1], "write") == 0)) {
        const int status = radioCommand(argc, argv);
        return status == kRadioCommandUsage ? usage() : status;
    }
    return usage();
}

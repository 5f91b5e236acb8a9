// datfile: a developer's look into data files.
//   datfile dump FILE
//   datfile defaults --model NAME --subtype N [--marker NAME]... OUT
//   datfile read DEVICE OUT [--password PW]
//   datfile write DEVICE FILE [--password PW]
//   datfile convert IN OUT [--base FILE | --model NAME --subtype N] [--marker AirProtocol]

#include <cstdio>
#include <cstring>
#include <string>

#include <QFile>
#include <QFileInfo>

#include "core/app/globals.h"
#include "core/base/atomicfile.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "nodedump.h"
#include "radiocmd.h"

namespace {

int usage()
{
    std::fprintf(
        stderr,
        "usage: datfile dump FILE\n"
        "       datfile defaults --model NAME --subtype N [--marker NAME]... OUT\n"
        "       datfile read DEVICE OUT [--password PW]\n"
        "       datfile write DEVICE FILE [--password PW]\n"
        "       datfile convert IN OUT [--base FILE | --model NAME --subtype N] [--marker AirProtocol]\n"
        "         between a data file (.dat), a clone template (.tat) and a JSON data\n"
        "         file (.json); a template or JSON file is pasted over the base data\n"
        "         file or the defaults of the model\n"
        "markers: AirProtocol, 480MFreq, 527MFreq, huxdata, mobile50w, mobile45w, ZheJiang,\n"
        "         ZheJiang1\n");
    return 2;
}

int dump(const char* name)
{
    RecFile file;
    std::string error;
    if (!readFileForDump(QString::fromLocal8Bit(name), &file.bytes, &error)) {
        std::fprintf(stderr, "datfile: %s %s\n", name, error.c_str());
        return 1;
    }
    std::printf("%s: %lld bytes\n", name, static_cast<long long>(file.bytes.size()));
    if (!RecFileCheckTree(&file))
        std::printf(
            "warning: the node tree is damaged (links outside the file, a node past its end, or a cycle)\n");
    if (file.bytes.size() < NODE_HEADER_SIZE) {
        std::printf("no root node\n");
        return 1;
    }
    dumpNodes(file, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    return 0;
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
            subType = int(std::strtol(argv[++i], nullptr, 0));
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
    ModelState::Chosen(model, uint8_t(subType), 1, 400, 470).Restore();
    g_nLangBase = 200000;
    auto image = std::make_unique<CMachineData>();
    ImageEnv env = ImageEnv::FromProgram();
    env.keypadExtension = env.keypadExtension || keypadExtension;
    env.mobile50W = env.mobile50W || mobile50W;
    env.mobile45W = env.mobile45W || mobile45W;
    env.pdtRegionalNetwork = env.pdtRegionalNetwork || regionalNetwork;
    env.pdtRegionalQuickTexts = env.pdtRegionalQuickTexts || regionalQuickTexts;
    image->SetEnv(env);
    image->InitAllDefaults();
    if (!image->SaveDataFile(out)) {
        std::fprintf(stderr, "datfile: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}

enum class FileKind { Data, Template, Json, Unknown };

FileKind kindOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("dat"))
        return FileKind::Data;
    if (suffix == QLatin1String("tat"))
        return FileKind::Template;
    if (suffix == QLatin1String("json"))
        return FileKind::Json;
    return FileKind::Unknown;
}

int fail(const char* what, const QString& path)
{
    std::fprintf(stderr, "datfile: %s %s\n", what, qPrintable(path));
    return 1;
}

int convert(int argc, char** argv)
{
    QString in, out, base, model;
    int subType = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--base" && i + 1 < argc)
            base = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--model" && i + 1 < argc)
            model = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--subtype" && i + 1 < argc)
            subType = int(std::strtol(argv[++i], nullptr, 0));
        else if (arg == "--marker" && i + 1 < argc && std::strcmp(argv[i + 1], "AirProtocol") == 0)
            g_bAirProtocol = 1, ++i;
        else if (arg.rfind("--", 0) == 0)
            return usage();
        else if (in.isEmpty())
            in = QString::fromLocal8Bit(argv[i]);
        else if (out.isEmpty())
            out = QString::fromLocal8Bit(argv[i]);
        else
            return usage();
    }
    const FileKind from = kindOf(in), to = kindOf(out);
    if (in.isEmpty() || out.isEmpty() || from == FileKind::Unknown || to == FileKind::Unknown)
        return usage();

    // A template and a JSON file carry part of an image only: they are pasted over a whole one.
    auto image = std::make_unique<CMachineData>();
    g_nLangBase = 200000;
    if (from != FileKind::Data) {
        if (!base.isEmpty()) {
            if (!image->LoadDataFile(base, false))
                return fail("cannot load the data file", base);
        } else if (!model.isEmpty() && subType >= 0 && subType <= 255 && IsKnownModel(model)) {
            ModelState::Chosen(model, uint8_t(subType), 1, 400, 470).Restore();
            image->InitAllDefaults();
        } else {
            std::fprintf(stderr, "datfile: a template or JSON file needs --base FILE or a known --model and "
                                 "--subtype\n");
            return 2;
        }
    }
    switch (from) {
    case FileKind::Data:
        if (!image->LoadDataFile(in, false))
            return fail("cannot load the data file", in);
        break;
    case FileKind::Template:
        switch (image->LoadTemplateFile(in)) {
        case CMachineData::TemplateStatus::Loaded:
            break;
        case CMachineData::TemplateStatus::NotTemplate:
            return fail("not a clone template:", in);
        case CMachineData::TemplateStatus::OtherModel:
            return fail("a clone template of another model:", in);
        case CMachineData::TemplateStatus::Failed:
            return fail("cannot load the clone template", in);
        }
        break;
    case FileKind::Json: {
        QFile file(in);
        if (!file.open(QIODevice::ReadOnly) || !image->ReadJsonDataText(file.readAll().toStdString()))
            return fail("cannot read the JSON data file", in);
        break;
    }
    case FileKind::Unknown:
        return usage();
    }
    bool saved = false;
    if (to == FileKind::Data) {
        saved = image->SaveDataFile(out);
    } else if (to == FileKind::Template) {
        saved = image->SaveTemplateFile(out);
    } else {
        QString error;
        saved = olvy::writeFileAtomically(out, QByteArray::fromStdString(image->JsonDataText()), &error);
    }
    return saved ? 0 : fail("cannot write", out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0)
        return dump(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "convert") == 0)
        return convert(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "defaults") == 0)
        return defaults(argc, argv);
    if (argc >= 2 && (std::strcmp(argv[1], "read") == 0 || std::strcmp(argv[1], "write") == 0))
        return radioCommand(argc, argv);
    return usage();
}

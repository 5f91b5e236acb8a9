#include "convert.h"

#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "core/app/savemessage.h"
#include "core/base/atomicfile.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/exchange/csvexchange.h"
#include "core/exchange/csvtable.h"
#include "core/model/datafilecheck.h"
#include "core/model/jsonreading.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "platform/regularfile.h"

bool sayKeptCopy(const QString& path)
{
    const std::string keptCopy = CMachineData::KeptCopyMessage(path, olvy::langString).toStdString();
    if (!keptCopy.empty())
        std::fprintf(stderr, "datfile: %s\n", keptCopy.c_str());
    return !keptCopy.empty();
}

namespace {

// The first cell of an exchange file.
constexpr int kExchangeMarkText = 90055;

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

bool fail(std::string* error, const char* what, const QString& path)
{
    *error = std::string(what) + " " + path.toStdString();
    return false;
}

bool failWriting(std::string* error, const QString& path, const olvy::SaveError& reason)
{
    *error = saveFailureText(path, reason).toStdString();
    return false;
}

// Why the last template or data-file load failed, when it was told.
std::string reasonOf(const CMachineData& image)
{
    return image.LoadFailure().isEmpty() ? std::string() : ": " + image.LoadFailure().toStdString();
}

// The data file at path loaded into the image; false with the reason. A file that the program's
// File > Open refuses, or one of a model whose settings it cannot read, is refused before the load.
// notice (when given) receives which network settings the document beside it lacked.
bool loadDataFile(CMachineData& image, const QString& path, std::string* error, std::string* notice = nullptr)
{
    // Said whether or not the file loads: a file a save cut short may be torn either way.
    sayKeptCopy(path);
    QString model;
    const DataFileCheck check = CheckDataFile(path, &model);
    if (check != DataFileCheck::Ok) {
        *error = path.toStdString() + " " + DataFileCheckReason(check, model).toStdString();
        return false;
    }
    // As File > Open reads it: with the JSON document beside it, for the model that keeps its
    // network settings there.
    QStringList defaulted;
    if (image.LoadDataFileWithJson(path, false, &defaulted)) {
        if (const QString stateTaken = image.SignalSetTakenMessage(path, olvy::langString);
            !stateTaken.isEmpty())
            std::fprintf(stderr, "datfile: %s\n", qPrintable(stateTaken));
        // Nobody is asked here: texts of the document beside it that read both ways are taken as
        // GBK, and that is said.
        const QString taken = JsonReadingNote(image.JsonReadingSaid(), CMachineData::JsonPathBeside(path));
        if (notice) {
            *notice = CMachineData::JsonDefaultsMessage(path, defaulted, olvy::langString).toStdString();
            if (!taken.isEmpty())
                *notice += (notice->empty() ? "" : "\n") + taken.toStdString();
        } else if (!taken.isEmpty()) {
            std::fprintf(stderr, "datfile: %s\n", taken.toStdString().c_str());
        }
        return true;
    }
    *error = "cannot load the data file " + path.toStdString() + ": " +
             image.LoadFailureMessage(olvy::langString).toStdString();
    // The general text alone does not say what is wrong; the reason is worth a developer's reading.
    if (image.LoadFailureText() == CMachineData::kNotDataFileText && !image.LoadFailure().isEmpty() &&
        !olvy::langString(CMachineData::kNotDataFileText).isEmpty())
        *error += " (" + image.LoadFailure().toStdString() + ")";
    return false;
}

// As File > Save As writes it: with the JSON document beside it, for the model that keeps its
// network settings there.
bool saveDataFile(CMachineData& image, const QString& out, std::string* error)
{
    const CMachineData::PairSave save = image.SaveDataFileWithJson(out);
    if (save.saved)
        return true;
    failWriting(error, save.failedFile, save.error);
    if (save.dataFileWritten)
        *error += " (" + out.toStdString() + " was written)";
    return false;
}

// An empty image in the tool's surroundings.
std::unique_ptr<CMachineData> newImage(const ConvertOptions& options)
{
    g_nLangBase = 200000;
    auto image = std::make_unique<CMachineData>();
    ImageEnv env = ImageEnv::FromProgram();
    if (!options.ddaFolder.isEmpty())
        env.ddaFolder = options.ddaFolder;
    image->SetEnv(env);
    return image;
}

} // namespace

bool exportExchangeFile(const QString& data, const QString& out, std::string* error)
{
    auto image = newImage({});
    // Titles and column headings are language texts; a file without them is no exchange file.
    if (olvy::langString(kExchangeMarkText).isEmpty())
        return fail(error, "no language texts (language(405).sys) in", g_strStartDir);
    if (!loadDataFile(*image, data, error))
        return false;
    olvy::SaveError reason;
    return olvy::writeFileAtomically(out, CsvExchangeWriter(*image).ExportBytes(), &reason) ||
           failWriting(error, out, reason);
}

bool importExchangeFile(const QString& data, const QString& exchange, const QString& out, std::string* error,
                        std::string* notice)
{
    auto image = newImage({});
    std::string lacking;
    if (!loadDataFile(*image, data, error, &lacking))
        return false;
    if (notice)
        *notice = lacking;
    CsvTable table;
    CsvImportReport report;
    const CsvImportStatus status = ImportCsvFile(*image, table, exchange, &report);
    if (status != CsvImportStatus::Imported) {
        const char* why =
            status == CsvImportStatus::Unreadable     ? "the file cannot be read"
            : status == CsvImportStatus::UnknownModel ? "the file names no known model"
            : status == CsvImportStatus::OtherBand    ? "the file is for another frequency band"
            : status == CsvImportStatus::Repeated     ? "two of its lines give one record"
            : status == CsvImportStatus::SameChannelName
                ? "two of its lines give two channels one name, which the channel list holds once"
            : status == CsvImportStatus::SameContactName
                ? "two of its lines give two contacts one name, which the contact list holds once"
            : status == CsvImportStatus::OtherModel ? "the file is for another model"
                                                    : "the file holds what no table can";
        *error = "cannot import " + exchange.toStdString() + ": " + why;
        if (status == CsvImportStatus::OtherModel)
            *error += ", the " + report.model.toStdString() + ", and holds what the tables of the " +
                      image->Model().modelName.toStdString() + " cannot";
        if (status == CsvImportStatus::NotText)
            *error = TableTextRefusal(report.read, exchange).toStdString();
        else if (status == CsvImportStatus::SameChannelName || status == CsvImportStatus::SameContactName)
            *error += " (lines " + std::to_string(report.firstRow) + " and " + std::to_string(report.badRow) +
                      ", the name \"" + report.name.toStdString() + "\")";
        else if (status == CsvImportStatus::Repeated)
            *error += " (lines " + std::to_string(report.firstRow) + " and " + std::to_string(report.badRow) +
                      ", the number in column " + std::to_string(report.badColumn) + ")";
        else if (report.badRow)
            *error += " (line " + std::to_string(report.badRow) + ", column " +
                      std::to_string(report.badColumn) + ")";
        return false;
    }
    if (const QString note = TableTextNote(report.read, exchange); notice && !note.isEmpty())
        *notice += (notice->empty() ? "" : "\n") + note.toStdString();
    if (notice && report.dropped)
        *notice += (notice->empty() ? "" : "\n") + std::to_string(report.dropped) +
                   " rows of the file were not imported";
    return saveDataFile(*image, out, error);
}

ModelState ChosenModelState(const QString& model, uint8_t subType)
{
    ModelState state = ModelState::Chosen(model, subType, 1, 400, 470);
    if (state.TakeSignalSet())
        std::fprintf(
            stderr,
            "datfile: the %s does not run the 5-tone signalling set of the sub-type %d: it takes the "
            "sub-type %d, with the MDC1200 set\n",
            qPrintable(model), int(subType), int(state.radioSubType));
    return state;
}

bool convertFile(const QString& in, const QString& out, const ConvertOptions& options, std::string* error,
                 std::string* notice)
{
    const FileKind from = kindOf(in), to = kindOf(out);
    if (from == FileKind::Unknown || to == FileKind::Unknown) {
        *error = "the files' extensions must be .dat, .tat or .json";
        return false;
    }
    g_bAirProtocol = options.airProtocol ? 1 : 0;
    auto image = newImage(options);
    // The data file does not carry the network settings: the JSON gets the program's defaults.
    image->InitPocDevice();
    if (from != FileKind::Data) {
        if (!options.base.isEmpty()) {
            if (!loadDataFile(*image, options.base, error))
                return false;
        } else if (options.subType >= 0 && options.subType <= 255 && IsKnownModel(options.model)) {
            ChosenModelState(options.model, uint8_t(options.subType)).Restore();
            image->InitAllDefaults();
        } else {
            *error = "a template or JSON file needs --base FILE or a known --model and --subtype";
            return false;
        }
    }
    switch (from) {
    case FileKind::Data:
        if (!loadDataFile(*image, in, error, notice))
            return false;
        break;
    case FileKind::Template:
        switch (image->LoadTemplateFile(in)) {
        case CMachineData::TemplateStatus::Loaded:
            break;
        case CMachineData::TemplateStatus::NotTemplate:
            return fail(error, "not a clone template:", in);
        case CMachineData::TemplateStatus::OtherModel:
            return fail(error, "a clone template of another model:", in);
        case CMachineData::TemplateStatus::NotRegular:
        case CMachineData::TemplateStatus::Failed:
            *error = "cannot load the clone template " + in.toStdString() + reasonOf(*image);
            return false;
        }
        break;
    case FileKind::Json: {
        QByteArray text;
        if (platform::readRegularFile(in, JSON_DATA_FILE_LIMIT, &text) != platform::FileRead::Ok)
            return fail(error, "cannot read the JSON data file (missing, not a regular file, or too large)",
                        in);
        QString reason;
        if (!image->ReadJsonDataText(text.toStdString(), &reason))
            return fail(error, ("cannot read the JSON data file (" + reason.toStdString() + ")").c_str(), in);
        if (const QString taken = JsonReadingNote(image->JsonReadingSaid(), in); notice && !taken.isEmpty())
            *notice += (notice->empty() ? "" : "\n") + taken.toStdString();
        break;
    }
    case FileKind::Unknown:
        break;
    }
    if (to == FileKind::Data)
        return saveDataFile(*image, out, error);
    olvy::SaveError reason;
    bool saved = false;
    if (to == FileKind::Template)
        saved = image->SaveTemplateFile(out, &reason);
    else
        saved = olvy::writeFileAtomically(out, QByteArray::fromStdString(image->JsonDataText()), &reason);
    return saved || failWriting(error, out, reason);
}

QString saveFailureText(const QString& path, const olvy::SaveError& reason)
{
    // A refusal for a copy a cut save left is said in the program's words; where the program would
    // ask before keeping an unseen copy, the flag answers.
    if (!reason.kept.isNull())
        return SaveFailureMessage(path, reason, kTextSaveFailedKept, olvy::langString);
    const QString said = QStringLiteral("cannot write %1: %2").arg(path, reason.text());
    return reason.unseenRefused ? said + QStringLiteral(" (--unseen-copy saves it all the same)") : said;
}

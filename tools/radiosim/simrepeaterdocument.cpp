/*
 * Makes the configuration document a simulated repeater starts with, either fresh for a model and
 * band or from a file. The repeater code works on process-wide globals, so both ways hold an
 * OwnDocument, which puts a document of their own in place and restores the former state on
 * return. Nothing here locks those globals, so no other thread may use them meanwhile. A failure
 * gives an empty result, with the reason in error unless that is null.
 */
#include "simrepeaterdocument.h"

#include "core/app/modelrules.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/link/repeaterlink.h"
#include "core/model/modelcatalog.h"
#include "core/repeater/repeaterdata.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

namespace {

// Swaps the process's repeater document, channel table and band for its own while it lives.
class OwnDocument {
public:
    // Takes ownership of cfg. The old pointer and band are saved by the initialisers, before
    // anything is replaced.
    explicit OwnDocument(INI_CFG* cfg) : m_saved(g_pRepeaterIni), m_min(g_dMinRxFreq), m_max(g_dMaxRxFreq)
    {
        std::copy(std::begin(g_RepeaterChannels), std::end(g_RepeaterChannels), m_channels);
        g_pRepeaterIni = cfg;
    }
    // Deletes the temporary document before the pointer is put back; the other way round, the
    // process's own document would be destroyed.
    ~OwnDocument()
    {
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = m_saved;
        g_dMinRxFreq = m_min;
        g_dMaxRxFreq = m_max;
        std::copy(std::begin(m_channels), std::end(m_channels), g_RepeaterChannels);
    }
    // A copy would delete and restore a second time.
    OwnDocument(const OwnDocument&) = delete;
    OwnDocument& operator=(const OwnDocument&) = delete;

private:
    INI_CFG* m_saved;
    double m_min;
    double m_max;
    REPEATER_CHANNEL_INFO m_channels[kRepeaterChannelSlots];
};

std::u16string documentText(const INI_CFG* cfg)
{
    return RepeaterLink::DocumentText(cfg).toStdU16String();
}

} // namespace

std::u16string NewSimRepeaterDocument(const SimRepeaterModel& choice, QString* error)
{
    const QString model = choice.model.isEmpty() ? RepeaterModelName() : choice.model;
    const BandMarkers markers;
    int preselect = 0;
    const std::vector<int> bands = BandChoices(model, 2, markers, &preselect);
    int band = choice.band;
    // A negative band asks for the preselected one; if there is none, band stays negative and has
    // to pass the check below.
    if (band < 0 && preselect >= 0 && preselect < int(bands.size()))
        band = bands[size_t(preselect)];
    double minMhz = 0;
    double maxMhz = 0;
    if (std::find(bands.begin(), bands.end(), band) == bands.end() ||
        !BandLimits(band, markers, &minMhz, &maxMhz)) {
        if (error)
            *error = QStringLiteral("band %1 is not offered for %2").arg(choice.band).arg(model);
        return {};
    }

    OwnDocument own(IniLoadText(QString(), QStringView()));
    REPEATER_MODEL_INFO info;
    info.type = 2;
    info.freqno = band;
    info.freqmin = BandLimitHz(minMhz);
    info.freqmax = BandLimitHz(maxMhz);
    // Cut to leave the last element of info.model free for the terminator.
    const QString name = model.left(int(std::size(info.model)) - 1);
    std::copy_n(name.utf16(), name.size(), info.model);
    // The model section first, so the default channels are made in the model's band.
    g_RepeaterData.WriteModelInfo(&info);
    g_RepeaterData.FillDefaults();
    // The text is built before own's destructor deletes the document it comes from.
    return documentText(g_pRepeaterIni);
}

std::string LoadSimRepeaterDocument(const QString& path, QString* error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("no file %1").arg(path);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    // Parsed only for the check below; the caller gets the file's bytes unchanged, in their own
    // encoding.
    OwnDocument own(IniLoadFile(path));
    if (g_pRepeaterIni == nullptr || IniCountSections(g_pRepeaterIni) == 0) {
        if (error)
            *error = QStringLiteral("%1 is no configuration document").arg(path);
        return {};
    }
    return bytes.toStdString();
}

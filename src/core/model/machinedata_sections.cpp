// The section table of the image and the three orders in which the cycle runs it.
// A section that is not built yet keeps null routines: it is listed with its nodes and does nothing.

#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordtable.h"

namespace {

using S = MachineSection;
using M = CMachineData;

// Describes the image as a table of sections and lists the steps for setting defaults, loading and
// saving. kSections gives each section its nodes and its routines or kit description; the three
// order tables refer to sections by MachineSection and add a condition where a step depends on the
// model. The accessors hand these constant tables out, SectionInfo turns a step's section into its
// entry, and LoadSection and SaveSection carry that entry out on the data of this object. A new
// section therefore needs an entry in kSections and a step in each order it takes part in.
constexpr ModelCondition accessories = ModelKeeps<TABLE_ACCESSORIES>;
// Used in all three orders, so defaults, load and save of the channel extensions depend on the
// same test. The priority call and the phone systems are handled the same way with their own
// conditions.
constexpr ModelCondition channelExt = ModelKeeps<TABLE_CHANNEL_EXT>;
constexpr ModelCondition priorityCall = ModelKeeps<TABLE_PRIORITY_CALL>;
constexpr ModelCondition extendedDigital = StateIs<&ModelState::ExtendedDigital>;
// Guards loading and saving of the 5-tone sections and the container /6. Their defaults are set
// without a condition, so the tables have defined content on models that do not store them.
constexpr ModelCondition fiveToneSet = StateIs<&ModelState::FiveToneSet>;
// Guards load and save of the MDC1200 and DTMF tables and of the 2-tone signalling. The call index
// has only a save step under it, as it has no load routine.
constexpr ModelCondition mdcSet = StateIs<&ModelState::MdcSet>;
// Guards the defaults of the PDT and MPT sections. Loading and saving them goes by trunking or one
// of the table tests below, so a change to one condition does not reach the other.
constexpr ModelCondition subType16 = StateIs<&ModelState::TrunkSubType>;
// In the save order this also guards /20 and each container below it, so that the PDT sections
// find their parent node whenever they are written.
constexpr ModelCondition trunking = StateIs<&ModelState::Trunking>;
// Applies to the MPT systems on load and on save. The MPT network list does not use it and goes by
// trunking in both directions.
constexpr ModelCondition mptTables = TrunkingKeeps<TABLE_MPT>;
// The monitor group lists are written for one set of models and read for a slightly different one.
constexpr ModelCondition pdtMonitorSaved = TrunkingKeeps<TABLE_PDT_MONITOR_SAVED>;
// Stands in the load order only, its counterpart pdtMonitorSaved in the save order only; a model
// added to one table flag is not thereby covered by the other.
constexpr ModelCondition pdtMonitorLoaded = TrunkingKeeps<TABLE_PDT_MONITOR_LOADED>;
// Combines two tests, which the templates above do not do, and so is written out as a function.
// The load and save steps of both 2-tone sections and the container /5 share it; the defaults of
// these sections run without it.
bool twoToneTables(const ModelState& m)
{
    return m.MdcSet() && m.Has(TABLE_TWO_TONE);
}

// A section that is one table, or one block, of the record-table kit.
MachineSectionInfo kitSection(S section, const char* name, const char* nodes, void (M::*init)(),
                              const RecordTable& table)
{
    // The values follow the member order of MachineSectionInfo. Load and save stay null because
    // LoadSection and SaveSection work from the table pointer instead. Only the address is kept,
    // so the table has to live as long as kSections.
    return {section, name, nodes, init, nullptr, nullptr, &table};
}

MachineSectionInfo kitSection(S section, const char* name, const char* nodes, void (M::*init)(),
                              const BlockNode& block)
{
    // The table pointer is passed as an explicit null so that the block lands in the last member.
    // LoadSection and SaveSection look at the table first and would never reach the block if both
    // were set.
    return {section, name, nodes, init, nullptr, nullptr, nullptr, &block};
}

// Indexed by MachineSection.
const MachineSectionInfo kSections[] = {
    {S::Group, "container", "", nullptr, nullptr, nullptr},
    {S::Ident, "identity block", "/1", &M::InitRadioInfo, &M::ReadRadioInfo, &M::WriteRadioInfo},
    {S::Channels, "channels", "/12/1 /12/2", &M::InitChannels, &M::LoadChannels, &M::SaveChannelNodes},
    kitSection(S::ChannelExt, "channel extensions", "/12/3", &M::InitChannelExtensions,
               ImageTables::ChannelExt),
    kitSection(S::PriorityCall, "priority call", "/30", &M::InitPriorityCall, ImageTables::PriorityCall),
    kitSection(S::SignallingDigital, "digital signalling", "/3/1", &M::InitSignallingDigitalDefaults,
               ImageTables::SignallingDigital),
    kitSection(S::Signalling2Tone, "2-tone signalling", "/3/2", &M::InitSignalling2Tone,
               ImageTables::Signalling2Tone),
    kitSection(S::Signalling5Tone, "5-tone signalling", "/3/3", &M::InitSignalling5Tone,
               ImageTables::Signalling5Tone),
    kitSection(S::PhoneSystems, "phone-interconnect systems", "/3/4", &M::InitPhoneSystems,
               ImageTables::PhoneSystems),
    kitSection(S::Personalities, "signalling personalities", "/7", &M::InitPersonalities,
               ImageTables::Personalities),
    {S::Emergency, "emergency systems and lone worker", "/9/1 /9/2 /9/3 /9/4 /9/5", &M::InitEmergency,
     &M::LoadEmergency, &M::SaveEmergency},
    {S::MdcTables, "MDC1200 tables", "/4/1 /4/2 /4/3 /4/4 /4/5 /4/6 /4/7 /4/8 /4/9 /4/10 /4/11",
     &M::InitMdcTables, &M::LoadMdcTables, &M::SaveMdcTables},
    {S::CallIndex, "analog call index", "/18", nullptr, nullptr, &M::SaveAnalogCallIndex},
    {S::DtmfTables, "DTMF tables", "/17/1 /17/2 /17/5 /17/3", &M::InitDtmfTables, &M::LoadDtmfTables,
     &M::SaveDtmfTables},
    kitSection(S::TwoToneContacts, "2-tone contacts", "/5/2 /5/3", &M::InitTwoToneContacts,
               ImageTables::TwoToneContacts()),
    {S::TwoToneTables, "2-tone systems and decode table", "/5/1 /5/4", &M::InitTwoToneTables,
     &M::LoadTwoToneTables, &M::SaveTwoToneTables},
    {S::FiveToneTables, "5-tone sequences, telegrams, decode definitions, systems", "/6/1 /6/2 /6/3 /6/5",
     &M::InitFiveToneTables, &M::LoadFiveToneTables, &M::SaveFiveToneTables},
    {S::FiveToneLists, "5-tone auto-acknowledge, contacts, status",
     "/6/4 /6/7 /6/8 /6/9 /6/10 /6/11 /6/12 /6/13", &M::InitFiveToneLists, &M::LoadFiveToneLists,
     &M::SaveFiveToneLists},
    {S::FiveToneUser, "user-defined 5-tone systems", "/6/6", &M::InitUserFiveToneSystems,
     &M::LoadUserFiveToneSystems, &M::SaveUserFiveToneSystems},
    kitSection(S::ScanLists, "scan lists", "/10", &M::InitScanLists, ImageTables::ScanLists()),
    kitSection(S::RoamLists, "roaming lists", "/13", &M::InitRoamLists, ImageTables::RoamLists()),
    kitSection(S::Zones, "zones", "/11/1 /11/2", &M::InitZones, ImageTables::Zones()),
    {S::GeneralSettings, "general settings", "/2/1", &M::InitGeneralSettingsArea, &M::LoadGeneralSettings,
     &M::SaveGeneralSettings},
    {S::IdentityExtra, "identity extra bytes", "/2/1/19", &M::InitIdentityExtra, &M::LoadIdentityExtra,
     &M::SaveIdentityExtra},
    kitSection(S::IpConfig, "IP settings", "/2/1/21", &M::InitIpConfig, ImageTables::IpConfig),
    kitSection(S::MobileTexts, "mobile display texts", "/2/1/23", &M::InitMobileTexts,
               ImageTables::MobileTexts),
    kitSection(S::DigitalContacts, "DMR contacts", "/8/1 /8/11", &M::InitDigitalContacts,
               ImageTables::DigitalContacts()),
    {S::RxGroupLists, "RX group lists", "/8/5", &M::InitGroupLists, &M::LoadRxGroupLists,
     &M::SaveRxGroupLists},
    kitSection(S::QuickTexts, "quick texts", "/8/6 /8/13", &M::InitQuickTexts, ImageTables::QuickTexts),
    kitSection(S::DmrStatusMsgs, "DMR status messages", "/8/14 /8/15", &M::InitDmrStatusMsgs,
               ImageTables::DmrStatusMsgs),
    {S::DmrReserved, "reserved DMR area",
     "/8/12 /8/2 /8/3 /8/4 /8/7 /8/8 /8/9 /8/23 /8/27 /8/20 /8/24 /8/21 /8/25 /8/22 /8/26 /8/16 /8/17 /8/18 "
     "/8/19 /8/28 /8/29",
     &M::ResetDmrReservedArea, nullptr, &M::SaveDmrReservedNodes},
    {S::Telemetry, "telemetry", "/8/10", &M::InitTelemetry, &M::LoadTelemetry, &M::SaveTelemetry},
    {S::Alerts, "alerts", "/2/2", &M::InitAlerts, &M::LoadAlerts, &M::SaveAlerts},
    {S::Accessories, "accessories", "/2/3", &M::InitAccessories, &M::LoadAccessories, &M::SaveAccessories},
    {S::Keys, "keys", "/2/4", &M::InitKeys, &M::LoadKeys, &M::SaveKeys},
    {S::RadioMenu, "radio menu", "/2/5", &M::InitRadioMenu, &M::LoadRadioMenu, &M::SaveRadioMenu},
    {S::CallTones, "call tones", "/16", &M::InitAlertSetup, &M::LoadAlertSetup, &M::SaveAlertSetup},
    {S::EncryptKeys, "encryption keys", "/2/6", &M::InitEncryptKeys, &M::LoadEncryptKeys,
     &M::SaveEncryptKeys},
    {S::KeyOrigins, "encryption key origins", "/2/8", &M::InitKeyOrigins, &M::LoadKeyOrigins,
     &M::SaveKeyOrigins},
    {S::TestFreqs, "test frequencies", "/15/1 /15/2", &M::InitTestFrequencies, &M::LoadTestFrequencies,
     &M::SaveTestFrequencyNodes},
    {S::TestFreqExtra, "test frequency extension", "/22/1", nullptr, nullptr, &M::SaveReservedBlock22},
    {S::OrderLists, "order lists", "/23/1 /23/4 /23/6 /23/5 /23/2 /23/3 /23/12", nullptr, &M::LoadOrderLists,
     &M::SaveOrderLists},
    {S::DdaTemplates, "DDA templates", "/24/1 /24/2...", &M::InitDdaTemplates, &M::LoadDdaTemplates,
     &M::SaveDdaTemplates},
    {S::PocDevice, "network device settings", "", &M::InitPocDevice, nullptr, nullptr},
    {S::PdtBase, "PDT base settings", "/20/1/3 /20/1/4 /20/1/10 /20/1/6 /20/1/7 /20/1/8 /20/1/9",
     &M::InitPdtBase, &M::LoadPdtBase, &M::SavePdtBase},
    {S::PdtNetwork, "PDT network", "/20/2/1", &M::InitPdtNetwork, &M::LoadPdtNetwork, &M::SavePdtNetwork},
    {S::PdtScan, "PDT scanning", "/20/3/1 /20/3/2 /20/3/3 /20/3/6 /20/3/5", &M::InitPdtScan, &M::LoadPdtScan,
     &M::SavePdtScan},
    {S::PdtScheme, "PDT dial scheme", "/20/4/1 /20/4/2", &M::InitPdtDialScheme, &M::LoadPdtDialScheme,
     &M::SavePdtDialScheme},
    kitSection(S::PdtContacts, "PDT contacts", "/20/5/1 /20/5/4", &M::InitPdtContactDefaults,
               ImageTables::PdtContacts()),
    {S::PdtGroupLists, "PDT group lists", "/20/5/2", &M::InitGroupLists, &M::LoadPdtGroupLists,
     &M::SavePdtGroupLists},
    kitSection(S::PdtGroupListSel, "PDT group list selection", "/20/5/3", &M::InitPdtGroupListSel,
               ImageTables::PdtGroupListSel),
    // The defaults clear the common contacts too: they would otherwise name contacts of the image's
    // previous content that the new defaults no longer hold.
    kitSection(S::PdtCommonContacts, "PDT common contacts", "/20/5/5", &M::InitPdtCommonContacts,
               ImageTables::PdtCommonContacts),
    kitSection(S::PdtMonitorGroupLists, "PDT monitor group lists", "/20/5/6", &M::ClearPdtMonitorGroupLists,
               ImageTables::PdtMonitorGroupLists),
    kitSection(S::PdtSystem, "PDT system parameters", "/20/6/1", &M::InitPdtSystemParams,
               ImageTables::PdtSystem),
    kitSection(S::PdtTimers, "PDT timers", "/20/7/1", &M::InitTier3Timers, ImageTables::PdtTimers),
    {S::MptNetworkList, "MPT1327 network list", "/2/7", &M::InitMptNetworks, &M::LoadMptNetworkList,
     &M::SaveMptNetworkList},
    {S::MptSystems, "MPT1327 systems", "/21 /25 /26 /27 /28 /29", &M::InitMptSystems, &M::LoadMptSystems,
     &M::SaveMptSystems},
};
// Compares only the number of entries. Two swapped entries would still compile, and SectionInfo
// would then return the wrong one, so a new entry must stand at the same position as its value in
// MachineSection. The Group entry has no routines: it fills the place of that value and serves the
// container steps of the save order.
static_assert(std::size(kSections) == size_t(MachineSection::Count));

// The identity block comes first; the channel capacity is set by the cycle before it.
const DefaultsStep kDefaultsOrder[] = {
    {S::Ident, nullptr},
    {S::Channels, nullptr},
    {S::ChannelExt, channelExt},
    {S::PriorityCall, priorityCall},
    {S::SignallingDigital, nullptr},
    {S::Signalling2Tone, nullptr},
    {S::Signalling5Tone, nullptr},
    {S::Personalities, nullptr},
    {S::Emergency, nullptr},
    {S::MdcTables, nullptr},
    {S::CallIndex, nullptr},
    {S::ScanLists, nullptr},
    {S::GeneralSettings, nullptr},
    {S::TwoToneContacts, nullptr},
    {S::DigitalContacts, nullptr},
    {S::RxGroupLists, nullptr},
    {S::QuickTexts, nullptr},
    {S::DmrStatusMsgs, nullptr},
    {S::DmrReserved, nullptr},
    {S::Alerts, nullptr},
    {S::Keys, nullptr},
    {S::RadioMenu, nullptr},
    {S::Zones, nullptr},
    {S::RoamLists, nullptr},
    {S::TestFreqs, nullptr},
    {S::TestFreqExtra, nullptr},
    {S::CallTones, nullptr},
    {S::TwoToneContacts, nullptr}, // a second time, as the radio's own defaults do
    {S::TwoToneTables, nullptr},
    {S::FiveToneTables, nullptr},
    {S::FiveToneLists, nullptr},
    {S::DtmfTables, nullptr},
    {S::EncryptKeys, nullptr},
    {S::KeyOrigins, nullptr},
    {S::IdentityExtra, nullptr},
    {S::Accessories, nullptr},
    {S::FiveToneUser, nullptr},
    {S::Telemetry, nullptr},
    {S::DdaTemplates, nullptr},
    {S::MobileTexts, nullptr},
    {S::PocDevice, nullptr},
    {S::PhoneSystems, extendedDigital},
    {S::PdtBase, subType16},
    {S::PdtNetwork, subType16},
    {S::PdtScan, subType16},
    {S::PdtScheme, subType16},
    {S::PdtSystem, subType16},
    {S::PdtTimers, subType16},
    {S::PdtContacts, subType16},
    {S::PdtCommonContacts, subType16},
    {S::PdtGroupListSel, subType16},
    {S::PdtGroupLists, subType16},
    {S::PdtMonitorGroupLists, subType16},
    {S::MptNetworkList, subType16},
    {S::MptSystems, subType16}, // the working copy, then copied into the six stored systems
};

// Runs after the identity block, and only for a known model.
const LoadStep kLoadOrder[] = {
    {S::OrderLists, nullptr},
    {S::SignallingDigital, nullptr},
    {S::GeneralSettings, nullptr},
    {S::Alerts, nullptr},
    {S::Accessories, accessories},
    {S::Keys, nullptr},
    {S::RadioMenu, nullptr},
    {S::Signalling5Tone, fiveToneSet},
    {S::Signalling2Tone, mdcSet},
    {S::PhoneSystems, extendedDigital},
    {S::Personalities, nullptr},
    {S::DigitalContacts, nullptr},
    {S::RxGroupLists, nullptr},
    {S::QuickTexts, nullptr},
    {S::DmrStatusMsgs, nullptr},
    {S::Telemetry, nullptr},
    {S::Emergency, nullptr},
    {S::ScanLists, nullptr},
    {S::EncryptKeys, nullptr},
    {S::KeyOrigins, nullptr}, // skipped by its loader for an image read from a radio
    {S::RoamLists, nullptr},
    {S::Channels, nullptr},
    {S::ChannelExt, channelExt},
    {S::PriorityCall, priorityCall},
    {S::Zones, nullptr},
    {S::TestFreqs, nullptr},
    {S::CallTones, nullptr},
    {S::IdentityExtra, nullptr},
    {S::IpConfig, nullptr},
    {S::DdaTemplates, nullptr},
    {S::FiveToneTables, fiveToneSet},
    {S::FiveToneLists, fiveToneSet},
    {S::FiveToneUser, fiveToneSet},
    {S::MdcTables, mdcSet},
    {S::DtmfTables, mdcSet},
    {S::TwoToneContacts, twoToneTables},
    {S::TwoToneTables, twoToneTables},
    {S::PdtBase, trunking},
    {S::PdtNetwork, trunking},
    {S::PdtContacts, trunking},
    {S::PdtGroupLists, trunking},
    {S::PdtGroupListSel, trunking},
    {S::PdtCommonContacts, trunking},
    {S::PdtMonitorGroupLists, pdtMonitorLoaded},
    {S::PdtScan, trunking},
    {S::PdtScheme, trunking},
    {S::PdtSystem, trunking},
    {S::PdtTimers, trunking},
    {S::MptNetworkList, trunking}, // written for every trunking model, so read back for each too
    {S::MptSystems, mptTables},    // then fills the working copy from the selected system
};

// The saved tree in file order. A step is skipped with its container when that was skipped.
const SaveStep kSaveOrder[] = {
    {"/1", S::Ident, 0, nullptr},
    {"/2", S::Group, 8, nullptr},
    {"/2/1", S::GeneralSettings, 0, nullptr}, // appends /2/1 with its children, /2/1/19 among them
    {"/2/2", S::Alerts, 0, nullptr},
    {"/2/3", S::Accessories, 0, accessories},
    {"/2/4", S::Keys, 0, nullptr},
    {"/2/5", S::RadioMenu, 0, nullptr},
    {"/2/6", S::EncryptKeys, 0, nullptr},
    {"/2/8", S::KeyOrigins, 0, nullptr},
    {"/2/7", S::MptNetworkList, 0, trunking},
    {"/3", S::Group, 4, nullptr},
    {"/3/1", S::SignallingDigital, 0, nullptr},
    {"/3/3", S::Signalling5Tone, 0, fiveToneSet},
    {"/3/2", S::Signalling2Tone, 0, mdcSet},
    {"/3/4", S::PhoneSystems, 0, extendedDigital},
    {"/7", S::Personalities, 0, nullptr},
    {"/8", S::Group, 30, nullptr},
    {"/8/1", S::DigitalContacts, 0, nullptr},
    {"/8/5", S::RxGroupLists, 0, nullptr},
    {"/8/6", S::QuickTexts, 0, nullptr},
    {"/8/14", S::DmrStatusMsgs, 0, nullptr},
    {"/8/12", S::DmrReserved, 0, nullptr},
    {"/8/10", S::Telemetry, 0, nullptr},
    {"/9", S::Group, 4, nullptr},
    {"/9/1", S::Emergency, 0, nullptr},
    {"/10", S::ScanLists, 0, nullptr},
    {"/13", S::RoamLists, 0, nullptr},
    {"/11", S::Group, 2, nullptr},
    {"/11/1", S::Zones, 0, nullptr},
    {"/12", S::Group, 2, nullptr},
    {"/12/1", S::Channels, 0, nullptr},
    {"/12/3", S::ChannelExt, 0, channelExt},
    {"/15", S::Group, 2, nullptr},
    {"/15/1", S::TestFreqs, 0, nullptr},
    {"/16", S::CallTones, 0, nullptr},
    {"/22", S::Group, 6, nullptr},
    {"/22/1", S::TestFreqExtra, 0, nullptr},
    {"/6", S::Group, 13, fiveToneSet},
    {"/6/1", S::FiveToneTables, 0, fiveToneSet},
    {"/6/6", S::FiveToneUser, 0, fiveToneSet},
    {"/6/4", S::FiveToneLists, 0, fiveToneSet},
    {"/4", S::Group, 11, mdcSet},
    {"/4/1", S::MdcTables, 0, mdcSet},
    {"/18", S::CallIndex, 0, mdcSet},
    {"/5", S::Group, 4, twoToneTables},
    {"/5/2", S::TwoToneContacts, 0, twoToneTables},
    {"/5/1", S::TwoToneTables, 0, twoToneTables},
    {"/17", S::Group, 6, mdcSet},
    {"/17/1", S::DtmfTables, 0, mdcSet},
    {"/23", S::Group, 12, nullptr},
    {"/23/1", S::OrderLists, 0, nullptr},
    {"/24", S::Group, 2, nullptr},
    {"/24/1", S::DdaTemplates, 0, nullptr},
    {"/30", S::PriorityCall, 0, priorityCall},
    {"/20", S::Group, 8, trunking},
    {"/20/1", S::Group, 12, trunking},
    {"/20/1/3", S::PdtBase, 0, trunking},
    {"/20/2", S::Group, 2, trunking},
    {"/20/2/1", S::PdtNetwork, 0, trunking},
    {"/20/3", S::Group, 6, trunking},
    {"/20/3/1", S::PdtScan, 0, trunking},
    {"/20/4", S::Group, 6, trunking},
    {"/20/4/1", S::PdtScheme, 0, trunking},
    {"/20/5", S::Group, 6, trunking},
    {"/20/5/1", S::PdtContacts, 0, trunking},
    {"/20/5/2", S::PdtGroupLists, 0, trunking},
    {"/20/5/3", S::PdtGroupListSel, 0, trunking},
    {"/20/5/5", S::PdtCommonContacts, 0, trunking},
    {"/20/5/6", S::PdtMonitorGroupLists, 0, pdtMonitorSaved},
    {"/20/6", S::Group, 2, trunking},
    {"/20/6/1", S::PdtSystem, 0, trunking},
    {"/20/7", S::Group, 2, trunking},
    {"/20/7/1", S::PdtTimers, 0, trunking},
    {"/21", S::MptSystems, 0, mptTables}, // copies the working copy back first
};

} // namespace

// A view of the static table, valid for the whole run of the program. The entries stand in the
// order of MachineSection, which is not an order to run them in; the three methods below give
// those.
std::span<const MachineSectionInfo> CMachineData::Sections()
{
    return kSections;
}
// Indexes the table directly with the enum value and does not check it, so the value must be below
// MachineSection::Count; Count itself would read past the end.
const MachineSectionInfo& CMachineData::SectionInfo(MachineSection section)
{
    return kSections[size_t(section)];
}
// A section can occur more than once: TwoToneContacts has two steps, and RxGroupLists and
// PdtGroupLists share the routine InitGroupLists. Some listed sections, such as CallIndex and
// TestFreqExtra, have a null init, so the pointer has to be tested before it is called.
// PdtContacts comes before PdtCommonContacts, which refer to contacts.
std::span<const DefaultsStep> CMachineData::DefaultsOrder()
{
    return kDefaultsOrder;
}
// The identity block is not among the steps, because it has to be read before the conditions can
// be judged for a known model. Sections without a load routine, such as CallIndex, DmrReserved and
// TestFreqExtra, have no step either: they are written on save but not read back through this
// order.
std::span<const LoadStep> CMachineData::LoadOrder()
{
    return kLoadOrder;
}
// Each container stands before its children, since a section is saved under a parent node that
// must already exist. The rows follow the file, not the numbers: /3/3 precedes /3/2 and /8/14
// precedes /8/12, so sorting them would change the saved tree. One row can cover several nodes;
// the row /4/1, for example, stands for the whole MdcTables section, which lists /4/1 to /4/11.
std::span<const SaveStep> CMachineData::SaveOrder()
{
    return kSaveOrder;
}

// Carries out one entry of kSections in the first way it offers: record table, block, or its own
// load routine. The result of that call is passed on unchanged. The model condition is not tested
// here; it belongs to the step, so it has to be checked before this call.
bool CMachineData::LoadSection(const MachineSectionInfo& section)
{
    // Has to be tested before the load pointer. Kit sections keep that pointer null, and the last
    // line alone would report success for them without reading anything.
    if (section.table)
        return LoadRecordTable(*this, *section.table);
    if (section.block)
        return LoadBlockNode(*this, *section.block);
    // A null routine counts as success, and the short circuit keeps it from being called.
    // DmrReserved, for example, has no loader and gives true.
    return !section.load || (this->*section.load)();
}

// The counterpart of LoadSection, with the same three ways in the same order, so a section is
// written from the description it is read with. The parent is handed on unchanged and has to be
// the node under which the section's path lies, for example that of /20/5 for the PDT contacts.
// The method is not const: a save routine may change the data, as the one for the MPT systems does
// when it copies the working copy back.
bool CMachineData::SaveSection(const MachineSectionInfo& section, uint32_t parent)
{
    if (section.table)
        return SaveRecordTable(*this, parent, *section.table);
    if (section.block)
        return SaveBlockNode(*this, parent, *section.block);
    // A Group entry ends here with true and nothing written, so creating the container node itself
    // is not done by this method.
    return !section.save || (this->*section.save)(parent);
}

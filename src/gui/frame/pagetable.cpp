#include "gui/frame/pagetable.h"

#include <QStringList>
#include <span>

#include "core/config/globals.h"
#include "core/app/menutree.h"
#include "core/app/navtree.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "core/model/recordrefs.h"
#include "gui/pages/pageregistry.h"

namespace {

// Commands ending in _ALT are second ids of the same page.
constexpr PageCommandRow kPageCommands[] = {
    {32779, "CUserDefinedAlertFrm", nullptr, PageChoice::None, -1},    // ID_PAGE_USER_DEFINED_ALERT
    {32782, "CRadioInfoFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_RADIO_INFO
    {32791, "CPersonalFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_PERSONAL
    {33965, "CPersonalFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_PERSONAL_DTMF
    {33966, "CPersonalFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_PERSONAL_5T
    {32854, "CEmerOtherFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_EMER_OTHER
    {32855, "CScanListFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_SCAN_LIST
    {32859, "CZoneSettingFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_ZONE_SETTING
    {33991, "CZoneSettingFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_ZONE_SETTING_ALT
    {32862, "CAnaChanInfoFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_ANA_CHAN_INFO
    {32871, "CAnaChanInfoFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_ANA_CHAN_INFO_ALT
    {32863, "CEmbedMsgFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_EMBED_MSG
    {32872, "CTestFrequencyFrm", nullptr, PageChoice::None, -1},       // ID_PAGE_TEST_FREQUENCY
    {32896, "CCallListFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_CALL_LIST
    {32905, "CSignalDigitalFrm", nullptr, PageChoice::None, -1},       // ID_PAGE_SIGNAL_DIGITAL
    {32906, "CGenAudioFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_GEN_AUDIO
    {32907, "CAlertSetUpFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_ALERT_SET_UP
    {32780, "CAlertSetUpFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_ALERT_SET_UP_ALT
    {32908, "CGenVibrateFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_GEN_VIBRATE
    {32909, "CGenLcdFrm", nullptr, PageChoice::None, -1},              // ID_PAGE_GEN_LCD
    {32910, "CGenTimeFrm", nullptr, PageChoice::None, -1},             // ID_PAGE_GEN_TIME
    {32911, "CGenLanguageFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_GEN_LANGUAGE
    {32912, "CGenMicFrm", nullptr, PageChoice::None, -1},              // ID_PAGE_GEN_MIC
    {32913, "CGenVoxFrm", nullptr, PageChoice::None, -1},              // ID_PAGE_GEN_VOX
    {32914, "CGenKeyLockFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_GEN_KEY_LOCK
    {32915, "CGenSaveFrm", nullptr, PageChoice::None, -1},             // ID_PAGE_GEN_SAVE
    {32916, "CMenuFrm", "CMenuHuxFrm", PageChoice::HuxMenuModel, -1},  // ID_PAGE_MENU
    {32785, "CMenuFrm", "CMenuHuxFrm", PageChoice::HuxMenuModel, -1},  // ID_PAGE_MENU_ALT
    {32917, "CPdtBaseMenuFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_PDT_BASE_MENU
    {32918, "CDigitalQuickTextMsgFrm", nullptr, PageChoice::None, -1}, // ID_PAGE_DIGITAL_QUICK_TEXT_MSG
    {32844, "CDigitalQuickTextMsgFrm", nullptr, PageChoice::None, -1}, // ID_PAGE_DIGITAL_QUICK_TEXT_MSG_ALT
    {32919, "CPdtBaseShortTxtFrm", nullptr, PageChoice::None, -1},     // ID_PAGE_PDT_BASE_SHORT_TXT
    {32920, "CPdtBaseStatusMsgFrm", nullptr, PageChoice::None, -1},    // ID_PAGE_PDT_BASE_STATUS_MSG
    {32921, "CKeySetButtonFrm", "CKeySetButtonMobileFrm", PageChoice::MobileKeyModel,
     -1},                                                        // ID_PAGE_KEY_SET_BUTTON
    {32922, "CKeySetCallKeyFrm", nullptr, PageChoice::None, -1}, // ID_PAGE_KEY_SET_CALL_KEY
    {32923, "CGpsFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_GPS
    {32924, "CManDownFrm", nullptr, PageChoice::None, -1},       // ID_PAGE_MAN_DOWN
    {32925, "CMdcShortFrm", nullptr, PageChoice::None, -1},      // ID_PAGE_MDC_SHORT
    {32841, "CMdcShortFrm", nullptr, PageChoice::None, -1},      // ID_PAGE_MDC_SHORT_ALT
    {32926, "CMdcStatusFrm", nullptr, PageChoice::None, -1},     // ID_PAGE_MDC_STATUS
    {32842, "CMdcStatusFrm", nullptr, PageChoice::None, -1},     // ID_PAGE_MDC_STATUS_ALT
    {32927, "CEmerDigitalFrm", nullptr, PageChoice::None, -1},   // ID_PAGE_EMER_DIGITAL
    {32851, "CEmerDigitalFrm", nullptr, PageChoice::None, -1},   // ID_PAGE_EMER_DIGITAL_ALT
    {32928, "CDigitalContactFrm", "CDigitalPdtContactFrm", PageChoice::PdtProtocol,
     -1},                                                               // ID_PAGE_DIGITAL_CONTACT
    {32930, "CDigitalRxGroupListFrm", nullptr, PageChoice::None, 0},    // ID_PAGE_DIGITAL_RX_GROUP_LIST
    {32931, "CPdtContactClusterListFrm", nullptr, PageChoice::None, 1}, // ID_PAGE_PDT_CONTACT_CLUSTER_LIST
    {32932, "CPdtSysSysFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_PDT_SYS_SYS
    {32933, "CPdtScanFixChFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_PDT_SCAN_FIX_CH
    {32934, "CDigiChanInfoFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_DIGI_CHAN_INFO
    {32935, "CPdtDial1343eStrMapFrm", nullptr, PageChoice::None, -1},   // ID_PAGE_PDT_DIAL_1343E_STR_MAP
    {32936, "CPdtDial1343eCodeMapFrm", nullptr, PageChoice::None, -1},  // ID_PAGE_PDT_DIAL_1343E_CODE_MAP
    {32967, "CGenChanFrm", nullptr, PageChoice::None, -1},              // ID_PAGE_GEN_CHAN
    {32968, "CGenLoneWorkFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_GEN_LONE_WORK
    {32973, "CEncryptFrm", nullptr, PageChoice::None, -1},              // ID_PAGE_ENCRYPT
    {32981, "CDigitalDmrStatusMsgFrm", nullptr, PageChoice::None, -1},  // ID_PAGE_DIGITAL_DMR_STATUS_MSG
    {32982, "CPdtBaseUiFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_PDT_BASE_UI
    {32983, "CPdtBaseAttachmentsFrm", nullptr, PageChoice::None, -1},   // ID_PAGE_PDT_BASE_ATTACHMENTS
    {32984, "CPdtBaseGpsFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_PDT_BASE_GPS
    {32985, "CPdtBaseOneKeyCallFrm", nullptr, PageChoice::None, -1},    // ID_PAGE_PDT_BASE_ONE_KEY_CALL
    {32987, "CPdtBaseKeyFrm", "CPdtBaseMobileKeyFrm", PageChoice::MobileKeyModel, -1}, // ID_PAGE_PDT_BASE_KEY
    {32991, "CPdtBaseSafeFrm", nullptr, PageChoice::None, -1},                   // ID_PAGE_PDT_BASE_SAFE
    {32992, "CPdtNetFrm", "CPdtNetZheJiangFrm", PageChoice::ZheJiangMarker, -1}, // ID_PAGE_PDT_NET
    {32993, "CPdtScanScanFrm", nullptr, PageChoice::None, -1},                   // ID_PAGE_PDT_SCAN_SCAN
    {32995, "CPdtScanFlexChFrm", nullptr, PageChoice::None, -1},                 // ID_PAGE_PDT_SCAN_FLEX_CH
    {32998, "CPdt1343SchemeFrm", nullptr, PageChoice::None, -1},                 // ID_PAGE_PDT_1343_SCHEME
    {32999, "CPdtContactFrm", nullptr, PageChoice::None, -1},                    // ID_PAGE_PDT_CONTACT
    {33000, "CDigitalRxGroupListFrm", nullptr, PageChoice::None, 1}, // ID_PAGE_DIGITAL_RX_GROUP_LIST_PDT
    {33001, "CPdtDialDialModeFrm", nullptr, PageChoice::None, -1},   // ID_PAGE_PDT_DIAL_DIAL_MODE
    {33002, "CPdtDial1343eRuleFrm", nullptr, PageChoice::None, -1},  // ID_PAGE_PDT_DIAL_1343E_RULE
    {33017, "CMdcSystemFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_MDC_SYSTEM
    {32839, "CMdcSystemFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_MDC_SYSTEM_ALT
    {33018, "CEmerMDCFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_EMER_MDC
    {32853, "CEmerMDCFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_EMER_MDC_ALT
    {33019, "CDtmfSystemFrm", "CDtmfSystem5TFrm", PageChoice::FiveToneSet, -1}, // ID_PAGE_DTMF_SYSTEM
    {32892, "CDtmfSystemFrm", "CDtmfSystem5TFrm", PageChoice::FiveToneSet, -1}, // ID_PAGE_DTMF_SYSTEM_ALT
    {33020, "CDtmfDecodeFrm", nullptr, PageChoice::None, -1},                   // ID_PAGE_DTMF_DECODE
    {32894, "CDtmfDecodeFrm", nullptr, PageChoice::None, -1},                   // ID_PAGE_DTMF_DECODE_ALT
    {33021, "C2TSystemFrm", nullptr, PageChoice::None, -1},                     // ID_PAGE_2T_SYSTEM
    {32833, "C2TSystemFrm", nullptr, PageChoice::None, -1},                     // ID_PAGE_2T_SYSTEM_ALT
    {33022, "C2TDecodeTemFrm", nullptr, PageChoice::None, -1},                  // ID_PAGE_2T_DECODE_TEM
    {32890, "C2TDecodeTemFrm", nullptr, PageChoice::None, -1},                  // ID_PAGE_2T_DECODE_TEM_ALT
    {33023, "CMdcContactFrm", nullptr, PageChoice::None, -1},                   // ID_PAGE_MDC_CONTACT
    {32798, "CMdcContactFrm", nullptr, PageChoice::None, -1},                   // ID_PAGE_MDC_CONTACT_ALT
    {33024, "CDtmfCallListFrm", nullptr, PageChoice::None, -1},                 // ID_PAGE_DTMF_CALL_LIST
    {32893, "CDtmfCallListFrm", nullptr, PageChoice::None, -1},                 // ID_PAGE_DTMF_CALL_LIST_ALT
    {33025, "C2TContactFrm", nullptr, PageChoice::None, -1},                    // ID_PAGE_2T_CONTACT
    {32808, "C2TContactFrm", nullptr, PageChoice::None, -1},                    // ID_PAGE_2T_CONTACT_ALT
    {33026, "C5TSystemFrm", nullptr, PageChoice::None, -1},                     // ID_PAGE_5T_SYSTEM
    {32820, "C5TSystemFrm", nullptr, PageChoice::None, -1},                     // ID_PAGE_5T_SYSTEM_ALT
    {33027, "C5TEncodeSeqFrm", nullptr, PageChoice::None, -1},                  // ID_PAGE_5T_ENCODE_SEQ
    {32813, "C5TEncodeSeqFrm", nullptr, PageChoice::None, -1},                  // ID_PAGE_5T_ENCODE_SEQ_ALT
    {33028, "C5TEncodeTelFrm", nullptr, PageChoice::None, -1},                  // ID_PAGE_5T_ENCODE_TEL
    {32815, "C5TEncodeTelFrm", nullptr, PageChoice::None, -1},                  // ID_PAGE_5T_ENCODE_TEL_ALT
    {33029, "C5TDecodeDefineFrm", nullptr, PageChoice::None, -1},               // ID_PAGE_5T_DECODE_DEFINE
    {32818, "C5TDecodeDefineFrm", nullptr, PageChoice::None, -1},      // ID_PAGE_5T_DECODE_DEFINE_ALT
    {33030, "CEmer5TFrm", nullptr, PageChoice::None, -1},              // ID_PAGE_EMER_5T
    {32852, "CEmer5TFrm", nullptr, PageChoice::None, -1},              // ID_PAGE_EMER_5T_ALT
    {33031, "C5TAutoAckFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_5T_AUTO_ACK
    {32819, "C5TAutoAckFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_5T_AUTO_ACK_ALT
    {33033, "C5TStatusFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_5T_STATUS
    {32823, "C5TStatusFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_5T_STATUS_ALT
    {33034, "C5TContactFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_5T_CONTACT
    {32822, "C5TContactFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_5T_CONTACT_ALT
    {33036, "CKeySetShortCutFrm", nullptr, PageChoice::None, -1},      // ID_PAGE_KEY_SET_SHORT_CUT
    {33037, "CMonitorChannelFrm", nullptr, PageChoice::None, -1},      // ID_PAGE_MONITOR_CHANNEL
    {33038, "CGenPasswordFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_GEN_PASSWORD
    {33039, "CAccessoriesFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_ACCESSORIES
    {32783, "CAccessoriesFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_ACCESSORIES_ALT
    {33040, "CUserDefSys5TFrm", nullptr, PageChoice::None, -1},        // ID_PAGE_USER_DEF_SYS_5T
    {33951, "CMptSetTimerFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_MPT_SET_TIMER
    {33952, "CMptSetCounterFrm", nullptr, PageChoice::None, -1},       // ID_PAGE_MPT_SET_COUNTER
    {33953, "CMptOtherFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_MPT_OTHER
    {33954, "CMptContactFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_MPT_CONTACT
    {33955, "CMptStatusMsgFrm", nullptr, PageChoice::None, -1},        // ID_PAGE_MPT_STATUS_MSG
    {33957, "CMptCtrlChanFrm", nullptr, PageChoice::None, -1},         // ID_PAGE_MPT_CTRL_CHAN
    {33964, "CPdtScanQuickExchCtrlCh", nullptr, PageChoice::None, -1}, // ID_PAGE_PDT_SCAN_QUICK_EXCH_CTRL_CH
    {33967, "CGenTemperatureProtectionFrm", nullptr, PageChoice::None,
     -1},                                                            // ID_PAGE_GEN_TEMPERATURE_PROTECTION
    {33969, "CGenMiscellaneousFrm", nullptr, PageChoice::None, -1},  // ID_PAGE_GEN_MISCELLANEOUS
    {33970, "CPdtCommonContactFrm", nullptr, PageChoice::None, -1},  // ID_PAGE_PDT_COMMON_CONTACT
    {33975, "CSignal2TFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_SIGNAL_2T
    {33976, "CSignal5TFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_SIGNAL_5T
    {33989, "CRoamListFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_ROAM_LIST
    {33990, "CPdtBaseShortCutFrm", nullptr, PageChoice::None, -1},   // ID_PAGE_PDT_BASE_SHORT_CUT
    {33992, "CIPConfigFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_IP_CONFIG
    {33997, "CTelemtryFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_TELEMTRY
    {34001, "CMpt1343SchemeFrm", nullptr, PageChoice::None, -1},     // ID_PAGE_MPT_1343_SCHEME
    {34003, "CDdaTemplateFrm", nullptr, PageChoice::None, -1},       // ID_PAGE_DDA_TEMPLATE
    {34005, "CMptMulBaseStation", nullptr, PageChoice::None, -1},    // ID_PAGE_MPT_MUL_BASE_STATION
    {34008, "CMptHuntFrm", nullptr, PageChoice::None, -1},           // ID_PAGE_MPT_HUNT
    {34010, "CDigitalRxGroupListFrm", nullptr, PageChoice::None, 2}, // ID_PAGE_DIGITAL_RX_GROUP_LIST_MPT
    {34011, "CPdtContactClusterListFrm", nullptr, PageChoice::None,
     2},                                                            // ID_PAGE_PDT_CONTACT_CLUSTER_LIST_MPT
    {34013, "CMptBaseKeyFrm", nullptr, PageChoice::None, -1},       // ID_PAGE_MPT_BASE_KEY
    {34016, "CT3TimerView", nullptr, PageChoice::None, -1},         // ID_PAGE_T3_TIMER
    {34019, "CMptCpsSchemeFrm", nullptr, PageChoice::None, -1},     // ID_PAGE_MPT_CPS_SCHEME
    {34026, "CEmerAnaFrm", nullptr, PageChoice::None, -1},          // ID_PAGE_EMER_ANA
    {34029, "CPdtMoniGroupListFrm", nullptr, PageChoice::None, -1}, // ID_PAGE_PDT_MONI_GROUP_LIST
    {34035, "CMptHuntFlexChFrm", nullptr, PageChoice::None, -1},    // ID_PAGE_MPT_HUNT_FLEX_CH
    {34045, "CPhoneSystemFrm", nullptr, PageChoice::None, -1},      // ID_PAGE_PHONE_SYSTEM
    {34047, "CPdtScanExFixChFrm", nullptr, PageChoice::None, -1},   // ID_PAGE_PDT_SCAN_EX_FIX_CH
    {34050, "CLdPriCallFrm", nullptr, PageChoice::None, -1},        // ID_PAGE_LD_PRI_CALL
    {34055, "CTrunkChanInfoFrm", nullptr, PageChoice::None, -1},    // ID_PAGE_TRUNK_CHAN_INFO
    {34056, "CDualChanInfoFrm", nullptr, PageChoice::None, -1},     // ID_PAGE_DUAL_CHAN_INFO
    {34059, "CBasicFrm", nullptr, PageChoice::None, -1},            // ID_PAGE_BASIC
    {34063, "CWifiFrm", nullptr, PageChoice::None, -1},             // ID_PAGE_WIFI
    {34066, "CKeyQM48Frm", nullptr, PageChoice::None, -1},          // ID_PAGE_KEY_QM48
    {34068, "CAPNFrm", nullptr, PageChoice::None, -1},              // ID_PAGE_APN
};

bool Holds(PageChoice choice, const PageChoiceInput& in)
{
    switch (choice) {
    case PageChoice::None:
        return false;
    case PageChoice::HuxMenuModel:
        return NavFactsOf(in.model).Has(PAGE_HUX_MENU);
    case PageChoice::MobileKeyModel:
        return IsMobileModel(in.model);
    case PageChoice::PdtProtocol:
        return in.pdtProtocol;
    case PageChoice::ZheJiangMarker:
        return in.markerExists && in.markerExists(QStringLiteral("ZheJiang.txt"));
    case PageChoice::FiveToneSet:
        return in.signalSystem == 2;
    }
    return false;
}

// Every class in the order of first appearance; its index is its slot.
const QStringList& PageClasses()
{
    static const QStringList classes = [] {
        QStringList list;
        for (const PageCommandRow& row : kPageCommands)
            for (const char* name : {row.pageClass, row.altClass})
                if (name && !list.contains(QLatin1String(name)))
                    list << QLatin1String(name);
        return list;
    }();
    return classes;
}

} // namespace

PageTarget PageForCommand(int commandId, const PageChoiceInput& input)
{
    for (const PageCommandRow& row : kPageCommands) {
        if (row.commandId != commandId)
            continue;
        PageTarget target;
        target.pageClass =
            QLatin1String(row.altClass && Holds(row.choice, input) ? row.altClass : row.pageClass);
        target.slot = PageSlotOf(target.pageClass);
        target.region = row.region;
        return target;
    }
    return {};
}

int PageSlotOf(const QString& pageClass)
{
    return int(PageClasses().indexOf(pageClass));
}

void SelectPageRegion(const PageTarget& target)
{
    if (target.region < 0)
        return;
    if (target.pageClass == QLatin1String("CDigitalRxGroupListFrm"))
        g_nRxGroupRegion = uint8_t(target.region);
    else if (target.pageClass == QLatin1String("CPdtContactClusterListFrm"))
        g_nGroupListKind = uint8_t(target.region);
}

PageChoiceInput PageChoiceInputOfImage()
{
    PageChoiceInput in;
    in.model = g_strModelName;
    in.signalSystem = g_nSignalSystem;
    in.pdtProtocol = g_pMachineData && IsPdtProtocol(g_pMachineData->m_signalDigital);
    in.markerExists = [](const QString& name) {
        return theUf.FileExists(g_strStartDir + QLatin1Char('/') + name);
    };
    return in;
}

QString PageCaptionOf(const QString& pageClass, int commandId)
{
    if (const PageRegistration* row = FindPageRegistration(pageClass))
        return RegisteredCaption(*row);
    const auto label = [](int textNo, const QString& literal) {
        return textNo != 0 ? theUf.LoadLangString(textNo) : literal;
    };
    for (const NavNode& node : BuildNavTree(NavTreeInputOf(ModelState::Capture())))
        if (node.commandId == commandId)
            return label(node.textNo, node.literal);
    const std::vector<MenuNode> menu = RadioMenuTemplate();
    if (const MenuNode* item = FindMenuItem(menu, commandId))
        return label(item->textNo, item->literal).remove(u'&');
    return QString();
}

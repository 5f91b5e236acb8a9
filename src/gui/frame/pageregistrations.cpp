// Every page: one row each (class, caption text, help topic text, page commands, maker). A row
// without a maker is a page not built yet; its command opens a placeholder. The repeater's pages
// are opened from the repeater tree and made over the repeater document.
#include "gui/pages/analog/2tcontactfrm.h"
#include "gui/pages/analog/2tdecodetemfrm.h"
#include "gui/pages/analog/2tsystemfrm.h"
#include "gui/pages/analog/5tcontactfrm.h"
#include "gui/pages/analog/5tstripfrms.h"
#include "gui/pages/analog/dtmfstripfrms.h"
#include "gui/pages/analog/mdccontactfrm.h"
#include "gui/pages/analog/mdcstripfrms.h"
#include "gui/pages/analog/signalfrms.h"
#include "gui/pages/channels/analogchaninfofrm.h"
#include "gui/pages/channels/digichaninfofrm.h"
#include "gui/pages/channels/dualchaninfofrm.h"
#include "gui/pages/channels/roamlistfrm.h"
#include "gui/pages/channels/scanlistfrm.h"
#include "gui/pages/channels/trunkchaninfofrm.h"
#include "gui/pages/channels/zonesettingfrm.h"
#include "gui/pages/digital/digitalcontactfrm.h"
#include "gui/pages/digital/digitaldmrstatusmsgfrm.h"
#include "gui/pages/digital/digitalquicktextmsgfrm.h"
#include "gui/pages/digital/digitalrxgrouplistfrm.h"
#include "gui/pages/digital/embedmsgfrm.h"
#include "gui/pages/digital/emergencyfrms.h"
#include "gui/pages/digital/encryptfrm.h"
#include "gui/pages/digital/signaldigitalfrm.h"
#include "gui/pages/digital/t3timerview.h"
#include "gui/pages/digital/telemtryfrm.h"
#include "gui/pages/general/accessoriesfrm.h"
#include "gui/pages/general/alertsetupfrm.h"
#include "gui/pages/general/basicfrm.h"
#include "gui/pages/general/calllistfrm.h"
#include "gui/pages/general/ddatemplatefrm.h"
#include "gui/pages/general/genaudiofrm.h"
#include "gui/pages/general/genchanfrm.h"
#include "gui/pages/general/genlanguagefrm.h"
#include "gui/pages/general/genlcdfrm.h"
#include "gui/pages/general/genmicfrm.h"
#include "gui/pages/general/genmiscellaneousfrm.h"
#include "gui/pages/general/genpasswordfrm.h"
#include "gui/pages/general/gensmallfrms.h"
#include "gui/pages/general/gentimefrm.h"
#include "gui/pages/general/genvibratefrm.h"
#include "gui/pages/keys/callkeypage.h"
#include "gui/pages/keys/keyqm48frm.h"
#include "gui/pages/keys/keysetbuttonfrm.h"
#include "gui/pages/keys/keysetbuttonmobilefrm.h"
#include "gui/pages/keys/ldpricallfrm.h"
#include "gui/pages/keys/menufrm.h"
#include "gui/pages/mpt/mpt1343schemefrm.h"
#include "gui/pages/mpt/mptbasekeyfrm.h"
#include "gui/pages/mpt/mptcontactfrm.h"
#include "gui/pages/mpt/mptcpsschemefrm.h"
#include "gui/pages/mpt/mptctrlchanfrm.h"
#include "gui/pages/mpt/mpthuntflexchfrm.h"
#include "gui/pages/mpt/mpthuntfrm.h"
#include "gui/pages/mpt/mptmulbasestation.h"
#include "gui/pages/mpt/mptotherfrm.h"
#include "gui/pages/mpt/mptstatusmsgfrm.h"
#include "gui/pages/mpt/mpttimerfrms.h"
#include "gui/pages/net/apnfrm.h"
#include "gui/pages/net/wififrm.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/pdt/pdt1343schemefrm.h"
#include "gui/pages/pdt/pdtbaseblockfrms.h"
#include "gui/pages/pdt/pdtbasecallfrms.h"
#include "gui/pages/pdt/pdtbasegpsfrm.h"
#include "gui/pages/pdt/pdtbasekeyfrms.h"
#include "gui/pages/pdt/pdtbasesafefrm.h"
#include "gui/pages/pdt/pdtbasetextfrms.h"
#include "gui/pages/pdt/pdtchooserfrms.h"
#include "gui/pages/pdt/pdtcontactfrm.h"
#include "gui/pages/pdt/pdtdial1343emapfrms.h"
#include "gui/pages/pdt/pdtdial1343erulefrm.h"
#include "gui/pages/pdt/pdtdialdialmodefrm.h"
#include "gui/pages/pdt/pdtmonigrouplistfrm.h"
#include "gui/pages/pdt/pdtnetfrm.h"
#include "gui/pages/pdt/pdtnetzhejiangfrm.h"
#include "gui/pages/pdt/pdtscanexfixchfrm.h"
#include "gui/pages/pdt/pdtscanfixchfrm.h"
#include "gui/pages/pdt/pdtscanflexchfrm.h"
#include "gui/pages/pdt/pdtscanquickexchctrlch.h"
#include "gui/pages/pdt/pdtscanscanfrm.h"
#include "gui/pages/pdt/pdtsyssysfrm.h"
#include "gui/pages/radio/gpsfrm.h"
#include "gui/pages/radio/ipconfigfrm.h"
#include "gui/pages/radio/mandownfrm.h"
#include "gui/pages/radio/monitorchannelfrm.h"
#include "gui/pages/radio/radioinfofrm.h"
#include "gui/pages/radio/userdefinedalertfrm.h"
#include "gui/pages/repeater/chnfrq.h"
#include "gui/pages/repeater/repeaterchninfo.h"
#include "gui/pages/repeater/repeatercommonpage.h"
#include "gui/pages/repeater/repeaterdialaccypages.h"
#include "gui/pages/repeater/repeaterfanpage.h"
#include "gui/pages/repeater/repeaterinfo.h"
#include "gui/pages/repeater/repeaternetpage.h"
#include "gui/pages/repeater/repeatertonefrm.h"
#include "gui/station/testfrequencyfrm.h"

// The table is built on the first call and the same one is returned afterwards. A row's position
// is the window slot that PageForCommand and PageSlotOf hand out: CUserDefinedAlertFrm is 0,
// CRadioInfoFrm 1. Inserting a row shifts each later slot, so slot numbers hold only within one
// build. A row naming a choice repeats the commands of a plain row, which serves when the choice
// fails: 33019 opens CDtmfSystemFrm, or CDtmfSystem5TFrm under FiveToneSet. A madeFor value does
// not affect that selection. The repeater rows list no commands, so PageForCommand cannot return
// them, yet they still have slots.
const std::vector<PageRegistration>& PageRegistrations()
{
    // Never destroyed: every page holds its row, and the work kept when the display connection
    // breaks names pages from exit().
    // clang-format off
    static const auto* rows = new std::vector<PageRegistration>{
        {"CUserDefinedAlertFrm", 1016, 0, {32779}, MakePage<CUserDefinedAlertFrm>}, // ID_PAGE_USER_DEFINED_ALERT
        {"CRadioInfoFrm", 600, 92050, {32782}, MakePage<CRadioInfoFrm>}, // ID_PAGE_RADIO_INFO
        {"CPersonalFrm", 3420, 92037, {32791, 33965, 33966}, MakeStripPage<PersonalityPage>}, // ID_PAGE_PERSONAL, ID_PAGE_PERSONAL_DTMF, ID_PAGE_PERSONAL_5T
        {"CEmerOtherFrm", 4040, 95009, {32854}, MakePage<CEmerOtherFrm>}, // ID_PAGE_EMER_OTHER
        {"CScanListFrm", 1618, 92039, {32855}, MakeStripPage<ScanListPage>}, // ID_PAGE_SCAN_LIST
        {"CZoneSettingFrm", 4600, 92038, {32859, 33991}, MakeStripPage<ZoneSettingPage>}, // ID_PAGE_ZONE_SETTING, ID_PAGE_ZONE_SETTING_ALT
        {"CAnaChanInfoFrm", 4868, 92035, {32862, 32871}, MakePage<CAnaChanInfoFrm>}, // ID_PAGE_ANA_CHAN_INFO, ID_PAGE_ANA_CHAN_INFO_ALT
        {"CEmbedMsgFrm", 1700, 92022, {32863}, MakePage<CEmbedMsgFrm>}, // ID_PAGE_EMBED_MSG
        {"CTestFrequencyFrm", 5200, 0, {32872}, MakePage<CTestFrequencyFrm>}, // ID_PAGE_TEST_FREQUENCY
        {"CCallListFrm", 1696, 0, {32896}, MakePage<CCallListFrm>}, // ID_PAGE_CALL_LIST
        {"CSignalDigitalFrm", 917, 92000, {32905}, MakePage<CSignalDigitalFrm>}, // ID_PAGE_SIGNAL_DIGITAL
        {"CGenAudioFrm", 997, 92001, {32906}, MakePage<CGenAudioFrm>}, // ID_PAGE_GEN_AUDIO
        {"CAlertSetUpFrm", 1622, 92002, {32907, 32780}, MakePage<CAlertSetUpFrm>}, // ID_PAGE_ALERT_SET_UP, ID_PAGE_ALERT_SET_UP_ALT
        {"CGenVibrateFrm", 806, 92003, {32908}, MakePage<CGenVibrateFrm>}, // ID_PAGE_GEN_VIBRATE
        {"CGenLcdFrm", 1100, 92004, {32909}, MakePage<CGenLcdFrm>}, // ID_PAGE_GEN_LCD
        {"CGenTimeFrm", 998, 92005, {32910}, MakePage<CGenTimeFrm>}, // ID_PAGE_GEN_TIME
        {"CGenLanguageFrm", 635, 92006, {32911}, MakePage<CGenLanguageFrm>}, // ID_PAGE_GEN_LANGUAGE
        {"CGenMicFrm", 999, 92007, {32912}, MakePage<CGenMicFrm>}, // ID_PAGE_GEN_MIC
        {"CGenVoxFrm", 0, 92008, {32913}, MakePage<CGenVoxFrm>, "VOX"}, // ID_PAGE_GEN_VOX
        {"CGenKeyLockFrm", 1454, 92009, {32914}, MakePage<CGenKeyLockFrm>}, // ID_PAGE_GEN_KEY_LOCK
        {"CGenSaveFrm", 859, 92010, {32915}, MakePage<CGenSaveFrm>}, // ID_PAGE_GEN_SAVE
        {"CMenuFrm", 1647, 92013, {32916, 32785}, MakePage<CMenuFrm>}, // ID_PAGE_MENU, ID_PAGE_MENU_ALT
        {"CMenuHuxFrm", 1647, 92013, {32916, 32785}, MakePage<CMenuHuxFrm>, nullptr, PageChoice::HuxMenuModel}, // ID_PAGE_MENU,
        {"CPdtBaseMenuFrm", 6197, 92141, {32917}, MakePage<CPdtBaseMenuFrm>}, // ID_PAGE_PDT_BASE_MENU
        {"CDigitalQuickTextMsgFrm", 1665, 92014, {32918, 32844}, MakePage<CDigitalQuickTextMsgFrm>}, // ID_PAGE_DIGITAL_QUICK_TEXT_MSG, ID_PAGE_DIGITAL_QUICK_TEXT_MSG_ALT
        {"CPdtBaseShortTxtFrm", 6517, 92150, {32919}, MakePage<CPdtBaseShortTxtFrm>}, // ID_PAGE_PDT_BASE_SHORT_TXT
        {"CPdtBaseStatusMsgFrm", 6310, 92151, {32920}, MakePage<CPdtBaseStatusMsgFrm>}, // ID_PAGE_PDT_BASE_STATUS_MSG
        {"CKeySetButtonFrm", 1500, 92018, {32921}, MakePage<CKeySetButtonFrm>}, // ID_PAGE_KEY_SET_BUTTON
        {"CKeySetButtonMobileFrm", 1500, 92018, {32921}, MakePage<CKeySetButtonMobileFrm>, nullptr, PageChoice::MobileKeyModel}, // ID_PAGE_KEY_SET_BUTTON
        {"CKeySetCallKeyFrm", 1501, 92019, {32922}, MakePage<CKeySetCallKeyFrm>}, // ID_PAGE_KEY_SET_CALL_KEY
        {"CGpsFrm", 1155, 92051, {32923}, MakePage<CGpsFrm>}, // ID_PAGE_GPS
        {"CManDownFrm", 1473, 92021, {32924}, MakePage<CManDownFrm>}, // ID_PAGE_MAN_DOWN
        {"CMdcShortFrm", 1682, 92016, {32925, 32841}, MakeStripPage<MdcShortPage>}, // ID_PAGE_MDC_SHORT, ID_PAGE_MDC_SHORT_ALT
        {"CMdcStatusFrm", 1683, 92017, {32926, 32842}, MakeStripPage<MdcStatusPage>}, // ID_PAGE_MDC_STATUS, ID_PAGE_MDC_STATUS_ALT
        {"CEmerDigitalFrm", 4038, 92023, {32927, 32851}, MakeStripPage<EmergencyDigitalPage>}, // ID_PAGE_EMER_DIGITAL, ID_PAGE_EMER_DIGITAL_ALT
        {"CDigitalContactFrm", 3600, 92030, {32928}, MakePage<CDigitalContactFrm>}, // ID_PAGE_DIGITAL_CONTACT
        {"CDigitalPdtContactFrm", 3600, 92030, {32928}, MakePage<CDigitalPdtContactFrm>, nullptr, PageChoice::PdtProtocol}, // ID_PAGE_DIGITAL_CONTACT
        {.pageClass = "CDigitalRxGroupListFrm", .captionText = 3601, .helpTopicText = 92034, .commands = {{32930, 0}, {33000, 1}, {34010, 2}}, .make = MakeStripPage<DigitalRxGroupListPage>, .madeFor = PageChoice::PdtProtocol}, // ID_PAGE_DIGITAL_RX_GROUP_LIST, ID_PAGE_DIGITAL_RX_GROUP_LIST_PDT,
        {"CPdtContactClusterListFrm", 6523, 0, {{32931, 1}, {34011, 2}}, MakePage<CPdtContactClusterListFrm>}, // ID_PAGE_PDT_CONTACT_CLUSTER_LIST, ID_PAGE_PDT_CONTACT_CLUSTER_LIST_MPT
        {"CPdtSysSysFrm", 2603, 92142, {32932}, MakePage<CPdtSysSysFrm>}, // ID_PAGE_PDT_SYS_SYS
        {"CPdtScanFixChFrm", 4205, 0, {32933}, MakePage<CPdtScanFixChFrm>}, // ID_PAGE_PDT_SCAN_FIX_CH
        {"CDigiChanInfoFrm", 4866, 92036, {32934}, MakePage<CDigiChanInfoFrm>}, // ID_PAGE_DIGI_CHAN_INFO
        {"CPdtDial1343eStrMapFrm", 6577, 0, {32935}, MakePage<CPdtDial1343eStrMapFrm>}, // ID_PAGE_PDT_DIAL_1343E_STR_MAP
        {"CPdtDial1343eCodeMapFrm", 6556, 0, {32936}, MakePage<CPdtDial1343eCodeMapFrm>}, // ID_PAGE_PDT_DIAL_1343E_CODE_MAP
        {"CGenChanFrm", 802, 92011, {32967}, MakePage<CGenChanFrm>}, // ID_PAGE_GEN_CHAN
        {"CGenLoneWorkFrm", 1626, 92012, {32968}, MakePage<CGenLoneWorkFrm>}, // ID_PAGE_GEN_LONE_WORK
        {"CEncryptFrm", 1804, 92040, {32973}, MakePage<CEncryptFrm>}, // ID_PAGE_ENCRYPT
        {"CDigitalDmrStatusMsgFrm", 3900, 92015, {32981}, MakePage<CDigitalDmrStatusMsgFrm>}, // ID_PAGE_DIGITAL_DMR_STATUS_MSG
        {"CPdtBaseUiFrm", 6025, 92143, {32982}, MakePage<CPdtBaseUiFrm>}, // ID_PAGE_PDT_BASE_UI
        {"CPdtBaseAttachmentsFrm", 6051, 92144, {32983}, MakePage<CPdtBaseAttachmentsFrm>}, // ID_PAGE_PDT_BASE_ATTACHMENTS
        {"CPdtBaseGpsFrm", 1155, 92156, {32984}, MakePage<CPdtBaseGpsFrm>}, // ID_PAGE_PDT_BASE_GPS
        {"CPdtBaseOneKeyCallFrm", 6101, 92154, {32985}, MakePage<CPdtBaseOneKeyCallFrm>}, // ID_PAGE_PDT_BASE_ONE_KEY_CALL
        {"CPdtBaseKeyFrm", 6251, 92153, {32987}, MakePage<CPdtBaseKeyFrm>}, // ID_PAGE_PDT_BASE_KEY
        {"CPdtBaseMobileKeyFrm", 6251, 92153, {32987}, MakePage<CPdtBaseMobileKeyFrm>, nullptr, PageChoice::MobileKeyModel}, // ID_PAGE_PDT_BASE_KEY
        {"CPdtBaseSafeFrm", 6519, 92152, {32991}, MakePage<CPdtBaseSafeFrm>}, // ID_PAGE_PDT_BASE_SAFE
        {"CPdtNetFrm", 6528, 92145, {32992}, MakePage<CPdtNetFrm>}, // ID_PAGE_PDT_NET
        {"CPdtNetZheJiangFrm", 6528, 92145, {32992}, MakePage<CPdtNetZheJiangFrm>, nullptr, PageChoice::ZheJiangMarker}, // ID_PAGE_PDT_NET
        {"CPdtScanScanFrm", 6628, 0, {32993}, MakePage<CPdtScanScanFrm>}, // ID_PAGE_PDT_SCAN_SCAN
        {"CPdtScanFlexChFrm", 6520, 92085, {32995}, MakePage<CPdtScanFlexChFrm>}, // ID_PAGE_PDT_SCAN_FLEX_CH
        {"CPdt1343SchemeFrm", 0, 0, {32998}, MakePage<CPdt1343SchemeFrm>, "MPT 1343"}, // ID_PAGE_PDT_1343_SCHEME
        {"CPdtContactFrm", 1474, 92030, {32999}, MakePage<CPdtContactFrm>}, // ID_PAGE_PDT_CONTACT
        {"CPdtDialDialModeFrm", 6521, 0, {33001}, MakePage<CPdtDialDialModeFrm>}, // ID_PAGE_PDT_DIAL_DIAL_MODE
        {"CPdtDial1343eRuleFrm", 6554, 0, {33002}, MakePage<CPdtDial1343eRuleFrm>}, // ID_PAGE_PDT_DIAL_1343E_RULE
        {"CMdcSystemFrm", 1688, 92026, {33017, 32839}, MakeStripPage<MdcSystemPage>}, // ID_PAGE_MDC_SYSTEM, ID_PAGE_MDC_SYSTEM_ALT
        {"CEmerMDCFrm", 4039, 92027, {33018, 32853}, MakeStripPage<EmergencyMdcPage>}, // ID_PAGE_EMER_MDC, ID_PAGE_EMER_MDC_ALT
        {"CDtmfSystemFrm", 5400, 92024, {33019, 32892}, MakeStripPage<DtmfSystemPage>}, // ID_PAGE_DTMF_SYSTEM, ID_PAGE_DTMF_SYSTEM_ALT
        {"CDtmfSystem5TFrm", 5400, 92024, {33019, 32892}, MakeStripPage<DtmfSystem5TPage>, nullptr, PageChoice::FiveToneSet}, // ID_PAGE_DTMF_SYSTEM, ID_PAGE_DTMF_SYSTEM_ALT
        {"CDtmfDecodeFrm", 5402, 92025, {33020, 32894}, MakeStripPage<DtmfDecodePage>}, // ID_PAGE_DTMF_DECODE, ID_PAGE_DTMF_DECODE_ALT
        {"C2TSystemFrm", 2611, 92028, {33021, 32833}, MakeStripPage<TwoToneSystemPage>}, // ID_PAGE_2T_SYSTEM, ID_PAGE_2T_SYSTEM_ALT
        {"C2TDecodeTemFrm", 2624, 92029, {33022, 32890}, MakeStripPage<TwoToneDecodePage>}, // ID_PAGE_2T_DECODE_TEM, ID_PAGE_2T_DECODE_TEM_ALT
        {"CMdcContactFrm", 2277, 92032, {33023, 32798}, MakePage<CMdcContactFrm>}, // ID_PAGE_MDC_CONTACT, ID_PAGE_MDC_CONTACT_ALT
        {"CDtmfCallListFrm", 5401, 92031, {33024, 32893}, MakeStripPage<DtmfCallListPage>}, // ID_PAGE_DTMF_CALL_LIST, ID_PAGE_DTMF_CALL_LIST_ALT
        {"C2TContactFrm", 2600, 92033, {33025, 32808}, MakePage<C2TContactFrm>}, // ID_PAGE_2T_CONTACT, ID_PAGE_2T_CONTACT_ALT
        {"C5TSystemFrm", 3000, 92041, {33026, 32820}, MakeStripPage<FiveToneSystemPage>}, // ID_PAGE_5T_SYSTEM, ID_PAGE_5T_SYSTEM_ALT
        {"C5TEncodeSeqFrm", 2806, 92042, {33027, 32813}, MakeStripPage<FiveToneSequencePage>}, // ID_PAGE_5T_ENCODE_SEQ, ID_PAGE_5T_ENCODE_SEQ_ALT
        {"C5TEncodeTelFrm", 2809, 92043, {33028, 32815}, MakeStripPage<FiveToneTelegramPage>}, // ID_PAGE_5T_ENCODE_TEL, ID_PAGE_5T_ENCODE_TEL_ALT
        {"C5TDecodeDefineFrm", 2821, 92044, {33029, 32818}, MakeStripPage<FiveToneDecodePage>}, // ID_PAGE_5T_DECODE_DEFINE, ID_PAGE_5T_DECODE_DEFINE_ALT
        {"CEmer5TFrm", 4036, 92056, {33030, 32852}, MakeStripPage<EmergencyFiveTonePage>}, // ID_PAGE_EMER_5T, ID_PAGE_EMER_5T_ALT
        {"C5TAutoAckFrm", 3211, 92045, {33031, 32819}, MakeStripPage<FiveToneAutoAckPage>}, // ID_PAGE_5T_AUTO_ACK, ID_PAGE_5T_AUTO_ACK_ALT
        {"C5TStatusFrm", 3213, 92046, {33033, 32823}, MakeStripPage<FiveToneStatusPage>}, // ID_PAGE_5T_STATUS, ID_PAGE_5T_STATUS_ALT
        {"C5TContactFrm", 3212, 92047, {33034, 32822}, MakePage<C5TContactFrm>}, // ID_PAGE_5T_CONTACT, ID_PAGE_5T_CONTACT_ALT
        {"CKeySetShortCutFrm", 1506, 92052, {33036}, MakePage<CKeySetShortCutFrm>}, // ID_PAGE_KEY_SET_SHORT_CUT
        {"CMonitorChannelFrm", 1487, 92055, {33037}, MakePage<CMonitorChannelFrm>}, // ID_PAGE_MONITOR_CHANNEL
        {"CGenPasswordFrm", 1108, 92054, {33038}, MakePage<CGenPasswordFrm>}, // ID_PAGE_GEN_PASSWORD
        {"CAccessoriesFrm", 5629, 92060, {33039, 32783}, MakePage<CAccessoriesFrm>}, // ID_PAGE_ACCESSORIES, ID_PAGE_ACCESSORIES_ALT
        {"CUserDefSys5TFrm", 3015, 92053, {33040}, MakeStripPage<UserFiveTonePage>}, // ID_PAGE_USER_DEF_SYS_5T
        {"CMptSetTimerFrm", 7101, 0, {33951}, MakePage<CMptSetTimerFrm>}, // ID_PAGE_MPT_SET_TIMER
        {"CMptSetCounterFrm", 7151, 0, {33952}, MakePage<CMptSetCounterFrm>}, // ID_PAGE_MPT_SET_COUNTER
        {"CMptOtherFrm", 7201, 0, {33953}, MakePage<CMptOtherFrm>}, // ID_PAGE_MPT_OTHER
        {"CMptContactFrm", 7338, 0, {33954}, MakePage<CMptContactFrm>}, // ID_PAGE_MPT_CONTACT
        {"CMptStatusMsgFrm", 7301, 92015, {33955}, MakePage<CMptStatusMsgFrm>}, // ID_PAGE_MPT_STATUS_MSG
        {"CMptCtrlChanFrm", 7051, 0, {33957}, MakePage<CMptCtrlChanFrm>}, // ID_PAGE_MPT_CTRL_CHAN
        {"CPdtScanQuickExchCtrlCh", 6971, 0, {33964}, MakePage<CPdtScanQuickExchCtrlCh>}, // ID_PAGE_PDT_SCAN_QUICK_EXCH_CTRL_CH
        {"CGenTemperatureProtectionFrm", 945, 0, {33967}, MakePage<CGenTemperatureProtectionFrm>}, // ID_PAGE_GEN_TEMPERATURE_PROTECTION
        {"CGenMiscellaneousFrm", 1119, 92059, {33969}, MakePage<CGenMiscellaneousFrm>}, // ID_PAGE_GEN_MISCELLANEOUS
        {"CPdtCommonContactFrm", 6631, 0, {33970}, MakePage<CPdtCommonContactFrm>}, // ID_PAGE_PDT_COMMON_CONTACT
        {"CSignal2TFrm", 916, 92000, {33975}, MakePage<CSignal2TFrm>}, // ID_PAGE_SIGNAL_2T
        {"CSignal5TFrm", 2012, 92000, {33976}, MakePage<CSignal5TFrm>}, // ID_PAGE_SIGNAL_5T
        {"CRoamListFrm", 5904, 92062, {33989}, MakeStripPage<RoamListPage>}, // ID_PAGE_ROAM_LIST
        {"CPdtBaseShortCutFrm", 1506, 92155, {33990}, MakePage<CPdtBaseShortCutFrm>}, // ID_PAGE_PDT_BASE_SHORT_CUT
        {"CIPConfigFrm", 1027, 0, {33992}, MakePage<CIPConfigFrm>}, // ID_PAGE_IP_CONFIG
        {"CTelemtryFrm", 5650, 0, {33997}, MakePage<CTelemtryFrm>}, // ID_PAGE_TELEMTRY
        {"CMpt1343SchemeFrm", 7311, 0, {34001}, MakePage<CMpt1343SchemeFrm>}, // ID_PAGE_MPT_1343_SCHEME
        {"CDdaTemplateFrm", 7500, 0, {34003}, MakePage<CDdaTemplateFrm>}, // ID_PAGE_DDA_TEMPLATE
        {"CMptMulBaseStation", 7329, 0, {34005}, MakePage<CMptMulBaseStation>}, // ID_PAGE_MPT_MUL_BASE_STATION
        {"CMptHuntFrm", 7171, 0, {34008}, MakePage<CMptHuntFrm>}, // ID_PAGE_MPT_HUNT
        {"CMptBaseKeyFrm", 6251, 0, {34013}, MakePage<CMptBaseKeyFrm>}, // ID_PAGE_MPT_BASE_KEY
        {"CT3TimerView", 7101, 0, {34016}, MakePage<CT3TimerView>}, // ID_PAGE_T3_TIMER
        {"CMptCpsSchemeFrm", 7320, 0, {34019}, MakePage<CMptCpsSchemeFrm>}, // ID_PAGE_MPT_CPS_SCHEME
        {"CEmerAnaFrm", 4051, 0, {34026}, MakeStripPage<EmergencyAnalogPage>}, // ID_PAGE_EMER_ANA
        {"CPdtMoniGroupListFrm", 6679, 92034, {34029}, MakeStripPage<PdtMoniGroupListPage>}, // ID_PAGE_PDT_MONI_GROUP_LIST
        {"CMptHuntFlexChFrm", 6520, 0, {34035}, MakePage<CMptHuntFlexChFrm>}, // ID_PAGE_MPT_HUNT_FLEX_CH
        {"CPhoneSystemFrm", 7700, 92057, {34045}, MakeStripPage<PhoneSystemPage>}, // ID_PAGE_PHONE_SYSTEM
        {"CPdtScanExFixChFrm", 6697, 0, {34047}, MakePage<CPdtScanExFixChFrm>}, // ID_PAGE_PDT_SCAN_EX_FIX_CH
        {"CLdPriCallFrm", 7583, 92039, {34050}, MakePage<CLdPriCallFrm>}, // ID_PAGE_LD_PRI_CALL
        {"CTrunkChanInfoFrm", 4933, 92036, {34055}, MakePage<CTrunkChanInfoFrm>}, // ID_PAGE_TRUNK_CHAN_INFO
        {"CDualChanInfoFrm", 4934, 92036, {34056}, MakePage<CDualChanInfoFrm>}, // ID_PAGE_DUAL_CHAN_INFO
        {"CBasicFrm", 8008, 0, {34059}, MakePage<CBasicFrm>}, // ID_PAGE_BASIC
        {"CWifiFrm", 8023, 0, {34063}, MakePage<CWifiFrm>}, // ID_PAGE_WIFI
        {"CKeyQM48Frm", 8024, 92018, {34066}, MakePage<CKeyQM48Frm>}, // ID_PAGE_KEY_QM48
        {"CAPNFrm", 0, 0, {34068}, MakePage<CAPNFrm>, "APN"}, // ID_PAGE_APN
        // The repeater's pages, in the order of their tree codes.
        {.pageClass = "CRepeaterInfo", .captionText = 0, .helpTopicText = 0, .captionKey = "repinfo", .makeRepeater = MakeRepeaterPage<CRepeaterInfo>},
        {.pageClass = "CCommonSet", .captionText = 0, .helpTopicText = 92200, .captionKey = "genset", .makeRepeater = MakeRepeaterPage<CCommonSet>},
        {.pageClass = "CNetSet", .captionText = 0, .helpTopicText = 92201, .captionKey = "netset", .makeRepeater = MakeRepeaterPage<CNetSet>},
        {.pageClass = "CFanCtrl", .captionText = 0, .helpTopicText = 92210, .captionKey = "fanctrl", .makeRepeater = MakeRepeaterPage<CFanCtrl>},
        {.pageClass = "CDialPlan", .captionText = 0, .helpTopicText = 92211, .captionKey = "dial_plan", .makeRepeater = MakeRepeaterPage<CDialPlan>},
        {.pageClass = "CAccySetting", .captionText = 0, .helpTopicText = 92212, .captionKey = "accy_set", .makeRepeater = MakeRepeaterPage<CAccySetting>},
        {.pageClass = "CRepeaterToneFrm", .captionText = 4922, .helpTopicText = 0, .makeRepeater = MakeRepeaterPage<CRepeaterToneFrm>},
        {.pageClass = "CRepeaterChnInfo", .captionText = 0, .helpTopicText = 92202, .captionKey = "chnset", .makeRepeater = MakeRepeaterPage<CRepeaterChnInfo>},
        {.pageClass = "CChnFrq", .captionText = 0, .helpTopicText = 92202, .captionKey = "chnset", .makeRepeater = MakeRepeaterPage<CChnFrq>},
    };
    // clang-format on
    return *rows;
}

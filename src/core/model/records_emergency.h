#pragma once
// Emergency systems and the lone-worker and man-down settings.

#include <cstdint>

constexpr int MAX_EMERGENCY_SYSTEMS = 32; // per signalling kind

// Record i holds system i + 1. The analog table uses O1 as 3 bits, O2 as a flag and has no G2.
struct EMERGENCY_SYSTEM_INFO {
    char16_t Name[17];
    uint16_t EmergencyChannel;
    uint8_t Mode; // 0..7
    uint8_t FlagE1;
    uint8_t OptO1;
    uint8_t FlagE2; // not stored for the analog table
    uint8_t FlagE3;
    uint8_t V1;
    uint8_t V2;
    uint8_t V3;
    uint8_t V4;
    uint8_t V5;
    uint16_t W;
    uint8_t F1;
    uint8_t F2;
    uint8_t F3;
    uint8_t F4;
    uint8_t F5;
    uint8_t F6;
    uint8_t F7;
    uint8_t V6;
    uint8_t OptO2;
    uint8_t FlagG1;
    uint8_t FlagG2;       // digital table only
    uint8_t SystemNumber; // 1..32
    uint8_t FreeMark;     // 0 in use, anything else free

    bool isUsed() const { return FreeMark == 0; }
    bool operator==(const EMERGENCY_SYSTEM_INFO&) const = default;
};

struct MAN_DOWN_INFO {
    uint8_t LoneWorkerOn;
    uint8_t bLoneWorkerBackup;
    uint8_t bLoneWorkerPreAlert;
    uint8_t LoneWorkerResponseTime;
    uint8_t LoneWorkerReminderTime;
    uint8_t ScurityInquirePreAlertTime;
    uint8_t ManDownDelayTime;
    uint8_t ManDownPreAlertTime;
    uint8_t ManDownPreProPortion; // multiple of 5, 10..60
    uint8_t bManDown;
    uint8_t StaticEmerDelayTime; // the last three are stored on QJ205F only
    uint8_t StaticEmerPreAlertTime;
    uint8_t bStatic;
    bool operator==(const MAN_DOWN_INFO&) const = default;
};

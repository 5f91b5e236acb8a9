#pragma once
// The network radio's programmable keys are set on the radio itself: each key press row sends a
// fixed key text over the radio link, then asks for the radio's status. Every exchange is logged
// in hexadecimal.

#include "core/link/linkcommands.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int kNetworkKeyRows = 8; // P1..P4, short and long

// The key text of row k: "52|0|", "56|0|" ... "80|0|".
std::u16string NetworkKeyText(int row);
// Its request: the text's UTF-16LE bytes and one zero byte.
std::vector<uint8_t> NetworkKeyTextRequest(int row);

struct NetworkKeyExchange {
    std::function<void(const std::string& line)> log;
    std::function<void(int textNumber)> message;
    int status = -1; // first data byte of the last reply; -1 none
};

// Sends row's key text and the status query over the link (null: no radio attached). A failed
// exchange shows message 427; the result shows 233 when the key text was accepted, else 232.
bool SendNetworkKeyText(LinkTransport* link, int row, NetworkKeyExchange& exchange);

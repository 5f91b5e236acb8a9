#pragma once
// Editing saved files in the trunking tests: a node handle is the offset of its header.

#include <QByteArray>
#include <initializer_list>

#include "core/model/machinedata.h"

bool HasNode(const QByteArray& bytes, const char* path);
// Children of a node: every one, or only the written ones.
int ChildCount(const QByteArray& bytes, const char* path, bool writtenOnly);
// Changes data bytes of a node and its checksum as the writer computed it.
void Patch(QByteArray& bytes, const char* path, int at, std::initializer_list<uint8_t> values);
void Patch16(QByteArray& bytes, const char* path, int at, uint16_t v);
uint8_t At(const QByteArray& bytes, const char* path, int at);
uint16_t At16(const QByteArray& bytes, const char* path, int at);
// Makes a node shorter in its header; the tree stays intact.
void Shorten(QByteArray& bytes, const char* path, uint32_t length);
// Takes a node out of its parent's chain of children, as in a file written without it.
void Hide(QByteArray& bytes, const char* path);
void SetVersion(QByteArray& bytes, const char16_t* version);
// Until the six-network block /2/7 is read by its own section, a load target holds the block the
// file was saved with, so the in-use flags of the MPT1327 systems agree.
void KeepNetworkList(const CMachineData& saved, CMachineData& target);

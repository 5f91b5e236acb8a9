#pragma once
// The configuration document the simulated repeater program starts with: a file, or a new
// document of a model and band as the program's model dialog makes it.

#include <QString>
#include <string>

struct SimRepeaterModel {
    QString model; // empty: the repeater model the program offers
    int band = -1; // -1: the band the model dialog preselects for the model
};

// The new document's text; empty, with *error set, for a band the model does not offer.
std::u16string NewSimRepeaterDocument(const SimRepeaterModel& choice, QString* error);
// The bytes of the INI file at path, as they are; empty, with *error set, when it is missing or
// holds no section.
std::string LoadSimRepeaterDocument(const QString& path, QString* error);

#pragma once
// The simulated radio as a link of the program, in the same process (tests, benchmarks).

#include "core/link/linktransport.h"
#include "radiosim.h"

class SimLinkTransport : public LinkTransport {
public:
    explicit SimLinkTransport(RadioSim& sim) : m_sim(sim) {}
    int writeBlock(const uint8_t* block, size_t length) override { return m_sim.writeBlock(block, length); }
    int readBlock(uint8_t* buffer, size_t length) override { return m_sim.readBlock(buffer, length); }

private:
    RadioSim& m_sim;
};

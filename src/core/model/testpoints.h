#pragma once
// The standard eight test points of a band (receive and transmit MHz), portable or mobile, as the
// image's test-frequency defaults and the tuning grid use them. Bands 0-4.

struct TestPointMHz {
    double rx;
    double tx;
};

// False for a band outside 0-4.
bool StandardTestPoints(bool mobile, int band, TestPointMHz (&out)[8]);

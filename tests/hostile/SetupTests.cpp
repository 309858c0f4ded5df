/*
 * Hands the processor setups no plug-in can run at: a non-finite, negative or zero rate, or a
 * non-positive maximum block. Each must be refused with kResultFalse. The component is then
 * activated regardless and must still pass the health check.
 */
#include "HostileCall.h"

#include <limits>

using namespace Steinberg;

TEST_F (HostileCall, AFreshInstanceIsHealthy)
{
    expectHealthy ("nothing");
}

namespace
{
struct BadSetup
{
    const char* name;
    double sampleRate;
    int32 maximumBlockSize;
};

constexpr auto infinity = std::numeric_limits<double>::infinity();

const BadSetup badSetups[] = {
    {"a rate that is not a number", std::numeric_limits<double>::quiet_NaN(), 512},
    {"an infinite rate", infinity, 512},
    {"a negatively infinite rate", -infinity, 512},
    {"a negative rate", -48000.0, 512},
    {"a tiny negative rate", -1.0e-9, 512},
    {"a rate of zero", 0.0, 512},
    {"a maximum block of zero", 48000.0, 0},
    {"a negative maximum block", 48000.0, -1},
    {"the most negative maximum block", 48000.0, std::numeric_limits<int32>::min()},
};
} // namespace

TEST_F (HostileCall, ASetupThePlugInCannotRunAtIsRefused)
{
    for (const auto& setup : badSetups)
    {
        SCOPED_TRACE (setup.name);
        Vst::ProcessSetup processSetup{Vst::kRealtime, Vst::kSample32, setup.maximumBlockSize, setup.sampleRate};
        EXPECT_EQ (instance->processor->setupProcessing (processSetup), kResultFalse);
        instance->component->setActive (true);
        expectHealthy (setup.name);
        // Each case starts from a fresh instance, so one bad setup cannot cause or hide another's
        // failure.
        renew();
    }
}
